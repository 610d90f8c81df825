/*
 * Bends the progress of a wrapped interval action. The base class keeps the time, and each update
 * goes through the subclass's `ease` curve before it reaches the inner action's `update`. The
 * inner action is started and stopped with its wrapper but not stepped by it, so its own elapsed
 * time stays at zero.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>
#include <numbers>

namespace engine {


bool ActionEase::initWithAction(ActionInterval* action)
{
    // An action already in use is replaced by a clone here, so `inner_` may differ from the
    // argument.
    auto* inner = static_cast<ActionInterval*>(adoptAction(action));
    if (!inner) {
        return false;
    }
    inner->retain();
    inner_ = inner;
    return initWithDuration(inner->getDuration());
}

ActionEase::~ActionEase()
{
    if (inner_) {
        inner_->release();
    }
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop()
{
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    inner_->update(ease(t));
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period)
{
    auto* ease = new EaseElasticOut();
    ease->period_ = period > 0 ? period : 0.3f;
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

EaseElasticOut* EaseElasticOut::clone() const
{
    return create(inner_->clone(), period_);
}

float EaseElasticOut::ease(float t) const
{
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    // A quarter period puts the sine at -1 for t = 0, so the curve starts at 0.
    float s = period_ / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * std::numbers::pi_v<float> / period_) + 1;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action)
{
    auto* ease = new EaseBounceOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

EaseBounceOut* EaseBounceOut::clone() const
{
    return create(inner_->clone());
}

float EaseBounceOut::ease(float t) const
{
    if (t >= 1) {
        return 1.0f;
    }
    // Neighbouring arcs meet at 1: the first reaches it at t = 1 / 2.75, and the second dips to
    // 0.75 at its middle.
    if (t < 1 / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

EaseBackOut* EaseBackOut::create(ActionInterval* action)
{
    auto* ease = new EaseBackOut();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

EaseBackOut* EaseBackOut::clone() const
{
    return create(inner_->clone());
}

float EaseBackOut::ease(float t) const
{
    if (t >= 1) {
        return 1.0f;
    }
    const float overshoot = 1.70158f;
    t -= 1;
    // Climbs from 0 to about 1.1 near t = 0.58, then settles back to 1.
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

} // namespace engine
