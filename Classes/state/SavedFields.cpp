/*
 * Turns engine values into the boost::any value tree of a save and back, and writes some of them
 * straight to XML. A table row calls write() or capture() on the way out and read() on the way in,
 * so each pair has to agree on the held types. The captured functions take saved objects and
 * containers without building every toMap first: capturedValue() and capturedDictionary() call
 * each other down nested containers, while capturedArray() keeps one captured item per element.
 * Text made from a capture has to match what the value tree would give, which is why key order
 * matters throughout.
 */
#include "state/SavedFields.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "state/Utilities.h"

#include <algorithm>
#include <vector>

namespace saved {

boost::any TextObject::write(engine::String* value)
{
    // A null string is stored as empty text, which read() turns back into null, so null and empty
    // are the same after a load.
    return value ? value->getStdString() : std::string();
}

engine::String* TextObject::read(const boost::any& value)
{
    const auto& text = boost::any_cast<const std::string&>(value);
    return text.empty() ? nullptr : engine::String::create(text);
}

bool TextObject::isSet(engine::String* value)
{
    return value && value->length() > 0;
}

std::string TextObject::capture(engine::String* value)
{
    return value ? value->getStdString() : std::string();
}

namespace {

const std::string kX = "x";
const std::string kY = "y";
const std::string kR = "r";
const std::string kG = "g";
const std::string kB = "b";

} // namespace

// Writes the text that the tree from write() would give, x before y because the map sorts its
// keys.
void PointValue::xml(engine::plist::XMLWriter& writer, int depth, const engine::Point& value)
{
    writer.openDictionary(depth, false);
    writer.key(depth + 1, kX);
    writer.real(depth + 1, static_cast<double>(value.x));
    writer.key(depth + 1, kY);
    writer.real(depth + 1, static_cast<double>(value.y));
    writer.closeDictionary(depth);
}

void ColorValue::xml(engine::plist::XMLWriter& writer, int depth, const engine::Color3B& value)
{
    // In the order of the keys, as the map writes them.
    writer.openDictionary(depth, false);
    writer.key(depth + 1, kB);
    writer.integer(depth + 1, value.b);
    writer.key(depth + 1, kG);
    writer.integer(depth + 1, value.g);
    writer.key(depth + 1, kR);
    writer.integer(depth + 1, value.r);
    writer.closeDictionary(depth);
}

boost::any PointValue::write(const engine::Point& value)
{
    return Utilities::toStdContainer(value);
}

engine::Point PointValue::read(const boost::any& value)
{
    return Deserializer::toPoint(value);
}

boost::any ColorValue::write(const engine::Color3B& value)
{
    // The casts matter: boost::any remembers the exact type, and an uncast component would be held
    // as a byte type instead of an int.
    return PlistDictionary{{"r", static_cast<int>(value.r)}, {"g", static_cast<int>(value.g)},
                           {"b", static_cast<int>(value.b)}};
}

engine::Color3B ColorValue::read(const boost::any& value)
{
    return Deserializer::toColor3B(value);
}

boost::any List::write(engine::Array* value)
{
    return Utilities::toStdContainer(value);
}

engine::Array* List::read(const boost::any& value)
{
    // The cast to a reference avoids copying the array, and throws boost::bad_any_cast when the
    // entry holds another type.
    return Utilities::toCCContainer(boost::any_cast<const PlistArray&>(value));
}

bool List::isSet(engine::Array* value)
{
    // Under whenSet() an empty array is left out just like a null one, so such a row needs an
    // absent rule that accepts a missing key.
    return value && value->count() > 0;
}

engine::Array* List::fresh()
{
    return engine::Array::create();
}

boost::any Map::write(engine::Dictionary* value)
{
    return Utilities::toStdContainer(value);
}

engine::Dictionary* Map::read(const boost::any& value)
{
    return Utilities::toCCContainer(boost::any_cast<const PlistDictionary&>(value));
}

engine::Dictionary* Map::fresh()
{
    return engine::Dictionary::create();
}

engine::Dictionary* IntKeyMap::read(const boost::any& value)
{
    // Only reading differs from Map: the keys come back as integers, while write() is inherited.
    return Utilities::toIntDict(boost::any_cast<const PlistDictionary&>(value));
}

engine::Dictionary* NestedIntKeyMap::read(const boost::any& value)
{
    return Utilities::toNestedIntDict(boost::any_cast<const PlistDictionary&>(value));
}

engine::Array* ObjectList::read(const boost::any& value)
{
    return Deserializer::deserializeArray(value);
}

engine::Dictionary* ObjectsByIntKey::read(const boost::any& value)
{
    return Deserializer::deserializeIntDict(value);
}

PlistDictionary ObjectsByIntKey::capture(engine::Dictionary* value)
{
    return capturedDictionary(value);
}

boost::any capturedValue(engine::Ref* object)
{
    // Tested first, so that a saved object is taken by its own capture() before any container or
    // plain value handling.
    if (auto* saved = dynamic_cast<ISerializable*>(object)) {
        return saved->capture();
    }
    if (auto* dictionary = engine::dynamicCast<engine::Dictionary>(object)) {
        return capturedDictionary(dictionary);
    }
    if (auto* array = engine::dynamicCast<engine::Array>(object)) {
        PlistArray out;
        out.reserve(array->count());
        for (engine::Ref* element : *array) {
            // Recursion lets saved objects at any depth inside arrays and dictionaries be captured
            // too.
            out.push_back(capturedValue(element));
        }
        return out;
    }
    return Utilities::toValue(object);
}

PlistDictionary capturedDictionary(engine::Dictionary* dictionary)
{
    if (!dictionary) {
        return {};
    }
    // Sorted once rather than entered one at a time, as toStdContainer
    // makes its maps.
    PlistDictionary::sequence_type entries;
    entries.reserve(dictionary->count());
    switch (dictionary->getKeyType()) {
    case engine::Dictionary::KeyType::Int:
        for (const auto& element : *dictionary) {
            // Integer keys become decimal text, so their order changes: 2 and 10 become "2" and
            // "10", and "10" sorts first.
            entries.emplace_back(std::to_string(element.intKey), capturedValue(element.object));
        }
        break;
    case engine::Dictionary::KeyType::String:
        for (const auto& element : *dictionary) {
            entries.emplace_back(element.strKey, capturedValue(element.object));
        }
        break;
    case engine::Dictionary::KeyType::None:
        break;
    }
    // Compares keys alone, since boost::any has no ordering.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    PlistDictionary out;
    // The tag promises sorted, unique keys and the map relies on it; without the sort above, later
    // lookups could miss entries. Adopting the vector also avoids an insertion per entry.
    out.adopt_sequence(boost::container::ordered_unique_range, std::move(entries));
    return out;
}

namespace {

class CapturedArray final : public PlistCaptured {
public:
    explicit CapturedArray(std::vector<PlistCapturedValue> items) : items_(std::move(items)) {}

    // As the value tree's writer writes an array, split over threads alike.
    void writeXML(engine::plist::XMLWriter& writer, int depth) const override
    {
        // An empty array is finished by this call, hence the return without closeArray().
        writer.openArray(depth, items_.empty());
        if (items_.empty()) {
            return;
        }
        // Each item must go to the part it is handed, not to the outer writer, because parts may
        // be filled on different threads.
        writer.items(items_.size(), true,
                     [&](engine::plist::XMLWriter& part, std::size_t i) { items_[i]->writeXML(part, depth + 1); });
        writer.closeArray(depth);
    }

private:
    std::vector<PlistCapturedValue> items_;
};

} // namespace

// Unlike capturedValue(), this does not look inside containers: a plain array or dictionary goes
// whole through toValue(), wrapped so that it can write itself like any other capture.
PlistCapturedValue capturedItem(engine::Ref* object)
{
    if (auto* saved = dynamic_cast<ISerializable*>(object)) {
        return saved->capture();
    }
    return std::make_shared<PlistCapturedTree>(Utilities::toValue(object));
}

PlistCapturedValue capturedArray(engine::Array* array)
{
    // On this thread alone: taking a city's cells is a millisecond or two,
    // and waking the kept threads for it costs more than it saves whenever
    // the machine is busy.
    const std::size_t count = array ? array->count() : 0;
    std::vector<PlistCapturedValue> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        items.push_back(capturedItem(array->objectAtIndex(i)));
    }
    // A null array arrives here with no items and is written as an empty array.
    return std::make_shared<CapturedArray>(std::move(items));
}

} // namespace saved
