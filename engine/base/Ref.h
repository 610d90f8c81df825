#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

class DataVisitor;

namespace parallel {
bool inPart();
}

// Intrusive reference counting. A new object starts with a count of one,
// owned by whoever called `new`; `autorelease()` hands that reference to the
// current pool, which drops it at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Inline: every container, action and node change comes through here.
    void retain()
    {
        assert(referenceCount_ > 0 && "retain of a released object");
        assert(!parallel::inPart() && "engine object retained inside a parallel part");
        ++referenceCount_;
    }
    void release()
    {
        assert(referenceCount_ > 0 && "release of a released object");
        assert(!parallel::inPart() && "engine object released inside a parallel part");
        if (--referenceCount_ == 0) {
            delete this;
        }
    }
    Ref* autorelease();

    unsigned int getReferenceCount() const { return referenceCount_; }

    // Double dispatch for readers of value trees (the saved-object loader):
    // boxed values and containers call their own DataVisitor::visit overload,
    // anything else lands in DataVisitor::visitObject.
    virtual void acceptVisitor(DataVisitor& visitor);

protected:
    Ref();

private:
    unsigned int referenceCount_ = 1;
};

// Runtime type test: the object as T, or null when it is not a T (or null).
// Nothing derives from a final class, so for one (the boxed values and the
// containers) the object is a T exactly when its own type is T: a type
// comparison, where dynamic_cast would search the class tree. Tables and
// saves make this test for every value they hold. Any other class takes the
// same comparison first, since most objects tested are of the very class
// asked for (the city's cells, walked every second), and only searches the
// tree when it fails.
template <typename T>
T* dynamicCast(Ref* object)
{
    if constexpr (std::is_final_v<T>) {
        return object && typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
    } else if constexpr (requires(Ref* base) { static_cast<T*>(base); }) {
        if (!object) {
            return nullptr;
        }
        return typeid(*object) == typeid(T) ? static_cast<T*>(object) : dynamic_cast<T*>(object);
    } else {
        return dynamic_cast<T*>(object);
    }
}

template <typename T>
const T* dynamicCast(const Ref* object)
{
    return dynamicCast<T>(const_cast<Ref*>(object));
}

// Retains `next`, releases `current`, and stores `next` in `current`.
// Setting the same object again is safe.
template <typename T, typename U>
void assignRetained(T*& current, U* next)
{
    if (current == next) {
        return;
    }
    if (next) {
        next->retain();
    }
    if (current) {
        current->release();
    }
    current = next;
}

// The usual two-phase construction: allocate, run `init`, hand back an
// autoreleased object or null when `init` refused.
template <typename T, typename... Args>
T* createWith(bool (T::*init)(Args...), Args... args)
{
    T* object = new T();
    if ((object->*init)(args...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace engine
