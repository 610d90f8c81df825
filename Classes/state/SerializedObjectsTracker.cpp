/*
 * Keeps the objects rebuilt during a load alive and findable by id. Two maps lead from a key to a
 * slot in held_, which owns one reference per key. Text keys that spell a number are turned into
 * that number first, so both forms of addObject() and objectForKey() meet in the same entry.
 * onLoadComplete() hands the references back and leaves the tracker ready for the next load.
 */
#include "state/SerializedObjectsTracker.h"

#include "engine/base/Ref.h"

#include <charconv>

SerializedObjectsTracker* SerializedObjectsTracker::p_inst = nullptr;

namespace {

// The id `key` is the decimal text of, written as std::to_string writes it.
bool idOfText(const std::string& key, long long& id)
{
    const char* first = key.data();
    const char* last = first + key.size();
    const auto [end, error] = std::from_chars(first, last, id);
    // Only the exact text counts as a number: "7" becomes id 7, but "007" parses to 7, prints back
    // as "7", and so stays a text key.
    return error == std::errc() && end == last && std::to_string(id) == key;
}

} // namespace

SerializedObjectsTracker* SerializedObjectsTracker::getInstance()
{
    if (!p_inst) {
        p_inst = new SerializedObjectsTracker();
    }
    return p_inst;
}

void SerializedObjectsTracker::hold(std::size_t& slot, bool added, engine::Ref* object)
{
    // Retained before the old reference is given up, so registering the same object again leaves
    // its count balanced.
    object->retain();
    if (added) {
        slot = held_.size();
        held_.push_back(object);
        return;
    }
    // The replacement takes over the old slot, so it keeps the key's original place in the release
    // order.
    engine::Ref* old = held_[slot];
    held_[slot] = object;
    old->autorelease();
}

template <typename Keys, typename Key>
void SerializedObjectsTracker::forget(Keys& keys, const Key& key)
{
    const auto it = keys.find(key);
    if (it == keys.end()) {
        return;
    }
    const std::size_t slot = it->second;
    keys.erase(it);
    engine::Ref* object = held_[slot];
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(slot));
    // Slots after the erased one move down, in both maps since they share held_: with slot 1 of 0,
    // 1, 2 removed, the entry holding 2 must become 1.
    auto shift = [slot](auto& entries) {
        for (auto& entry : entries) {
            if (entry.second > slot) {
                --entry.second;
            }
        }
    };
    shift(byId_);
    shift(byText_);
    object->autorelease();
}

void SerializedObjectsTracker::addObject(const std::string& key, engine::Ref* object)
{
    long long id = 0;
    if (idOfText(key, id)) {
        addObject(id, object);
        return;
    }
    if (!object) {
        forget(byText_, key);
        return;
    }
    // The 0 is a placeholder; for a new key hold() overwrites it through the reference.
    const auto [it, added] = byText_.try_emplace(key, 0);
    hold(it->second, added, object);
}

void SerializedObjectsTracker::addObject(long long id, engine::Ref* object)
{
    if (!object) {
        forget(byId_, id);
        return;
    }
    const auto [it, added] = byId_.try_emplace(id, 0);
    hold(it->second, added, object);
}

engine::Ref* SerializedObjectsTracker::objectForKey(const std::string& key) const
{
    long long id = 0;
    if (idOfText(key, id)) {
        return objectForKey(id);
    }
    const auto it = byText_.find(key);
    return it == byText_.end() ? nullptr : held_[it->second];
}

engine::Ref* SerializedObjectsTracker::objectForKey(long long id) const
{
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : held_[it->second];
}

void SerializedObjectsTracker::onLoadComplete()
{
    std::vector<engine::Ref*> released;
    released.swap(held_);
    byId_.clear();
    byText_.clear();
    for (engine::Ref* object : released) {
        object->autorelease();
    }
}
