#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

// An ordered list of engine objects. The array holds one reference to each
// element it contains (an object added twice is held twice). An element that
// is removed is handed to the autorelease pool rather than released at once,
// so a caller that is iterating or still holds the pointer keeps a valid
// object until the frame ends. Null elements are refused.
class Array final : public Ref {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // All autoreleased.
    static Array* create();
    static Array* createWithCapacity(std::size_t capacity);
    static Array* createWithObject(Ref* object);
    static Array* createWithArray(const Array* other);

    Array() = default;
    ~Array() override;

    std::size_t count() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }

    // Null when the index is out of range.
    Ref* objectAtIndex(std::size_t index) const;
    Ref* lastObject() const;
    bool containsObject(const Ref* object) const;
    // The first index of the object, or npos.
    std::size_t indexOfObject(const Ref* object) const;

    void addObject(Ref* object);
    void addObjectsFromArray(const Array* other);
    // An index past the end appends.
    void insertObject(Ref* object, std::size_t index);
    void replaceObjectAtIndex(std::size_t index, Ref* object);
    void exchangeObjectAtIndex(std::size_t first, std::size_t second);

    // Removes the first occurrence; nothing when absent.
    void removeObject(Ref* object);
    void removeObjectAtIndex(std::size_t index);
    void removeLastObject();
    void removeAllObjects();

    // Stable sort by `less`.
    void sort(const std::function<bool(Ref*, Ref*)>& less);

    // Shallow copy: a new autoreleased array holding the same elements.
    Array* copy() const;

    void acceptVisitor(DataVisitor& visitor) override;

    // Iteration in order. The iterator reads the element by index on each
    // step and stops when the index reaches the current count, so removing
    // elements inside a range-for never reads past the end (elements after a
    // removed one shift down and one of them is skipped).
    class const_iterator {
    public:
        using value_type = Ref*;
        using difference_type = std::ptrdiff_t;

        const_iterator() = default;
        const_iterator(const Array* array, std::size_t index) : array_(array), index_(index) {}
        Ref* operator*() const { return array_->objectAtIndex(index_); }
        const_iterator& operator++() { ++index_; return *this; }
        bool operator==(const const_iterator& other) const { return atEnd() == other.atEnd() && (atEnd() || index_ == other.index_); }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        bool atEnd() const { return !array_ || index_ >= array_->count(); }
        const Array* array_ = nullptr;
        std::size_t index_ = 0;
    };

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {}; }

    const std::vector<Ref*>& data() const { return objects_; }

    // Counts the changes made to the array (adds, removals, replacements,
    // moves), so that an index built over it can tell it is still current.
    unsigned long long changes() const { return changes_; }

private:
    std::vector<Ref*> objects_;
    unsigned long long changes_ = 0;
};

} // namespace engine
