/*
 * Makes, saves and loads the record of a found job. One table in SavedTable drives both
 * directions: toMap() and capture() write through it, and Deserializer::visit(JobFound*) reads
 * through it, so a field is added in one place. The duplicate list is the exception, written by
 * its row but read by loadDuplicates(), which runs a second Deserializer over the saved array.
 */
#include "state/JobFound.h"

#include "engine/base/Array.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/Utilities.h"

#include <cstdio>

JobFound* JobFound::createWithJobFound(int jobID, int humanIndex)
{
    return engine::createWith(&JobFound::initWithJobFound, jobID, humanIndex);
}

JobFound* JobFound::create()
{
    return engine::createWith(&JobFound::init);
}

JobFound::~JobFound()
{
    // Assigning null drops the record's hold on the list.
    engine::assignRetained(duplicatedJobArray, static_cast<engine::Array*>(nullptr));
}

bool JobFound::initWithJobFound(int job, int index)
{
    setHumanIndex(index);
    setJobID(job);
    setFbShare(index < 0);
    // Goes through the setter because create() returns an autoreleased array, which the record
    // must retain to keep.
    setDuplicatedJobArray(engine::Array::create());
    return true;
}

void JobFound::setDuplicatedJobArray(engine::Array* array)
{
    engine::assignRetained(duplicatedJobArray, array);
}

// The record's keys; the duplicates are required, the rest read as zero
// when absent.
struct JobFound::SavedTable {
    // The array is set first and filled afterwards, so a duplicate whose
    // dictionary points back at this record finds it complete. Required: a
    // record without the key fails the load.
    static void loadDuplicates(JobFound& job, const PlistDictionary& map)
    {
        engine::Array* duplicates = engine::Array::create();
        job.setDuplicatedJobArray(duplicates);
        static const boost::any absent;
        const auto it = map.find(DUPLICATEDJOBARRAY_KEY);
        // A missing key gives the empty static value, whose cast throws boost::bad_any_cast. The
        // cast yields a reference into `map`, so the elements are read in place.
        Deserializer items(boost::any_cast<const PlistArray&>(it == map.end() ? absent : it->second));
        items.visit(duplicates);
    }

    static const auto& get()
    {
        using saved::field;
        using J = JobFound;
        // Built on the first call and shared by every record afterwards.
        static const auto table = saved::table<J>(
            field<&J::jobID>(JOBID_KEY).orAbsent(0),
            field<&J::humanIndex>(HUMANINDEX_KEY).orAbsent(0),
            field<&J::fbShare>(FBSHARE_KEY).whenSet().orAbsent(false),
            // Read by loadDuplicates.
            field<&J::duplicatedJobArray>(DUPLICATEDJOBARRAY_KEY).writeOnly(),
            saved::step(loadDuplicates));
        return table;
    }
};

PlistDictionary JobFound::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

PlistCapturedValue JobFound::capture()
{
    return saved::capturedObject(*this, SavedTable::get());
}

std::vector<saved::FieldInfo> JobFound::savedFields()
{
    return SavedTable::get().fields();
}

std::string JobFound::toString() const
{
    char text[80];
    // Two 32-bit numbers of 11 characters each make at most 55 characters, which fits the buffer
    // with its terminator.
    std::snprintf(text, sizeof text, "JobFound: jobId - %i, humanIndex - %i", jobID, humanIndex);
    return text;
}

void JobFound::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

// Defined here because SavedTable is complete only in this file.
void Deserializer::visit(JobFound* job)
{
    JobFound::SavedTable::get().read(*job, objectMap);
}
