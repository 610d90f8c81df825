// Discovered-job records: creation, save map and loading.

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "state/Deserializer.h"
#include "state/JobFound.h"
#include "state/Queue.h"
#include "state/SerializedObjectsTracker.h"

#include <gtest/gtest.h>

namespace {

class JobFoundTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The tracker is a singleton shared between tests. Ending the load here keeps an id read
        // in one test from resolving to that test's object in the next.
        SerializedObjectsTracker::getInstance()->onLoadComplete();
        engine::AutoreleasePool::current().drain();
    }
};

// A job, the index of the clone that found it, and the share flag expected from that index: set
// when the index is negative, clear from 0 up.
struct CreateCase {
    int jobID;
    int humanIndex;
    bool fbShare;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class JobFoundCreate : public JobFoundTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(JobFoundCreate, SetsFieldsAndShareFlagFromTheMainClone)
{
    const CreateCase c = GetParam();
    JobFound* job = JobFound::createWithJobFound(c.jobID, c.humanIndex);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->getJobID(), c.jobID);
    EXPECT_EQ(job->getHumanIndex(), c.humanIndex);
    EXPECT_EQ(job->getFbShare(), c.fbShare);
    ASSERT_NE(job->getDuplicatedJobArray(), nullptr);
    EXPECT_EQ(job->getDuplicatedJobArray()->count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, JobFoundCreate,
                         ::testing::Values(CreateCase{5, -1, true}, CreateCase{5, 0, false}, CreateCase{1, -7, true},
                                           CreateCase{300, 12, false}));

// The two factories differ here: createWithJobFound makes an empty list of duplicates, while
// create leaves the pointer null until a loader fills it. Code handed a bare record has to check
// for null.
TEST_F(JobFoundTest, EmptyRecordForTheLoaderHasNoDuplicateList)
{
    JobFound* job = JobFound::create();
    EXPECT_EQ(job->getJobID(), 0);
    EXPECT_EQ(job->getHumanIndex(), 0);
    EXPECT_FALSE(job->getFbShare());
    EXPECT_EQ(job->getDuplicatedJobArray(), nullptr);
}

TEST_F(JobFoundTest, SaveMapWritesShareFlagOnlyWhenSet)
{
    PlistDictionary withClone = JobFound::createWithJobFound(7, 3)->toMap();
    // A clear flag is saved as no key at all, and the loader reads the absent key as false.
    EXPECT_EQ(withClone.count(JobFound::FBSHARE_KEY), 0u);
    EXPECT_EQ(boost::any_cast<int>(withClone.at(JobFound::JOBID_KEY)), 7);
    EXPECT_EQ(boost::any_cast<int>(withClone.at(JobFound::HUMANINDEX_KEY)), 3);
    // The empty list is written too, because the loader throws when its key is absent.
    EXPECT_TRUE(boost::any_cast<PlistArray>(withClone.at(JobFound::DUPLICATEDJOBARRAY_KEY)).empty());
    EXPECT_EQ(boost::any_cast<std::string>(withClone.at(Serializable::CLASSNAME_KEY)), JobFound::CLASSNAME);

    PlistDictionary starter = JobFound::createWithJobFound(2, -1)->toMap();
    EXPECT_TRUE(boost::any_cast<bool>(starter.at(JobFound::FBSHARE_KEY)));
}

TEST_F(JobFoundTest, ToStringNamesBothNumbers)
{
    EXPECT_EQ(JobFound::createWithJobFound(12, -1)->toString(), "JobFound: jobId - 12, humanIndex - -1");
}

// Reads back as the codec would give it: integers as 64-bit.
PlistDictionary loadedForm(long long id, long long job, long long index, bool share)
{
    // boost::any_cast matches the exact type held, so the class name is stored as a std::string
    // and not in whatever type the constant has.
    PlistDictionary map{{Serializable::CLASSNAME_KEY, std::string(JobFound::CLASSNAME)},
                        {Serializable::OBJECTID_KEY, id},
                        {JobFound::JOBID_KEY, job},
                        {JobFound::HUMANINDEX_KEY, index},
                        {JobFound::DUPLICATEDJOBARRAY_KEY, PlistArray{}}};
    // Follows toMap, which writes the flag only when it is set.
    if (share) {
        map[JobFound::FBSHARE_KEY] = true;
    }
    return map;
}

TEST_F(JobFoundTest, LoaderRestoresEveryField)
{
    auto* job = dynamic_cast<JobFound*>(Deserializer::deserializeObject(loadedForm(900001, 42, 17, true)));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->getJobID(), 42);
    EXPECT_EQ(job->getHumanIndex(), 17);
    EXPECT_TRUE(job->getFbShare());
    ASSERT_NE(job->getDuplicatedJobArray(), nullptr);
    EXPECT_EQ(job->getDuplicatedJobArray()->count(), 0u);
}

TEST_F(JobFoundTest, LoaderDefaultsOptionalKeysToZero)
{
    // The object id is left out as well as the numbers, and the record still loads; the list of
    // duplicates is the one field given.
    PlistDictionary map{{Serializable::CLASSNAME_KEY, std::string(JobFound::CLASSNAME)},
                        {JobFound::DUPLICATEDJOBARRAY_KEY, PlistArray{}}};
    auto* job = dynamic_cast<JobFound*>(Deserializer::deserializeObject(map));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->getJobID(), 0);
    EXPECT_EQ(job->getHumanIndex(), 0);
    EXPECT_FALSE(job->getFbShare());
}

TEST_F(JobFoundTest, LoaderFailsWithoutTheDuplicateList)
{
    PlistDictionary map = loadedForm(900002, 3, 1, false);
    map.erase(JobFound::DUPLICATEDJOBARRAY_KEY);
    EXPECT_THROW(Deserializer::deserializeObject(map), boost::bad_any_cast);
}

TEST_F(JobFoundTest, LoaderFailsOnAMistypedNumber)
{
    PlistDictionary map = loadedForm(900003, 3, 1, false);
    // A double is refused even though 3.0 is a whole number: the loader neither rounds nor
    // converts.
    map[JobFound::JOBID_KEY] = 3.0;
    EXPECT_THROW(Deserializer::deserializeObject(map), boost::bad_any_cast);
}

TEST_F(JobFoundTest, DuplicatesResolveToObjectsAlreadyLoaded)
{
    // A queue loaded earlier in the same read stands in for a clone: the
    // record must hold that very instance, not a copy.
    PlistDictionary queueMap{{Serializable::CLASSNAME_KEY, std::string(Queue::CLASSNAME)},
                             {Serializable::OBJECTID_KEY, 900010LL},
                             {Queue::ARRAY_KEY, PlistArray{}}};
    // Loading the queue first makes its id, 900010, known to the load that is still open.
    engine::Ref* first = Deserializer::deserializeObject(queueMap);
    ASSERT_NE(first, nullptr);

    PlistDictionary map = loadedForm(900011, 9, 0, false);
    // The same dictionary is nested in the record. Its id is already known, so the loader must
    // hand back the first instance, which the pointer comparison below checks.
    map[JobFound::DUPLICATEDJOBARRAY_KEY] = PlistArray{queueMap};
    auto* job = dynamic_cast<JobFound*>(Deserializer::deserializeObject(map));
    ASSERT_NE(job, nullptr);
    ASSERT_EQ(job->getDuplicatedJobArray()->count(), 1u);
    EXPECT_EQ(job->getDuplicatedJobArray()->objectAtIndex(0), first);
}

TEST_F(JobFoundTest, SaveMapHoldsTheDuplicatesDictionaries)
{
    JobFound* job = JobFound::createWithJobFound(4, 0);
    Queue* stand = Queue::create();
    job->getDuplicatedJobArray()->addObject(stand);
    // Taken by value, as the map returned by toMap is gone once this statement ends.
    PlistArray items = boost::any_cast<PlistArray>(job->toMap().at(JobFound::DUPLICATEDJOBARRAY_KEY));
    ASSERT_EQ(items.size(), 1u);
    const auto& entry = boost::any_cast<const PlistDictionary&>(items[0]);
    // Each duplicate is saved as a whole dictionary. The id in it, 64-bit in memory unlike the int
    // job number, is what lets a later load find the shared object.
    EXPECT_EQ(boost::any_cast<long long>(entry.at(Serializable::OBJECTID_KEY)), stand->getObjectId());
}

} // namespace
