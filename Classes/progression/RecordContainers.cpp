#include "progression/RecordContainers.h"

#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "state/Serializable.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace records {

boost::any toValue(engine::Ref* object)
{
    if (!object) {
        return {};
    }
    if (auto* value = engine::dynamicCast<engine::Integer>(object)) {
        return value->getValue();
    }
    if (auto* value = engine::dynamicCast<engine::String>(object)) {
        return value->getStdString();
    }
    if (auto* value = engine::dynamicCast<engine::Bool>(object)) {
        return value->getValue();
    }
    if (auto* value = engine::dynamicCast<engine::Float>(object)) {
        return value->getValue();
    }
    if (auto* value = engine::dynamicCast<engine::Double>(object)) {
        return value->getValue();
    }
    if (auto* saved = engine::dynamicCast<Serializable>(object)) {
        return saved->toMap();
    }
    if (auto* dict = engine::dynamicCast<engine::Dictionary>(object)) {
        return toMap(dict);
    }
    if (auto* array = engine::dynamicCast<engine::Array>(object)) {
        return toArray(array);
    }
    return {};
}

PlistDictionary toMap(const engine::Dictionary* dict)
{
    PlistDictionary map;
    if (!dict) {
        return map;
    }
    const bool intKeys = dict->getKeyType() == engine::Dictionary::KeyType::Int;
    for (const auto& element : *dict) {
        boost::any value = toValue(element.object);
        // A value the tree cannot hold is left out rather than written empty.
        if (value.empty()) {
            continue;
        }
        map[intKeys ? std::to_string(element.intKey) : element.strKey] = std::move(value);
    }
    return map;
}

PlistArray toArray(const engine::Array* array)
{
    PlistArray items;
    if (!array) {
        return items;
    }
    items.reserve(array->count());
    for (engine::Ref* object : *array) {
        boost::any value = toValue(object);
        if (!value.empty()) {
            items.push_back(std::move(value));
        }
    }
    return items;
}

namespace {

engine::Dictionary* fill(const PlistDictionary& map, bool nested)
{
    engine::Dictionary* dict = engine::Dictionary::create();
    for (const auto& [key, value] : map) {
        if (engine::Ref* object = toObject(value, nested)) {
            dict->setObject(object, intKey(key));
        }
    }
    return dict;
}

} // namespace

engine::Ref* toObject(const boost::any& value, bool nested)
{
    if (const auto* text = boost::any_cast<std::string>(&value)) {
        return engine::String::create(*text);
    }
    if (const auto* i64 = boost::any_cast<long long>(&value)) {
        return engine::Integer::create(static_cast<int>(static_cast<std::int32_t>(*i64 & 0xFFFFFFFFLL)));
    }
    if (const auto* i32 = boost::any_cast<int>(&value)) {
        return engine::Integer::create(*i32);
    }
    if (const auto* flag = boost::any_cast<bool>(&value)) {
        return engine::Bool::create(*flag);
    }
    if (const auto* real = boost::any_cast<double>(&value)) {
        return engine::Double::create(*real);
    }
    if (const auto* real = boost::any_cast<float>(&value)) {
        return engine::Float::create(*real);
    }
    if (const auto* map = boost::any_cast<PlistDictionary>(&value)) {
        if (nested) {
            return fill(*map, true);
        }
        engine::Dictionary* dict = engine::Dictionary::create();
        for (const auto& [key, item] : *map) {
            if (engine::Ref* object = toObject(item, false)) {
                dict->setObject(object, key);
            }
        }
        return dict;
    }
    if (const auto* items = boost::any_cast<PlistArray>(&value)) {
        engine::Array* array = engine::Array::createWithCapacity(items->size());
        for (const auto& item : *items) {
            if (engine::Ref* object = toObject(item, nested)) {
                array->addObject(object);
            }
        }
        return array;
    }
    return nullptr;
}

engine::Dictionary* toIntDict(const PlistDictionary& map)
{
    return fill(map, false);
}

engine::Dictionary* toNestedIntDict(const PlistDictionary& map)
{
    return fill(map, true);
}

int tableInt(const engine::Dictionary* entry, const std::string& key)
{
    engine::Ref* value = entry ? entry->objectForKey(key) : nullptr;
    if (auto* text = engine::dynamicCast<engine::String>(value)) {
        return text->intValue();
    }
    if (auto* number = engine::dynamicCast<engine::Integer>(value)) {
        return number->getValue();
    }
    if (auto* real = engine::dynamicCast<engine::Double>(value)) {
        return static_cast<int>(real->getValue());
    }
    if (auto* real = engine::dynamicCast<engine::Float>(value)) {
        return static_cast<int>(real->getValue());
    }
    return 0;
}

float tableFloat(const engine::Dictionary* entry, const std::string& key)
{
    engine::Ref* value = entry ? entry->objectForKey(key) : nullptr;
    if (auto* text = engine::dynamicCast<engine::String>(value)) {
        return text->floatValue();
    }
    if (auto* number = engine::dynamicCast<engine::Integer>(value)) {
        return static_cast<float>(number->getValue());
    }
    if (auto* real = engine::dynamicCast<engine::Double>(value)) {
        return static_cast<float>(real->getValue());
    }
    if (auto* real = engine::dynamicCast<engine::Float>(value)) {
        return real->getValue();
    }
    return 0.0f;
}

engine::Dictionary* readTable(const char* file)
{
    if (engine::Dictionary* table = engine::FileUtils::getInstance().dictionaryWithContentsOfFile(file)) {
        return table;
    }
    return engine::Dictionary::create();
}

namespace {

const boost::any& required(const PlistDictionary& map, const char* key)
{
    static const boost::any missing;
    const auto it = map.find(key);
    return it == map.end() ? missing : it->second;
}

} // namespace

int requiredInt(const PlistDictionary& map, const char* key)
{
    return static_cast<int>(boost::any_cast<long long>(required(map, key)));
}

bool requiredBool(const PlistDictionary& map, const char* key)
{
    return boost::any_cast<bool>(required(map, key));
}

const PlistDictionary& requiredMap(const PlistDictionary& map, const char* key)
{
    return boost::any_cast<const PlistDictionary&>(required(map, key));
}

int intKey(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

} // namespace records
