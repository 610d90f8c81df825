/*
 * Scrolls a layer vertically with one finger, then lets it coast and spring back after release.
 * positionY_ holds the content's y and showPositionY copies it to the node, so a y set elsewhere
 * is overwritten at the next touch. A touch runs ccTouchBegan, ccTouchMoved and ccTouchEnded in
 * that order; the last hands a drag to calculateScrolling, which either starts update as a
 * per-frame fling or goes straight to rubberbandEffect. Moving the finger up raises positionY_, so
 * the top bound is the larger of the two.
 */
#include "ui/ScrollingLayer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/input/Touch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A move farther than this from the touch-down point is a scroll, not a tap.
constexpr int kMoveThreshold = 15;
// Past a bound the drag weakens to nothing over this many points.
constexpr float kResistanceSpan = 50.0f;
constexpr float kMaxVelocity = 600.0f;
// A fling that overshoots a bound by more than this is stopped and snapped back.
constexpr float kOvershoot = 25.0f;
constexpr float kSnapBackSeconds = 1.35f;
constexpr float kSnapBackPeriod = 0.8f;

} // namespace

ScrollingLayer* ScrollingLayer::create()
{
    return engine::createWith(&ScrollingLayer::init);
}

bool ScrollingLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    setTouchEnabled(true);
    topBound_ = 0;
    btmBound_ = 0;
    return true;
}

int ScrollingLayer::touchY(const engine::Touch* touch)
{
    return static_cast<int>(touch->getLocation().y);
}

std::int64_t ScrollingLayer::clockNow()
{
    return static_cast<std::int64_t>(engine::Clock::instance().processSeconds() * 1'000'000.0);
}

void ScrollingLayer::showPositionY()
{
    setPosition({getPosition().x, positionY_});
}

bool ScrollingLayer::ccTouchBegan(engine::Touch* touch, engine::Event*)
{
    // This sets stoppedFling_ from velocity_, so it has to run before the test below. A slow
    // release can leave velocity_ set without any fling, which is why flingStarted_ is tested too.
    forceStopScroll();
    // A touch that stops a fling keeps the earlier has-moved value, so the
    // owner does not take it for a tap on an item.
    if (!(stoppedFling_ && flingStarted_)) {
        hasMoved_ = false;
        flingStarted_ = false;
    }
    startY_ = lastY_ = touchY(touch);
    beganClock_ = clockNow();
    return true;
}

void ScrollingLayer::ccTouchMoved(engine::Touch* touch, engine::Event*)
{
    const int y = touchY(touch);
    float d = static_cast<float>(lastY_ - y);
    lastY_ = y;

    const std::int64_t now = clockNow();
    // Points per millisecond, negative while the finger goes up. Two moves at the same clock
    // reading keep the earlier speed instead of dividing by zero.
    if (lastMoveClock_ > 0 && now > lastMoveClock_) {
        const double elapsedMs = static_cast<double>(now - lastMoveClock_) / 1'000'000.0 * 1000.0;
        moveSpeed_ = d / elapsedMs;
    }
    lastMoveClock_ = now;

    // With the content 25 points above the top bound, a 10 point drag upward moves it 5. From 50
    // points on the factor is zero or negative, and the 0.1 limit keeps the drag creeping outward
    // instead of turning back.
    if (positionY_ > topBound_ && d < 0) {
        d = std::min(d * (1 - (positionY_ - topBound_) / kResistanceSpan), -0.1f);
    } else if (positionY_ < btmBound_ && d > 0) {
        d = std::max(d * (1 - (btmBound_ - positionY_) / kResistanceSpan), 0.1f);
    }
    positionY_ -= d;
    showPositionY();

    if (std::abs(startY_ - y) > kMoveThreshold) {
        hasMoved_ = true;
        isMoving_ = true;
        stoppedFling_ = false;
    }
}

void ScrollingLayer::ccTouchEnded(engine::Touch* touch, engine::Event*)
{
    stoppedFling_ = false;
    endY_ = touchY(touch);
    endedClock_ = clockNow();
    if (isMoving_) {
        flingStarted_ = calculateScrolling();
    }
}

bool ScrollingLayer::calculateScrolling()
{
    const double t = static_cast<double>(endedClock_ - beganClock_) / 1'000'000.0;
    const int distance = endY_ - startY_;
    if (t > 0) {
        // 100 points up in 0.2 s gives 100 / 0.2 * 0.65 = 325 points per second.
        velocity_ = static_cast<float>(std::clamp(distance / t * 0.65, -double(kMaxVelocity), double(kMaxVelocity)));
    } else {
        // No time passed at all: as fast as a fling goes, or nothing.
        velocity_ = distance > 0 ? kMaxVelocity : distance < 0 ? -kMaxVelocity : 0.0f;
    }
    minimumStep_ = 1.0f;
    if (t > 0.25) {
        // A slow, long drag flings at full speed in the way the finger last went.
        velocity_ = moveSpeed_ <= -1 ? kMaxVelocity : -kMaxVelocity;
    }
    // At 600 the first step is about 20 and shrinks by about 0.37 a frame.
    step_ = std::abs(velocity_ * 0.0333f);
    stepDecrease_ = std::abs(step_ * 0.01875f);
    // A drag of a quarter second or more whose last speed was within 1.2 points per millisecond
    // does not fling; it settles back inside the bounds.
    if (t >= 0.25 && moveSpeed_ >= -1.2 && moveSpeed_ <= 1.2) {
        rubberbandEffect();
        return false;
    }
    unscheduleUpdate();
    scheduleUpdate();
    return true;
}

void ScrollingLayer::update(float dt)
{
    const float oldStep = step_;
    // The floor of 1 lets the fling end: from 600 the shrinking steps alone add up to about 543,
    // so velocity_ would never reach zero.
    auto slowDown = [this] { step_ = std::max(step_ - stepDecrease_, minimumStep_); };
    if (velocity_ > 0) {
        positionY_ += velocity_ * dt;
        showPositionY();
        slowDown();
        velocity_ -= oldStep;
        if (velocity_ <= 0) {
            velocity_ = 0;
            unscheduleUpdate();
            rubberbandEffect();
            return;
        }
    } else if (velocity_ < 0) {
        positionY_ += std::trunc(velocity_ * dt);
        showPositionY();
        slowDown();
        velocity_ += oldStep;
        if (velocity_ >= 0) {
            velocity_ = 0;
            unscheduleUpdate();
            rubberbandEffect();
            return;
        }
    } else {
        unscheduleUpdate();
        rubberbandEffect();
        return;
    }
    if (positionY_ > topBound_ + kOvershoot || positionY_ < btmBound_ - kOvershoot) {
        velocity_ = 0; // the next frame snaps back
    }
}

void ScrollingLayer::rubberbandEffect()
{
    stopAllActions();
    float bound = 0;
    if (positionY_ > topBound_) {
        bound = topBound_;
    } else if (positionY_ < btmBound_) {
        bound = btmBound_;
    } else {
        return;
    }
    // The target is stored before the animation runs, so positionY_ is already at the bound while
    // the node is still on its way.
    positionY_ = bound;
    auto* move = engine::MoveTo::create(kSnapBackSeconds, {getPosition().x, bound});
    runAction(engine::Sequence::createWithTwoActions(engine::EaseElasticOut::create(move, kSnapBackPeriod),
                                                     engine::CallFunc::create(this, &ScrollingLayer::endMovement)));
}

void ScrollingLayer::endMovement()
{
    isMoving_ = false;
}

void ScrollingLayer::forceStopScroll()
{
    unscheduleUpdate();
    stopAllActions();
    // After a snap-back cut short this puts the content on the bound, since positionY_ already
    // holds it.
    showPositionY();
    if (velocity_ != 0) {
        stoppedFling_ = true;
    }
    velocity_ = 0;
    isMoving_ = false;
}

void ScrollingLayer::resetPosition()
{
    forceStopScroll();
    positionY_ = 0;
    showPositionY();
}
