#pragma once

#include "ui/PopupUIBase.h"

#include <string>

namespace engine {
class Menu;
class MenuItem;
class Ref;
} // namespace engine

// The last page of the landscape catalogue for tiles that use no land: the
// roadways and waterways page (popup 3) and the ground page (popup 4:
// grass, water, snow). A chosen tile opens the build confirmation for its
// kind and hides this page; back returns to the catalogue's top page.
class PathSelectionMenu : public PopupUIBase {
public:
    // Button tags; tile codes follow from them.
    static constexpr int WATERWAYS_TAG = 2;
    static constexpr int ROADWAYS_TAG = 3;
    static constexpr int GRASS_TAG = 4;
    static constexpr int WATER_TAG = 5;
    static constexpr int SNOW_BUMP_TAG = 6;
    static constexpr int SNOW_FLAT_TAG = 7;

    // The roadways page.
    static PathSelectionMenu* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    // The ground page.
    static PathSelectionMenu* createPopupTerrain(int type, bool showBack, PopupUIBaseDelegate* delegate);

    void backToPrevScreen() override;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    virtual bool initPopupTerrain(int type, bool showBack, PopupUIBaseDelegate* delegate);

    void chooseTerrain(engine::Ref* sender);
    // Opens the confirmation for the chosen tile.
    void addPath();

    // The tile code of a button tag; 0 outside the buttons.
    static int tileCodeForTag(int tag);
    // The confirmation's item id and kind of a tile code; false for none.
    static bool confirmationFor(int tileCode, int& itemId, int& kind);

    engine::Menu* getTileMenu() const { return tileMenu; }
    int getTileSelection() const { return tileSelection; }

private:
    bool initFrame(int type, bool showBack, PopupUIBaseDelegate* delegate);
    engine::MenuItem* makeTerrainMenuItem(const std::string& text, int tag, int labelTag, int row);
    engine::MenuItem* makeButton(const std::string& text, int tag, int labelTag, int row, bool unscaledLabel);

    engine::Menu* tileMenu = nullptr; // a child
    int tileSelection = 0;
};
