/*
 * Shows the landscape choices as one popup whose pages replace one another: the top categories,
 * the tree list, the decor classes, the shoreline classes and the lists of pieces. currentState
 * names the open page, and the openers, the scrolling and the way back branch on it. Rows of a
 * scrolling list pass through layOutRow, which stores each row and its resting position at the
 * same index; dragging and snapping depend on that pairing. A tapped piece goes on to its
 * confirmation, while paths and terrain switch to popups of their own.
 */
#include "city/LandScapeSelectionMenu.h"

#include "city/LandscapeCatalogue.h"
#include "city/LandscapeRows.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/services/AudioEngine.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PointArrayAdd.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kTapSound = "tap_03.mp3";
// The buildings that unlock the last decor and shore classes.
constexpr int kReefOutpost = 112;
constexpr int kFrozenShoreStation = 123;
constexpr int kIceSculptureStudio = 125;
// Marks the delayed action that ends the visibility refresh, so that snapRows can find a pending
// one and replace it.
constexpr int kSwitchVisibleStopTag = 0x1a5d;

const engine::Color3B kTreeTint(255, 213, 0);

struct CategoryButton {
    int tag;
    const char* label;
    int labelTag;
    engine::Color3B tint;
};

// The top page's categories, with the buildings that unlock them.
bool categoryShown(int tag)
{
    SharedData* game = SharedData::getInstance();
    switch (tag) {
    case LandScapeSelectionMenu::TREE_TAG:
        return game->isBuildingBuild(building::NURSERY);
    case LandScapeSelectionMenu::DECOR_TAG:
        return game->isParkBuilt();
    case LandScapeSelectionMenu::PATH_TAG:
        return game->isConstructionYardBuilt();
    case LandScapeSelectionMenu::TERRAIN_TAG:
        return game->isBuildingBuild(building::GREEN_HOUSE) || game->isBuildingBuild(building::DOCK);
    default:
        return false;
    }
}

const CategoryButton kTopCategories[] = {
    {LandScapeSelectionMenu::TREE_TAG, "TREE", 101, {255, 213, 0}},
    {LandScapeSelectionMenu::DECOR_TAG, "DECOR", 102, {255, 77, 6}},
    {LandScapeSelectionMenu::PATH_TAG, "PATH", 103, {85, 161, 245}},
    {LandScapeSelectionMenu::TERRAIN_TAG, "TERRAIN", 103, {85, 245, 161}},
};

// The decor classes; the last three only once their building stands.
struct DecorClass {
    // Doubles as the page state: the tapped button's tag is copied into currentState, so it has to
    // be a value that the state checks below recognise.
    int tag;
    const char* label;
    engine::Color3B tint;
    int unlockedBy; // 0: always
};
const DecorClass kDecorClasses[] = {
    {LandscapeCatalogue::BASIC, "BASIC", {255, 145, 55}, 0},
    {LandscapeCatalogue::INSPIRING, "INSPIRING", {255, 115, 55}, 0},
    {LandscapeCatalogue::SPECTACULAR, "SPECTACULAR", {255, 85, 55}, 0},
    {LandscapeCatalogue::MAGNIFICENT, "MAGNIFICENT", {255, 55, 55}, 0},
    {LandScapeSelectionMenu::SHORELINE, "SHORELINE", {55, 255, 155}, building::BEACH_HOUSE},
    {LandscapeCatalogue::OFFSHORE, "OFFSHORE", {55, 100, 255}, kReefOutpost},
    {LandscapeCatalogue::SNOW_DECOR, "SNOW DECOR", {55, 100, 255}, kIceSculptureStudio},
};

const DecorClass kShoreClasses[] = {
    {LandscapeCatalogue::FLAT_EDGES, "FLAT EDGES", {55, 255, 155}, 0},
    {LandscapeCatalogue::TAPERED, "TAPERED", {55, 255, 155}, 0},
    {LandscapeCatalogue::SNOW_FLAT_EDGES, "SNOW FLAT EDGES", {55, 100, 255}, kFrozenShoreStation},
    {LandscapeCatalogue::SNOW_TAPERED, "SNOW TAPERED", {55, 100, 255}, kFrozenShoreStation},
};

// A type of 0 stands for no condition and is answered without asking the game.
bool unlocked(int type) { return type == 0 || SharedData::getInstance()->isBuildingBuild(type); }

// The piece lists reached straight from the decor classes. The way back uses this to return there,
// so a new class of that sort has to be added here as well as to kDecorClasses.
bool isSpiritList(int state)
{
    return state == LandscapeCatalogue::BASIC || state == LandscapeCatalogue::INSPIRING ||
           state == LandscapeCatalogue::SPECTACULAR || state == LandscapeCatalogue::MAGNIFICENT ||
           state == LandscapeCatalogue::OFFSHORE || state == LandscapeCatalogue::SNOW_DECOR;
}

// The piece lists reached through the shoreline page. Going back from them leads to that page, and
// opening one removes the shoreline menu.
bool isShoreList(int state)
{
    return state == LandscapeCatalogue::FLAT_EDGES || state == LandscapeCatalogue::TAPERED ||
           state == LandscapeCatalogue::SNOW_FLAT_EDGES || state == LandscapeCatalogue::SNOW_TAPERED;
}

// Both edges belong to the band: a row exactly at kBandBottom or kBandTop is shown.
bool inBand(float y)
{
    return y >= LandScapeSelectionMenu::kBandBottom && y <= LandScapeSelectionMenu::kBandTop;
}

void playTap() { engine::AudioEngine::getInstance().playEffect(kTapSound); }

} // namespace

LandScapeSelectionMenu* LandScapeSelectionMenu::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<LandScapeSelectionMenu>(type, showBack, delegate);
}

LandScapeSelectionMenu::~LandScapeSelectionMenu()
{
    // The popup holds these three collections itself, and setting them to null gives up that hold.
    engine::assignRetained(treeBasePositions, static_cast<PointArrayAdd*>(nullptr));
    engine::assignRetained(otherBasePositions, static_cast<PointArrayAdd*>(nullptr));
    engine::assignRetained(items, static_cast<engine::Array*>(nullptr));
}

bool LandScapeSelectionMenu::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    landscaperows::addFrame(this, _("LANDSCAPE"));

    count = 0;
    // Set before the first button is made, because makeCategoryButton compares against
    // categoryMenu to tell the top page from a scrolling list. The top buttons therefore never
    // touch items, which is only created further down.
    categoryMenu = landscaperows::addListMenu(this, kMenuZ);
    for (const CategoryButton& button : kTopCategories) {
        // A locked category is skipped before layOutRow counts it, so the buttons that follow move
        // up and leave no gap.
        if (categoryShown(button.tag)) {
            makeCategoryButton(button.tag, &LandScapeSelectionMenu::chooseTerrain, button.tint, button.label,
                               button.labelTag, categoryMenu);
        }
    }

    treeMenu = landscaperows::addListMenu(this, kMenuZ);
    otherMenu = landscaperows::addListMenu(this, kMenuZ);
    shorelineMenu = landscaperows::addListMenu(this, kMenuZ);
    engine::assignRetained(treeBasePositions, PointArrayAdd::create(16));
    engine::assignRetained(otherBasePositions, PointArrayAdd::create(16));
    engine::assignRetained(items, engine::Array::create());
    currentState = TOP;

    landscaperows::addHint(this, _("HINT: YOU CAN BUILD SEVERAL PATHS AT ONCE. TAP MULTIPLE LOCATIONS BEFORE "
                                   "CONFIRMING."),
                           kHintTag, kHintZ);
    return true;
}

engine::MenuItem* LandScapeSelectionMenu::makeCategoryButton(int tag, Action action, const engine::Color3B& tint,
                                                             const std::string& text, int labelTag,
                                                             engine::Menu* menu)
{
    engine::MenuItem* button =
        landscaperows::makeRow(engine::menuCallback(this, action), tint, _(text), labelTag, true);
    button->setTag(tag);
    // Buttons of the top page stay where they are and get no base positions. Buttons of the class
    // pages are recorded in otherBasePositions, and so can be dragged like the pieces.
    layOutRow(button, menu, menu == categoryMenu ? nullptr : otherBasePositions);
    return button;
}

engine::MenuItem* LandScapeSelectionMenu::makeLandscapeButton(int id, const std::string& label,
                                                              const engine::Color3B& tint, int kind)
{
    engine::MenuItem* row = landscaperows::makeRow(engine::menuCallback(this, &LandScapeSelectionMenu::buildLandscape),
                                                   tint, label, kRowLabelTag, true);
    // The tag carries the catalogue id; buildLandscape reads it back when the row is tapped.
    row->setTag(id);
    landscaperows::showItem(row, kind, id, kRowLabelTag);
    return row;
}

// Places the row at the next free position and counts it. Whoever starts a new page has to set
// count to 0 first, or its rows would begin below the top.
void LandScapeSelectionMenu::layOutRow(engine::MenuItem* row, engine::Menu* menu, PointArrayAdd* basePositions)
{
    // The first row (count 0) sits at kTopRowY and the fourth (count 3) three pitches below it.
    const engine::Point position(0, static_cast<float>(kTopRowY - kRowPitch * count));
    row->setPosition(position);
    row->setVisible(inBand(position.y));
    menu->addChild(row);
    if (basePositions) {
        // The position and the row are added together, so index i means the same row in both
        // lists. moveRows and snapRows pair them by index.
        basePositions->addControlPoint(position);
        items->addObject(row);
    }
    ++count;
}

// Drops the old menu along with its rows and returns an empty one at the same depth. A null
// argument is fine, which matters after the shoreline page has left otherMenu null.
engine::Menu* LandScapeSelectionMenu::replaceMenu(engine::Menu* old)
{
    if (old) {
        old->removeFromParentAndCleanup(true);
    }
    return landscaperows::addListMenu(this, kMenuZ);
}

void LandScapeSelectionMenu::removeShorelineMenu()
{
    if (shorelineMenu) {
        shorelineMenu->removeFromParentAndCleanup(true);
        shorelineMenu = nullptr;
    }
}

// Empties both halves of the row pairing at once. itemCount stays 0 until the opener has laid out
// the new rows, and SwitchVisible goes no further than that number.
void LandScapeSelectionMenu::clearList(PointArrayAdd* basePositions)
{
    basePositions->removeAllObjects();
    items->removeAllObjects();
    itemCount = 0;
}

void LandScapeSelectionMenu::chooseTerrain(engine::Ref* sender)
{
    playTap();
    auto* button = dynamic_cast<engine::Node*>(sender);
    // A sender that is not a node gives tag 0, which is meant to fall through to the default and
    // do nothing.
    const int tag = button ? button->getTag() : 0;
    SharedData* game = SharedData::getInstance();
    switch (tag) {
    case TREE_TAG:
    case DECOR_TAG:
        // The state goes first, because OpenCategoryA chooses the list to build from it.
        currentState = tag == TREE_TAG ? TREES : DECOR_CATEGORIES;
        categoryMenu->setVisible(false);
        OpenCategoryA();
        game->setCurrentUIPage(toInt(UIPage::LandscapeMenu));
        break;
    case PATH_TAG:
    case TERRAIN_TAG: {
        currentState = tag == PATH_TAG ? PATHS : GROUND;
        CityScreen* city = getCityScreen();
        if (city) {
            // The switch removes this popup: keep it alive to the end of the frame.
            retain();
            autorelease();
            city->switchPopupLayers(tag == PATH_TAG ? PopupId::PathSelectionMenu : PopupId::PathSelectionTerrain, nullptr);
        }
        break;
    }
    default:
        break;
    }
}

void LandScapeSelectionMenu::OpenCategoryA()
{
    count = 0;
    // The hint speaks of the top page's paths and is hidden on the pages below it;
    // backToPrevScreen shows it again.
    setLandscapeMenuTextVisitibity(false);
    if (currentState == TREES) {
        openTreeList();
    } else if (currentState == DECOR_CATEGORIES) {
        openDecorCategories();
    }
    itemCount = static_cast<int>(items->count());
}

void LandScapeSelectionMenu::openTreeList()
{
    clearList(treeBasePositions);
    // The tree menu is emptied and filled again, whereas the decor pages get a new menu each time.
    treeMenu->removeAllChildrenWithCleanup(true);
    struct Labelled {
        std::string label;
        int id;
    };
    std::vector<Labelled> rows;
    for (const LandscapeCatalogue::Row& tree :
         LandscapeCatalogue::trees(SharedData::getInstance()->getLandScapeDictionary())) {
        rows.push_back({Utilities::toUpperCopy(_(tree.name)), tree.id});
    }
    // Sorted by the translated label, so the order follows the language on screen. Trees with
    // equal labels keep their catalogue order because the sort is stable.
    std::stable_sort(rows.begin(), rows.end(), [](const Labelled& a, const Labelled& b) { return a.label < b.label; });
    for (const Labelled& row : rows) {
        layOutRow(makeLandscapeButton(row.id, row.label, kTreeTint, LandscapeCatalogue::KIND_TREE), treeMenu, treeBasePositions);
    }
    treeMenu->setVisible(true);
}

void LandScapeSelectionMenu::openDecorCategories()
{
    otherMenu = replaceMenu(otherMenu);
    clearList(otherBasePositions);
    for (const DecorClass& decorClass : kDecorClasses) {
        if (!unlocked(decorClass.unlockedBy)) {
            continue;
        }
        // Shoreline is the one class that leads to a further page of classes; the others open
        // their pieces directly.
        const Action action = decorClass.tag == SHORELINE ? &LandScapeSelectionMenu::OpenShorelineCategory
                                                          : &LandScapeSelectionMenu::OpenSpiritCategory;
        makeCategoryButton(decorClass.tag, action, decorClass.tint, decorClass.label, decorClass.tag, otherMenu);
    }
    otherMenu->setVisible(true);
}

// Tells whether the tap that just arrived was really the end of a drag. The mark is used up by
// asking: the first tap after a drag is refused and the next one is accepted. A handler should
// therefore ask only once for each tap.
bool LandScapeSelectionMenu::refuseCancelledTap()
{
    if (!tapCancelled) {
        return false;
    }
    tapCancelled = false;
    dragDistance = 0;
    return true;
}

void LandScapeSelectionMenu::OpenShorelineCategory(engine::Ref* sender)
{
    count = 0;
    playTap();
    // Going back has no sender and is never a cancelled tap.
    if (sender && refuseCancelledTap()) {
        return;
    }
    stopFling();
    // On the way back the sender is null, the cast gives null too, and the state stays as
    // backToPrevScreen has set it.
    if (auto* button = dynamic_cast<engine::Node*>(sender)) {
        currentState = button->getTag();
    }
    otherBasePositions->removeAllObjects();
    if (otherMenu) {
        // The decor page and the shoreline page share items and otherBasePositions, so only one of
        // them may exist at a time. The pointer is cleared because the menu is gone; replaceMenu
        // and backToPrevScreen both allow for null.
        otherMenu->removeFromParentAndCleanup(true);
        otherMenu = nullptr;
    }
    removeShorelineMenu();
    shorelineMenu = landscaperows::addListMenu(this, kMenuZ);
    items->removeAllObjects();
    for (const DecorClass& shoreClass : kShoreClasses) {
        if (unlocked(shoreClass.unlockedBy)) {
            makeCategoryButton(shoreClass.tag, &LandScapeSelectionMenu::OpenSpiritCategory, shoreClass.tint,
                               shoreClass.label, shoreClass.tag, shorelineMenu);
        }
    }
    shorelineMenu->setVisible(true);
    itemCount = static_cast<int>(items->count());
}

void LandScapeSelectionMenu::OpenSpiritCategory(engine::Ref* sender)
{
    playTap();
    if (refuseCancelledTap()) {
        return;
    }
    // A coasting list is halted before its rows are thrown away, so the new page does not inherit
    // the movement.
    stopFling();
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) {
        return;
    }
    // The tag is read while the button's menu still stands. The lines below remove that menu, and
    // the button is not used again after this.
    currentState = button->getTag();
    count = 0;
    if (isShoreList(currentState)) {
        removeShorelineMenu();
    }
    otherMenu = replaceMenu(otherMenu);
    clearList(otherBasePositions);

    std::vector<LandscapeCatalogue::Row> pieces =
        LandscapeCatalogue::decorPieces(SharedData::getInstance()->getLandScapeDictionary(), currentState);
    LandscapeCatalogue::sortByName(pieces);
    const engine::Color3B tint = LandscapeCatalogue::tintForState(currentState);
    for (const LandscapeCatalogue::Row& piece : pieces) {
        // Translated and raised to capitals first and cut last, so the limit applies to the text
        // that is really shown.
        const std::string label = Utilities::utfTruncate(Utilities::toUpperCopy(_(piece.name)),
                                                         landscaperows::kNameCharacters, "...");
        engine::MenuItem* row = makeLandscapeButton(piece.id, label, tint, LandscapeCatalogue::KIND_DECOR);
        // The label may be translated and cut, so the row also carries the catalogue's own name.
        row->setUserObject(engine::String::create(piece.name));
        layOutRow(row, otherMenu, otherBasePositions);
    }
    otherMenu->setVisible(true);
    itemCount = static_cast<int>(items->count());
}

void LandScapeSelectionMenu::buildLandscape(engine::Ref* sender)
{
    playTap();
    if (refuseCancelledTap()) {
        return;
    }
    auto* row = dynamic_cast<engine::Node*>(sender);
    if (!row) {
        return;
    }
    // A row's tag is only an id, so the kind comes from the open page: tree on the tree list,
    // decor for a state above 9, and 0 for anything else.
    int kind = 0;
    if (currentState == TREES) {
        kind = LandscapeCatalogue::KIND_TREE;
    } else if (currentState > 9) {
        kind = LandscapeCatalogue::KIND_DECOR;
    }
    // An item without a price opens nothing and the list stays.
    landscaperows::openConfirmation(this, row->getTag(), kind);
}

// The pointers are lent, not owned: they belong to the page now open and should not be kept once
// another page is built.
std::vector<engine::MenuItem*> LandScapeSelectionMenu::getRows() const
{
    std::vector<engine::MenuItem*> rows;
    for (int i = 0; i < static_cast<int>(items->count()); ++i) {
        rows.push_back(rowAt(i));
    }
    return rows;
}

engine::MenuItem* LandScapeSelectionMenu::rowAt(int index) const
{
    // The cast relies on layOutRow being the only place that fills items, and it adds nothing but
    // menu items. The index has to be below the count of items.
    return static_cast<engine::MenuItem*>(items->objectAtIndex(static_cast<std::size_t>(index)));
}

// Trees have positions of their own; every other state uses the shared list of the decor and
// shoreline pages.
PointArrayAdd* LandScapeSelectionMenu::basePositionsOfState() const
{
    return currentState == TREES ? treeBasePositions : otherBasePositions;
}

void LandScapeSelectionMenu::showRowIfInBand(engine::Node* row, float y) { row->setVisible(inBand(y)); }

// Moves the open list along with the finger. The offset gathers the travel in whole units, the
// fraction being cut off: 10 moved by 2.7 becomes 12.
void LandScapeSelectionMenu::moveRows(const engine::Point& delta, int& offset, PointArrayAdd* basePositions)
{
    offset = static_cast<int>(static_cast<float>(offset) + delta.y);
    dragDistance = static_cast<int>(static_cast<float>(dragDistance) + delta.y);
    // The distance is the net travel, up and down cancelling out. Once it has passed the slop the
    // mark remains, so dragging back to the start does not turn the touch into a tap again.
    if (std::abs(dragDistance) > kTapSlop) {
        tapCancelled = true;
    }
    const int rows = std::min(static_cast<int>(items->count()), static_cast<int>(basePositions->count()));
    for (int i = 0; i < rows; ++i) {
        engine::MenuItem* row = rowAt(i);
        if (tapCancelled) {
            // Takes the highlight off the row under the finger, since letting go will no longer
            // choose it.
            row->unselected();
        }
        // A snap still under way would go on pulling the row to its own target against the finger.
        row->stopAllActions();
        // The position is worked out from the resting place and the whole offset, not from where
        // the row is now, so an interrupted snap leaves no error behind.
        const engine::Point base = basePositions->getControlPointAtIndex(i);
        const float y = base.y + static_cast<float>(offset);
        row->setPosition(base.x, y);
        showRowIfInBand(row, y);
    }
}

void LandScapeSelectionMenu::MoveTreeMenu(const engine::Point& delta)
{
    moveRows(delta, treeScrollOffset, treeBasePositions);
}

void LandScapeSelectionMenu::MoveOtherMenu(const engine::Point& delta)
{
    moveRows(delta, otherScrollOffset, otherBasePositions);
}

// Glides the rows to their resting places shifted by the offset. The caller's scroll offset is not
// written here.
void LandScapeSelectionMenu::snapRows(int offset, PointArrayAdd* basePositions)
{
    const int rows = std::min(static_cast<int>(items->count()), static_cast<int>(basePositions->count()));
    for (int i = 0; i < rows; ++i) {
        const engine::Point base = basePositions->getControlPointAtIndex(i);
        rowAt(i)->runAction(
            engine::MoveTo::create(kSnapSeconds, {base.x, base.y + static_cast<float>(offset)}));
    }
    // The glide moves rows in and out of the band without passing through showRowIfInBand, so
    // visibility is refreshed on a timer while it lasts.
    schedule(&LandScapeSelectionMenu::SwitchVisible, kFlingStep);
    // The stop left over from an earlier snap is cancelled first; otherwise it would end this
    // refresh too soon.
    stopActionByTag(kSwitchVisibleStopTag);
    engine::Action* stop = engine::Sequence::create(
        engine::DelayTime::create(kRefreshSeconds),
        engine::CallFunc::create(this, &LandScapeSelectionMenu::UnScheduleSwitchVisible));
    stop->setTag(kSwitchVisibleStopTag);
    runAction(stop);
}

// Called with the speed of the released touch. An offset outside the list glides back to the
// nearer end, and one inside it hands the speed to UpdateScreen.
void LandScapeSelectionMenu::BounceMenu1(float, int speed)
{
    // The travel of this touch ends with it; a tap it cancelled stays cancelled.
    dragDistance = 0;
    int* offset = nullptr;
    // The comparison leans on the order of the states: DECOR_CATEGORIES has to stay below the
    // shoreline and piece states for them to scroll with the second offset.
    if (currentState == TREES) {
        offset = &treeScrollOffset;
    } else if (currentState >= DECOR_CATEGORIES) {
        offset = &otherScrollOffset;
    } else {
        return;
    }
    const int n = count;
    // Three cases: above the top goes back to 0, within the list coasts, and past the end goes to
    // the end. With ten rows the end is ten pitches less 280, while five rows or fewer return to
    // 0.
    if (*offset < 0) {
        *offset = 0;
    } else if (*offset < kRowPitch * n - 279) {
        flingSpeed = static_cast<float>(speed);
        // Unscheduled first so that a second release restarts the timer with the new speed and
        // does not add to a running one.
        unschedule(&LandScapeSelectionMenu::UpdateScreen);
        schedule(&LandScapeSelectionMenu::UpdateScreen, kFlingStep);
        return;
    } else {
        *offset = n > 5 ? kRowPitch * n - 280 : 0;
    }
    snapRows(*offset, basePositionsOfState());
}

void LandScapeSelectionMenu::UpdateScreen(float)
{
    // Only the tree list coasts. BounceMenu1 starts this timer for the decor pages as well, and
    // the first tick ends it there.
    if (currentState != TREES) {
        unschedule(&LandScapeSelectionMenu::UpdateScreen);
        return;
    }
    const int rows = std::min(static_cast<int>(items->count()), static_cast<int>(treeBasePositions->count()));
    float v = flingSpeed;
    // A positive speed carries the rows down, towards the start of the list; a negative one
    // carries them up. A speed of 0 takes the second branch, moves nothing and ends on its first
    // tick.
    if (v > 0) {
        for (int i = 0; i < rows; ++i) {
            engine::MenuItem* row = rowAt(i);
            // Judged on the first row, before any row has moved, so all rows take the same step in
            // this tick. Beyond the top a speed of 60 is cut to 40; with the 5 lost after each
            // tick the next steps are 25, 10 and -5, and then it ends.
            if (i == 0 && row->getPositionY() - v < kTopRowY) {
                v = v > 40 ? 40 : v - 10;
            }
            const float y = row->getPositionY() - v;
            row->setPositionY(y);
            showRowIfInBand(row, y);
        }
        // Friction: away from the top a speed of 12 moves the rows by 12, 7 and 2, 21 in all, and
        // then stops.
        v -= 5;
        if (v <= 0) {
            v = 0;
            unschedule(&LandScapeSelectionMenu::UpdateScreen);
            // The coasting may end with the first row below its resting place; the snap then
            // brings the whole list back to the top.
            if (rows > 0 && rowAt(0)->getPositionY() < kTopRowY) {
                snapRows(0, treeBasePositions);
            }
        }
    } else {
        for (int i = 0; i < rows; ++i) {
            engine::MenuItem* row = rowAt(i);
            const float y = row->getPositionY() - v;
            row->setPositionY(y);
            showRowIfInBand(row, y);
            if (i == 6 && y - v > 120) {
                v = v < -40 ? -40 : v + 10;
            }
        }
        // The same friction for the other direction: -12 becomes -7, then -2, then 3, which ends
        // the coasting.
        v += 5;
        if (v >= 0) {
            v = 0;
            unschedule(&LandScapeSelectionMenu::UpdateScreen);
            // A last row above 120 means that the list has run past its end. The target is the end
            // offset that BounceMenu1 uses for a list of more than five rows.
            if (rows > 0 && rowAt(rows - 1)->getPositionY() > 120) {
                snapRows(kRowPitch * count - 280, treeBasePositions);
            }
        }
    }
    // Stored only now, so that the tick works on one local speed and the next tick starts from
    // what is left.
    flingSpeed = v;
}

bool LandScapeSelectionMenu::isFlinging() const { return isScheduled(&LandScapeSelectionMenu::UpdateScreen); }

void LandScapeSelectionMenu::stopFling()
{
    // The speed is cleared along with the timer, so nothing of the old movement is left for a
    // later start.
    flingSpeed = 0;
    unschedule(&LandScapeSelectionMenu::UpdateScreen);
}

void LandScapeSelectionMenu::SwitchVisible(float)
{
    const int rows = std::min(itemCount, static_cast<int>(items->count()));
    for (int i = 0; i < rows; ++i) {
        engine::MenuItem* row = rowAt(i);
        showRowIfInBand(row, row->getPositionY());
    }
}

void LandScapeSelectionMenu::UnScheduleSwitchVisible()
{
    unschedule(&LandScapeSelectionMenu::SwitchVisible);
    // One last pass for the positions the rows ended on, since the timer's final tick may have
    // come before the last movement.
    SwitchVisible(0);
}

void LandScapeSelectionMenu::setLandscapeMenuTextVisitibity(bool visible)
{
    if (engine::Node* hint = getChildByTag(kHintTag)) {
        hint->setVisible(visible);
    }
}

void LandScapeSelectionMenu::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    SharedData* game = SharedData::getInstance();
    switch (currentState) {
    // The tree menu is only hidden, as the next opening refills it. A coasting list needs no stop
    // here: UpdateScreen ends itself once the state is no longer TREES.
    case TREES:
        game->setCurrentUIPage(toInt(UIPage::BuildMenu));
        currentState = TOP;
        categoryMenu->setVisible(true);
        treeMenu->setVisible(false);
        setLandscapeMenuTextVisitibity(true);
        break;
    case DECOR_CATEGORIES:
        stopFling();
        game->setCurrentUIPage(toInt(UIPage::BuildMenu));
        currentState = TOP;
        categoryMenu->setVisible(true);
        // Null is possible here because the shoreline page takes the decor menu away.
        if (otherMenu) {
            otherMenu->setVisible(false);
        }
        setLandscapeMenuTextVisitibity(true);
        break;
    case SHORELINE:
        // OpenCategoryA builds whatever page the state names, so the state has to change before
        // the call, here and in the branch for the piece lists.
        currentState = DECOR_CATEGORIES;
        removeShorelineMenu();
        OpenCategoryA();
        break;
    default:
        if (isSpiritList(currentState)) {
            stopFling();
            currentState = DECOR_CATEGORIES;
            OpenCategoryA();
        } else if (isShoreList(currentState)) {
            currentState = SHORELINE;
            // The null sender marks this as going back: no cancelled tap is looked for, and the
            // state set just above is kept.
            OpenShorelineCategory(nullptr);
        } else {
            // Reached from the top page, where going back leaves the popup altogether. Touches are
            // turned off first so that none arrives during the switch to the build menu.
            setTouchEnabled(false);
            if (CityScreen* city = getCityScreen()) {
                retain();
                autorelease();
                city->switchPopupLayers(PopupId::BuildMenu, nullptr);
            }
        }
        break;
    }
}
