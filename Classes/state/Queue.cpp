/*
 * Keeps objects in arrival order in one retained array: they are added at the end and taken from
 * index 0. The same array is what a save writes and a load fills, through one table that names its
 * key.
 */
#include "state/Queue.h"

#include "engine/base/Array.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/Utilities.h"

Queue* Queue::create()
{
    return engine::createWith(&Queue::init);
}

Queue::~Queue()
{
    engine::assignRetained(m_array, static_cast<engine::Array*>(nullptr));
}

bool Queue::init()
{
    setM_Array(engine::Array::create());
    return true;
}

void Queue::setM_Array(engine::Array* array)
{
    engine::assignRetained(m_array, array);
}

void Queue::enqueue(engine::Ref* object)
{
    if (!object) {
        return;
    }
    // The array can be missing here: the constructor leaves it null until init runs, and the
    // setter accepts null.
    if (!m_array) {
        setM_Array(engine::Array::create());
    }
    m_array->addObject(object);
}

engine::Ref* Queue::dequeue()
{
    if (getCount() == 0) {
        return nullptr;
    }
    engine::Ref* oldest = m_array->objectAtIndex(0);
    // Retained before removal: the array hands its reference to the pool.
    oldest->retain();
    m_array->removeObjectAtIndex(0);
    return oldest;
}

void Queue::clear()
{
    if (m_array) {
        m_array->removeAllObjects();
    }
}

std::size_t Queue::getCount() const
{
    return m_array ? m_array->count() : 0;
}

// Required: a queue without its array fails the load.
struct Queue::SavedTable {
    static const auto& get()
    {
        // Built once, on first use, and shared by toMap, savedFields and the deserializer, so
        // writing and reading cannot disagree on the key.
        static const auto table = saved::table<Queue>(saved::field<&Queue::m_array, saved::ObjectList>(ARRAY_KEY));
        return table;
    }
};

PlistDictionary Queue::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

std::vector<saved::FieldInfo> Queue::savedFields()
{
    return SavedTable::get().fields();
}

void Queue::acceptVisitor(Deserializer& deserializer)
{
    // The static type of this picks the Queue overload of visit, which fills the queue from the
    // deserializer's current map.
    deserializer.visit(this);
}

void Deserializer::visit(Queue* queue)
{
    Queue::SavedTable::get().read(*queue, objectMap);
}
