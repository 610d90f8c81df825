#pragma once

#include "engine/base/Geometry.h"
#include "ui/BackButtonHandlerLayer.h"
#include "ui/PopupId.h"
#include "ui/PopupSwitchTable.h"
#include "ui/SlidingMenuGridDelegate.h"

#include <initializer_list>
#include <string>

namespace engine {
class Array;
class Menu;
class MenuItem;
class Node;
} // namespace engine

class DropdownUIDelegate;
class PixelatedLabel;
class SlidingMenuGrid;

// The frame every collection screen shares: the tiled background, the page
// arrows under the card grid, the page number and the close button, and the
// switching of its controls while a card or banner lies over it. A gallery
// builds its grid and page label after initBackground and hands them over
// with setGrid and setPageLabel.
class CityScreen;

class GalleryMenu : public Quillmarsh::BackButtonHandlerLayer, public SlidingMenuGridDelegate {
public:
    static constexpr int kBackgroundTag = 1;
    // Cards and banners over a gallery; the banner's tag is the city's.
    static constexpr int kBannerZ = 31;
    static constexpr int kBannerTag = 401;
    static constexpr float kEnableDelay = 0.05f;

    // A gallery of type T made and initialised; null when init fails.
    template <typename T>
    static T* createGallery()
    {
        auto* gallery = new T();
        if (!gallery->init()) {
            delete gallery;
            return nullptr;
        }
        gallery->autorelease();
        return gallery;
    }
    // The gallery T joins the city's popup switch as `id`, handed the city
    // screen it opens over.
    template <typename T>
    static void registerGallery(PopupId id)
    {
        PopupSwitchTable::setMaker(id, [](const PopupSwitchTable::Row&, const PopupOpening& opening) -> engine::Node* {
            T* gallery = T::create();
            if (gallery) {
                gallery->setCityScreen(opening.city);
            }
            return gallery;
        });
    }

    // A bare frame: no grid, no page label. Null when the frame cannot be made.
    static GalleryMenu* createBackground(const std::string& tile, const std::string& arrow,
                                         const std::string& pressedArrow);

    // Page numbers count the regular pages only: the pages past the last
    // marker the grid holds are hidden.
    void updatePageNo() override;
    void updateArrows() override;
    virtual void DisableMenu();
    virtual void EnableMenu();
    virtual void confirmEnableMenu();
    virtual void closeSelf();
    void onBackTap() override;
    virtual bool initBackground(const std::string& tile, const std::string& arrow, const std::string& pressedArrow);

    // The page number, page arrows and close button (and the gallery's
    // `own` buttons) give way to a card or lab over the gallery; shown
    // again, the arrows are left for updateArrows to set.
    void setFrameControlsShown(bool shown, std::initializer_list<engine::Node*> own);

    void goNextPage();
    void goPreviousPage();
    // A banner's "Yes" over the gallery.
    void tappedOk();
    // An information banner over the gallery, whose OK gives the gallery
    // back; the gallery takes no taps meanwhile.
    void showInformation(const std::string& text, DropdownUIDelegate* delegate);
    // Galleries with a tinted background override these.
    virtual void backgroundTintTo() {}
    virtual void backgroundTintBack() {}

    // The number of regular pages, and whether a page index is one of them.
    int regularPageCount() const;
    bool isSecretPage(int page) const;

    PixelatedLabel* getPageLabel() const { return pageLabel; }
    void setPageLabel(PixelatedLabel* label) { pageLabel = label; }
    SlidingMenuGrid* getGrid() const { return grid; }
    void setGrid(SlidingMenuGrid* cards) { grid = cards; }
    engine::Menu* getNextArrowMenu() const { return nextArrowMenu; }
    engine::Menu* getPreviousArrowMenu() const { return previousArrowMenu; }
    engine::Menu* getCloseMenu() const { return closeMenu; }
    engine::Node* getBackground() const;
    const engine::Point& getCentre() const { return centre; }
    const engine::Size& getWinSize() const { return winSize; }

    // The city shows again from under a gallery that goes: the land watch
    // takes touches again and the cells show for the zoom.
    static void giveCityBack(CityScreen* city);
    // Closes the gallery as the city's gallery toggle does, and by itself
    // when something on the city holds the toggle back.
    void closeThroughCity();

    // The city screen the gallery was opened over, handed by the switch.
    CityScreen* getCityScreen() const { return cityScreen_; }
    void setCityScreen(CityScreen* city) { cityScreen_ = city; }

    // The grid's item of the tag, or null.
    engine::MenuItem* itemWithTag(int tag) const;

    // A card over a gallery goes: the gallery takes taps again.
    static void closeCard(engine::Node* card);

protected:
    // Both page arrows, up by `by` points.
    void raiseArrows(float by);
    // The tiles on a grid at the frame's place under a title, and the page
    // label below it, both shown for the first page.
    void showTilesUnderTitle(engine::Array* tiles, int columns, int rows, float tileScale, float arrowRaise);
    // A button's own menu at the origin, and a menu's first item (null for none).
    static engine::Menu* menuOf(engine::MenuItem* item);
    static engine::MenuItem* firstItem(engine::Menu* menu);
    // A menu's touches on or off; nothing for no menu.
    static void setMenuTouch(engine::Menu* menu, bool enabled);

    // Children, not retained.
    PixelatedLabel* pageLabel = nullptr;
    SlidingMenuGrid* grid = nullptr;
    engine::Menu* nextArrowMenu = nullptr;
    engine::Menu* previousArrowMenu = nullptr;
    engine::Point centre;
    engine::Size winSize;
    engine::Menu* closeMenu = nullptr;

private:
    void addTiledBackground(const std::string& tile);

    CityScreen* cityScreen_ = nullptr;
};
