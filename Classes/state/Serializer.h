#pragma once

class ISerializable;

// Starts a save or a load of one object; the object does the work.
class Serializer {
public:
    virtual ~Serializer() = default;
    virtual void save(ISerializable& object, const char* path);
    virtual void load(ISerializable& object, const char* path);
};
