#pragma once

#include "city/BuildOffer.h"
#include "ui/PopupUIBase.h"

#include <string>

namespace engine {
class Menu;
class Ref;
} // namespace engine

class PixelatedLabel;

// The preview between choosing an item and placing it: its picture, name,
// description and price, and BUILD. BUILD checks coins, then Zenium, then
// land, and on success puts the city into placement mode for the item and
// closes; nothing is charged here. Added by its opener (the building and
// landscape catalogues, the path pages) to the city screen at z 6, tag 46,
// over the opener, which it hides; back shows the opener again.
class BuildConfirmation : public PopupUIBase {
public:
    static constexpr int kUIPage = toInt(UIPage::BuildConfirmation);
    static constexpr int kTutorialActionTag = 1600;
    static constexpr int kTutorialStep = 3;
    static constexpr float kTutorialHandDelay = 4.0f;

    // Placement modes entered by kind.
    static constexpr int TREE_MODE = 203;
    static constexpr int RIVER_MODE = 204;
    static constexpr int ROAD_MODE = 202;
    static constexpr int DECOR_MODE = 205;
    static constexpr int GRASS_MODE = 206;
    static constexpr int WATER_MODE = 207;
    static constexpr int SNOW_MODE = 208;

    // Null (nothing to place) for a kind other than a building, tree, decor
    // piece or path tile, and for an item its table does not hold.
    static BuildConfirmation* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int itemType,
                                          int itemKind);
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int itemType, int itemKind);

    void buildStructure(engine::Ref* sender);
    void backToPrevScreen() override;
    void DelayActionForCusor();

    // The placement mode of a kind other than a building; 0 for none.
    static int placementModeForKind(int kind);

    const BuildOffer& getOffer() const { return offer; }
    int getItemType() const { return offer.type; }
    int getItemKind() const { return offer.kind; }
    double getCoinCost() const { return offer.coins; }
    int getZeniumCost() const { return offer.zenium; }
    PixelatedLabel* getTitleLabel() const { return titleLabel; }
    PixelatedLabel* getNameLabel() const { return nameLabel; }
    engine::Sprite* getPicture() const { return picture; }
    engine::Sprite* getBackground() const { return background; }
    engine::Menu* getBuildMenu() const { return buildMenu; }
    // The first price line ("%s COINS", or the Zenium price alone) and the
    // Zenium line under a coin price (null when there is none).
    PixelatedLabel* getPriceLabel() const { return priceLabel; }
    PixelatedLabel* getZeniumLabel() const { return zeniumLabel; }

private:
    using PopupUIBase::initPopup;
    void addTexts(const std::string& title, const std::string& buttonPicture);
    void addBuildingDetails();
    void addPicture();
    void addBuildButton(const std::string& buttonPicture);
    void addPrices();
    PixelatedLabel* addLabel(const std::string& text, float size, const engine::Point& offset,
                             const engine::Size& box);
    // Starts the placement of the offer on the selected cell.
    void startPlacement();

    BuildOffer offer;
    // Children of the page.
    PixelatedLabel* titleLabel = nullptr;
    PixelatedLabel* nameLabel = nullptr;
    PixelatedLabel* priceLabel = nullptr;
    PixelatedLabel* zeniumLabel = nullptr;
    engine::Sprite* picture = nullptr;
    engine::Sprite* background = nullptr;
    engine::Menu* buildMenu = nullptr;
};
