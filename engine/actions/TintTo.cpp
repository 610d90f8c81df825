/*
 * Changes a node's colour channel by channel, starting from the colour read when the action
 * starts. TintTo blends towards a fixed colour, while TintBy adds a growing share of signed
 * amounts. Both round and limit each channel before writing it.
 */
#include "engine/actions/TintTo.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

unsigned char channel(float value)
{
    // Without the clamp, the cast would wrap 270 to 14.
    return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

TintTo* TintTo::create(float duration, unsigned char r, unsigned char g, unsigned char b)
{
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->to_ = Color3B(r, g, b);
    action->autorelease();
    return action;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t)
{
    if (target_) {
        target_->setColor(Color3B(channel(from_.r + (to_.r - from_.r) * t), channel(from_.g + (to_.g - from_.g) * t),
                                  channel(from_.b + (to_.b - from_.b) * t)));
    }
}

TintBy* TintBy::create(float duration, short dr, short dg, short db)
{
    auto* action = new TintBy();
    action->initWithDuration(duration);
    action->dr_ = dr;
    action->dg_ = dg;
    action->db_ = db;
    action->autorelease();
    return action;
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t)
{
    if (target_) {
        // Only the written colour is limited, not the sum: red 250 with an amount of 20 passes 255
        // at t = 0.25 and stays there to the end.
        target_->setColor(Color3B(channel(from_.r + dr_ * t), channel(from_.g + dg_ * t), channel(from_.b + db_ * t)));
    }
}

} // namespace engine
