#pragma once

#include "engine/base/Geometry.h"
#include "ui/PopupUIBase.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Menu;
class MenuItem;
class Ref;
} // namespace engine

// The building catalogue: first a list of categories, then the buildings
// of the chosen one. Both lists are dragged and flung by hand: the city
// screen feeds its one-finger moves and releases into MoveMenu1/MoveMenu2
// and BounceMenu1 while this is the page shown (UI page 2). A building row
// opens the build confirmation over the hidden catalogue.
class BuildingSelectionMenu : public PopupUIBase {
public:
    // Rows in the menus' own space.
    static constexpr int kRowTop = 350;
    static constexpr int kRowPitch = 50;
    static constexpr int kWindowLow = 65;
    static constexpr int kWindowHigh = 400;
    // Moves beyond this many points make the touch a drag, not a tap.
    static constexpr int kTapSlack = 10;
    static constexpr float kFlingTick = 0.03f;
    static constexpr float kSnapSeconds = 0.2f;
    static constexpr float kSwitchVisibleSeconds = 0.3f;
    static constexpr int kNameLabelTag = 11;
    static constexpr int kConfirmationTag = 46;
    static constexpr int kConfirmationZ = 6;
    static constexpr int kCategorySlots = 14;
    static constexpr const char* kTapSound = "tap_03.mp3";

    static BuildingSelectionMenu* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    ~BuildingSelectionMenu() override;

    // 0: the categories are shown; 1 to 8: that category is open.
    int getCurrentState() const { return currentState_; }
    void setCurrentState(int state) { currentState_ = state; }

    void MoveMenu1(const engine::Point& delta);
    void MoveMenu2(const engine::Point& delta);
    void BounceMenu1(float distance, int speed);

    void OpenCategory(int number);
    void buildBuilding(engine::Ref* sender);
    bool isResidenceTypeLock(int type) const;
    void backToPrevScreen() override;
    void UpdateScreen(float dt);
    void SwitchVisible(float dt);
    void UnScheduleSwitchVisible(float dt);
    void DelayActionForCusor();
    void DelayActionForCusor2();

    // What the screen shows, for the city screen and tests.
    engine::Menu* getCategoryMenu() const { return categoryMenu_; }
    engine::Menu* getBuildingMenu() const { return buildingMenu_; }
    // The category row of a number; null when it has none.
    engine::MenuItem* getCategoryRow(int number) const;
    // Category rows top to bottom.
    std::vector<engine::MenuItem*> getCategoryRows() const;
    const std::vector<engine::MenuItem*>& getBuildingRows() const { return buildingRows_; }
    int getCategoryCount() const { return categoryCount_; }
    int getBuildingCount() const { return buildingCount_; }
    int getCategoryOffset() const { return categoryOffset_; }
    int getBuildingOffset() const { return buildingOffset_; }
    float getFlingSpeed() const { return flingSpeed_; }
    bool isDragged() const { return dragged_; }
    int getLandLimit() const { return landLimit_; }

private:
    engine::MenuItem* makeRow(const std::string& text, int colourIndex, int tag);
    // Opens the build confirmation for a type; false when it could not.
    bool openBuildConfirmation(int type);
    void clearBuildingRows();
    void noteDrag(float dy, int& offset);
    // The rows of the list shown, top to bottom, and their base positions.
    std::vector<engine::MenuItem*> shownRows() const;
    std::vector<engine::Point> shownBasePositions() const;
    void snapShownRows(int offset);
    void startSwitchVisible();
    bool inTutorialStep() const;

    int currentState_ = 0;
    engine::Menu* categoryMenu_ = nullptr; // children
    engine::Menu* buildingMenu_ = nullptr;
    int categoryOffset_ = 0;
    int buildingOffset_ = 0;
    int buildingCount_ = 0;
    std::array<engine::MenuItem*, kCategorySlots> categoryRows_{}; // children of the category menu
    std::array<engine::Point, kCategorySlots> categoryBasePositions_{};
    std::vector<engine::MenuItem*> buildingRows_; // retained
    std::vector<engine::Point> buildingBasePositions_;
    int dragDistance_ = 0;
    bool dragged_ = false;
    bool buildingFirmBuilt_ = false;
    float flingSpeed_ = 0;
    bool flingMovingDown_ = false;
    int categoryCount_ = 0;
    int landLimit_ = 0;
};
