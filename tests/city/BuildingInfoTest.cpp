// The building popup: which cell it describes, its header and sound, the
// bottom row per kind of cell, the pages it swaps in and back, the menus
// switched off around a question, and the ways it closes.

#include "BuildingInfoTestSupport.h"

#include "engine/menu/MenuItemImage.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/render/Sprite.h"
#include "progression/MissionSystem.h"
#include "ui/PixelatedSprite.h"
#include "state/Utilities.h"

#include <string>
#include <utility>

namespace {

using binfotest::BuildingInfoTest;

constexpr int kQuillStamp = 5;    // an ordinary workplace, one cell, "Administration"
constexpr int kQuietOffice = 13;  // a workplace shown in the description box
constexpr int kTwoCellShop = 17;  // footprint "2a"
constexpr int kArrivalCenter = 60;
constexpr int kTownHall = 67;
constexpr int kPodCottage = 1001; // a residence that can be painted
constexpr int kBungalow = 1101;   // a residence that cannot
// Stands for a type that the building table does not know. Giving it a row would make the test for
// a missing row pointless.
constexpr int kNoSuchBuilding = 777;

engine::Color3B colourOf(int type)
{
    const int code = SharedData::getInstance()->ReturnBuildingColorCode(type);
    // The colour is packed with red in the lowest byte, then green, then blue. A code of 0x336699
    // thus gives red 0x99, green 0x66 and blue 0x33, or (153, 102, 51).
    return engine::Color3B(code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF);
}

std::string pictureOf(const engine::Node* node)
{
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    // A null node or one that is not a sprite gives an empty name, so callers may pass the result
    // of a lookup without checking it first.
    return sprite ? sprite->getPictureName() : std::string();
}

// The sprite of the popup (not of its pages) that shows the picture.
engine::Sprite* framePicture(BuildingInfo* info, const std::string& picture)
{
    for (engine::Node* child : info->getChildren()) {
        if (pictureOf(child) == picture) {
            // The unchecked cast holds because only a sprite can yield a non-empty name. It relies
            // on callers passing a real picture name: an empty one would match the first child
            // that is no sprite.
            return static_cast<engine::Sprite*>(child);
        }
    }
    return nullptr;
}

TEST_F(BuildingInfoTest, TheHeaderNamesTheBuildingInItsColourWithItsMottoAndSound)
{
    Terrain* cell = builtAt(20, 20, kQuillStamp);
    BuildingInfo* info = openOn(cell);
    ASSERT_NE(info, nullptr);
    // The city reports page 5 while this popup is up and goes back to 0 once it is closed, as the
    // back key test shows.
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(info->getTerrain(), cell);
    EXPECT_EQ(info->getCurrentPage(), BuildingInfo::FIRST_PAGE);

    const engine::Color3B colour = colourOf(kQuillStamp);
    EXPECT_EQ(info->getThemeColor(), colour);
    engine::Sprite* background = framePicture(info, "PlainBg.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getColor(), colour);
    // A negative order keeps the coloured background behind the popup's other children.
    EXPECT_EQ(background->getZOrder(), -1);
    ASSERT_NE(info->getBackgroundBox(), nullptr);
    EXPECT_EQ(pictureOf(info->getBackgroundBox()), "BusinessBg.png");
    EXPECT_EQ(info->getBackgroundBox()->getColor(), colour);
    // This type uses the plain business panel, which sits on the centre. The types with a
    // description box have it 77 higher, which a later test covers.
    EXPECT_EQ(info->getBackgroundBox()->getPosition(), info->getCenter());

    engine::LabelTTF* title = findText(info, "QUILL & STAMP");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPosition(), info->getCenter() + engine::Point(0, 175));
    EXPECT_EQ(info->getMotto(), "Paperwork, perfected.");
    engine::Node* motto = info->getFirstPageNode()->getChildByTag(BuildingInfo::MOTTO_TAG);
    EXPECT_EQ(labelText(motto), "Paperwork, perfected.");
    EXPECT_EQ(info->getFirstPageNode()->getZOrder(), BuildingInfo::FIRST_PAGE_Z);
    EXPECT_EQ(timesPlayed("administration_05.mp3"), 1);
    // The empty slots were given their count from the table.
    EXPECT_EQ(cell->getWorkerSlot(), 4);
}

// The motto sits on the line of the close button: a long one steps down a
// size or two to end clear of it, a short one keeps its size.
TEST_F(BuildingInfoTest, ALongMottoStepsDownToStayClearOfTheCloseButton)
{
    // The two offices land on different cells: type 5 at x = 25 and type 60 at x = 24. The first
    // is the short motto that keeps its size, the second the long one that has to shrink.
    for (const auto& [type, shrinks] : {std::pair{kQuillStamp, false}, std::pair{kArrivalCenter, true}}) {
        BuildingInfo* info = openOn(builtAt(20 + type % 7, 20, type));
        ASSERT_NE(info, nullptr) << type;
        auto* motto =
            dynamic_cast<engine::LabelTTF*>(info->getFirstPageNode()->getChildByTag(BuildingInfo::MOTTO_TAG));
        ASSERT_NE(motto, nullptr) << type;
        // The ordinary size is 10. Together with the next check, a long motto must end up at 8 or
        // more but below 10, and the width limit of 172 holds for both cases.
        EXPECT_EQ(motto->getFontSize() < 10, shrinks) << type;
        EXPECT_GE(motto->getFontSize(), 8) << type;
        EXPECT_LE(motto->getContentSize().width, 172) << type;
        EXPECT_EQ(motto->getPosition(), info->getCenter() + engine::Point(0, 160)) << type;
        // The popup is closed and given time to go before the next round opens another, so that
        // the second lookup cannot find the first popup.
        info->closeSelf();
        step(0.2);
    }
}

TEST_F(BuildingInfoTest, TheBackgroundBoxFollowsTheKindOfBuilding)
{
    BuildingInfo* office = openOn(builtAt(20, 20, kQuietOffice));
    ASSERT_NE(office, nullptr);
    ASSERT_NE(office->getBackgroundBox(), nullptr);
    EXPECT_EQ(pictureOf(office->getBackgroundBox()), "BusinessdescriptionBox.png");
    EXPECT_EQ(office->getBackgroundBox()->getPosition(), office->getCenter() + engine::Point(0, 77));

    office->closeSelf();
    step(0.2);
    BuildingInfo* home = openOn(builtAt(22, 20, kPodCottage));
    ASSERT_NE(home, nullptr);
    // A residence has no box at all, so code that handles the box must allow for null. The
    // coloured background behind it is still there.
    EXPECT_EQ(home->getBackgroundBox(), nullptr);
    EXPECT_NE(framePicture(home, "PlainBg.png"), nullptr);
    EXPECT_EQ(timesPlayed("residential_03.mp3"), 1);
}

TEST_F(BuildingInfoTest, ComingBackFromACloneDoesNotReplayTheSoundAndClearsTheFlag)
{
    Terrain* cell = builtAt(20, 20, kQuillStamp);
    // The flag is shared state outside the popup and works once: opening with it set skips the
    // sound and clears it. The second opening of the same cell then plays normally, which makes
    // the total exactly 1.
    Utilities::setBuildingSFXOnce(true);
    BuildingInfo* info = openOn(cell);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(timesPlayed("administration_05.mp3"), 0);
    EXPECT_FALSE(Utilities::getBuildingSFXOnce());
    info->closeSelf();
    step(0.2);
    ASSERT_NE(openOn(cell), nullptr);
    EXPECT_EQ(timesPlayed("administration_05.mp3"), 1);
}

TEST_F(BuildingInfoTest, TheSecondCellOfATwoCellBuildingDescribesTheFirst)
{
    Terrain* main = builtAt(20, 20, kTwoCellShop);
    Terrain* second = cellAt(21, 20);
    // The neighbour stores where its main cell is. Opening it has to follow that link, so both the
    // cell and the location reported by the popup are those of the first half.
    second->AddPairBuilding(main->getLocation());
    BuildingInfo* info = openOn(second);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTerrain(), main);
    EXPECT_EQ(info->getCellLocation(), main->getLocation());
}

TEST_F(BuildingInfoTest, ATypeWithoutTableRowStillOpensASaneFrame)
{
    BuildingInfo* info = openOn(builtAt(20, 20, kNoSuchBuilding));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getMotto(), "");
    EXPECT_NE(info->getBottomMenu(), nullptr);
    // No building sound may be heard for an unknown type. Either nothing was played, or the count
    // of tap sounds equals the count of effects, leaving no room for another.
    EXPECT_TRUE(audio->effectsPlayed().empty() || timesPlayed("tap_03.mp3") == static_cast<long>(audio->effectsPlayed().size()));
    EXPECT_FALSE(info->getHasEventItem());
}

TEST_F(BuildingInfoTest, AGroundCellGoesStraightToItsOwnPage)
{
    Terrain* road = cellAt(20, 20);
    // This cell does not come from builtAt, so its status and road are set by hand. With no
    // building on it, the popup must skip the motto and the business panel altogether.
    road->setStatus(2);
    road->setRoad(1);
    BuildingInfo* info = openOn(road);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getFirstPageNode()->getChildByTag(BuildingInfo::MOTTO_TAG), nullptr);
    EXPECT_EQ(framePicture(info, "BusinessBg.png"), nullptr);
    EXPECT_EQ(info->getMotto(), "");
}

// One cell and the expected outcome. The unlocked, flipped and tree fields describe the state
// before opening; offered says whether the popup should have a flip menu at all.
struct FlipCase {
    const char* name;
    int type;
    int tree;
    bool unlocked;
    bool flipped;
    bool offered;
};

class FlipSwitchTest : public BuildingInfoTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipSwitchTest, TheSwitchIsOfferedOnceUnlockedAndStartsAsTheCellIsFlipped)
{
    const FlipCase& param = GetParam();
    // The state is set before the popup opens, because the flip menu and its starting side are
    // examined as the opening left them.
    game()->setIsSchMagicBuilt(param.unlocked);
    Terrain* cell = builtAt(20, 20, param.type);
    cell->setTree(param.tree);
    cell->setIsFlipped(param.flipped);
    BuildingInfo* info = openOn(cell);
    ASSERT_NE(info, nullptr);
    if (!param.offered) {
        // When the flip is not offered the menu is null, not hidden. Other code that touches it
        // has to check for that.
        EXPECT_EQ(info->getFlipMenu(), nullptr);
        return;
    }
    ASSERT_NE(info->getFlipMenu(), nullptr);
    EXPECT_EQ(info->getFlipMenu()->getZOrder(), BuildingInfo::FLIP_Z);
    ASSERT_EQ(info->getFlipMenu()->getChildren().size(), 1u);
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(info->getFlipMenu()->getChildren()[0]);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), param.flipped ? 1u : 0u);
    EXPECT_EQ(toggle->getPosition(), info->getCenter() + engine::Point(-105, 170));
}

// The unlock is necessary but not sufficient: a footprint of two cells and a bare road get no
// switch even with it. A tree does, although its building type is 0.
INSTANTIATE_TEST_SUITE_P(Cells, FlipSwitchTest,
                         ::testing::Values(FlipCase{"OneCellBuilding", kQuillStamp, 0, true, false, true},
                                           FlipCase{"FlippedBuilding", kQuillStamp, 0, true, true, true},
                                           FlipCase{"NotYetUnlocked", kQuillStamp, 0, false, false, false},
                                           FlipCase{"TwoCellFootprint", kTwoCellShop, 0, true, false, false},
                                           FlipCase{"Tree", 0, 1, true, true, true},
                                           FlipCase{"Road", 0, 0, true, false, false}),
                         [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });

// Three delete fields are kept apart because they vary independently. The second office of its
// type is deletable while its button is still hidden on the first page, and a lived-in home is
// deletable although its label is dimmed.
struct RowCase {
    const char* name;
    int type;
    bool withClone;
    int builtCount;
    // The middle button: its tag, its label ("" for none), whether it works.
    int middleTag;
    const char* middleLabel;
    bool middleEnabled;
    bool statsShown;
    bool deleteShown;
    bool moveShown;
    bool deletable;
    bool deleteDimmed;
};

class BottomRowTest : public BuildingInfoTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(BottomRowTest, TheRowOffersWhatTheCellAllows)
{
    const RowCase& param = GetParam();
    Terrain* cell = builtAt(20, 20, param.type);
    if (param.withClone) {
        putClone(cell, 0);
    }
    // The count of this type is fixed before opening, since it decides whether a workplace may go:
    // with 1 it must stay, with 2 it becomes deletable.
    setBuiltCount(param.type, param.builtCount);
    BuildingInfo* info = openOn(cell);
    ASSERT_NE(info, nullptr);
    engine::Menu* row = info->getBottomMenu();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getPosition(), info->getCenter() + engine::Point(0, -175));
    EXPECT_EQ(row->getOpacity(), BuildingInfo::ROW_OPACITY);

    EXPECT_EQ(shownItem(info, BuildingInfo::STATS_TAG), param.statsShown);
    EXPECT_EQ(shownItem(info, BuildingInfo::DELETE_TAG), param.deleteShown);
    EXPECT_EQ(shownItem(info, BuildingInfo::MOVE_TAG), param.moveShown);
    EXPECT_EQ(info->isDeletable(), param.deletable);
    // The label shares its tag with the button that holds it. It has to exist even where the
    // button is hidden, since a later page may bring it into view.
    engine::LabelTTF* deleteLabel = info->bottomLabel(BuildingInfo::DELETE_TAG, BuildingInfo::DELETE_TAG);
    ASSERT_NE(deleteLabel, nullptr);
    EXPECT_EQ(deleteLabel->getOpacity(), param.deleteDimmed ? BuildingInfo::DIMMED_OPACITY : 255);

    // The middle button: the one that is neither STATS, DELETE nor MOVE.
    ASSERT_EQ(row->getChildren().size(), 4u);
    // The middle button is found by elimination because its tag depends on the cell: WORK,
    // MAINTENANCE, or -1 for the residence variants with a clone.
    engine::MenuItem* middle = nullptr;
    for (engine::Node* child : row->getChildren()) {
        const int tag = child->getTag();
        if (tag != BuildingInfo::STATS_TAG && tag != BuildingInfo::DELETE_TAG && tag != BuildingInfo::MOVE_TAG) {
            middle = dynamic_cast<engine::MenuItem*>(child);
        }
    }
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->getTag(), param.middleTag);
    EXPECT_EQ(middle->isEnabled(), param.middleEnabled);
    // The text stays empty if the button has no label. That differs from a label holding one
    // space, which is what a residence that cannot be painted shows.
    std::string shownLabel;
    for (engine::Node* child : middle->getChildren()) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) {
            shownLabel = label->getString();
        }
    }
    EXPECT_EQ(shownLabel, param.middleLabel);
    // Every button wears the building's colour; its labels stay white.
    auto* stats = dynamic_cast<engine::MenuItemImage*>(info->bottomButton(BuildingInfo::STATS_TAG));
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->getNormalImage()->getColor(), colourOf(param.type));
    EXPECT_EQ(info->bottomLabel(BuildingInfo::STATS_TAG, BuildingInfo::STATS_TAG)->getColor(),
              engine::Color3B(255, 255, 255));
}

// Workplaces show STATS and need a second building of their type before they can be deleted.
// Residences show DELETE instead and are deletable even as the only one, but a resident dims the
// label. An office without a clone gets a disabled middle button.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BottomRowTest,
    ::testing::Values(
        // Nobody works there yet: WORK would do nothing, so it does not work.
        RowCase{"EmptyWorkplace", kQuillStamp, false, 1, BuildingInfo::WORK_TAG, "", false, true, false, true, false,
                true},
        RowCase{"StaffedWorkplace", kQuillStamp, true, 1, BuildingInfo::WORK_TAG, "WORK", true, true, false, true, false,
                true},
        RowCase{"SecondOfItsType", kQuillStamp, true, 2, BuildingInfo::WORK_TAG, "WORK", true, true, false, true, true,
                false},
        RowCase{"ArrivalCenter", kArrivalCenter, true, 1, BuildingInfo::MAINTENANCE_TAG, "MAINTENANCE", true, true, false,
                true, false, true},
        RowCase{"EmptyResidence", kPodCottage, false, 1, BuildingInfo::WORK_TAG, "", false, false, true, true, true,
                false},
        RowCase{"LivedInResidence", kPodCottage, true, 1, -1, "PAINT", true, false, true, true, true, true},
        RowCase{"UnpaintableResidence", kBungalow, true, 1, -1, " ", false, false, true, true, true, true}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST_F(BuildingInfoTest, AResidenceShowsDeleteInThePlaceOfStats)
{
    BuildingInfo* info = openOn(builtAt(20, 20, kPodCottage));
    ASSERT_NE(info, nullptr);
    auto* remove = dynamic_cast<engine::MenuItemImage*>(info->bottomButton(BuildingInfo::DELETE_TAG));
    engine::MenuItem* stats = info->bottomButton(BuildingInfo::STATS_TAG);
    ASSERT_NE(remove, nullptr);
    ASSERT_NE(stats, nullptr);
    // The hidden STATS button keeps its position, and DELETE is set by it with a shift of 3.
    // Moving STATS therefore moves DELETE on a residence too.
    EXPECT_EQ(remove->getPosition(), stats->getPosition() + engine::Point(3, 0));
    // DELETE borrows the pictures of the move button, with the pressed one as its resting look and
    // the other for the touch.
    EXPECT_EQ(pictureOf(remove->getNormalImage()), "Movebtn_pressed.png");
    EXPECT_EQ(pictureOf(remove->getSelectedImage()), "Movebtn.png");
    EXPECT_EQ(remove->getNormalImage()->getColor(), colourOf(kPodCottage));
}

TEST_F(BuildingInfoTest, AWorkingWorkplaceShowsItsCountdownAndHidesWork)
{
    Terrain* cell = builtAt(20, 20, kQuillStamp);
    putClone(cell, 0);
    // The timer is set before opening, so the popup has to show a cycle already in progress
    // without any press of WORK.
    cell->setStimulateTimer(125);
    BuildingInfo* info = openOn(cell);
    ASSERT_NE(info, nullptr);
    engine::LabelTTF* work = info->bottomLabel(BuildingInfo::WORK_TAG, BuildingInfo::WORK_TAG);
    ASSERT_NE(work, nullptr);
    EXPECT_FALSE(work->isVisible());
    engine::String* time = SharedData::ConvertTimeToString(125);
    ASSERT_NE(time, nullptr);
    engine::LabelTTF* countdown = findText(info, time->getStdString());
    ASSERT_NE(countdown, nullptr);
    // The row stands at -175, so the countdown at -176 appears in the very place of the hidden
    // WORK label.
    EXPECT_EQ(countdown->getPosition(), info->getCenter() + engine::Point(0, -176));
}

TEST_F(BuildingInfoTest, DuringATutorialTheRowIsDimmedAndTakesNoTouches)
{
    // The tutorial is switched on before the popup opens, because the row is dimmed and closed to
    // touches as it is built.
    game()->setTutorialBOOL(true);
    Terrain* cell = builtAt(20, 20, kQuillStamp);
    putClone(cell, 0);
    BuildingInfo* info = openOn(cell);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->getBottomMenu()->isTouchEnabled());
    for (int tag : {BuildingInfo::STATS_TAG, BuildingInfo::DELETE_TAG, BuildingInfo::MOVE_TAG}) {
        EXPECT_EQ(info->bottomLabel(tag, tag)->getOpacity(), BuildingInfo::DIMMED_OPACITY) << tag;
    }
    // Switched on again after a question, it still takes none.
    info->DisableMenu();
    info->EnableMenu();
    step(0.1);
    EXPECT_FALSE(info->getBottomMenu()->isTouchEnabled());
    // The resident menu is the counterpart: it shows that the delayed enabling did run, so the row
    // stayed off because of the tutorial and not because nothing had happened yet.
    EXPECT_TRUE(info->getResidentMenu()->isTouchEnabled());
    game()->setTutorialBOOL(false);
}

// ---- the page machine ----

class PageMachineTest : public BuildingInfoTest {
protected:
    BuildingInfo* openWorkplace(int type = kQuillStamp)
    {
        Terrain* cell = builtAt(20, 20, type);
        putClone(cell, 0);
        return openOn(cell);
    }
    static bool labelShown(BuildingInfo* info, int button, int label)
    {
        engine::LabelTTF* found = info->bottomLabel(button, label);
        // One button holds several labels that take turns, so a button's tag alone does not say
        // what it offers. A label that does not exist counts as not shown.
        return found && shownOnScreen(found);
    }
    static void expectFirstPage(BuildingInfo* info)
    {
        EXPECT_EQ(info->getCurrentPage(), BuildingInfo::FIRST_PAGE);
        EXPECT_TRUE(info->getFirstPageNode()->isVisible());
        // The box is dereferenced, so these helpers suit workplaces that have one; a residence has
        // none. They also expect MOVE on the first page and DELETE on the others, which does not
        // hold for homes either.
        EXPECT_TRUE(info->getBackgroundBox()->isVisible());
        EXPECT_FALSE(info->getBackBtn()->isVisible());
        EXPECT_TRUE(labelShown(info, BuildingInfo::STATS_TAG, BuildingInfo::STATS_TAG));
        EXPECT_FALSE(labelShown(info, BuildingInfo::STATS_TAG, BuildingInfo::MORE_LABEL_TAG));
        EXPECT_TRUE(shownItem(info, BuildingInfo::MOVE_TAG));
        EXPECT_FALSE(shownItem(info, BuildingInfo::DELETE_TAG));
    }
    static void expectStatsPage(BuildingInfo* info)
    {
        // Mirror of the first page: the page node and its box go out of sight, the back button
        // appears, STATS turns into MORE, and DELETE takes over from MOVE.
        EXPECT_EQ(info->getCurrentPage(), BuildingInfo::STATS_PAGE);
        EXPECT_FALSE(info->getFirstPageNode()->isVisible());
        EXPECT_FALSE(info->getBackgroundBox()->isVisible());
        EXPECT_TRUE(info->getBackBtn()->isVisible());
        EXPECT_FALSE(labelShown(info, BuildingInfo::STATS_TAG, BuildingInfo::STATS_TAG));
        EXPECT_TRUE(labelShown(info, BuildingInfo::STATS_TAG, BuildingInfo::MORE_LABEL_TAG));
        EXPECT_FALSE(shownItem(info, BuildingInfo::MOVE_TAG));
        EXPECT_TRUE(shownItem(info, BuildingInfo::DELETE_TAG));
    }
};

TEST_F(PageMachineTest, StatsThenMoreAndTheBackButtonWalksBack)
{
    // The flip has to be unlocked here, otherwise its menu would be null and the checks that it
    // hides and returns could not be made.
    game()->setIsSchMagicBuilt(true);
    BuildingInfo* info = openWorkplace();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->getFlipMenu(), nullptr);
    expectFirstPage(info);

    press(info->bottomButton(BuildingInfo::STATS_TAG));
    expectStatsPage(info);
    EXPECT_FALSE(info->getFlipMenu()->isVisible());
    EXPECT_TRUE(labelShown(info, BuildingInfo::DELETE_TAG, BuildingInfo::DELETE_TAG));

    press(info->bottomButton(BuildingInfo::STATS_TAG));
    EXPECT_EQ(info->getCurrentPage(), BuildingInfo::MORE_PAGE);
    // With MORE as the last page, the button that led here loses its label too, as there is
    // nothing further to announce.
    EXPECT_FALSE(labelShown(info, BuildingInfo::STATS_TAG, BuildingInfo::MORE_LABEL_TAG));
    // A third press has nowhere further to go.
    press(info->bottomButton(BuildingInfo::STATS_TAG));
    EXPECT_EQ(info->getCurrentPage(), BuildingInfo::MORE_PAGE);

    // Back goes one page at a time, from MORE to STATS and then to the first page. The final check
    // shows that the popup itself stayed open throughout.
    press(info->getBackBtn()->getChildByTag(PopupUIBase::kBackItemTag));
    expectStatsPage(info);
    press(info->getBackBtn()->getChildByTag(PopupUIBase::kBackItemTag));
    expectFirstPage(info);
    EXPECT_TRUE(info->getFlipMenu()->isVisible());
    EXPECT_EQ(shown<BuildingInfo>(), info);
}

TEST_F(PageMachineTest, TheTownHallShowsAboutInThePlaceOfDelete)
{
    BuildingInfo* info = openWorkplace(kTownHall);
    ASSERT_NE(info, nullptr);
    press(info->bottomButton(BuildingInfo::STATS_TAG));
    EXPECT_FALSE(labelShown(info, BuildingInfo::DELETE_TAG, BuildingInfo::DELETE_TAG));
    // The DELETE button has a second label for this building. The button stays in place, so its
    // handling has to tell the two apart by the building and not by the button's tag.
    EXPECT_TRUE(labelShown(info, BuildingInfo::DELETE_TAG, BuildingInfo::ABOUT_LABEL_TAG));
    info->backToPrevScreen();
    expectFirstPage(info);
    EXPECT_FALSE(labelShown(info, BuildingInfo::DELETE_TAG, BuildingInfo::ABOUT_LABEL_TAG));
}

TEST_F(PageMachineTest, TheArrivalCenterHidesMaintenanceOffItsFirstPage)
{
    BuildingInfo* info = openWorkplace(kArrivalCenter);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(labelShown(info, BuildingInfo::MAINTENANCE_TAG, BuildingInfo::MAINTENANCE_TAG));
    press(info->bottomButton(BuildingInfo::STATS_TAG));
    EXPECT_EQ(info->getCurrentPage(), BuildingInfo::STATS_PAGE);
    // MAINTENANCE belongs to the first page, so leaving that page must hide it and returning must
    // bring it back, in the same way as the page's own content.
    EXPECT_FALSE(labelShown(info, BuildingInfo::MAINTENANCE_TAG, BuildingInfo::MAINTENANCE_TAG));
    info->backToPrevScreen();
    EXPECT_TRUE(labelShown(info, BuildingInfo::MAINTENANCE_TAG, BuildingInfo::MAINTENANCE_TAG));
}

TEST_F(PageMachineTest, AHelpShortcutOpensMoreAndItsBackLeadsToTheFirstPage)
{
    game()->setIsSchMagicBuilt(true);
    BuildingInfo* info = openWorkplace();
    ASSERT_NE(info, nullptr);
    // The shortcut jumps over the STATS page. Back must then lead to the first page, where the
    // player came from, and not to STATS as it would after two presses.
    info->shortcutToMorePage();
    EXPECT_EQ(info->getCurrentPage(), BuildingInfo::MORE_PAGE);
    EXPECT_FALSE(info->getFirstPageNode()->isVisible());
    EXPECT_FALSE(info->getFlipMenu()->isVisible());
    EXPECT_FALSE(labelShown(info, BuildingInfo::STATS_TAG, BuildingInfo::STATS_TAG));
    EXPECT_FALSE(labelShown(info, BuildingInfo::STATS_TAG, BuildingInfo::MORE_LABEL_TAG));
    EXPECT_TRUE(shownItem(info, BuildingInfo::DELETE_TAG));
    EXPECT_FALSE(shownItem(info, BuildingInfo::MOVE_TAG));

    press(info->getBackBtn()->getChildByTag(PopupUIBase::kBackItemTag));
    expectFirstPage(info);
    EXPECT_TRUE(info->getFlipMenu()->isVisible());
    // The back button walks the ordinary pages again afterwards.
    press(info->bottomButton(BuildingInfo::STATS_TAG));
    press(info->bottomButton(BuildingInfo::STATS_TAG));
    press(info->getBackBtn()->getChildByTag(PopupUIBase::kBackItemTag));
    // The special way back is used up after one return. Reaching MORE by two presses makes Back
    // stop at STATS again, so the shortcut leaves nothing behind.
    expectStatsPage(info);
}

TEST_F(PageMachineTest, TheBackKeyWalksBackAPageAndThenCloses)
{
    BuildingInfo* info = openWorkplace();
    ASSERT_NE(info, nullptr);
    // The second back key takes the popup off the screen, and its parent is still examined after
    // that. The extra reference keeps the object alive until the release at the end.
    info->retain();
    press(info->bottomButton(BuildingInfo::STATS_TAG));
    // The key is reported as handled both times, though the effects differ: off the first page it
    // goes back a page, and on the first page it closes the popup.
    EXPECT_TRUE(backKey());
    EXPECT_EQ(info->getCurrentPage(), BuildingInfo::FIRST_PAGE);
    EXPECT_EQ(shown<BuildingInfo>(), info);
    EXPECT_TRUE(backKey());
    step(0.2);
    EXPECT_EQ(info->getParent(), nullptr);
    EXPECT_EQ(page(), 0);
    info->release();
}

// ---- menus around a question ----

TEST_F(BuildingInfoTest, MenusStopTakingTouchesAroundAQuestionAndComeBackLater)
{
    // Unlocking the flip brings its menu into existence, so that all five menus of the list can be
    // checked.
    game()->setIsSchMagicBuilt(true);
    Terrain* cell = builtAt(20, 20, kQuillStamp);
    putClone(cell, 0);
    BuildingInfo* info = openOn(cell);
    ASSERT_NE(info, nullptr);
    const std::vector<engine::Menu*> menus = {info->getBottomMenu(), info->getResidentMenu(), info->getCloseBtn(),
                                              info->getBackBtn(), info->getFlipMenu()};
    for (engine::Menu* menu : menus) {
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isTouchEnabled());
    }
    info->DisableMenu();
    for (engine::Menu* menu : menus) {
        EXPECT_FALSE(menu->isTouchEnabled());
    }
    // The answer's own touch must not reach them: they wait a moment.
    info->EnableMenu();
    for (engine::Menu* menu : menus) {
        EXPECT_FALSE(menu->isTouchEnabled());
    }
    // A tenth of a second is enough for the delayed enabling to take effect. Checking before and
    // after it proves that the touches return late and do return.
    step(0.1);
    for (engine::Menu* menu : menus) {
        EXPECT_TRUE(menu->isTouchEnabled());
    }
    // A question asked again before the moment is over keeps them off.
    info->EnableMenu();
    info->DisableMenu();
    // Waiting as long as before shows that the later disabling cancelled the pending one;
    // otherwise the menus would come alive under an open question.
    step(0.1);
    EXPECT_FALSE(info->getBottomMenu()->isTouchEnabled());
}

// ---- the egg event ----

struct EggCase {
    const char* name;
    // The three inputs are independent: the event itself, the finished mission, and the key
    // already found. The egg is expected only with the first set and both others clear.
    bool eventRuns;
    bool missionDone;
    bool keyRecorded;
    bool shown;
};

class EggTest : public BuildingInfoTest, public ::testing::WithParamInterface<EggCase> {};

TEST_P(EggTest, TheEggShowsUntilItsMissionHasIt)
{
    const EggCase& param = GetParam();
    game()->setHaveEasterEvent(param.eventRuns);
    MissionSystem* missions = game()->getMissionSys();
    ASSERT_NE(missions, nullptr);
    // The Arrival Center's "Event" is 8-1-1.
    missions->setUniqueDoneDict(engine::Dictionary::create());
    // Both records start empty, so progress stored earlier cannot hide the egg in the cases that
    // expect it.
    missions->setMissionReqDoneDict(engine::Dictionary::create());
    if (param.missionDone) {
        // The first number of 8-1-1 is the key in both records. A finished mission is marked
        // directly under 8.
        missions->getUniqueDoneDict()->setObject(engine::Integer::create(1), 8);
    }
    if (param.keyRecorded) {
        // A found key goes one level deeper: under the number 8 lies another dictionary, whose
        // keys are text, hence "1" in quotes.
        auto* keys = engine::Dictionary::create();
        keys->setObject(engine::Integer::create(1), "1");
        missions->getMissionReqDoneDict()->setObject(keys, 8);
    }
    BuildingInfo* info = openOn(builtAt(20, 20, kArrivalCenter));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getHasEventItem(), param.shown);
    if (!param.shown) {
        // Without an egg the menu is never made, so users of it have to expect null and not an
        // invisible menu.
        EXPECT_EQ(info->getEventItemMenu(), nullptr);
        return;
    }
    ASSERT_NE(info->getEventItemMenu(), nullptr);
    auto* egg = dynamic_cast<engine::MenuItemImage*>(info->getEventItemMenu()->getChildren()[0]);
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(pictureOf(egg->getNormalImage()), "Egg_1.png");
    // The egg carries the building's type as its tag, so the press can be traced to the Arrival
    // Center.
    EXPECT_EQ(egg->getTag(), kArrivalCenter);
    EXPECT_EQ(egg->getPosition(), info->getCenter() + engine::Point(-68, 170));

    // Collecting it records the key and hides it; the table keeps no message.
    press(egg);
    EXPECT_FALSE(info->getEventItemMenu()->isVisible());
    // In this case nothing had been recorded before, so collecting must also create the inner
    // dictionary under 8 before it can store the key.
    auto* keys = engine::dynamicCast<engine::Dictionary>(missions->getMissionReqDoneDict()->objectForKey(8));
    ASSERT_NE(keys, nullptr);
    EXPECT_NE(keys->objectForKey("1"), nullptr);
    auto* entry = engine::dynamicCast<engine::Dictionary>(game()->getBuildingDictionary()->objectForKey("60"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->objectForKey("message"), nullptr);
    game()->setHaveEasterEvent(false);
}

INSTANTIATE_TEST_SUITE_P(Missions, EggTest,
                         ::testing::Values(EggCase{"Running", true, false, false, true},
                                           EggCase{"NoEvent", false, false, false, false},
                                           EggCase{"MissionDone", true, true, false, false},
                                           EggCase{"KeyAlreadyFound", true, false, true, false}),
                         [](const ::testing::TestParamInfo<EggCase>& info) { return std::string(info.param.name); });

// ---- opened by a tap ----

struct TapCase {
    const char* name;
    int type;
    int tree;
    int road;
};

class TapOpensTest : public BuildingInfoTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapOpensTest, TappingAFinishedCellOpensItsPopup)
{
    const TapCase& param = GetParam();
    // A tree and a road have building type 0 and are told apart by the two values set next. Both
    // still have to open this popup.
    Terrain* cell = builtAt(20, 20, param.type);
    cell->setTree(param.tree);
    cell->setRoad(param.road);
    step(0.2);
    // The tap goes through the city's own handler, unlike most tests here, which open the popup
    // directly. This covers the choice of popup for a finished cell as well as the popup itself.
    city->handleTerrainTap(cell);
    step(0.2);
    BuildingInfo* info = shown<BuildingInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTerrain(), cell);
    EXPECT_EQ(page(), 5);
}

INSTANTIATE_TEST_SUITE_P(Cells, TapOpensTest,
                         ::testing::Values(TapCase{"Workplace", kQuillStamp, 0, 0}, TapCase{"Residence", kPodCottage, 0, 0},
                                           TapCase{"ArrivalCenter", kArrivalCenter, 0, 0}, TapCase{"Tree", 0, 1, 0},
                                           TapCase{"Road", 0, 0, 1}),
                         [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST_F(BuildingInfoTest, ATapOnTheSecondCellOpensTheBuilding)
{
    Terrain* main = builtAt(20, 20, kTwoCellShop);
    Terrain* second = cellAt(21, 20);
    second->AddPairBuilding(main->getLocation());
    step(0.2);
    // The tap lands on the half that merely points to the main cell. The popup has to describe the
    // main one, as it does when opened on the second half directly.
    city->handleTerrainTap(second);
    step(0.2);
    BuildingInfo* info = shown<BuildingInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTerrain(), main);
}

} // namespace
