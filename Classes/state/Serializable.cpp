/*
 * Gives each new object its id, starts its dictionary with class name and id, and sends a visitor
 * that is a Deserializer to the overload subclasses override, any other to visitObject().
 */
#include "state/Serializable.h"

#include "state/Deserializer.h"

PlistCapturedValue ISerializable::capture()
{
    return std::make_shared<PlistCapturedTree>(boost::any(toMap()));
}

long long Serializable::_sharedObjectId = 0;

Serializable::Serializable() : objectId(++_sharedObjectId) {}

PlistDictionary Serializable::toMap()
{
    PlistDictionary map;
    map[CLASSNAME_KEY] = static_cast<ISerializable*>(this)->getClassId();
    map[OBJECTID_KEY] = static_cast<long long>(objectId);
    return map;
}

void Serializable::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(static_cast<engine::Ref*>(this));
}

void Serializable::acceptVisitor(engine::DataVisitor& visitor)
{
    if (auto* deserializer = dynamic_cast<Deserializer*>(&visitor)) {
        acceptVisitor(*deserializer);
        return;
    }
    visitor.visitObject(this);
}

void Serializable::setObjectIdCounter(long long n)
{
    // With the counter at 12, n = 500 makes the next object 501; n = 5 changes nothing.
    if (n > _sharedObjectId) {
        _sharedObjectId = n;
    }
}
