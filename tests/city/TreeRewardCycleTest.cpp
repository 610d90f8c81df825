// A tree's reward cycle on the virtual clock: the wait, the roll, the grown
// reward and its withering, collection at home against today's Zenium
// limit, and collection in a friend's city with its small budget.

#include "city/SteppedCellSupport.h"

#include "city/TreeCollectiblePlist.h"
#include "engine/base/Double.h"
#include "engine/base/Integer.h"
#include "engine/render/LabelTTF.h"
#include "engine/services/UserDefault.h"
#include "state/Utilities.h"

#include <string>

namespace {

// Fixture with a reward table free of chance: one row, a certain roll and equal shortest and
// longest waits. Times and payments can then be stated exactly, and a test that needs other odds
// calls useTable again.
class TreeRewardCycleTest : public barecell::SteppedCellTest {
protected:
    void SetUp() override
    {
        SteppedCellTest::SetUp();
        useTable(100, 2, 100, 30, 30);
        auto& store = engine::UserDefault::getInstance();
        // These visit counters sit in the process-wide store, so an earlier test's values would
        // otherwise add to this one's.
        for (const char* key : {"sessionTreeBonusLeft", "VisitTreeBonusZenium", "VisitBonusCoinToEarn", "VisitBonusZeniumToEarn"}) {
            store.setIntegerForKey(key, 0);
        }
        stopped = new Counter();
        engine::NotificationCenter::getInstance().addObserver(stopped, [this](engine::Ref*) { ++stopped->count; }, "stopTheTrees");
    }
    void TearDown() override
    {
        // Before the release, since the callback still counts through this pointer.
        engine::NotificationCenter::getInstance().removeObserver(stopped, "stopTheTrees");
        stopped->release();
        // The visiting flag would outlast the test in the same store and make later tests look
        // like visits.
        engine::UserDefault::getInstance().setBoolForKey("isVisiting", false);
        SteppedCellTest::TearDown();
    }

    // One reward row of `coins` and `zenium`, the roll's chance, a
    // daily limit of 20 and waits from `shortest` to `longest` seconds.
    void useTable(int coins, int zenium, int rollChance, int shortest, int longest, double lifetimeMinutes = 2.0)
    {
        engine::Dictionary* table = engine::Dictionary::create();
        engine::Array* rows = engine::Array::create();
        engine::Dictionary* row = engine::Dictionary::create();
        // The only row has the whole chance, so a successful roll leads to this row.
        row->setObject(engine::Double::create(100), "Chance");
        row->setObject(engine::Integer::create(coins), "Coin");
        row->setObject(engine::Integer::create(zenium), "Zenium");
        rows->addObject(row);
        table->setObject(rows, "Tree");
        table->setObject(engine::Integer::create(rollChance), "TreeRollChance");
        table->setObject(engine::Integer::create(20), "TotalZeniumLimit");
        table->setObject(engine::Integer::create(shortest), "TreeMinTime");
        table->setObject(engine::Integer::create(longest), "TreeMaxTime");
        // In minutes, unlike the waits: the default of 2.0 lets a reward stand for 120 seconds.
        table->setObject(engine::Double::create(lifetimeMinutes), "TreeRewardLifetime");
        game->setTreeCollectiblePlist(TreeCollectiblePlist::createWithTable(table));
    }

    TreeCollectiblePlist* trees() const { return game->getTreeCollectiblePlist(); }

    Terrain* plantTree(float x = 0, float y = 0)
    {
        Terrain* tree = cellAt(x, y);
        tree->changeTree(3);
        return tree;
    }

    // Plants a tree and waits for its first reward (1 s to the first tick,
    // then the first wait of 4 s).
    Terrain* grownTree()
    {
        Terrain* tree = plantTree();
        // A tenth of a second past the moment of growth, so the check does not hang on a single
        // frame.
        step(4.1);
        return tree;
    }

    class Counter : public engine::Ref {
    public:
        int count = 0;
    };
    Counter* stopped = nullptr;
};

TEST_F(TreeRewardCycleTest, TheFirstRewardGrowsAfterTheShortFirstWait)
{
    Terrain* tree = plantTree();
    step(3.9);
    EXPECT_FALSE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    // -1 stands for no reward; otherwise the index is the row in the table, 0 for the only one
    // here.
    EXPECT_EQ(tree->getRewardIndex(), -1);
    step(0.2);
    EXPECT_TRUE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    EXPECT_EQ(tree->getRewardIndex(), 0);
    // The next tree waits as the table says.
    Terrain* other = plantTree(3, 0);
    // The short wait belongs to the city's first tree. Tests that plant a second one must step
    // through the table's 30 seconds.
    EXPECT_EQ(other->getTreeRewardTime(), 30);
}

TEST_F(TreeRewardCycleTest, AnUncollectedRewardWithersAndTheTreeWaitsAgain)
{
    Terrain* tree = grownTree();
    // The reward grew about 4 seconds in and the helper stopped at 4.1. After 119.8 more the time
    // is 123.9, just short of the end at 124; the next 0.3 passes it.
    step(119.8);
    EXPECT_TRUE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    step(0.3);
    EXPECT_FALSE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    EXPECT_EQ(tree->getRewardIndex(), -1);
    EXPECT_EQ(tree->getTreeRewardTime(), 30);
    step(30.1);
    EXPECT_TRUE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON)) << "grown again after the table's wait";
}

TEST_F(TreeRewardCycleTest, AFailedRollWaitsAgain)
{
    useTable(100, 2, 0, 30, 30);
    // A chance of 0 succeeds only on a roll of 0, which the game's seed
    // does not give first.
    Terrain* tree = plantTree();
    step(4.1);
    EXPECT_EQ(tree->getRewardIndex(), -1);
    EXPECT_FALSE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    EXPECT_EQ(tree->getTreeRewardTime(), 30) << "a new wait";
    // The wait was started again at the failed roll about 0.1 seconds ago, so its counter has
    // hardly moved.
    EXPECT_LT(tree->getTreeRewardTimeCounter(), 1.0f);
}

TEST_F(TreeRewardCycleTest, ARowThatPaysNothingGrowsNoIcon)
{
    // The roll succeeds and the row is picked, but with 0 coins and 0 Zenium there is nothing to
    // show, so this ends like a failed roll.
    useTable(0, 0, 100, 30, 30);
    Terrain* tree = grownTree();
    EXPECT_FALSE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    EXPECT_EQ(tree->getRewardIndex(), -1);
    EXPECT_EQ(tree->getTreeRewardTime(), 30) << "a new wait started at once";
    // No withering may be scheduled either, or it would run against a later reward.
    EXPECT_EQ(tree->getHolder()->getActionByTag(Terrain::TREE_REWARD_EXPIRY_TAG), nullptr);
}

TEST_F(TreeRewardCycleTest, AnEmptyOrReversedTableGrowsNothingAndWaitsSafely)
{
    engine::Dictionary* table = engine::Dictionary::create();
    // An empty list with a certain roll: the roll succeeds and finds no row to take. The daily
    // limit and the lifetime are left out of this table as well.
    table->setObject(engine::Array::create(), "Tree");
    table->setObject(engine::Integer::create(100), "TreeRollChance");
    table->setObject(engine::Integer::create(40), "TreeMinTime");
    table->setObject(engine::Integer::create(10), "TreeMaxTime");
    game->setTreeCollectiblePlist(TreeCollectiblePlist::createWithTable(table));
    Terrain* tree = grownTree();
    EXPECT_EQ(tree->getRewardIndex(), -1);
    EXPECT_FALSE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    EXPECT_EQ(tree->getTreeRewardTime(), 40) << "a longest wait below the shortest gives the shortest";
    // Collecting with no reward present does nothing and does not raise the count.
    tree->collectReward();
    EXPECT_EQ(game->getTotalTreeRewardCollected(), 0);
}

TEST_F(TreeRewardCycleTest, ATreeThatGoesEndsItsCycle)
{
    // A deleted cell may leave the city; the test keeps it to look at it.
    Terrain* tree = plantTree();
    tree->retain();
    tree->DeleteTerrain();
    // The reward would have grown after about 4 seconds, so a cycle still running would show by
    // now.
    step(5);
    EXPECT_EQ(tree->getRewardIndex(), -1);
    EXPECT_FALSE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    tree->release();

    Terrain* grown = plantTree(3, 0);
    // This is the second tree planted, so its first reward takes the table's 30 seconds.
    step(30.1);
    ASSERT_TRUE(grown->isShowingIcon(Terrain::TREE_REWARD_ICON));
    grown->retain();
    grown->DeleteTerrain();
    // Checked with no step in between: deleting removes the icon and the index at once, not on a
    // later tick.
    EXPECT_FALSE(grown->isShowingIcon(Terrain::TREE_REWARD_ICON)) << "the reward goes with the tree";
    EXPECT_EQ(grown->getRewardIndex(), -1);
    grown->release();
}

TEST_F(TreeRewardCycleTest, TheTutorialHoldsTheTreesBackAMinuteAtATime)
{
    game->setTutorialBOOL(true);
    Terrain* tree = plantTree();
    // Far beyond the usual 4 seconds, yet nothing has grown, because the tutorial keeps the wait
    // from starting.
    step(59);
    EXPECT_EQ(tree->getRewardIndex(), -1);
    game->setTutorialBOOL(false);
    // 59 + 1.1 passes the full minute, when the tree looks at the tutorial again and finds it
    // over. The first wait of 4 seconds starts only then, so the reward is there at 64.1 seconds.
    step(1.1 + 4);
    EXPECT_EQ(tree->getRewardIndex(), 0);
}

// ---- collecting at home ----

TEST_F(TreeRewardCycleTest, CollectingPaysTheRowAndCountsTodaysZenium)
{
    Terrain* tree = grownTree();
    const double coins = game->getMoney();
    const int bux = game->getBux();
    const int collected = game->getTotalTreeRewardCollected();
    tree->collectReward();
    EXPECT_DOUBLE_EQ(game->getMoney(), coins + 100);
    EXPECT_EQ(game->getBux(), bux + 2);
    // Despite its name this value is what was taken today and counts upwards; the limit itself
    // comes from the table as 20.
    EXPECT_EQ(trees()->getZeniumRewardLimit(), 2);
    EXPECT_EQ(game->getTotalTreeRewardCollected(), collected + 1);
    EXPECT_FALSE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    // The old reward's withering has to be stopped with it. If it ran on, it could strike the next
    // reward before its time.
    EXPECT_EQ(tree->getHolder()->getActionByTag(Terrain::TREE_REWARD_EXPIRY_TAG), nullptr);
    EXPECT_EQ(tree->getTreeRewardTime(), 30) << "the next wait has begun";

    // A second tap finds nothing left.
    tree->collectReward();
    EXPECT_DOUBLE_EQ(game->getMoney(), coins + 100);
    EXPECT_EQ(game->getTotalTreeRewardCollected(), collected + 1);
}

struct LimitCase {
    const char* name;
    // Zenium already taken today before the tree is tapped.
    int takenToday;
    int zeniumPaid;
    int coinsPaid;
};

// Combines the fixture with the case parameter, so each case starts with its own city and its own
// tree.
class TreeLimitTest : public TreeRewardCycleTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TreeLimitTest, AtTodaysLimitATreePaysTenCoinsInstead)
{
    const LimitCase& c = GetParam();
    Terrain* tree = grownTree();
    // Set after the reward has grown, so the limit is judged when the reward is collected.
    trees()->setZeniumRewardLimit(c.takenToday);
    const double coins = game->getMoney();
    const int bux = game->getBux();
    tree->collectReward();
    EXPECT_DOUBLE_EQ(game->getMoney(), coins + c.coinsPaid);
    EXPECT_EQ(game->getBux(), bux + c.zeniumPaid);
    EXPECT_EQ(trees()->getZeniumRewardLimit(), c.takenToday + c.zeniumPaid);
}

// The whole payment has to fit under 20. From 18 the 2 Zenium reach the limit exactly and are
// paid. From 19 they would make 21, so none is paid, not even the one that would fit, and the
// row's 100 coins give way to 10.
INSTANTIATE_TEST_SUITE_P(Limit, TreeLimitTest,
                         ::testing::Values(LimitCase{"wellBelow", 0, 2, 100}, LimitCase{"reachingItExactly", 18, 2, 100},
                                           LimitCase{"oneOver", 19, 0, 10}, LimitCase{"atIt", 20, 0, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeRewardCycleTest, ATreeAtTheLimitStillGrowsItsTenCoins)
{
    useTable(0, 2, 100, 30, 30);
    // Comes after useTable, which would have set the count back with its new object.
    trees()->setZeniumRewardLimit(20);
    Terrain* tree = grownTree();
    // Nothing of this row can be paid at the limit, but the 10 coins in its place are worth an
    // icon, unlike the row of zeros.
    ASSERT_TRUE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    const double coins = game->getMoney();
    tree->collectReward();
    EXPECT_DOUBLE_EQ(game->getMoney(), coins + 10);
}

TEST_F(TreeRewardCycleTest, TheZeniumLeakDoublesWhatATreePays)
{
    Terrain* tree = grownTree();
    // Started after the reward has grown: the doubling happens when the tree is tapped, not when
    // the row is chosen.
    trees()->activateZeniumLeak(10);
    const double coins = game->getMoney();
    const int bux = game->getBux();
    tree->collectReward();
    EXPECT_DOUBLE_EQ(game->getMoney(), coins + 200);
    EXPECT_EQ(game->getBux(), bux + 4);
    // The doubled amount is what counts against the day, 4 and not 2.
    EXPECT_EQ(trees()->getZeniumRewardLimit(), 4);
}

TEST_F(TreeRewardCycleTest, ANewDayGivesTheTreesTheirZeniumBack)
{
    Terrain* tree = grownTree();
    trees()->setZeniumRewardLimit(20);
    // Ticks the whole remaining window away at once, which opens a new day for the count. Without
    // that, 20 taken would leave this tree no Zenium to pay.
    trees()->treeRewardTimeTick(trees()->getTotalTimeLimit());
    const int bux = game->getBux();
    tree->collectReward();
    EXPECT_EQ(game->getBux(), bux + 2);
}

TEST_F(TreeRewardCycleTest, CollectionShowsTheCoinsAndTheZeniumRising)
{
    Terrain* tree = grownTree();
    tree->collectReward();
    // Over the buildings in front of the tree.
    engine::Node* holder = tree->getRaisedHolder();
    ASSERT_NE(holder, nullptr);
    engine::LabelTTF* label = tree->getIncomeLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "+100");
    // Checked before any step, since the label rises from here.
    EXPECT_EQ(label->getPosition(), engine::Point(37, 31));
    int coinSprites = 0;
    int zeniumSprites = 0;
    bool zeniumLabel = false;
    // The payment is shown by four nodes on one holder: a sprite and a label for the coins, and
    // the same for the Zenium.
    for (engine::Node* child : holder->getChildren()) {
        coinSprites += picture(child) == "coin_001.png" ? 1 : 0;
        zeniumSprites += picture(child) == "Zenium.png" ? 1 : 0;
        auto* text = dynamic_cast<engine::LabelTTF*>(child);
        zeniumLabel = zeniumLabel || (text && text->getString() == "+2");
    }
    EXPECT_EQ(coinSprites, 1);
    EXPECT_EQ(zeniumSprites, 1);
    EXPECT_TRUE(zeniumLabel);
    step(2);
    for (engine::Node* child : holder->getChildren()) {
        EXPECT_NE(picture(child), "Zenium.png") << "the feedback goes away";
        // The coin sprite may be on another picture of its animation by now, so any name starting
        // with "coin_" counts as a leftover.
        EXPECT_EQ(picture(child).rfind("coin_", 0), std::string::npos);
    }
}

TEST_F(TreeRewardCycleTest, SparklesOnlyWithReducedAnimations)
{
    auto sparkles = [](Terrain* cell) {
        int count = 0;
        // The raised holder may not exist until something is shown over the tree, and that counts
        // as no sparkles.
        if (!cell->getRaisedHolder()) {
            return 0;
        }
        for (engine::Node* child : cell->getRaisedHolder()->getChildren()) {
            count += picture(child).rfind("sparkle_", 0) == 0 ? 1 : 0;
        }
        return count;
    };
    Terrain* tree = grownTree();
    EXPECT_EQ(sparkles(tree), 0);
    // Starts the 30-second wait for a second reward, which then grows with the setting on. The
    // same tree thus shows both behaviours.
    tree->collectReward();
    engine::UserDefault::getInstance().setBoolForKey("OPTIMize", true);
    step(30.1);
    EXPECT_TRUE(tree->isShowingIcon(Terrain::TREE_REWARD_ICON));
    // All 60 appear with the reward, a moment after it has grown, and two seconds later none is
    // left.
    EXPECT_EQ(sparkles(tree), 60);
    step(2);
    EXPECT_EQ(sparkles(tree), 0);
    // This fixture's own TearDown resets only the visiting flag, so the setting is put back here.
    // The checks after it was switched on are not fatal, so this line is reached even when one
    // fails.
    engine::UserDefault::getInstance().setBoolForKey("OPTIMize", false);
}

// ---- collecting in a friend's city ----

struct VisitCase {
    const char* name;
    // Collections the visit still allows, counted before this one.
    int left;
    // Zenium already taken on this visit, which decides between the two kinds of payment.
    int zeniumTaken;
    int coinsEarned;
    int zeniumEarned;
    // True when this collection uses up the visit's last one, which sends the stop notice and ends
    // the tree's cycle.
    bool stops;
};

class VisitTreeTest : public TreeRewardCycleTest, public ::testing::WithParamInterface<VisitCase> {};

TEST_P(VisitTreeTest, AFriendsTreePaysIntoTheVisitsBudget)
{
    const VisitCase& c = GetParam();
    auto& store = engine::UserDefault::getInstance();
    Terrain* tree = grownTree();
    // With the leak on, a doubled payment would show as 200 coins and 4 Zenium, so the expected
    // amounts prove that it is not used.
    trees()->activateZeniumLeak(10);
    // Set after the reward has grown, so the growth itself runs as at home and the visit affects
    // the collection alone.
    engine::UserDefault::getInstance().setBoolForKey("isVisiting", true);
    store.setIntegerForKey("sessionTreeBonusLeft", c.left);
    store.setIntegerForKey("VisitTreeBonusZenium", c.zeniumTaken);
    const double coins = game->getMoney();
    tree->collectTreeRewardOnVisit();
    EXPECT_FALSE(trees()->getZeniumLeakActive()) << "the friend's leak doubles nothing";
    EXPECT_EQ(store.getIntegerForKey("sessionTreeBonusLeft"), c.left - 1);
    // The payment is added to stored totals for the visit and not to the purse, which is checked
    // below to be unchanged.
    EXPECT_EQ(store.getIntegerForKey("VisitBonusCoinToEarn"), c.coinsEarned);
    EXPECT_EQ(store.getIntegerForKey("VisitBonusZeniumToEarn"), c.zeniumEarned);
    EXPECT_EQ(store.getIntegerForKey("VisitTreeBonusZenium"), c.zeniumTaken + c.zeniumEarned);
    EXPECT_DOUBLE_EQ(game->getMoney(), coins) << "the visitor's own purse waits for the visit's end";
    EXPECT_EQ(stopped->count, c.stops ? 1 : 0);
    EXPECT_EQ(tree->getRewardIndex(), -1);
    // While collections are left the tree starts waiting again; after the last one no cycle may
    // remain on the holder.
    EXPECT_EQ(tree->getHolder()->getActionByTag(Terrain::TREE_REWARD_CYCLE_TAG) != nullptr, !c.stops);
}

// The budget looks at what was taken before, not at the sum: with 4 taken the 2 Zenium are still
// paid and make 6. With 5 taken there is no Zenium and 1000 coins come in its place. This differs
// from the limit at home, where the payment has to fit. The last case goes from 1 left to 0 and is
// the one that stops the trees.
INSTANTIATE_TEST_SUITE_P(Visit, VisitTreeTest,
                         ::testing::Values(VisitCase{"first", 5, 0, 100, 2, false}, VisitCase{"fourTaken", 4, 4, 100, 2, false},
                                           VisitCase{"fiveTaken", 3, 5, 1000, 0, false}, VisitCase{"lastTree", 1, 0, 100, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
