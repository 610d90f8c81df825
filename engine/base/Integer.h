#pragma once

#include "engine/base/Ref.h"

namespace engine {

// An int in an engine object, for containers and property lists. Kept apart from
// Bool: a rule may treat the integer 1 differently from true.
class Integer final : public Ref {
public:
    // Autoreleased.
    static Integer* create(int value);

    explicit Integer(int value) : value_(value) {}

    int getValue() const { return value_; }

    void acceptVisitor(DataVisitor& visitor) override;

private:
    int value_;
};

} // namespace engine
