#pragma once

#include "engine/base/Ref.h"

#include <cstddef>

namespace engine {
class Array;
} // namespace engine

// A last-in, first-out stack of engine objects; the stack holds a
// reference to each object while it is on it (an object pushed twice is
// held twice). The storage of the back-key stack.
class ObjectStack : public engine::Ref {
public:
    // Autoreleased, empty; null when initialisation fails.
    static ObjectStack* create();
    virtual bool init();
    ~ObjectStack() override;

    void push(engine::Ref* object);
    // The top object, taken off the stack, or null when empty. It stays
    // valid for the caller until the end of the frame even when nothing
    // else holds it.
    engine::Ref* pop();
    // The top object, left on the stack, or null.
    engine::Ref* top() const;
    // Takes the lowest entry of the object off the stack; nothing when it
    // is not there.
    void remove(engine::Ref* object);
    std::size_t count() const;

private:
    engine::Array* items_ = nullptr; // retained; the last element is the top
};
