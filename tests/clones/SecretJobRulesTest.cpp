// Which of the hideout's hidden jobs the list may name, on the game state
// alone: the first group always, each later group once its own mission is
// done, whatever else is done; and a discovered job marked either way.

#include "support/GameTest.h"

#include "clones/SecretJobRules.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "progression/MissionSystem.h"
#include "state/JobFound.h"
#include "state/SharedData.h"

#include <string>
#include <vector>

namespace {

class SecretJobRulesTest : public gftest::FreshGameTest {
protected:
    void done(int mission) { state->getMissionSys()->getUniqueDoneDict()->setObject(engine::Integer::create(1), mission); }
};

TEST_F(SecretJobRulesTest, EachGroupIsNamedByItsOwnMission)
{
    struct Case {
        const char* what;
        std::vector<int> missions;
        // First and last job of each group: 227-230, 231-235, 236-240, 260-264.
        bool groups[4];
    };
    const Case cases[] = {
        {"none done", {}, {true, false, false, false}},
        {"nine", {9}, {true, true, false, false}},
        {"ten without nine", {10}, {true, false, true, false}},
        {"nine and ten", {9, 10}, {true, true, true, false}},
        {"fifty-three alone", {53}, {true, false, false, true}},
        {"unrelated missions", {8, 11, 52}, {true, false, false, false}},
    };
    const int bounds[4][2] = {{227, 230}, {231, 235}, {236, 240}, {260, 264}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state->getMissionSys()->getUniqueDoneDict()->removeAllObjects();
        for (int mission : c.missions) {
            done(mission);
        }
        for (int group = 0; group < 4; ++group) {
            for (int job : {bounds[group][0], bounds[group][1]}) {
                EXPECT_EQ(SecretJobRules::isJobRevealed(job), c.groups[group]) << job;
            }
        }
    }
}

TEST_F(SecretJobRulesTest, ADiscoveredJobIsMarkedWhetherOrNotItsNameShows)
{
    state->setJobsUnlockDic(engine::Dictionary::create());
    EXPECT_FALSE(SecretJobRules::isDiscovered(262));
    state->jobsUnlockDic->setObject(JobFound::createWithJobFound(262, -1), 261);
    EXPECT_TRUE(SecretJobRules::isDiscovered(262));
    EXPECT_FALSE(SecretJobRules::isJobRevealed(262));
    state->setJobsUnlockDic(nullptr);
    EXPECT_FALSE(SecretJobRules::isDiscovered(262)) << "no records, nothing found";
}

} // namespace
