#pragma once

#include "engine/scene/Layer.h"

#include <cstdint>

// A layer whose content scrolls vertically under one finger: resistance past
// its bounds, a fling that slows down after release, and an elastic snap back
// to the nearest bound. Owners (the friend list, the trade popup) forward
// their single touches to it and ask `getHasMoved` on release to tell a tap
// on an item from a scroll.
class ScrollingLayer : public engine::Layer {
public:
    static ScrollingLayer* create();
    bool init() override;

    virtual float getTopBound() const { return topBound_; }
    virtual void setTopBound(float bound) { topBound_ = bound; }
    virtual float getBtmBound() const { return btmBound_; }
    virtual void setBtmBound(float bound) { btmBound_ = bound; }
    virtual bool getHasMoved() const { return hasMoved_; }
    virtual void setHasMoved(bool moved) { hasMoved_ = moved; }
    virtual bool getIsMoving() const { return isMoving_; }
    virtual void setIsMoving(bool moving) { isMoving_ = moving; }

    // The per-frame step of a fling.
    void update(float dt) override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Stops any fling or snap-back where it is.
    void forceStopScroll();
    // Stops and puts the content back at y 0.
    void resetPosition();

    void rubberbandEffect();
    bool calculateScrolling();
    void endMovement();

private:
    static int touchY(const engine::Touch* touch);
    // The processor-time clock in microseconds; follows virtual time in tests.
    static std::int64_t clockNow();
    void showPositionY();

    int startY_ = 0;
    int endY_ = 0;
    int lastY_ = 0;
    float positionY_ = 0;
    float velocity_ = 0;
    std::int64_t beganClock_ = 0;
    std::int64_t endedClock_ = 0;
    float minimumStep_ = 1.0f;
    float step_ = 0;
    float stepDecrease_ = 0;
    bool stoppedFling_ = false;
    bool flingStarted_ = false;
    double moveSpeed_ = 0;
    std::int64_t lastMoveClock_ = 0;
    float topBound_ = 0;
    float btmBound_ = 0;
    bool hasMoved_ = false;
    bool isMoving_ = false;
};
