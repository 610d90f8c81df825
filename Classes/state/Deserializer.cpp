/*
 * Builds engine objects from value-tree dictionaries. Both deserializeObject() and
 * deserializeClone() end in makeObject(), which asks the tracker for the id, has the factory make
 * an object by class name, and passes a Deserializer over the same dictionary to its
 * acceptVisitor(). The container loaders call deserializeObject() again for their elements, so a
 * load recurses down the tree. What ties separate dictionaries to one instance is the tracker
 * singleton, not the loader. A value of an unexpected held type throws boost::bad_any_cast through
 * the whole recursion.
 */
#include "state/Deserializer.h"

#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "state/JobFound.h"
#include "state/Serializable.h"
#include "state/SerializableFactory.h"
#include "state/SerializedObjectsTracker.h"
#include "state/Utilities.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

void Deserializer::visitObject(engine::Ref*) {}

void Deserializer::visit(engine::Ref* object)
{
    // Saved classes that are reached only through the engine-object overload
    // are dispatched here by their dynamic type as their loaders are added.
    if (auto* human = engine::dynamicCast<Human>(object)) {
        // The static type is now Human*, which selects the clone loader; passing `object` itself
        // would call this overload again without end.
        visit(human);
    } else if (auto* job = engine::dynamicCast<JobFound>(object)) {
        visit(job);
    }
}

void Deserializer::visit(engine::Array* array)
{
    for (const auto& item : arrayItems) {
        // An element that gives no object is skipped, so the array can end up shorter than the
        // saved one and later elements move down. An element that is not a dictionary throws
        // instead.
        if (engine::Ref* object = deserializeObject(boost::any_cast<const PlistDictionary&>(item))) {
            array->addObject(object);
        }
    }
}

namespace {

// Shared by visit() and deserializeDict(). An entry without an object leaves its key unset rather
// than mapped to null.
void fillDictionary(engine::Dictionary* dict, const PlistDictionary& entries, bool intKeys)
{
    for (const auto& [key, value] : entries) {
        engine::Ref* object = Deserializer::deserializeObject(boost::any_cast<const PlistDictionary&>(value));
        if (!object) {
            continue;
        }
        if (intKeys) {
            dict->setObject(object, Utilities::intKey(key));
        } else {
            dict->setObject(object, key);
        }
    }
}

} // namespace

void Deserializer::visit(engine::Dictionary* dict, bool intKeys)
{
    fillDictionary(dict, objectMap, intKeys);
}

// The conversion to boost::any copies objectMap into a temporary, which toPoint() then reads.
void Deserializer::visit(engine::Point* point)
{
    *point = toPoint(objectMap);
}

void Deserializer::visit(engine::Color3B* color)
{
    *color = toColor3B(objectMap);
}

engine::Ref* Deserializer::deserializeObject(const PlistDictionary& m)
{
    return makeObject(m, nullptr);
}

engine::Ref* Deserializer::deserializeClone(const PlistDictionary& m, const HumanFields& read)
{
    return makeObject(m, &read);
}

engine::Ref* Deserializer::makeObject(const PlistDictionary& m, const HumanFields* read)
{
    // `className` below is a reference, so the fallback has to be an object that outlives the
    // expression; a static also spares a copy of the name.
    static const std::string noClassName;
    SerializedObjectsTracker* tracker = SerializedObjectsTracker::getInstance();
    const auto [classEntry, idEntry] = findClassAndId(m);
    const std::string& className =
        classEntry == m.end() ? noClassName : boost::any_cast<const std::string&>(classEntry->second);
    const bool hasId = idEntry != m.end();
    // The -1 only fills the variable: `hasId` decides, so a saved id of -1 is still looked up and
    // registered.
    const long long id = hasId ? boost::any_cast<long long>(idEntry->second) : -1;

    // Without an id a dictionary is an object of its own, never merged with
    // another dictionary that also lacks one.
    if (hasId) {
        // Comes before the class name test, so a dictionary holding nothing but an id works as a
        // reference: with id 7 it returns the object registered under 7, or null when none has
        // been.
        if (engine::Ref* known = tracker->objectForKey(id)) {
            return known;
        }
    }
    if (className.empty()) {
        return nullptr;
    }
    Serializable* object = SerializableFactory::make(className);
    if (!object) {
        return nullptr;
    }
    // An exact type match: an object of a class derived from Human goes through acceptVisitor()
    // instead, and `read` is not used for it.
    if (read && typeid(*object) == typeid(Human)) {
        applyHuman(static_cast<Human*>(object), *read);
    } else {
        // The loader reads `m` in place and lives only for this call.
        Deserializer loader(m);
        object->acceptVisitor(loader);
    }
    // Registered once loaded, as the save format has it: an object can then
    // only hold objects finished before it, so no load builds a reference
    // loop that counting could not free, whatever the file says.
    if (hasId) {
        object->setObjectId(id);
        tracker->addObject(id, object);
    }
    return object;
}

// The result is a pair of iterators into `m`, valid only until the dictionary is next changed.
std::pair<PlistDictionary::const_iterator, PlistDictionary::const_iterator>
Deserializer::findClassAndId(const PlistDictionary& m)
{
    static const std::string classNameKey = Serializable::CLASSNAME_KEY;
    static const std::string objectIdKey = Serializable::OBJECTID_KEY;
    // The two keys share a long prefix and sort next to each other (the
    // class name first): one search finds where both are.
    const auto near = std::lower_bound(m.begin(), m.end(), classNameKey, [](const auto& entry, const std::string& key) {
        return compareKeys(entry.first, key) < 0;
    });
    const auto classEntry = near != m.end() && near->first == classNameKey ? near : m.end();
    // When the class name is absent, `near` is already the first key sorting after it, possibly
    // the id itself, so the walk must start there and not one further.
    auto idEntry = classEntry == m.end() ? near : std::next(near);
    while (idEntry != m.end() && compareKeys(idEntry->first, objectIdKey) < 0) {
        ++idEntry;
    }
    // The walk stopped at the first key not below the id key; if that is a different key, the id
    // is absent, because the keys are sorted.
    if (idEntry != m.end() && idEntry->first != objectIdKey) {
        idEntry = m.end();
    }
    return {classEntry, idEntry};
}

engine::Array* Deserializer::deserializeArray(const boost::any& v)
{
    const auto& items = boost::any_cast<const PlistArray&>(v);
    // The saved count is an upper bound, since elements without an object are not added.
    engine::Array* array = engine::Array::createWithCapacity(items.size());
    for (const auto& item : items) {
        if (engine::Ref* object = deserializeObject(boost::any_cast<const PlistDictionary&>(item))) {
            array->addObject(object);
        }
    }
    return array;
}

engine::Dictionary* Deserializer::deserializeDict(const boost::any& v, bool intKeys)
{
    const auto& entries = boost::any_cast<const PlistDictionary&>(v);
    engine::Dictionary* dict = engine::Dictionary::create();
    fillDictionary(dict, entries, intKeys);
    return dict;
}

// A missing coordinate reads as zero; one saved as an integer throws, as only a real is accepted.
engine::Point Deserializer::toPoint(const boost::any& v)
{
    const auto& map = boost::any_cast<const PlistDictionary&>(v);
    return engine::Point(checkedValue<float, double>(map, "x"), checkedValue<float, double>(map, "y"));
}

engine::Color3B Deserializer::toColor3B(const boost::any& v)
{
    const auto& map = boost::any_cast<const PlistDictionary&>(v);
    auto component = [&](const char* key) {
        // Masking wraps and does not clamp: 300 becomes 44 and -1 becomes 255.
        return static_cast<unsigned char>(checkedValue<long long, long long>(map, key) & 0xFF);
    };
    return engine::Color3B(component("r"), component("g"), component("b"));
}

const boost::any& Deserializer::entry(const std::string& key) const
{
    // A static, so that a reference can be returned for a missing key too; casting that empty
    // value to a reference type throws.
    static const boost::any absent;
    const auto it = objectMap.find(key);
    return it == objectMap.end() ? absent : it->second;
}

std::string Deserializer::checkedValue(const PlistDictionary& map, const std::string& key)
{
    const auto it = map.find(key);
    if (it == map.end()) {
        return std::string();
    }
    return boost::any_cast<const std::string&>(it->second);
}
