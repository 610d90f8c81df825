#include "state/SavedFields.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "state/Utilities.h"

namespace saved {

boost::any TextObject::write(engine::String* value)
{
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
    return Utilities::toCCContainer(boost::any_cast<const PlistArray&>(value));
}

bool List::isSet(engine::Array* value)
{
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

} // namespace saved
