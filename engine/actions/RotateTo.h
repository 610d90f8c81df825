#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Rotates the target to an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    RotateTo* clone() const override { return create(duration_, angle_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float angle_ = 0;
    float start_ = 0;
    float delta_ = 0;
};

// Rotates the target by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float angle);
    RotateBy* clone() const override { return create(duration_, angle_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float angle_ = 0;
    float start_ = 0;
};

} // namespace engine
