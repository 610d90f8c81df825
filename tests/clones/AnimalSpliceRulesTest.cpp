// The animal lab's and the animal gallery's rules on the game state alone:
// the pair match, what a category lists, whether a splice may go ahead,
// what it does to the collection and the Muzenium, the secret animals'
// free building, and the gallery's tiles and counts.

#include "support/GameTest.h"

#include "city/BuildingTypes.h"
#include "clones/AnimalGalleryRules.h"
#include "clones/AnimalSpliceRules.h"
#include "clones/RevealRules.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "state/SharedData.h"
#include "state/ValueBox.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Refusal = AnimalSpliceRules::Refusal;

// Fixture for the cases on the bare game state. It leaves each case an empty animal collection and
// a Muzenium balance of 0, so the counts and balances below are absolute numbers. Cases may change
// catalogue records through reformulate, which remembers what it replaced for TearDown to put
// back.
class AnimalSpliceRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next line already reads from `state`.
        FreshGameTest::SetUp();
        hearts = state->getHeartReward();
        ASSERT_NE(hearts, nullptr);
        hearts->clearAnimals();
        state->spendMuzenium(state->getMuzenium());
        // Hopcap Hybrid: Moss Hopper + Puffcap Hen, 2 Muzenium.
        target = 81;
        // The parents are looked up by name, so the cases don't depend on their ids. An unknown
        // name gives 0, which the two assertions below rule out before a case can build on it.
        hopper = AnimalSpliceRules::idOfName("Moss Hopper");
        hen = AnimalSpliceRules::idOfName("Puffcap Hen");
        ASSERT_GT(hopper, 0);
        ASSERT_GT(hen, 0);
    }
    void TearDown() override
    {
        // The catalogue's entries the cases changed, as the table has them.
        for (const auto& [key, entry] : replaced) {
            // The record goes back into the dictionary before the release, which pairs with the
            // retain in reformulate.
            hearts->getMutantAnimalDict()->setObject(entry, key);
            entry->release();
        }
        FreshGameTest::TearDown();
    }

    // Unlocking brings the first specimen, so only count - 1 more are added: own(hopper, 3) is 1 +
    // 2. For an animal already in the collection at 0 it adds one again, which the second
    // successful splice below relies on. Pass at least 1, since even a count of 0 would unlock the
    // animal.
    void own(int animal, int count)
    {
        hearts->unlockAnimal(animal);
        hearts->setAnimalQuantityBy(count - 1, animal);
    }
    int count(int animal) const { return AnimalSpliceRules::ownedCount(animal); }
    // Only the entry under the altar's building type is made here; no cell is placed on the map.
    void buildAltar() { state->getBuiltDict()->setObject(ValueBox::valueWithValue({4, 4}), building::ALTAR); }
    // The mutant's record with its parents (and price) changed for a case.
    void reformulate(int mutant, const char* parent1, const char* parent2)
    {
        // The mutant catalogue is keyed by the id as text, while the unlock dictionary read
        // further down takes the id as a number.
        const std::string key = std::to_string(mutant);
        auto* original = engine::dynamicCast<engine::Dictionary>(hearts->getMutantAnimalDict()->objectForKey(key));
        ASSERT_NE(original, nullptr);
        // Keeps the original record alive once the copy takes its place. Change a mutant only once
        // in a case: TearDown restores front to back, so with two entries for one key the later
        // one, itself a copy, would win.
        original->retain();
        replaced.emplace_back(key, original);
        auto* copy = engine::Dictionary::create();
        // Copying element by element leaves the original record as it was and carries the price
        // over unchanged; only the two parent names are then overwritten in the copy.
        for (const auto& element : *original) {
            copy->setObject(element.object, element.strKey);
        }
        copy->setObject(engine::String::create(parent1), "Parent 1");
        copy->setObject(engine::String::create(parent2), "Parent 2");
        hearts->getMutantAnimalDict()->setObject(copy, key);
    }

    HeartRewardSystem* hearts = nullptr;
    int target = 0;
    int hopper = 0;
    int hen = 0;
    std::vector<std::pair<std::string, engine::Dictionary*>> replaced;
};

TEST_F(AnimalSpliceRulesTest, TheFormulaMatchesInEitherOrderAndNothingElse)
{
    const AnimalSpliceRules::Formula formula = AnimalSpliceRules::formulaOf(target);
    EXPECT_EQ(formula.parent1, hopper);
    EXPECT_EQ(formula.parent2, hen);
    EXPECT_EQ(formula.muzenium, 2);
    EXPECT_TRUE(AnimalSpliceRules::matches(target, hopper, hen));
    EXPECT_TRUE(AnimalSpliceRules::matches(target, hen, hopper));
    // One right parent is not enough: the hopper given twice fails, and so does the hen beside
    // some other animal.
    EXPECT_FALSE(AnimalSpliceRules::matches(target, hopper, hopper));
    EXPECT_FALSE(AnimalSpliceRules::matches(target, hen, 3));
    // Two zero ids must not pass for a pair. The reindeer below is the harder case, since there a
    // bare comparison would find 0 equal to 0 on both sides.
    EXPECT_FALSE(AnimalSpliceRules::matches(target, 0, 0));
    // A reindeer has no formula; an id no catalogue holds has none either.
    EXPECT_FALSE(AnimalSpliceRules::matches(101, 0, 0));
    EXPECT_FALSE(AnimalSpliceRules::matches(99999, hopper, hen));
}

TEST_F(AnimalSpliceRulesTest, AParentNamedAfterNoAnimalIsIdZeroAndNeverMatches)
{
    reformulate(target, "Moss Hopper", "No Such Beast");
    const AnimalSpliceRules::Formula formula = AnimalSpliceRules::formulaOf(target);
    EXPECT_EQ(formula.parent1, hopper);
    EXPECT_EQ(formula.parent2, 0);
    // The 0 matters most here: it equals the unresolved second parent, so a plain comparison of
    // ids would accept hopper and 0.
    for (int other : {0, hen, hopper}) {
        EXPECT_FALSE(AnimalSpliceRules::matches(target, hopper, other)) << other;
        EXPECT_FALSE(AnimalSpliceRules::matches(target, other, hopper)) << other;
    }
    // Plenty of hoppers and Muzenium are at hand, so the refusal can come only from the pair, and
    // the unchanged 3 and 10 show that nothing was spent.
    own(hopper, 3);
    state->gainMuzenium(10);
    EXPECT_EQ(AnimalSpliceRules::splice(target, hopper, 0).check.refusal, Refusal::NoMatch);
    EXPECT_EQ(count(hopper), 3);
    EXPECT_EQ(state->getMuzenium(), 10);
}

TEST_F(AnimalSpliceRulesTest, ACategoryListsItsNormalAnimalsAndOnlyTheMutantsOwned)
{
    const std::vector<std::string> names = AnimalSpliceRules::categories();
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Nothing owned: a category of normal animals lists them all, the secret
    // one (the mutants) nothing.
    const std::vector<int> wetland = AnimalSpliceRules::animalsOfCategory("Wetland");
    EXPECT_NE(std::find(wetland.begin(), wetland.end(), hopper), wetland.end()) << "a locked normal animal is listed";
    EXPECT_TRUE(AnimalSpliceRules::animalsOfCategory("Secret").empty());
    own(82, 1);
    // The whole list is compared, so the other mutants, not owned, must be absent as well.
    EXPECT_EQ(AnimalSpliceRules::animalsOfCategory("Secret"), std::vector<int>{82});
    // An unknown category gives an empty list, not an error.
    EXPECT_TRUE(AnimalSpliceRules::animalsOfCategory("No Such Category").empty());
}

TEST_F(AnimalSpliceRulesTest, WhetherASpliceMayGoAheadAndWhatItSaysWhenNot)
{
    struct Case {
        const char* what;
        int hoppers;
        int hens;
        int muzenium;
        Refusal refusal;
        int missing;
    };
    // The Muzenium is asked about first; a short parent is named once the
    // other is at hand.
    const Case cases[] = {
        {"all at hand", 1, 1, 2, Refusal::None, 0},
        {"one Muzenium short", 1, 1, 1, Refusal::NotEnoughMuzenium, 0},
        {"short of Muzenium and parents", 0, 0, 0, Refusal::NotEnoughMuzenium, 0},
        {"no hen (a locked normal animal picked)", 2, 0, 5, Refusal::MissingParent, 0},
        {"no hopper", 0, 1, 5, Refusal::MissingParent, 0},
        {"neither", 0, 0, 5, Refusal::MissingParent, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one game state, so each starts by emptying the collection and, further
        // down, the purse.
        hearts->clearAnimals();
        // A count of 0 must skip own, which would otherwise unlock the parent. Skipping it leaves
        // the animal locked, as the case about the missing hen needs.
        if (c.hoppers > 0) {
            own(hopper, c.hoppers);
        }
        if (c.hens > 0) {
            own(hen, c.hens);
        }
        // Spending the whole balance before gaining sets it to exactly the case's figure, whatever
        // the previous case left.
        state->spendMuzenium(state->getMuzenium());
        state->gainMuzenium(c.muzenium);
        // The hen is passed first although the hopper is the formula's first parent, so the check
        // is also shown to accept the pair in reverse.
        const AnimalSpliceRules::Check check = AnimalSpliceRules::check(target, hen, hopper);
        EXPECT_EQ(check.refusal, c.refusal);
        EXPECT_EQ(check.canSplice(), c.refusal == Refusal::None);
    }
    // Which parent the alert names.
    hearts->clearAnimals();
    own(hopper, 1);
    EXPECT_EQ(AnimalSpliceRules::check(target, hopper, hen).missingParent, hen);
    hearts->clearAnimals();
    own(hen, 1);
    EXPECT_EQ(AnimalSpliceRules::check(target, hopper, hen).missingParent, hopper);
    hearts->clearAnimals();
    // With both parents missing there is no single one to name, so the id is 0 although the
    // refusal is still MissingParent.
    EXPECT_EQ(AnimalSpliceRules::check(target, hopper, hen).missingParent, 0);
}

TEST_F(AnimalSpliceRulesTest, ASpliceSpendsFirstUsesOneOfEachParentAndUnlocksTheTarget)
{
    // The price is 2 Muzenium, so 2 hoppers, 1 hen and 5 Muzenium become 1, 0 and 3 after the
    // first splice.
    own(hopper, 2);
    own(hen, 1);
    state->gainMuzenium(5);
    AchievementSystem* achievements = state->getAchievementSys();
    const AnimalSpliceRules::Outcome first = AnimalSpliceRules::splice(target, hen, hopper);
    EXPECT_TRUE(first.check.canSplice());
    EXPECT_TRUE(first.newAnimal);
    EXPECT_EQ(state->getMuzenium(), 3);
    EXPECT_EQ(count(hopper), 1);
    EXPECT_EQ(count(hen), 0);
    EXPECT_TRUE(AnimalSpliceRules::isOwned(hen)) << "a used-up parent stays in the collection at 0";
    EXPECT_EQ(count(target), 1);
    EXPECT_EQ(hearts->getHaveNewAnimal(), target);
    EXPECT_EQ(achievements->getNumSecretAnimals(), 1);
    EXPECT_TRUE(achievements->isAchievementUnlock(67));

    // Refused: nothing changes.
    const AnimalSpliceRules::Outcome refused = AnimalSpliceRules::splice(target, hen, hopper);
    // The hen still counts as owned and 3 Muzenium would cover the price of 2, so the refusal has
    // to come from her count of 0.
    EXPECT_EQ(refused.check.refusal, Refusal::MissingParent);
    EXPECT_EQ(state->getMuzenium(), 3);
    EXPECT_EQ(count(hopper), 1);
    EXPECT_EQ(count(target), 1);

    // An owned target: one more, no secret animal counted.
    own(hen, 1);
    // Cleared so that finding the target here afterwards proves the second splice set it, and not
    // that it was left from the first.
    hearts->setHaveNewAnimal(0);
    const AnimalSpliceRules::Outcome again = AnimalSpliceRules::splice(target, hopper, hen);
    EXPECT_TRUE(again.check.canSplice());
    EXPECT_FALSE(again.newAnimal);
    EXPECT_EQ(count(target), 2);
    EXPECT_EQ(hearts->getHaveNewAnimal(), target);
    EXPECT_EQ(achievements->getNumSecretAnimals(), 1);
    // The second splice takes another 2 from the 3 left, and the last hopper with it.
    EXPECT_EQ(state->getMuzenium(), 1);
    EXPECT_EQ(count(hopper), 0);
}

TEST_F(AnimalSpliceRulesTest, TheSameAnimalAsBothParentsNeedsTwoOfIt)
{
    reformulate(target, "Moss Hopper", "Moss Hopper");
    state->gainMuzenium(10);
    // One hopper would satisfy each parent taken alone. The check has to see that the same
    // specimen cannot serve twice.
    own(hopper, 1);
    const AnimalSpliceRules::Check one = AnimalSpliceRules::check(target, hopper, hopper);
    EXPECT_EQ(one.refusal, Refusal::MissingParent);
    EXPECT_EQ(one.missingParent, hopper);
    EXPECT_EQ(AnimalSpliceRules::splice(target, hopper, hopper).check.refusal, Refusal::MissingParent);
    EXPECT_EQ(count(hopper), 1);
    EXPECT_FALSE(AnimalSpliceRules::isOwned(target));

    hearts->setAnimalQuantityBy(1, hopper);
    EXPECT_TRUE(AnimalSpliceRules::splice(target, hopper, hopper).check.canSplice());
    EXPECT_EQ(count(hopper), 0) << "both specimens used up, never below 0";
    EXPECT_EQ(count(target), 1);
}

TEST_F(AnimalSpliceRulesTest, NoCountDropsBelowZero)
{
    own(hen, 1);
    // 1 - 3 would be -2. The stored number itself is read next, so that a correction made only
    // while reading could not hide a negative value.
    hearts->setAnimalQuantityBy(-3, hen);
    auto* stored = engine::dynamicCast<engine::Integer>(hearts->getAnimalUnlockDict()->objectForKey(hen));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getValue(), 0);
    // Animal 42 is not in the collection; lowering its count still leaves an entry for it, held at
    // 0.
    hearts->setAnimalQuantityBy(-1, 42);
    stored = engine::dynamicCast<engine::Integer>(hearts->getAnimalUnlockDict()->objectForKey(42));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getValue(), 0);
}

TEST_F(AnimalSpliceRulesTest, TheTwentiethSecretAnimalEarnsItsBuildingOnce)
{
    AchievementSystem* achievements = state->getAchievementSys();
    // Starting from 18 puts the twentieth secret animal at the second splice.
    achievements->setNumSecretAnimals(18);
    state->setScheduledAstroFree(0);
    // Mutants 81 .. 84 spliced in turn, then 81 again (owned by then).
    const int order[] = {81, 82, 83, 84, 81};
    std::vector<RevealRules::AfterCard> afters;
    std::vector<int> counts;
    for (std::size_t i = 0; i < std::size(order); ++i) {
        const int mutant = order[i];
        const AnimalSpliceRules::Formula formula = AnimalSpliceRules::formulaOf(mutant);
        // Each round brings one more of both parents and the exact price, so no splice depends on
        // what earlier rounds left.
        own(formula.parent1, 1);
        own(formula.parent2, 1);
        state->gainMuzenium(formula.muzenium);
        ASSERT_TRUE(AnimalSpliceRules::splice(mutant, formula.parent1, formula.parent2).check.canSplice()) << mutant;
        counts.push_back(achievements->getNumSecretAnimals());
        // Asked before closeCard, which hands out the building. i counts from 0, so only the
        // second splice, where the count reaches 20, has a reward waiting.
        EXPECT_EQ(RevealRules::secretRewardWaiting(), i == 1) << mutant;
        afters.push_back(RevealRules::closeCard());
        if (afters.back() == RevealRules::AfterCard::FreeBuilding) {
            EXPECT_EQ(state->getScheduledAstroFree(), RevealRules::kAstroglassBuilding);
            // Reset by hand, so the final check for 0 shows that the later cards schedule no
            // second building.
            state->setScheduledAstroFree(0);
        }
    }
    using After = RevealRules::AfterCard;
    // The fifth splice makes mutant 81 again, already owned, so the count stays at 22.
    EXPECT_EQ(counts, (std::vector<int>{19, 20, 21, 22, 22}));
    EXPECT_EQ(afters, (std::vector<After>{After::NextQueued, After::FreeBuilding, After::NextQueued, After::NextQueued,
                                          After::NextQueued}));
    EXPECT_EQ(state->getScheduledAstroFree(), 0);
}

// The gallery cases share the empty collection, so an animal is owned here only after a call to
// own.
class AnimalGalleryRulesTest : public AnimalSpliceRulesTest {};

TEST_F(AnimalGalleryRulesTest, TheMutantsWithAFormulaWaitForTheAltar)
{
    const std::vector<int> normal = AnimalGalleryRules::normalAnimals();
    ASSERT_EQ(normal.size(), static_cast<std::size_t>(hearts->getAnimalDict()->count()));
    EXPECT_EQ(normal.front(), 1);
    EXPECT_TRUE(std::is_sorted(normal.begin(), normal.end()));

    const std::vector<int> before = AnimalGalleryRules::mutantAnimals();
    for (int mutant : before) {
        EXPECT_FALSE(AnimalGalleryRules::hasFormula(mutant)) << mutant;
    }
    EXPECT_FALSE(before.empty()) << "the reindeer have no formula";
    // The target has a formula, but without the altar its tile looks like that of any animal not
    // yet found.
    EXPECT_EQ(AnimalGalleryRules::tileOf(target), AnimalGalleryRules::Tile::Silhouette);

    buildAltar();
    const std::vector<int> after = AnimalGalleryRules::mutantAnimals();
    // With the altar built the list grows to the whole mutant catalogue, whether owned or not.
    EXPECT_EQ(after.size(), static_cast<std::size_t>(hearts->getMutantAnimalDict()->count()));
    EXPECT_EQ(after.front(), 81);
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end())) << "numeric order: 100 after 99";
    EXPECT_EQ(AnimalGalleryRules::tileOf(target), AnimalGalleryRules::Tile::Spliceable);
    // The altar alone makes nothing spliceable: the reindeer lacks a formula, and the hopper is a
    // normal animal.
    EXPECT_EQ(AnimalGalleryRules::tileOf(101), AnimalGalleryRules::Tile::Silhouette);
    EXPECT_EQ(AnimalGalleryRules::tileOf(hopper), AnimalGalleryRules::Tile::Silhouette);
    // Owning comes before the formula: the target's tile turns from Spliceable to Collected.
    own(target, 1);
    own(hopper, 1);
    EXPECT_EQ(AnimalGalleryRules::tileOf(target), AnimalGalleryRules::Tile::Collected);
    EXPECT_EQ(AnimalGalleryRules::tileOf(hopper), AnimalGalleryRules::Tile::Collected);
}

TEST_F(AnimalGalleryRulesTest, ANegativeStoredCountIsSetRightToZero)
{
    own(hopper, 1);
    // Written straight into the dictionary, because setAnimalQuantityBy stops at 0 and could not
    // produce the -2.
    hearts->getAnimalUnlockDict()->setObject(engine::Integer::create(-2), hopper);
    EXPECT_EQ(AnimalGalleryRules::settledCount(hopper), 0);
    // Reading the entry again shows that settledCount also wrote the 0 back, besides returning it.
    auto* stored = engine::dynamicCast<engine::Integer>(hearts->getAnimalUnlockDict()->objectForKey(hopper));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getValue(), 0);
    own(hen, 4);
    EXPECT_EQ(AnimalGalleryRules::settledCount(hen), 4);
    EXPECT_EQ(AnimalGalleryRules::settledCount(3), 0) << "not owned";

    // This input is already in text order, so a plain string sort would leave it untouched and
    // fail the check below.
    std::vector<std::string> numbers{"100", "81", "9", "99"};
    AnimalGalleryRules::sortStringsNumerically(numbers);
    EXPECT_EQ(numbers, (std::vector<std::string>{"9", "81", "99", "100"}));
}

} // namespace
