// The construction page: the bar and time left, the hand-over when the
// work ends, SPEED UP and its price, reached through the popup switch.

#include "BuildScreensTestSupport.h"

#include "city/BuildingConstructingInfo.h"
#include "city/Terrain.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/menu/Menu.h"
#include "ui/DropdownUI.h"
#include "ui/PopupSwitchTable.h"
#include "state/QMNotification.h"

#include <cmath>
#include <string>

namespace {

// Each test puts a cell on the map with site(), which also selects it, and then opens the page by
// its popup id alone. Time moves only when a test steps it, so the page's once-a-second refresh
// and the hand-over can be checked on either side of the moment the work ends.
class ConstructionInfoTest : public buildtest::BuildScreensTest {
protected:
    void SetUp() override
    {
        BuildScreensTest::SetUp();
        // The building's own page stands in for the one to come, so the
        // hand-over can be seen.
        PopupSwitchTable::setMaker(PopupId::BuildingInfo, [this](const PopupSwitchTable::Row& row, engine::Ref*,
                                             PopupUIBaseDelegate* delegate) -> engine::Node* {
            ++buildingPagesOpened;
            return PopupUIBase::createPopup(row.type, row.showBack, delegate);
        });
    }

    // A cell under construction at (4, 5), selected as a tap would.
    Terrain* site(int type, float buildTime, float counter)
    {
        Terrain* cell = Terrain::create();
        cell->setLocation({4, 5});
        cell->setType(type);
        cell->setStatus(2);
        cell->setBuildTime(buildTime);
        // The counter holds the seconds already worked, not those left: site(1001, 600, 10) has
        // 590 s to go, and the work is over once the counter reaches the build time.
        cell->setBuildTimeCounter(counter);
        // The page is handed no cell. The list of all terrain and the selected location, set next,
        // are what lead it to this one, so both must be in place before the page opens.
        SharedData::getInstance()->getAllTerrain()->addObject(cell);
        SharedData::getInstance()->setLocation({4, 5});
        return cell;
    }
    // Counts the construction on, a second at a time, as the cell's own
    // timer does.
    void runCountdown(Terrain* cell)
    {
        // The delay comes first in the sequence, so the counter first moves a full second after
        // this call. Nothing stops it at the build time; it simply counts past it.
        scene->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(1), engine::CallFunc::create([cell] {
                cell->setBuildTimeCounter(cell->getBuildTimeCounter() + 1);
            }))));
    }
    BuildingConstructingInfo* openPage()
    {
        // The result is null when the page refused to open or has already handed over, so callers
        // assert on it before using it.
        open(PopupId::BuildingConstructingInfo);
        return shown<BuildingConstructingInfo>();
    }
    // Presses SPEED UP and answers its question with the banner's button
    // of that tag, once the banner has slid down; false without a question.
    bool answerSpeedUp(BuildingConstructingInfo* info, int buttonTag)
    {
        press(info->getSpeedUpMenu()->getChildren()[0]);
        auto* question = dynamic_cast<DropdownUI*>(city->getChildByTag(MainGameLayer::kQuestionTag));
        // The price is part of the text looked for, so this helper suits only sites whose speed-up
        // costs 4, such as one with 590 s left.
        if (!question || !findText(question, "SPEND 4u TO CONTINUE?")) {
            return false;
        }
        // While the question stands, SPEED UP must not take a second press. The tests check
        // afterwards that the answer, yes or no, unlocks it again.
        EXPECT_FALSE(info->getSpeedUpMenu()->isTouchEnabled());
        step(1);
        press(question->getButtonMenu()->getChildByTag(buttonTag));
        return true;
    }
    // Measured from the page's centre, so the expected heights hold wherever the page sits on the
    // screen.
    float barTopY(BuildingConstructingInfo* info) const
    {
        return info->getBarTop()->getPositionY() - info->getCenter().y;
    }

    // GoogleTest builds a new fixture object for each test, so the count starts from 0 every time.
    int buildingPagesOpened = 0;
};

TEST_F(ConstructionInfoTest, HalfBuiltStartsHalfFullAndFillsUpAsTheTimeRunsOut)
{
    Terrain* cell = site(1001, 60, 30);
    BuildingConstructingInfo* info = openPage();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(page(), 8);
    // 30 of 60 seconds are worked, so the bar stands at half its height.
    EXPECT_NEAR(info->getBar()->getScaleY(), 0.5f, 0.02f);
    // The top of the bar runs from -148 when empty to 128 when full, a way of 276. Half of that is
    // 138, which puts it at -10.
    EXPECT_NEAR(barTopY(info), -148 + 138, 3);
    EXPECT_EQ(info->getTimeLabel()->getString(),
              "TIME REMAINING : " + SharedData::ConvertTimeToString(30)->getStdString());
    EXPECT_EQ(timesPlayed("research_02.mp3"), 1);

    runCountdown(cell);
    step(15);
    // About 45 of 60 seconds are worked by now, which is 0.75. The tolerance of 0.05 is worth
    // three seconds and covers the lag of the page's refresh.
    EXPECT_NEAR(info->getBar()->getScaleY(), 0.75f, 0.05f);
    // The page reads the cell once a second, so it may be a tick behind.
    const int left = static_cast<int>(60 - cell->getBuildTimeCounter());
    const std::string shownText = info->getTimeLabel()->getString();
    // With the counter at 45, 15 s are left, and a page one tick behind still shows 16, so either
    // text passes.
    EXPECT_TRUE(shownText == "TIME REMAINING : " + SharedData::ConvertTimeToString(left)->getStdString() ||
                shownText == "TIME REMAINING : " + SharedData::ConvertTimeToString(left + 1)->getStdString())
        << shownText << " with " << left << " s left";
    // This makes 29.5 s in all, just short of the 30 needed. The counter is at 59, so the bar is
    // near 59/60, or 0.98, and its top near 123, both within the tolerances below, and no
    // hand-over may have happened yet.
    step(14.5);
    EXPECT_NEAR(info->getBar()->getScaleY(), 1.0f, 0.03f);
    EXPECT_NEAR(barTopY(info), 128, 6);
    EXPECT_EQ(buildingPagesOpened, 0);

    // The work is done: the building's own page takes over.
    step(2);
    EXPECT_EQ(buildingPagesOpened, 1);
    EXPECT_EQ(shown<BuildingConstructingInfo>(), nullptr);
    EXPECT_EQ(page(), 5);
}

TEST_F(ConstructionInfoTest, ABuildingWithNoBuildTimeHandsOverAtOnce)
{
    // A counter of 0 already equals a build time of 0, so there is nothing to wait for. The test
    // steps no time itself before it expects the other page.
    site(60, 0, 0);
    open(PopupId::BuildingConstructingInfo);
    EXPECT_EQ(buildingPagesOpened, 1);
    EXPECT_EQ(page(), 5);
}

TEST_F(ConstructionInfoTest, APartOfABigBuildingShowsItsMainCell)
{
    Terrain* main = site(12, 120, 0);
    Terrain* part = Terrain::create();
    part->setLocation({5, 5});
    // The part gets no type or build time of its own here; it only points to the main cell at (4,
    // 5). The names found below can therefore come only from that cell.
    part->setPairedTerrain({4, 5});
    SharedData::getInstance()->getAllTerrain()->addObject(part);
    // site() selected the main cell, so the selection has to be moved to the part after that call.
    SharedData::getInstance()->setLocation({5, 5});
    BuildingConstructingInfo* info = openPage();
    ASSERT_NE(info, nullptr);
    // The page must work on the main cell's location, (4, 5), and not on the tapped one, (5, 5).
    EXPECT_EQ(info->getLocation(), main->getLocation());
    EXPECT_NE(findText(info, "STARLIGHT"), nullptr);
    EXPECT_NE(findText(info, "CINEMA"), nullptr);
}

// An empty string stands for a line that is not expected. The strings must not be null, since the
// test reads their first character.
struct NameCase {
    int type;
    const char* upper;   // the line above, empty for none
    const char* lower;   // the line at cy - 25, empty for none
};

class ConstructionNameTest : public ConstructionInfoTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ConstructionNameTest, NamesSplitOverTwoLinesAndLongOnesAreLeftOut)
{
    const NameCase& c = GetParam();
    site(c.type, 600, 0);
    BuildingConstructingInfo* info = openPage();
    ASSERT_NE(info, nullptr);
    if (*c.lower) {
        engine::LabelTTF* lower = findText(info, c.lower);
        ASSERT_NE(lower, nullptr);
        EXPECT_EQ(lower->getPositionY() - info->getCenter().y, -25);
    } else {
        // A name that is left out has no label at all, rather than one with empty text.
        EXPECT_EQ(info->getNameLabel(), nullptr);
    }
    if (*c.upper) {
        engine::LabelTTF* upper = findText(info, c.upper);
        ASSERT_NE(upper, nullptr);
        EXPECT_EQ(upper->getPositionY() - info->getCenter().y, -5);
    }
}

// A single word goes on the lower line. With more words the first goes above and the rest stay
// together below, as in BOLT over STREET GARAGE.
INSTANTIATE_TEST_SUITE_P(Words, ConstructionNameTest,
                         ::testing::Values(NameCase{42, "", "NEWSROOM"}, NameCase{1, "GENOME", "SPIRE"},
                                           NameCase{7, "BOLT", "STREET GARAGE"},
                                           NameCase{24, "", ""} /* "Cog & Crank Workshop" */));

TEST_F(ConstructionInfoTest, SpeedUpAsksFirstThenFinishesAndCancelsOnlyThisReminder)
{
    // Two reminders are set, so that cancelling too many would show: only the one whose key ends
    // in this cell's type, 1001, may go.
    QMNotification::create("600", "done", "construct1001");
    QMNotification::create("600", "done", "construct1002");
    Terrain* cell = site(1001, 600, 10);
    BuildingConstructingInfo* info = openPage();
    ASSERT_NE(info, nullptr);
    EXPECT_NE(findText(info, "SPEED UP! 4u"), nullptr);
    // Clears what the set-up and the opening sent, so the messages counted below come from the
    // speed-up alone.
    casing.clearRecords();

    ASSERT_TRUE(answerSpeedUp(info, DropdownUI::kYesTag));
    step();

    EXPECT_EQ(SharedData::getInstance()->getBux(), 25 - 4);
    EXPECT_GE(cell->getBuildTimeCounter(), cell->getBuildTime());
    // The page stays up until its next refresh, so the button is hidden at once and the finished
    // work cannot be paid for again.
    EXPECT_FALSE(info->getSpeedUpMenu()->isVisible());
    EXPECT_EQ(timesPlayed("recharge_05.mp3"), 1);
    const auto removed = casing.messagesNamed("removeNotification");
    ASSERT_EQ(removed.size(), 1u);
    // The message identifies a reminder by the hash of its key, so the decimal hash is looked for
    // in the parameters.
    EXPECT_NE(removed[0].paramsJson.find(std::to_string(QMNotification::getHash("construct1001"))), std::string::npos);
    step(0.1);
    EXPECT_TRUE(info->getSpeedUpMenu()->isTouchEnabled());

    // The next refresh finds the work done.
    step(1.5);
    EXPECT_EQ(buildingPagesOpened, 1);
}

TEST_F(ConstructionInfoTest, SpeedUpWithTooLittleZeniumLeavesTheWorkGoingAndThePageUsable)
{
    // One short of the price of 4.
    SharedData::getInstance()->setBux(3);
    Terrain* cell = site(1001, 600, 10);
    BuildingConstructingInfo* info = openPage();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(answerSpeedUp(info, DropdownUI::kYesTag));
    step(0.2);
    EXPECT_NE(city->getChildByTag(MainGameLayer::kNotEnoughZenium), nullptr);
    EXPECT_EQ(SharedData::getInstance()->getBux(), 3);
    // The work started at 10 s. The limit of 20 leaves room for a few seconds of normal counting,
    // while a finish would have taken the counter to 600.
    EXPECT_LT(cell->getBuildTimeCounter(), 20);
    EXPECT_TRUE(info->getSpeedUpMenu()->isVisible());
    EXPECT_TRUE(info->getSpeedUpMenu()->isTouchEnabled());
    EXPECT_EQ(buildingPagesOpened, 0);
}

TEST_F(ConstructionInfoTest, NoSaysNoAndGivesTheButtonsBack)
{
    site(1001, 600, 10);
    BuildingConstructingInfo* info = openPage();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(answerSpeedUp(info, DropdownUI::kNoTag));
    step(0.2);
    EXPECT_EQ(SharedData::getInstance()->getBux(), 25);
    EXPECT_TRUE(info->getSpeedUpMenu()->isTouchEnabled());
    // The close button may be null, so its lock is checked only when there is one.
    if (engine::Menu* close = info->getCloseBtn()) {
        EXPECT_TRUE(close->isTouchEnabled());
    }
}

TEST_F(ConstructionInfoTest, TheBackKeyClosesThePage)
{
    site(1001, 600, 10);
    ASSERT_NE(openPage(), nullptr);
    EXPECT_TRUE(backKey());
    step(0.2);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(page(), 0);
}

TEST_F(ConstructionInfoTest, TheNetworkBuildingsWaitForTheirTutorials)
{
    site(building::TELEPHONE_COMPANY, 600, 10);
    open(PopupId::BuildingConstructingInfo);
    // A refused opening must leave no trace: no popup layer, no page number and no popup flag on
    // the city.
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(city->getGameUIPopUp());

    // The cell and the selection stay as they were; the tutorial state alone decides that the same
    // page now opens.
    SharedData::getInstance()->setVisitTutorialState(1);
    EXPECT_NE(openPage(), nullptr);
}

TEST_F(ConstructionInfoTest, InTutorialStepSeventeenThePageStaysWhenTheWorkEnds)
{
    SharedData::getInstance()->setTutorialCount(17);
    // One second of work is left, so the three seconds stepped below go well past the end and past
    // a refresh.
    Terrain* cell = site(1001, 5, 4);
    BuildingConstructingInfo* info = openPage();
    ASSERT_NE(info, nullptr);
    runCountdown(cell);
    step(3);
    // Comparing with the first pointer shows that the very same page is still up, not a newly
    // opened one.
    EXPECT_EQ(shown<BuildingConstructingInfo>(), info);
    EXPECT_EQ(buildingPagesOpened, 0);
}

TEST_F(ConstructionInfoTest, AFinishedSpeedUpClosesThePageInTheTutorialsSpeedUpSteps)
{
    struct Case {
        int step;
        bool closes;
    } cases[] = {{5, true}, {16, true}, {9, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Each round needs a clean city. A cell left from the round before would also lie at (4,
        // 5), already finished, and the page could find that one instead.
        city->forceClosePopupLayer();
        SharedData::getInstance()->getAllTerrain()->removeAllObjects();
        SharedData::getInstance()->setTutorialCount(c.step);
        site(1001, 600, 10);
        BuildingConstructingInfo* info = openPage();
        ASSERT_NE(info, nullptr);
        // Called directly, without the question and its banner, so only the finish itself can
        // close the page.
        info->SpeedUpNow();
        step();
        EXPECT_EQ(shown<BuildingConstructingInfo>() == nullptr, c.closes);
    }
}

} // namespace
