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
    initPlainDefaults();
}

void Terrain::initVariablesForReading()
{
    const bool fresh = hintUnlockStatus && hintUnlockStatus->count() == 0 && humanSlotJob &&
                       humanSlotJob->count() == 0 && humanSlot && humanSlot->count() == 0;
    if (!fresh) {
        initVariables();
        return;
    }
    initPlainDefaults();
}

void Terrain::initPlainDefaults()
{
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

namespace {

// The low 32 bits of each integer of the array `v` holds.
std::vector<int> lowWords(const boost::any& v)
{
    const auto& items = boost::any_cast<const PlistArray&>(v);
    std::vector<int> out;
    out.reserve(items.size());
    for (const auto& item : items) {
        const long long value = boost::any_cast<long long>(item);
        out.push_back(static_cast<int>(static_cast<std::int32_t>(value & 0xFFFFFFFFLL)));
    }
    return out;
}

engine::Array* integerArray(const std::vector<int>& values)
{
    engine::Array* array = engine::Array::createWithCapacity(values.size());
    for (int value : values) {
        array->addObject(engine::Integer::create(value));
    }
    return array;
}

} // namespace

engine::Array* Deserializer::deserializeHintUnlockStatus(const boost::any& v)
{
    return integerArray(lowWords(v));
}

void Deserializer::visit(Terrain* cell)
{
    applyTerrain(cell, readTerrain(objectMap));
}

namespace {

// The keys a cell is read from.
enum CellKey {
    kLocation, kType, kTree, kRoad, kRiver, kLandscape, kGrass, kWater, kSnow, kSpirit, kExpectedType,
    kStatus, kPairedTerrain, kEventTime, kOverlay1Color, kOverlay2Color, kBuildTime, kBuildTimeCounter,
    kHintUnlockStatus, kStimulateTimer, kWorkaholicEffect, kHumanSlot, kBuildingLevel, kIsFlipped, kCellKeys
};

const Deserializer::KeyOrder<kCellKeys>& cellKeys()
{
    static const Deserializer::KeyOrder<kCellKeys> order({
        Terrain::LOCATION_KEY, Terrain::TYPE_KEY, Terrain::TREE_KEY, Terrain::ROAD_KEY, Terrain::RIVER_KEY,
        Terrain::LANDSCAPE_KEY, Terrain::GRASS_KEY, Terrain::WATER_KEY, Terrain::SNOW_KEY, Terrain::SPIRIT_KEY,
        Terrain::EXPECTEDTYPE_KEY, Terrain::STATUS_KEY, Terrain::PAIREDTERRAIN_KEY, Terrain::EVENTTIME_KEY,
        Terrain::OVERLAY1COLOR_KEY, Terrain::OVERLAY2COLOR_KEY, Terrain::BUILDTIME_KEY,
        Terrain::BUILDTIMECOUNTER_KEY, Terrain::HINTUNLOCKSTATUS_KEY, Terrain::STIMULATETIMER_KEY,
        Terrain::WORKAHOLICEFFECT_KEY, Terrain::HUMANSLOT_KEY, Terrain::BUILDINGLEVEL_KEY, Terrain::ISFLIPPED_KEY,
    });
    return order;
}

} // namespace

TerrainFields Deserializer::readTerrain(const PlistDictionary& map)
{
    const Deserializer::Entries<kCellKeys> cell(map, cellKeys());
    auto integer = [&cell](CellKey key) { return cell.get<int, long long>(key); };
    auto real = [&cell](CellKey key) { return cell.get<float, double>(key); };
    auto flag = [&cell](CellKey key) { return cell.get<bool, bool>(key); };

    TerrainFields f;
    f.location = toPoint(cell.entry(kLocation));
    f.type = integer(kType);
    f.tree = integer(kTree);
    f.road = integer(kRoad);
    f.river = integer(kRiver);
    f.landscape = integer(kLandscape);
    f.grass = integer(kGrass);
    f.water = integer(kWater);
    f.snow = integer(kSnow);
    f.spirit = real(kSpirit);
    f.expectedType = integer(kExpectedType);
    f.status = integer(kStatus);
    f.pairedTerrain = toPoint(cell.entry(kPairedTerrain));
    if (f.type == Terrain::ARRIVAL_CENTER_TYPE) {
        f.eventTime = integer(kEventTime);
    }
    // A residence's paint is required: without it the load fails.
    if (f.type > Terrain::LAST_WORKPLACE_TYPE) {
        f.overlay1Color = toColor3B(cell.entry(kOverlay1Color));
        f.overlay2Color = toColor3B(cell.entry(kOverlay2Color));
    }
    f.buildTime = real(kBuildTime);
    f.buildTimeCounter = real(kBuildTimeCounter);
    f.hintUnlockStatus = lowWords(cell.entry(kHintUnlockStatus));
    f.stimulateTimer = integer(kStimulateTimer);
    f.workaholicEffect = flag(kWorkaholicEffect);
    f.humanSlot = &cell.entry(kHumanSlot);
    f.buildingLevel = integer(kBuildingLevel);
    f.isFlipped = flag(kIsFlipped);
    return f;
}

void Deserializer::applyTerrain(Terrain* cell, const TerrainFields& f)
{
    cell->initVariablesForReading();
    cell->setLocation(f.location);
    cell->setType(f.type);
    cell->setTree(f.tree);
    cell->setRoad(f.road);
    cell->setRiver(f.river);
    cell->setLandscape(f.landscape);
    cell->setGrass(f.grass);
    cell->setWater(f.water);
    cell->setSnow(f.snow);
    cell->setSpirit(f.spirit);
    cell->setExpectedType(f.expectedType);
    cell->setStatus(f.status);
    cell->setPairedTerrain(f.pairedTerrain);

    RecordLoadHost* host = RecordLoadHost::current();
    if (cell->getType() == Terrain::ARRIVAL_CENTER_TYPE) {
        cell->setEventTime(f.eventTime);
        host->arrivalCenterLoaded();
    }
    if (cell->isResidence()) {
        cell->overlay1Color = f.overlay1Color;
        cell->overlay2Color = f.overlay2Color;
    }
    cell->setBuildTime(f.buildTime);
    cell->setBuildTimeCounter(f.buildTimeCounter);
    // Built flags are not saved: every finished building sets its own again.
    if (cell->isBuilt()) {
        host->finishedBuildingLoaded(cell->getType());
    }
    cell->setHintUnlockStatus(integerArray(f.hintUnlockStatus));
    cell->setStimulateTimer(f.stimulateTimer);
    cell->setWorkaholicEffect(f.workaholicEffect);

    engine::Dictionary* buildingTable = host->buildingTable();
    cell->CreateHumanSlot(buildingTable);
    // Each slot's clone resolves by its id to the one read from the list of
    // all clones, so a worker is the same object there and here. A slot that
    // names anything but a clone is left empty: every reader of the slots
    // takes their objects for clones.
    static const boost::any absent;
    engine::Dictionary* slots = deserializeIntDict(f.humanSlot ? *f.humanSlot : absent);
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
    cell->setBuildingLevel(f.buildingLevel == 0 ? 1 : f.buildingLevel);
    if (cell->isMainCell()) {
        cell->updateProductionFigures(buildingTable);
    }
    cell->setIsFlipped(f.isFlipped);
}
