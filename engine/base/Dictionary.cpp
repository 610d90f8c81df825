#include "engine/base/Dictionary.h"

#include "engine/base/Array.h"
#include "engine/base/DataVisitor.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {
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
        dictionary->strIndex_ = other->strIndex_;
        dictionary->intIndex_ = other->intIndex_;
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
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    keyType_ = KeyType::String;
    auto it = strIndex_.find(key);
    Element element;
    element.strKey = key;
    element.object = object;
    setElement(std::move(element), it == strIndex_.end() ? kMissing : it->second);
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
    auto it = intIndex_.find(key);
    Element element;
    element.intKey = key;
    element.object = object;
    setElement(std::move(element), it == intIndex_.end() ? kMissing : it->second);
}

void Dictionary::setElement(Element element, std::size_t existing)
{
    element.object->retain();
    if (existing != kMissing) {
        Ref* old = std::exchange(elements_[existing].object, element.object);
        old->autorelease();
        return;
    }
    if (keyType_ == KeyType::String) {
        strIndex_.emplace(element.strKey, elements_.size());
    } else {
        intIndex_.emplace(element.intKey, elements_.size());
    }
    elements_.push_back(std::move(element));
}

Ref* Dictionary::objectForKey(const std::string& key) const
{
    auto it = strIndex_.find(key);
    return it == strIndex_.end() ? nullptr : elements_[it->second].object;
}

Ref* Dictionary::objectForKey(int key) const
{
    auto it = intIndex_.find(key);
    return it == intIndex_.end() ? nullptr : elements_[it->second].object;
}

void Dictionary::removeObjectForKey(const std::string& key)
{
    auto it = strIndex_.find(key);
    if (it != strIndex_.end()) {
        std::size_t index = it->second;
        strIndex_.erase(it);
        removeAt(index);
    }
}

void Dictionary::removeObjectForKey(int key)
{
    auto it = intIndex_.find(key);
    if (it != intIndex_.end()) {
        std::size_t index = it->second;
        intIndex_.erase(it);
        removeAt(index);
    }
}

void Dictionary::removeAt(std::size_t index)
{
    Ref* object = elements_[index].object;
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(index));
    reindexFrom(index);
    if (elements_.empty()) {
        keyType_ = KeyType::None;
    }
    object->autorelease();
}

void Dictionary::reindexFrom(std::size_t index)
{
    for (std::size_t i = index; i < elements_.size(); ++i) {
        if (keyType_ == KeyType::String) {
            strIndex_[elements_[i].strKey] = i;
        } else {
            intIndex_[elements_[i].intKey] = i;
        }
    }
}

void Dictionary::removeAllObjects()
{
    std::vector<Element> removed;
    removed.swap(elements_);
    strIndex_.clear();
    intIndex_.clear();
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
