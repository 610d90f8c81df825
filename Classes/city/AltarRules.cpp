/*
 * Decides whether the clone at the altar can be raised a level, carries the raise out, and draws
 * the random gene formula. mayMutate and mutate share checkSubject and mutationPrice, so the
 * question and its answer judge a clone by the same table; mutate then spends, raises and counts,
 * in that order. The formula side filters the jobs table into a candidate list, picks one entry,
 * and turns its texts into a Formula that createNewRandomFormula writes to the misc save.
 */
#include "city/AltarRules.h"

#include "clones/Human.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

namespace AltarRules {

namespace {

// Rejected ranges of job numbers, inclusive.
struct Range {
    int first;
    int last;
};
constexpr Range kUnnamed[] = {{1, 2}, {151, 155}, {161, 170}, {227, 240}};

// The table is keyed by the job number as decimal text, so job 12 is looked up as "12". A null
// table and a value that is not a dictionary both come back as null.
const engine::Dictionary* entryOf(const engine::Dictionary* jobs, int job)
{
    return jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
}

// A null entry, an absent key and a value of another type all read as empty text, so callers need
// just one test.
std::string textOf(const engine::Dictionary* entry, const char* key)
{
    auto* text = entry ? engine::dynamicCast<engine::String>(entry->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

// Translation comes first because the table's own spelling is the lookup key; capitals applied
// earlier would change that key.
std::string shown(const std::string& text)
{
    return Utilities::toUpperCopy(_(text));
}

// Mutated means no more here than that the clone itself raises no objection; the balance is left
// to the callers.
Mutation checkSubject(const Human* clone)
{
    if (!clone) {
        return Mutation::NoSubject;
    }
    // A level the price table does not know (above the maximum, or a
    // corrupt one below 1) is never raised for free.
    if (clone->getLevel() >= MAX_LEVEL || mutationPrice(clone->getLevel()) <= 0) {
        return Mutation::MaxLevel;
    }
    return Mutation::Mutated;
}

} // namespace

int mutationPrice(int level)
{
    switch (level) {
    case 1:
        return 1;
    case 2:
        return 2;
    default:
        return 0;
    }
}

Mutation mayMutate(const SharedData& game)
{
    const Human* clone = game.getHumanInAltar();
    const Mutation subject = checkSubject(clone);
    if (subject != Mutation::Mutated) {
        return subject;
    }
    // checkSubject has already ruled out null and unpriced levels, so the clone can be read and
    // the price is 1 or 2.
    return game.enoughMuzenium(mutationPrice(clone->getLevel())) ? Mutation::Mutated : Mutation::NotEnoughMuzenium;
}

Mutation mutate(SharedData& game, const Human* asked)
{
    Human* clone = game.getHumanInAltar();
    // Compared by identity, so another clone that has taken the place since the question is
    // refused even at the same level.
    if (!clone || clone != asked) {
        return Mutation::NoSubject;
    }
    const Mutation subject = checkSubject(clone);
    if (subject != Mutation::Mutated) {
        return subject;
    }
    // The spend is its own balance test. It must read the price before the level rises: a clone
    // going from 1 to 2 pays 1, while reading afterwards would charge 2.
    if (!game.spendMuzenium(mutationPrice(clone->getLevel()))) {
        return Mutation::NotEnoughMuzenium;
    }
    clone->setLevel(clone->getLevel() + 1);
    if (AchievementSystem* achievements = game.getAchievementSys()) {
        // The level is already the new one, so a raise from 1 to 2 counts as tier 2 and one from 2
        // to 3 as tier 3.
        if (clone->getLevel() == 2) {
            achievements->addBuiltTier2Clone();
        } else if (clone->getLevel() == 3) {
            achievements->addBuiltTier3Clone();
        }
        achievements->addAltarUse();
    }
    return Mutation::Mutated;
}

bool formulaMayName(int job)
{
    for (const Range& range : kUnnamed) {
        if (job >= range.first && job <= range.last) {
            return false;
        }
    }
    return job >= 1;
}

std::vector<int> formulaJobs(const engine::Dictionary* jobs)
{
    std::vector<int> found;
    // The entry count serves as the highest job number, which relies on keys running from "1"
    // without gaps. A null table gives 0 and the loop does not run.
    const int count = jobs ? static_cast<int>(jobs->count()) : 0;
    for (int job = 1; job <= count; ++job) {
        const engine::Dictionary* entry = entryOf(jobs, job);
        if (formulaMayName(job) && entry && !textOf(entry, "Parent 1").empty() && !textOf(entry, "Parent 2").empty() &&
            !textOf(entry, "Job Type").empty()) {
            found.push_back(job);
        }
    }
    return found;
}

std::string Formula::text() const
{
    return parent1 + "\n+\n" + parent2 + "\n=\n" + result;
}

std::optional<Formula> drawFormula(const engine::Dictionary* jobs, engine::Random& random)
{
    // Drawn among the acceptable jobs only: a table without one ends the
    // draw at once rather than never.
    const std::vector<int> candidates = formulaJobs(jobs);
    if (candidates.empty()) {
        return std::nullopt;
    }
    // The bound is exclusive, so with five candidates the index is 0 to 4. The list holds job
    // numbers rather than entries, hence the second lookup.
    const int job = candidates[random.arc4randomUniform(static_cast<std::uint32_t>(candidates.size()))];
    const engine::Dictionary* entry = entryOf(jobs, job);
    Formula formula;
    formula.job = job;
    formula.parent1 = shown(textOf(entry, "Parent 1"));
    formula.parent2 = shown(textOf(entry, "Parent 2"));
    formula.result = shown(textOf(entry, "Job Type"));
    return formula;
}

engine::String* createNewRandomFormula(SharedData& game)
{
    const std::optional<Formula> formula = drawFormula(game.getJobsDictionary(), engine::Random::instance());
    if (!formula) {
        return nullptr;
    }
    engine::String* text = engine::String::create(formula->text());
    if (engine::Dictionary* misc = game.getMiscSaveDictionary()) {
        misc->setObject(text, RANDOM_FORMULA_KEY);
    }
    return text;
}

} // namespace AltarRules
