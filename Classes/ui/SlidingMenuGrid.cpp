/*
 * Lays menu items out in pages side by side, or stacked upward when vertical, and shows a page by
 * moving the whole layer. initWithArray fills the menu and positions the items; after that, paging
 * changes currentPage_ and the layer's position, not the items. The grid handles touches itself:
 * ccTouchBegan remembers the item under the finger, ccTouchMoved drags the layer, and ccTouchEnded
 * either snaps to a page or activates the item, with moving_ deciding which. Animated moves end in
 * pageMoveEnded, which tells the delegate.
 */
#include "ui/SlidingMenuGrid.h"

#include "ui/SlidingMenuGridDelegate.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "engine/input/Touch.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"

#include <cstdlib>

namespace {

// Page breaks count this many items to a page (the marked screens lay out
// 4 x 5); after a full page the turn has already happened.
constexpr int kItemsPerMarkedPage = 20;
// A finger this close to where it came down has not started a swipe.
constexpr float kMoveThreshold = 5;
constexpr float kSnapSeconds = 0.3f;
// Marks the snap so that it can be stopped without touching other actions on the layer.
constexpr int kSnapActionTag = 0x5117;

} // namespace

SlidingMenuGrid* SlidingMenuGrid::menuWithArray(engine::Array* items, int columns, int rows,
                                                const engine::Point& position, const engine::Point& spacing,
                                                bool vertical, float animationSpeed)
{
    return engine::createWith<SlidingMenuGrid, engine::Array*, int, int, engine::Point, engine::Point, bool, float>(
        &SlidingMenuGrid::initWithArray, items, columns, rows, position, spacing, vertical, animationSpeed);
}

SlidingMenuGrid* SlidingMenuGrid::menuWithArray(engine::Array* items, int columns, int rows,
                                                const engine::Point& position, const engine::Point& spacing)
{
    return menuWithArray(items, columns, rows, position, spacing, false, 1.0f);
}

SlidingMenuGrid::~SlidingMenuGrid()
{
    if (items_) {
        items_->release();
    }
}

bool SlidingMenuGrid::initWithArray(engine::Array* items, int columns, int rows, engine::Point position,
                                    engine::Point spacing, bool vertical, float /*animationSpeed*/)
{
    // With zero columns or rows the builders' counters would never meet their limit, so no row or
    // page would ever end.
    if (!Layer::init() || columns <= 0 || rows <= 0) {
        return false;
    }
    // Retained here and released in the destructor; null counts as an empty array.
    engine::assignRetained(items_, items ? items : engine::Array::create());
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kHandlerPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);

    // The grid tracks the touch itself (a swipe must not press the item it
    // starts on), so the menu only holds and draws the items.
    menu_ = engine::Menu::create();
    menu_->setTouchEnabled(false);
    menu_->setPosition(engine::Point());
    addChild(menu_, 0);
    for (engine::Ref* object : *items_) {
        if (auto* item = dynamic_cast<engine::MenuItemSprite*>(object)) {
            menu_->addChild(item, 1, item->getTag());
        }
    }

    spacing_ = spacing;
    origin_ = position;
    currentPage_ = 0;
    moving_ = false;
    markerCount_ = 0;
    swipeDeadZone_ = 100;
    snapTimeFactor_ = 1.0f;
    vertical_ = vertical;
    // Built before setPosition because the builders add the layer's own position to each item;
    // afterwards origin_ would count twice.
    if (vertical_) {
        buildGridVertical(columns, rows);
    } else {
        buildGrid(columns, rows);
    }
    setPosition(origin_);
    return true;
}

void SlidingMenuGrid::buildGrid(int columns, int rows)
{
    const engine::Point p = getPosition();
    pageCount_ = 0;
    int z = 1;
    int column = 0;
    int row = 0;
    // Counted from the last page break: a break starts the count afresh, so
    // a part page before it never makes a later full page look empty.
    int placed = 0;
    for (engine::Ref* object : *items_) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(object)) {
            // Rising z draws later items over earlier ones where a restarted page overlaps.
            item->setZOrder(z++);
            // In a 4 by 5 grid the 26th item is on page 1, row 1, column 1, so it lies one spacing
            // plus 309 to the right and one spacing down.
            item->setPosition({p.x + column * spacing_.x + pageCount_ * kPageWidth, p.y - row * spacing_.y});
            ++placed;
            if (++column == columns) {
                column = 0;
                if (++row == rows) {
                    row = 0;
                    ++pageCount_;
                }
            }
        } else if (auto* marker = dynamic_cast<engine::Integer*>(object)) {
            if (marker->getValue() == kPageBreak) {
                // After 7 items a break turns the page; after 20 in a 4 by 5 grid the full page
                // has turned it already.
                if (placed % kItemsPerMarkedPage != 0) {
                    ++pageCount_;
                }
                placed = 0;
                ++markerCount_;
                column = 0;
                row = 0;
            } else if (marker->getValue() == kPageRestart) {
                ++markerCount_;
                column = 0;
                row = 0;
            }
        }
    }
    // The page opened by the last automatic turn holds nothing.
    if (placed % kItemsPerMarkedPage == 0) {
        --pageCount_;
    }
}

void SlidingMenuGrid::buildGridVertical(int columns, int rows)
{
    const engine::Point p = getPosition();
    pageCount_ = 0;
    int column = 0;
    int row = 0;
    // Walks the menu rather than items_, so page markers have no effect here. Later pages lie
    // higher, which is why GetPositionOfCurrentPageWithOffset moves the layer down.
    for (engine::Node* item : menu_->getChildren()) {
        item->setPosition({p.x + column * spacing_.x, p.y - row * spacing_.y + pageCount_ * kPageHeight});
        if (++column == columns) {
            column = 0;
            if (++row == rows) {
                row = 0;
                ++pageCount_;
            }
        }
    }
}

engine::MenuItem* SlidingMenuGrid::GetItemWithinTouch(engine::Touch* touch) const
{
    if (!touch) {
        return nullptr;
    }
    for (engine::Node* child : menu_->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (!item) {
            continue;
        }
        // Tested in the item's own space, so the layer's scroll and the item's placement are
        // already accounted for. Where items overlap, the first child wins.
        const engine::Point local = item->convertToNodeSpace(touch->getLocation());
        if (engine::Rect(engine::Point(), item->getContentSize()).containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

engine::Point SlidingMenuGrid::GetPositionOfCurrentPage() const
{
    return GetPositionOfCurrentPageWithOffset(0);
}

engine::Point SlidingMenuGrid::GetPositionOfCurrentPageWithOffset(float offset) const
{
    if (vertical_) {
        return {origin_.x, origin_.y - currentPage_ * kPageHeight + offset};
    }
    // Page 2 with no offset puts the layer 618 to the left of origin_.
    return {origin_.x - currentPage_ * kPageWidth + offset, origin_.y};
}

void SlidingMenuGrid::moveToCurrentPage(bool animated)
{
    stopActionByTag(kSnapActionTag);
    // An unanimated move does not tell the delegate.
    if (!animated) {
        setPosition(GetPositionOfCurrentPage());
        return;
    }
    auto* move = engine::MoveTo::create(kSnapSeconds * snapTimeFactor_, GetPositionOfCurrentPage());
    auto* snap = engine::Sequence::createWithTwoActions(engine::EaseBounceOut::create(move),
                                                        engine::CallFunc::create(this, &SlidingMenuGrid::pageMoveEnded));
    snap->setTag(kSnapActionTag);
    runAction(snap);
}

void SlidingMenuGrid::pageMoveEnded()
{
    // Also reached when a short swipe springs back to the same page. The delegate is not retained,
    // so it must outlive the grid or be cleared first.
    if (delegate_) {
        delegate_->updatePageNo();
        delegate_->updateArrows();
    }
}

void SlidingMenuGrid::gotoPage(int page, bool animated)
{
    if (page < 0 || page > pageCount_) {
        return;
    }
    currentPage_ = page;
    moveToCurrentPage(animated);
}

void SlidingMenuGrid::setPageLabel(int, engine::Node*) {}

bool SlidingMenuGrid::ccTouchBegan(engine::Touch* touch, engine::Event*)
{
    touchStart_ = touch->getLocation();
    if (touchActive_) {
        return false;
    }
    pressedItem_ = GetItemWithinTouch(touch);
    if (pressedItem_ && pressedItem_->isEnabled()) {
        pressedItem_->selected();
    }
    touchActive_ = true;
    return true;
}

void SlidingMenuGrid::ccTouchMoved(engine::Touch* touch, engine::Event*)
{
    touchLast_ = touch->getLocation();
    if (touchLast_.distance(touchStart_) < kMoveThreshold) {
        moving_ = false;
        return;
    }
    // Movement across the paging axis passes the threshold too, so dragging straight up on a
    // horizontal grid ends as a swipe of 0 and presses nothing.
    swipeDistance_ = vertical_ ? touchLast_.y - touchStart_.y : touchLast_.x - touchStart_.x;
    // The finger holds the grid; a snap still running lets go.
    stopActionByTag(kSnapActionTag);
    setPosition(GetPositionOfCurrentPageWithOffset(swipeDistance_));
    moving_ = true;
}

void SlidingMenuGrid::ccTouchEnded(engine::Touch*, engine::Event*)
{
    // A callback may remove the grid and its screen.
    retain();
    engine::MenuItem* item = pressedItem_;
    if (item) {
        item->retain();
    }
    if (moving_) {
        moving_ = false;
        if (item) {
            item->unselected();
        }
        // The distance is cut to whole points and must exceed the dead zone: at 100, a swipe of
        // 100.9 springs back and one of 101 can turn the page. However long the swipe, it turns
        // one page at most, left or down to the next.
        if (pageCount_ > 0 && std::abs(static_cast<int>(swipeDistance_)) > swipeDeadZone_) {
            if (swipeDistance_ < 0 && currentPage_ < pageCount_) {
                ++currentPage_;
            } else if (swipeDistance_ > 0 && currentPage_ > 0) {
                --currentPage_;
            }
        }
        endTouch();
        moveToCurrentPage(true);
    } else {
        // Ends the touch before activate, so the callback finds the grid ready for a new one.
        endTouch();
        if (item) {
            item->unselected();
            item->activate();
        }
    }
    if (item) {
        item->release();
    }
    release();
}

void SlidingMenuGrid::ccTouchCancelled(engine::Touch*, engine::Event*)
{
    if (pressedItem_) {
        pressedItem_->unselected();
    }
    // A swipe cut short leaves the grid where it belongs, and the next
    // touch starts afresh rather than as the end of that swipe.
    if (moving_) {
        moving_ = false;
        moveToCurrentPage(false);
    }
    endTouch();
}

void SlidingMenuGrid::endTouch()
{
    pressedItem_ = nullptr;
    touchActive_ = false;
}
