#include "city/Terrain.h"

#include "city/CellHolder.h"
#include "city/RecordLoadHost.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "engine/services/NotificationCenter.h"
#include "progression/RecordContainers.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/SerializedObjectsTracker.h"
#include "state/Utilities.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The entry of a building type in the building table, or null.
engine::Dictionary* buildingEntry(engine::Dictionary* buildingTable, int type)
{
    if (!buildingTable) {
        return nullptr;
    }
    return engine::dynamicCast<engine::Dictionary>(buildingTable->objectForKey(std::to_string(type)));
}

// The job number of each of a workplace's `slots` slots into `jobs`.
void setSlotJobs(engine::Dictionary* jobs, engine::Dictionary* entry, int slots)
{
    RecordLoadHost* host = RecordLoadHost::current();
    for (int slot = 0; slot < slots; ++slot) {
        auto* job = engine::dynamicCast<engine::String>(entry->objectForKey("Slot " + std::to_string(slot + 1)));
        const int number = job ? host->jobNumber(job->getStdString()) : 0;
        jobs->setObject(engine::Integer::create(number), slot);
    }
}

// The sum of the levels of the clones in slots 0 to workerSlot - 1.
int levelsInSlots(engine::Dictionary* slots, int workerSlot)
{
    int rate = 0;
    for (int slot = 0; slots && slot < workerSlot; ++slot) {
        if (auto* human = engine::dynamicCast<Human>(slots->objectForKey(slot))) {
            rate += human->getLevel();
        }
    }
    return rate;
}

const std::string kMaximumOccupancy = "Maximum Occupancy";
const std::string kProductionMultiplier = "Native Production Multiplier";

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

Terrain* Terrain::createForReading()
{
    auto* cell = new Terrain();
    cell->autorelease();
    return cell;
}

Terrain::~Terrain()
{
    // The icon observers of the building types.
    if (observesIconNotifications) {
        engine::NotificationCenter::getInstance().removeAllObservers(this);
    }
    dropRaisedHolder();
    if (auto* drawnOn = dynamic_cast<CellHolder*>(holder)) {
        drawnOn->forgetCell();
    }
    engine::assignRetained(holder, static_cast<engine::Node*>(nullptr));
    engine::assignRetained(flashTint, static_cast<engine::Action*>(nullptr));
    engine::assignRetained(restoreTint, static_cast<engine::Action*>(nullptr));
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
    const bool unfilled = !hintUnlockStatus && !humanSlotJob && !humanSlot;
    if (!fresh && !unfilled) {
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
    createHumanSlotFromEntry(buildingEntry(buildingTable, type));
}

void Terrain::createHumanSlotFromEntry(engine::Dictionary* entry)
{
    if (!entry) {
        return;
    }
    workerSlot = records::tableInt(entry, kMaximumOccupancy);
    if (type > LAST_WORKPLACE_TYPE || !humanSlotJob) {
        return;
    }
    setSlotJobs(humanSlotJob, entry, workerSlot);
}

void Terrain::updateProductionFigures(engine::Dictionary* buildingTable)
{
    updateProductionFiguresFromEntry(buildingEntry(buildingTable, type));
}

void Terrain::updateProductionFiguresFromEntry(engine::Dictionary* entry)
{
    setTotalProductionRate(levelsInSlots(humanSlot, workerSlot));
    setBaseIncomeValue(records::tableInt(entry, kProductionMultiplier));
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

// Integer objects of the values, held by the array alone.
void appendIntegers(engine::Array* array, const std::vector<int>& values)
{
    for (int value : values) {
        auto* number = new engine::Integer(value);
        array->addObject(number);
        number->release();
    }
}

engine::Array* integerArray(const std::vector<int>& values)
{
    engine::Array* array = engine::Array::createWithCapacity(values.size());
    appendIntegers(array, values);
    return array;
}

// A container made for `cell` and handed to it at once, so that the cell
// holds its only reference: a loaded city's thousands of containers are not
// left for the autorelease pool to let go of one by one in the next frame.
template <typename T>
T* madeFor(Terrain* cell, void (Terrain::*set)(T*))
{
    auto* made = new T();
    (cell->*set)(made);
    made->release();
    return made;
}

// Revealed formulas: Integer objects, read as plain numbers (their low 32
// bits) on any thread and made objects again on the main one.
struct HintNumbers {
    using Stored = engine::Array*;
    using Loaded = std::vector<int>;
    static boost::any write(engine::Array* value) { return Utilities::toStdContainer(value); }
    static std::vector<int> read(const boost::any& value) { return lowWords(value); }

    // Taken as the numbers themselves, held in place: a value tree of them
    // was a block for every number of every cell. An array holding anything
    // but numbers is taken as its value tree.
    struct Captured {
        boost::container::small_vector<int, 4> numbers;
        boost::any tree;
        bool plain = true;
    };
    static Captured capture(engine::Array* value)
    {
        Captured out;
        if (!value) {
            return out;
        }
        out.numbers.reserve(value->count());
        for (engine::Ref* item : *value) {
            auto* number = engine::dynamicCast<engine::Integer>(item);
            if (!number) {
                out.numbers.clear();
                out.tree = write(value);
                out.plain = false;
                break;
            }
            out.numbers.push_back(number->getValue());
        }
        return out;
    }
    // As the value tree of the numbers is written.
    static void xml(engine::plist::XMLWriter& writer, int depth, const Captured& value)
    {
        if (!value.plain) {
            Plist::writeXMLValue(writer, value.tree, depth);
            return;
        }
        writer.openArray(depth, value.numbers.empty());
        if (value.numbers.empty()) {
            return;
        }
        for (int number : value.numbers) {
            writer.integer(depth + 1, number);
        }
        writer.closeArray(depth);
    }
};

// Clones under slot numbers. Their objects resolve through the load's
// tracker, on the main thread only, so the read keeps the entry itself and
// what a look-up by id needs of each slot. Anything that would fail the
// load is left for the main thread to find, where the load fails as
// before, in order.
struct SlotEntry {
    using Stored = engine::Dictionary*;
    using Loaded = SavedSlots;
    static boost::any write(engine::Dictionary* value) { return Utilities::toStdContainer(value); }
    // The clones as their own capture, not their maps; the dictionary held
    // in place (most cells have no slots, and so nothing to allocate).
    using Captured = PlistDictionary;
    static PlistDictionary capture(engine::Dictionary* value) { return saved::capturedDictionary(value); }
    static void xml(engine::plist::XMLWriter& writer, int depth, const PlistDictionary& value)
    {
        Plist::writeXMLDictionary(writer, value, depth);
    }
    static SavedSlots read(const boost::any& value)
    {
        SavedSlots out;
        out.entry = &value;
        const auto* entries = boost::any_cast<PlistDictionary>(&value);
        if (!entries) {
            return out;
        }
        out.slots.reserve(entries->size());
        for (const auto& [key, object] : *entries) {
            const auto* saved = boost::any_cast<PlistDictionary>(&object);
            if (!saved) {
                out.slots.clear();
                return out;
            }
            SavedSlots::Slot slot;
            slot.number = Utilities::intKey(key);
            slot.saved = saved;
            const auto [className, id] = Deserializer::findClassAndId(*saved);
            if (className != saved->end() && className->second.type() != typeid(std::string)) {
                out.slots.clear();
                return out;
            }
            if (id != saved->end()) {
                const auto* number = boost::any_cast<long long>(&id->second);
                if (!number) {
                    out.slots.clear();
                    return out;
                }
                slot.hasId = true;
                slot.id = *number;
            }
            out.slots.push_back(slot);
        }
        out.preRead = true;
        return out;
    }
};

} // namespace

// The cell's keys, in the order a load reads them. Location, paired cell,
// hints and slots are required, and so is a residence's paint; all else
// reads as zero when absent.
struct Terrain::SavedTable {
    template <typename Cell>
    static bool isArrivalCentre(const Cell& cell)
    {
        return cell.type == ARRIVAL_CENTER_TYPE;
    }
    template <typename Cell>
    static bool isResidence(const Cell& cell)
    {
        return cell.type > LAST_WORKPLACE_TYPE;
    }
    // A landscape item's spirit goes with it.
    static bool hasLandscape(const Terrain& cell) { return cell.landscape > 0; }
    static bool hasStatus(const Terrain& cell) { return cell.status != 0; }
    static bool isUpgraded(const Terrain& cell) { return cell.buildingLevel != 1; }
    static int zeroIsLevelOne(const TerrainFields&, int level) { return level == 0 ? 1 : level; }

    static const auto& get()
    {
        using saved::field;
        using T = Terrain;
        using F = TerrainFields;
        static const auto table = saved::table<T, F>(
            field<&T::location, &F::location>(LOCATION_KEY),
            field<&T::type, &F::type>(TYPE_KEY).whenSet().orAbsent(0),
            field<&T::tree, &F::tree>(TREE_KEY).whenSet().orAbsent(0),
            field<&T::road, &F::road>(ROAD_KEY).whenSet().orAbsent(0),
            field<&T::river, &F::river>(RIVER_KEY).whenSet().orAbsent(0),
            field<&T::landscape, &F::landscape>(LANDSCAPE_KEY).whenSet().orAbsent(0),
            field<&T::grass, &F::grass>(GRASS_KEY).whenSet().orAbsent(0),
            field<&T::water, &F::water>(WATER_KEY).whenSet().orAbsent(0),
            field<&T::snow, &F::snow>(SNOW_KEY).whenSet().orAbsent(0),
            field<&T::spirit, &F::spirit>(SPIRIT_KEY).writtenWhen(hasLandscape).orAbsent(0.0f),
            field<&T::expectedType, &F::expectedType>(EXPECTEDTYPE_KEY).whenSet().orAbsent(0),
            field<&T::status, &F::status>(STATUS_KEY).writtenWhen(hasStatus).orAbsent(0),
            field<&T::pairedTerrain, &F::pairedTerrain>(PAIREDTERRAIN_KEY),
            field<&T::eventTime, &F::eventTime>(EVENTTIME_KEY)
                .writtenWhen(isArrivalCentre<T>)
                .readWhen(isArrivalCentre<F>)
                .orAbsent(0),
            field<&T::overlay1Color, &F::overlay1Color>(OVERLAY1COLOR_KEY)
                .writtenWhen(isResidence<T>)
                .readWhen(isResidence<F>),
            field<&T::overlay2Color, &F::overlay2Color>(OVERLAY2COLOR_KEY)
                .writtenWhen(isResidence<T>)
                .readWhen(isResidence<F>),
            field<&T::buildTime, &F::buildTime>(BUILDTIME_KEY).whenSet().orAbsent(0.0f),
            field<&T::buildTimeCounter, &F::buildTimeCounter>(BUILDTIMECOUNTER_KEY).whenSet().orAbsent(0.0f),
            field<&T::hintUnlockStatus, &F::hintUnlockStatus, HintNumbers>(HINTUNLOCKSTATUS_KEY),
            field<&T::stimulateTimer, &F::stimulateTimer>(STIMULATETIMER_KEY).whenSet().orAbsent(0),
            field<&T::workaholicEffect, &F::workaholicEffect>(WORKAHOLICEFFECT_KEY).whenSet().orAbsent(false),
            // Refused in applySlots, on the main thread.
            field<&T::humanSlot, &F::humanSlot, SlotEntry>(HUMANSLOT_KEY).refusedWhenApplied(),
            field<&T::buildingLevel, &F::buildingLevel>(BUILDINGLEVEL_KEY)
                .writtenWhen(isUpgraded)
                .orAbsent(0)
                .repairedBy(zeroIsLevelOne),
            field<&T::isFlipped, &F::isFlipped>(ISFLIPPED_KEY).whenSet().orAbsent(false));
        return table;
    }

    // Each slot's clone resolves by its id to the one read from the list of
    // all clones, so a worker is the same object there and here. A slot that
    // names anything but a clone is left empty: every reader of the slots
    // takes their objects for clones. Absent slots fail the load.
    static void applySlots(Terrain* cell, const SavedSlots& saved)
    {
        engine::Dictionary* slots = nullptr;
        if (saved.preRead) {
            // As Deserializer::deserializeIntDict reads them, a known clone
            // found by its id alone.
            slots = madeFor(cell, &Terrain::setHumanSlot);
            SerializedObjectsTracker* tracker = SerializedObjectsTracker::getInstance();
            for (const SavedSlots::Slot& slot : saved.slots) {
                engine::Ref* object = slot.hasId ? tracker->objectForKey(slot.id) : nullptr;
                if (!object) {
                    object = Deserializer::deserializeObject(*slot.saved);
                }
                if (object) {
                    slots->setObject(object, slot.number);
                }
            }
        } else {
            static const boost::any absent;
            slots = Deserializer::deserializeIntDict(saved.entry ? *saved.entry : absent);
        }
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
    }
};

PlistDictionary Terrain::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

PlistCapturedValue Terrain::capture()
{
    return saved::capturedObject(*this, SavedTable::get());
}

PlistCapturedValue Terrain::captureAll(engine::Array* array)
{
    return saved::capturedObjects<Terrain>(array, SavedTable::get());
}

std::vector<saved::FieldInfo> Terrain::savedFields()
{
    return SavedTable::get().fields();
}

void Terrain::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

engine::Array* Deserializer::deserializeHintUnlockStatus(const boost::any& v)
{
    return integerArray(lowWords(v));
}

void Deserializer::visit(Terrain* cell)
{
    applyTerrain(cell, readTerrain(objectMap));
}

TerrainFields Deserializer::readTerrain(const PlistDictionary& map)
{
    TerrainFields fields;
    Terrain::SavedTable::get().read(fields, map);
    return fields;
}

// What was read, then what a loaded cell rebuilds: the arrival centre and
// finished-building flags of the game state (not saved: every finished
// building sets its own again), the hints as objects, the slots of the
// building's entry and their clones, and a main cell's production figures.
void Deserializer::applyTerrain(Terrain* cell, const TerrainFields& f, BuildingEntries* entries)
{
    cell->initVariablesForReading();
    Terrain::SavedTable::get().apply(*cell, f);

    RecordLoadHost* host = RecordLoadHost::current();
    if (cell->getType() == Terrain::ARRIVAL_CENTER_TYPE) {
        host->arrivalCenterLoaded();
    }
    if (cell->isBuilt()) {
        host->finishedBuildingLoaded(cell->getType());
    }
    appendIntegers(madeFor(cell, &Terrain::setHintUnlockStatus), f.hintUnlockStatus);
    const int type = cell->getType();
    CellType alone;
    CellType* known = &alone;
    bool added = true;
    if (entries) {
        const auto found = entries->try_emplace(type);
        known = &found.first->second;
        added = found.second;
    }
    if (added) {
        describeCellType(*known, type, host->buildingTable());
    }
    // As createHumanSlotFromEntry does it, without a look-up per slot.
    if (known->entry) {
        cell->setWorkerSlot(known->workerSlot);
        if (known->slotJobs) {
            cell->setHumanSlotJob(engine::Dictionary::createWithDictionary(known->slotJobs));
        }
    }
    if (!cell->getHumanSlotJob()) {
        madeFor(cell, &Terrain::setHumanSlotJob);
    }
    Terrain::SavedTable::applySlots(cell, f.humanSlot);
    if (cell->isMainCell()) {
        cell->setTotalProductionRate(levelsInSlots(cell->getHumanSlot(), cell->getWorkerSlot()));
        cell->setBaseIncomeValue(known->baseIncome);
    }
}

Deserializer::CellType::~CellType()
{
    if (slotJobs) {
        slotJobs->release();
    }
}

void Deserializer::describeCellType(CellType& cellType, int type, engine::Dictionary* buildingTable)
{
    cellType.entry = buildingEntry(buildingTable, type);
    if (!cellType.entry) {
        return;
    }
    cellType.workerSlot = records::tableInt(cellType.entry, kMaximumOccupancy);
    cellType.baseIncome = records::tableInt(cellType.entry, kProductionMultiplier);
    if (type > Terrain::LAST_WORKPLACE_TYPE) {
        return;
    }
    cellType.slotJobs = new engine::Dictionary();
    setSlotJobs(cellType.slotJobs, cellType.entry, cellType.workerSlot);
}
