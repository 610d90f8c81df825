/*
 * Answers from the finished missions and the unlocked jobs what a row of the hideout's list may
 * show.
 */
#include "clones/SecretJobRules.h"

#include "engine/base/Dictionary.h"
#include "progression/MissionSystem.h"
#include "state/SharedData.h"

namespace {

bool missionDone(int mission)
{
    MissionSystem* missions = SharedData::getInstance()->getMissionSys();
    engine::Dictionary* done = missions ? missions->getUniqueDoneDict() : nullptr;
    return done && done->objectForKey(mission);
}

} // namespace

namespace SecretJobRules {

bool isJobRevealed(int job)
{
    // Tested from the highest group down, since each test has a lower bound alone: 236 needs
    // mission 10, 231 needs mission 9, and 230 is open.
    if (job >= kFirstSecondPageJob) {
        return missionDone(kSecondPageMission);
    }
    if (job >= kFirstThirdGroupJob) {
        return missionDone(kThirdGroupMission);
    }
    if (job >= kFirstSecondGroupJob) {
        return missionDone(kSecondGroupMission);
    }
    return true;
}

bool isDiscovered(int job)
{
    engine::Dictionary* found = SharedData::getInstance()->jobsUnlockDic;
    // Entries are keyed one below the job number: job 227 is under 226.
    return found && found->objectForKey(job - 1);
}

} // namespace SecretJobRules
