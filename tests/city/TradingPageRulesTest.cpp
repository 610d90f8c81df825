// The trading post's button, the mine's daily find, the Financial Center's
// visit and the tree page's harvest countdown, as rules without a screen.
// Days are local days of the engine's virtual clock.

#include "support/GameTest.h"

#include "city/TradingPageRules.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"

#include <string>

namespace {

using TradingPageRules::MineFind;
using TradingPageRules::TradeButton;

// Fixture over a fresh game state, with short ways to reach the achievements and the saved mine
// date and to move the clock into the next day.
class TradingPageRulesTest : public gftest::FreshGameTest {
protected:
    AchievementSystem* achievements() { return state->getAchievementSys(); }
    void mineDate(const std::string& text)
    {
        state->getMiscSaveDictionary()->setObject(engine::String::create(text), TradingPageRules::MINE_DATE_KEY);
    }
    // Gives an empty string both when no date is saved and when the entry is not a string, so
    // callers need no null check.
    std::string mineDate()
    {
        auto* text = engine::dynamicCast<engine::String>(
            state->getMiscSaveDictionary()->objectForKey(TradingPageRules::MINE_DATE_KEY));
        return text ? text->getStdString() : std::string();
    }
    // Virtual time moved to the next local midnight and a second past it.
    static void pastMidnight()
    {
        engine::Clock& clock = engine::Clock::instance();
        // The extra second puts the clock clearly inside the new day instead of on its edge: with
        // 3600 seconds to go it moves 3601.
        clock.advance(static_cast<double>(clock.secondsToLocalMidnight()) + 1.0);
    }
};

// A plain TEST without the fixture, since the button depends on the two flags passed in and on no
// game state.
TEST(TradingPageButtonTest, TheButtonFollowsTheLogInAndTheOfflineMode)
{
    struct Case {
        bool loggedIn;
        bool tempOffline;
        TradeButton button;
        const char* caption;
    };
    // All four combinations. Being logged out wins over the offline mode: with both true for
    // offline and false for the log-in the button still reads SIGN IN.
    for (const Case& c : {Case{false, false, TradeButton::SignIn, "SIGN IN"},
                          Case{false, true, TradeButton::SignIn, "SIGN IN"},
                          Case{true, true, TradeButton::Reconnect, "RECONNECT"},
                          Case{true, false, TradeButton::Trade, "TRADE"}}) {
        SCOPED_TRACE(std::to_string(c.loggedIn) + " " + std::to_string(c.tempOffline));
        const TradeButton button = TradingPageRules::tradeButton(c.loggedIn, c.tempOffline);
        EXPECT_EQ(button, c.button);
        EXPECT_STREQ(TradingPageRules::captionOf(button), c.caption);
    }
}

TEST_F(TradingPageRulesTest, TheTradeTutorialRunsFromStepOneToSeven)
{
    // Both edges from each side: 0 and 8 are out, 1 and 7 are in, and a negative step is not
    // running. The first pair names its type so that the braces after it can be deduced.
    for (const auto& [step, running] : {std::pair{0, false}, {1, true}, {4, true}, {7, true}, {8, false}, {-1, false}}) {
        state->setTradeTutorialState(step);
        EXPECT_EQ(TradingPageRules::tradeTutorialRunning(*state), running) << step;
    }
}

TEST_F(TradingPageRulesTest, TheMinePaysTenZeniumOnceALocalDay)
{
    ASSERT_TRUE(TradingPageRules::mineOpen(*state));
    const int bux = state->getBux();
    const int mined = achievements()->getMineZeniumAmount();

    EXPECT_EQ(TradingPageRules::collectMine(*state), MineFind::Found);
    EXPECT_EQ(state->getBux(), bux + 10);
    // The achievement counts finds, not Zenium: it goes up by 1 while the purse goes up by 10.
    EXPECT_EQ(achievements()->getMineZeniumAmount(), mined + 1);
    const std::string date = mineDate();
    // The saved form is eight date digits, a T and six time digits, 15 characters in all, as in
    // "20260313T235959".
    ASSERT_EQ(date.size(), 15u) << date;
    EXPECT_EQ(date[8], 'T');
    EXPECT_FALSE(TradingPageRules::mineOpen(*state));

    // A second tap the same day, before the page is built again, pays nothing.
    engine::Clock::instance().advance(60);
    EXPECT_EQ(TradingPageRules::collectMine(*state), MineFind::UsedToday);
    EXPECT_EQ(state->getBux(), bux + 10);
    EXPECT_EQ(achievements()->getMineZeniumAmount(), mined + 1);
    // A refused tap leaves the saved date as it was.
    EXPECT_EQ(mineDate(), date);

    pastMidnight();
    EXPECT_TRUE(TradingPageRules::mineOpen(*state));
    EXPECT_EQ(TradingPageRules::collectMine(*state), MineFind::Found);
    // Measured from the start of the test: two finds of 10, with nothing from the refused tap
    // between them.
    EXPECT_EQ(state->getBux(), bux + 20);
    EXPECT_NE(mineDate(), date);
}

TEST_F(TradingPageRulesTest, AnEmptyOrUnreadableMineDateCountsAsUnused)
{
    // No text, a word, a date one digit short, and the right shape with an impossible month and
    // day. All leave the mine open, so a damaged save cannot lock the player out.
    for (const char* text : {"", "yesterday", "2026031", "99999999T999999"}) {
        mineDate(text);
        EXPECT_TRUE(TradingPageRules::mineOpen(*state)) << text;
    }
    // The last second of its day. The mine is open again although fewer than 24 hours may have
    // passed, because calendar days are compared and not elapsed time.
    mineDate("20260313T235959");
    EXPECT_TRUE(TradingPageRules::mineOpen(*state)) << "the day before the clock's day";
}

TEST_F(TradingPageRulesTest, OnlyTheFinancialCenterCountsAVisitAndOnlyOnce)
{
    // Another building type neither counts nor touches the flag.
    EXPECT_FALSE(TradingPageRules::recordVisit(*state, 26));
    EXPECT_FALSE(achievements()->getVisitBizCenter());
    EXPECT_TRUE(TradingPageRules::recordVisit(*state, TradingPageRules::FINANCIAL_CENTER_TYPE));
    EXPECT_TRUE(achievements()->getVisitBizCenter());
    // True means a visit was newly recorded, so the repeat gives false while the flag stays set.
    EXPECT_FALSE(TradingPageRules::recordVisit(*state, TradingPageRules::FINANCIAL_CENTER_TYPE));
}

TEST_F(TradingPageRulesTest, TheHarvestLineCountsTheDaysWindowDown)
{
    TreeCollectiblePlist* trees = state->getTreeCollectiblePlist();
    // Starts the day's window, which the next check finds to end at the local midnight.
    trees->setTotalTimeLimit();
    const int left = TradingPageRules::harvestSecondsLeft(trees);
    EXPECT_EQ(left, engine::Clock::instance().secondsToLocalMidnight());
    EXPECT_EQ(TradingPageRules::harvestSecondsLeft(nullptr), left) << "without trees: to the next midnight";
    EXPECT_EQ(TradingPageRules::harvestResetText(3 * 3600 + 5 * 60 + 7), "Harvest Resets In: 3h 5m 7s");
    // The expected text is built with the game's own time format, so this checks the prefix and
    // the use of that format, not its wording.
    EXPECT_EQ(TradingPageRules::harvestResetText(42), "Harvest Resets In: " +
                                                          SharedData::ConvertTimeToString(42)->getStdString());
    // Time already run out is shown as zero, not as a negative count.
    EXPECT_EQ(TradingPageRules::harvestResetText(-5), TradingPageRules::harvestResetText(0));

    engine::Clock::instance().advance(10);
    // The tree object counts its window down by ticks. It is given the same 10 seconds as the
    // clock, so both still point at the same midnight.
    trees->treeRewardTimeTick(10);
    EXPECT_EQ(TradingPageRules::harvestSecondsLeft(trees), left - 10);
    EXPECT_FALSE(TradingPageRules::harvestWindowRestarted(left, left - 10));
}

TEST_F(TradingPageRulesTest, TheWindowRestartsAtLocalMidnight)
{
    TreeCollectiblePlist* trees = state->getTreeCollectiblePlist();
    trees->setTotalTimeLimit();
    // A non-zero amount, so that the reset to 0 further down can be seen.
    trees->setZeniumRewardLimit(5);
    const int before = TradingPageRules::harvestSecondsLeft(trees);
    const double toMidnight = static_cast<double>(engine::Clock::instance().secondsToLocalMidnight()) + 1.0;
    engine::Clock::instance().advance(toMidnight);
    // The clock has moved first, so the window opened by this tick is measured from the new day.
    trees->treeRewardTimeTick(static_cast<float>(toMidnight));
    const int after = TradingPageRules::harvestSecondsLeft(trees);
    // A day has 86400 seconds and the clock stands about one second into it, so close to 86399
    // remain.
    EXPECT_GT(after, 86000);
    EXPECT_EQ(trees->getZeniumRewardLimit(), 0);
    EXPECT_TRUE(TradingPageRules::harvestWindowRestarted(before, after));
    // Reaching 0 counts as a restart too, even though the number fell as it does in a normal
    // countdown.
    EXPECT_TRUE(TradingPageRules::harvestWindowRestarted(5, 0));
}

} // namespace
