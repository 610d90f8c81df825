// The building page's heart actions as rules, without a screen: the events
// bought with the heart stockpile, the heart research, the daily bonus
// hearts, the daily pet and a held heart let go. Payment comes first and
// only when it succeeds; a refusal changes nothing, and the daily pet is
// given once a local day.

#include "support/GameTest.h"

#include "city/ExpandTerrainPlist.h"
#include "city/HeartPageRules.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "state/Utilities.h"

#include <string>

namespace {

using namespace HeartPageRules;

// Works directly on the parts of a fresh game state, so each test can set hearts and Zenium and
// then see which of them a rule has touched.
class HeartPageRulesTest : public gftest::FreshGameTest {
protected:
    HeartRewardSystem* hearts() { return state->getHeartReward(); }
    TreeCollectiblePlist* trees() { return state->getTreeCollectiblePlist(); }
    AchievementSystem* achievements() { return state->getAchievementSys(); }
    void zenium(int amount) { state->setBux(amount); }
    std::string petDate()
    {
        auto* text = engine::dynamicCast<engine::String>(state->getMiscSaveDictionary()->objectForKey(DAILY_PET_DATE_KEY));
        // An empty result means that no pet date has been saved as text.
        return text ? text->getStdString() : std::string();
    }
};

// ---- events ----

struct EventCase {
    int type;
    // Whole minutes that a stockpile of 25 hearts buys.
    int minutesFor25;
};

TEST_F(HeartPageRulesTest, TwentyFiveHeartsBuyEachEventAtItsRateAndEmptyTheStockpile)
{
    // The fireworks cost ten hearts a minute with the remainder dropped, so 25 hearts give 2. The
    // others give 20, 5 and 1 minutes a heart: 500, 125 and 25.
    const EventCase cases[] = {
        {FIREWORKS_TYPE, 2}, {FUNFAIR_TYPE, 500}, {BUMPER_SEASON_TYPE, 125}, {ZENIUM_LEAK_TYPE, 25}};
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.type);
        // Every start empties the stockpile, so it is filled again for each event.
        hearts()->setHeartPressAmount(25);
        ASSERT_FALSE(eventRunning(*state, c.type));
        // This call only asks. The hearts are taken by startEvent, which is why the stockpile is
        // still full for the next line.
        ASSERT_EQ(mayStartEvent(*state, c.type), Boost::Started);
        const Started started = startEvent(*state, c.type);
        EXPECT_EQ(started.outcome, Boost::Started);
        EXPECT_EQ(started.minutes, c.minutesFor25);
        // The whole stockpile goes, even the 5 hearts that were too few for a third minute of
        // fireworks.
        EXPECT_EQ(hearts()->getHeartPressAmount(), 0);
        EXPECT_TRUE(eventRunning(*state, c.type));
        // Started with one second gone, as the event state counts.
        EXPECT_EQ(eventSecondsLeft(*state, c.type), c.minutesFor25 * 60 - 1);
    }
    // The achievement counts the full 2 minutes as 120 seconds, without the second already gone
    // from the countdown, and the other three events add nothing to it.
    EXPECT_EQ(achievements()->getSkyFireworksTime(), 120);
}

TEST_F(HeartPageRulesTest, NineHeartsRefuseTheFireworksAndChangeNothingButBuyTheOtherEvents)
{
    // One heart below the first whole minute of fireworks, but enough for the events that give at
    // least a minute a heart.
    hearts()->setHeartPressAmount(9);
    EXPECT_EQ(mayStartEvent(*state, FIREWORKS_TYPE), Boost::NotEnoughHearts);
    EXPECT_EQ(startEvent(*state, FIREWORKS_TYPE).outcome, Boost::NotEnoughHearts);
    EXPECT_EQ(hearts()->getHeartPressAmount(), 9);
    EXPECT_FALSE(trees()->getFireworkActive());
    EXPECT_EQ(achievements()->getSkyFireworksTime(), 0);
    for (int type : {FUNFAIR_TYPE, BUMPER_SEASON_TYPE, ZENIUM_LEAK_TYPE}) {
        EXPECT_EQ(mayStartEvent(*state, type), Boost::Started) << type;
    }
    // With no hearts even the event that gives a minute for a single heart is refused.
    hearts()->setHeartPressAmount(0);
    EXPECT_EQ(startEvent(*state, ZENIUM_LEAK_TYPE).outcome, Boost::NotEnoughHearts);
    EXPECT_FALSE(trees()->getZeniumLeakActive());
}

TEST_F(HeartPageRulesTest, TheFunfairRaisesTheTownSpiritOnceAndARunningEventIsNotBoughtAgain)
{
    ExpandTerrainPlist* land = state->getExpandTerrainPlist();
    const float before = land->getGameTotalSpirit();
    hearts()->setHeartPressAmount(3);
    ASSERT_EQ(startEvent(*state, FUNFAIR_TYPE).outcome, Boost::Started);
    EXPECT_FLOAT_EQ(land->getGameTotalSpirit(), before + static_cast<float>(land->getSpiritBuff()));
    // The first start emptied the stockpile. Filling it again makes sure that the refusal below
    // comes from the running event and not from a lack of hearts.
    hearts()->setHeartPressAmount(3);
    EXPECT_EQ(mayStartEvent(*state, FUNFAIR_TYPE), Boost::Nothing);
    EXPECT_EQ(startEvent(*state, FUNFAIR_TYPE).outcome, Boost::Nothing);
    EXPECT_EQ(hearts()->getHeartPressAmount(), 3);
    // The buff is in the total once; a second start that got through would have added it again.
    EXPECT_FLOAT_EQ(land->getGameTotalSpirit(), before + static_cast<float>(land->getSpiritBuff()));
}

TEST_F(HeartPageRulesTest, OnlyTheHeartEventTypesHaveAnEventAndTheOtherCountdownsReadTheirOwnState)
{
    for (int type : {BUMPER_SEASON_TYPE, ZENIUM_LEAK_TYPE, FUNFAIR_TYPE, FIREWORKS_TYPE}) {
        EXPECT_NE(heartEventFor(type), nullptr) << type;
    }
    // For a type without a heart event the rules answer with null, Nothing and 0 seconds, so
    // callers may ask about any of these without checking first.
    for (int type : {0, 2, 54, DAILY_HEARTS_TYPE, 1001}) {
        EXPECT_EQ(heartEventFor(type), nullptr) << type;
        EXPECT_EQ(mayStartEvent(*state, type), Boost::Nothing) << type;
        EXPECT_EQ(eventSecondsLeft(*state, type), 0) << type;
    }
    trees()->increaseZeniumCap();
    // The countdown of type 91 is read from the Zenium cap's own time. The check after it makes
    // sure that the two are not equal merely because both are 0.
    EXPECT_EQ(eventSecondsLeft(*state, 91), trees()->getZeniumCapTimeLeft());
    EXPECT_GT(eventSecondsLeft(*state, 91), 0);
}

// ---- research ----

TEST_F(HeartPageRulesTest, ResearchIsPaidFirstAndARefusedSpendChangesNothing)
{
    const int price = hearts()->returnHeartUpgradeCost();
    // The price must be above 0, or one Zenium less would not be a valid amount to be short with.
    ASSERT_GT(price, 0);
    zenium(price - 1);
    EXPECT_EQ(mayResearch(*state), Research::NotEnoughZenium);
    EXPECT_EQ(research(*state).outcome, Research::NotEnoughZenium);
    EXPECT_EQ(hearts()->HeartLevel(), 0);
    EXPECT_EQ(state->getBux(), price - 1);

    // Affordable, but the spend is refused while a free building is placed.
    zenium(price);
    state->setFreeBuildingAtAdjustment(1);
    // A refused spend is reported in the same way as too little Zenium, and neither the level nor
    // the achievement may move, because the payment comes before both.
    EXPECT_EQ(research(*state).outcome, Research::NotEnoughZenium);
    EXPECT_EQ(hearts()->HeartLevel(), 0);
    EXPECT_EQ(state->getBux(), price);
    EXPECT_EQ(achievements()->getUpgradeHeartSystemAmount(), 0);
    // The flag has to be cleared again, or the paid research below would be refused too.
    state->setFreeBuildingAtAdjustment(0);

    const Researched done = research(*state);
    EXPECT_EQ(done.outcome, Research::Done);
    EXPECT_EQ(hearts()->HeartLevel(), 1);
    EXPECT_EQ(state->getBux(), 0);
    EXPECT_EQ(achievements()->getUpgradeHeartSystemAmount(), 1);
    EXPECT_FALSE(done.maximum);
    // The level is now 1, and each level takes one heart off the set, so the next one would leave
    // two fewer than the full number.
    EXPECT_EQ(done.heartsAfterNext, HeartRewardSystem::MAX_HEART - 2);
    EXPECT_EQ(done.nextPrice, hearts()->returnHeartUpgradeCost());
}

TEST_F(HeartPageRulesTest, ResearchFromLevelSixToSevenIsTheLastStep)
{
    hearts()->setHeartLevelBy(6);
    EXPECT_EQ(heartsAfterNextResearch(*state), 4);
    EXPECT_TRUE(researchOffered(*state));
    zenium(1000);
    const Researched done = research(*state);
    ASSERT_EQ(done.outcome, Research::Done);
    // Level 7 is the top. From here on research is no longer offered, and asking for it gives
    // Nothing and costs nothing, however much Zenium is left.
    EXPECT_TRUE(done.maximum);
    EXPECT_FALSE(researchOffered(*state));
    EXPECT_EQ(mayResearch(*state), Research::Nothing);
    const int left = state->getBux();
    EXPECT_EQ(research(*state).outcome, Research::Nothing);
    EXPECT_EQ(state->getBux(), left);
    EXPECT_EQ(hearts()->HeartLevel(), 7);
}

TEST_F(HeartPageRulesTest, ResearchCompletesTheSetWhenItHoldsAllButTheFilledHeart)
{
    zenium(1000);
    hearts()->setHeartLevelBy(2);
    // At level 2 the set is MAX_HEART - 2, and this is two short of it. Research makes the set one
    // heart smaller, so one is still to be filled.
    hearts()->setHeartNo(HeartRewardSystem::MAX_HEART - 2 - 2);
    EXPECT_FALSE(research(*state).completesSet);
    // The research above raised the level to 3, with a set of MAX_HEART - 3. Being one short of
    // that is made up by the heart that this research takes off.
    hearts()->setHeartNo(HeartRewardSystem::MAX_HEART - 3 - 1);
    EXPECT_TRUE(research(*state).completesSet);
}

// ---- daily bonus ----

TEST_F(HeartPageRulesTest, TheDailyBonusRefusesToPassTheStockpileCapAndEndsAfterFortyTaps)
{
    // A tap is worth 10 hearts. 991 + 10 would be 1001, over the cap of 1000, so the tap is
    // refused whole and the day's allowance stays untouched.
    hearts()->setHeartPressAmount(991);
    EXPECT_EQ(collectDailyBonus(*state), DailyBonus::StockpileFull);
    EXPECT_EQ(hearts()->getHeartPressAmount(), 991);
    EXPECT_EQ(hearts()->dailyHeartLeft(), HeartRewardSystem::MAX_HEART_DAILY_COLLECT);

    // 990 + 10 lands exactly on the cap, which is still allowed.
    hearts()->setHeartPressAmount(990);
    EXPECT_EQ(collectDailyBonus(*state), DailyBonus::Added);
    EXPECT_EQ(hearts()->getHeartPressAmount(), 1000);
    EXPECT_EQ(hearts()->dailyHeartLeft(), HeartRewardSystem::MAX_HEART_DAILY_COLLECT - 10);

    hearts()->setHeartPressAmount(0);
    // The tap above used 10 of the day's hearts. Without the reset only 39 of the 40 taps would be
    // left.
    hearts()->resetDailyHeart();
    for (int tap = 0; tap < 40; ++tap) {
        ASSERT_EQ(collectDailyBonus(*state), DailyBonus::Added) << tap;
    }
    // The stockpile is at 400, far from its cap, so this refusal can come only from the day's
    // allowance being used up.
    EXPECT_EQ(collectDailyBonus(*state), DailyBonus::AllTaken);
    EXPECT_EQ(hearts()->getHeartPressAmount(), 400);
    EXPECT_EQ(hearts()->dailyHeartLeft(), 0);
}

// ---- daily pet ----

TEST_F(HeartPageRulesTest, TheDailyPetCompletesTheSetOnceAndASecondTakeGivesNothing)
{
    ASSERT_TRUE(dailyPetOpen(*state));
    // A partly filled set, so that the jump to the full number can be seen.
    hearts()->setHeartNo(3);
    ASSERT_TRUE(takeDailyPet(*state));
    EXPECT_EQ(petDate(), Utilities::localDateTimeNow());
    EXPECT_EQ(hearts()->HeartNo(), HeartRewardSystem::MAX_HEART);
    EXPECT_TRUE(hearts()->getHasFreeAnimal());
    EXPECT_EQ(state->getTotalHeartPacketBoost(), 1);
    EXPECT_EQ(achievements()->getAccelResearchAmount(), 1);

    // Emptied again, so a second gift would show as a filled set.
    hearts()->setHeartNo(0);
    EXPECT_FALSE(dailyPetOpen(*state));
    EXPECT_FALSE(takeDailyPet(*state));
    EXPECT_EQ(hearts()->HeartNo(), 0);
    EXPECT_EQ(state->getTotalHeartPacketBoost(), 1);
    EXPECT_EQ(achievements()->getAccelResearchAmount(), 1);
}

TEST_F(HeartPageRulesTest, TheDailyPetOpensAgainAtLocalMidnightNotADayLater)
{
    ASSERT_TRUE(takeDailyPet(*state));
    // Steps to one second before local midnight and then to one second after it. A rule that
    // waited 24 hours from the last take would still be closed at the second check.
    const auto midnight = static_cast<double>(engine::Clock::instance().secondsToLocalMidnight());
    engine::Clock::instance().advance(midnight - 1);
    EXPECT_FALSE(dailyPetOpen(*state));
    engine::Clock::instance().advance(2);
    EXPECT_TRUE(dailyPetOpen(*state));
}

TEST_F(HeartPageRulesTest, ADateThatIsNoDateLeavesTheDailyPetOpen)
{
    // Besides the empty text and a plain word, these are stamps with one flaw each: a space where
    // the T belongs, a letter among the digits, and a time one digit short. A stamp that cannot be
    // read must not lock the player out.
    for (const char* text : {"", "yesterday", "20260314 120000", "2026031XT120000", "20260314T12000"}) {
        state->getMiscSaveDictionary()->setObject(engine::String::create(text), DAILY_PET_DATE_KEY);
        EXPECT_TRUE(dailyPetOpen(*state)) << text;
    }
    // The counter-check: a well-formed stamp for today, stored in the same place, does close it.
    state->getMiscSaveDictionary()->setObject(engine::String::create(Utilities::localDateTimeNow()), DAILY_PET_DATE_KEY);
    EXPECT_FALSE(dailyPetOpen(*state));
}

// ---- heart press ----

TEST_F(HeartPageRulesTest, AHeartCountsAsFullOnlyAtItsFullScaleWithTheContentScaleTakenOut)
{
    struct Case {
        float scale;
        float contentScale;
        float full;
        bool reached;
    };
    // The scale is divided by the content scale before it is compared: 6 at a content scale of 2
    // is 3 and counts as full, while 3 at 2 is only 1.5. The last case makes sure that a content
    // scale of 0 still gives an answer.
    const Case cases[] = {{3, 1, 3, true}, {2.99f, 1, 3, false}, {6, 2, 3, true}, {3, 2, 3, false}, {0, 1, 3, false},
                          {3, 0, 3, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(reachedFullScale(c.scale, c.contentScale, c.full), c.reached)
            << c.scale << " " << c.contentScale << " " << c.full;
    }
}

TEST_F(HeartPageRulesTest, AReleasedHeartGoesToTheStockpileOnlyWhenPressesAreStored)
{
    hearts()->setHeartPressAmount(5);
    state->setStoreHeartPress(false);
    // With storing switched off the release leaves both the stockpile and the achievement alone.
    heartReleased(*state, 1);
    EXPECT_EQ(hearts()->getHeartPressAmount(), 5);
    EXPECT_EQ(achievements()->getHeartStockpileAmount(), 0);
    state->setStoreHeartPress(true);
    heartReleased(*state, 1);
    EXPECT_EQ(hearts()->getHeartPressAmount(), 6);
    EXPECT_EQ(achievements()->getHeartStockpileAmount(), 1);
    // Already at the cap, so the two hearts released next must not push the stockpile past it.
    hearts()->setHeartPressAmount(HeartRewardSystem::HEART_STOCKPILE_MAX);
    heartReleased(*state, 2);
    EXPECT_EQ(hearts()->getHeartPressAmount(), HeartRewardSystem::HEART_STOCKPILE_MAX);
}

} // namespace
