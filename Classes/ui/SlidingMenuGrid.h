#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class Array;
class Menu;
class MenuItem;
} // namespace engine

class SlidingMenuGridDelegate;

// Menu items laid out in pages that the player swipes through, horizontally
// (the default) or vertically, snapping to the nearest page. The items array
// may hold page markers between the items: the integer -1 starts a new page,
// -2 starts again at the top left of the same page.
class SlidingMenuGrid : public engine::Layer {
public:
    static constexpr float kPageWidth = 309;
    static constexpr float kPageHeight = 380;
    static constexpr int kPageBreak = -1;
    static constexpr int kPageRestart = -2;
    // Before everything else, without swallowing: a swipe may start anywhere.
    static constexpr int kHandlerPriority = -2147483647;

    // The animation speed is accepted for the callers' sake and not used.
    static SlidingMenuGrid* menuWithArray(engine::Array* items, int columns, int rows, const engine::Point& position,
                                          const engine::Point& spacing, bool vertical, float animationSpeed);
    static SlidingMenuGrid* menuWithArray(engine::Array* items, int columns, int rows, const engine::Point& position,
                                          const engine::Point& spacing);
    ~SlidingMenuGrid() override;
    bool initWithArray(engine::Array* items, int columns, int rows, engine::Point position, engine::Point spacing,
                       bool vertical, float animationSpeed);

    void buildGrid(int columns, int rows);
    void buildGridVertical(int columns, int rows);

    engine::MenuItem* GetItemWithinTouch(engine::Touch* touch) const;
    engine::Point GetPositionOfCurrentPage() const;
    engine::Point GetPositionOfCurrentPageWithOffset(float offset) const;
    void moveToCurrentPage(bool animated = true);
    // Ignored for a page outside 0 to the page count.
    void gotoPage(int page, bool animated = true);

    float GetSwipeDeadZone() const { return swipeDeadZone_; }
    void SetSwipeDeadZone(float distance) { swipeDeadZone_ = distance; }
    bool IsVerticallyPaged() const { return vertical_; }
    void SetVerticalPaging(bool vertical) { vertical_ = vertical; }
    float getSnapTimeFactor() const { return snapTimeFactor_; }
    void setSnapTimeFactor(float factor) { snapTimeFactor_ = factor; }
    void setPageLabel(int page, engine::Node* label);

    // The index of the last page (pages run from 0 to it).
    int getPageCount() const { return pageCount_; }
    int getCurrentPage() const { return currentPage_; }
    int getMarkerCount() const { return markerCount_; }
    bool isMoving() const { return moving_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::Array* getItems() const { return items_; }

    // Not retained: the screen that owns the grid.
    void setDelegate(SlidingMenuGridDelegate* delegate) { delegate_ = delegate; }
    SlidingMenuGridDelegate* getDelegate() const { return delegate_; }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

private:
    void pageMoveEnded();
    void endTouch();

    engine::Array* items_ = nullptr;
    engine::Menu* menu_ = nullptr;
    engine::MenuItem* pressedItem_ = nullptr; // not retained: the menu holds it
    engine::Point spacing_;
    engine::Point origin_;
    engine::Point touchStart_;
    engine::Point touchLast_;
    int pageCount_ = 0;
    int currentPage_ = 0;
    bool moving_ = false;
    bool vertical_ = false;
    int markerCount_ = 0;
    float swipeDistance_ = 0;
    float swipeDeadZone_ = 100;
    float snapTimeFactor_ = 1.0f;
    bool touchActive_ = false;
    SlidingMenuGridDelegate* delegate_ = nullptr;
};
