#pragma once

#include "engine/actions/ActionInterval.h"

#include <cstdint>

namespace engine {

// Changes the target's opacity from its value at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo* clone() const override { return create(duration_, to_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    std::uint8_t from_ = 255;
    std::uint8_t to_ = 255;
};

// From fully transparent to opaque, whatever the opacity was before.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override { return create(duration_); }
    void update(float t) override;
};

// From opaque to fully transparent, whatever the opacity was before.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(duration_); }
    void update(float t) override;
};

} // namespace engine
