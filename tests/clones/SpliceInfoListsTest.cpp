// The lab's lists as a player meets them from the clone popup: the
// columns and job lists with their order, BACK, the way back, scrolling by
// hand through the city screen with its snap, the tap a drag consumes, and
// the taps the tutorial's pick step ignores.

#include "SpliceInfoTestSupport.h"

#include "engine/base/Array.h"

#include <algorithm>

namespace {

using splicetest::SpliceLabTest;

// Exercises the lab's two columns by driving a running city screen: taps and drags go in, and the
// tests read back row texts, offsets, visibility and the picked jobs. A column shows either its
// category list (state 1) or a job list that starts with BACK (state 2), and the left and right
// columns keep separate states and offsets. What they share is the record of a drag, so a drag on
// one side can consume a tap on the other. The fixture's helpers make a group's jobs known, read
// row heights and drag on the left half. Most tests prepare the game first and then open the lab,
// because its lists are checked against the state they were opened with.
class SpliceListsTest : public SpliceLabTest {
protected:
    // Every job of the table's group discovered; their number.
    int knowGroup(const std::string& group)
    {
        int known = 0;
        // The job table is keyed by the job's number written as text and numbered from 1, so the
        // loop runs up to and including the count. Starting at 0 would ask for a job that the
        // numbering does not have.
        for (int job = 1; job <= static_cast<int>(game->getJobsDictionary()->count()); ++job) {
            auto* entry = engine::dynamicCast<engine::Dictionary>(game->getJobsDictionary()->objectForKey(std::to_string(job)));
            if (Utilities::getValueSafely(entry, "Group") == group) {
                know(job);
                ++known;
            }
        }
        return known;
    }
    static std::vector<float> ys(const std::vector<engine::MenuItemSprite*>& rows)
    {
        return rowYs(std::vector<engine::MenuItem*>(rows.begin(), rows.end()));
    }
    // A left-hand drag of the finger by `rise` points in one-point moves.
    void dragLeft(float y, float rise)
    {
        // The number of moves is the whole part of the distance, whichever way it goes: a rise of
        // 10 or of -10 gives ten moves. The minimum of one keeps a rise shorter than a point from
        // asking for a drag without moves.
        const int moves = static_cast<int>(std::abs(rise));
        drag(100, y, 100, y + rise, std::max(1, moves));
    }
};

TEST_F(SpliceListsTest, TheLabOpensFromTheClonePopupAndItsBackButtonReturnsThere)
{
    HumanInfo* info = openFor(blank);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(tapText("SPLICE ME!"));
    step(0.1);
    // The lab is looked up again after each opening further down, since this pointer stands for
    // the first lab only and that one is gone once BACK is pressed.
    SpliceInfo* open = lab();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(page(), SpliceInfo::kUIPage);
    EXPECT_FALSE(info->isVisible());
    EXPECT_NE(findText(open, "SELECT GENETIC MATERIAL"), nullptr);
    EXPECT_NE(findText(open, "TIP: TRY SPLICING TWO OF THE SAME TYPE OF GENE"), nullptr);
    EXPECT_EQ(texts(0, false), (std::vector<std::string>{"ADMINISTRAT..", "TECHNICAL"}));
    EXPECT_EQ(texts(1, false), texts(0, false));

    press(open->getBackBtn()->getChildByTag(PopupUIBase::kBackItemTag));
    step(0.2);
    EXPECT_EQ(lab(), nullptr);
    EXPECT_EQ(page(), SpliceInfo::kCloneInfoPage);
    // The clone popup must be the same object as before, not a rebuilt copy: it was only hidden
    // while the lab stood over it.
    ASSERT_EQ(city->getPopupLayer(), info);
    EXPECT_TRUE(info->isVisible());
    // The clone popup takes taps again: SPLICE ME! opens a new lab.
    ASSERT_TRUE(tapText("SPLICE ME!"));
    step(0.1);
    ASSERT_NE(lab(), nullptr);
    // The phone's back key goes back the same way.
    backKey();
    step(0.2);
    EXPECT_EQ(lab(), nullptr);
    EXPECT_TRUE(info->isVisible());
    ASSERT_TRUE(tapText("SPLICE ME!"));
    step(0.1);
    ASSERT_NE(lab(), nullptr);

    // The close button ends the lab and the clone popup under it.
    press(lab()->getCloseBtn()->getChildren().front());
    step(0.2);
    EXPECT_EQ(lab(), nullptr);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(page(), 0);
}

TEST_F(SpliceListsTest, CategoriesWithoutSplicesComeLastDimmedAndLockedOnesAreLeftOut)
{
    engine::Array* availability = game->getJobsCategoryAvailablity();
    const int administration = SharedData::ReturnCategoryInt("Administration");
    const int technical = SharedData::ReturnCategoryInt("Technical");
    // This array is indexed by the category number as it is, unlike the jobs' splice array, which
    // is indexed by job number minus one. Administration gets 0, so it keeps its row but must drop
    // below Technical, which gets 2.
    availability->replaceObjectAtIndex(static_cast<std::size_t>(administration), engine::Integer::create(0));
    availability->replaceObjectAtIndex(static_cast<std::size_t>(technical), engine::Integer::create(2));
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(texts(0, false), (std::vector<std::string>{"TECHNICAL", "ADMINISTRAT.."}));
    const auto rows = open->rowsOf(0, false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->getNormalImage()->getOpacity(), 255);
    // A category with nothing to splice is drawn at opacity 125 rather than removed. The rows
    // stand 28 points apart from 248 downwards, so the second is at 220.
    EXPECT_EQ(rows[1]->getNormalImage()->getOpacity(), 125);
    EXPECT_EQ(ys(rows), (std::vector<float>{248, 220}));
    EXPECT_EQ(open->getCategoryCount(), 2);
}

TEST_F(SpliceListsTest, AJobListIsSortedWithUnsplicedJobsLastAndBackRestoresTheColumn)
{
    know(engineer);
    const int lineman = game->ReturnJobTypeNumber("Circuit Designer");
    know(lineman);
    engine::Array* splices = game->getAllJobsSpliceAvailablity();
    // Job numbers start at 1 and the array at 0, hence the minus one. The job with 0 is the one
    // whose name would sort first, so its place at the end proves that availability outranks the
    // alphabet.
    for (int job : {mechanic, engineer, lineman}) {
        splices->replaceObjectAtIndex(static_cast<std::size_t>(job - 1), engine::Integer::create(job == lineman ? 0 : 1));
    }
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    // The count is taken before the tap because sounds played earlier are in it too; only the
    // difference belongs to this tap.
    const long taps = timesPlayed("tap_03.mp3");
    ASSERT_TRUE(tapRow(0, false, "TECHNICAL"));
    EXPECT_EQ(timesPlayed("tap_03.mp3"), taps + 1);
    EXPECT_EQ(texts(0, true), (std::vector<std::string>{"BACK", "ENGINEER", "MECHANIC", "CIRCUIT D.."}));
    // BACK has a row but no job number, so three numbers go with a count of four. Code that goes
    // from a row to its job has to allow for that one-row shift.
    EXPECT_EQ(open->getLeftMenu2JobNumber(), (std::vector<int>{engineer, mechanic, lineman}));
    EXPECT_EQ(open->getLeftCount(), 4);
    EXPECT_EQ(open->getLeftCurrentState(), 2);
    EXPECT_FALSE(open->getLeftCategoryMenu()->isVisible());
    EXPECT_EQ(open->rowsOf(0, true).back()->getNormalImage()->getOpacity(), 125);

    ASSERT_TRUE(tapRow(0, true, "MECHANIC"));
    EXPECT_EQ(open->getLeftBox(), mechanic);
    ASSERT_NE(open->getLeftSelectedSprite(), nullptr);
    // The marker is a child of the picked row, so it scrolls with it. It also means that the
    // marker has to be dropped when BACK leaves the list and made again when the list reopens,
    // while the picked job itself is kept in the box.
    EXPECT_EQ(open->getLeftSelectedSprite()->getParent(), row(0, true, "MECHANIC"));
    EXPECT_EQ(open->getLeftBody()->getPictureName(), "Male1.png");

    ASSERT_TRUE(tapRow(0, true, "BACK"));
    EXPECT_EQ(open->getLeftCurrentState(), 1);
    EXPECT_TRUE(open->getLeftCategoryMenu()->isVisible());
    EXPECT_FALSE(open->getMenu1()->isVisible());
    EXPECT_EQ(open->getLeftSelectedSprite(), nullptr);
    EXPECT_EQ(open->getLeftBox(), mechanic) << "the gene stays picked";
    EXPECT_NE(open->getLeftBody(), nullptr);

    // Opened again, the list marks the picked gene.
    ASSERT_TRUE(tapRow(0, false, "TECHNICAL"));
    ASSERT_NE(open->getLeftSelectedSprite(), nullptr);
    EXPECT_EQ(open->getLeftSelectedSprite()->getParent(), row(0, true, "MECHANIC"));
}

TEST_F(SpliceListsTest, PortraitsShowTheMaleAndFemaleLooksAndSpecialGenesTheirOwn)
{
    EXPECT_TRUE(SpliceInfo::isSpecialJob(151));
    EXPECT_TRUE(SpliceInfo::isSpecialJob(382));
    EXPECT_FALSE(SpliceInfo::isSpecialJob(156));
    EXPECT_EQ(SpliceInfo::getSpecialCloneImage(151), "1001.png");
    // The picture numbers run on without a gap although the job numbers do not: job 155 gives 1005
    // and the next special job, 161, gives 1006. One fixed offset therefore cannot serve the whole
    // range, as 155 is 850 away from its picture and 161 is 845.
    EXPECT_EQ(SpliceInfo::getSpecialCloneImage(155), "1005.png");
    EXPECT_EQ(SpliceInfo::getSpecialCloneImage(161), "1006.png");
    EXPECT_EQ(SpliceInfo::getSpecialCloneImage(170), "1015.png");
    EXPECT_EQ(SpliceInfo::getSpecialCloneImage(288), "1016.png");
    EXPECT_EQ(SpliceInfo::getSpecialCloneImage(382), "1024.png");
    EXPECT_EQ(SpliceInfo::getSpecialCloneImage(3), "");

    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    open->SetSelectedProfession(engineer, true, {255, 0, 0});
    open->SetSelectedProfession(288, false, {0, 255, 0});
    // Collects the distinct picture names under a portrait in sorted order, so the comparison does
    // not depend on the order in which the parts were added. Both legs use one picture and appear
    // as a single name, which is why the number of children is checked separately at the end.
    auto pictures = [](engine::Node* holder) {
        std::vector<std::string> names;
        for (engine::Node* child : holder->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
                names.push_back(sprite->getPictureName());
            }
        }
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    };
    const std::string e = std::to_string(engineer);
    EXPECT_EQ(pictures(open->getLeftPortrait()), (std::vector<std::string>{e + "M.png", e + "M_L.png", "CharacterSplicebox.png", "Male1.png"}));
    EXPECT_EQ(pictures(open->getRightPortrait()), (std::vector<std::string>{"1016.png", "CharacterSplicebox.png", "Neutral1.png"}));
    // The right side held the special gene until now. If its parts were left behind, 1016.png and
    // Neutral1.png would still be among the names.
    open->SetSelectedProfession(engineer, false, {0, 255, 0});
    EXPECT_EQ(pictures(open->getRightPortrait()), (std::vector<std::string>{e + "F.png", e + "F_L.png", "CharacterSplicebox.png", "Female1.png"}))
        << "the old portrait is replaced";
    EXPECT_EQ(open->getRightPortrait()->getChildrenCount(), 5u) << "a frame, the body, the outfit and two legs";
}

TEST_F(SpliceListsTest, ADragOfTenPointsLeavesTheTapAndElevenConsumeIt)
{
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    engine::MenuItemSprite* technical = row(0, false, "TECHNICAL");
    ASSERT_NE(technical, nullptr);
    const engine::Point at = onScreen(technical);

    // Ten points up and the finger lifts on the row: the row opens.
    dragLeft(at.y, 10);
    // Ten points is the largest movement that still counts as a tap. The distance remains on the
    // lab after the finger lifts, so the second half of the test sets it to 0 before dragging
    // again; otherwise its eleven points would not be measured alone.
    EXPECT_EQ(open->getTouchMove(), 10);
    EXPECT_FALSE(open->getDisableScrollTouch());
    EXPECT_EQ(open->getLeftCurrentState(), 2);
    ASSERT_TRUE(tapRow(0, true, "BACK"));
    step(0.5);

    // One more point: the drag's own release only ends it; the next tap works.
    open->setTouchMove(0);
    // The row's place is measured again instead of reusing the first point, since the list has
    // been dragged, left and reopened in between.
    const engine::Point again = onScreen(row(0, false, "TECHNICAL"));
    dragLeft(again.y, 11);
    EXPECT_EQ(open->getLeftCurrentState(), 1) << "the lifted finger's tap was consumed";
    // Consuming the tap clears both the flag and the distance. Were either left behind, the
    // following tap on the row could be swallowed as well.
    EXPECT_FALSE(open->getDisableScrollTouch());
    EXPECT_EQ(open->getTouchMove(), 0);
    step(0.5);
    ASSERT_TRUE(tapRow(0, false, "TECHNICAL"));
    EXPECT_EQ(open->getLeftCurrentState(), 2);
}

TEST_F(SpliceListsTest, ADragSharedByTheListsConsumesTheNextTapOnEitherSide)
{
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    // A drag on the right half, between the rows, moves the right column.
    drag(240, 150, 240, 170, 20);
    EXPECT_EQ(open->getRightMenu1Offset(), 0) << "snapped back";
    // Twenty points are past the limit of ten, so the drag sets the flag. The finger lifts between
    // the rows, where no row receives the tap that would clear it, and so the flag waits for the
    // next tap, whichever column that lands on.
    EXPECT_TRUE(open->getDisableScrollTouch());
    step(0.5);
    ASSERT_TRUE(tapRow(0, false, "TECHNICAL"));
    EXPECT_EQ(open->getLeftCurrentState(), 1) << "consumed on the other side";
    ASSERT_TRUE(tapRow(0, false, "TECHNICAL"));
    EXPECT_EQ(open->getLeftCurrentState(), 2);
}

TEST_F(SpliceListsTest, ReleasedListsSnapBackOrToTheirLastRow)
{
    const int technical = knowGroup("Technical");
    ASSERT_GT(technical + 1, 7) << "a list longer than the band";
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(tapRow(0, false, "TECHNICAL"));
    const int n = open->getLeftCount();
    ASSERT_EQ(n, technical + 1);
    // Heights at offset 0, from which the expected height of a row at any other offset is worked
    // out by plain addition. A positive offset moves the rows up.
    const std::vector<float> base = ys(open->rowsOf(0, true));

    struct Case {
        int dragged;
        int restsAt;
    };
    // The first case is pulled below the top and returns to 0. The other two lie past the end,
    // which is at 28 * n - 181: with eight rows that is 43, so a list dragged to 44, a single
    // point too far, must come back to 43, and one dragged to 424 must do the same.
    const Case cases[] = {{-40, 0}, {28 * n - 180, 28 * n - 181}, {28 * n + 200, 28 * n - 181}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragged);
        // The move takes a shift and not a target, so the present offset is subtracted to land
        // exactly on the case's value wherever the previous case came to rest.
        open->MoveLeftMenu2({0, static_cast<float>(c.dragged - open->getLeftMenu2Offset())});
        open->BounceLeftMenu2(0, 0);
        step(0.5);
        EXPECT_EQ(open->getLeftMenu2Offset(), c.restsAt);
        const auto rows = open->rowsOf(0, true);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_FLOAT_EQ(rows[i]->getPositionY(), base[i] + static_cast<float>(c.restsAt));
            const float y = rows[i]->getPositionY();
            // Rows are hidden by their own height and not clipped, and both edges of the band from
            // 65 to 280 still count as visible. A row at 64 has to be switched off.
            EXPECT_EQ(rows[i]->isVisible(), y >= 65 && y <= 280) << i;
        }
    }
    // Inside the list the release flings it on the 0.03 s tick.
    open->MoveLeftMenu2({0, static_cast<float>(28 - open->getLeftMenu2Offset())});
    open->BounceLeftMenu2(0, -30);
    // The speed has the opposite sign to the offset: -30 carries the rows up and makes the offset
    // grow.
    EXPECT_FLOAT_EQ(open->getLeftMenu2Speed(), -30);
    EXPECT_TRUE(open->isScheduled("UpdateLeftMenu2"));
    // Slightly longer than one 0.03 s tick, so at least one update has moved the rows before they
    // are looked at.
    step(0.04);
    EXPECT_GT(open->getLeftMenu2Offset(), 28) << "the rows fly on up";
    step(2);
    EXPECT_FALSE(open->isScheduled("UpdateLeftMenu2"));
    EXPECT_GE(open->getLeftMenu2Offset(), 0);
    EXPECT_LE(open->getLeftMenu2Offset(), 28 * n - 181);

    // The same through the city screen: a finger on the left half drags the
    // left job list and its release flings it.
    open->MoveLeftMenu2({0, static_cast<float>(-open->getLeftMenu2Offset())});
    drag(100, 120, 100, 220, 20);
    EXPECT_GE(open->getLeftMenu2Offset(), 100);
    EXPECT_EQ(open->getRightMenu2Offset(), 0);
    // Where a fling ends depends on the speed the drag gave it, so only the limits of the list are
    // checked after it has had time to stop.
    step(3);
    EXPECT_GE(open->getLeftMenu2Offset(), 0);
    EXPECT_LE(open->getLeftMenu2Offset(), 28 * n - 181);
}

TEST_F(SpliceListsTest, AShortListAlwaysSnapsBackToTheTop)
{
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(tapRow(1, false, "TECHNICAL"));
    // With six rows the end of the list would be at 28 * 6 - 181 = -13, which is above the top
    // position, so there is nothing to scroll and 0 is the only resting place. Seven rows would
    // give 15 and could scroll.
    ASSERT_LE(open->getRigthCount(), 6);
    for (int dragged : {-30, 5, 100, 400}) {
        open->MoveRightMenu2({0, static_cast<float>(dragged - open->getRightMenu2Offset())});
        // The release is given a speed on purpose: a short list must ignore it and snap back
        // without starting the update.
        open->BounceRightMenu2(0, 50);
        step(0.5);
        EXPECT_EQ(open->getRightMenu2Offset(), 0) << dragged;
        EXPECT_FALSE(open->isScheduled("UpdateRightMenu2"));
    }
    // Through the city screen: a fast upward flick on the right half.
    drag(240, 100, 240, 300, 4);
    step(0.5);
    EXPECT_EQ(open->getRightMenu2Offset(), 0);
    EXPECT_FLOAT_EQ(open->rowsOf(1, true)[0]->getPositionY(), 248);
}

TEST_F(SpliceListsTest, ATapFromARowThatIsNoLongerListedIsIgnored)
{
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(tapRow(0, false, "TECHNICAL"));
    engine::MenuItemSprite* mechanicRow = row(0, true, "MECHANIC");
    ASSERT_NE(mechanicRow, nullptr);
    // Tag 0 is the place of BACK and the others point outside the list, so none of them leads to a
    // job. The same row is handed to the right side too, whose column still shows its categories.
    for (int tag : {0, 7, -1, 2000}) {
        mechanicRow->setTag(tag);
        open->LeftBoxClick(mechanicRow);
        open->RightBoxClick(mechanicRow);
        EXPECT_EQ(open->getLeftBox(), 0) << tag;
        EXPECT_EQ(open->getRightBox(), 0) << tag;
    }
    // Tag 1 is the first job after BACK, so the handler reads the job numbers at the tag minus
    // one.
    mechanicRow->setTag(1);
    open->LeftBoxClick(mechanicRow);
    EXPECT_EQ(open->getLeftBox(), mechanic);
}

TEST_F(SpliceListsTest, AtThePickStepTheTutorialsWrongCategoriesAndBackAreIgnored)
{
    game->setTutorialCount(SpliceInfo::kTutorialPickStep);
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(tapRow(0, false, "TECHNICAL"));
    EXPECT_EQ(open->getLeftCurrentState(), 1);
    ASSERT_TRUE(tapRow(0, false, "ADMINISTRAT.."));
    EXPECT_EQ(open->getLeftCurrentState(), 2);
    ASSERT_TRUE(tapRow(0, true, "BACK"));
    EXPECT_EQ(open->getLeftCurrentState(), 2) << "BACK does nothing";
    EXPECT_FALSE(open->getRightCategoryMenu()->isTouchEnabled());
    ASSERT_TRUE(tapRow(0, true, "MAYOR"));
    EXPECT_EQ(open->getLeftBox(), mayor);
    EXPECT_TRUE(open->getRightCategoryMenu()->isTouchEnabled());
    EXPECT_FALSE(open->getMenu1()->isTouchEnabled());

    // The handler is called directly here, so it is its own refusal of the wrong category that is
    // checked, whatever the menu lets through. The right column has to stay on its categories.
    open->ChangeCategory(row(1, false, "ADMINISTRAT.."));
    EXPECT_EQ(open->getRightCurrentState(), 1);
    ASSERT_TRUE(tapRow(1, false, "TECHNICAL"));
    EXPECT_EQ(open->getRightCurrentState(), 2);
    // The hand comes only after a wait, and the step goes a little beyond five seconds to be past
    // it.
    step(5.1);
    EXPECT_NE(open->getChildByTag(PopupUIBase::kTutorialHandTag), nullptr) << "the hand points at the next pick";
    ASSERT_TRUE(tapRow(1, true, "MECHANIC"));
    EXPECT_EQ(open->getSpliceOK(), engineer);
    EXPECT_FALSE(open->getMenu2()->isTouchEnabled());
}

TEST_F(SpliceListsTest, OpenedAtTheTutorialsSpliceStepTheColumnsWaitForItsBox)
{
    game->setTutorialCount(SpliceInfo::kTutorialOpenStep);
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->getLeftCategoryMenu()->isTouchEnabled());
    EXPECT_FALSE(open->getRightCategoryMenu()->isTouchEnabled());
    // The tutorial's dark layer belongs to the city and not to the lab, so it is looked up and
    // removed there. Time alone must not free the columns; a whole second passes with the layer
    // still up and they stay locked.
    engine::Node* black = city->getChildByTag(SpliceInfo::kTutorialLayerTag);
    ASSERT_NE(black, nullptr);
    step(1);
    EXPECT_FALSE(open->getLeftCategoryMenu()->isTouchEnabled());
    city->removeChild(black, true);
    step(0.6);
    // Once the layer is gone only the left column opens, because the tutorial has the left gene
    // picked first. The hand is still absent at this point and follows after its own wait.
    EXPECT_TRUE(open->getLeftCategoryMenu()->isTouchEnabled());
    EXPECT_FALSE(open->getRightCategoryMenu()->isTouchEnabled());
    EXPECT_EQ(open->getChildByTag(PopupUIBase::kTutorialHandTag), nullptr);
    step(5.1);
    EXPECT_NE(open->getChildByTag(PopupUIBase::kTutorialHandTag), nullptr);
}

} // namespace
