/*
 * Keeps the entries in a vector in insertion order, beside a hash index that maps each key to its
 * position there. Setting or removing a key looks it up first, and only a change to the set of
 * keys goes through ownIndex, which gives this dictionary a private index before it is written.
 * Index positions must match the vector, so a removal renumbers the entries behind the gap. Each
 * stored value carries one retain, given back when it is replaced or removed or the dictionary is
 * destroyed.
 */
#include "engine/base/Dictionary.h"

#include "engine/base/Array.h"
#include "engine/base/DataVisitor.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {
// The largest size_t, which no element position reaches.
constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
}

Dictionary* Dictionary::create()
{
    auto* dictionary = new Dictionary();
    dictionary->autorelease();
    return dictionary;
}

Dictionary* Dictionary::createWithDictionary(const Dictionary* other)
{
    return createWithDictionary(other, [](Ref* value) { return value; });
}

Dictionary* Dictionary::createWithDictionary(const Dictionary* other, Ref* (*copy)(Ref* value))
{
    Dictionary* dictionary = create();
    if (other) {
        dictionary->keyType_ = other->keyType_;
        dictionary->elements_ = other->elements_;
        dictionary->index_ = other->index_;
        // Copying the vector brought over bare pointers without references, so each value is
        // retained here. The function passed in must not return null.
        for (Element& element : dictionary->elements_) {
            element.object = copy(element.object);
            element.object->retain();
        }
    }
    return dictionary;
}

Dictionary::~Dictionary()
{
    for (const Element& element : elements_) {
        element.object->release();
    }
}

void Dictionary::setObject(Ref* object, const std::string& key)
{
    if (keyType_ == KeyType::Int) {
        std::fprintf(stderr, "Dictionary: text key \"%s\" refused in a dictionary of integer keys\n", key.c_str());
        return;
    }
    // The key kind was checked first, so a null object with a key of the wrong kind is refused as
    // well. Removing from an empty dictionary leaves the kind undecided.
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    keyType_ = KeyType::String;
    std::size_t existing = kMissing;
    if (const Index* keys = index()) {
        auto it = keys->str.find(key);
        existing = it == keys->str.end() ? kMissing : it->second;
    }
    Element element;
    element.strKey = key;
    element.object = object;
    setElement(std::move(element), existing);
}

void Dictionary::setObject(Ref* object, int key)
{
    if (keyType_ == KeyType::String) {
        std::fprintf(stderr, "Dictionary: integer key %d refused in a dictionary of text keys\n", key);
        return;
    }
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    keyType_ = KeyType::Int;
    std::size_t existing = kMissing;
    if (const Index* keys = index()) {
        auto it = keys->ints.find(key);
        existing = it == keys->ints.end() ? kMissing : it->second;
    }
    Element element;
    element.intKey = key;
    element.object = object;
    setElement(std::move(element), existing);
}

// Expects the key's position in existing, or kMissing for a new key. The caller sets keyType_
// first, as it selects the map written below.
void Dictionary::setElement(Element element, std::size_t existing)
{
    element.object->retain();
    if (existing != kMissing) {
        Ref* old = std::exchange(elements_[existing].object, element.object);
        old->autorelease();
        return;
    }
    Index& keys = ownIndex();
    // The current size is the position the new element will get, so the index entry is made before
    // push_back: with two entries stored, the third is recorded at 2.
    if (keyType_ == KeyType::String) {
        keys.str.emplace(element.strKey, elements_.size());
    } else {
        keys.ints.emplace(element.intKey, elements_.size());
    }
    elements_.push_back(std::move(element));
}

// Copies the index if another dictionary holds it too, so that a write here cannot shift positions
// the other relies on. Iterators taken from the shared index do not belong to the new one.
Dictionary::Index& Dictionary::ownIndex()
{
    if (!index_) {
        index_ = std::make_shared<Index>();
    } else if (index_.use_count() > 1) {
        index_ = std::make_shared<Index>(*index_);
    }
    return *index_;
}

// In a dictionary of integer keys the text map is empty, so a text key simply gives null. The
// object is returned without an extra retain.
Ref* Dictionary::objectForKey(const std::string& key) const
{
    const Index* keys = index();
    if (!keys) {
        return nullptr;
    }
    auto it = keys->str.find(key);
    return it == keys->str.end() ? nullptr : elements_[it->second].object;
}

Ref* Dictionary::objectForKey(int key) const
{
    const Index* keys = index();
    if (!keys) {
        return nullptr;
    }
    auto it = keys->ints.find(key);
    return it == keys->ints.end() ? nullptr : elements_[it->second].object;
}

template <typename Key, typename Keys>
void Dictionary::removeKey(const Key& key, Keys Index::*kind)
{
    // Only a key that is there makes the index this dictionary's own.
    const Index* shared = index();
    if (!shared || (shared->*kind).find(key) == (shared->*kind).end()) {
        return;
    }
    Keys& keys = ownIndex().*kind;
    // Searched again, because ownIndex may have just replaced the map searched above.
    auto it = keys.find(key);
    const std::size_t at = it->second;
    keys.erase(it);
    removeAt(at);
}

void Dictionary::removeObjectForKey(const std::string& key)
{
    removeKey(key, &Index::str);
}

void Dictionary::removeObjectForKey(int key)
{
    removeKey(key, &Index::ints);
}

void Dictionary::removeAt(std::size_t index)
{
    // The pointer is saved before erase destroys its element. With a, b and c stored, removing
    // position 1 moves c from 2 to 1, which reindexFrom(1) then records.
    Ref* object = elements_[index].object;
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(index));
    reindexFrom(index);
    if (elements_.empty()) {
        keyType_ = KeyType::None;
    }
    object->autorelease();
}

void Dictionary::reindexFrom(std::size_t from)
{
    Index& keys = ownIndex();
    for (std::size_t i = from; i < elements_.size(); ++i) {
        if (keyType_ == KeyType::String) {
            keys.str[elements_[i].strKey] = i;
        } else {
            keys.ints[elements_[i].intKey] = i;
        }
    }
}

void Dictionary::removeAllObjects()
{
    std::vector<Element> removed;
    // The dictionary is already empty when its values go to the pool. Resetting index_ drops only
    // this dictionary's share, so copies keep theirs.
    removed.swap(elements_);
    index_.reset();
    keyType_ = KeyType::None;
    for (const Element& element : removed) {
        element.object->autorelease();
    }
}

Array* Dictionary::allKeys() const
{
    Array* keys = Array::createWithCapacity(elements_.size());
    for (const Element& element : elements_) {
        if (keyType_ == KeyType::String) {
            keys->addObject(String::create(element.strKey));
        } else {
            keys->addObject(Integer::create(element.intKey));
        }
    }
    return keys;
}

Dictionary* Dictionary::copy() const
{
    return createWithDictionary(this);
}

void Dictionary::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace engine
