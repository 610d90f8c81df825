/*
 * Converts between engine objects and plain value trees, in both directions. toValue and the
 * toStdContainer overloads call each other down through nested dictionaries and arrays; toCCObject
 * and the toCCContainer overloads do the same on the way back. Integer keys turn into text on the
 * way out and nothing in the tree records it, so the caller has to pick toIntDict or
 * toNestedIntDict to get them back. The typed readers at the top answer a missing or mistyped
 * entry with an empty text or 0.
 */
#include "state/Utilities.h"

#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/Parallel.h"
#include "engine/base/String.h"
#include "state/ISerializable.h"
#include "state/ValueBox.h"

#include <algorithm>
#include <climits>

namespace Utilities {

std::string getValueSafely(engine::Dictionary* dictionary, const std::string& key)
{
    // Integer-keyed dictionaries are turned away before the lookup, which is by text key.
    if (!dictionary || dictionary->getKeyType() == engine::Dictionary::KeyType::Int) {
        return "";
    }
    auto* value = engine::dynamicCast<engine::String>(dictionary->objectForKey(key));
    return value ? value->getStdString() : "";
}

int getIntSafely(engine::Dictionary* dictionary, const std::string& key)
{
    if (!dictionary || dictionary->getKeyType() == engine::Dictionary::KeyType::Int) {
        return 0;
    }
    auto* value = engine::dynamicCast<engine::Integer>(dictionary->objectForKey(key));
    return value ? value->getValue() : 0;
}

// Integers compare by value and strings by bytes, so the text "10" comes before "9". Pairs of
// other or mixed types count as equal. An array to be sorted should hold one kind only: with 1,
// "a" and 2, both numbers tie with the text but not with each other, which is no consistent order.
bool sortIndexAsc(engine::Ref* a, engine::Ref* b)
{
    if (!a || !b) {
        return false;
    }
    auto* ia = engine::dynamicCast<engine::Integer>(a);
    auto* ib = engine::dynamicCast<engine::Integer>(b);
    if (ia && ib) {
        return ia->getValue() < ib->getValue();
    }
    auto* sa = engine::dynamicCast<engine::String>(a);
    auto* sb = engine::dynamicCast<engine::String>(b);
    if (sa && sb) {
        return sa->getStdString() < sb->getStdString();
    }
    return false;
}

void sortArray(engine::Array* array)
{
    if (array) {
        array->sort(sortIndexAsc);
    }
}

namespace {

template <typename T>
bool exactly(const boost::any& value, T& out)
{
    // The pointer form of any_cast gives null for another type instead of throwing. Nothing is
    // converted, so a held int is not read as a double, and on failure `out` keeps its old value,
    // which toPoint relies on.
    if (const T* held = boost::any_cast<T>(&value)) {
        out = *held;
        return true;
    }
    return false;
}

} // namespace

bool isValue(const boost::any& value, double& out) { return exactly(value, out); }
bool isValue(const boost::any& value, std::string& out) { return exactly(value, out); }
bool isValue(const boost::any& value, long long& out) { return exactly(value, out); }
bool isValue(const boost::any& value, bool& out) { return exactly(value, out); }
bool isValue(const boost::any& value, float& out) { return exactly(value, out); }
bool isValue(const boost::any& value, int& out) { return exactly(value, out); }
bool isValue(const boost::any& value, PlistArray& out) { return exactly(value, out); }
bool isValue(const boost::any& value, PlistDictionary& out) { return exactly(value, out); }

bool contains(const PlistDictionary& map, const std::string& key)
{
    return map.find(key) != map.end();
}

boost::any toValue(engine::Ref* object)
{
    if (!object) {
        return {};
    }
    if (auto* s = engine::dynamicCast<engine::String>(object)) {
        return s->getStdString();
    }
    if (auto* i = engine::dynamicCast<engine::Integer>(object)) {
        return i->getValue();
    }
    if (auto* b = engine::dynamicCast<engine::Bool>(object)) {
        return b->getValue();
    }
    if (auto* f = engine::dynamicCast<engine::Float>(object)) {
        return f->getValue();
    }
    if (auto* d = engine::dynamicCast<engine::Double>(object)) {
        return d->getValue();
    }
    if (auto* box = engine::dynamicCast<ValueBox>(object)) {
        return toStdContainer(box->getValue());
    }
    // Tested before the containers, so an object that is both is saved through its own toMap().
    if (auto* saved = dynamic_cast<ISerializable*>(object)) {
        return saved->toMap();
    }
    // Dictionaries and arrays recurse from here without a depth limit, so no container may hold
    // itself, directly or further down.
    if (auto* dictionary = engine::dynamicCast<engine::Dictionary>(object)) {
        return toStdContainer(dictionary);
    }
    if (auto* array = engine::dynamicCast<engine::Array>(object)) {
        return toStdContainer(array);
    }
    // Kept as the pointer so callers can tell; the codec does not write it.
    return object;
}

PlistArray toStdContainer(engine::Array* array)
{
    PlistArray out;
    if (!array) {
        return out;
    }
    out.reserve(array->count());
    for (engine::Ref* element : *array) {
        out.push_back(toValue(element));
    }
    return out;
}

PlistArray toStdContainerInParallel(engine::Array* array)
{
    constexpr std::size_t kItemsPerPart = 128;
    const std::size_t count = array ? array->count() : 0;
    const std::size_t parts = engine::parallel::partsFor(count, kItemsPerPart);
    // Too little work to divide: the plain version does it on this thread, and also covers a null
    // array.
    if (parts <= 1) {
        return toStdContainer(array);
    }
    // Sized in full beforehand so that each part assigns only its own slots, from `first` up to
    // but not including `last`. No lock is needed and the order stays that of the array; appending
    // from several threads would break both.
    PlistArray out(count);
    engine::parallel::runOver(count, parts, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            out[i] = toValue(array->objectAtIndex(i));
        }
    });
    return out;
}

PlistDictionary toStdContainer(engine::Dictionary* dictionary)
{
    if (!dictionary) {
        return {};
    }
    switch (dictionary->getKeyType()) {
    case engine::Dictionary::KeyType::Int:
        return toMapFromIntDict(dictionary);
    case engine::Dictionary::KeyType::String:
        return toMapFromStrDict(dictionary);
    // A dictionary without keys has no key type yet and gives an empty map.
    case engine::Dictionary::KeyType::None:
        break;
    }
    return {};
}

namespace {

// The entries of a dictionary, keyed as `keyOf` says, sorted once: entered
// one at a time in the dictionary's own order, each moved the ones after
// it (a game's dictionaries of hundreds of buildings and jobs are saved
// every half minute).
template <typename KeyOf>
PlistDictionary sortedMap(engine::Dictionary* dictionary, const KeyOf& keyOf)
{
    PlistDictionary::sequence_type entries;
    entries.reserve(dictionary->count());
    for (const auto& element : *dictionary) {
        entries.emplace_back(keyOf(element), toValue(element.object));
    }
    // Integer keys are text by now, so they sort as text: 10 comes before 9. The comparison has to
    // agree with the map's own ordering, or later lookups would miss entries.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    PlistDictionary out;
    // The tag promises sorted entries without duplicates, so the map takes the sequence over as it
    // is. Uniqueness comes from the dictionary: its keys are distinct, and distinct integers have
    // distinct decimal texts.
    out.adopt_sequence(boost::container::ordered_unique_range, std::move(entries));
    return out;
}

} // namespace

PlistDictionary toMapFromIntDict(engine::Dictionary* dictionary)
{
    if (!dictionary || dictionary->getKeyType() != engine::Dictionary::KeyType::Int) {
        return {};
    }
    return sortedMap(dictionary, [](const engine::Dictionary::Element& element) {
        return std::to_string(element.intKey);
    });
}

PlistDictionary toMapFromStrDict(engine::Dictionary* dictionary)
{
    if (!dictionary || dictionary->getKeyType() != engine::Dictionary::KeyType::String) {
        return {};
    }
    return sortedMap(dictionary, [](const engine::Dictionary::Element& element) { return element.strKey; });
}

PlistDictionary toStdContainer(const engine::Point& point)
{
    // Widened to double because toPoint accepts doubles only; a coordinate stored as float would
    // come back as 0.
    return {{"x", static_cast<double>(point.x)}, {"y", static_cast<double>(point.y)}};
}

PlistDictionary toMap(const engine::Point& point)
{
    return toStdContainer(point);
}

PlistDictionary toStdContainer(const engine::Color3B& colour)
{
    return {{"r", static_cast<int>(colour.r)}, {"g", static_cast<int>(colour.g)}, {"b", static_cast<int>(colour.b)}};
}

PlistDictionary toStdContainer(ISerializable* object)
{
    return object ? object->toMap() : PlistDictionary{};
}

engine::Point toPoint(const PlistDictionary& map)
{
    double x = 0;
    double y = 0;
    if (auto it = map.find("x"); it != map.end()) {
        // The result can be ignored: on a type mismatch x keeps the 0 it was given above.
        isValue(it->second, x);
    }
    if (auto it = map.find("y"); it != map.end()) {
        isValue(it->second, y);
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

engine::Point toPoint(engine::Dictionary* dictionary)
{
    if (!dictionary || dictionary->getKeyType() != engine::Dictionary::KeyType::String) {
        return {};
    }
    // Only Double objects count; an Integer coordinate reads as 0.
    auto* x = engine::dynamicCast<engine::Double>(dictionary->objectForKey("x"));
    auto* y = engine::dynamicCast<engine::Double>(dictionary->objectForKey("y"));
    return {x ? static_cast<float>(x->getValue()) : 0.0f, y ? static_cast<float>(y->getValue()) : 0.0f};
}

// Each test matches one exact type, so their order does not change the result. `nested` matters
// only for maps, where it is handed on to the maps inside them.
engine::Ref* toCCObject(const boost::any& value, bool nested)
{
    if (const auto* s = boost::any_cast<std::string>(&value)) {
        return engine::String::create(*s);
    }
    if (const auto* n = boost::any_cast<long long>(&value)) {
        // 2147483647 still becomes an Integer, while 3000000000 becomes a Double of the same
        // value.
        if (*n < INT_MIN || *n > INT_MAX) {
            return engine::Double::create(static_cast<double>(*n));
        }
        return engine::Integer::create(static_cast<int>(*n));
    }
    if (const auto* i = boost::any_cast<int>(&value)) {
        return engine::Integer::create(*i);
    }
    if (const auto* b = boost::any_cast<bool>(&value)) {
        return engine::Bool::create(*b);
    }
    if (const auto* f = boost::any_cast<float>(&value)) {
        return engine::Float::create(*f);
    }
    if (const auto* d = boost::any_cast<double>(&value)) {
        return engine::Double::create(*d);
    }
    if (const auto* map = boost::any_cast<PlistDictionary>(&value)) {
        return nested ? toNestedIntDict(*map) : toCCContainer(*map);
    }
    if (const auto* array = boost::any_cast<PlistArray>(&value)) {
        // `nested` is not passed on, so maps inside an array get text keys even under
        // toNestedIntDict.
        return toCCContainer(*array);
    }
    return nullptr;
}

engine::Ref* toCCObject(const boost::any& value)
{
    return toCCObject(value, false);
}

engine::Array* toCCContainer(const PlistArray& array)
{
    engine::Array* out = engine::Array::createWithCapacity(array.size());
    for (const boost::any& value : array) {
        // Values without an engine counterpart are left out and the later ones move up: of three
        // values with an unknown one in the middle, the third ends at index 1.
        if (engine::Ref* object = toCCObject(value)) {
            out->addObject(object);
        }
    }
    return out;
}

engine::Dictionary* toCCContainer(const PlistDictionary& map)
{
    engine::Dictionary* out = engine::Dictionary::create();
    for (const auto& [key, value] : map) {
        out->setObject(toCCObject(value), key);
    }
    return out;
}

namespace {

engine::Dictionary* intKeyed(const PlistDictionary& map, bool nested)
{
    engine::Dictionary* out = engine::Dictionary::create();
    for (const auto& [key, value] : map) {
        // Keys that read as the same number meet in one entry: "7" and "07" both give 7, and a key
        // without digits gives 0.
        out->setObject(toCCObject(value, nested), intKey(key));
    }
    return out;
}

} // namespace

// Only the outermost keys become integers: in {"1": {"2": v}} the 1 does and the 2 stays text.
engine::Dictionary* toIntDict(const PlistDictionary& map)
{
    return intKeyed(map, false);
}

// Here both the 1 and the 2 of that example become integers, so every map reached without passing
// through an array needs numeric keys.
engine::Dictionary* toNestedIntDict(const PlistDictionary& map)
{
    return intKeyed(map, true);
}

} // namespace Utilities
