/*
 * Forwards each call to the object's own virtual save or load.
 */
#include "state/Serializer.h"

#include "state/ISerializable.h"

void Serializer::save(ISerializable& object, const char* path)
{
    object.save(path);
}

void Serializer::load(ISerializable& object, const char* path)
{
    object.load(path);
}
