#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

// A point in an engine object, so points can live in engine arrays and
// dictionaries (first locations of built types, reserved residence slots).
class ValueBox : public engine::Ref {
public:
    // Autoreleased; holds a copy of the point.
    static ValueBox* valueWithValue(const engine::Point& value);

    explicit ValueBox(const engine::Point& value) : value_(value) {}

    virtual engine::Point getValue() const { return value_; }

private:
    engine::Point value_;
};
