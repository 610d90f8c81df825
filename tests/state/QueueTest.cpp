// The saved first-in first-out queue.

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Integer.h"
#include "state/Deserializer.h"
#include "state/Queue.h"
#include "state/SerializedObjectsTracker.h"

#include <gtest/gtest.h>

namespace {

// Exercises a saved queue through its public calls: hand-out order, reference counts, null input,
// a missing array and the trip through a map. Each case builds its queues with create and reads
// the result back through the count and the inner array. The object tracker is a singleton, so
// teardown ends its load after every case, then drains the pool.
class QueueTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SerializedObjectsTracker::getInstance()->onLoadComplete();
        engine::AutoreleasePool::current().drain();
    }
};

TEST_F(QueueTest, DequeueOnEmptyReturnsNoneAndChangesNothing)
{
    Queue* queue = Queue::create();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->dequeue(), nullptr);
    EXPECT_EQ(queue->getCount(), 0u);
    ASSERT_NE(queue->getM_Array(), nullptr);
}

TEST_F(QueueTest, HandsOutOldestFirstWithAReferenceForTheCaller)
{
    Queue* queue = Queue::create();
    engine::Integer* a = engine::Integer::create(1);
    engine::Integer* b = engine::Integer::create(2);
    queue->enqueue(a);
    queue->enqueue(b);
    EXPECT_EQ(queue->queueSize(), 2u);

    engine::Ref* out = queue->dequeue();
    EXPECT_EQ(out, a);
    EXPECT_EQ(queue->getCount(), 1u);
    // Removing the head shifts the rest down, so index 0 is again the oldest element.
    EXPECT_EQ(queue->getM_Array()->objectAtIndex(0), b);
    // The array's reference went to the pool, the caller got a new one.
    engine::AutoreleasePool::current().drain();
    // This one reference belongs to the caller, who must release it; neither a nor out may be used
    // after that.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    out->release();
}

TEST_F(QueueTest, ClearEmptiesAndNullsAreRefused)
{
    Queue* queue = Queue::create();
    queue->enqueue(engine::Integer::create(1));
    queue->enqueue(nullptr);
    EXPECT_EQ(queue->getCount(), 1u);
    queue->clear();
    EXPECT_EQ(queue->getCount(), 0u);
}

TEST_F(QueueTest, QueueWithoutArrayCountsZeroAndStillTakesObjects)
{
    Queue* queue = Queue::create();
    // Without an array, enqueue has to make one itself, which takes the count from 0 to 1.
    queue->setM_Array(nullptr);
    EXPECT_EQ(queue->getCount(), 0u);
    EXPECT_EQ(queue->dequeue(), nullptr);
    queue->clear();
    queue->enqueue(engine::Integer::create(3));
    EXPECT_EQ(queue->getCount(), 1u);
}

TEST_F(QueueTest, SaveMapAndLoadKeepOrderAndSharedInstances)
{
    Queue* inner = Queue::create();
    Queue* other = Queue::create();
    Queue* queue = Queue::create();
    queue->enqueue(inner);
    queue->enqueue(other);
    PlistDictionary map = queue->toMap();
    const auto& items = boost::any_cast<const PlistArray&>(map.at(Queue::ARRAY_KEY));
    ASSERT_EQ(items.size(), 2u);

    // Rebuild as a load would: ids as 64-bit integers; the first element is
    // also known from elsewhere in the same save.
    PlistDictionary firstMap = boost::any_cast<const PlistDictionary&>(items[0]);
    // This must run before the queue is loaded, with no onLoadComplete between, so that the queue
    // finds this instance by its id.
    engine::Ref* known = Deserializer::deserializeObject(firstMap);
    auto* loaded = dynamic_cast<Queue*>(Deserializer::deserializeObject(map));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->getCount(), 2u);
    EXPECT_EQ(loaded->getM_Array()->objectAtIndex(0), known);
    auto* second = dynamic_cast<Queue*>(loaded->getM_Array()->objectAtIndex(1));
    ASSERT_NE(second, nullptr);
    // Nothing loaded this element beforehand, so it is matched by saved id, not by pointer.
    EXPECT_EQ(second->getObjectId(), other->getObjectId());
}

TEST_F(QueueTest, LoaderFailsWithoutItsArray)
{
    PlistDictionary map{{Serializable::CLASSNAME_KEY, std::string(Queue::CLASSNAME)}};
    EXPECT_THROW(Deserializer::deserializeObject(map), boost::bad_any_cast);
}

} // namespace
