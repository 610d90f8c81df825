// The lab's four hand-scrolled lists: a drag moves the rows with the
// finger, a release flings them on a 0.03 s tick or snaps them back, and
// only the rows inside the visible band show.

#include "clones/SpliceInfo.h"

#include "city/NoSwallowMenu.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/menu/MenuItemSprite.h"
#include "ui/PointArrayAdd.h"

#include <cmath>
#include <cstdlib>

namespace {

// The fling's brakes and its end checks, in the lists' space.
constexpr float kBrakeSpeed = 40;
constexpr float kBrakeStep = 10;
// Speeds are distances per tick. Away from the ends, a fling of 30 moves 30, 25, 20, 15, 10 and 5,
// which is 105 in six ticks.
constexpr float kDecay = 5;
constexpr float kTopBrakeY = 250;
constexpr float kLastRowBrakeY = 90;
constexpr float kLeftRefreshSeconds = 0.3f;
constexpr float kRightRefreshSeconds = 0.2f;
// Tags of the actions that end a list's visibility refresh.
constexpr int kRefreshStopTags[] = {1701, 1702, 1703, 1704};

void showInBand(engine::Node* row)
{
    const float y = row->getPositionY();
    row->setVisible(y >= SpliceInfo::kBandLow && y <= SpliceInfo::kBandHigh);
}

} // namespace

// Gathers what the shared scroll code needs to work on any of the four lists. Offset and speed are
// pointers, so writing through them changes the lab itself, while the row count is a copy taken at
// the call. The two category columns share positions and count but scroll separately.
SpliceInfo::ListState SpliceInfo::listState(List list)
{
    switch (list) {
    case List::LeftCategories:
        return {leftCategoryMenu, &leftMenu1Offset, &leftMenu1Speed, menu1Position, categoryCount, true};
    case List::LeftJobs:
        return {menu1, &leftMenu2Offset, &leftMenu2Speed, leftMenu2Position, leftCount, true};
    case List::RightCategories:
        return {rightCategoryMenu, &rightMenu1Offset, &rightMenu1Speed, menu1Position, categoryCount, false};
    case List::RightJobs:
    default:
        return {menu2, &rightMenu2Offset, &rightMenu2Speed, rightMenu2Position, rightCount, false};
    }
}

// The enum value is the index, so the keys must stand in the order of List: left categories, left
// jobs, right categories, right jobs. refreshKey and kRefreshStopTags rely on the same order.
const char* SpliceInfo::listKey(List list)
{
    static const char* keys[] = {"UpdateLeftMenu1", "UpdateLeftMenu2", "UpdateRightMenu1", "UpdateRightMenu2"};
    return keys[static_cast<int>(list)];
}

namespace {

const char* refreshKey(int list)
{
    static const char* keys[] = {"SwitchLeftMenu1Visible", "SwitchLeftMenu2Visible", "SwitchRightMenu1Visible",
                                 "SwitchRightMenu2Visible"};
    return keys[list];
}

} // namespace

// Adds the finger's movement to the list's offset and places each row at its resting point plus
// that offset. Nothing is added to a row's current position, so the rows cannot drift apart. The
// offset is whole, so 10 plus a move of 3.7 becomes 13.
void SpliceInfo::moveList(List list, const engine::Point& delta)
{
    ListState state = listState(list);
    *state.offset = static_cast<int>(static_cast<float>(*state.offset) + delta.y);
    // The distance is signed, so moving up and back cancels out, but once the slack has been
    // passed the flag stays set until a tap uses it up.
    touchMove = static_cast<int>(static_cast<float>(touchMove) + delta.y);
    if (std::abs(touchMove) > kTapSlack) {
        disableScrollTouch = true;
    }
    for (engine::Node* child : state.menu->getChildren()) {
        const int tag = child->getTag();
        // The tag doubles as the index of the resting point; a child without one is left where it
        // is.
        if (tag < 0 || static_cast<std::size_t>(tag) >= state.base->count()) {
            continue;
        }
        const engine::Point base = state.base->getControlPointAtIndex(tag);
        child->setPosition(base.x, base.y + static_cast<float>(*state.offset));
        showInBand(child);
    }
}

// Decides what a release does. An offset below 0 has pulled the list past its top and goes back to
// 0. One short of kRowPitch * n - 180 starts a fling, and anything further goes back to the last
// offset inside that limit, or to 0 when there are six rows or fewer.
void SpliceInfo::bounceList(List list, int speed)
{
    ListState state = listState(list);
    const int n = state.rows;
    if (*state.offset < 0) {
        snapList(list, 0, refreshSeconds(list));
    } else if (*state.offset < kRowPitch * n - 180) {
        *state.speed = static_cast<float>(speed);
        // Any tick still scheduled under this key is dropped first, so a second release does not
        // leave two flings running on one list.
        unschedule(listKey(list));
        schedule([this, list](float) { flingTick(list); }, listKey(list), kFlingTick);
    } else {
        snapList(list, n > 6 ? kRowPitch * n - 181 : 0, refreshSeconds(list));
    }
}

float SpliceInfo::refreshSeconds(List list) const
{
    return list == List::LeftCategories || list == List::LeftJobs ? kLeftRefreshSeconds : kRightRefreshSeconds;
}

// Slides the rows to their places for the target offset. The offset is stored at once, before the
// rows arrive, so a drag that begins during the slide already counts from the target.
void SpliceInfo::snapList(List list, int target, float refresh)
{
    ListState state = listState(list);
    *state.offset = target;
    for (engine::Node* child : state.menu->getChildren()) {
        const int tag = child->getTag();
        if (tag < 0 || static_cast<std::size_t>(tag) >= state.base->count()) {
            continue;
        }
        const engine::Point base = state.base->getControlPointAtIndex(tag);
        // Ends a slide still under way, which would otherwise pull the row towards its old target
        // as well.
        child->stopAllActions();
        child->runAction(engine::MoveTo::create(kSnapSeconds, {base.x, base.y + static_cast<float>(target)}));
    }
    const int which = static_cast<int>(list);
    // The slide moves rows across the band's edges without calling this code, so their visibility
    // is checked on a tick until the delayed stop ends it.
    schedule([this, list](float) { refreshVisible(list); }, refreshKey(which), kFlingTick);
    // The stop of an earlier snap would end this refresh too soon, so it is cancelled before the
    // new one takes over its tag.
    stopActionByTag(kRefreshStopTags[which]);
    engine::Action* stop = engine::Sequence::create(engine::DelayTime::create(refresh),
                                                    engine::CallFunc::create([this, list] { stopRefresh(list); }));
    stop->setTag(kRefreshStopTags[which]);
    runAction(stop);
}

void SpliceInfo::refreshVisible(List list)
{
    for (engine::Node* child : listState(list).menu->getChildren()) {
        showInBand(child);
    }
}

// Runs at the end of a snap's delay and also from startList, so it cancels a stop still waiting.
// The last pass over the rows sets their visibility for where they are now, since no tick will
// follow.
void SpliceInfo::stopRefresh(List list)
{
    const int which = static_cast<int>(list);
    stopActionByTag(kRefreshStopTags[which]);
    unschedule(refreshKey(which));
    refreshVisible(list);
}

// One step of a fling. The speed is subtracted from each row's y, so a positive speed moves the
// rows down towards the top of the list and a negative one moves them up towards its end. The
// speed loses 5 per tick until it reaches or crosses 0, when the tick is unscheduled and a list
// that went too far snaps back.
void SpliceInfo::flingTick(List list)
{
    ListState state = listState(list);
    float& v = *state.speed;
    engine::Node* top = state.menu->getChildByTag(0);
    // The last row is found by count, so the stored count must include BACK for the job lists.
    engine::Node* last = state.menu->getChildByTag(state.rows - 1);
    auto moveAll = [&] {
        for (engine::Node* child : state.menu->getChildren()) {
            child->setPositionY(child->getPositionY() - v);
            showInBand(child);
        }
        *state.offset = static_cast<int>(static_cast<float>(*state.offset) - v);
    };
    if (v > 0) {
        // Near the top the fling brakes before it moves. A speed of 60 is cut to 40, moves the
        // rows by 40 and decays to 35; the next tick lowers that to 25, moves by it and leaves 20.
        if (top && top->getPositionY() - v < kTopBrakeY) {
            v = v > kBrakeSpeed ? kBrakeSpeed : v - kBrakeStep;
        }
        moveAll();
        v -= kDecay;
        if (v > 0) {
            return;
        }
        v = 0;
        unschedule(listKey(list));
        // A top row that has sunk below the band's upper edge means the list was pulled past its
        // start. The right job list uses the longer 0.3 s refresh here, unlike in its other snaps.
        if (top && top->getPositionY() < kBandHigh) {
            snapList(list, 0, list == List::RightJobs ? kLeftRefreshSeconds : refreshSeconds(list));
        }
        return;
    }
    // Towards the end the rows move first and the brake applies to the next tick: -60 moves them
    // up by 60, becomes -40 and decays to -35. A speed of 0 also comes this way, moves nothing and
    // ends the fling at once.
    moveAll();
    if (last && last->getPositionY() - v > kLastRowBrakeY) {
        v = v < -kBrakeSpeed ? -kBrakeSpeed : v + kBrakeStep;
    }
    v += kDecay;
    if (v < 0) {
        return;
    }
    v = 0;
    unschedule(listKey(list));
    // A last row above the band's lower edge has left empty space under it, so the list returns to
    // its furthest offset.
    if (last && last->getPositionY() > kBandLow) {
        snapList(list, kRowPitch * state.rows - 181, refreshSeconds(list));
    }
}

void SpliceInfo::MoveLeftMenu1(const engine::Point& delta) { moveList(List::LeftCategories, delta); }
void SpliceInfo::MoveLeftMenu2(const engine::Point& delta) { moveList(List::LeftJobs, delta); }
void SpliceInfo::MoveRightMenu1(const engine::Point& delta) { moveList(List::RightCategories, delta); }
void SpliceInfo::MoveRightMenu2(const engine::Point& delta) { moveList(List::RightJobs, delta); }
// The first argument is ignored in these four; the speed matters only when bounceList finds the
// list within its limits.
void SpliceInfo::BounceLeftMenu1(float, int speed) { bounceList(List::LeftCategories, speed); }
void SpliceInfo::BounceLeftMenu2(float, int speed) { bounceList(List::LeftJobs, speed); }
void SpliceInfo::BounceRightMenu1(float, int speed) { bounceList(List::RightCategories, speed); }
void SpliceInfo::BounceRightMenu2(float, int speed) { bounceList(List::RightJobs, speed); }
void SpliceInfo::UpdateLeftMenu1(float) { flingTick(List::LeftCategories); }
void SpliceInfo::UpdateLeftMenu2(float) { flingTick(List::LeftJobs); }
void SpliceInfo::UpdateRightMenu1(float) { flingTick(List::RightCategories); }
void SpliceInfo::UpdateRightMenu2(float) { flingTick(List::RightJobs); }
void SpliceInfo::SwitchLeftMenu1Visible(float) { refreshVisible(List::LeftCategories); }
void SpliceInfo::SwitchLeftMenu2Visible(float) { refreshVisible(List::LeftJobs); }
void SpliceInfo::SwitchRightMenu1Visible(float) { refreshVisible(List::RightCategories); }
void SpliceInfo::SwitchRightMenu2Visible(float) { refreshVisible(List::RightJobs); }
void SpliceInfo::UnscheduleSwitchLeftMenu1() { stopRefresh(List::LeftCategories); }
void SpliceInfo::UnscheduleSwitchLeftMenu2() { stopRefresh(List::LeftJobs); }
void SpliceInfo::UnscheduleSwitchRightMenu1() { stopRefresh(List::RightCategories); }
void SpliceInfo::UnscheduleSwitchRightMenu2() { stopRefresh(List::RightJobs); }
