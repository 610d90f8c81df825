// Mission control's rules without a screen: the pools' moves, which mission
// a slot offers (the fixed, event and season missions), draws that never
// loop, the skip and the buyout, the nine requirement cells with their
// running totals and animals, and what completing a mission takes and gives.

#include "support/GameTest.h"

#include "city/BuildingTypes.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionCellRules.h"
#include "progression/MissionSlotRules.h"
#include "progression/MissionSystem.h"
#include "progression/RecordContainers.h"

#include <set>
#include <string>
#include <vector>

namespace {

using MissionCellRules::Kind;
using MissionCellRules::Page;
using MissionSlotRules::Card;
using MissionSlotRules::Result;
using MissionSlotRules::RewardKind;
using MissionSlotRules::Season;

// Tests the mission rules from the pools up to completion by writing pools, shown missions,
// progress and animal reservations straight into the mission system's dictionaries and then asking
// the slot and cell rules. A slot's decision picks a mission id, a page is built from that
// mission's record, and complete takes what the page asks and hands out the reward. Slots and
// cells count from 1, while a page's cells array counts from 0. A page is a snapshot, so it has to
// be built again before a change of animals, currency or progress shows in it.
constexpr const char* kJobs[9] = {"J-19", "J-20", "J-32", "J-33", "J-35", "J-38", "J-53", "J-54", "J-60"};

// Makes a catalogue record with the keys the mission table uses. The buyout entry is written only
// when a key is given, and then a price must be given too, as it is turned into a string without a
// check.
engine::Dictionary* record(const char* type, const char* reward, const std::vector<std::string>& reqs = {},
                           const char* buyoutKey = nullptr, const char* price = nullptr)
{
    auto* entry = engine::Dictionary::create();
    entry->setObject(engine::String::create(type), "Type");
    entry->setObject(engine::String::create(reward), "Reward");
    entry->setObject(engine::String::create(std::string("MISSION ") + reward), "Mission Name");
    for (int i = 1; i <= 9; ++i) {
        // Cells the caller leaves out are filled with job requirements, so a record has all nine.
        // With three given, the fourth becomes kJobs[3], "J-33". Tests that look at the leading
        // cells can ignore the rest, which stay unmet unless progress is recorded for them.
        const std::string req = i <= static_cast<int>(reqs.size()) ? reqs[i - 1] : kJobs[i - 1];
        entry->setObject(engine::String::create(req), "Req" + std::to_string(i));
    }
    if (buyoutKey) {
        entry->setObject(engine::String::create(price), buyoutKey);
    }
    return entry;
}

class MissionRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        // Animal counts decide which cells are met, so the tests start from none and add exactly
        // the ones they reason about.
        hearts()->clearAnimals();
    }
    // Returns whichever system the state holds at the moment, which after catalogue() is the small
    // one.
    MissionSystem& real() { return *state->getMissionSys(); }
    HeartRewardSystem* hearts() { return state->getHeartReward(); }
    // A system over a small catalogue: unique missions by id, and pools.
    MissionSystem& catalogue(const std::vector<int>& unique, const std::vector<int>& zenium = {},
                             const std::vector<int>& coins = {}, const std::vector<int>& premium = {})
    {
        auto* table = engine::Dictionary::create();
        for (int id : unique) {
            // The reward number follows from the id: mission 12 pays "NJ212".
            table->setObject(record("Unique", ("NJ" + std::to_string(200 + id)).c_str()), std::to_string(id));
        }
        for (int id : zenium) {
            table->setObject(record("Normal", "UU5"), std::to_string(id));
        }
        for (int id : coins) {
            table->setObject(record("Normal", "CC10"), std::to_string(id));
        }
        for (int id : premium) {
            // These carry a Zenium price of 30, which the buyout test relies on.
            table->setObject(record("Premium", "DE1101", {}, "Buyout", "30"), std::to_string(id));
        }
        // Replaces the system in the state, so a reference taken earlier belongs to the former
        // one. Tests go on with the reference returned here.
        state->setMissionSys(MissionSystem::createWithTable(table));
        return real();
    }
    // The pools are keyed by the id as text, unlike the shown, done and mark dictionaries, which
    // the tests write with whole numbers.
    bool pooled(engine::Dictionary* pool, int id) { return pool->objectForKey(std::to_string(id)) != nullptr; }
    void own(int animal, int count)
    {
        hearts()->getAnimalUnlockDict()->setObject(engine::Integer::create(count), animal);
    }
    int owned(int animal)
    {
        return static_cast<int>(records::realValue(hearts()->getAnimalUnlockDict()->objectForKey(animal)));
    }
    void setBux(int n) { state->setBux(n); }
    void setMuzenium(int n)
    {
        // Empties the balance first and then adds, so the result is exactly n whatever the game
        // began with.
        state->spendMuzenium(state->getMuzenium());
        state->gainMuzenium(n);
    }
    // Writes a reservation without asking whether the animal is owned or already reserved
    // elsewhere. This lets tests set up states that toggling a cell would not lead to.
    void reserve(MissionSystem& missions, int slot, int cell, int animal)
    {
        auto* cells = engine::dynamicCast<engine::Dictionary>(missions.getMarkDict()->objectForKey(slot));
        // The marks are nested, slot first and then cell, and a slot has no inner dictionary until
        // its first reservation.
        if (!cells) {
            cells = engine::Dictionary::create();
            missions.getMarkDict()->setObject(cells, slot);
        }
        cells->setObject(engine::Integer::create(animal), cell);
    }
    // A page of one mission of the Zenium pool (slot 4) with these cells.
    Page page(MissionSystem& missions, int slot, const std::vector<std::string>& reqs, int id = 40)
    {
        engine::Dictionary* entry = record(slot == 6 ? "Premium" : "Normal", slot == 6 ? "DE1" : "UU5", reqs);
        // The mission is pooled and marked as shown before the page is built, as if the slot had
        // drawn it. Calling again with the same id overwrites the record, so a page for a second
        // slot is given an id of its own.
        MissionSlotRules::poolOf(missions, slot)->setObject(entry, std::to_string(id));
        missions.getMissionShownDict()->setObject(engine::Integer::create(id), slot);
        return MissionCellRules::build(*state, missions, slot, id, entry);
    }
};

// --- The pools -------------------------------------------------------------

TEST_F(MissionRulesTest, GatedMissionsMoveEachOnItsOwnCondition)
{
    MissionSystem& missions = real();
    // Sorts the pools from a flag and a number. With the flag down and 0, the four gated missions
    // are held back, while mission 5 is open.
    missions.removeDoneMission(false, 0);
    for (int id : {8, 9, 10, 53}) {
        EXPECT_TRUE(pooled(missions.getLockedMissionDict(), id)) << id;
        // Checked along with the locked pool, since a gated mission has to be moved and not
        // copied: left in both, it could still be drawn.
        EXPECT_FALSE(pooled(missions.getUniqueMissionDict(), id)) << id;
    }
    EXPECT_TRUE(pooled(missions.getUniqueMissionDict(), 5));

    missions.removeDoneMission(false, 1);
    EXPECT_TRUE(pooled(missions.getUniqueMissionDict(), 9));
    EXPECT_TRUE(pooled(missions.getUniqueMissionDict(), 10));
    // Both are released by the same condition, and each must bring its own record rather than
    // share one.
    EXPECT_NE(missions.getUniqueMissionDict()->objectForKey("9"), missions.getUniqueMissionDict()->objectForKey("10"));
    // The number 1 that frees 9 and 10 is not enough for mission 53, which follows only with the
    // flag and 2 below.
    EXPECT_TRUE(pooled(missions.getLockedMissionDict(), 53));
    missions.removeDoneMission(true, 2);
    EXPECT_TRUE(pooled(missions.getUniqueMissionDict(), 53));
    EXPECT_TRUE(pooled(missions.getUniqueMissionDict(), 8));
    EXPECT_EQ(missions.getLockedMissionDict()->count(), 0u);

    // Mission 9 done and gone; the hideout lost and found again: mission 10
    // is not held back by its partner's absence.
    missions.getUniqueDoneDict()->setObject(engine::Integer::create(1), 9);
    missions.removeDoneMission(false, 2);
    EXPECT_FALSE(pooled(missions.getUniqueMissionDict(), 9));
    // Back to 0 locks mission 10 again, and the 1 after it releases it once more. Mission 9 is
    // done and returns in neither step.
    missions.removeDoneMission(false, 0);
    EXPECT_TRUE(pooled(missions.getLockedMissionDict(), 10));
    missions.removeDoneMission(false, 1);
    EXPECT_TRUE(pooled(missions.getUniqueMissionDict(), 10));
    EXPECT_FALSE(pooled(missions.getUniqueMissionDict(), 9));
}

TEST_F(MissionRulesTest, DoneMissionsLeaveTheUniquePoolAndCountOnceWithTheAchievements)
{
    MissionSystem& missions = real();
    // Marks mission 7 as done without touching the total, so the count of 1 below must come from
    // removeDoneMission.
    missions.getUniqueDoneDict()->setObject(engine::Integer::create(1), 7);
    missions.removeDoneMission(false, 0);
    // The second pass finds mission 7 already counted. Without that memory each sorting of the
    // pools would raise the total and with it the achievements.
    missions.removeDoneMission(false, 0);
    EXPECT_FALSE(pooled(missions.getUniqueMissionDict(), 7));
    EXPECT_EQ(missions.getTotalMissionDone(), 1);

    AchievementSystem* achievements = state->getAchievementSys();
    const int target = achievements->targetOf(55);
    ASSERT_GT(target, 2);
    // The total already stands at 1, so the loop adds target - 2 and stops one short: for a target
    // of 10, eight steps lead to 9. The next single step must be the one that unlocks.
    for (int i = 1; i < target - 1; ++i) {
        missions.addTotalMissionDoneBy(1);
    }
    EXPECT_FALSE(achievements->isAchievementUnlock(55));
    missions.addTotalMissionDoneBy(1);
    EXPECT_EQ(missions.getTotalMissionDone(), target);
    EXPECT_TRUE(achievements->isAchievementUnlock(55));
    // Reaching the target of 55 must not carry the following achievement along.
    EXPECT_FALSE(achievements->isAchievementUnlock(56));
    EXPECT_EQ(static_cast<int>(records::realValue(missions.getUniqueDoneDict()->objectForKey(7))), 1);
}

// --- The slots ---------------------------------------------------------------

TEST_F(MissionRulesTest, ANewCityOffersMissionFiveInSlotOneWithoutSkip)
{
    MissionSystem& missions = real();
    // The pools are sorted first, so gated missions are out of the unique pool before a slot draws
    // from it.
    missions.removeDoneMission(false, 0);
    const Season season;
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 1, season).mission, 5);
    const auto second = MissionSlotRules::decideForList(missions, 2, season);
    EXPECT_EQ(second.card, Card::Mission);
    // Mission 5 is in the unique pool that slot 2 draws from as well, but it is kept for slot 1.
    EXPECT_NE(second.mission, 5);
    // The fixed first mission cannot be skipped, though other unique missions are there to replace
    // it.
    EXPECT_FALSE(MissionSlotRules::canSkip(missions, 1, 5));
    EXPECT_TRUE(MissionSlotRules::canSkip(missions, 2, second.mission));
    for (int slot : {3, 4, 6}) {
        EXPECT_EQ(MissionSlotRules::decideForList(missions, slot, season).card, Card::Mission) << slot;
    }
    // Slot 5 needs the altar.
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 5, season).card, Card::Empty);
    Season altar;
    altar.altar = true;
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 5, altar).card, Card::Mission);
    // Asked again, every slot keeps what it shows.
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 2, season).mission, second.mission);
}

TEST_F(MissionRulesTest, EmptyAndOneMissionPoolsNeverLoop)
{
    const Season season;
    MissionSystem& missions = catalogue({12}, {41}, {});
    // The coin pool is empty: the "build more houses" card.
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 3, season).card, Card::Empty);
    EXPECT_EQ(MissionSlotRules::shownMission(missions, 3), MissionSlotRules::kNoMission);
    // One Zenium mission: shown, but no other to skip to.
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 4, season).mission, 41);
    EXPECT_FALSE(MissionSlotRules::canSkip(missions, 4, 41));
    // A refused skip answers kNoMission and leaves the slot as it is. The caller must not take
    // that answer for what the slot now shows, which is still 41.
    EXPECT_EQ(MissionSlotRules::skip(missions, 4), MissionSlotRules::kNoMission);
    EXPECT_EQ(MissionSlotRules::shownMission(missions, 4), 41);
    // One unique mission left and slot 2 shows one: slot 1 has none.
    missions.getMissionShownDict()->setObject(engine::Integer::create(30), 2);
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 1, season).card, Card::Empty);
    missions.getMissionShownDict()->removeObjectForKey(2);
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 1, season).mission, 12);
    // An empty catalogue: every slot empty.
    MissionSystem& none = catalogue({});
    Season all;
    // With the altar built, slot 5 is empty for lack of missions and not for lack of the altar.
    all.altar = true;
    for (int slot = 1; slot <= 6; ++slot) {
        EXPECT_EQ(MissionSlotRules::decideForList(none, slot, all).card, Card::Empty) << slot;
    }
}

TEST_F(MissionRulesTest, EasterTakesSlotTwoAndItsEndDropsTheEggHunt)
{
    MissionSystem& missions = catalogue({5, 8, 20, 21});
    auto* progress = engine::Dictionary::create();
    progress->setObject(engine::Integer::create(19), "1");
    missions.getMissionReqDoneDict()->setObject(progress, 20);
    // Slot 2 is busy with a mission in progress, to show that the event displaces it instead of
    // waiting for it to end.
    missions.getMissionShownDict()->setObject(engine::Integer::create(20), 2);
    Season easter;
    easter.easter = true;
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 2, easter).mission, 8);
    // A mission pushed out by the event loses its progress, while a skipped one keeps it.
    EXPECT_FALSE(missions.getMissionReqDoneDict()->objectForKey(20));
    EXPECT_FALSE(MissionSlotRules::canSkip(missions, 2, 8));

    // Gives the egg hunt progress of its own, so that its removal after Easter can be seen.
    missions.getMissionReqDoneDict()->setObject(engine::Dictionary::create(), 8);
    const auto after = MissionSlotRules::decideForList(missions, 2, Season{});
    EXPECT_EQ(after.card, Card::Mission);
    EXPECT_NE(after.mission, 8);
    EXPECT_FALSE(missions.getMissionReqDoneDict()->objectForKey(8));
}

TEST_F(MissionRulesTest, WinterTakesSlotOneAndLeavesWithItsSeason)
{
    MissionSystem& missions = catalogue({5, 20, 21, 68});
    // Mission 5 would otherwise hold slot 1, so it is marked as done before winter is tried.
    missions.getUniqueDoneDict()->setObject(engine::Integer::create(1), 5);
    missions.getMissionShownDict()->setObject(engine::Integer::create(20), 1);
    reserve(missions, 1, 3, 25);
    Season winter;
    winter.winter = true;
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 1, winter).mission, 68);
    // The reservation belonged to the displaced mission 20. Had it stayed, animal 25 would be held
    // for a cell that is no longer shown.
    EXPECT_FALSE(missions.getMarkDict()->objectForKey(1));
    EXPECT_FALSE(MissionSlotRules::canSkip(missions, 1, 68));

    // January: slot 1 draws another, slot 2 shows none instead of 68.
    const auto january = MissionSlotRules::decideForList(missions, 1, Season{});
    // Either card is accepted here, since the draw is not what is tested. What matters is that the
    // season's mission is gone.
    EXPECT_EQ(january.card == Card::Mission || january.card == Card::Empty, true);
    EXPECT_NE(january.mission, 68);
    // Puts the winter mission by hand into the slot it does not belong to, as a leftover, and
    // expects no card rather than mission 68.
    missions.getMissionShownDict()->setObject(engine::Integer::create(68), 2);
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 2, Season{}).card, Card::Empty);
}

TEST_F(MissionRulesTest, TheTycoonMissionEndsOnceItsJobIsFound)
{
    MissionSystem& missions = catalogue({5, 20, 21, 58});
    missions.getMissionShownDict()->setObject(engine::Integer::create(58), 2);
    missions.getMissionReqDoneDict()->setObject(engine::Dictionary::create(), 58);
    // Until the job is found, 58 is treated as an ordinary shown mission and stays in its slot.
    // The flag alone ends it, and its progress goes with it.
    EXPECT_EQ(MissionSlotRules::decideForList(missions, 2, Season{}).mission, 58);
    Season found;
    found.tycoonJobFound = true;
    const auto next = MissionSlotRules::decideForList(missions, 2, found);
    EXPECT_NE(next.mission, 58);
    EXPECT_FALSE(missions.getMissionReqDoneDict()->objectForKey(58));
}

TEST_F(MissionRulesTest, SkipDrawsAnotherOfThePoolAndKeepsTheOldProgress)
{
    MissionSystem& missions = catalogue({5, 20, 21, 22}, {41, 42, 43});
    missions.getMissionShownDict()->setObject(engine::Integer::create(42), 4);
    auto* progress = engine::Dictionary::create();
    progress->setObject(engine::Integer::create(19), "2");
    missions.getMissionReqDoneDict()->setObject(progress, 42);
    reserve(missions, 4, 5, 25);
    std::set<int> drawn;
    for (int round = 0; round < 12; ++round) {
        // skip has changed the shown mission and dropped the reservation, so both are put back for
        // the next round.
        missions.getMissionShownDict()->setObject(engine::Integer::create(42), 4);
        reserve(missions, 4, 5, 25);
        const int next = MissionSlotRules::skip(missions, 4);
        // 42 is in the pool too, but a skip must never give back the mission it leaves.
        EXPECT_TRUE(next == 41 || next == 43) << next;
        drawn.insert(next);
        EXPECT_EQ(MissionSlotRules::shownMission(missions, 4), next);
        EXPECT_FALSE(missions.getMarkDict()->objectForKey(4));
    }
    // The draw is random, so twelve rounds are used to see both candidates. If the two are equally
    // likely, missing one happens about once in 2,048 runs.
    EXPECT_EQ(drawn.size(), 2u);
    // Only the reservation is given up. The finished cells of 42 are kept for when it is drawn
    // again.
    EXPECT_TRUE(missions.getMissionReqDoneDict()->objectForKey(42));
    EXPECT_EQ(static_cast<int>(records::realValue(missions.getSlotSkipMissionDict()->objectForKey(4))),
              MissionSlotRules::kSkipMark);

    // A unique slot skips to neither its own mission nor the other slot's.
    missions.getMissionShownDict()->setObject(engine::Integer::create(21), 1);
    missions.getUniqueDoneDict()->setObject(engine::Integer::create(1), 5);
    // Leaves 20, 21 and 22. With 20 in slot 2 and 21 in slot 1, the skip has a single candidate,
    // so 22 can be expected exactly.
    missions.getUniqueMissionDict()->removeObjectForKey("5");
    for (int round = 0; round < 8; ++round) {
        missions.getMissionShownDict()->setObject(engine::Integer::create(20), 2);
        EXPECT_EQ(MissionSlotRules::skip(missions, 2), 22);
    }
    // Two unique missions: no skip.
    missions.getUniqueMissionDict()->removeObjectForKey("22");
    // Now 20 and 21 remain and each is shown in a slot, so there is nothing to change to.
    EXPECT_FALSE(MissionSlotRules::canSkip(missions, 2, 20));
}

TEST_F(MissionRulesTest, BuyoutPricesAndSpendingFirst)
{
    // One buyout entry, the altar's state, and the currency and label expected from them.
    struct Case {
        const char* key;
        const char* price;
        bool altar;
        MissionSlotRules::Currency currency;
        bool labelled;
    };
    using C = MissionSlotRules::Currency;
    // A Zenium price works without the altar, while a Muzenium price counts only once the altar is
    // built. A price that is no number, or no price at all, offers nothing even with the altar.
    const Case cases[] = {
        {"Buyout", "30", false, C::Zenium, true},
        {"Buyout(Mu)", "3", true, C::Muzenium, true},
        {"Buyout(Mu)", "3", false, C::None, false},
        {"Buyout", "lots", true, C::None, false},
        {nullptr, nullptr, true, C::None, false},
    };
    for (const Case& c : cases) {
        const auto offer = MissionSlotRules::buyoutOf(record("Premium", "DE1", {}, c.key, c.price), c.altar);
        EXPECT_EQ(offer.currency, c.currency) << (c.key ? c.key : "none") << " " << (c.price ? c.price : "");
        EXPECT_EQ(offer.labelled, c.labelled) << (c.key ? c.key : "none");
    }

    MissionSystem& missions = catalogue({5, 20, 21}, {}, {}, {90});
    missions.getMissionShownDict()->setObject(engine::Integer::create(90), 6);
    // One short of the price. The mission must stay in its slot and nothing may be spent.
    setBux(29);
    EXPECT_EQ(MissionSlotRules::buyout(*state, missions, 6, 90, false).result, Result::NotEnoughZenium);
    EXPECT_EQ(state->getBux(), 29);
    EXPECT_EQ(MissionSlotRules::shownMission(missions, 6), 90);
    setBux(31);
    const auto bought = MissionSlotRules::buyout(*state, missions, 6, 90, false);
    EXPECT_EQ(bought.result, Result::Done);
    // 31 - 30 leaves 1, so the price is taken once and the balance is not simply emptied.
    EXPECT_EQ(state->getBux(), 1);
    EXPECT_EQ(bought.reward.kind, RewardKind::Popup);
    EXPECT_EQ(bought.reward.text, "DE1101");
    // A bought mission counts towards the total just like a completed one.
    EXPECT_EQ(missions.getTotalMissionDone(), 1);
    EXPECT_EQ(MissionSlotRules::shownMission(missions, 6), MissionSlotRules::kNoMission);
}

TEST_F(MissionRulesTest, RewardsBySlotAndMission)
{
    MissionSystem& missions = real();
    // The job is expected to be 0 where the reward is a popup, as that kind names no special job.
    struct Case {
        int slot;
        int mission;
        RewardKind kind;
        int job;
    };
    const Case cases[] = {
        {1, 3, RewardKind::SpecialJob, 164},
        {2, 58, RewardKind::SpecialJob, 169},
        {1, 51, RewardKind::Popup, 0},
        {2, 11, RewardKind::Popup, 0},
    };
    for (const Case& c : cases) {
        const auto reward = MissionSlotRules::giveReward(*state, missions, c.slot, c.mission);
        EXPECT_EQ(reward.kind, c.kind) << c.mission;
        EXPECT_EQ(reward.job, c.job) << c.mission;
        // Giving the reward is also what marks the mission as done; no separate call is made for
        // it.
        EXPECT_TRUE(MissionSlotRules::isDone(missions, c.mission)) << c.mission;
    }
    // Mission 51 is rewarded a second time here, this time to read its range of recipes.
    const auto recipes = MissionSlotRules::giveReward(*state, missions, 1, 51);
    EXPECT_EQ(recipes.firstRecipe, 242);
    EXPECT_EQ(recipes.lastRecipe, 246);
    // Five rewards have been given for four different missions. The repeated 51 does not count
    // twice.
    EXPECT_EQ(missions.getTotalMissionDone(), 4);

    // A special-job reward that does not parse gives nothing.
    auto* broken = record("Unique", "NJ1x");
    // Stored under an id the slot can look up, so the lookup succeeds and the text "NJ1x" itself
    // is what fails.
    missions.getUniqueMissionDict()->setObject(broken, "6");
    const auto none = MissionSlotRules::giveReward(*state, missions, 1, 6);
    EXPECT_EQ(none.kind, RewardKind::None);
}

// --- The cells ---------------------------------------------------------------

TEST_F(MissionRulesTest, CurrencyCellsAskTheirRunningTotals)
{
    MissionSystem& missions = real();
    // Enough for either cell alone but not for both: the first asks 50, and the second is judged
    // on 50 + 30 = 80.
    setBux(60);
    Page zenium = page(missions, 4, {"U-50", "U-30", "E-1"});
    EXPECT_TRUE(zenium.cells[0].met);
    EXPECT_FALSE(zenium.cells[1].met);
    EXPECT_EQ(zenium.zenium, 80);
    EXPECT_FALSE(zenium.cells[2].met);

    // The premium slot asks a multiple of 25 in Muzenium once the altar is built.
    state->getBuiltDict()->setObject(engine::Integer::create(1), building::ALTAR);
    // The altar changes how the premium slot prices its cells, so the rest of the test has no
    // meaning without it.
    ASSERT_TRUE(state->isAltarBuilt());
    {
        setMuzenium(3);
        setBux(70);
        // 75 is three times 25 and becomes 3 Muzenium, while 70 is no multiple and stays Zenium.
        // The converted cell is left out of the Zenium total, so a balance of 70 meets the second.
        Page premium = page(missions, 6, {"U-75", "U-70"});
        EXPECT_TRUE(premium.cells[0].zeniumAsMuzenium);
        EXPECT_EQ(premium.cells[0].amount, 3);
        EXPECT_FALSE(premium.cells[1].zeniumAsMuzenium);
        EXPECT_EQ(premium.muzenium, 3);
        EXPECT_EQ(premium.zenium, 70);
        EXPECT_TRUE(premium.cells[0].met);
        EXPECT_TRUE(premium.cells[1].met);
    }

    struct Coins {
        long long cost;
        long long divisor;
        long long millions;
    };
    // 10,000,000 / 4 is 2,500,000, cut to 2, and 3,000,000 / 4 is 750,000, raised to 1. A zero or
    // negative divisor asks the minimum of one million here, whereas
    // MissionRewardRules::coinMillions gives 0 for a divisor of 0.
    for (const Coins& c : {Coins{10000000, 4, 2}, Coins{3000000, 4, 1}, Coins{90000000, 0, 1}, Coins{90000000, -3, 1}}) {
        EXPECT_EQ(MissionCellRules::coinMillions(c.cost, c.divisor), c.millions) << c.cost << "/" << c.divisor;
    }
    // Amounts that are no numbers ask nothing that can be met.
    Page broken = page(missions, 4, {"U-abc", "M-", "MU9x"});
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(broken.cells[i].met) << i;
    }
}

TEST_F(MissionRulesTest, AnimalCellsCountSpareAnimalsAndReservations)
{
    MissionSystem& missions = real();
    // One animal for two cells asking the same kind. The first cell in order claims it, so the
    // second is not met.
    own(25, 1);
    Page two = page(missions, 4, {"A-25", "A-25"});
    EXPECT_TRUE(two.cells[0].met);
    EXPECT_EQ(two.cells[0].animal, 25);
    EXPECT_FALSE(two.cells[1].met);
    // Takes the cell number from 1, so this reserves for cells[0].
    EXPECT_EQ(MissionCellRules::toggleReservation(missions, two, 1), MissionCellRules::Mark::Locked);
    // The earlier page does not show the new mark. The reserved animal still meets its own cell,
    // but it is not counted again for the second.
    Page again = page(missions, 4, {"A-25", "A-25"});
    EXPECT_TRUE(again.cells[0].reserved);
    EXPECT_FALSE(again.cells[1].met);
    // Reserved in slot 4, the animal is not spare for slot 1.
    Page other = page(missions, 1, {"A-25"}, 20);
    EXPECT_FALSE(other.cells[0].met);
    EXPECT_EQ(MissionCellRules::toggleReservation(missions, again, 1), MissionCellRules::Mark::Unlocked);
    // Releasing the mark makes the animal spare at once for another slot's page.
    EXPECT_TRUE(page(missions, 1, {"A-25"}, 20).cells[0].met);
    // Cell 3 was not given, so it holds the filler "J-32", and a job cell cannot be reserved.
    EXPECT_EQ(MissionCellRules::toggleReservation(missions, again, 3), MissionCellRules::Mark::NotAnimal);
}

TEST_F(MissionRulesTest, TierAndCategoryCellsChooseTheMostSpareLowestTier)
{
    MissionSystem& missions = real();
    // Both animals fit "T-2". 25 is chosen for having three spare against two, so the more
    // plentiful kind is offered first.
    own(25, 3);
    own(26, 2);
    EXPECT_EQ(page(missions, 4, {"T-2"}).cells[0].animal, 25);
    own(26, 3);
    std::set<int> chosen;
    // With three of each the choice is random, so pages are built repeatedly until both have been
    // seen. If the two are equally likely, 16 rounds miss one about once in 32,768 runs.
    for (int round = 0; round < 16; ++round) {
        chosen.insert(page(missions, 4, {"T-2"}).cells[0].animal);
    }
    EXPECT_EQ(chosen, (std::set<int>{25, 26}));

    hearts()->clearAnimals();
    own(1, 2);
    own(45, 5);
    // "T-0" accepts every tier, so 45 with five spare wins over 1 with two, and enough remain for
    // the second such cell. "T-1" narrows the choice to 1, and nothing owned fits "T-4".
    const Page any = page(missions, 4, {"T-0", "T-0", "T-1", "T-4"});
    EXPECT_EQ(any.cells[0].animal, 45);
    EXPECT_TRUE(any.cells[1].met);
    EXPECT_EQ(any.cells[2].animal, 1);
    EXPECT_FALSE(any.cells[3].met);

    // Moon Panda 45 is of the mountains and the night.
    const Page byCategory = page(missions, 4, {"C-Night", "C-NoSuchPlace", ""});
    EXPECT_EQ(byCategory.cells[0].animal, 45);
    // A category that does not exist leaves its cell unmet instead of matching any animal.
    EXPECT_FALSE(byCategory.cells[1].met);
    EXPECT_FALSE(byCategory.cells[2].met);
}

TEST_F(MissionRulesTest, AReservationNoLongerOwnedIsDroppedWhenThePageIsBuilt)
{
    MissionSystem& missions = real();
    own(25, 1);
    // Two slots claim the one animal owned. Toggling would have refused the second claim, so both
    // are written directly.
    reserve(missions, 3, 1, 25);
    reserve(missions, 4, 1, 25);
    // The slot whose page is built gives up its own claim, while slot 3 keeps its mark. That is
    // why the cell is also unmet: the animal is held elsewhere.
    const Page built = page(missions, 4, {"A-25"});
    EXPECT_EQ(built.droppedReservations, 1);
    EXPECT_FALSE(built.cells[0].reserved);
    EXPECT_FALSE(built.cells[0].met);
    EXPECT_FALSE(engine::dynamicCast<engine::Dictionary>(missions.getMarkDict()->objectForKey(4))->objectForKey(1));
    // The animal sold: slot 3's reservation goes when its page is built.
    own(25, 0);
    // Nothing is owned any more, so the mark fails even though no other slot competes for it.
    // Other slots' marks are not cleaned up until their own page is built.
    EXPECT_EQ(page(missions, 3, {"A-25"}, 31).droppedReservations, 1);
}

TEST_F(MissionRulesTest, JobCellsDrawAJobWhenTheyNameNone)
{
    MissionSystem& missions = real();
    // "J-0" names no job and one is drawn, so many pages are built to try the excluded ranges:
    // nothing up to 2, nor 151 to 155, nor 161 to 169.
    for (int round = 0; round < 30; ++round) {
        const int job = page(missions, 4, {"J-0", "J-7"}).cells[0].job;
        EXPECT_GT(job, 2);
        EXPECT_FALSE(job >= 151 && job <= 155) << job;
        EXPECT_FALSE(job >= 161 && job <= 169) << job;
    }
    Page spliced = page(missions, 4, {"J-0", "J-7"});
    // Records job 7 for cell 2, the one that asks "J-7". The page in hand is not relied on to show
    // it, so the next line builds another.
    MissionCellRules::recordClone(missions, spliced, 2, 7);
    EXPECT_TRUE(page(missions, 4, {"J-0", "J-7"}).cells[1].recorded);
    EXPECT_EQ(MissionCellRules::kindOf("E-3"), Kind::Egg);
    // "MU" has to be told apart from the "M" of coins, although both texts begin with the same
    // letter.
    EXPECT_EQ(MissionCellRules::kindOf("MU3"), Kind::Muzenium);
    EXPECT_EQ(MissionCellRules::kindOf("M-3"), Kind::Coins);
    // A text with no known prefix falls through to a category, so kindOf has an answer for it.
    EXPECT_EQ(MissionCellRules::kindOf("X"), Kind::Category);
}

// --- Completing --------------------------------------------------------------

TEST_F(MissionRulesTest, CompletingTakesWhatTheCellsAskAndRefusesWhatIsGone)
{
    MissionSystem& missions = real();
    // One page with animals, currencies, eggs, jobs and coins, so that completing has to take
    // several kinds at once. 25 goes to the first cell, which leaves 26 for "T-2".
    const std::vector<std::string> reqs = {"A-25", "T-2", "U-10", "MU2", "E-1", "E-2", "J-7", "J-8", "M-1000"};
    own(25, 1);
    own(26, 1);
    setBux(10);
    setMuzenium(2);
    state->gainMoney(2000000, false);
    // Built once to place mission 40 in its pool and slot. The eggs and jobs are recorded
    // afterwards, so the page is built again below before it can be complete.
    Page p = page(missions, 4, reqs);
    auto* done = engine::Dictionary::create();
    // These are the two egg and two job cells. They are met by recorded progress, while the animal
    // and currency cells are judged on what is owned.
    for (const char* cell : {"5", "6", "7", "8"}) {
        done->setObject(engine::Integer::create(1), cell);
    }
    missions.getMissionReqDoneDict()->setObject(done, 40);
    p = page(missions, 4, reqs);
    ASSERT_TRUE(p.allMet());
    MissionCellRules::toggleReservation(missions, p, 1);

    // The animal sold while the page was open: refused, nothing taken.
    own(26, 0);
    const double money = state->getMoney();
    EXPECT_EQ(MissionSlotRules::complete(*state, missions, p).result, Result::NotMet);
    EXPECT_EQ(owned(25), 1);
    EXPECT_EQ(state->getBux(), 10);
    EXPECT_EQ(state->getMoney(), money);
    EXPECT_EQ(MissionSlotRules::shownMission(missions, 4), 40);

    own(26, 1);
    // The same page succeeds once the animal is back, so the refusal has left it and the slot
    // usable.
    const auto outcome = MissionSlotRules::complete(*state, missions, p);
    EXPECT_EQ(outcome.result, Result::Done);
    // The reservation on 25 does not protect it here: it was held for this very mission.
    EXPECT_EQ(owned(25), 0);
    EXPECT_EQ(owned(26), 0);
    EXPECT_EQ(state->getBux(), 0);
    EXPECT_EQ(state->getMuzenium(), 0);
    // A thousandth of the cost comes to less than a million, so the minimum of one million is
    // taken.
    EXPECT_EQ(state->getMoney(), money - 1000000);
    // Marks, progress and the shown mission all go together. A leftover mark would keep an animal
    // from other slots, and leftover progress would meet cells if the mission came back.
    EXPECT_FALSE(missions.getMarkDict()->objectForKey(4));
    EXPECT_FALSE(missions.getMissionReqDoneDict()->objectForKey(40));
    EXPECT_EQ(MissionSlotRules::shownMission(missions, 4), MissionSlotRules::kNoMission);
    EXPECT_EQ(outcome.reward.kind, RewardKind::Popup);
    EXPECT_EQ(missions.getTotalMissionDone(), 1);
    // The page is spent: a second COMPLETE is refused.
    EXPECT_EQ(MissionSlotRules::complete(*state, missions, p).result, Result::NotMet);
}

TEST_F(MissionRulesTest, AnEggHuntCompletesWithoutTakingAnimals)
{
    MissionSystem& missions = real();
    own(25, 2);
    auto* eggs = engine::Dictionary::create();
    // Records a find for each of the nine cells, matching the nine eggs asked below.
    for (int i = 1; i <= 9; ++i) {
        eggs->setObject(engine::Integer::create(i), std::to_string(i));
    }
    missions.getMissionReqDoneDict()->setObject(eggs, 8);
    // Replaces any record under id 8 with one of nine egg cells, so the outcome does not depend on
    // the catalogue's version.
    missions.getUniqueMissionDict()->setObject(record("Unique", "NJ170", {"E-1", "E-2", "E-3", "E-4", "E-5", "E-6",
                                                                          "E-7", "E-8", "E-9"}),
                                               "8");
    missions.getMissionShownDict()->setObject(engine::Integer::create(8), 2);
    const Page hunt = MissionCellRules::build(*state, missions, 2, 8,
                                              MissionSlotRules::recordOf(missions, 2, 8));
    ASSERT_TRUE(hunt.allMet());
    const auto outcome = MissionSlotRules::complete(*state, missions, hunt);
    EXPECT_EQ(outcome.result, Result::Done);
    EXPECT_EQ(outcome.reward.kind, RewardKind::SpecialJob);
    EXPECT_EQ(outcome.reward.job, 170);
    // Egg cells are met by progress alone. The two owned animals are there to show that completion
    // does not take any for them.
    EXPECT_EQ(owned(25), 2);
}

} // namespace
