#include "state/JobFound.h"

#include "engine/base/Array.h"
#include "state/Deserializer.h"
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
    engine::assignRetained(duplicatedJobArray, static_cast<engine::Array*>(nullptr));
}

bool JobFound::initWithJobFound(int job, int index)
{
    setHumanIndex(index);
    setJobID(job);
    setFbShare(index < 0);
    setDuplicatedJobArray(engine::Array::create());
    return true;
}

void JobFound::setDuplicatedJobArray(engine::Array* array)
{
    engine::assignRetained(duplicatedJobArray, array);
}

PlistDictionary JobFound::toMap()
{
    PlistDictionary map = Serializable::toMap();
    map[JOBID_KEY] = jobID;
    map[HUMANINDEX_KEY] = humanIndex;
    if (fbShare) {
        map[FBSHARE_KEY] = true;
    }
    map[DUPLICATEDJOBARRAY_KEY] = Utilities::toStdContainer(duplicatedJobArray);
    return map;
}

std::string JobFound::toString() const
{
    char text[80];
    std::snprintf(text, sizeof text, "JobFound: jobId - %i, humanIndex - %i", jobID, humanIndex);
    return text;
}

void JobFound::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

void Deserializer::visit(JobFound* job)
{
    job->setJobID(safeCast<int, long long>(JobFound::JOBID_KEY));
    job->setHumanIndex(safeCast<int, long long>(JobFound::HUMANINDEX_KEY));
    job->setFbShare(safeCast<bool, bool>(JobFound::FBSHARE_KEY));
    // The array is set first and filled afterwards, so a duplicate whose
    // dictionary points back at this record finds it complete.
    engine::Array* duplicates = engine::Array::create();
    job->setDuplicatedJobArray(duplicates);
    // Required: a record without the key fails the load.
    Deserializer items(boost::any_cast<const PlistArray&>(entry(JobFound::DUPLICATEDJOBARRAY_KEY)));
    items.visit(duplicates);
}
