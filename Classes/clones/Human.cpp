/*
 * Carries a clone through its time in the city: creation, housing, work, the end of a splice,
 * saving and deletion. It works on lists in the shared game state: the array of all clones, the
 * map cells with their slots, and the job records, which name a job's main clone by its index in
 * that array. Searches run over the cells through forEachCell, and slots change through Terrain's
 * methods. Because of the indices, a clone must leave through removeFromCity, which clears the
 * references to it and then corrects the records. Saving and loading share one field table.
 */
#include "clones/Human.h"

#include "city/Terrain.h"
#include "city/VacationSystem.h"
#include "clones/SpliceRules.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "state/JobFound.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "state/Deserializer.h"
#include "state/SavedFields.h"
#include "state/SharedData.h"

#include <cstdlib>
#include <sstream>

Human* Human::create()
{
    auto* human = new Human();
    if (!human->init()) {
        delete human;
        return nullptr;
    }
    human->autorelease();
    return human;
}

Human* Human::createWithLocation(const engine::Point& residence)
{
    auto* human = new Human();
    if (!human->initWithLocation(residence)) {
        delete human;
        return nullptr;
    }
    human->autorelease();
    return human;
}

// Sets up a blank clone and enters it in the shared state. The sex with fewer citizens is chosen,
// male on a tie: with 3 females and 4 males the clone is female and the counts become 4 and 4.
bool Human::initWithLocation(const engine::Point& newResidence)
{
    residence = newResidence;
    expectedProfession = 0;
    profession = expectedProfession;
    SharedData* state = SharedData::getInstance();
    int females = state->getFCitizen();
    int males = state->getMCitizen();
    if (females < males) {
        male = false;
        body = "Female1.png";
        ++females;
    } else {
        male = true;
        body = "Male1.png";
        ++males;
    }
    state->setFCitizen(females);
    state->setMCitizen(males);
    age = 0;
    workPlace = NO_LOCATION;
    name = BLANK_NAME;
    jobTypeAmount = 0;
    level = 1;
    // Adding at the end keeps the indices held by the job records valid.
    if (engine::Array* all = state->getAllHuman()) {
        all->addObject(this);
    }
    return true;
}

// Makes an existing clone blank again in the given home. Its sex stays, and unlike
// initWithLocation this touches neither the citizen counts nor the array of all clones, so the
// clone is not entered twice.
void Human::resetToClone(const engine::Point& newResidence)
{
    residence = newResidence;
    profession = 0;
    expectedProfession = 0;
    body = male ? "Male1.png" : "Female1.png";
    age = 0;
    workPlace = NO_LOCATION;
    name = BLANK_NAME;
    jobTypeAmount = 0;
    level = 1;
}

// Clears only the clone's own points; a slot that holds the clone is not emptied here.
void Human::sentOnVacation()
{
    residence = NO_LOCATION;
    workPlace = NO_LOCATION;
}

void Human::minusOfflineTiming(float seconds)
{
    if (profession != expectedProfession) {
        buildTimeCounter += seconds;
    }
}

std::string Human::toString() const
{
    std::ostringstream line;
    line << "Id: " << objectId << " Human name: " << name << " profession: " << profession
         << " expectedProfession: " << expectedProfession << " Level: " << level;
    return line.str();
}

// The clone's keys. A clone's residence and workplace are required: without
// them the load fails; everything else reads as zero or empty when absent.
// The residence is read first.
struct Human::SavedTable {
    // Saves of old versions hold clones above the levels the jobs table
    // rolls; they count as its top level.
    static int atMostTheTopLevel(const HumanFields&, int level) { return level > MAX_LEVEL ? MAX_LEVEL : level; }

    // One static table, built at the first call, serves writing, reading and applying, so a field
    // added here takes part in all three.
    static const auto& get()
    {
        using saved::field;
        using H = Human;
        using F = HumanFields;
        static const auto table = saved::table<H, F>(
            field<&H::residence, &F::residence>(RESIDENCE_KEY),
            field<&H::name, &F::name>(NAME_KEY).orAbsent(""),
            field<&H::profession, &F::profession>(PROFESSION_KEY).whenSet().orAbsent(0),
            field<&H::expectedProfession, &F::expectedProfession>(EXPECTEDPROFESSION_KEY).whenSet().orAbsent(0),
            field<&H::jobTypeAmount, &F::jobTypeAmount>(JOBTYPEAMOUNT_KEY).whenSet().orAbsent(0),
            field<&H::level, &F::level>(LEVEL_KEY).whenSet().orAbsent(0).repairedBy(atMostTheTopLevel),
            field<&H::male, &F::male>(MALE_KEY).orAbsent(false),
            field<&H::age, &F::age>(AGE_KEY).orAbsent(0),
            field<&H::buildTime, &F::buildTime>(BUILDTIME_KEY).whenSet().orAbsent(0.0f),
            field<&H::buildTimeCounter, &F::buildTimeCounter>(BUILDTIMECOUNTER_KEY).whenSet().orAbsent(0.0f),
            field<&H::workPlace, &F::workPlace>(WORKPLACE_KEY),
            field<&H::body, &F::body>(BODY_KEY).orAbsent(""));
        return table;
    }
};

PlistDictionary Human::toMap()
{
    return saved::objectMap(*this, SavedTable::get());
}

PlistCapturedValue Human::capture()
{
    return saved::capturedObject(*this, SavedTable::get());
}

PlistCapturedValue Human::captureAll(engine::Array* array)
{
    return saved::capturedObjects<Human>(array, SavedTable::get());
}

std::vector<saved::FieldInfo> Human::savedFields()
{
    return SavedTable::get().fields();
}

void Human::acceptVisitor(Deserializer& deserializer)
{
    deserializer.visit(this);
}

void Deserializer::visit(Human* human)
{
    // The map is read completely into plain fields before the clone itself is touched.
    applyHuman(human, readHuman(objectMap));
}

HumanFields Deserializer::readHuman(const PlistDictionary& map)
{
    HumanFields fields;
    Human::SavedTable::get().read(fields, map);
    return fields;
}

void Deserializer::applyHuman(Human* human, const HumanFields& fields)
{
    Human::SavedTable::get().apply(*human, fields);
}

// ---- clone rules ----
//
// A slot entry is the clone itself once the city is loaded: the loader links
// every slot to the clone of the list of all clones with the same id. Saves
// without that link hold copies of their clones in the slots; only such a
// copy (a clone missing from the list) is matched by its name.

namespace {

SharedData* game()
{
    return SharedData::getInstance();
}

// Visits the cells in array order until the visitor returns true, which is how the searches below
// stop at their first match. Entries that are not a Terrain are skipped, and a missing array means
// no visits.
template <typename Visit>
void forEachCell(Visit visit)
{
    engine::Array* cells = game()->getAllTerrain();
    const std::size_t count = cells ? cells->count() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (auto* cell = engine::dynamicCast<Terrain>(cells->objectAtIndex(i))) {
            if (visit(cell)) {
                return;
            }
        }
    }
}

// Compares pointers, so a copy of a listed clone does not count as listed, even with the same
// name.
bool isListed(const Human* human)
{
    engine::Array* all = game()->getAllHuman();
    const std::size_t count = all ? all->count() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (all->objectAtIndex(i) == human) {
            return true;
        }
    }
    return false;
}

// The slot of `cell` that holds this clone, or, failing that, an unlinked
// copy of it named `name` (with a profession of at most `maxProfession`).
int slotFor(const Terrain* cell, const Human* human, int maxProfession)
{
    // The clone itself wins over a copy that merely shares its name.
    if (const int slot = cell->slotOfHuman(human); slot != Terrain::NO_SLOT) {
        return slot;
    }
    engine::Dictionary* slots = cell->getHumanSlot();
    if (!slots) {
        return Terrain::NO_SLOT;
    }
    int found = Terrain::NO_SLOT;
    for (const auto& element : *slots) {
        auto* copy = engine::dynamicCast<Human>(element.object);
        // The dictionary's order need not be slot order, so the lowest matching key is kept:
        // copies in slots 4 and 2 give 2. A listed clone with the same name is a different clone
        // and must not lose its slot, hence the isListed test.
        if (copy && copy != human && copy->getName() == human->getName() && copy->getProfession() <= maxProfession &&
            !isListed(copy) && (found == Terrain::NO_SLOT || element.intKey < found)) {
            found = element.intKey;
        }
    }
    return found;
}

bool isWorkplace(const Terrain* cell)
{
    return cell->getType() >= 1 && cell->getType() <= Terrain::LAST_WORKPLACE_TYPE;
}

bool isFinished(const Terrain* cell)
{
    // An equal counter is enough, so a cell with build time 0 is finished at once.
    return cell->getBuildTimeCounter() >= cell->getBuildTime();
}

// Leads from a point on one of a large building's cells to its main cell, where the slot code
// expects to work. Null when there is no cell at the point or its pair does not lead to a main
// cell.
Terrain* mainCellAt(engine::Point point)
{
    Terrain* cell = game()->ReturnTerrainWithLocation(point);
    if (cell && !cell->isMainCell()) {
        cell = game()->ReturnTerrainWithLocation(cell->getPairedTerrain());
    }
    return cell && cell->isMainCell() ? cell : nullptr;
}

// A null entry reads as empty text, which atoi then turns into 0.
std::string textOf(engine::Dictionary* entry, const std::string& key)
{
    return entry ? Utilities::getValueSafely(entry, key) : std::string();
}

// Translates the message itself, so callers pass the untranslated text.
void postAlert(const std::string& message)
{
    engine::Dictionary* payload = engine::Dictionary::create();
    payload->setObject(engine::String::create(_(message)), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", payload);
}

// How the slots of one finished cell of the clone's job stand for it.
Human::WorkplaceState stateOfCell(const Terrain* cell, const Human* human)
{
    engine::Dictionary* jobs = cell->getHumanSlotJob();
    engine::Dictionary* slots = cell->getHumanSlot();
    Human::WorkplaceState state = Human::WorkplaceState::Full;
    for (int slot = 0; jobs && slot < cell->getWorkerSlot(); ++slot) {
        auto* job = engine::dynamicCast<engine::Integer>(jobs->objectForKey(slot));
        // A slot for another job says nothing about this clone. A slot of its job held by someone
        // else leaves the state at Full, and the search goes on.
        if (!job || job->getValue() != human->getProfession()) {
            continue;
        }
        engine::Ref* holder = slots ? slots->objectForKey(slot) : nullptr;
        if (holder == human) {
            return Human::WorkplaceState::Employed;
        }
        if (!holder) {
            return Human::WorkplaceState::Free;
        }
    }
    // Every slot of the job taken, or none at all: nothing to offer.
    return state;
}

} // namespace

// Makes one offer for each workplace type whose table entry has a slot for this clone's
// profession, whether or not such a building stands. A clone without a profession gets an empty
// list.
std::vector<Human::WorkplaceOffer> Human::listWorkplaces() const
{
    std::vector<WorkplaceOffer> offers;
    engine::Dictionary* table = game()->getBuildingDictionary();
    if (!table || profession <= 0) {
        return offers;
    }
    for (const auto& element : *table) {
        auto* entry = engine::dynamicCast<engine::Dictionary>(element.object);
        // The table's keys are building types as text; a key that is not a number becomes 0 and
        // falls out in the range test.
        const int type = std::atoi(element.strKey.c_str());
        if (!entry || type < 1 || type > Terrain::LAST_WORKPLACE_TYPE) {
            continue;
        }
        const int slots = std::atoi(textOf(entry, "Maximum Occupancy").c_str());
        bool asks = false;
        // Slot names count from 1, so an occupancy of 3 reads "Slot 1" to "Slot 3". The loop ends
        // at the first slot that asks for the profession.
        for (int n = 1; n <= slots && !asks; ++n) {
            const std::string job = textOf(entry, "Slot " + std::to_string(n));
            asks = !job.empty() && game()->ReturnJobTypeNumber(job) == profession;
        }
        if (!asks) {
            continue;
        }
        WorkplaceOffer offer;
        offer.type = type;
        // Each building of the type overwrites the offer until one is Free or Employed, which ends
        // the search. Without such a building the last one visited stands: Full followed by
        // UnderConstruction gives UnderConstruction. A type with no building keeps the offer's
        // default location and state.
        forEachCell([&](Terrain* cell) {
            if (cell->getType() != type || !cell->isMainCell()) {
                return false;
            }
            offer.location = cell->getLocation();
            offer.state = isFinished(cell) ? stateOfCell(cell, this) : WorkplaceState::UnderConstruction;
            return offer.state == WorkplaceState::Free || offer.state == WorkplaceState::Employed;
        });
        offers.push_back(offer);
    }
    return offers;
}

// Asks the workplaces in turn to let go of the clone and stops at the first that does; false means
// that none did.
bool Human::removeFromWorkplace()
{
    bool removed = false;
    forEachCell([&](Terrain* cell) {
        // The type test comes first, so a clone's slot in its residence is not cleared by this
        // search.
        removed = isWorkplace(cell) && cell->removeHumanFromSlot(this);
        return removed;
    });
    return removed;
}

// The vacancy must be for the clone's present profession, in the main cell of a finished
// workplace. The arrival center is refused even if it has a fitting slot.
bool Human::canWorkAt(const Terrain* cell) const
{
    return cell && isWorkplace(cell) && cell->getType() != Terrain::ARRIVAL_CENTER_TYPE && cell->isMainCell() &&
           isFinished(cell) && cell->freeWorkerSlotForJob(profession) != Terrain::NO_SLOT;
}

bool Human::moveToWorkplace(Terrain* cell)
{
    // Tested before the old job is given up, so a refused clone keeps its place.
    if (!canWorkAt(cell)) {
        return false;
    }
    // The clone leaves its old slot before the new one takes it, so a reference of our own keeps
    // it alive in between. The closing autorelease leaves the release to the pool, after this
    // method has returned.
    retain();
    removeFromWorkplace();
    const bool placed = cell->addWorker(this);
    autorelease();
    return placed;
}

// Looks for a home in three steps: a residence that still lists the clone, the slot the player
// marked, then the first free resident slot on the map. Each step runs only if the one before
// failed, and the alert is posted when all three have.
bool Human::moveToResidence()
{
    SharedData* state = game();
    // An old home that still lists this clone.
    bool home = false;
    forEachCell([&](Terrain* cell) {
        // For professions up to 2 an unlinked copy with a profession of at most 2 also counts as
        // this clone. Above that the limit of -1 leaves in effect only the clone itself, since
        // professions start at 0.
        if (cell->isResidence() && cell->isMainCell() &&
            slotFor(cell, this, profession <= 2 ? 2 : -1) != Terrain::NO_SLOT) {
            residence = cell->getLocation();
            home = true;
        }
        return home;
    });
    if (home) {
        return true;
    }
    // The marked slot, while it is still an empty slot of a finished
    // residence; a stale mark is dropped.
    if (engine::Array* mark = state->getMarkResidenceSlotArray(); mark && mark->count() > 0) {
        engine::Point at;
        int slot = Terrain::NO_SLOT;
        // The mark has to be read before it is cleared. It is used up by this call even when its
        // slot is no longer free.
        const bool stillFree = Terrain::getMarkedResidenceSlot(at, slot);
        Terrain::clearResidenceSlotMark();
        Terrain* cell = stillFree ? state->ReturnTerrainWithLocation(at) : nullptr;
        if (cell && cell->addResident(this, slot)) {
            return true;
        }
    }
    bool housed = false;
    if (state->checkResidenceVacancy() > 0) {
        forEachCell([&](Terrain* cell) {
            const int slot = cell->freeResidentSlot();
            // A cell that refuses the clone leaves housed false, and the search moves on to the
            // next one.
            housed = slot != Terrain::NO_SLOT && cell->addResident(this, slot);
            return housed;
        });
    }
    if (!housed) {
        postAlert("NOT ENOUGH HOUSES");
    }
    return housed;
}

// Empties the clone's slot at home and at work. The stored points are tried first because they
// lead straight to the cell; a search over the map follows when a point is unset or its building
// does not list the clone.
void Human::removeFromResidenceAndJob()
{
    // The house: the cell at the residence point, else any residence that
    // lists this clone (or an old copy of it with a profession of at most 2).
    Terrain* home = hasNoLocation(residence) ? nullptr : mainCellAt(residence);
    int slot = home && home->isResidence() ? slotFor(home, this, profession) : Terrain::NO_SLOT;
    if (slot == Terrain::NO_SLOT) {
        // The cell at the stored point did not list the clone, so home is reset; otherwise the
        // search would end on its first visit with the wrong house.
        home = nullptr;
        forEachCell([&](Terrain* cell) {
            if (cell->isResidence() && cell->isMainCell()) {
                slot = slotFor(cell, this, 2);
                home = slot != Terrain::NO_SLOT ? cell : nullptr;
            }
            return home != nullptr;
        });
        if (home) {
            residence = home->getLocation();
        }
    }
    // Here slot belongs to home, whichever of the two ways found it. With no home found there is
    // nothing to empty.
    if (home) {
        home->clearSlot(slot);
    }

    // The job.
    Terrain* work = hasNoLocation(workPlace) ? nullptr : mainCellAt(workPlace);
    const int workSlot = work && isWorkplace(work) ? slotFor(work, this, profession) : Terrain::NO_SLOT;
    if (workSlot != Terrain::NO_SLOT) {
        work->clearSlot(workSlot);
    } else {
        // This also runs for a clone without a job, and then finds no slot to empty.
        removeFromWorkplace();
    }
}

// Gives the clone's position in the array of all clones, or -1. The whole array is searched for
// the object itself before a match by name and profession is accepted, so a namesake nearer the
// front is not taken for it.
long Human::indexInAllHuman() const
{
    engine::Array* all = game()->getAllHuman();
    const std::size_t count = all ? all->count() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (all->objectAtIndex(i) == this) {
            return static_cast<long>(i);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        auto* other = engine::dynamicCast<Human>(all->objectAtIndex(i));
        if (other && other->profession == profession && other->name == name) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// Deletes the clone and everything in the shared state that refers to it. The index is taken while
// the array is still whole, because the job records are compared with it; slots and rooms are
// cleared before the array shrinks, and the records are corrected afterwards. A clone that is not
// in the array returns false and changes nothing.
bool Human::removeFromCity()
{
    SharedData* state = game();
    engine::Array* all = state->getAllHuman();
    const long index = indexInAllHuman();
    if (!all || index < 0) {
        return false;
    }
    // When the index came from a match by name, listed is another object than this one. That is
    // why the altar, the hotel rooms and the duplicates are checked for both.
    auto* listed = engine::dynamicCast<Human>(all->objectAtIndex(static_cast<std::size_t>(index)));
    // Kept alive to the end of this call, whatever list lets go of it.
    retain();
    autorelease();

    if (Human* altar = state->getHumanInAltar(); altar && (altar == this || altar == listed)) {
        state->setHumanInAltar(nullptr);
    }
    if (VacationSystem* hotel = state->getVacationSys(); hotel && hotel->getRoomDict()) {
        engine::Dictionary* rooms = hotel->getRoomDict();
        // The walk only notes the room's key, and the removal waits until after it, so the
        // dictionary does not change while it is being iterated.
        int guestRoom = -1;
        for (const auto& room : *rooms) {
            if (guestRoom < 0 && (room.object == this || room.object == listed)) {
                guestRoom = room.intKey;
            }
        }
        if (guestRoom >= 0) {
            rooms->removeObjectForKey(guestRoom);
        }
    }
    // A splice that will never end gives back the land it reserved.
    SpliceRules::releaseLandOf(this);
    removeFromResidenceAndJob();

    JobFound* record = jobRecord(profession);
    Human* candidate = nullptr;
    if (record) {
        engine::Array* duplicates = record->getDuplicatedJobArray();
        // If the deleted clone is the job's main one, the first duplicate becomes its successor.
        // Otherwise the deleted clone can only be among the duplicates and is taken out there.
        if (record->getHumanIndex() == index) {
            candidate = duplicates && duplicates->count() > 0 ? engine::dynamicCast<Human>(duplicates->objectAtIndex(0))
                                                              : nullptr;
        } else if (duplicates) {
            duplicates->removeObject(this);
            if (listed && listed != this) {
                duplicates->removeObject(listed);
            }
        }
    }
    all->removeObjectAtIndex(static_cast<std::size_t>(index));

    // Every record's main clone behind the deleted one moves up by one.
    if (engine::Dictionary* found = state->jobsUnlockDic) {
        for (const auto& element : *found) {
            auto* other = engine::dynamicCast<JobFound>(element.object);
            // Deleting index 4 turns 7 into 6 and leaves 2 as it is. The clone's own record is
            // left out because it is settled below, where a successor may take over.
            if (other && other != record && other->getHumanIndex() > index) {
                other->setHumanIndex(other->getHumanIndex() - 1);
            }
        }
    }
    if (record) {
        if (candidate) {
            candidate->setJobTypeAmount(1);
            record->getDuplicatedJobArray()->removeObjectAtIndex(0);
            // The successor's position is looked up after the removal, so it fits the shortened
            // array. It stays -1, meaning no main clone, if the successor is not in the array.
            long at = -1;
            for (std::size_t i = 0; i < all->count(); ++i) {
                if (all->objectAtIndex(i) == candidate) {
                    at = static_cast<long>(i);
                    break;
                }
            }
            record->setHumanIndex(static_cast<int>(at));
        } else if (record->getHumanIndex() == index) {
            // The job's last clone is gone: the job stays found, with no
            // main clone.
            record->setHumanIndex(-1);
        } else if (record->getHumanIndex() > index) {
            record->setHumanIndex(record->getHumanIndex() - 1);
        }
    }
    return true;
}

// Ends a splice: the expected profession becomes the real one and the timers go back to zero. The
// name then depends on discoveredBefore: a random first name with the job's last name for a job
// already known, or the table's priority name for the clone's sex on a first discovery.
void Human::finishSplice(bool discoveredBefore)
{
    buildTime = 0.0f;
    buildTimeCounter = 0.0f;
    // Has to precede both the reset of expectedProfession and the table lookup, which goes by the
    // new profession.
    profession = expectedProfession;
    expectedProfession = 0;

    engine::Dictionary* jobs = game()->getJobsDictionary();
    // This table is keyed by the profession's own number as text, "12" for 12, without the shift
    // by one that jobsUnlockDic uses.
    auto* entry = jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(profession)))
                       : nullptr;
    if (!entry) {
        // A job the table does not hold keeps the clone's name and body.
        return;
    }
    if (discoveredBefore) {
        name = SharedData::ReturnRandomFirstName(male) + " " + textOf(entry, "Last Name");
    } else if (male) {
        name = textOf(entry, "MALE PRIORITY FIRST NAME") + " " + textOf(entry, "MALE PRIORITY LAST NAME");
    } else {
        name = textOf(entry, "FEMALE PRIORITY FIRST NAME") + " " + textOf(entry, "FEMALE PRIORITY LAST NAME");
    }
    // Only a female clone can change to the neutral body here; otherwise the body it already had
    // stays.
    if (!male && std::atoi(textOf(entry, "Neutral Female?").c_str()) == 1) {
        body = "Neutral1.png";
    }
}

// Records are kept under job - 1, so job 1 lies under key 0. Null for a job that has no record and
// for numbers below 1.
JobFound* Human::jobRecord(int job)
{
    engine::Dictionary* found = game()->jobsUnlockDic;
    return found && job > 0 ? engine::dynamicCast<JobFound>(found->objectForKey(job - 1)) : nullptr;
}

Human* Human::mainCloneOf(const JobFound* record)
{
    engine::Array* all = game()->getAllHuman();
    // removeFromCity stores -1 when a job's last clone is gone, so negative indices are normal
    // here. They are ruled out before the cast to unsigned, and an index past the end of the array
    // gives null as well.
    if (!record || !all || record->getHumanIndex() < 0 ||
        static_cast<std::size_t>(record->getHumanIndex()) >= all->count()) {
        return nullptr;
    }
    return engine::dynamicCast<Human>(all->objectAtIndex(static_cast<std::size_t>(record->getHumanIndex())));
}
