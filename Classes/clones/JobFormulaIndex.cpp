/*
 * Turns the parent names in the jobs table into job numbers and hashes each usable pair, so a
 * splice's result comes from one lookup. The static calls go through current(), which keeps a
 * single index in a static cache and builds a new one when the table, the name list or the job
 * count changes. A reference obtained from these calls therefore lasts until the next rebuild.
 * What a result needs is a separate question, answered from fixed job ranges and the game state;
 * the pair lookup does not consult it.
 */
#include "clones/JobFormulaIndex.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/MissionSystem.h"
#include "state/SharedData.h"

#include <cctype>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

std::string foldedCase(const std::string& text)
{
    std::string out(text);
    for (char& c : out) {
        // The cast to unsigned char matters: std::tolower is undefined for negative values, which
        // bytes above 127 become where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A null record or an entry that is not a String gives empty text, so a job without parents needs
// no special case in the constructor.
std::string textAt(engine::Dictionary* record, const char* key)
{
    auto* text = record ? engine::dynamicCast<engine::String>(record->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

// The index of one table, kept with references to the table and name list it
// was built from: while they are held no new table can take their address, so
// a changed address always means a changed table.
struct Cache {
    engine::Dictionary* jobs = nullptr;
    engine::Array* names = nullptr;
    std::unique_ptr<JobFormulaIndex> index;

    Cache() = default;
    // A copy would release the same two references a second time.
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;
    ~Cache() { hold(nullptr, nullptr); }

    void hold(engine::Dictionary* newJobs, engine::Array* newNames)
    {
        // The new references are taken before the old ones are dropped. When a table has grown in
        // place, both are the same object, and releasing first could destroy it.
        if (newJobs) {
            newJobs->retain();
        }
        if (newNames) {
            newNames->retain();
        }
        if (jobs) {
            jobs->release();
        }
        if (names) {
            names->release();
        }
        jobs = newJobs;
        names = newNames;
    }
};

} // namespace

// The ranges include both ends and do not overlap, so their order has no effect. Job 250 lies in
// 247 to 256 and needs mission 52; job 241 lies in none and gets the defaults, no need and the
// ordinary preview.
JobFormulaIndex::ResultClass JobFormulaIndex::resultClassOf(int job)
{
    using Needs = ResultClass::Needs;
    struct Range {
        int first;
        int last;
        ResultClass result;
    };
    // The secret, mission and super-secret ranges the jobs table keeps.
    static constexpr Range ranges[] = {
        {227, 230, {Needs::Hideout, 0, "Splice_EasterCombo.png"}},
        {231, 235, {Needs::Mission, 9, "Splice_EasterCombo.png"}},
        {236, 240, {Needs::Mission, 10, "Splice_EasterCombo.png"}},
        {242, 246, {Needs::Mission, 51, "Splice_NewCombo.png"}},
        {247, 256, {Needs::Mission, 52, "Splice_NewCombo.png"}},
        {274, 286, {Needs::Mission, 57, "Splice_NewCombo.png"}},
        {257, 259, {Needs::Nothing, 0, "Splice_SuperSecretCombo.png"}},
        {260, 264, {Needs::Mission, 53, "Splice_EasterCombo.png"}},
    };
    for (const Range& range : ranges) {
        if (job >= range.first && job <= range.last) {
            return range.result;
        }
    }
    return {};
}

bool JobFormulaIndex::needMet(const ResultClass& result)
{
    SharedData* game = SharedData::getInstance();
    switch (result.needs) {
    case ResultClass::Needs::Nothing: return true;
    case ResultClass::Needs::Hideout: return game->getIsSecretHideoutBuilt();
    case ResultClass::Needs::Mission: {
        MissionSystem* missions = game->getMissionSys();
        // Without a mission system or its dictionary of done missions, the need counts as not met.
        engine::Dictionary* done = missions ? missions->getUniqueDoneDict() : nullptr;
        return done && done->objectForKey(result.mission) != nullptr;
    }
    }
    return false;
}

int JobFormulaIndex::jobForPair(int left, int right)
{
    return current().find(left, right);
}

const std::vector<JobFormulaIndex::Formula>& JobFormulaIndex::formulas()
{
    return current().all();
}

const JobFormulaIndex& JobFormulaIndex::current()
{
    static Cache cache;
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* jobs = game->getJobsDictionary();
    engine::Array* names = game->getJobNameArray();
    // A table grown or cut in place counts as a new one too.
    const std::size_t count = jobs ? jobs->count() : 0;
    // Comparing sizes works because the constructor adds one formula per job, even for a job whose
    // record is missing or names no parents.
    if (!cache.index || cache.jobs != jobs || cache.names != names || cache.index->all().size() != count) {
        cache.index = std::make_unique<JobFormulaIndex>(jobs, names);
        cache.hold(jobs, names);
    }
    return *cache.index;
}

JobFormulaIndex::JobFormulaIndex(engine::Dictionary* jobs, engine::Array* names)
{
    // Return2JobTypeNumber's answer for every name at once: the first job of
    // a name wins.
    std::unordered_map<std::string, int> numberOf;
    const std::size_t nameCount = names ? names->count() : 0;
    for (std::size_t i = 0; i < nameCount; ++i) {
        auto* name = engine::dynamicCast<engine::String>(names->objectAtIndex(i));
        if (name) {
            // Positions start at 0 and job numbers at 1, so the name at position 4 belongs to job
            // 5. emplace leaves an existing entry alone.
            numberOf.emplace(foldedCase(name->getStdString()), static_cast<int>(i) + 1);
        }
    }
    auto number = [&numberOf](const std::string& name) {
        const auto it = numberOf.find(foldedCase(name));
        return it == numberOf.end() ? 0 : it->second;
    };

    const int count = jobs ? static_cast<int>(jobs->count()) : 0;
    formulas_.reserve(static_cast<std::size_t>(count));
    jobOfPair_.reserve(static_cast<std::size_t>(count));
    for (int job = 1; job <= count; ++job) {
        // A missing record still yields a formula, with both parents 0, which keeps job n at
        // position n - 1 of the list.
        auto* record = engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job)));
        Formula formula;
        formula.job = job;
        formula.parent1 = number(textAt(record, "Parent 1"));
        formula.parent2 = number(textAt(record, "Parent 2"));
        formulas_.push_back(formula);
        if (formula.matchable()) {
            // Jobs are walked upwards, so the first one in keeps the pair.
            jobOfPair_.emplace(keyOf(formula.parent1, formula.parent2), job);
        }
    }
}

int JobFormulaIndex::find(int left, int right) const
{
    // 0 stands for an unknown name and can never be a parent, so it is turned away before a key is
    // made.
    if (left <= 0 || right <= 0) {
        return -1;
    }
    const auto it = jobOfPair_.find(keyOf(left, right));
    return it == jobOfPair_.end() ? -1 : it->second;
}

std::uint64_t JobFormulaIndex::keyOf(int a, int b)
{
    // Unordered: (a, b) and (b, a) are one formula.
    const auto low = static_cast<std::uint32_t>(a < b ? a : b);
    const auto high = static_cast<std::uint32_t>(a < b ? b : a);
    // The smaller number fills the upper 32 bits: for 7 and 3 the key is 3 * 2^32 + 7, as it is
    // for 3 and 7. The widening has to come before the shift, since shifting a 32-bit value by 32
    // is undefined.
    return (static_cast<std::uint64_t>(low) << 32) | high;
}
