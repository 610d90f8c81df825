#pragma once

#include "engine/base/Ref.h"

namespace engine {

// A boolean in an engine object; exact type tests tell it from Integer.
class Bool final : public Ref {
public:
    // Autoreleased.
    static Bool* create(bool value);

    explicit Bool(bool value) : value_(value) {}

    bool getValue() const { return value_; }

    void acceptVisitor(DataVisitor& visitor) override;

private:
    bool value_;
};

} // namespace engine
