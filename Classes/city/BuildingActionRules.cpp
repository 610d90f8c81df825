#include "city/BuildingActionRules.h"

#include "city/BuildingAdjustment.h"
#include "city/Terrain.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "progression/AchievementSystem.h"
#include "progression/MissionSystem.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace BuildingActionRules {

namespace {

bool atTop(const Terrain* cell) { return !cell || cell->getBuildingLevel() >= Terrain::MAX_BUILDING_LEVEL; }

// Buildings every city keeps: the Arrival Center, the Hotel, Mission
// Control, the mine, the Ministry of Love, the Beacon, the Telephone
// Company and the pet shop.
constexpr int kUndeletableTypes[] = {60, 34, 77, 40, 96, 109, 99, 100};

bool isUndeletable(int type)
{
    return std::find(std::begin(kUndeletableTypes), std::end(kUndeletableTypes), type) != std::end(kUndeletableTypes);
}

// A table's or save's whole number, held as a number or as text.
int wholeNumber(const engine::Ref* value)
{
    if (auto* number = dynamic_cast<const engine::Integer*>(value)) {
        return number->getValue();
    }
    if (auto* text = dynamic_cast<const engine::String*>(value)) {
        return text->intValue();
    }
    return 0;
}

engine::Dictionary* buildingEntry(const SharedData& game, int type)
{
    engine::Dictionary* table = game.getBuildingDictionary();
    return table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(type))) : nullptr;
}

} // namespace

// ---- upgrade ----

Upgrade mayAskUpgrade(const SharedData& game, const Terrain* cell)
{
    if (atTop(cell)) {
        return Upgrade::Nothing;
    }
    return game.enoughBux(cell->getNextBuildingUpgradeLevelCost()) ? Upgrade::Done : Upgrade::NotEnoughZenium;
}

Upgrade upgrade(SharedData& game, Terrain* cell)
{
    if (atTop(cell)) {
        return Upgrade::Nothing;
    }
    // Paid first: a spend refused (the balance changed meanwhile, or a free
    // building is being placed) upgrades nothing.
    if (!game.spendBux(cell->getNextBuildingUpgradeLevelCost())) {
        return Upgrade::NotEnoughZenium;
    }
    cell->setBuildingLevel(cell->getBuildingLevel() + 1);
    if (AchievementSystem* achievements = game.getAchievementSys()) {
        achievements->addUpgradeBuildingAmountBy(1);
    }
    return Upgrade::Done;
}

// ---- removal ----

bool holdsGroundContent(const Terrain* cell)
{
    return cell->getLandscape() > 0 || cell->getTree() > 0 || cell->getRoad() > 0 || cell->getRiver() > 0 ||
           cell->getGrass() > 0 || cell->getWater() > 0 || cell->getSnow() > 0;
}

int standingCount(const SharedData& game, int type)
{
    engine::Dictionary* counts = game.getNumBuildingDict();
    return counts ? wholeNumber(counts->objectForKey(std::to_string(type))) : 0;
}

bool removable(const SharedData& game, const Terrain* cell)
{
    if (!cell) {
        return false;
    }
    const int type = cell->getType();
    if (type > Terrain::LAST_WORKPLACE_TYPE || holdsGroundContent(cell)) {
        return true;
    }
    return type > 0 && standingCount(game, type) >= 2;
}

Removal mayRemove(const Terrain* cell, bool offered)
{
    if (!cell) {
        return Removal::Nothing;
    }
    const int type = cell->getType();
    if (isUndeletable(type)) {
        return Removal::Original;
    }
    if (type != 0 && !cell->isEmptyBuilding()) {
        // Its clones would be left without a home or a job; the last of its
        // type says so first.
        return offered ? Removal::NotEmpty : Removal::OnlyOneLeft;
    }
    return offered ? Removal::Ask : Removal::OnlyOneLeft;
}

std::string refusalMessage(Removal refusal)
{
    switch (refusal) {
    case Removal::Original:
        return "CANNOT DELETE ORIGINAL BUILDING";
    case Removal::NotEmpty:
        return "BUILDING MUST BE EMPTY FIRST";
    case Removal::OnlyOneLeft:
        return "CANNOT DELETE THE ONLY BUILDING LEFT";
    case Removal::Ask:
    case Removal::Nothing:
        break;
    }
    return {};
}

void remove(Terrain* cell)
{
    if (cell) {
        cell->DeleteTerrain();
    }
}

// ---- move ----

int beginMove(SharedData& game, Terrain* cell, bool snowMoves)
{
    if (!cell) {
        return 0;
    }
    int mode = 0;
    if (cell->getType() > 0) {
        cell->setExpectedType(cell->getType());
        mode = adjustment::kMoveBuilding;
    } else if (cell->getLandscape() > 0) {
        cell->setExpectedLandscape(cell->getLandscape());
        mode = adjustment::kMoveDecor;
    } else if (cell->getTree() > 0) {
        cell->setExpectedTree(cell->getTree());
        mode = adjustment::kMoveTree;
    } else if (cell->getRoad() > 0) {
        // A road or waterway moves as one piece, whatever its shape.
        cell->setExpectedRoad(1);
        mode = adjustment::kMoveRoad;
    } else if (cell->getRiver() > 0) {
        cell->setExpectedRiver(1);
        mode = adjustment::kMoveRiver;
    } else if (cell->getGrass() > 0) {
        cell->setExpectedGrass(1);
        mode = adjustment::kMoveGrass;
    } else if (cell->getWater() > 0) {
        cell->setExpectedWater(1);
        mode = adjustment::kMoveWater;
    } else if (snowMoves && cell->getSnow() > 0) {
        cell->setExpectedSnow(cell->getSnow());
        mode = adjustment::kMoveSnow;
    }
    if (mode != 0) {
        game.setBuildingAdjustment(mode);
    }
    // The placement preview goes by the selected location.
    game.setLocation(cell->getLocation());
    game.setLocationToMove(cell->getLocation());
    return mode;
}

// ---- work ----

bool mayStimulate(const Terrain* cell) { return cell && cell->getStimulateTimer() == 0; }

bool stimulate(Terrain* cell)
{
    if (!mayStimulate(cell)) {
        return false;
    }
    cell->StartStimulateTimer();
    return cell->getStimulateTimer() > 0;
}

// ---- the reserved bed ----

int markedBed(const Terrain* house)
{
    engine::Point home;
    int bed = -1;
    if (!house || !Terrain::getMarkedResidenceSlot(home, bed) || !Utilities::pointEqualToPoint(home, house->getLocation())) {
        return -1;
    }
    return bed;
}

BedTap tapFreeBed(const Terrain* house, int bed)
{
    BedTap tap;
    if (!house) {
        return tap;
    }
    tap.unmarkedHere = markedBed(house);
    if (tap.unmarkedHere == bed) {
        Terrain::clearResidenceSlotMark();
        return tap;
    }
    Terrain::markResidenceSlot(house->getLocation(), bed);
    tap.marked = true;
    return tap;
}

// ---- the event's item ----

std::optional<int> eventItemToShow(const SharedData& game, const std::string& event)
{
    const std::vector<std::string> parts = Utilities::split(event, "-");
    if (parts.size() < 3 || parts[0].empty() || parts[2].empty()) {
        return std::nullopt;
    }
    const int mission = std::atoi(parts[0].c_str());
    if (MissionSystem* missions = game.getMissionSys()) {
        if (engine::Dictionary* done = missions->getUniqueDoneDict()) {
            if (done->objectForKey(mission)) {
                return std::nullopt;
            }
        }
        if (engine::Dictionary* required = missions->getMissionReqDoneDict()) {
            if (auto* keys = engine::dynamicCast<engine::Dictionary>(required->objectForKey(mission))) {
                if (keys->objectForKey(parts[1])) {
                    return std::nullopt;
                }
            }
        }
    }
    return std::atoi(parts[2].c_str());
}

EventItem collectEventItem(SharedData& game, const Terrain* cell)
{
    engine::Dictionary* entry = cell ? buildingEntry(game, cell->getType()) : nullptr;
    if (!entry) {
        return EventItem::Nothing;
    }
    // A copy: the finding writes its message into the entry it is given.
    return Utilities::foundEasterEgg(entry->copy(), nullptr, game.getMissionSys()) ? EventItem::Found
                                                                                     : EventItem::NotAnEvent;
}

// ---- the Arrival Center's hurry ----

bool arrivalHurryOffered(const SharedData& game, const Terrain* centre)
{
    if (!centre || centre->getType() != Terrain::ARRIVAL_CENTER_TYPE) {
        return false;
    }
    const int step = game.getTutorialCount();
    // A paid hurry with no countdown running would buy nothing, and the
    // tutorial's own steps 8 and 10 ignore the button.
    return centre->getEventTime() >= 1 && step != 8 && step != 10;
}

void hurryArrival(Terrain* centre)
{
    if (!centre) {
        return;
    }
    // Even a countdown that ran out while the question was up is taken far
    // below zero: what was paid for brings the next clone in.
    centre->setEventTime(centre->getEventTime() - HURRY_ARRIVAL);
    centre->updateArrivalCenterHumanStatus();
    if (centre->getEventTime() < 0) {
        centre->setEventTime(0);
    }
}

} // namespace BuildingActionRules
