#pragma once

#include <utility>

namespace engine {

// A member that holds a reference to an engine object: retains what it is
// given, releases it when given another, reset or destroyed. Copies hold a
// reference each; a move hands the one reference over. Converts to the
// plain pointer, which is what the getters of the game hand out.
template <typename T>
class Retained {
public:
    Retained() = default;
    explicit Retained(T* object) { reset(object); }
    Retained(const Retained& other) { reset(other.object_); }
    Retained(Retained&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~Retained() { reset(); }

    Retained& operator=(const Retained& other)
    {
        reset(other.object_);
        return *this;
    }
    Retained& operator=(Retained&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old) {
                old->release();
            }
        }
        return *this;
    }
    Retained& operator=(T* object)
    {
        reset(object);
        return *this;
    }

    // The new object is retained before the old one is released, so that an
    // object held only here survives being set again.
    void reset(T* object = nullptr)
    {
        if (object == object_) {
            return;
        }
        if (object) {
            object->retain();
        }
        T* old = std::exchange(object_, object);
        if (old) {
            old->release();
        }
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    operator T*() const { return object_; }

private:
    T* object_ = nullptr;
};

} // namespace engine
