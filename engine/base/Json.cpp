/*
 * Converts in two steps each way, with a jansson tree between the text and the engine objects.
 * Parsing loads the text into a tree, fromJson recursively builds autoreleased objects from it,
 * and the tree is freed. For writing, toJson builds the tree and jansson prints it. In both walks
 * a null result inside a container means that value is left out, while toJson's tooDeep flag,
 * shared by the whole walk, means that everything is given up.
 */
#include "engine/base/Json.h"

#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"

#include <jansson.h>

#include <climits>
#include <cstdlib>
#include <sstream>

namespace engine {

namespace {

// Engine containers can be made to contain themselves; bound the walk.
// jansson already refuses text nested deeper than 2048 levels.
constexpr int kMaxWriteDepth = 1024;
// Twice the parser's own limit of 2048, so a tree parsed from text does not reach it.
constexpr int kMaxReadDepth = 4096;

// Turns 0.1234567 into "0.123457", 3.0 into "3" and 1234567.0 into "1.23457e+06".
std::string realText(double value)
{
    std::ostringstream out;
    out << value; // default stream form: six significant digits
    return out.str();
}

Ref* fromJson(json_t* value, const Json::ReadOptions& options, int depth)
{
    if (depth > kMaxReadDepth) {
        return nullptr;
    }
    switch (json_typeof(value)) {
    case JSON_OBJECT: {
        Dictionary* dictionary = Dictionary::create();
        const char* key;
        json_t* member;
        json_object_foreach(value, key, member)
        {
            if (Ref* converted = fromJson(member, options, depth + 1)) {
                dictionary->setObject(converted, std::string(key));
            }
        }
        return dictionary;
    }
    case JSON_ARRAY: {
        Array* array = Array::createWithCapacity(json_array_size(value));
        std::size_t index;
        json_t* item;
        json_array_foreach(value, index, item)
        {
            // By default [1, null, 2] becomes an array of two items, so whatever follows a null
            // moves up.
            if (Ref* converted = fromJson(item, options, depth + 1)) {
                array->addObject(converted);
            }
        }
        return array;
    }
    case JSON_STRING:
        return String::create(std::string(json_string_value(value), json_string_length(value)));
    case JSON_INTEGER: {
        json_int_t number = json_integer_value(value);
        // Text is made before the range check, so 3000000000 keeps its digits as a String; without
        // this option it becomes a Double.
        if (options.scalarsAsText) {
            return String::create(std::to_string(number));
        }
        if (number < INT_MIN || number > INT_MAX) {
            return Double::create(static_cast<double>(number));
        }
        return Integer::create(static_cast<int>(number));
    }
    case JSON_REAL:
        if (options.scalarsAsText) {
            return String::create(realText(json_real_value(value)));
        }
        return Double::create(json_real_value(value));
    case JSON_TRUE:
        // The cast gives both branches one type, Ref*, since String* and Bool* do not convert to
        // each other.
        return options.scalarsAsText ? static_cast<Ref*>(String::create("1")) : Bool::create(true);
    case JSON_FALSE:
        return options.scalarsAsText ? static_cast<Ref*>(String::create("0")) : Bool::create(false);
    case JSON_NULL:
        return options.nullAsEmptyString ? String::create("") : nullptr;
    }
    return nullptr;
}

// Returns a reference the caller owns, or null. The root is at depth 0, so depth 1024 is still
// written and 1025 sets tooDeep. An array that contains itself is walked down to there, and each
// level then releases its half-built container on the way back.
json_t* toJson(Ref* value, const Json::WriteOptions& options, int depth, bool& tooDeep)
{
    if (depth > kMaxWriteDepth) {
        tooDeep = true;
    }
    if (!value || tooDeep) {
        return nullptr;
    }
    if (auto* dictionary = dynamicCast<Dictionary>(value)) {
        json_t* object = json_object();
        for (const Dictionary::Element& element : *dictionary) {
            json_t* member = toJson(element.object, options, depth + 1, tooDeep);
            if (!member) {
                if (tooDeep) {
                    json_decref(object);
                    return nullptr;
                }
                continue;
            }
            std::string key = dictionary->getKeyType() == Dictionary::KeyType::Int ? std::to_string(element.intKey)
                                                                                    : element.strKey;
            // Keys that are not valid UTF-8 are refused by jansson; skip them.
            json_object_set_new(object, key.c_str(), member);
        }
        return object;
    }
    if (auto* array = dynamicCast<Array>(value)) {
        json_t* list = json_array();
        for (Ref* item : *array) {
            json_t* converted = toJson(item, options, depth + 1, tooDeep);
            if (!converted) {
                if (tooDeep) {
                    json_decref(list);
                    return nullptr;
                }
                continue;
            }
            json_array_append_new(list, converted);
        }
        return list;
    }
    if (auto* text = dynamicCast<String>(value)) {
        // jansson gives null for text that is not valid UTF-8, and the container then leaves the
        // value out.
        return json_stringn(text->getCString(), text->length());
    }
    if (options.stringsOnly) {
        return nullptr;
    }
    if (auto* integer = dynamicCast<Integer>(value)) {
        return json_integer(integer->getValue());
    }
    if (auto* real = dynamicCast<Double>(value)) {
        // NaN and infinity have no JSON form; jansson returns null for them, so they are left out
        // too.
        return json_real(real->getValue());
    }
    if (auto* real = dynamicCast<Float>(value)) {
        // Widened to double, so 0.1f is written as 0.10000000149011612.
        return json_real(real->getValue());
    }
    if (auto* boolean = dynamicCast<Bool>(value)) {
        return json_boolean(boolean->getValue());
    }
    return nullptr;
}

} // namespace

Ref* Json::parse(const std::string& text)
{
    return parse(text, ReadOptions{});
}

Ref* Json::parse(const std::string& text, const ReadOptions& options)
{
    json_error_t error;
    // JSON_DECODE_ANY lets a bare scalar such as 5 be the whole text, not just an object or array.
    json_t* root = json_loadb(text.data(), text.size(), JSON_DECODE_ANY, &error);
    if (!root) {
        return nullptr;
    }
    Ref* result = fromJson(root, options, 0);
    // Strings were copied out of the tree, so it can go now. A top-level null gives a null result
    // by default, the same as invalid text.
    json_decref(root);
    return result;
}

Dictionary* Json::toDictionary(const std::string& text)
{
    return toDictionary(text, ReadOptions{});
}

Dictionary* Json::toDictionary(const std::string& text, const ReadOptions& options)
{
    return dynamicCast<Dictionary>(parse(text, options));
}

Array* Json::toArray(const std::string& text)
{
    return dynamicCast<Array>(parse(text));
}

std::string Json::stringify(Ref* value)
{
    return stringify(value, WriteOptions{});
}

std::string Json::stringify(Ref* value, const WriteOptions& options)
{
    bool tooDeep = false;
    json_t* root = toJson(value, options, 0, tooDeep);
    if (!root) {
        return {};
    }
    // Without JSON_ENCODE_ANY jansson refuses a root that is not an object or array.
    std::size_t flags = JSON_ENCODE_ANY | JSON_PRESERVE_ORDER;
    if (options.compact) {
        flags |= JSON_COMPACT;
    } else {
        flags |= JSON_INDENT(2);
    }
    if (options.ensureAscii) {
        flags |= JSON_ENSURE_ASCII;
    }
    char* dumped = json_dumps(root, flags);
    json_decref(root);
    if (!dumped) {
        return {};
    }
    std::string text(dumped);
    // The buffer from json_dumps belongs to the caller, who must free it.
    std::free(dumped);
    return text;
}

} // namespace engine
