#pragma once

// The jobs table and the discovered-job records as the clone tests read them,
// and a clone in the lab as they make one.

#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "state/JobFound.h"
#include "state/SharedData.h"

#include <string>

namespace jobtest {

inline std::string entryText(int job, const char* key)
{
    auto* entry = engine::dynamicCast<engine::Dictionary>(
        SharedData::getInstance()->getJobsDictionary()->objectForKey(std::to_string(job)));
    auto* text = entry ? engine::dynamicCast<engine::String>(entry->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

inline bool discovered(int job)
{
    engine::Dictionary* found = SharedData::getInstance()->jobsUnlockDic;
    return found && found->objectForKey(job - 1);
}

inline JobFound* recordOf(int job)
{
    engine::Dictionary* found = SharedData::getInstance()->jobsUnlockDic;
    return found ? engine::dynamicCast<JobFound>(found->objectForKey(job - 1)) : nullptr;
}

// The job discovered, its record naming the clone at `mainIndex` of the
// city's clones (-1: none) and no duplicates yet.
inline JobFound* discover(int job, int mainIndex)
{
    JobFound* record = JobFound::createWithJobFound(job, mainIndex);
    record->setDuplicatedJobArray(engine::Array::create());
    SharedData::getInstance()->jobsUnlockDic->setObject(record, job - 1);
    return record;
}

// A clone being spliced into `job`, `counter` of its `buildTime` seconds
// done, homeless and out of work, in the game state's clones.
inline Human* splicingClone(int job, float buildTime, float counter, bool male = true)
{
    Human* clone = Human::create();
    clone->setMale(male);
    clone->setBody(male ? "Male1.png" : "Female1.png");
    clone->setResidence(Human::NO_LOCATION);
    clone->setWorkPlace(Human::NO_LOCATION);
    clone->setExpectedProfession(job);
    clone->setBuildTime(buildTime);
    clone->setBuildTimeCounter(counter);
    SharedData::getInstance()->getAllHuman()->addObject(clone);
    return clone;
}

// A clone already working as `job`, out of the lab.
inline Human* workingClone(int job)
{
    Human* clone = splicingClone(0, 0, 0);
    clone->setProfession(job);
    return clone;
}

} // namespace jobtest
