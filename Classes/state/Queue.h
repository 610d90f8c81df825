#pragma once

#include "state/Serializable.h"

#include <cstddef>
#include <vector>

namespace engine {
class Array;
}
namespace saved {
struct FieldInfo;
}

// A saved first-in first-out list of objects: the clones still waiting for
// their presentation in the new-clone popup.
class Queue : public Serializable {
public:
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk.Queue";
    static constexpr const char* ARRAY_KEY = "m_array";

    // Autoreleased, with a new empty array; null when construction fails.
    static Queue* create();

    Queue() = default;
    ~Queue() override;

    // One table (Queue.cpp) writes and reads the key.
    PlistDictionary toMap() override;
    void acceptVisitor(Deserializer& deserializer) override;
    using Serializable::acceptVisitor;
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();

    virtual bool init();
    virtual engine::Array* getM_Array() const { return m_array; }
    virtual void setM_Array(engine::Array* array);
    std::string getClassId() override { return CLASSNAME; }

    // Appends at the end; the array retains the object.
    void enqueue(engine::Ref* object);
    // The oldest object, removed and retained once more: the caller owns
    // that reference and must release it. Null when the queue is empty.
    engine::Ref* dequeue();
    void clear();
    // 0 when the queue has no array (a loader may have set none).
    std::size_t getCount() const;
    std::size_t queueSize() const { return getCount(); }

private:
    engine::Array* m_array = nullptr;
};
