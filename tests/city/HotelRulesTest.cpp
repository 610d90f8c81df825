// The hotel's guests coming back to work, on the game state alone: the
// rebate's draws, the home found (or not) before anything moves, the
// workplace that must still have a slot of the job, the altar's clone,
// and clones told apart by themselves, not by their names.

#include "support/GameTest.h"

#include "clones/CloneCitySupport.h"

#include "city/HotelRules.h"
#include "city/Terrain.h"
#include "city/VacationSystem.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "progression/AchievementSystem.h"
#include "state/SharedData.h"
#include "state/ValueBox.h"

#include <string>

namespace {

using HotelRules::Away;
using HotelRules::Outcome;

constexpr int kGenomeSpire = 1; // six slots, Scientist in slots 0 and 3
constexpr int kClinic = 2;      // Doctor, Veterinarian, Herbalist
constexpr int kCottage = 1001;  // two beds

// Every test builds its own cells, checks guests in and calls returnToWork with a fixed draw, so
// its outcome does not hang on chance. Homes, slots, rooms and Zenium are then read from the
// shared game state.
class HotelRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        game = state;
        // Cells, clones and marked beds all start empty, so a home that returnToWork finds can
        // only be one the test itself built.
        game->setAllTerrain(engine::Array::create());
        game->setAllHuman(engine::Array::create());
        game->getMarkResidenceSlotArray()->removeAllObjects();
        game->setBux(10);
        scientist = game->ReturnJobTypeNumber("Scientist");
        ASSERT_GT(scientist, 0);
        alerts = gftest::GeneralAlerts::start();
    }
    void TearDown() override
    {
        alerts->stop();
        FreshGameTest::TearDown();
    }

    VacationSystem* hotel() const { return game->getVacationSys(); }

    // A level-2 scientist of the city checked into the hotel.
    Human* guest(const std::string& name)
    {
        // No home is passed, so the guest starts without a residence; expectUnchanged counts on
        // that.
        Human* made = clonecity::clone(scientist, name, nullptr, 2);
        made->sentOnVacation();
        hotel()->addGuestToRoom(made);
        return made;
    }

    // What a refusal must leave as it was.
    struct Before {
        int bux;
        int room;
        unsigned homeResidents;
        int workRate;
    };
    // Home and work may be null and then count as 0. Pass the same cells to expectUnchanged, and
    // take the snapshot after the last change to the setup.
    Before before(Human* clone, Terrain* home, Terrain* work) const
    {
        return {game->getBux(), hotel()->roomOf(clone), home ? static_cast<unsigned>(home->getHumanSlot()->count()) : 0u,
                work ? work->getTotalProductionRate() : 0};
    }
    void expectUnchanged(const Before& was, Human* clone, Terrain* home, Terrain* work, const char* what) const
    {
        EXPECT_EQ(game->getBux(), was.bux) << what;
        EXPECT_EQ(hotel()->roomOf(clone), was.room) << what;
        if (home) {
            EXPECT_EQ(home->getHumanSlot()->count(), was.homeResidents) << what;
        }
        if (work) {
            EXPECT_EQ(work->getTotalProductionRate(), was.workRate) << what;
            EXPECT_EQ(work->slotOfHuman(clone), Terrain::NO_SLOT) << what;
        }
        // Checked against NO_LOCATION and not against the snapshot, so this helper suits only
        // clones that had no home or job before the call.
        EXPECT_EQ(clone->getResidence(), Human::NO_LOCATION) << what;
        EXPECT_EQ(clone->getWorkPlace(), Human::NO_LOCATION) << what;
    }

    SharedData* game = nullptr;
    gftest::GeneralAlerts* alerts = nullptr;
    int scientist = 0;
};

TEST_F(HotelRulesTest, TheRebateFollowsTheDrawAndIsPaidOnceAsZeniumGained)
{
    struct Case {
        int draw;
        int rebate;
    } cases[] = {{1, 0}, {54, 0}, {55, 1}, {88, 1}, {89, 2}, {100, 2}};
    // The draws stand at both ends of three bands: 1 to 54 pay nothing, 55 to 88 pay 1, and 89 to
    // 100 pay 2.
    for (const Case& c : cases) {
        EXPECT_EQ(HotelRules::rebateFor(c.draw), c.rebate) << c.draw;
    }
    // Checks the range of the random draw, not how often each rebate comes up.
    for (int i = 0; i < 200; ++i) {
        const int draw = HotelRules::drawRebate();
        ASSERT_GE(draw, 1);
        ASSERT_LE(draw, HotelRules::kRebateDraws);
    }

    for (const Case& c : cases) {
        // New cells on every pass. Otherwise the cottage's two beds and the spire's two scientist
        // slots would be full after two cases, and the third would be refused.
        game->setAllTerrain(engine::Array::create());
        Terrain* home = clonecity::building(kCottage, 0, 0);
        Terrain* spire = clonecity::building(kGenomeSpire, 4, 0);
        Human* ada = guest("Ada");
        // Read anew each time because the rebates add up: 0, 0, 1, 1, 2 and 2 take the city from
        // 10 to 16 over the six cases.
        const int bux = game->getBux();
        const int gained = game->getLifeTimeBuxGain();
        const int purchased = game->getLifeTimeBuxPurchased();
        const HotelRules::Returned back = HotelRules::returnToWork(ada, spire, Away::Hotel, c.draw);
        ASSERT_EQ(back.outcome, Outcome::Done) << c.draw;
        EXPECT_EQ(back.rebate, c.rebate) << c.draw;
        EXPECT_EQ(game->getBux(), bux + c.rebate) << c.draw;
        EXPECT_EQ(game->getLifeTimeBuxGain(), gained + c.rebate) << c.draw;
        EXPECT_EQ(game->getLifeTimeBuxPurchased(), purchased) << "given, not bought";
        EXPECT_EQ(home->slotOfHuman(ada), 0);
    }
}

TEST_F(HotelRulesTest, AGuestBackAtWorkHasAHomeAJobSlotAndAFreeRoomBehind)
{
    Terrain* home = clonecity::building(kCottage, 0, 0);
    Terrain* spire = clonecity::building(kGenomeSpire, 4, 0);
    // Bo checks in first and takes room 1, so Ada stands in room 2. Freeing simply the first taken
    // room would then send away the wrong guest.
    Human* first = guest("Bo");
    Human* ada = guest("Ada");
    ASSERT_EQ(hotel()->roomOf(ada), 2);

    // A draw of 1 pays no rebate, which is why no alert is expected further down.
    const HotelRules::Returned back = HotelRules::returnToWork(ada, spire, Away::Hotel, 1);
    ASSERT_EQ(back.outcome, Outcome::Done);
    EXPECT_EQ(hotel()->roomOf(ada), 0);
    EXPECT_EQ(hotel()->guestIn(1), first) << "the other guest stays";
    EXPECT_EQ(home->slotOfHuman(ada), 0);
    EXPECT_EQ(ada->getResidence(), home->getLocation());
    EXPECT_EQ(spire->slotOfHuman(ada), clonecity::slotFor(spire, scientist));
    EXPECT_EQ(ada->getWorkPlace(), spire->getLocation());
    EXPECT_EQ(spire->getTotalProductionRate(), 2) << "the clone's level";
    EXPECT_TRUE(alerts->messages.empty());

    // The list has one entry per room, with room n at index n - 1 and null for an empty room.
    const std::vector<Human*> rooms = HotelRules::guestsByRoom();
    ASSERT_EQ(rooms.size(), 6u);
    EXPECT_EQ(rooms[0], first);
    EXPECT_EQ(rooms[1], nullptr);

    // Ada is no longer in a room, so the call stops before it pays or employs. A draw of 100 would
    // have paid 2, and a second hiring would have raised the rate from 2 to 4.
    EXPECT_EQ(HotelRules::returnToWork(ada, spire, Away::Hotel, 100).outcome, Outcome::NotAway)
        << "a second tap on a page already answered";
    EXPECT_EQ(spire->getTotalProductionRate(), 2);
}

TEST_F(HotelRulesTest, WithoutAHomeTheGuestStaysAndNothingChanges)
{
    Terrain* spire = clonecity::building(kGenomeSpire, 4, 0);
    Terrain* full = clonecity::building(kCottage, 0, 0);
    // Two lodgers fill both beds, and the other cottage is unfinished, so two houses stand and
    // neither can take a guest.
    clonecity::clone(0, "Lodger", full);
    clonecity::clone(0, "Lodger", full);
    Terrain* building = clonecity::building(kCottage, 8, 0);
    building->setBuildTime(500);
    Human* ada = guest("Ada");
    const Before was = before(ada, full, spire);

    // The draw of 100 would pay 2 on success; the rebate of 0 shows that a refusal pays nothing
    // whatever was drawn.
    const HotelRules::Returned back = HotelRules::returnToWork(ada, spire, Away::Hotel, 100);
    EXPECT_EQ(back.outcome, Outcome::NotEnoughHouses);
    EXPECT_EQ(back.rebate, 0);
    ASSERT_EQ(alerts->messages.size(), 1u);
    EXPECT_EQ(alerts->messages[0], "NOT ENOUGH HOUSES");
    expectUnchanged(was, ada, full, spire, "no free bed");
    EXPECT_EQ(building->getHumanSlot()->count(), 0u) << "a house still being built takes no one";
}

TEST_F(HotelRulesTest, AWorkplaceWithoutAFreeSlotOfTheJobIsRefused)
{
    Terrain* home = clonecity::building(kCottage, 0, 0);
    Terrain* spire = clonecity::building(kGenomeSpire, 4, 0);
    // Takes both scientist slots, 0 and 3, and leaves the other four empty. The spire still has
    // room, but none for this job.
    clonecity::employ(clonecity::clone(scientist, "Other"), spire, clonecity::slotFor(spire, scientist, 0));
    clonecity::employ(clonecity::clone(scientist, "Other"), spire, clonecity::slotFor(spire, scientist, 1));
    Terrain* clinic = clonecity::building(kClinic, 8, 0);
    Terrain* unfinished = clonecity::building(kGenomeSpire, 12, 0);
    unfinished->setBuildTime(500);
    Human* ada = guest("Ada");
    struct Case {
        const char* what;
        Terrain* cell;
    } cases[] = {
        {"every scientist slot taken", spire},
        {"no slot of the job", clinic},
        {"still being built", unfinished},
        {"a home, not a workplace", home},
        {"no cell", nullptr},
    };
    for (const Case& c : cases) {
        // The cottage is already watched as the home, so when it is also the cell under test it is
        // not passed a second time as a workplace.
        const Before was = before(ada, home, c.cell == home ? nullptr : c.cell);
        EXPECT_EQ(HotelRules::returnToWork(ada, c.cell, Away::Hotel, 100).outcome, Outcome::WorkplaceFull) << c.what;
        expectUnchanged(was, ada, home, c.cell == home ? nullptr : c.cell, c.what);
    }
    // Unlike a missing house, a full workplace is reported through the outcome alone and raises no
    // alert.
    EXPECT_TRUE(alerts->messages.empty());
}

TEST_F(HotelRulesTest, AMarkedBedIsUsedOnlyWhileItIsStillFreeInAFinishedHome)
{
    Terrain* home = clonecity::building(kCottage, 0, 0);
    Terrain* marked = clonecity::building(kCottage, 8, 0);
    Terrain* spire = clonecity::building(kGenomeSpire, 4, 0);
    struct Case {
        const char* what;
        bool taken;
        bool unfinished;
        Terrain* expectedHome;
    } cases[] = {
        {"a free marked bed", false, false, marked},
        {"a marked bed taken since", true, false, home},
        {"a marked bed in a house being rebuilt", false, true, home},
    };
    for (const Case& c : cases) {
        // Each case starts from empty beds and slots and a rate of 0, since the Ada of the case
        // before still fills a bed and a slot.
        for (Terrain* cell : {home, marked}) {
            cell->getHumanSlot()->removeAllObjects();
        }
        spire->getHumanSlot()->removeAllObjects();
        spire->setTotalProductionRate(0);
        marked->setBuildTime(c.unfinished ? 500 : 0);
        if (c.taken) {
            // The lodger takes bed 1, the very bed marked below. Bed 0 of that cottage stays free,
            // yet the guest is expected in the other cottage, which was built first.
            marked->getHumanSlot()->setObject(clonecity::clone(0, "Lodger"), 1);
        }
        // In the first case both cottages are empty, so landing in the marked one shows that the
        // mark goes before the ordinary search.
        Terrain::markResidenceSlot(marked->getLocation(), 1);
        Human* ada = guest("Ada");
        ASSERT_EQ(HotelRules::returnToWork(ada, spire, Away::Hotel, 1).outcome, Outcome::Done) << c.what;
        EXPECT_EQ(ada->getResidence(), c.expectedHome->getLocation()) << c.what;
        EXPECT_NE(c.expectedHome->slotOfHuman(ada), Terrain::NO_SLOT) << c.what;
        // The mark is used up in all three cases, also when its bed could not be taken.
        EXPECT_EQ(game->getMarkResidenceSlotArray()->count(), 0u) << c.what;
    }
}

// All three clones share name, job and level, so only the identity of the object can tell them
// apart.
TEST_F(HotelRulesTest, TwoClonesOfOneNameAreToldApart)
{
    Terrain* home = clonecity::building(kCottage, 0, 0);
    Terrain* spire = clonecity::building(kGenomeSpire, 4, 0);
    // A namesake lives in the only house with one bed free: it is not the
    // guest's old home, so the guest takes the free bed.
    Human* resident = clonecity::clone(scientist, "Ada", home, 2);
    // The twin checks in first and holds room 1, with Ada in room 2. A search by name from the
    // first room would free the twin's room.
    Human* twin = guest("Ada");
    Human* ada = guest("Ada");

    ASSERT_EQ(HotelRules::returnToWork(ada, spire, Away::Hotel, 1).outcome, Outcome::Done);
    EXPECT_EQ(hotel()->roomOf(twin), 1) << "its namesake keeps its room";
    EXPECT_EQ(hotel()->roomOf(ada), 0);
    EXPECT_EQ(home->slotOfHuman(resident), 0);
    EXPECT_EQ(home->slotOfHuman(ada), 1);

    // With the house full, the twin finds no home in its namesake's bed.
    EXPECT_EQ(HotelRules::returnToWork(twin, spire, Away::Hotel, 1).outcome, Outcome::NotEnoughHouses);
    EXPECT_EQ(hotel()->roomOf(twin), 1);

    // Removing a clone that is no guest frees no room of its name.
    hotel()->removeGuestFromRoom(resident);
    EXPECT_EQ(hotel()->roomOf(twin), 1);
}

TEST_F(HotelRulesTest, AnOldSavesUnlinkedRoomIsFoundByName)
{
    // This Ada is one of the city's clones but holds no room herself, so removing her cannot match
    // a room by identity and has to go by name.
    Human* ada = clonecity::clone(scientist, "Ada");
    ada->sentOnVacation();
    Human* linkedNamesake = guest("Ada");
    // A room that holds a copy, not one of the city's clones.
    Human* copy = Human::create();
    copy->setName("Ada");
    copy->setProfession(scientist);
    // Put straight into the room dictionary, past addGuestToRoom, because the copy must not be one
    // of the city's clones. Room 1 already holds the linked namesake.
    hotel()->getRoomDict()->setObject(copy, 4);

    // Room 1 has the right name too, but its guest is a clone of the city in its own right and is
    // passed over. Room 4 holds the copy and is freed.
    hotel()->removeGuestFromRoom(ada);
    EXPECT_EQ(hotel()->guestIn(4), nullptr) << "the unlinked copy of its name";
    EXPECT_EQ(hotel()->roomOf(linkedNamesake), 1) << "a linked namesake stays";
    hotel()->removeGuestFromRoom(ada);
    EXPECT_EQ(hotel()->roomOf(linkedNamesake), 1) << "nothing more of its name to free";
}

TEST_F(HotelRulesTest, TheAltarsCloneComesBackWithoutARebateAndFreesTheAltar)
{
    Terrain* home = clonecity::building(kCottage, 0, 0);
    Terrain* spire = clonecity::building(kGenomeSpire, 4, 0);
    Human* ada = clonecity::clone(scientist, "Ada", nullptr, 2);
    // Ada is away but neither in a room nor at the altar yet, so the first call below finds
    // nothing to bring back.
    ada->sentOnVacation();
    Human* other = guest("Bo");

    EXPECT_EQ(HotelRules::returnToWork(ada, spire, Away::Altar, 100).outcome, Outcome::NotAway)
        << "not at the altar";
    EXPECT_EQ(HotelRules::returnToWork(other, spire, Away::Altar, 100).outcome, Outcome::NotAway)
        << "a guest is not the altar's";
    game->setHumanInAltar(ada);
    const int bux = game->getBux();
    // The draw that pays a hotel guest 2 pays nothing here, and the balance stays as it was.
    const HotelRules::Returned back = HotelRules::returnToWork(ada, spire, Away::Altar, 100);
    ASSERT_EQ(back.outcome, Outcome::Done);
    EXPECT_EQ(back.rebate, 0);
    EXPECT_EQ(game->getBux(), bux);
    EXPECT_EQ(game->getHumanInAltar(), nullptr);
    EXPECT_EQ(home->slotOfHuman(ada), 0);
    EXPECT_EQ(spire->slotOfHuman(ada), clonecity::slotFor(spire, scientist));
    EXPECT_EQ(hotel()->roomOf(other), 1);
}

TEST_F(HotelRulesTest, AGuestFillingTheSixthSlotCountsTheFullWorkplaceOnce)
{
    // Only its free bed matters: without a home the return would be refused before the last slot
    // is filled.
    clonecity::building(kCottage, 0, 0);
    Terrain* spire = clonecity::building(kGenomeSpire, 4, 0);
    const int scientistSlot = clonecity::slotFor(spire, scientist);
    for (int slot = 0; slot < spire->getWorkerSlot(); ++slot) {
        if (slot != scientistSlot) {
            // The fillers go straight into the slot dictionary, whatever job a slot asks for. That
            // fills five of six slots without the hiring that would count the workplace as full.
            spire->getHumanSlot()->setObject(clonecity::clone(0, "Filler"), slot);
        }
    }
    AchievementSystem* achievements = game->getAchievementSys();
    // The flag must still be down here, or the check at the end would prove nothing about Ada's
    // return.
    ASSERT_FALSE(achievements->getFullyOccupyOnce());
    Human* ada = guest("Ada");
    ASSERT_EQ(HotelRules::returnToWork(ada, spire, Away::Hotel, 1).outcome, Outcome::Done);
    EXPECT_TRUE(achievements->getFullyOccupyOnce());
}

} // namespace
