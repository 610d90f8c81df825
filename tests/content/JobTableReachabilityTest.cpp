// The shipped jobs table can be played to its end: every job with a formula
// can be spliced, starting from what a new game knows and what the game
// hands out, and no formula hides another.
//
// What the closure assumes of the rest of the game:
// - A new game knows jobs 1 and 2.
// - Jobs without a formula come by other routes: the population ladder and
//   the mutant (151 to 154 and 161, MainLoopRules::pickSpecialJob), the
//   "NJ" rewards of unique missions that name such a job, and the premium
//   genes bought on their card ("Last Name" PREMIUM or SEASONAL).
// - A unique mission can be done once every job its "J-" cells name is
//   known (a "J-0" cell takes any job); coins, Zenium, Muzenium, animals and
//   eggs are assumed to come with play, and the Easter event with time.
//   Missions 9 and 10 open with one secret job (227 to 240) found, 53 with
//   two, each also needing the hideout.
// - The hideout stands once a known job has it as its free workplace.
// - A result of the lab's guarded classes (JobFormulaIndex::resultClassOf)
//   can be spliced once its need can be met as above.

#include "clones/JobFormulaIndex.h"

#include "state/SharedDataTestSupport.h"

#include "city/BuildingTypes.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string textOf(engine::Dictionary* record, const std::string& key)
{
    auto* text = record ? engine::dynamicCast<engine::String>(record->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

std::string listed(const std::vector<int>& jobs)
{
    std::ostringstream out;
    for (int job : jobs) {
        out << ' ' << job;
    }
    return out.str();
}

class JobTableReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gftest::startFreshGame();
        game = SharedData::getInstance();
        missions = engine::FileUtils::getInstance().dictionaryWithContentsOfFile("Mission.plist");
        ASSERT_NE(missions, nullptr);
        missions->retain();
        ASSERT_GT(game->getJobsDictionary()->count(), 300u);
    }
    void TearDown() override
    {
        if (missions) {
            missions->release();
        }
        gftest::endGame();
    }

    engine::Dictionary* job(int number) const
    {
        return engine::dynamicCast<engine::Dictionary>(game->getJobsDictionary()->objectForKey(std::to_string(number)));
    }
    int jobCount() const { return static_cast<int>(game->getJobsDictionary()->count()); }

    // The job a unique mission's "NJ" reward gives, when that job has no
    // formula (otherwise the reward only announces recipes), else 0.
    int givenByReward(engine::Dictionary* mission) const
    {
        const std::string reward = textOf(mission, "Reward");
        if (reward.rfind("NJ", 0) != 0 || reward.size() < 3) {
            return 0;
        }
        const int number = std::stoi(reward.substr(2));
        if (number < 1 || number > jobCount()) {
            return 0;
        }
        return JobFormulaIndex::formulas()[static_cast<std::size_t>(number - 1)].matchable() ? 0 : number;
    }

    static bool isPremiumGene(engine::Dictionary* record)
    {
        const std::string kind = textOf(record, "Last Name");
        return kind == "PREMIUM" || kind == "SEASONAL";
    }

    // Every job a player can come to know, by the closure described above.
    std::vector<bool> closure() const
    {
        const int count = jobCount();
        std::vector<bool> known(static_cast<std::size_t>(count) + 1, false);
        auto learn = [&known](int number) {
            if (known[static_cast<std::size_t>(number)]) {
                return false;
            }
            known[static_cast<std::size_t>(number)] = true;
            return true;
        };
        learn(1);
        learn(2);
        for (int special : {151, 152, 153, 154, 161}) {
            learn(special);
        }
        for (int number = 1; number <= count; ++number) {
            if (isPremiumGene(job(number))) {
                learn(number);
            }
        }
        auto* hideoutRecord = engine::dynamicCast<engine::Dictionary>(
            game->getBuildingDictionary()->objectForKey(std::to_string(building::SECRET_HIDEOUT)));
        const std::string hideoutName = textOf(hideoutRecord, "Name");
        EXPECT_FALSE(hideoutName.empty());

        std::set<int> done;
        bool hideout = false;
        bool changed = true;
        while (changed) {
            changed = false;
            int secretsKnown = 0;
            for (int number = 1; number <= count; ++number) {
                if (!known[static_cast<std::size_t>(number)]) {
                    continue;
                }
                secretsKnown += number >= 227 && number <= 240 ? 1 : 0;
                hideout = hideout || textOf(job(number), "Workplace 1 (Free Unlock)") == hideoutName;
            }
            for (const auto& entry : *missions) {
                auto* mission = engine::dynamicCast<engine::Dictionary>(entry.object);
                const int id = std::stoi(entry.strKey);
                if (textOf(mission, "Type") != "Unique" || done.count(id)) {
                    continue;
                }
                if ((id == 9 || id == 10) && !(hideout && secretsKnown >= 1)) {
                    continue;
                }
                if (id == 53 && !(hideout && secretsKnown >= 2)) {
                    continue;
                }
                bool ready = true;
                for (int cell = 1; cell <= 9 && ready; ++cell) {
                    const std::string req = textOf(mission, "Req" + std::to_string(cell));
                    if (req.rfind("J-", 0) == 0) {
                        const int wanted = std::stoi(req.substr(2));
                        ready = wanted == 0 || (wanted <= count && known[static_cast<std::size_t>(wanted)]);
                    }
                }
                if (ready) {
                    done.insert(id);
                    changed = true;
                    if (const int given = givenByReward(mission)) {
                        learn(given);
                    }
                }
            }
            for (const JobFormulaIndex::Formula& f : JobFormulaIndex::formulas()) {
                if (!f.matchable() || known[static_cast<std::size_t>(f.job)] ||
                    !known[static_cast<std::size_t>(f.parent1)] || !known[static_cast<std::size_t>(f.parent2)]) {
                    continue;
                }
                const JobFormulaIndex::ResultClass result = JobFormulaIndex::resultClassOf(f.job);
                const bool needMet = result.needs == JobFormulaIndex::ResultClass::Needs::Nothing ||
                                     (result.needs == JobFormulaIndex::ResultClass::Needs::Hideout && hideout) ||
                                     (result.needs == JobFormulaIndex::ResultClass::Needs::Mission &&
                                      done.count(result.mission));
                if (needMet) {
                    changed = learn(f.job) || changed;
                }
            }
        }
        return known;
    }

    SharedData* game = nullptr;
    engine::Dictionary* missions = nullptr;
};

TEST_F(JobTableReachabilityTest, EveryNamedParentIsAJobTheLabLists)
{
    std::vector<int> broken;
    for (const JobFormulaIndex::Formula& f : JobFormulaIndex::formulas()) {
        const bool named = !textOf(job(f.job), "Parent 1").empty() || !textOf(job(f.job), "Parent 2").empty();
        if (named && !f.matchable()) {
            broken.push_back(f.job);
        }
    }
    EXPECT_TRUE(broken.empty()) << "formulas naming no job:" << listed(broken);

    // The lab lists a known job under its "Group": a parent whose group is
    // no category could never be picked.
    std::vector<int> unlisted;
    for (const JobFormulaIndex::Formula& f : JobFormulaIndex::formulas()) {
        for (int parent : {f.parent1, f.parent2}) {
            const std::string group = textOf(job(parent), "Group");
            if (parent > 0 && SharedData::ReturnCategory(SharedData::ReturnCategoryInt(group), false) != group) {
                unlisted.push_back(parent);
            }
        }
    }
    EXPECT_TRUE(unlisted.empty()) << "parents in no category of the lab:" << listed(unlisted);
}

TEST_F(JobTableReachabilityTest, NoTwoFormulasShareAPair)
{
    // A later job with an earlier job's pair could never be made.
    std::map<std::pair<int, int>, int> first;
    std::vector<int> hidden;
    for (const JobFormulaIndex::Formula& f : JobFormulaIndex::formulas()) {
        if (!f.matchable()) {
            continue;
        }
        const auto pair = std::minmax(f.parent1, f.parent2);
        if (!first.emplace(pair, f.job).second) {
            hidden.push_back(f.job);
        }
        EXPECT_EQ(JobFormulaIndex::jobForPair(f.parent2, f.parent1), first[pair]) << f.job;
    }
    EXPECT_TRUE(hidden.empty()) << "jobs behind an earlier job's formula:" << listed(hidden);
}

TEST_F(JobTableReachabilityTest, EveryJobWithAFormulaCanBeSpliced)
{
    const std::vector<bool> known = closure();
    std::vector<int> unreachable;
    for (const JobFormulaIndex::Formula& f : JobFormulaIndex::formulas()) {
        if (f.matchable() && !known[static_cast<std::size_t>(f.job)]) {
            unreachable.push_back(f.job);
        }
    }
    EXPECT_TRUE(unreachable.empty()) << "jobs no play can splice:" << listed(unreachable);
}

TEST_F(JobTableReachabilityTest, EveryJobWithoutAFormulaIsGiven)
{
    const std::vector<bool> known = closure();
    std::vector<int> lost;
    for (const JobFormulaIndex::Formula& f : JobFormulaIndex::formulas()) {
        if (!f.matchable() && !known[static_cast<std::size_t>(f.job)]) {
            lost.push_back(f.job);
        }
    }
    EXPECT_TRUE(lost.empty()) << "jobs neither spliced nor given:" << listed(lost);
}

} // namespace
