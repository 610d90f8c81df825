// The altar's mutation and the daily gene formula as rules, without a
// screen: the price by level, the level and counters a paid mutation
// raises, every refusal leaving the clone and the balance as they were (the
// question answered after the clone left or the balance fell included),
// and the formula drawn only among the jobs it may name, from the seeded
// random source, with nothing drawn or stored when there is none.

#include "support/GameTest.h"

#include "city/AltarRules.h"
#include "clones/Human.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <set>
#include <string>
#include <vector>

namespace {

using AltarRules::Mutation;

// The fixture's helpers change the game through `state`, the same object the rules receive, so a
// test can set a balance and a subject and then read the results back from it.
class AltarRulesTest : public gftest::FreshGameTest {
protected:
    AchievementSystem* achievements() { return state->getAchievementSys(); }
    // Sets an exact balance whatever was held before: everything goes, then `amount` comes in. The
    // old balance leaves through `spendMuzenium`, so a test that compares the lifetime total has
    // to read it after this call, as the climb test does.
    void muzenium(int amount)
    {
        state->spendMuzenium(state->getMuzenium());
        state->gainMuzenium(amount);
    }
    // Puts a new clone at the altar in place of whoever was there. The returned pointer matters,
    // because `mutate` takes the clone the question was about and compares it with the one at the
    // altar.
    Human* atAltar(int level)
    {
        Human* clone = Human::create();
        clone->setProfession(3);
        clone->setLevel(level);
        state->setHumanInAltar(clone);
        return clone;
    }
};

TEST_F(AltarRulesTest, EachLevelHasItsPriceAndAPaidMutationRaisesItOnceAndCountsIt)
{
    struct Case {
        int level;
        int price;
        Mutation outcome;
        int levelAfter;
        int tier2;
        int tier3;
    };
    // The price equals the level while a mutation is possible, and each tier counter follows the
    // level reached, not the level left. A clone at level 2 with 5 held pays 2, leaves 3, becomes
    // level 3 and raises only the tier 3 counter.
    const Case cases[] = {
        {1, 1, Mutation::Mutated, 2, 1, 0},
        {2, 2, Mutation::Mutated, 3, 0, 1},
        {3, 0, Mutation::MaxLevel, 3, 0, 0},
        // Levels the table does not know are never raised for free.
        {4, 0, Mutation::MaxLevel, 4, 0, 0},
        {0, 0, Mutation::MaxLevel, 0, 0, 0},
        {-2, 0, Mutation::MaxLevel, -2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(AltarRules::mutationPrice(c.level), c.price);
        // All rows share one game state. Without these resets the tier 2 count from the first row
        // would still be 1 in the second, where 0 is expected.
        achievements()->setNumTier2CloneBuilt(0);
        achievements()->setNumTier3CloneBuilt(0);
        achievements()->setAltarUseCount(0);
        muzenium(5);
        Human* clone = atAltar(c.level);
        // The question returns the outcome the answer would have, so `Mutated` here means it may
        // go ahead. The balance check below expects one price gone, which also shows that asking
        // costs nothing.
        EXPECT_EQ(AltarRules::mayMutate(*state), c.outcome);
        EXPECT_EQ(AltarRules::mutate(*state, clone), c.outcome);
        EXPECT_EQ(clone->getLevel(), c.levelAfter);
        EXPECT_EQ(state->getMuzenium(), 5 - c.price);
        EXPECT_EQ(achievements()->getNumTier2CloneBuilt(), c.tier2);
        EXPECT_EQ(achievements()->getNumTier3CloneBuilt(), c.tier3);
        EXPECT_EQ(achievements()->getAltarUseCount(), c.outcome == Mutation::Mutated ? 1 : 0);
        EXPECT_EQ(state->getHumanInAltar(), clone) << "the clone stays at the altar";
    }
}

TEST_F(AltarRulesTest, AClimbFromLevelOneToTheMaximumCostsThreeAndStopsThere)
{
    muzenium(3);
    // Read after the balance is set, so that only the two mutations count towards the difference.
    const int spentBefore = state->getlifeTimeMuzeniumSpent();
    Human* clone = atAltar(1);
    EXPECT_EQ(AltarRules::mutate(*state, clone), Mutation::Mutated);
    // The first mutation costs 1 and the second 2, which uses up the 3 exactly.
    EXPECT_EQ(AltarRules::mutate(*state, clone), Mutation::Mutated);
    EXPECT_EQ(clone->getLevel(), AltarRules::MAX_LEVEL);
    EXPECT_EQ(state->getMuzenium(), 0);
    EXPECT_EQ(state->getlifeTimeMuzeniumSpent() - spentBefore, 3);
    // Level 3 has a price of 0 and the balance is 0, so a test of the price alone would let this
    // through. The level has to be what refuses it.
    EXPECT_EQ(AltarRules::mayMutate(*state), Mutation::MaxLevel);
    EXPECT_EQ(AltarRules::mutate(*state, clone), Mutation::MaxLevel);
    // The refused third attempt is not counted as a use of the altar.
    EXPECT_EQ(achievements()->getAltarUseCount(), 2);
}

TEST_F(AltarRulesTest, RefusalsChangeNeitherTheCloneNorTheBalance)
{
    // Nobody at the altar.
    muzenium(5);
    EXPECT_EQ(AltarRules::mayMutate(*state), Mutation::NoSubject);
    // The altar holds null and null is passed, so the two match. That match must not pass for a
    // valid subject.
    EXPECT_EQ(AltarRules::mutate(*state, nullptr), Mutation::NoSubject);
    EXPECT_EQ(state->getMuzenium(), 5);

    // Short of the price, asked about or answered.
    muzenium(1);
    // Level 2 costs 2 and only 1 is held, so the clone could rise but for the balance.
    Human* clone = atAltar(2);
    EXPECT_EQ(AltarRules::mayMutate(*state), Mutation::NotEnoughMuzenium);
    EXPECT_EQ(AltarRules::mutate(*state, clone), Mutation::NotEnoughMuzenium);
    EXPECT_EQ(clone->getLevel(), 2);
    EXPECT_EQ(state->getMuzenium(), 1);
    EXPECT_EQ(achievements()->getAltarUseCount(), 0);
}

// Time passes between the question and the answer, so `mutate` cannot rely on an earlier
// `mayMutate`. It checks the subject and the balance again when called.
TEST_F(AltarRulesTest, TheAnswerMutatesOnlyTheCloneAskedAboutWhileItIsStillAtTheAltar)
{
    muzenium(5);
    Human* asked = atAltar(1);
    // The question has to be allowed first, or the refusals below could come from a clone that
    // never qualified.
    ASSERT_EQ(AltarRules::mayMutate(*state), Mutation::Mutated);

    // It left the altar while the question was up.
    state->setHumanInAltar(nullptr);
    EXPECT_EQ(AltarRules::mutate(*state, asked), Mutation::NoSubject);
    // Another took its place.
    Human* other = atAltar(1);
    // The newcomer has the same profession and level as the clone asked about, so only the
    // identity of the clone can tell them apart. Neither is raised and nothing is paid.
    EXPECT_EQ(AltarRules::mutate(*state, asked), Mutation::NoSubject);
    EXPECT_EQ(asked->getLevel(), 1);
    EXPECT_EQ(other->getLevel(), 1);
    EXPECT_EQ(state->getMuzenium(), 5);

    // The balance fell under the price before the Yes.
    state->setHumanInAltar(asked);
    // With the first clone back and 5 still held the question is allowed again, so the next
    // refusal comes from the balance alone.
    ASSERT_EQ(AltarRules::mayMutate(*state), Mutation::Mutated);
    muzenium(0);
    EXPECT_EQ(AltarRules::mutate(*state, asked), Mutation::NotEnoughMuzenium);
    EXPECT_EQ(asked->getLevel(), 1);
}

// ---- the daily gene formula ----

engine::Dictionary* jobEntry(const std::string& parent1, const std::string& parent2, const std::string& job)
{
    // These three keys are the ones the formula reads. An entry lacking the parents is passed over
    // by the draw, as a later test shows.
    auto* entry = engine::Dictionary::create();
    entry->setObject(engine::String::create(parent1), "Parent 1");
    entry->setObject(engine::String::create(parent2), "Parent 2");
    entry->setObject(engine::String::create(job), "Job Type");
    return entry;
}

// Jobs 1 to `count`, each with parents and a name of its own.
engine::Dictionary* jobsTable(int count)
{
    auto* jobs = engine::Dictionary::create();
    for (int job = 1; job <= count; ++job) {
        // The number serves as the entry's key in text form and as the ending of its three names,
        // so each job can be told from the others.
        const std::string n = std::to_string(job);
        jobs->setObject(jobEntry("Mother " + n, "Father " + n, "Job " + n), n);
    }
    return jobs;
}

TEST_F(AltarRulesTest, TheFormulaNeverNamesTheFirstTwoOrTheSpecialJobs)
{
    struct Case {
        int job;
        bool named;
    };
    // The rows sit on both sides of each edge: 2 and 3, 150 and 151, 155 and 156, 160 and 161, 170
    // and 171, 226 and 227, 240 and 241. Moving a limit by one job makes a row fail.
    const Case cases[] = {{0, false},   {1, false},   {2, false},   {3, true},    {150, true},  {151, false},
                          {155, false}, {156, true},  {160, true},  {161, false}, {170, false}, {171, true},
                          {226, true},  {227, false}, {240, false}, {241, true},  {390, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(AltarRules::formulaMayName(c.job), c.named) << "job " << c.job;
    }
    const std::vector<int> jobs = AltarRules::formulaJobs(state->getJobsDictionary());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(jobs.empty());
    for (int job : jobs) {
        EXPECT_TRUE(AltarRules::formulaMayName(job)) << "job " << job;
    }
    // Draws from the city's own table stay among them.
    const std::set<int> allowed(jobs.begin(), jobs.end());
    // The source is not seeded here, so the check has to hold for whatever sequence it gives.
    for (int i = 0; i < 300; ++i) {
        const auto formula = AltarRules::drawFormula(state->getJobsDictionary(), engine::Random::instance());
        ASSERT_TRUE(formula.has_value());
        ASSERT_EQ(allowed.count(formula->job), 1u) << "job " << formula->job;
    }
}

TEST_F(AltarRulesTest, WithoutAnAcceptableJobNothingIsDrawnOrStored)
{
    engine::Dictionary* misc = state->getMiscSaveDictionary();
    // Three ways to have no candidate. The last table has complete entries, so it is the job
    // numbers that rule them out.
    const struct {
        const char* what;
        engine::Dictionary* jobs;
    } tables[] = {
        {"no table", nullptr},
        {"an empty table", engine::Dictionary::create()},
        {"only jobs 1 and 2", jobsTable(2)},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.what);
        EXPECT_FALSE(AltarRules::drawFormula(t.jobs, engine::Random::instance()).has_value());
    }
    // Jobs whose entries lack a parent are not drawn either.
    auto* partial = jobsTable(2);
    // Job 3 is a number the formula may name, so only the missing parents can keep it from being
    // drawn.
    auto* noParent = engine::Dictionary::create();
    noParent->setObject(engine::String::create("Orphan"), "Job Type");
    partial->setObject(noParent, "3");
    EXPECT_FALSE(AltarRules::drawFormula(partial, engine::Random::instance()).has_value());

    // `createNewRandomFormula` takes its jobs from the game state, so the table has to be
    // installed there before the call.
    state->setJobsDictionary(partial);
    EXPECT_EQ(AltarRules::createNewRandomFormula(*state), nullptr);
    EXPECT_EQ(misc->objectForKey(AltarRules::RANDOM_FORMULA_KEY), nullptr);
}

TEST_F(AltarRulesTest, WithOneAcceptableJobEveryDrawNamesItInCapitalsAndTheFormulaIsStored)
{
    engine::Dictionary* jobs = jobsTable(2);
    // Jobs 1 and 2 are refused, which leaves 3 as the only candidate, and the random source cannot
    // change the result.
    jobs->setObject(jobEntry("Baker", "Sheriff", "Pastry Deputy"), "3");
    for (int i = 0; i < 20; ++i) {
        const auto formula = AltarRules::drawFormula(jobs, engine::Random::instance());
        ASSERT_TRUE(formula.has_value());
        EXPECT_EQ(formula->job, 3);
    }
    state->setJobsDictionary(jobs);
    engine::String* text = AltarRules::createNewRandomFormula(*state);
    ASSERT_NE(text, nullptr);
    // The platform writes the capitals (the app's host does; none answers here).
    auto shown = [](const char* name) { return Utilities::toUpperCopy(_(name)); };
    EXPECT_EQ(text->getStdString(), shown("Baker") + "\n+\n" + shown("Sheriff") + "\n=\n" + shown("Pastry Deputy"));
    // The returned text and the stored one are checked separately, since a formula that was
    // returned but not kept would be lost to the page later.
    auto* stored = engine::dynamicCast<engine::String>(
        state->getMiscSaveDictionary()->objectForKey(AltarRules::RANDOM_FORMULA_KEY));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getStdString(), text->getStdString());
}

TEST_F(AltarRulesTest, WithSeveralTheDrawFollowsTheSeedAndReachesEachOfThem)
{
    // Jobs 1 to 160: 3 to 150 and 156 to 160 may be named.
    engine::Dictionary* jobs = jobsTable(160);
    // Seeds the shared source anew on each call, so a run depends on its seed alone and not on
    // earlier draws. The result is read without a check because this table has jobs to draw.
    auto draws = [&](std::uint64_t seed, int count) {
        engine::Random::instance().seed(seed);
        std::vector<int> drawn;
        for (int i = 0; i < count; ++i) {
            drawn.push_back(AltarRules::drawFormula(jobs, engine::Random::instance())->job);
        }
        return drawn;
    };
    // With 153 candidates, 2000 draws give each about 13 turns, enough for all of them to appear.
    // The fixed seed makes the result the same on every run.
    const std::vector<int> first = draws(11, 2000);
    // The first 40 of a long run must equal a run of 40, since the number of draws still to come
    // has no influence on them.
    const std::vector<int> opening(first.begin(), first.begin() + 40);
    EXPECT_EQ(draws(11, 40), opening) << "the same seed draws the same formulas";
    EXPECT_NE(draws(12, 40), opening);
    const std::set<int> seen(first.begin(), first.end());
    // Jobs 3 to 150 are 148 and jobs 156 to 160 are 5, so the set must hold 153 different numbers.
    EXPECT_EQ(seen.size(), 148u + 5u) << "every acceptable job comes up";
    EXPECT_EQ(*seen.begin(), 3);
    EXPECT_EQ(*seen.rbegin(), 160);
    EXPECT_EQ(seen.count(151) + seen.count(155), 0u);
}

} // namespace
