/*
 * Decides whether a construction page may open and carries out a paid finish, which only moves the
 * site's counter and leaves completion to its tick.
 */
#include "city/ConstructionRules.h"

#include "city/BuildingTypes.h"
#include "city/Terrain.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <string>

namespace ConstructionRules {

bool pageMayOpen(const SharedData& game, const Terrain* site)
{
    // No site counts as type 0, which no tutorial holds back.
    const int type = site ? site->getType() : 0;
    if (type == building::TELEPHONE_COMPANY) {
        return game.getVisitTutorialState() != 0;
    }
    if (type == building::PET_SHOP) {
        return game.getTradeTutorialState() != 0;
    }
    return true;
}

bool finishNow(Terrain* site)
{
    if (!site) {
        return false;
    }
    site->setBuildTimeCounter(site->getBuildTimeCounter() + FINISH_NOW);
    auto* info = engine::Dictionary::create();
    // Type 42 gives the key "construct42"; it has to match the scheduled reminder's key.
    info->setObject(engine::String::create("construct" + std::to_string(site->getType())), "uniqueKey");
    Utilities::removeScheduleNotificationWithUserInfo(info);
    return true;
}

} // namespace ConstructionRules
