#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Hides and shows the target `blinks` times over the duration (each blink:
// hidden for the first half of its slice, shown for the second), then
// restores the visibility it had at the start.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned int blinks);
    Blink* clone() const override { return create(duration_, blinks_); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    unsigned int blinks_ = 1;
    bool originalVisible_ = true;
};

} // namespace engine
