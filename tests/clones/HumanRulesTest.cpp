// The clone's rules over the city: the workplaces offered to it, taking and
// leaving a job and a house, deletion with the job records' repair, and the
// end of a splice.

#include "city/BareCellSupport.h"

#include "city/VacationSystem.h"
#include "clones/Human.h"
#include "engine/base/Integer.h"
#include "state/JobFound.h"
#include "state/Utilities.h"
#include "state/ValueBox.h"

#include <string>

namespace {

// Runs the clone's rules directly on cells, without the popup. A job or a house is held in two
// places, the cell's slot and the clone's own location, and a workplace also sums its workers'
// levels as production, so the tests check that these change together or not at all. Job records
// point to their main clone by its index in the list of all clones, which is why a deletion has to
// repair them. Many clones share a name on purpose, to show that slots, altar and rooms are
// matched by the clone itself.
constexpr int CLINIC = 2; // three slots: Doctor, Veterinarian, Herbalist
constexpr int COTTAGE = 1001;

using State = Human::WorkplaceState;

// Starts each test with no clones, no job records and no marked slots, so indexes count from 0 and
// nothing left over steers a move.
class HumanRulesTest : public barecell::CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        game->setAllHuman(engine::Array::create());
        game->setJobsUnlockDic(engine::Dictionary::create());
        // A leftover mark would send the first clone that looks for a house to its slot.
        game->getMarkResidenceSlotArray()->removeAllObjects();
        doctor = game->ReturnJobTypeNumber("Doctor");
        vet = game->ReturnJobTypeNumber("Veterinarian");
        // Job 0 is a blank clone, so a failed lookup would quietly turn these tests into tests of
        // blank clones.
        ASSERT_GT(doctor, 0);
        ASSERT_GT(vet, 0);
    }

    // createWithLocation puts the clone in the list of all clones, which Human::create doesn't do.
    // Clones therefore get their index in the order a test makes them.
    Human* clone(int job, const std::string& name = "Same Name", int level = 1)
    {
        Human* human = Human::createWithLocation(engine::Point(0, 0));
        human->setProfession(job);
        human->setName(name);
        human->setLevel(level);
        return human;
    }

    // The offer of the clinic type among the clone's offers.
    Human::WorkplaceOffer clinicOffer(const Human* human)
    {
        for (const Human::WorkplaceOffer& offer : human->listWorkplaces()) {
            if (offer.type == CLINIC) {
                return offer;
            }
        }
        // Marks the test as failed but doesn't stop it, so the caller goes on with a default
        // offer.
        ADD_FAILURE() << "no clinic offered";
        return {};
    }

    // The records are keyed by job number less one: job 5 is stored under 4. The main clone is
    // given by its index, the duplicates as the clones themselves.
    void record(int job, int mainIndex, std::initializer_list<Human*> duplicates = {})
    {
        JobFound* found = JobFound::createWithJobFound(job, mainIndex);
        for (Human* duplicate : duplicates) {
            found->getDuplicatedJobArray()->addObject(duplicate);
        }
        game->jobsUnlockDic->setObject(found, job - 1);
    }

    // Compares pointers, so a clone of the same name doesn't count. The -1 for a missing clone is
    // also what a record holds when its job has no clone left.
    long indexOf(const Human* human) const
    {
        engine::Array* all = game->getAllHuman();
        for (std::size_t i = 0; i < all->count(); ++i) {
            if (all->objectAtIndex(i) == human) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }

    int doctor = 0;
    int vet = 0;
};

// Clinics are added one by one and the offer is asked for after each step, so each answer has to
// beat the ones from the cells before it.
TEST_F(HumanRulesTest, workplaceOffersFollowTheCellsOfTheType)
{
    Human* me = clone(doctor);
    EXPECT_EQ(clinicOffer(me).state, State::None) << "no clinic stands";
    EXPECT_EQ(clinicOffer(me).location, Human::NO_LOCATION);

    Terrain* building = commitBuilding(CLINIC, 0, 0, 500);
    EXPECT_EQ(clinicOffer(me).state, State::UnderConstruction);

    Terrain* finished = commitBuilding(CLINIC, 10, 0, 0);
    // The unfinished clinic still comes first, but a later one with room takes over the offer.
    EXPECT_EQ(clinicOffer(me).state, State::Free);
    EXPECT_EQ(clinicOffer(me).location, finished->getLocation());

    // A clinic has one Doctor slot, so a single other doctor fills it for this clone, though the
    // other two slots are empty.
    ASSERT_TRUE(finished->addWorker(clone(doctor, "Other")));
    EXPECT_EQ(clinicOffer(me).state, State::Full) << "another clone of the job holds its slot";
    EXPECT_EQ(clinicOffer(me).location, finished->getLocation()) << "the last cell looked at";

    Terrain* third = commitBuilding(CLINIC, 20, 0, 0);
    // The clone's own workplace wins although an unfinished and a full clinic come before it.
    ASSERT_TRUE(me->moveToWorkplace(third));
    EXPECT_EQ(clinicOffer(me).state, State::Employed);
    EXPECT_EQ(clinicOffer(me).location, third->getLocation());
    EXPECT_NE(building, nullptr);
}

TEST_F(HumanRulesTest, aWorkplaceWithoutASlotOfTheJobIsOfferedAsFull)
{
    Terrain* cell = commitBuilding(CLINIC, 0, 0, 0);
    // The clinic stands finished but has no worker slots, which has to read as Full and not as
    // Free.
    cell->setWorkerSlot(0);
    Human* me = clone(doctor);
    EXPECT_EQ(clinicOffer(me).state, State::Full);
    EXPECT_FALSE(me->moveToWorkplace(cell));
    EXPECT_EQ(me->getWorkPlace(), Human::NO_LOCATION);
    EXPECT_EQ(cell->getTotalProductionRate(), 0);
    EXPECT_TRUE(clone(0)->listWorkplaces().empty()) << "a blank clone has no workplaces";
}

// The target has to be checked before the old slot is given up; otherwise a refused move would
// leave the clone without a job.
TEST_F(HumanRulesTest, movingToAFullWorkplaceChangesNothing)
{
    Terrain* first = commitBuilding(CLINIC, 0, 0, 0);
    Terrain* full = commitBuilding(CLINIC, 10, 0, 0);
    Human* me = clone(doctor, "Me", 2);
    ASSERT_TRUE(me->moveToWorkplace(first));
    ASSERT_TRUE(full->addWorker(clone(doctor, "Other")));
    EXPECT_FALSE(me->moveToWorkplace(full));
    EXPECT_EQ(me->getWorkPlace(), first->getLocation());
    EXPECT_EQ(first->slotOfHuman(me), 0);
    // Level 2 still counts at the old clinic, and the full one keeps just the 1 of its own doctor.
    EXPECT_EQ(first->getTotalProductionRate(), 2);
    EXPECT_EQ(full->getTotalProductionRate(), 1);

    // A free one: the old slot is left and its level goes along.
    Terrain* free = commitBuilding(CLINIC, 20, 0, 0);
    EXPECT_TRUE(me->moveToWorkplace(free));
    EXPECT_EQ(first->slotOfHuman(me), Terrain::NO_SLOT);
    EXPECT_EQ(first->getTotalProductionRate(), 0);
    EXPECT_EQ(free->getTotalProductionRate(), 2);
    EXPECT_EQ(me->getWorkPlace(), free->getLocation());
}

// Both clones have the same name and cell but different slots, so a search by name would find the
// doctor first.
TEST_F(HumanRulesTest, leavingAWorkplaceGoesByTheCloneNotByItsName)
{
    Terrain* cell = commitBuilding(CLINIC, 0, 0, 0);
    Human* a = clone(doctor, "Same Name", 1);
    Human* b = clone(vet, "Same Name", 3);
    ASSERT_TRUE(a->moveToWorkplace(cell));
    ASSERT_TRUE(b->moveToWorkplace(cell));
    EXPECT_TRUE(b->removeFromWorkplace());
    EXPECT_EQ(cell->slotOfHuman(a), 0);
    // Production was 1 + 3 = 4, and the vet takes its 3 away. Removing the doctor by mistake would
    // leave 3.
    EXPECT_EQ(cell->getTotalProductionRate(), 1);
    // The clone holds no workplace any more, so a second leave reports false.
    EXPECT_FALSE(b->removeFromWorkplace());
}

// The same call is made without and with a house, so the alert is tied to the lack of room.
TEST_F(HumanRulesTest, findingAHomeWithoutRoomFailsWithItsAlert)
{
    Human* me = clone(doctor);
    EXPECT_FALSE(me->moveToResidence());
    ASSERT_EQ(alerts->messages.size(), 1u);
    EXPECT_EQ(alerts->messages[0], "NOT ENOUGH HOUSES");

    Terrain* house = commitBuilding(COTTAGE, 0, 0, 0);
    // Forgets the first alert, so the empty list below proves that the second call posts none.
    alerts->messages.clear();
    EXPECT_TRUE(me->moveToResidence());
    EXPECT_TRUE(alerts->messages.empty());
    EXPECT_EQ(house->slotOfHuman(me), 0);
    EXPECT_EQ(me->getResidence(), house->getLocation());
}

// A mark is a pair in one flat array: the location, then the slot. It is a wish, not a claim: if
// it can't be used, the clone takes the first free slot instead.
TEST_F(HumanRulesTest, aMarkedSlotIsUsedOnlyWhileItIsStillFree)
{
    Terrain* house = commitBuilding(COTTAGE, 0, 0, 0);
    engine::Array* mark = game->getMarkResidenceSlotArray();
    struct Case {
        const char* what;
        engine::Point at;
        int slot;
        bool taken;
        int expectedSlot; // where the clone lands in the house
    } cases[] = {
        {"a free marked slot", house->getLocation(), 1, false, 1},
        {"a taken marked slot", house->getLocation(), 1, true, 0},
        {"a slot past the house's slots", house->getLocation(), 99, false, 0},
        {"a mark on plain ground", engine::Point(40, 40), 1, false, 0},
    };
    for (const Case& c : cases) {
        // The house stays for all cases, so the clones of the previous case have to go or they
        // would hold the slots expected here.
        house->getHumanSlot()->removeAllObjects();
        if (c.taken) {
            // Takes the marked slot 1 beforehand, so the newcomer falls back to slot 0.
            ASSERT_TRUE(house->addResident(clone(0, "Lodger"), c.slot));
        }
        mark->addObject(ValueBox::valueWithValue(c.at));
        mark->addObject(engine::Integer::create(c.slot));
        Human* me = clone(0, "Newcomer");
        EXPECT_TRUE(me->moveToResidence()) << c.what;
        EXPECT_EQ(house->slotOfHuman(me), c.expectedSlot) << c.what;
        // The pair is used up even when it was of no use, so it can't steer the next clone that
        // moves.
        EXPECT_EQ(mark->count(), 0u) << c.what;
    }
}

// The clone has lost its residence but still sits in a slot of the second house. The first house
// holds a namesake and has room, so both a search by name and a fresh move would end there.
TEST_F(HumanRulesTest, anOldHomeIsTheOneThatHoldsTheCloneItself)
{
    Terrain* first = commitBuilding(COTTAGE, 0, 0, 0);
    Terrain* second = commitBuilding(COTTAGE, 10, 0, 0);
    // Another clone of the same name lives in the first house.
    ASSERT_TRUE(first->addResident(clone(0, "Tabula Rasa"), 0));
    Human* me = clone(0, "Tabula Rasa");
    ASSERT_TRUE(second->addResident(me, 1));
    // Clears just the clone's side of the link; the house's slot still holds it.
    me->setResidence(Human::NO_LOCATION);
    EXPECT_TRUE(me->moveToResidence());
    EXPECT_EQ(me->getResidence(), second->getLocation());
    EXPECT_EQ(second->getHumanSlot()->count(), 1u) << "no second slot taken";
}

// Covers slots that hold a separate object with the clone's name. As that object isn't in the list
// of all clones, the name is the one link left.
TEST_F(HumanRulesTest, anUnlinkedCopyInAnOldSaveIsFoundByName)
{
    Terrain* house = commitBuilding(COTTAGE, 0, 0, 0);
    Terrain* work = commitBuilding(CLINIC, 10, 0, 0);
    Human* me = clone(doctor, "Old Save");
    // The slots hold copies that are not in the list of all clones.
    Human* homeCopy = Human::create();
    homeCopy->setName("Old Save");
    homeCopy->setProfession(doctor);
    // Written straight into the slot, since addResident would put in the listed clone and not a
    // copy.
    house->getHumanSlot()->setObject(homeCopy, 1);
    Human* workCopy = Human::create();
    workCopy->setName("Old Save");
    workCopy->setLevel(2);
    work->getHumanSlot()->setObject(workCopy, 0);
    // Placing the copy directly doesn't add its level, so the rate is set by hand to match it.
    work->setTotalProductionRate(2);
    me->setResidence(house->getLocation());
    me->setWorkPlace(work->getLocation());

    me->removeFromResidenceAndJob();
    EXPECT_EQ(house->getHumanSlot()->count(), 0u);
    EXPECT_EQ(work->getHumanSlot()->count(), 0u);
    // The copy is level 2 and the listed clone level 1, so taking off the listed clone's level
    // would leave 1 here.
    EXPECT_EQ(work->getTotalProductionRate(), 0);
}

// The neighbour shares name, house and workplace, so whatever is emptied by name would hit it too.
TEST_F(HumanRulesTest, leavingHouseAndJobEmptiesOnlyTheCloneItself)
{
    Terrain* house = commitBuilding(COTTAGE, 0, 0, 0);
    Terrain* work = commitBuilding(CLINIC, 10, 0, 0);
    Human* neighbour = clone(vet, "Same Name", 1);
    Human* me = clone(doctor, "Same Name", 2);
    ASSERT_TRUE(house->addResident(neighbour, 0));
    ASSERT_TRUE(house->addResident(me, 1));
    ASSERT_TRUE(neighbour->moveToWorkplace(work));
    ASSERT_TRUE(me->moveToWorkplace(work));

    me->removeFromResidenceAndJob();
    EXPECT_EQ(house->slotOfHuman(neighbour), 0);
    EXPECT_EQ(house->slotOfHuman(me), Terrain::NO_SLOT);
    EXPECT_EQ(work->slotOfHuman(neighbour), 1);
    EXPECT_EQ(work->slotOfHuman(me), Terrain::NO_SLOT);
    // The two gave 1 + 2 = 3; the leaving clone takes its 2.
    EXPECT_EQ(work->getTotalProductionRate(), 1);

    // Sent away with no points: it still leaves any workplace it holds.
    ASSERT_TRUE(me->moveToWorkplace(work));
    me->sentOnVacation();
    me->removeFromResidenceAndJob();
    EXPECT_EQ(work->slotOfHuman(me), Terrain::NO_SLOT);
}

// Deleting index 1 shifts the clones behind it down by one, so the promoted duplicate goes from 3
// to 2 while the vet at 0 stays put. Storing its index from before the removal would name the
// wrong clone.
TEST_F(HumanRulesTest, deletingAClonePromotesItsFirstDuplicateAndRepairsTheIndexes)
{
    Human* other = clone(vet, "Vet");           // 0: main clone of its job
    Human* main = clone(doctor, "Doc");         // 1
    Human* blank = clone(0, "Tabula Rasa");     // 2
    Human* firstDup = clone(doctor, "Doc");     // 3
    Human* secondDup = clone(doctor, "Doc");    // 4
    Human* laterVet = clone(vet, "Vet II")    ; // 5
    // The main clone of a job carries 1 and its duplicates 2, so a promotion has to change this
    // number as well as the record.
    main->setJobTypeAmount(1);
    firstDup->setJobTypeAmount(2);
    secondDup->setJobTypeAmount(2);
    record(vet, 0, {laterVet});
    record(doctor, 1, {firstDup, secondDup});

    ASSERT_TRUE(main->removeFromCity());
    JobFound* doctors = Human::jobRecord(doctor);
    EXPECT_EQ(indexOf(main), -1);
    // Compared with a fresh search, as the right index is the one after the list has closed up.
    EXPECT_EQ(doctors->getHumanIndex(), indexOf(firstDup));
    EXPECT_EQ(Human::mainCloneOf(doctors), firstDup);
    EXPECT_EQ(firstDup->getJobTypeAmount(), 1);
    EXPECT_EQ(secondDup->getJobTypeAmount(), 2);
    // The promoted clone has to leave the duplicates, or it would be both main clone and
    // duplicate.
    ASSERT_EQ(doctors->getDuplicatedJobArray()->count(), 1u);
    EXPECT_EQ(doctors->getDuplicatedJobArray()->objectAtIndex(0), secondDup);
    EXPECT_EQ(Human::mainCloneOf(Human::jobRecord(vet)), other) << "a main clone before it keeps its index";
    EXPECT_NE(blank, nullptr);
}

// Neither deletion has a duplicate to promote: the first removes a duplicate itself, the second a
// main clone without any.
TEST_F(HumanRulesTest, deletingADuplicateOrTheLastCloneOfAJob)
{
    Human* main = clone(doctor, "Doc");   // 0
    Human* dup = clone(doctor, "Doc");    // 1
    Human* vetMain = clone(vet, "Vet");   // 2
    record(doctor, 0, {dup});
    record(vet, 2);

    ASSERT_TRUE(dup->removeFromCity());
    EXPECT_EQ(Human::mainCloneOf(Human::jobRecord(doctor)), main);
    EXPECT_EQ(Human::jobRecord(doctor)->getDuplicatedJobArray()->count(), 0u);
    // The vet moved from index 2 to 1, so its record has to follow.
    EXPECT_EQ(Human::mainCloneOf(Human::jobRecord(vet)), vetMain) << "a main clone behind it moves up";

    ASSERT_TRUE(vetMain->removeFromCity());
    ASSERT_NE(Human::jobRecord(vet), nullptr) << "the job stays found";
    // The record outlives its last clone, and -1 tells that nobody holds the job now.
    EXPECT_EQ(Human::jobRecord(vet)->getHumanIndex(), -1);
    EXPECT_EQ(Human::mainCloneOf(Human::jobRecord(vet)), nullptr);
    EXPECT_EQ(Human::mainCloneOf(Human::jobRecord(doctor)), main);

    // Made with create, so it isn't in the list and there is nothing to remove.
    Human* stranger = Human::create();
    stranger->setName("Nobody");
    EXPECT_FALSE(stranger->removeFromCity()) << "not in the city";
    EXPECT_EQ(game->getAllHuman()->count(), 1u);
}

// In each part a namesake stands by, and it has to stay where it is when the other clone goes.
TEST_F(HumanRulesTest, aDeletedCloneLeavesItsHomeJobRoomAndTheAltar)
{
    Terrain* house = commitBuilding(COTTAGE, 0, 0, 0);
    Terrain* work = commitBuilding(CLINIC, 10, 0, 0);
    Human* twin = clone(doctor, "Same Name");
    Human* me = clone(doctor, "Same Name");
    ASSERT_TRUE(house->addResident(me, 0));
    ASSERT_TRUE(me->moveToWorkplace(work));
    game->setHumanInAltar(twin);
    ASSERT_TRUE(me->removeFromCity());
    EXPECT_EQ(game->getHumanInAltar(), twin) << "another clone of the same name stays in the altar";
    EXPECT_EQ(house->getHumanSlot()->count(), 0u);
    EXPECT_EQ(work->getHumanSlot()->count(), 0u);

    game->setHumanInAltar(twin);
    ASSERT_TRUE(twin->removeFromCity());
    EXPECT_EQ(game->getHumanInAltar(), nullptr);

    Human* guest = clone(doctor, "Guest");
    Human* namesake = clone(doctor, "Guest");
    VacationSystem* hotel = game->getVacationSys();
    // The namesake has the lower room, so a search by name from room 1 up would evict the wrong
    // clone.
    hotel->getRoomDict()->setObject(namesake, 1);
    hotel->getRoomDict()->setObject(guest, 2);
    ASSERT_TRUE(guest->removeFromCity());
    EXPECT_EQ(hotel->getRoomDict()->objectForKey(1), namesake);
    EXPECT_EQ(hotel->getRoomDict()->objectForKey(2), nullptr);
}

// The flag picks the kind of name: false gives the job's own full name for the gender, true a name
// that ends in the job's last name.
TEST_F(HumanRulesTest, theEndOfASpliceNamesTheCloneForItsJob)
{
    engine::Dictionary* entry =
        engine::dynamicCast<engine::Dictionary>(game->getJobsDictionary()->objectForKey(std::to_string(doctor)));
    ASSERT_NE(entry, nullptr);
    const std::string maleName = Utilities::getValueSafely(entry, "MALE PRIORITY FIRST NAME") + " " +
                                 Utilities::getValueSafely(entry, "MALE PRIORITY LAST NAME");
    const std::string femaleName = Utilities::getValueSafely(entry, "FEMALE PRIORITY FIRST NAME") + " " +
                                   Utilities::getValueSafely(entry, "FEMALE PRIORITY LAST NAME");
    const std::string lastName = Utilities::getValueSafely(entry, "Last Name");

    Human* me = clone(0, "Tabula Rasa");
    me->setMale(true);
    me->setExpectedProfession(doctor);
    me->setBuildTime(60);
    // The counter is already past the build time, and both have to be back at 0 or the splice
    // would still look under way.
    me->setBuildTimeCounter(61);
    me->finishSplice(false);
    EXPECT_EQ(me->getProfession(), doctor);
    EXPECT_EQ(me->getExpectedProfession(), 0);
    EXPECT_EQ(me->getBuildTime(), 0.0f);
    EXPECT_EQ(me->getBuildTimeCounter(), 0.0f);
    EXPECT_EQ(me->getName(), maleName);

    Human* her = clone(0, "Tabula Rasa");
    her->setMale(false);
    her->setBody("Female1.png");
    her->setExpectedProfession(doctor);
    her->finishSplice(false);
    EXPECT_EQ(her->getName(), femaleName);

    Human* again = clone(0, "Tabula Rasa");
    again->setExpectedProfession(doctor);
    again->finishSplice(true);
    const std::string name = again->getName();
    // Keeps the subtraction below from wrapping round: a name shorter than the suffix would make
    // substr throw.
    ASSERT_GE(name.size(), lastName.size() + 1);
    // Checks just the ending with its space, as the test doesn't fix the first name.
    EXPECT_EQ(name.substr(name.size() - lastName.size() - 1), " " + lastName);

    // A job the table does not hold: the clone keeps its name.
    Human* unknown = clone(0, "Tabula Rasa");
    unknown->setExpectedProfession(99999);
    unknown->finishSplice(false);
    EXPECT_EQ(unknown->getProfession(), 99999);
    EXPECT_EQ(unknown->getName(), "Tabula Rasa");
}

// Takes the first neutral job the table happens to give, so the test doesn't depend on a certain
// job number.
TEST_F(HumanRulesTest, aFemaleCloneOfANeutralJobGetsTheNeutralBody)
{
    int neutral = 0;
    for (const auto& element : *game->getJobsDictionary()) {
        auto* entry = engine::dynamicCast<engine::Dictionary>(element.object);
        if (entry && Utilities::getValueSafely(entry, "Neutral Female?") == "1") {
            // The table's keys are job numbers written as text.
            neutral = std::stoi(element.strKey);
            break;
        }
    }
    ASSERT_GT(neutral, 0) << "the jobs table has a neutral job";
    // The male clone is the counterpart: the same job has to leave his body as it was.
    for (bool male : {false, true}) {
        Human* me = clone(0, "Tabula Rasa");
        me->setMale(male);
        me->setBody(male ? "Male1.png" : "Female1.png");
        me->setExpectedProfession(neutral);
        me->finishSplice(false);
        EXPECT_EQ(me->getBody(), male ? "Male1.png" : "Neutral1.png") << male;
    }
}

// Each lookup that can't succeed has to give null instead of reading past the list. Index 5 is out
// of range because the city has a single clone, at index 0.
TEST_F(HumanRulesTest, aRecordIndexOutOfRangeNamesNoClone)
{
    clone(doctor, "Doc");
    record(doctor, 5);
    EXPECT_EQ(Human::mainCloneOf(Human::jobRecord(doctor)), nullptr);
    EXPECT_EQ(Human::jobRecord(0), nullptr);
    // The vet is a real job, but no record was made for it here.
    EXPECT_EQ(Human::jobRecord(vet), nullptr);
    EXPECT_EQ(Human::mainCloneOf(nullptr), nullptr);
}

} // namespace
