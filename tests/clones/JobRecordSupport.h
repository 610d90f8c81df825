#pragma once

// The jobs table and the discovered-job records as the clone tests read them.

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

} // namespace jobtest
