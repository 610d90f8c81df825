/*
 * Puts the achievement tiles on screen and keeps them in step with the achievement system. What a
 * tile shows is decided in AchievementGalleryRules; the code here turns those answers into menu
 * items, lays them out in a sliding grid and handles taps. The tiles are snapshots: they read the
 * system when they are made, so a change shows up after refreshMenuGrid has thrown the grid away
 * and built another. init makes the label and the refresh button before the grid, because building
 * the grid ends by updating the page number and the arrows.
 */
#include "clones/AchievementGalleryMenu.h"

#include "clones/AchievementGalleryRules.h"
#include "clones/GalleryAchievementCard.h"
#include "engine/base/Array.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/SlidingMenuGrid.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"

namespace rules = AchievementGalleryRules;

namespace {

constexpr float kBackgroundRaise = 25;
constexpr float kArrowRaise = 20;
constexpr int kTitleSize = 32;
constexpr int kPageLabelSize = 32;
constexpr int kRefreshZ = 3;
const engine::Point kCoinOnTile{51, 51};
constexpr int kCoinZ = 4;

// Can be null, so the callers test it before use; createTile leans on the test in makeTiles.
AchievementSystem* achievementSystem() { return SharedData::getInstance()->getAchievementSys(); }

} // namespace

void AchievementGalleryMenu::registerInSwitch() { registerGallery<AchievementGalleryMenu>(kPopupId); }

AchievementGalleryMenu* AchievementGalleryMenu::create() { return createGallery<AchievementGalleryMenu>(); }

// init reaches the real frame builder through the qualified name GalleryMenu::initBackground. An
// unqualified call would land here and build nothing.
bool AchievementGalleryMenu::initBackground(const std::string&, const std::string&, const std::string&)
{
    return true;
}

bool AchievementGalleryMenu::init()
{
    if (!GalleryMenu::initBackground("Gallery_BG_tile.png", "Gallery_Arrow_button.png", "Gallery_Arrow_pressed.png")) {
        return false;
    }
    unusedFlag = false;
    if (AchievementSystem* achievements = achievementSystem()) {
        // Comes before makeTiles, so that whatever the visit changes in the system is already
        // there when the tiles read it.
        rules::noteVisit(*achievements);
    }
    const engine::Point c = centre;
    if (engine::Node* background = getBackground()) {
        background->setPosition(background->getPosition() + engine::Point(0, kBackgroundRaise));
    }
    PixelatedLabel* title = PixelatedLabel::create(_("ACHIEVEMENTS"), constants::STD_FONT(), kTitleSize);
    title->setPosition(c + engine::Point(0, 160));
    addChild(title, 2);

    raiseArrows(kArrowRaise);
    pageLabel = PixelatedLabel::create("", constants::STD_FONT(), kPageLabelSize);
    pageLabel->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    pageLabel->setPosition(c + engine::Point(0, -185));
    addChild(pageLabel, 2);

    auto* refresh = engine::MenuItemImage::create("Gallery_Refresh_Button.png", "Gallery_Refresh_Pressed.png",
                                                  [this](engine::Ref* sender) { refreshGCAchievement(sender); });
    // Where the previous arrow stands: the arrow is hidden on the first page.
    engine::MenuItem* previous = firstItem(previousArrowMenu);
    // Read after raiseArrows has run; the fixed offset serves when there is no previous arrow to
    // copy.
    refresh->setPosition(previous ? previous->getPosition() : c + engine::Point(-58, -180));
    refreshMenu = menuOf(refresh);
    addChild(refreshMenu, kRefreshZ);

    // Stays last: makeMenuGrid calls updateArrows, which sets the visibility of the refresh button
    // made above.
    makeMenuGrid(makeTiles());
    return true;
}

engine::Array* AchievementGalleryMenu::makeTiles()
{
    // Without an achievement system the array stays empty rather than null, and the grid is still
    // built from it.
    engine::Array* tiles = engine::Array::create();
    if (AchievementSystem* achievements = achievementSystem()) {
        for (int id : rules::shownIds(*achievements)) {
            tiles->addObject(createTile(id));
        }
    }
    return tiles;
}

engine::MenuItem* AchievementGalleryMenu::createTile(int id)
{
    // Needs an achievement system: the pointer is dereferenced unchecked, and makeTiles has tested
    // it before calling.
    const rules::Tile shown = rules::tileOf(*achievementSystem(), id);
    auto* tile = engine::MenuItemImage::create(shown.picture, shown.picture,
                                               [this](engine::Ref* sender) { itemClick(sender); });
    // The tag carries the achievement's id, which is how tileAt finds a tile again.
    tile->setTag(id);
    if (shown.rewardWaits) {
        PixelatedSprite* coin = PixelatedSprite::createWithSpriteFrameName("Zenium.png");
        coin->setPosition(kCoinOnTile);
        // Tagged with the card's constant, so the coin can be looked up among the tile's children.
        tile->addChild(coin, kCoinZ, GalleryAchievementCard::BUX_SPRITE_TAG);
    }
    return tile;
}

void AchievementGalleryMenu::makeMenuGrid(engine::Array* items)
{
    Utilities::setScale(items, kTileScale);
    grid = SlidingMenuGrid::menuWithArray(items, kColumns, kRows, centre + engine::Point(-97, 100),
                                          engine::Point(65, 65));
    grid->setDelegate(this);
    addChild(grid, kGridZ);
    // Both updates need the new grid in place: updateArrows asks it for the current page.
    updatePageNo();
    updateArrows();
}

void AchievementGalleryMenu::refreshMenuGrid()
{
    // The old grid must leave first, or two would lie on top of each other. Its page is not
    // carried over to the new one.
    if (grid) {
        grid->removeFromParentAndCleanup(true);
        grid = nullptr;
    }
    makeMenuGrid(makeTiles());
}

void AchievementGalleryMenu::refreshGCAchievement(engine::Ref*)
{
    // Recounts first: tiles built before the recount would show the old state.
    showAchievements();
    refreshMenuGrid();
}

void AchievementGalleryMenu::updateAchievement()
{
    refreshGCAchievement();
    engine::NotificationCenter::getInstance().removeAllObservers(this);
}

// Shows nothing by itself, since it just recounts; the screen changes when refreshMenuGrid
// follows.
void AchievementGalleryMenu::showAchievements()
{
    if (AchievementSystem* achievements = achievementSystem()) {
        rules::recount(*achievements);
    }
}

void AchievementGalleryMenu::itemClick(engine::Ref* item)
{
    auto* tile = engine::dynamicCast<engine::Node>(item);
    if (!tile) {
        return;
    }
    // The gallery is disabled before the card is made, so a failed creation has to enable it again
    // below or it would stay dead to taps.
    DisableMenu();
    if (GalleryAchievementCard* card = GalleryAchievementCard::createPopup(-1, false, nullptr, tile)) {
        addChild(card, kCardZ);
    } else {
        EnableMenu();
    }
}

void AchievementGalleryMenu::updateArrows()
{
    // The refresh button takes the previous arrow's place on the first page.
    if (refreshMenu) {
        // Page 0 shows the button and page 1 hides it; with no grid yet it counts as the first
        // page.
        refreshMenu->setVisible(!grid || grid->getCurrentPage() == 0);
    }
    GalleryMenu::updateArrows();
}

void AchievementGalleryMenu::DisableMenu()
{
    GalleryMenu::DisableMenu();
    // Switched off at once here, but switched on again in confirmEnableMenu and not in EnableMenu,
    // which just forwards to the base.
    setMenuTouch(refreshMenu, false);
}

void AchievementGalleryMenu::EnableMenu() { GalleryMenu::EnableMenu(); }

void AchievementGalleryMenu::confirmEnableMenu()
{
    GalleryMenu::confirmEnableMenu();
    setMenuTouch(refreshMenu, true);
}

void AchievementGalleryMenu::closeSelf() { GalleryMenu::closeSelf(); }
