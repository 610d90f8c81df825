#include "clones/SpliceRules.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "clones/JobFormulaIndex.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

namespace {

SharedData* game() { return SharedData::getInstance(); }

constexpr int kLastWorkplace = 1000;
// Clone slots of a cell the lab looks at: the pads a blank clone waits on.
constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 3;

engine::Dictionary* jobEntry(int job)
{
    engine::Dictionary* jobs = game()->getJobsDictionary();
    return jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
}

std::string freeWorkplaceName(int job) { return Utilities::getValueSafely(jobEntry(job), "Workplace 1 (Free Unlock)"); }

// Another splice at the cell already reserved the land of this workplace.
bool reservedAtCell(const Terrain* cell, int job, const std::string& workplace, const Human* exclude)
{
    engine::Dictionary* slots = cell ? cell->getHumanSlot() : nullptr;
    if (!slots || workplace.empty()) {
        return false;
    }
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        auto* other = engine::dynamicCast<Human>(slots->objectForKey(slot));
        if (!other || other == exclude) {
            continue;
        }
        const int spliced = other->getExpectedProfession();
        if (spliced != 0 && spliced != job && freeWorkplaceName(spliced) == workplace) {
            return true;
        }
    }
    return false;
}

} // namespace

int SpliceRules::jobForPair(int left, int right) { return JobFormulaIndex::jobForPair(left, right); }

std::string SpliceRules::previewForNewResult(int job)
{
    const JobFormulaIndex::ResultClass result = JobFormulaIndex::resultClassOf(job);
    return JobFormulaIndex::needMet(result) ? result.preview : std::string();
}

int SpliceRules::freeWorkplaceOf(int job, bool* unlocked)
{
    if (unlocked) {
        *unlocked = false;
    }
    const std::string workplace = freeWorkplaceName(job);
    engine::Dictionary* buildings = game()->getBuildingDictionary();
    if (workplace.empty() || !buildings) {
        return 0;
    }
    engine::Dictionary* unlockedTypes = game()->getBuildingUnlockDic();
    for (const auto& element : *buildings) {
        const int type = Utilities::intKey(element.strKey);
        auto* entry = engine::dynamicCast<engine::Dictionary>(element.object);
        if (type < 1 || type > kLastWorkplace || Utilities::getValueSafely(entry, "Name") != workplace) {
            continue;
        }
        if (unlocked) {
            *unlocked = unlockedTypes && unlockedTypes->objectForKey(element.strKey);
        }
        return type;
    }
    return 0;
}

SpliceRules::Land SpliceRules::landFor(int job, const Terrain* cell, const Human* exclude)
{
    Land land;
    bool unlocked = false;
    const int workplace = freeWorkplaceOf(job, &unlocked);
    land.workplace = unlocked ? 0 : workplace;
    land.needed = land.workplace > 0 && !reservedAtCell(cell, job, freeWorkplaceName(job), exclude);
    // The tutorial's splice always shows one unit.
    land.required = game()->getTutorialBOOL() ? 1 : 0;
    if (land.needed) {
        const char* size = SharedData::getBuildingSizeForBuildingType(land.workplace);
        land.required = size && size[0] >= '1' && size[0] <= '9' ? size[0] - '0' : 1;
    }
    return land;
}

Terrain* SpliceRules::cellHolding(const Human* clone)
{
    engine::Array* cells = game()->getAllTerrain();
    if (!clone || !cells) {
        return nullptr;
    }
    for (engine::Ref* object : *cells) {
        auto* cell = static_cast<Terrain*>(object);
        engine::Dictionary* slots = cell->getHumanSlot();
        for (int slot = kFirstSlot; slots && slot <= kLastSlot; ++slot) {
            if (slots->objectForKey(slot) == clone) {
                return cell;
            }
        }
    }
    return nullptr;
}

void SpliceRules::releaseLandOf(const Human* clone)
{
    if (!clone) {
        return;
    }
    const int job = clone->getExpectedProfession();
    if (job <= 0 || job == clone->getProfession()) {
        return;
    }
    if (game()->jobsUnlockDic && game()->jobsUnlockDic->objectForKey(job - 1)) {
        // A rediscovery reserved nothing.
        return;
    }
    const Land land = landFor(job, cellHolding(clone), clone);
    if (!land.needed) {
        return;
    }
    const int pending = game()->getPendingTerrainForFreeBuilding() - land.required;
    game()->setPendingTerrainForFreeBuilding(pending < 0 ? 0 : pending);
}

bool SpliceRules::isBeingSpliced(int job)
{
    engine::Array* all = game()->getAllHuman();
    if (!all || job <= 0) {
        return false;
    }
    for (engine::Ref* object : *all) {
        auto* clone = engine::dynamicCast<Human>(object);
        if (clone && clone->getExpectedProfession() == job) {
            return true;
        }
    }
    return false;
}
