#pragma once

#include "engine/base/Geometry.h"
#include "ui/PopupUIBase.h"

#include <string>
#include <vector>

namespace engine {
class Array;
class Menu;
class MenuItem;
class Ref;
} // namespace engine

class PointArrayAdd;

// The landscape catalogue (popup 2): a small tree of pages in one frame.
// The top page offers TREE, DECOR, PATH and TERRAIN (each once the building
// that unlocks it stands); TREE lists the trees, DECOR the decor classes and
// their pieces, SHORELINE a second level of shore classes; PATH and TERRAIN
// hand over to the path pages. A picked piece opens the build confirmation
// and hides this popup.
//
// The lists scroll by finger: the city screen passes the finger's vertical
// movement to MoveTreeMenu (state 1) or MoveOtherMenu (states 2 and up) and
// the release to BounceMenu1.
class LandScapeSelectionMenu : public PopupUIBase {
public:
    // Page states.
    static constexpr int TOP = 0;
    static constexpr int TREES = 1;
    static constexpr int DECOR_CATEGORIES = 2;
    static constexpr int PATHS = 3;
    static constexpr int GROUND = 4;
    static constexpr int SHORELINE = 15;

    // Tags of the top categories (also the states they open).
    static constexpr int TREE_TAG = 1;
    static constexpr int DECOR_TAG = 2;
    static constexpr int PATH_TAG = 3;
    static constexpr int TERRAIN_TAG = 4;

    // Rows: the k-th from the top stands at (0, kTopRowY - kRowPitch k) in
    // its menu and shows while its y is within the band.
    static constexpr int kRowPitch = 50;
    static constexpr int kTopRowY = 350;
    static constexpr int kBandBottom = 65;
    static constexpr int kBandTop = 400;
    // A finger travel beyond this cancels the pending tap.
    static constexpr int kTapSlop = 10;
    static constexpr float kFlingStep = 0.03f;
    static constexpr float kSnapSeconds = 0.2f;
    static constexpr float kRefreshSeconds = 0.3f;

    static constexpr int kHintTag = 888;
    static constexpr int kRowLabelTag = 11;
    static constexpr int kMenuZ = 9;
    static constexpr int kHintZ = 3;

    static LandScapeSelectionMenu* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    ~LandScapeSelectionMenu() override;

    void backToPrevScreen() override;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    virtual int getCurrentState() const { return currentState; }
    virtual void setCurrentState(int state) { currentState = state; }

    void chooseTerrain(engine::Ref* sender);
    void OpenCategoryA();
    void OpenSpiritCategory(engine::Ref* sender);
    void OpenShorelineCategory(engine::Ref* sender);
    void buildLandscape(engine::Ref* sender);

    // Drags: only the delta's y is used.
    void MoveTreeMenu(const engine::Point& delta);
    void MoveOtherMenu(const engine::Point& delta);
    // Release of a drag: `distance` is not used; `speed` is in points per
    // fling step, positive for a finger that moved down.
    void BounceMenu1(float distance, int speed);
    void UpdateScreen(float dt);
    void SwitchVisible(float dt);
    void UnScheduleSwitchVisible();
    void setLandscapeMenuTextVisitibity(bool visible);

    // What tests and the city screen look at.
    engine::Menu* getCategoryMenu() const { return categoryMenu; }
    engine::Menu* getTreeMenu() const { return treeMenu; }
    engine::Menu* getOtherMenu() const { return otherMenu; }
    engine::Menu* getShorelineMenu() const { return shorelineMenu; }
    // The rows of the list on show, in display order.
    std::vector<engine::MenuItem*> getRows() const;
    int getTreeScrollOffset() const { return treeScrollOffset; }
    int getOtherScrollOffset() const { return otherScrollOffset; }
    int getDragDistance() const { return dragDistance; }
    bool isTapCancelled() const { return tapCancelled; }
    float getFlingSpeed() const { return flingSpeed; }
    bool isFlinging() const;
    int getCount() const { return count; }

private:
    using Action = void (LandScapeSelectionMenu::*)(engine::Ref*);
    engine::MenuItem* makeCategoryButton(int tag, Action action, const engine::Color3B& tint,
                                         const std::string& text, int labelTag, engine::Menu* menu);
    engine::MenuItem* makeLandscapeButton(int id, const std::string& label, const engine::Color3B& tint, int kind);
    void layOutRow(engine::MenuItem* row, engine::Menu* menu, PointArrayAdd* basePositions);
    engine::Menu* replaceMenu(engine::Menu* old);
    void removeShorelineMenu();
    void clearList(PointArrayAdd* basePositions);
    void openTreeList();
    void openDecorCategories();
    // The pending tap after a long drag: cleared and refused.
    bool refuseCancelledTap();
    void stopFling();
    void moveRows(const engine::Point& delta, int& offset, PointArrayAdd* basePositions);
    void snapRows(int offset, PointArrayAdd* basePositions);
    void showRowIfInBand(engine::Node* row, float y);
    engine::MenuItem* rowAt(int index) const;
    PointArrayAdd* basePositionsOfState() const;

    // The menus are children of the popup; the arrays are retained.
    engine::Menu* categoryMenu = nullptr;
    engine::Menu* treeMenu = nullptr;
    engine::Menu* otherMenu = nullptr;
    engine::Menu* shorelineMenu = nullptr;
    int treeScrollOffset = 0;
    int otherScrollOffset = 0;
    PointArrayAdd* treeBasePositions = nullptr;
    PointArrayAdd* otherBasePositions = nullptr;
    engine::Array* items = nullptr;
    int dragDistance = 0;
    bool tapCancelled = false;
    float flingSpeed = 0;
    int count = 0;
    int itemCount = 0;
    int currentState = TOP;
};
