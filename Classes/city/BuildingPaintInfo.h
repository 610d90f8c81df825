#pragma once

#include "engine/base/Geometry.h"
#include "ui/PopupUIBase.h"

namespace engine {
class Menu;
class Ref;
class Sprite;
} // namespace engine

class Terrain;

// The paint page of a residence, opened over its building page: a preview
// with the two paint layers, PAINT for a fresh random pair of colours,
// RESET to the plain colours, and MOVE, which starts moving the residence.
// BACK hands the building page back.
class BuildingPaintInfo : public PopupUIBase {
public:
    static constexpr int kButtonMenuZ = 2;
    static constexpr int kLayerZ = 3;
    static constexpr std::uint8_t kBottomMenuOpacity = 224;

    // The paint page of the building the opener shows.
    static BuildingPaintInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                          const PopupUIBase& opener);
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;

    void paintButton(engine::Ref* sender = nullptr);
    void resetPaintButton(engine::Ref* sender = nullptr);
    void moveButton(engine::Ref* sender = nullptr);
    void backToPrevScreen() override;
    void createBottomMenuButton(const engine::Color3B& colour);

    // Puts the content of the cell in the hand as the move modes say (the
    // first of building, decor, tree, road, river, grass, water and, when
    // `snowMoves`, snow), shows its preview and the placement banner with
    // Yes held back until a new spot is picked. A cell holding none of
    // them sets no mode; the preview and banner are prepared all the same.
    static void startMove(Terrain* cell, bool snowMoves, CityScreen* city);

    int getBuildingType() const { return buildingType_; }
    const engine::Color3B& getColour1() const { return colour1_; }
    const engine::Color3B& getColour2() const { return colour2_; }
    engine::Sprite* getLayer1() const { return layer1_; }
    engine::Sprite* getLayer2() const { return layer2_; }
    engine::Sprite* getPreview() const { return preview_; }
    engine::Menu* getPaintMenu() const { return paintMenu_; }
    engine::Menu* getBottomMenu() const { return bottomMenu_; }

private:
    Terrain* cell() const;
    // Takes the colours of the cell's overlays into the preview's layers.
    void showCellColours();

    engine::Point location_;
    int buildingType_ = 0;
    engine::Color3B colour1_{255, 255, 255};
    engine::Color3B colour2_{255, 255, 255};
    engine::Sprite* preview_ = nullptr; // children
    engine::Sprite* layer1_ = nullptr;
    engine::Sprite* layer2_ = nullptr;
    engine::Menu* paintMenu_ = nullptr;
    engine::Menu* bottomMenu_ = nullptr;
};
