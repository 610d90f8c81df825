#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

class PixelatedSprite;
class Terrain;

// The world layer of the city screen: the layer the camera pans and zooms,
// parent of every map cell's holder and of the tutorial's hand cursors.
// On the first start it lays out the starter city; on every later start it
// rebuilds the map from the loaded cells and replays the time the game was
// closed; in a friend's city it puts the map into its read-only visit state.
class GameLayer : public engine::Layer {
public:
    static constexpr int kHandTag = 20003;
    static constexpr int kBobbingHandTag = 20001;
    static constexpr int kHandZ = 9999;
    static constexpr const char* kHandPicture = "Cursor.png";

    // Icon events the layer shows or clears on cells.
    static constexpr int kTreeRewardIcon = 5;
    static constexpr int kGiftIcon = 10;
    // The building whose cell holds a visit's daily gift.
    static constexpr int kTelephoneCompanyType = 99;

    static GameLayer* create();
    // Whether the starter city skips the first-run tutorial: the script
    // host's choice for tests that are not about it.
    static void setStarterCityTrained(bool trained) { starterCityTrained = trained; }
    static bool isStarterCityTrained() { return starterCityTrained; }
    ~GameLayer() override;

    bool init() override;

    // Every cell into its visit state; the gift shows on the telephone
    // company when one waits.
    void configureForVisitMode();
    // The visitor's tree taps are used up: no tree grows rewards any more.
    void stopTheTrees();

    // The tutorial's hand cursors.
    void addHand();
    void enableHand();
    void disableHand();
    void setHandPositionAt(const engine::Point& point);
    void doTut13(const engine::Point& point);
    PixelatedSprite* getHand() const { return hand_; }

    // A saved cell whose building type the table no longer has keeps its
    // place on the map as an empty cell: its building is cleared.
    static void clearUnknownBuilding(Terrain* cell);

protected:
    GameLayer() = default;

private:
    static inline bool starterCityTrained = false;
    void createStarterCity();
    void rebuildSavedCity();
    // A new cell at the location holding a building of `type`, with its
    // footprint's other cells paired to it and the ground around it made.
    Terrain* placeStarterBuilding(const engine::Point& location, int type);
    // The cell of the starter city at a location.
    Terrain* cellAt(const engine::Point& location);
    void addHolder(Terrain* cell);

    PixelatedSprite* hand_ = nullptr; // a child
};
