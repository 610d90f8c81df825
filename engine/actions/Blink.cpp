/*
 * Flips a node's visibility as progress runs from 0 to 1. The start saves the visibility it finds,
 * and stop() puts it back.
 */
#include "engine/actions/Blink.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

Blink* Blink::create(float duration, unsigned int blinks)
{
    auto* action = new Blink();
    action->initWithDuration(duration);
    action->blinks_ = blinks == 0 ? 1 : blinks;
    action->autorelease();
    return action;
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::stop()
{
    if (target_) {
        target_->setVisible(originalVisible_);
    }
    ActionInterval::stop();
}

void Blink::update(float t)
{
    if (!target_ || isDone()) {
        return;
    }
    // With 4 blinks a slice is 0.25; t = 0.3 leaves 0.05, below 0.125, so the node is hidden.
    float slice = 1.0f / blinks_;
    float within = std::fmod(t, slice);
    target_->setVisible(within > slice / 2);
}

} // namespace engine
