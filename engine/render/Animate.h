#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

// Plays an animation on a sprite: frame i of each loop shows from
// i x delay until (i + 1) x delay, and the action lasts frames x delay x
// loops. On a target that is not a sprite it only takes its time.
class Animate : public ActionInterval {
public:
    ~Animate() override;

    // Null for a null animation.
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);
    Animation* getAnimation() const { return animation_; }

    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double localTime) override;
    // Until the next frame is due.
    double quietFrom(double localTime) const override;

    // The frame shown last (-1 before the first).
    int getCurrentFrameIndex() const { return currentFrame_; }

private:
    Animation* animation_ = nullptr;
    SpriteFrame* originalFrame_ = nullptr;
    // The target as a sprite, while running (null on other nodes).
    Sprite* sprite_ = nullptr;
    // The time of the last `updateTime` (what the sprite shows).
    double shownAt_ = -1;
    int currentFrame_ = -1;
};

} // namespace engine
