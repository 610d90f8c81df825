#pragma once

#include <string>

namespace engine {
class Dictionary;
class Ref;
}

// While one saved game is read, maps object ids to the instances already
// rebuilt, so every reference to an id yields the same object. Emptied when
// the read ends; nothing of it is saved.
class SerializedObjectsTracker {
public:
    static SerializedObjectsTracker* getInstance();

    // The key of an object is the decimal text of its 64-bit id, for
    // registration and look-up alike.
    void addObject(const std::string& key, engine::Ref* object);
    void addObject(long long id, engine::Ref* object);
    engine::Ref* objectForKey(const std::string& key) const;
    engine::Ref* objectForKey(long long id) const;
    std::size_t count() const;

    // Releases every held object.
    void onLoadComplete();

    static SerializedObjectsTracker* p_inst;

private:
    SerializedObjectsTracker();
    SerializedObjectsTracker(const SerializedObjectsTracker&) = delete;
    SerializedObjectsTracker& operator=(const SerializedObjectsTracker&) = delete;

    engine::Dictionary* _objects;
};
