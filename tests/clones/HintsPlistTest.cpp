// The city hints' table on the game state alone: the pages the land use
// unlocks, the page due next, the unseen count and the seen flags kept with
// the saved settings.

#include "support/GameTest.h"

#include "HintTableSupport.h"

#include "clones/HintsPlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "state/SharedData.h"

namespace {

using HintsPlistTest = gftest::FreshGameTest;

TEST_F(HintsPlistTest, LandUseTenUnlocksTwoOfThreePagesAndPointsAtTheFirstUnseenInTheTablesOrder)
{
    // Written out of key order: the due page is the first unseen one as the
    // table lists them, not the lowest index.
    HintsPlist* hints = hinttable::useTable({{1, 10}, {0, 0}, {2, 25}});
    EXPECT_EQ(hints->getCurrentHintUnlock(10), 2);
    EXPECT_EQ(hints->getNewHintUnlock(10), 2);
    EXPECT_EQ(hints->checkHintIndexToShowWithLandCount(10), 1);
    hints->setHintShown(1);
    EXPECT_EQ(hints->checkHintIndexToShowWithLandCount(10), 0);
    EXPECT_EQ(hints->getNewHintUnlock(10), 1);
    EXPECT_EQ(hints->checkHintIndexToShowWithLandCount(9), 0) << "page 1's trigger is not reached";
}

TEST_F(HintsPlistTest, PagesUnlockByLandUseUpToTheFirstTriggerOutOfReach)
{
    HintsPlist* hints = hinttable::useTable({{0, 0}, {1, 10}, {2, 25}});
    struct Case {
        int landUse;
        int unlocked;
        int due;
    };
    const Case cases[] = {{-1, 0, -1}, {0, 1, 0}, {9, 1, 0}, {10, 2, 0}, {24, 2, 0}, {25, 3, 0}, {1000, 3, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(hints->getCurrentHintUnlock(c.landUse), c.unlocked) << c.landUse;
        EXPECT_EQ(hints->getNewHintUnlock(c.landUse), c.unlocked) << c.landUse;
        EXPECT_EQ(hints->checkHintIndexToShowWithLandCount(c.landUse), c.due) << c.landUse;
    }
    for (int i = 0; i < 3; ++i) {
        hints->setHintShown(i);
    }
    EXPECT_EQ(hints->getCurrentHintUnlock(30), 3);
    EXPECT_EQ(hints->getNewHintUnlock(30), 0);
    EXPECT_EQ(hints->checkHintIndexToShowWithLandCount(30), -1) << "every page seen: none is due";
}

TEST_F(HintsPlistTest, TheSeenFlagsAreTheSavedSettingsOwn)
{
    HintsPlist* hints = hinttable::useTable({{0, 0}, {1, 10}});
    engine::Dictionary* misc = state->getMiscSaveDictionary();
    ASSERT_NE(misc, nullptr);
    EXPECT_FALSE(hints->isHintShown(1));
    hints->setHintShown(1);
    auto* flag = engine::dynamicCast<engine::Integer>(misc->objectForKey(std::string("hintshown1")));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getValue(), 1);
    misc->setObject(engine::Integer::create(0), std::string("hintshown0"));
    EXPECT_FALSE(hints->isHintShown(0)) << "a flag of 0 is not seen";

    // A table of the same pages made again reads the same flags.
    EXPECT_TRUE(hinttable::useTable({{0, 0}, {1, 10}})->isHintShown(1));
}

TEST_F(HintsPlistTest, AnEmptyTableHasNothingToShow)
{
    HintsPlist* hints = HintsPlist::createWithTable(nullptr);
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->getHintCount(), 0);
    EXPECT_EQ(hints->getCurrentHintUnlock(100), 0);
    EXPECT_EQ(hints->getNewHintUnlock(100), 0);
    EXPECT_EQ(hints->checkHintIndexToShowWithLandCount(100), -1);
    EXPECT_EQ(hints->getHintDictionaryWithIndex(0), nullptr);
    EXPECT_EQ(hints->getHintDictionaryWithIndex(-1), nullptr);
}

} // namespace
