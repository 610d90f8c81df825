/*
 * Provides the common frame of the galleries: a tiled background, page arrows, a close button and
 * a grid of tiles with a page label. initBackground builds the frame first, and
 * showTilesUnderTitle then adds the grid and label; until that happens the paging methods find no
 * grid and change no page. The page label and arrows are both worked out from the grid's current
 * page and regularPageCount, which leaves the secret pages out. Cards and banners laid over a
 * gallery rely on DisableMenu and EnableMenu to pass touch back and forth. Closing goes through
 * the city screen.
 */
#include "clones/GalleryMenu.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupSwitchTable.h"
#include "ui/SlidingMenuGrid.h"
#include "ui/UtilitiesNodes.h"
#include "state/Constants.h"
#include "state/SharedData.h"

#include <cmath>
#include <cstdio>

namespace {

// Identifies the delayed step of EnableMenu so that it can be stopped before it runs.
constexpr int kEnableActionTag = 0x6a11;

} // namespace

void GalleryMenu::setMenuTouch(engine::Menu* menu, bool enabled)
{
    if (menu) {
        menu->setTouchEnabled(enabled);
    }
}

// Takes a card off its gallery and gives the gallery its touch back. The parent is asked for
// before removal, since afterwards the card has none. Holding the card keeps it valid even if the
// parent had the last reference.
void GalleryMenu::closeCard(engine::Node* card)
{
    card->retain();
    if (auto* gallery = dynamic_cast<GalleryMenu*>(card->getParent())) {
        gallery->EnableMenu();
    }
    card->stopAllActions();
    card->removeFromParentAndCleanup(true);
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    card->release();
}

engine::Menu* GalleryMenu::menuOf(engine::MenuItem* item)
{
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setPosition(engine::Point());
    return menu;
}

// Gives null for a missing or empty menu, and also when the first child is not a menu item.
engine::MenuItem* GalleryMenu::firstItem(engine::Menu* menu)
{
    if (!menu || menu->getChildren().empty()) {
        return nullptr;
    }
    return engine::dynamicCast<engine::MenuItem>(menu->getChildren().front());
}

// The frame is returned autoreleased, so the caller has to add it to a parent or retain it. A
// frame whose set-up fails is deleted at once and null is returned.
GalleryMenu* GalleryMenu::createBackground(const std::string& tile, const std::string& arrow,
                                           const std::string& pressedArrow)
{
    auto* frame = new GalleryMenu();
    if (!frame->initBackground(tile, arrow, pressedArrow)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool GalleryMenu::initBackground(const std::string& tile, const std::string& arrow, const std::string& pressedArrow)
{
    if (!Layer::init()) {
        return false;
    }
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("galleryspritesheet.plist",
                                                                    "galleryspritesheet.pvr.ccz");
    // centre and winSize must be known before addTiledBackground, which places the first tile by
    // one and works out how many copies are needed from the other.
    centre = SharedData::getInstance()->getCenterPoint();
    winSize = engine::Director::getInstance()->getWinSize();
    addTiledBackground(tile);

    auto* next = engine::MenuItemImage::create(arrow, pressedArrow, [this](engine::Ref*) { goNextPage(); });
    next->setPosition(centre + engine::Point(58, -200));
    nextArrowMenu = menuOf(next);
    addChild(nextArrowMenu, 2);

    auto* previous = engine::MenuItemImage::create(arrow, pressedArrow, [this](engine::Ref*) { goPreviousPage(); });
    // One arrow picture serves both directions, mirrored here for the way back. This arrow starts
    // hidden because a gallery opens on its first page; updateArrows takes over once there is a
    // grid.
    previous->setScaleX(-1);
    previous->setPosition(centre + engine::Point(-58, -200));
    previousArrowMenu = menuOf(previous);
    previousArrowMenu->setVisible(false);
    addChild(previousArrowMenu, 2);

    auto* close = engine::MenuItemImage::create("Gallery_Close_Button.png", "Gallery_Close_Pressed.png",
                                                [this](engine::Ref*) { closeSelf(); });
    close->setPosition(centre + engine::Point(115, -181));
    closeMenu = menuOf(close);
    addChild(closeMenu, 3);
    return true;
}

// The engine draws no repeating textures: the tile at the centre carries
// copies of itself edge to edge out to the window's edges, and passes its
// tint on to them.
void GalleryMenu::addTiledBackground(const std::string& tile)
{
    PixelatedSprite* background = PixelatedSprite::createWithSpriteFrameName(tile);
    background->setCascadeColorEnabled(true);
    background->setCascadeOpacityEnabled(true);
    background->setPosition(centre);
    background->setColor({255, 255, 255});
    addChild(background, -1, kBackgroundTag);

    // A tile without a real size could not cover anything, and the divisions below would give
    // unusable column and row numbers.
    const engine::Size size = background->getContentSize();
    if (size.width < 1 || size.height < 1) {
        return;
    }
    // The window's corners in the centre tile's own space.
    const engine::Point low = background->convertToNodeSpace(engine::Point());
    const engine::Point high = background->convertToNodeSpace(engine::Point(winSize.width, winSize.height));
    // Rounding outwards covers tiles that are only partly visible. If the window runs from x -110
    // to 210 in the space of a tile 100 wide, the first column is -2 and the end is 3, so columns
    // -2 to 2 are filled.
    const int firstColumn = static_cast<int>(std::floor(low.x / size.width));
    const int lastColumn = static_cast<int>(std::ceil(high.x / size.width));
    const int firstRow = static_cast<int>(std::floor(low.y / size.height));
    const int lastRow = static_cast<int>(std::ceil(high.y / size.height));
    for (int row = firstRow; row < lastRow; ++row) {
        for (int column = firstColumn; column < lastColumn; ++column) {
            // Column 0 of row 0 is the background tile itself.
            if (row == 0 && column == 0) {
                continue;
            }
            PixelatedSprite* piece = PixelatedSprite::createWithSpriteFrameName(tile);
            // Anchored at the lower left corner, a piece lands exactly on a multiple of the tile
            // size and meets its neighbours without a gap.
            piece->setAnchorPoint({0, 0});
            piece->setPosition(column * size.width, row * size.height);
            background->addChild(piece, 0);
        }
    }
}

engine::Node* GalleryMenu::getBackground() const { return getChildByTag(kBackgroundTag); }

// Searches the items of the whole grid, not just the current page, and returns the first match.
// Without a grid, or without a match, the result is null.
engine::MenuItem* GalleryMenu::itemWithTag(int tag) const
{
    engine::Array* items = grid ? grid->getItems() : nullptr;
    if (!items) {
        return nullptr;
    }
    for (engine::Ref* object : *items) {
        auto* item = engine::dynamicCast<engine::MenuItem>(object);
        if (item && item->getTag() == tag) {
            return item;
        }
    }
    return nullptr;
}

// Moves the arrow items and not their menus, which stay at the origin. The shift adds to the
// present position: with 15, arrows made at -200 end at -185, and a second call would move them
// further.
void GalleryMenu::raiseArrows(float by)
{
    for (engine::Menu* arrows : {nextArrowMenu, previousArrowMenu}) {
        if (arrows && !arrows->getChildren().empty()) {
            engine::Node* arrow = arrows->getChildren().front();
            arrow->setPosition(arrow->getPosition() + engine::Point(0, by));
        }
    }
}

// With 7 pages and 3 markers the count is 7 - 3 + 1 = 5. It never drops below 1, and a gallery
// without a grid also counts as one page.
int GalleryMenu::regularPageCount() const
{
    if (!grid) {
        return 1;
    }
    const int regular = grid->getPageCount() - grid->getMarkerCount() + 1;
    return regular < 1 ? 1 : regular;
}

// Pages count from 0: with five regular pages, 0 to 4 are regular and 5 is the first secret one.
bool GalleryMenu::isSecretPage(int page) const { return page >= regularPageCount(); }

void GalleryMenu::updatePageNo()
{
    if (!pageLabel || !grid) {
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", grid->getCurrentPage() + 1, regularPageCount());
    pageLabel->setString(text);
}

// With five regular pages the next arrow disappears on page 4, so it does not lead on to the
// secret pages. The previous arrow is hidden on page 0 only.
void GalleryMenu::updateArrows()
{
    if (!grid) {
        return;
    }
    const int page = grid->getCurrentPage();
    if (nextArrowMenu) {
        nextArrowMenu->setVisible(page + 1 < regularPageCount());
    }
    if (previousArrowMenu) {
        previousArrowMenu->setVisible(page > 0);
    }
}

// Hiding covers the arrows too, but showing leaves them alone, because whether an arrow belongs on
// screen depends on the page. A caller that shows the controls again needs updateArrows for them.
// Null entries in own are skipped.
void GalleryMenu::setFrameControlsShown(bool shown, std::initializer_list<engine::Node*> own)
{
    // The casts give both entries one type, which the braced list needs.
    for (engine::Node* node : {static_cast<engine::Node*>(pageLabel), static_cast<engine::Node*>(closeMenu)}) {
        if (node) {
            node->setVisible(shown);
        }
    }
    for (engine::Node* node : own) {
        if (node) {
            node->setVisible(shown);
        }
    }
    if (shown) {
        return;
    }
    for (engine::Node* node : {nextArrowMenu, previousArrowMenu}) {
        if (node) {
            node->setVisible(false);
        }
    }
}

void GalleryMenu::goNextPage()
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    if (grid) {
        grid->gotoPage(grid->getCurrentPage() + 1, true);
    }
}

void GalleryMenu::goPreviousPage()
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    if (grid) {
        grid->gotoPage(grid->getCurrentPage() - 1, true);
    }
}

// Stopping the pending step matters when a card opens right after another closed: it would
// otherwise switch touch back on underneath the new card.
void GalleryMenu::DisableMenu()
{
    stopActionByTag(kEnableActionTag);
    setMenuTouch(nextArrowMenu, false);
    setMenuTouch(previousArrowMenu, false);
    setMenuTouch(closeMenu, false);
    if (grid) {
        grid->setTouchEnabled(false);
    }
}

// Touch returns after kEnableDelay and not within the current call. A repeated call restarts the
// wait instead of adding a second step.
void GalleryMenu::EnableMenu()
{
    stopActionByTag(kEnableActionTag);
    engine::Action* later = engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(kEnableDelay), engine::CallFunc::create([this] { confirmEnableMenu(); }));
    later->setTag(kEnableActionTag);
    runAction(later);
}

void GalleryMenu::confirmEnableMenu()
{
    if (grid) {
        grid->setTouchEnabled(true);
    }
    setMenuTouch(nextArrowMenu, true);
    setMenuTouch(previousArrowMenu, true);
    setMenuTouch(closeMenu, true);
}

void GalleryMenu::tappedOk() { EnableMenu(); }

// Shows a banner and blocks the gallery until its button calls tappedOk. If no banner can be made,
// touch stays as it was.
void GalleryMenu::showInformation(const std::string& text, DropdownUIDelegate* delegate)
{
    DropdownUI* banner = DropdownUI::createDropdownWithText(text, DropdownUI::kTutorialType, 4, false, delegate);
    if (!banner) {
        return;
    }
    banner->updateYesSelector(engine::CallFuncO::create([this](engine::Node*, engine::Ref*) { tappedOk(); }, nullptr));
    // The old banner goes before the new one is added under the same tag; afterwards the tag would
    // match both.
    removeChildByTag(kBannerTag);
    addChild(banner, kBannerZ, kBannerTag);
    DisableMenu();
}

// Observers are removed before the city drops the popup, so no notification is delivered to a
// gallery on its way out.
void GalleryMenu::closeSelf()
{
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    SharedData::getInstance()->setCurrentUIPage(0);
    if (CityScreen* city = getCityScreen()) {
        city->removeGameUIPopUp();
    }
}

// Closes by way of the city's own toggle, and falls back to closeSelf when there is no city. The
// gallery is held throughout because it is still compared and used after showGallery, which may
// already have removed it.
void GalleryMenu::closeThroughCity()
{
    CityScreen* city = getCityScreen();
    if (!city) {
        GalleryMenu::closeSelf();
        return;
    }
    retain();
    // The city's gallery toggle closes it, unless something on the city
    // holds the toggle back: the close button must close all the same.
    city->showGallery(nullptr);
    if (city->getPopupLayer() == this) {
        // The qualified name runs this class's closeSelf even where a derived gallery has its own
        // version, so an override can call closeThroughCity without going round in a circle.
        GalleryMenu::closeSelf();
        // As the toggle would.
        giveCityBack(city);
    }
    release();
}

void GalleryMenu::onBackTap() { closeSelf(); }

// Makes the city usable again after a gallery: the land watch menu gets its touch back, if it
// exists, and the terrain's visibility is brought up to date.
void GalleryMenu::giveCityBack(CityScreen* city)
{
    if (!city) {
        return;
    }
    if (auto* landWatch = engine::dynamicCast<engine::Menu>(city->cityLayer()->getChildByTag(CityScreen::kLandWatchMenuTag))) {
        landWatch->setTouchEnabled(true);
    }
    city->callBlockUpdateTerrainVisibility();
}

// Meant to run once per gallery, since raiseArrows shifts the arrows again at each call and
// another grid and label would be added.
void GalleryMenu::showTilesUnderTitle(engine::Array* tiles, int columns, int rows, float tileScale, float arrowRaise)
{
    constexpr float kPageLabelSize = 30;
    raiseArrows(arrowRaise);
    Utilities::setScale(tiles, tileScale);
    grid = SlidingMenuGrid::menuWithArray(tiles, columns, rows, centre + engine::Point(-98, 100), engine::Point(65, 65));
    grid->setDelegate(this);
    addChild(grid, 2);

    pageLabel = PixelatedLabel::create("", constants::STD_FONT(), kPageLabelSize);
    pageLabel->setPosition(centre + engine::Point(0, -185));
    addChild(pageLabel, 2);
    // Both calls need the grid, and this one the label too, so they come after those are set. They
    // fill the empty label and hide the next arrow if there is a single regular page.
    updatePageNo();
    updateArrows();
}
