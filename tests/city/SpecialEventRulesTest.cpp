// The special event card's rules without a screen: the cards it has, the
// seconds each timed card counts down and their text, and the daily gift's
// three states.

#include "support/GameTest.h"

#include "city/TreeCollectiblePlist.h"
#include "engine/base/Clock.h"
#include "engine/services/UserDefault.h"
#include "progression/SpecialEventRules.h"

#include <string>

namespace {

namespace rules = SpecialEventRules;
using rules::Gift;

// Cards are looked up by id, and their countdowns and gift states are worked out from a fresh game
// state. The tree plist holds the timed events, so the tests activate an event there, set its
// times and tick it by hand; secondsLeft then reads the result for one card. The daily gift
// differs: its countdown follows the time to midnight, and its state combines a stored user
// default with a date in the game state.
class SpecialEventRulesTest : public gftest::FreshGameTest {
protected:
    TreeCollectiblePlist* trees() { return state->getTreeCollectiblePlist(); }
};

} // namespace

TEST_F(SpecialEventRulesTest, EveryCardTheIconsOpenHasItsTextsAndPicture)
{
    // The ids have gaps, so a card has to be found by its id and not by its position in a table.
    for (int id : {1, 2, 3, 4, 6, 7, 8, 10, 14}) {
        const rules::Card* card = rules::card(id);
        ASSERT_NE(card, nullptr) << id;
        EXPECT_NE(std::string(card->title), "") << id;
        EXPECT_NE(std::string(card->text), "") << id;
        EXPECT_NE(std::string(card->picture).find("_noframe.png"), std::string::npos) << id;
    }
    // The fireworks have no card, and no id outside the table has one.
    for (int id : {0, 5, 9, 11, 15, -1}) {
        EXPECT_EQ(rules::card(id), nullptr) << id;
    }
    // The player's name goes only into a text with a place for it; the winter text comes back
    // unchanged.
    EXPECT_EQ(rules::textOf(*rules::card(rules::ONLINE), "MAYOR PIP"), "YOU ARE NOW LOGGED IN AS MAYOR PIP");
    EXPECT_EQ(rules::textOf(*rules::card(rules::WINTER), "MAYOR PIP"), "COLLECT ALL THE REINDEER!");
    for (int id : {1, 2, 3, 4}) {
        EXPECT_TRUE(rules::isTimedEvent(id));
    }
    for (int id : {6, 7, 8, 10, 14}) {
        EXPECT_FALSE(rules::isTimedEvent(id));
    }
}

TEST_F(SpecialEventRulesTest, TheGrowthBubblesCountdownLosesASecondPerTickAndEndsBelowOne)
{
    ASSERT_NE(trees(), nullptr);
    trees()->activateGrowthBubble(60);
    // Replaces the limit set by the activation. Right after activation one second is already gone,
    // so 3726 reads as 3725, which is 3600 + 2 * 60 + 5, or 1h 2m 5s.
    trees()->setGrowthBubbleTimeLimit(3726.0f);
    int left = rules::secondsLeft(*state, rules::GROWTH_BUBBLE);
    EXPECT_EQ(left, 3725);
    EXPECT_EQ(rules::countdownText(left), "1h 2m 5s");
    EXPECT_FALSE(rules::countdownEnded(left));
    // Time moves only through this tick: one second takes 3725 to 3724.
    trees()->treeRewardTimeTick(1.0f);
    left = rules::secondsLeft(*state, rules::GROWTH_BUBBLE);
    EXPECT_EQ(left, 3724);
    EXPECT_EQ(rules::countdownText(left), "1h 2m 4s");

    // Its last second: the next tick ends the event and the card's count.
    trees()->setGrowthBubbleTime(3725.0f);
    // The limit of 3726 less the 3725 just set leaves 1, which still counts as running. The
    // countdown has ended only below one.
    EXPECT_EQ(rules::secondsLeft(*state, rules::GROWTH_BUBBLE), 1);
    EXPECT_FALSE(rules::countdownEnded(1));
    trees()->treeRewardTimeTick(1.0f);
    EXPECT_TRUE(rules::countdownEnded(rules::secondsLeft(*state, rules::GROWTH_BUBBLE)));
    // The event itself ends a tick later; the card has closed by then.
    trees()->treeRewardTimeTick(1.0f);
    EXPECT_FALSE(trees()->getGrowthBubbleActive());
    // With the event inactive the card must still read as ended and not start a new count.
    EXPECT_TRUE(rules::countdownEnded(rules::secondsLeft(*state, rules::GROWTH_BUBBLE)));
}

TEST_F(SpecialEventRulesTest, EachTimedCardReadsItsOwnEventAndTheGiftCountsToMidnight)
{
    // The activations take minutes: 10 gives 600 seconds and reads 599, 20 gives 1200 and reads
    // 1199. The cap's time is set directly in seconds, so its 90 reads back whole.
    trees()->activateZeniumLeak(10);
    trees()->activateHighSpirit(20);
    trees()->setIncreaseZeniumCapTime(90.0f);
    EXPECT_EQ(rules::secondsLeft(*state, rules::ZENIUM_CAP), 90);
    EXPECT_EQ(rules::secondsLeft(*state, rules::ZENIUM_LEAK), 599);
    EXPECT_EQ(rules::secondsLeft(*state, rules::HIGH_SPIRIT), 1199);
    EXPECT_EQ(rules::secondsLeft(*state, rules::DAILY_GIFT), SharedData::getTimeToMidnightDiff());
    EXPECT_GT(rules::secondsLeft(*state, rules::DAILY_GIFT), 0);
    // Cards without a countdown answer 0 instead of failing.
    for (int id : {6, 8, 10, 14}) {
        EXPECT_EQ(rules::secondsLeft(*state, id), 0) << id;
    }
    // Parts that are zero are left out, so a full hour is 1h with no minutes or seconds after it.
    EXPECT_EQ(rules::countdownText(59), "59s");
    EXPECT_EQ(rules::countdownText(3600), "1h");
}

TEST_F(SpecialEventRulesTest, TheGiftIsWaitingCollectedOrNotYetDeposited)
{
    struct Case {
        int state;
        int date;
        Gift gift;
    };
    // The date is decisive: with 0 there is no gift yet, whatever the state says. With a date, 0
    // is waiting, 1 and -1 are both collected, and an unknown state such as 7 falls back to none.
    const Case cases[] = {
        {0, 20261228, Gift::Waiting},   {1, 20261228, Gift::Collected}, {-1, 20261228, Gift::Collected},
        {0, 0, Gift::NoneYet},          {1, 0, Gift::NoneYet},          {-1, 0, Gift::NoneYet},
        {7, 20261228, Gift::NoneYet},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::giftState(c.state, c.date), c.gift) << c.state << " " << c.date;
    }
    // Read from the user default and the game state.
    engine::UserDefault::getInstance().setIntegerForKey(rules::GIFT_STATE_KEY, -1);
    state->setDateGiftSet(20261228);
    EXPECT_EQ(rules::giftState(*state), Gift::Collected);
    // Only the date is cleared. The stored state is still -1, yet the answer changes from
    // Collected to NoneYet.
    state->setDateGiftSet(0);
    EXPECT_EQ(rules::giftState(*state), Gift::NoneYet);
}
