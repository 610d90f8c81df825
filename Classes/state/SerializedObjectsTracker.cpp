#include "state/SerializedObjectsTracker.h"

#include "engine/base/Dictionary.h"

SerializedObjectsTracker* SerializedObjectsTracker::p_inst = nullptr;

SerializedObjectsTracker* SerializedObjectsTracker::getInstance()
{
    if (!p_inst) {
        p_inst = new SerializedObjectsTracker();
    }
    return p_inst;
}

SerializedObjectsTracker::SerializedObjectsTracker() : _objects(new engine::Dictionary()) {}

void SerializedObjectsTracker::addObject(const std::string& key, engine::Ref* object)
{
    _objects->setObject(object, key);
}

void SerializedObjectsTracker::addObject(long long id, engine::Ref* object)
{
    addObject(std::to_string(id), object);
}

engine::Ref* SerializedObjectsTracker::objectForKey(const std::string& key) const
{
    return _objects->objectForKey(key);
}

engine::Ref* SerializedObjectsTracker::objectForKey(long long id) const
{
    return objectForKey(std::to_string(id));
}

std::size_t SerializedObjectsTracker::count() const
{
    return _objects->count();
}

void SerializedObjectsTracker::onLoadComplete()
{
    _objects->removeAllObjects();
}
