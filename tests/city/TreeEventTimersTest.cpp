// The timed city events across a save: written, read back into a new
// object, caught up for the time away; what still runs is applied again
// (high spirit's bonus to the city's spirit) and what ran out ends with
// its notices during the load.

#include "BareCellSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "city/TreeCollectiblePlist.h"
#include "state/Deserializer.h"
#include "state/RecordTestSupport.h"

#include <vector>

namespace {

// Collects what the notification centre sends: the ids of ended events in order of arrival, and
// how often the spirit display was told to refresh. It is a Ref because observers are registered
// and removed by object.
class EndedEvents : public engine::Ref {
public:
    std::vector<int> ids;
    int spiritRefreshes = 0;
};

class TreeEventTimersTest : public barecell::CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        // Created with one reference, held by the fixture until TearDown releases it.
        ended = new EndedEvents();
        auto& centre = engine::NotificationCenter::getInstance();
        centre.addObserver(
            ended,
            [this](engine::Ref* payload) {
                auto* info = engine::dynamicCast<engine::Dictionary>(payload);
                auto* id = info ? engine::dynamicCast<engine::Integer>(info->objectForKey("eventID")) : nullptr;
                // A notice without a readable id is kept as -1, so it makes the comparison fail
                // instead of passing unseen.
                ended->ids.push_back(id ? id->getValue() : -1);
            },
            "removeSpecialEventIcon");
        centre.addObserver(ended, [this](engine::Ref*) { ++ended->spiritRefreshes; }, "updateSpiritWatchDisplay");
    }
    void TearDown() override
    {
        // Must come before the release: the callbacks write through this pointer, and a later
        // notice would reach a freed object.
        engine::NotificationCenter::getInstance().removeAllObservers(ended);
        ended->release();
        CellTest::TearDown();
    }

    // The running object saved and read back as the next start reads it.
    TreeCollectiblePlist* savedAndLoaded()
    {
        TreeCollectiblePlist* running = game->getTreeCollectiblePlist();
        auto* loaded = dynamic_cast<TreeCollectiblePlist*>(Deserializer::deserializeObject(recordtest::throughXml(running->toMap())));
        // EXPECT and not ASSERT, because gtest's fatal checks can be used only in functions that
        // return void.
        EXPECT_NE(loaded, nullptr);
        EXPECT_NE(loaded, running);
        game->setTreeCollectiblePlist(loaded);
        return loaded;
    }

    ExpandTerrainPlist* land() const { return game->getExpandTerrainPlist(); }

    EndedEvents* ended = nullptr;
};

TEST_F(TreeEventTimersTest, EventsRunOnAfterASaveForTheirTimeLeft)
{
    TreeCollectiblePlist* trees = game->getTreeCollectiblePlist();
    const int base = trees->getBaseZeniumLimit();
    trees->activateGrowthBubble(30);
    trees->activateZeniumLeak(60);
    trees->activateFirework(10);
    trees->increaseZeniumCap();
    trees->setZeniumRewardLimit(7);
    for (int i = 0; i < 100; ++i) {
        trees->treeRewardTimeTick(1.0f);
    }
    // The bubble was started for 30 minutes, 1800 seconds. Of these 100 are played, and the time
    // left reads one second lower than the plain difference, because the event ends once it would
    // fall below 0.
    ASSERT_EQ(trees->getGrowthBubbleTimeLeft(), 1699);

    TreeCollectiblePlist* loaded = savedAndLoaded();
    EXPECT_FALSE(loaded->getGrowthBubbleActive()) << "flags are not saved";
    // The catch-up sets the flags again from the saved times, after taking off the 20 minutes
    // away.
    loaded->minusOfflineTiming(1200.0);

    EXPECT_TRUE(loaded->getGrowthBubbleActive());
    // 1699 - 1200 = 499.
    EXPECT_EQ(loaded->getGrowthBubbleTimeLeft(), 499);
    EXPECT_TRUE(loaded->getZeniumLeakActive());
    EXPECT_EQ(loaded->getZeniumLeakTimeLeft(), 3600 - 101 - 1200);
    EXPECT_TRUE(loaded->getZeniumCapActive());
    // The raised limit doubles the base and still holds, since the time away stays within the day;
    // for the same reason the 7 already taken are kept below.
    EXPECT_EQ(loaded->getTotalZeniumLimit(), 2 * base);
    EXPECT_EQ(loaded->getZeniumRewardLimit(), 7);
    // The firework's ten minutes ran out while the game was closed.
    EXPECT_FALSE(loaded->getFireworkActive());
    EXPECT_EQ(loaded->getFireworkTime(), 0.0f);
    // One notice from the whole catch-up, the firework's: 100 seconds played and 1200 away exceed
    // its 600. The three events still running send none.
    EXPECT_EQ(ended->ids, std::vector<int>{5});

    // And the bubble ends on the tick past its length.
    for (int i = 0; i < 499; ++i) {
        loaded->treeRewardTimeTick(1.0f);
    }
    EXPECT_TRUE(loaded->getGrowthBubbleActive());
    loaded->treeRewardTimeTick(1.0f);
    EXPECT_FALSE(loaded->getGrowthBubbleActive());
    EXPECT_EQ(ended->ids, (std::vector<int>{5, 3}));
}

TEST_F(TreeEventTimersTest, HighSpiritStillRunningAfterALoadIsAppliedAgain)
{
    TreeCollectiblePlist* trees = game->getTreeCollectiblePlist();
    trees->activateHighSpirit(60);
    // High spirit lives in two objects: the tree object keeps the time and the land keeps the
    // bonus. The test switches on both.
    land()->activateHighSpirit(true);
    const int bonus = land()->getSpiritBuffValue();
    ASSERT_GT(bonus, 0);
    const float withBonus = land()->getGameTotalSpirit();

    // A new start: the land's bonus is not part of the save.
    TreeCollectiblePlist* loaded = savedAndLoaded();
    // Only the tree object was replaced by the load. The land is still the same object, so its
    // bonus is taken off by hand to stand as it would after a start.
    land()->activateHighSpirit(false);
    const float without = land()->getGameTotalSpirit();
    // 600 of the 3600 seconds have passed, so the event goes on and the catch-up has to give the
    // land its bonus back.
    loaded->minusOfflineTiming(600.0);
    EXPECT_TRUE(loaded->getHighSpiritActive());
    EXPECT_EQ(land()->getSpiritBuffValue(), bonus);
    EXPECT_FLOAT_EQ(land()->getGameTotalSpirit(), withBonus);
    EXPECT_EQ(game->getSpecialEventDiscount(), 10);

    // A second catch-up does not give it twice.
    loaded->minusOfflineTiming(0.0);
    EXPECT_FLOAT_EQ(land()->getGameTotalSpirit(), withBonus);

    // Its end takes the bonus away again.
    loaded->setHighSpiritTime(loaded->getHighSpiritTimeLimit());
    loaded->treeRewardTimeTick(1.0f);
    EXPECT_FLOAT_EQ(land()->getGameTotalSpirit(), without);
    EXPECT_EQ(land()->getSpiritBuffValue(), 0);
    EXPECT_EQ(ended->ids, std::vector<int>{4});
}

TEST_F(TreeEventTimersTest, HighSpiritThatRanOutWhileClosedLeavesNoBonus)
{
    // Only the timer is started, not the land's bonus, so the spirit measured below is the plain
    // value and must come out unchanged.
    game->getTreeCollectiblePlist()->activateHighSpirit(10);
    TreeCollectiblePlist* loaded = savedAndLoaded();
    const float before = land()->getGameTotalSpirit();
    loaded->minusOfflineTiming(3600.0);
    EXPECT_FALSE(loaded->getHighSpiritActive());
    EXPECT_FLOAT_EQ(land()->getGameTotalSpirit(), before);
    EXPECT_EQ(land()->getSpiritBuffValue(), 0);
    EXPECT_EQ(game->getSpecialEventDiscount(), 0);
    EXPECT_EQ(ended->ids, std::vector<int>{4});
    // Exactly one refresh, from the end of the event; the display is told even though no bonus was
    // ever applied in this test.
    EXPECT_EQ(ended->spiritRefreshes, 1);
}

TEST_F(TreeEventTimersTest, ARaisedLimitRunsOutAtMidnightAfterALoad)
{
    TreeCollectiblePlist* trees = game->getTreeCollectiblePlist();
    const int base = trees->getBaseZeniumLimit();
    trees->increaseZeniumCap();
    trees->setZeniumRewardLimit(5);
    // Read before the load, while the raised limit is fresh: the time it still has to run, which
    // ends with the day.
    const float toMidnight = trees->getIncreaseZeniumCapTime();
    TreeCollectiblePlist* loaded = savedAndLoaded();
    // One minute past midnight, so two things happen in one catch-up: the raised limit ends, and
    // the day's count starts again from 0.
    loaded->minusOfflineTiming(toMidnight + 60.0);
    EXPECT_FALSE(loaded->getZeniumCapActive());
    EXPECT_EQ(loaded->getTotalZeniumLimit(), base);
    EXPECT_EQ(loaded->getZeniumRewardLimit(), 0) << "a new day's window";
    EXPECT_EQ(ended->ids, std::vector<int>{1});
}

} // namespace
