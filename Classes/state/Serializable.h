#pragma once

#include "engine/base/Ref.h"
#include "state/ISerializable.h"

class Deserializer;

// Base of the saved game classes. Each object draws a fresh id from a
// process-wide counter; its dictionary carries its class name and id so that
// a load can rebuild it and resolve every reference to it to one instance.
//
// A saved class returns its CLASSNAME from getClassId(), declares its saved
// fields in one table (state/SavedFields.h) that its toMap() writes after
// these two keys and its loader reads, and overrides
// acceptVisitor(Deserializer&) to call its own Deserializer::visit overload
// (see Deserializer.h). A class a city holds thousands of also overrides
// capture() (SavedFields.h).
class Serializable : public engine::Ref, public ISerializable {
public:
    static constexpr const char* CLASSNAME_KEY = "com.quillmarsh.glimmerfolk.classname";
    static constexpr const char* OBJECTID_KEY = "com.quillmarsh.glimmerfolk.objectid";

    Serializable();

    PlistDictionary toMap() override;
    // A saved object is saved and loaded only as a part of the game state
    // (SaveFile): alone it writes and reads nothing.
    void save(const char*) override {}
    void load(const char*) override {}
    void fromMap(PlistDictionary&) override {}
    long long getObjectId() override { return objectId; }
    void setObjectId(long long id) override { objectId = id; }

    // The deserializer is passed by reference: it holds a copy of the
    // object's dictionary, which need not be copied again per call.
    virtual void acceptVisitor(Deserializer& deserializer);
    // An engine visitor that is a Deserializer reaches the overload above.
    void acceptVisitor(engine::DataVisitor& visitor) override;

    static long long getObjectIdCounter() { return _sharedObjectId; }
    // Raises the counter, never lowers it: ids drawn afterwards stay above
    // every id a loaded save holds.
    static void setObjectIdCounter(long long n);

protected:
    long long objectId;

private:
    static long long _sharedObjectId;
};
