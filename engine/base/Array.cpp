/*
 * Keeps an ordered list of retained objects. Adding retains the object before it is stored;
 * removing takes it out of the vector first and then autoreleases it, so it stays valid until the
 * pool drains. Only the destructor releases at once. Edits raise changes_, by which an index built
 * over the array sees that it is stale.
 */
#include "engine/base/Array.h"

#include "engine/base/DataVisitor.h"

#include <algorithm>
#include <utility>

namespace engine {

Array* Array::create()
{
    auto* array = new Array();
    array->autorelease();
    return array;
}

Array* Array::createWithCapacity(std::size_t capacity)
{
    Array* array = create();
    array->objects_.reserve(capacity);
    return array;
}

Array* Array::createWithObject(Ref* object)
{
    Array* array = create();
    array->addObject(object);
    return array;
}

Array* Array::createWithArray(const Array* other)
{
    Array* array = create();
    array->addObjectsFromArray(other);
    return array;
}

Array::~Array()
{
    for (Ref* object : objects_) {
        object->release();
    }
}

Ref* Array::objectAtIndex(std::size_t index) const
{
    return index < objects_.size() ? objects_[index] : nullptr;
}

Ref* Array::lastObject() const
{
    return objects_.empty() ? nullptr : objects_.back();
}

bool Array::containsObject(const Ref* object) const
{
    return indexOfObject(object) != npos;
}

std::size_t Array::indexOfObject(const Ref* object) const
{
    // Compares addresses, so an equal value held in another object is not found.
    auto it = std::find(objects_.begin(), objects_.end(), object);
    return it == objects_.end() ? npos : static_cast<std::size_t>(it - objects_.begin());
}

void Array::addObject(Ref* object)
{
    if (!object) {
        return;
    }
    object->retain();
    objects_.push_back(object);
    ++changes_;
}

void Array::addObjectsFromArray(const Array* other)
{
    if (!other) {
        return;
    }
    // Copy first: adding an array to itself must not walk a growing vector.
    std::vector<Ref*> items = other->objects_;
    // Grows the storage once for the whole batch. Each addObject below still retains and counts
    // its own change, so adding three elements raises changes_ by three.
    objects_.reserve(objects_.size() + items.size());
    for (Ref* object : items) {
        addObject(object);
    }
}

void Array::insertObject(Ref* object, std::size_t index)
{
    if (!object) {
        return;
    }
    object->retain();
    // Clamped so that the insert position is valid: with 3 elements, index 10 becomes 3 and the
    // object is appended.
    index = std::min(index, objects_.size());
    objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(index), object);
    ++changes_;
}

void Array::replaceObjectAtIndex(std::size_t index, Ref* object)
{
    if (!object || index >= objects_.size()) {
        return;
    }
    // Retained before the old element is let go, so replacing an element with itself keeps its
    // count balanced.
    object->retain();
    Ref* old = std::exchange(objects_[index], object);
    ++changes_;
    old->autorelease();
}

void Array::exchangeObjectAtIndex(std::size_t first, std::size_t second)
{
    if (first < objects_.size() && second < objects_.size()) {
        // The same references stay held, only in other places, so no counts change.
        std::swap(objects_[first], objects_[second]);
        ++changes_;
    }
}

void Array::removeObject(Ref* object)
{
    // An absent object gives npos, which is past any valid index, so the range check in
    // removeObjectAtIndex makes this do nothing.
    removeObjectAtIndex(indexOfObject(object));
}

void Array::removeObjectAtIndex(std::size_t index)
{
    if (index >= objects_.size()) {
        return;
    }
    Ref* object = objects_[index];
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    ++changes_;
    object->autorelease();
}

void Array::removeLastObject()
{
    if (!objects_.empty()) {
        removeObjectAtIndex(objects_.size() - 1);
    }
}

void Array::removeAllObjects()
{
    std::vector<Ref*> removed;
    // The array is already empty when the references are handed to the pool. The whole removal
    // counts as one change, even if there was nothing to remove.
    removed.swap(objects_);
    ++changes_;
    for (Ref* object : removed) {
        object->autorelease();
    }
}

void Array::sort(const std::function<bool(Ref*, Ref*)>& less)
{
    // The comparison must be a strict ordering, false for equal elements; those keep their
    // relative order.
    std::stable_sort(objects_.begin(), objects_.end(), less);
    ++changes_;
}

Array* Array::copy() const
{
    return createWithArray(this);
}

void Array::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace engine
