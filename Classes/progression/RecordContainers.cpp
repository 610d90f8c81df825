/*
 * Turns loosely typed table values into plain C++ ones by trying one cast after another: text
 * first, then integer, double and float. A null entry is passed on as a null value, which matches
 * no cast and ends at the default, so callers need no check of their own.
 */
#include "progression/RecordContainers.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"

namespace records {

std::string tableText(const engine::Dictionary* entry, const std::string& key)
{
    auto* text = entry ? engine::dynamicCast<engine::String>(entry->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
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
        // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int>(real->getValue());
    }
    if (auto* real = engine::dynamicCast<engine::Float>(value)) {
        return static_cast<int>(real->getValue());
    }
    return 0;
}

float tableFloat(const engine::Dictionary* entry, const std::string& key)
{
    return realValue(entry ? entry->objectForKey(key) : nullptr);
}

float realValue(const engine::Ref* value)
{
    if (auto* text = engine::dynamicCast<engine::String>(value)) {
        return text->floatValue();
    }
    if (auto* number = engine::dynamicCast<engine::Integer>(value)) {
        // A float holds every whole number only up to 16777216; 16777217 comes out as 16777216.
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
    // Callers can look up keys in the result without a null check, and each lookup then ends at
    // its default.
    return engine::Dictionary::create();
}

} // namespace records
