/*
 * Builds two pages of landscape tile buttons and turns a tap into a build confirmation. Both
 * initialisers go through initFrame, which makes the menu that makeButton fills, so it must run
 * first. A button carries only its tag: a tap maps the tag to a tile code, stores that code as the
 * selection, and addPath looks up the item id and kind to confirm. Buildings already built decide
 * which rows appear.
 */
#include "city/PathSelectionMenu.h"

#include "city/LandscapeCatalogue.h"
#include "city/LandscapeRows.h"
#include "engine/menu/Menu.h"
#include "engine/services/AudioEngine.h"
#include "ui/CityScreen.h"
#include "state/SharedData.h"
#include "state/Translation.h"

#include <iterator>

namespace {

constexpr int kSkiLodge = 124;
constexpr int kMenuZ = 9;
constexpr int kHintZ = 3;
constexpr int kTopRowY = 350;
constexpr int kRowPitch = 50;

const engine::Color3B kRoadwaysTint(85, 161, 245);
const engine::Color3B kGroundTint(85, 245, 161);

// Button tags 2 to 7 to their tile codes.
constexpr signed char kTileCodes[] = {4, 7, 9, 10, 11, 12};
// The position in kTileCodes is the tag minus this, so the codes must stay in the order of the
// button tags, without gaps.
constexpr int kFirstTag = PathSelectionMenu::WATERWAYS_TAG;

// Links a tile code to the pair that the confirmation needs. The two snow tiles share a kind and
// differ by item id; the other tiles have -1 there.
struct Tile {
    int code;
    int itemId;
    int kind;
};
constexpr Tile kTiles[] = {
    {4, -1, LandscapeCatalogue::KIND_RIVER}, {7, -1, LandscapeCatalogue::KIND_ROAD},
    {9, -1, LandscapeCatalogue::KIND_GRASS}, {10, -1, LandscapeCatalogue::KIND_WATER},
    {11, 1, LandscapeCatalogue::KIND_SNOW},  {12, 2, LandscapeCatalogue::KIND_SNOW},
};

} // namespace

PathSelectionMenu* PathSelectionMenu::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<PathSelectionMenu>(type, showBack, delegate);
}

PathSelectionMenu* PathSelectionMenu::createPopupTerrain(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    // This page is initialised through initPopupTerrain, so it is created by hand: deleted when
    // that fails, autoreleased otherwise. A caller that wants to keep it must retain it or add it
    // to a parent.
    auto* popup = new PathSelectionMenu();
    if (!popup->initPopupTerrain(type, showBack, delegate)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

int PathSelectionMenu::tileCodeForTag(int tag)
{
    // Tag 5 gives index 3 and so code 10; tag 1 gives -1 and tag 8 gives 6, both outside the
    // table, so both return 0.
    const int index = tag - kFirstTag;
    if (index < 0 || index >= static_cast<int>(std::size(kTileCodes))) {
        return 0;
    }
    return kTileCodes[index];
}

bool PathSelectionMenu::confirmationFor(int tileCode, int& itemId, int& kind)
{
    // On a miss itemId and kind are left as they were, so callers must test the result before
    // using them.
    for (const Tile& tile : kTiles) {
        if (tile.code == tileCode) {
            itemId = tile.itemId;
            kind = tile.kind;
            return true;
        }
    }
    return false;
}

bool PathSelectionMenu::initFrame(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    landscaperows::addFrame(this, _("LANDSCAPE"));
    tileMenu = engine::Menu::create();
    // Button positions are relative to this point: row 0, at y 350, ends up 110 above the popup's
    // centre.
    tileMenu->setPosition(getCenter() + engine::Point(1, -240));
    addChild(tileMenu, kMenuZ);
    return true;
}

engine::MenuItem* PathSelectionMenu::makeButton(const std::string& text, int tag, int labelTag, int row,
                                                bool unscaledLabel)
{
    // The flag chooses the tint as well as the label's scaling, so it also tells the roadways
    // page's buttons from the ground page's.
    const engine::Color3B& tint = unscaledLabel ? kRoadwaysTint : kGroundTint;
    engine::MenuItem* button = landscaperows::makeRow(engine::menuCallback(this, &PathSelectionMenu::chooseTerrain),
                                                      tint, _(text), labelTag, unscaledLabel);
    button->setTag(tag);
    int itemId = 0;
    int kind = 0;
    // The same lookup serves addPath, so the item shown on the row is the one its confirmation
    // opens for.
    if (confirmationFor(tileCodeForTag(tag), itemId, kind)) {
        landscaperows::showItem(button, kind, itemId, labelTag);
    }
    // Rows go down by 50: row 0 stands at 350, row 1 at 300, row 2 at 250.
    button->setPosition(0, static_cast<float>(kTopRowY - kRowPitch * row));
    tileMenu->addChild(button);
    return button;
}

engine::MenuItem* PathSelectionMenu::makeTerrainMenuItem(const std::string& text, int tag, int labelTag, int row)
{
    return makeButton(text, tag, labelTag, row, false);
}

bool PathSelectionMenu::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!initFrame(type, showBack, delegate)) {
        return false;
    }
    makeButton("ROADWAYS", ROADWAYS_TAG, 103, 0, true);
    // Waterways can keep a fixed row 1 because the roadways button above it is always made.
    if (SharedData::getInstance()->isLakeHouseBuilt()) {
        makeButton("WATERWAYS", WATERWAYS_TAG, 102, 1, true);
    }
    tileSelection = 0;
    landscaperows::addHint(this, _("HINT: ROADS AND WATERWAYS DO NOT USE LAND! BUILD FREELY!"), -1, kHintZ);
    return true;
}

bool PathSelectionMenu::initPopupTerrain(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!initFrame(type, showBack, delegate)) {
        return false;
    }
    SharedData* game = SharedData::getInstance();
    // Counts only the rows really made, so a locked tile leaves no gap. With the dock and the ski
    // lodge but no green house, water takes row 0 and the snow tiles rows 1 and 2.
    int row = 0;
    if (game->isBuildingBuild(building::GREEN_HOUSE)) {
        makeTerrainMenuItem("GRASS", GRASS_TAG, GRASS_TAG, row++);
    }
    if (game->isBuildingBuild(building::DOCK)) {
        makeTerrainMenuItem("WATER", WATER_TAG, WATER_TAG, row++);
    }
    if (game->isBuildingBuild(kSkiLodge)) {
        makeTerrainMenuItem("SNOW BUMP", SNOW_BUMP_TAG, 103, row++);
        makeTerrainMenuItem("SNOW FLAT", SNOW_FLAT_TAG, 103, row++);
    }
    tileSelection = 0;
    landscaperows::addHint(this, _("HINT: GRASS AND WATER DO NOT USE LAND! BUILD FREELY!"), -1, kHintZ);
    return true;
}

void PathSelectionMenu::chooseTerrain(engine::Ref* sender)
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    auto* button = dynamic_cast<engine::Node*>(sender);
    // A sender that is not a node, or whose tag has no tile, gives 0; the sound has played by
    // then, but the earlier selection stays and no confirmation opens.
    const int code = button ? tileCodeForTag(button->getTag()) : 0;
    if (code > 0) {
        tileSelection = code;
        addPath();
    }
}

void PathSelectionMenu::addPath()
{
    int itemId = 0;
    int kind = 0;
    // The selection is 0 until a tile is chosen, and no table row has that code, so a call before
    // any choice does nothing.
    if (!confirmationFor(tileSelection, itemId, kind)) {
        return;
    }
    landscaperows::openConfirmation(this, itemId, kind);
}

void PathSelectionMenu::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    // Without a city screen only the base class's step back happens.
    if (CityScreen* city = getCityScreen()) {
        // The switch removes this page: keep it alive to the end of the frame.
        retain();
        autorelease();
        city->switchPopupLayers(PopupId::LandScapeSelectionMenu, nullptr);
    }
}
