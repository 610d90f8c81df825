#pragma once

#include "state/Plist.h"

#include <string>

// What every saved object offers: its value-tree dictionary, its object id
// and its saved class name.
class ISerializable {
public:
    virtual ~ISerializable() = default;
    virtual void save(const char* path) = 0;
    virtual void load(const char* path) = 0;
    // Reads only. Map cells and clones are turned into their dictionaries on
    // several threads at once (Utilities::toStdContainerInParallel).
    virtual PlistDictionary toMap() = 0;
    virtual void fromMap(PlistDictionary& map) = 0;
    // What a save file writes of the object, taken now and written later on
    // any thread: by default the value tree of toMap(). Reads only, like
    // toMap.
    virtual PlistCapturedValue capture();
    virtual long long getObjectId() = 0;
    virtual void setObjectId(long long objectId) = 0;
    virtual std::string getClassId() = 0;
};
