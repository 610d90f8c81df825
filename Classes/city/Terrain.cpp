#include "city/Terrain.h"

#include "city/RecordLoadHost.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/Utilities.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

PlistDictionary pointMap(const engine::Point& p)
{
    return {{"x", static_cast<double>(p.x)}, {"y", static_cast<double>(p.y)}};
}

PlistDictionary colorMap(const engine::Color3B& c)
{
    return {{"r", static_cast<int>(c.r)}, {"g", static_cast<int>(c.g)}, {"b", static_cast<int>(c.b)}};
}

// The entry of a building type in the building table, or null.
engine::Dictionary* buildingEntry(engine::Dictionary* buildingTable, int type)
{
    if (!buildingTable) {
        return nullptr;
    }
    return engine::dynamicCast<engine::Dictionary>(buildingTable->objectForKey(std::to_string(type)));
}

} // namespace

Terrain* Terrain::create()
{
    auto* cell = new Terrain();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

Terrain::~Terrain()
{
    engine::assignRetained(hintUnlockStatus, static_cast<engine::Array*>(nullptr));
    engine::assignRetained(humanSlotJob, static_cast<engine::Dictionary*>(nullptr));
    engine::assignRetained(humanSlot, static_cast<engine::Dictionary*>(nullptr));
}

bool Terrain::init()
{
    initVariables();
    return true;
}

void Terrain::initVariables()
{
    setHintUnlockStatus(engine::Array::create());
    setHumanSlotJob(engine::Dictionary::create());
    setHumanSlot(engine::Dictionary::create());
    pairedTerrain = NO_LOCATION;
    stimulateTimer = 0;
    coinTick = 0;
    road = 0;
    buildingLevel = 1;
    overlay1Color = engine::Color3B(255, 255, 255);
    overlay2Color = engine::Color3B(255, 255, 255);
}

bool Terrain::isEmptyBuilding() const
{
    if (type < 1 || !humanSlot) {
        return true;
    }
    for (const auto& element : *humanSlot) {
        if (engine::dynamicCast<Human>(element.object)) {
            return false;
        }
    }
    return true;
}

void Terrain::setHintUnlockStatus(engine::Array* value)
{
    engine::assignRetained(hintUnlockStatus, value);
}

void Terrain::setHumanSlotJob(engine::Dictionary* value)
{
    engine::assignRetained(humanSlotJob, value);
}

void Terrain::setHumanSlot(engine::Dictionary* value)
{
    engine::assignRetained(humanSlot, value);
}

void Terrain::CreateHumanSlot(engine::Dictionary* buildingTable)
{
    engine::Dictionary* entry = buildingEntry(buildingTable, type);
    if (!entry) {
        return;
    }
    workerSlot = records::tableInt(entry, "Maximum Occupancy");
    if (type > LAST_WORKPLACE_TYPE || !humanSlotJob) {
        return;
    }
    for (int slot = 0; slot < workerSlot; ++slot) {
        const std::string key = "Slot " + std::to_string(slot + 1);
        humanSlotJob->setObject(engine::Integer::create(records::tableInt(entry, key)), slot);
    }
}

void Terrain::updateProductionFigures(engine::Dictionary* buildingTable)
{
    int rate = 0;
    for (int slot = 0; humanSlot && slot < workerSlot; ++slot) {
        if (auto* human = engine::dynamicCast<Human>(humanSlot->objectForKey(slot))) {
            rate += human->getLevel();
        }
    }
    setTotalProductionRate(rate);
    setBaseIncomeValue(records::tableInt(buildingEntry(buildingTable, type), "Native Production Multiplier"));
}

PlistDictionary Terrain::toMap()
{
    PlistDictionary map = Serializable::toMap();
    map[LOCATION_KEY] = pointMap(location);
    if (type > 0) {
        map[TYPE_KEY] = type;
    }
    if (tree > 0) {
        map[TREE_KEY] = tree;
    }
    if (road > 0) {
        map[ROAD_KEY] = road;
    }
    if (river > 0) {
        map[RIVER_KEY] = river;
    }
    if (grass > 0) {
        map[GRASS_KEY] = grass;
    }
    if (water > 0) {
        map[WATER_KEY] = water;
    }
    if (snow > 0) {
        map[SNOW_KEY] = snow;
    }
    if (landscape > 0) {
        map[LANDSCAPE_KEY] = landscape;
        map[SPIRIT_KEY] = spirit;
    }
    if (expectedType > 0) {
        map[EXPECTEDTYPE_KEY] = expectedType;
    }
    if (status != 0) {
        map[STATUS_KEY] = status;
    }
    map[PAIREDTERRAIN_KEY] = pointMap(pairedTerrain);
    if (type == ARRIVAL_CENTER_TYPE) {
        map[EVENTTIME_KEY] = eventTime;
    }
    if (buildTime > 0.0f) {
        map[BUILDTIME_KEY] = buildTime;
    }
    if (buildTimeCounter > 0.0f) {
        map[BUILDTIMECOUNTER_KEY] = buildTimeCounter;
    }
    map[HINTUNLOCKSTATUS_KEY] = Utilities::toStdContainer(hintUnlockStatus);
    if (stimulateTimer > 0) {
        map[STIMULATETIMER_KEY] = stimulateTimer;
    }
    if (workaholicEffect) {
        map[WORKAHOLICEFFECT_KEY] = true;
    }
    if (buildingLevel != 1) {
        map[BUILDINGLEVEL_KEY] = buildingLevel;
    }
    map[HUMANSLOT_KEY] = Utilities::toStdContainer(humanSlot);
    if (type > LAST_WORKPLACE_TYPE) {
        map[OVERLAY1COLOR_KEY] = colorMap(overlay1Color);
        map[OVERLAY2COLOR_KEY] = colorMap(overlay2Color);
    }
    if (isFlipped) {
        map[ISFLIPPED_KEY] = true;
    }
    return map;
}

void Terrain::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

engine::Array* Deserializer::deserializeHintUnlockStatus(const boost::any& v)
{
    const auto& items = boost::any_cast<const PlistArray&>(v);
    engine::Array* array = engine::Array::createWithCapacity(items.size());
    for (const auto& item : items) {
        const long long value = boost::any_cast<long long>(item);
        array->addObject(engine::Integer::create(static_cast<int>(static_cast<std::int32_t>(value & 0xFFFFFFFFLL))));
    }
    return array;
}

void Deserializer::visit(Terrain* cell)
{
    cell->initVariables();
    cell->setLocation(toPoint(entry(Terrain::LOCATION_KEY)));
    cell->setType(safeCast<int, long long>(Terrain::TYPE_KEY));
    cell->setTree(safeCast<int, long long>(Terrain::TREE_KEY));
    cell->setRoad(safeCast<int, long long>(Terrain::ROAD_KEY));
    cell->setRiver(safeCast<int, long long>(Terrain::RIVER_KEY));
    cell->setLandscape(safeCast<int, long long>(Terrain::LANDSCAPE_KEY));
    cell->setGrass(safeCast<int, long long>(Terrain::GRASS_KEY));
    cell->setWater(safeCast<int, long long>(Terrain::WATER_KEY));
    cell->setSnow(safeCast<int, long long>(Terrain::SNOW_KEY));
    cell->setSpirit(safeCast<float, double>(Terrain::SPIRIT_KEY));
    cell->setExpectedType(safeCast<int, long long>(Terrain::EXPECTEDTYPE_KEY));
    cell->setStatus(safeCast<int, long long>(Terrain::STATUS_KEY));
    cell->setPairedTerrain(toPoint(entry(Terrain::PAIREDTERRAIN_KEY)));

    RecordLoadHost* host = RecordLoadHost::current();
    if (cell->getType() == Terrain::ARRIVAL_CENTER_TYPE) {
        cell->setEventTime(safeCast<int, long long>(Terrain::EVENTTIME_KEY));
        host->arrivalCenterLoaded();
    }
    // A residence's paint is required: without it the load fails.
    if (cell->isResidence()) {
        cell->overlay1Color = toColor3B(entry(Terrain::OVERLAY1COLOR_KEY));
        cell->overlay2Color = toColor3B(entry(Terrain::OVERLAY2COLOR_KEY));
    }
    cell->setBuildTime(safeCast<float, double>(Terrain::BUILDTIME_KEY));
    cell->setBuildTimeCounter(safeCast<float, double>(Terrain::BUILDTIMECOUNTER_KEY));
    // Built flags are not saved: every finished building sets its own again.
    if (cell->isBuilt()) {
        host->finishedBuildingLoaded(cell->getType());
    }
    cell->setHintUnlockStatus(deserializeHintUnlockStatus(entry(Terrain::HINTUNLOCKSTATUS_KEY)));
    cell->setStimulateTimer(safeCast<int, long long>(Terrain::STIMULATETIMER_KEY));
    cell->setWorkaholicEffect(safeCast<bool, bool>(Terrain::WORKAHOLICEFFECT_KEY));

    engine::Dictionary* buildingTable = host->buildingTable();
    cell->CreateHumanSlot(buildingTable);
    // Each slot's clone resolves by its id to the one read from the list of
    // all clones, so a worker is the same object there and here. A slot that
    // names anything but a clone is left empty: every reader of the slots
    // takes their objects for clones.
    engine::Dictionary* slots = deserializeIntDict(entry(Terrain::HUMANSLOT_KEY));
    std::vector<int> strays;
    for (const auto& element : *slots) {
        if (!engine::dynamicCast<Human>(element.object)) {
            strays.push_back(element.intKey);
        }
    }
    for (int slot : strays) {
        slots->removeObjectForKey(slot);
    }
    cell->setHumanSlot(slots);
    const int level = safeCast<int, long long>(Terrain::BUILDINGLEVEL_KEY);
    cell->setBuildingLevel(level == 0 ? 1 : level);
    if (cell->isMainCell()) {
        cell->updateProductionFigures(buildingTable);
    }
    cell->setIsFlipped(safeCast<bool, bool>(Terrain::ISFLIPPED_KEY));
}
