#pragma once

#include "engine/base/Ref.h"

namespace engine {

// A float in an engine object.
class Float final : public Ref {
public:
    // Autoreleased.
    static Float* create(float value);

    explicit Float(float value) : value_(value) {}

    float getValue() const { return value_; }

    void acceptVisitor(DataVisitor& visitor) override;

private:
    float value_;
};

} // namespace engine
