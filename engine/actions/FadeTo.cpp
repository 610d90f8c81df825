/*
 * Drives a node's opacity from progress t. FadeTo reads its starting opacity when it starts, while
 * FadeIn and FadeOut work from t alone and need no start state.
 */
#include "engine/actions/FadeTo.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint8_t toOpacity(float value)
{
    // Clamping comes before the narrowing cast, since 260 would otherwise wrap round to 4.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

FadeTo* FadeTo::create(float duration, std::uint8_t opacity)
{
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->to_ = opacity;
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (target_) {
        // The byte difference is worked out as an int, so it may be negative: from 200 to 100 at t
        // = 0.25 gives 175.
        target_->setOpacity(toOpacity(from_ + (to_ - from_) * t));
    }
}

FadeIn* FadeIn::create(float duration)
{
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

void FadeIn::update(float t)
{
    if (target_) {
        target_->setOpacity(toOpacity(255 * t));
    }
}

FadeOut* FadeOut::create(float duration)
{
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

void FadeOut::update(float t)
{
    if (target_) {
        target_->setOpacity(toOpacity(255 * (1 - t)));
    }
}

} // namespace engine
