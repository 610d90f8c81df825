#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Ref;
}

// While one saved game is read, maps object ids to the instances already
// rebuilt, so every reference to an id yields the same object. Emptied when
// the read ends; nothing of it is saved.
class SerializedObjectsTracker {
public:
    static SerializedObjectsTracker* getInstance();

    // The key of an object is the decimal text of its 64-bit id, for
    // registration and look-up alike. Registering a key again replaces its
    // object (the one it held goes to the autorelease pool).
    void addObject(const std::string& key, engine::Ref* object);
    void addObject(long long id, engine::Ref* object);
    engine::Ref* objectForKey(const std::string& key) const;
    engine::Ref* objectForKey(long long id) const;
    std::size_t count() const { return held_.size(); }

    // Releases every held object, through the autorelease pool, in the
    // order they were registered.
    void onLoadComplete();

    static SerializedObjectsTracker* p_inst;

private:
    SerializedObjectsTracker() = default;
    SerializedObjectsTracker(const SerializedObjectsTracker&) = delete;
    SerializedObjectsTracker& operator=(const SerializedObjectsTracker&) = delete;

    void hold(std::size_t& slot, bool added, engine::Ref* object);
    // A null object unregisters its key, as it does in a dictionary.
    template <typename Keys, typename Key>
    void forget(Keys& keys, const Key& key);

    // Every look-up of a load (a clone for each slot that names it) goes by
    // the number itself; a key that is not the plain decimal text of a
    // number keeps a table of its own.
    std::unordered_map<long long, std::size_t> byId_;
    std::unordered_map<std::string, std::size_t> byText_;
    std::vector<engine::Ref*> held_;
};
