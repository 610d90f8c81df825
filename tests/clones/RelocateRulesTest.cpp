// Where the relocate menu may send a clone, on the game state alone: the
// rows it offers by the page it is on, the hotel's paid stay, the altar,
// and the mothership, each with its refusals changing nothing.

#include "support/GameTest.h"

#include "CloneCitySupport.h"

#include "city/Terrain.h"
#include "city/VacationSystem.h"
#include "clones/Human.h"
#include "clones/RelocateRules.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "progression/AchievementSystem.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/ValueBox.h"

#include <string>

namespace {

using RelocateRules::From;
using RelocateRules::Outcome;

// Builds a one-clone city on a fresh game state and calls RelocateRules directly, comparing the
// state before and after each move. The fixture starts every test with 25 Zenium and Ada, a
// scientist who lives in one building and works in another, so one move can be checked against
// purse, home, workplace, hotel rooms, altar and clone list. The tests pass a From value with most
// moves, because the page the clone is sent from decides which place is vacated. Refusals end in
// expectStillAtHomeAndWork and successful moves in expectGoneFromHomeAndWork or in direct lookups.
constexpr int kGenomeSpire = 1;
constexpr int kCottage = 1001;

class RelocateRulesTest : public gftest::FreshGameTest {
protected:
    // The order matters: `state` is read only after the base set-up, the empty lists go in before
    // clones and buildings are made, and the job number is known before a clone or a work slot
    // needs it.
    void SetUp() override
    {
        FreshGameTest::SetUp();
        game = state;
        game->setAllTerrain(engine::Array::create());
        game->setAllHuman(engine::Array::create());
        game->setBux(25);
        scientist = game->ReturnJobTypeNumber("Scientist");
        // Ends SetUp here when the job name has no positive number, before Ada is made with a
        // wrong profession.
        ASSERT_GT(scientist, 0);
        home = clonecity::building(kCottage, 8, 8);
        spire = clonecity::building(kGenomeSpire, 2, 3);
        ada = clone("Ada", home);
        clonecity::employ(ada, spire, clonecity::slotFor(spire, scientist));
    }

    // A level-2 scientist, one of the city's clones, living in the first
    // free slot of `at` when given.
    Human* clone(const std::string& name, Terrain* at = nullptr) { return clonecity::clone(scientist, name, at, 2); }
    static int slotFor(Terrain* cell, int job) { return clonecity::slotFor(cell, job); }
    // The altar counts as built when its key is in the built dictionary, so adding or removing
    // this one entry is enough to switch it.
    void buildAltar() { game->getBuiltDict()->setObject(ValueBox::valueWithValue({4, 4}), building::ALTAR); }
    engine::Dictionary* rooms() const { return game->getVacationSys()->getRoomDict(); }
    void fillHotel()
    {
        // Rooms are numbered from 1, so the loop runs once for each unlocked room and includes the
        // last number. Every guest is a new homeless clone, which leaves Ada outside the hotel.
        for (int room = 1; room <= game->getVacationSys()->getUnlockedAmount(); ++room) {
            game->getVacationSys()->addGuestToRoom(clone("Guest"));
        }
    }

    void expectStillAtHomeAndWork() const { clonecity::HomeAndWork{home, spire, ada, scientist}.expectStillThere(); }
    // Checks both sides of the link: the two buildings no longer hold Ada, and her own residence
    // and workplace are cleared. A move that updated only one side would fail here.
    void expectGoneFromHomeAndWork() const
    {
        clonecity::HomeAndWork{home, spire, ada, scientist}.expectGoneFromBoth();
        EXPECT_EQ(ada->getResidence(), Human::NO_LOCATION);
        EXPECT_EQ(ada->getWorkPlace(), Human::NO_LOCATION);
    }

    // The same object as the base fixture's `state`. It and the pointers below are set again by
    // each SetUp, so a pointer copied before a restart must not be used after it.
    SharedData* game = nullptr;
    int scientist = 0;
    Terrain* home = nullptr;
    Terrain* spire = nullptr;
    Human* ada = nullptr;
};

TEST_F(RelocateRulesTest, EachRowIsOfferedOnlyWhereItCanAct)
{
    // The first three fields after the label are the input; `hotel` and `altar` are the rows
    // expected on offer.
    struct Case {
        const char* what;
        bool hotelBuilt;
        bool altarBuilt;
        From from;
        bool hotel;
        bool altar;
    };
    // With both built, the city's page offers both rows, while a guest's page drops the hotel and
    // the altar's page drops the altar: a clone is not offered the place it is already in.
    const Case cases[] = {
        {"nothing built", false, false, From::City, false, false},
        {"both built", true, true, From::City, true, true},
        {"a guest's page", true, true, From::Hotel, false, true},
        {"the altar's page", true, true, From::Altar, true, false},
        {"a guest's page, no altar", true, false, From::Hotel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->setIsHotelBuilt(c.hotelBuilt);
        // All rows share one game, so the altar of the previous row is taken away first. Without
        // this the last row, which expects no altar, would still find one.
        game->getBuiltDict()->removeObjectForKey(building::ALTAR);
        if (c.altarBuilt) {
            buildAltar();
        }
        const RelocateRules::Offers offers = RelocateRules::offersFor(c.from);
        // The built flags report what stands in the city whatever the page. On a guest's page
        // hotelBuilt is true although the hotel row is not offered.
        EXPECT_EQ(offers.hotelBuilt, c.hotelBuilt);
        EXPECT_EQ(offers.altarBuilt, c.altarBuilt);
        EXPECT_EQ(offers.hotel, c.hotel);
        EXPECT_EQ(offers.altar, c.altar);
        EXPECT_TRUE(offers.mothership);
    }
}

TEST_F(RelocateRulesTest, TheHotelChargesAndChecksTheCloneIn)
{
    game->setIsHotelBuilt(true);
    ASSERT_TRUE(RelocateRules::hotelHasRoom());
    EXPECT_EQ(RelocateRules::checkIn(ada, From::City), Outcome::Done);
    // One night's check-in costs 1 Zenium: 25 becomes 24.
    EXPECT_EQ(game->getBux(), 24);
    // The first guest of an empty hotel gets room 1.
    EXPECT_EQ(rooms()->objectForKey(1), ada);
    expectGoneFromHomeAndWork();
    EXPECT_TRUE(game->getAllHuman()->containsObject(ada)) << "a guest stays one of the city's clones";
}

TEST_F(RelocateRulesTest, TheHotelRefusesAFullHouseBeforeThePriceAndChangesNothing)
{
    struct Case {
        const char* what;
        bool full;
        int bux;
        Outcome expected;
    };
    // The last row fails both conditions at once, and its HotelFull result is what shows that
    // rooms are checked before the purse.
    const Case cases[] = {
        {"no Zenium", false, 0, Outcome::NotEnoughZenium},
        {"every room taken", true, 5, Outcome::HotelFull},
        {"every room taken and no Zenium", true, 0, Outcome::HotelFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restarts the fixture by hand so that guests and purse of one row don't reach the next.
        // The purse is set after this, since SetUp puts it back to 25.
        TearDown();
        SetUp();
        game->setIsHotelBuilt(true);
        game->setBux(c.bux);
        if (c.full) {
            fillHotel();
        }
        // Having room depends on the guests alone: the row with an empty purse still has room.
        EXPECT_EQ(RelocateRules::hotelHasRoom(), !c.full);
        // Counted after the hotel is filled, so the comparison below sees only what checkIn itself
        // did.
        const std::size_t guests = rooms()->count();
        EXPECT_EQ(RelocateRules::checkIn(ada, From::City), c.expected);
        EXPECT_EQ(game->getBux(), c.bux);
        EXPECT_EQ(rooms()->count(), guests);
        expectStillAtHomeAndWork();
    }
}

TEST_F(RelocateRulesTest, TheAltarsCloneSentToTheHotelLeavesTheAltarAndNoOtherDoes)
{
    game->setIsHotelBuilt(true);
    buildAltar();
    game->setHumanInAltar(ada);
    // From::Altar is what makes check-in empty the altar as well as fill a room.
    EXPECT_EQ(RelocateRules::checkIn(ada, From::Altar), Outcome::Done);
    EXPECT_EQ(game->getHumanInAltar(), nullptr);
    EXPECT_EQ(rooms()->objectForKey(1), ada);

    // From the city's page the altar keeps whom it holds.
    Human* bo = clone("Bo");
    game->setHumanInAltar(bo);
    // Cy takes a room while Bo is in the altar. Clearing the altar on every check-in would wrongly
    // drop Bo.
    EXPECT_EQ(RelocateRules::checkIn(clone("Cy"), From::City), Outcome::Done);
    EXPECT_EQ(game->getHumanInAltar(), bo);
}

TEST_F(RelocateRulesTest, TheAltarTakesTheCloneForFreeUnlessItHoldsOne)
{
    buildAltar();
    Human* other = clone("Bo");
    game->setHumanInAltar(other);
    EXPECT_TRUE(RelocateRules::altarTaken());
    // A taken altar refuses the newcomer and keeps its holder; Ada is neither swapped in nor moved
    // out of her home.
    EXPECT_EQ(RelocateRules::sendToAltar(ada, From::City), Outcome::AltarTaken);
    EXPECT_EQ(game->getHumanInAltar(), other);
    expectStillAtHomeAndWork();

    // Only the altar's holder changes between the two calls, so the same request now succeeds.
    game->setHumanInAltar(nullptr);
    EXPECT_FALSE(RelocateRules::altarTaken());
    EXPECT_EQ(RelocateRules::sendToAltar(ada, From::City), Outcome::Done);
    EXPECT_EQ(game->getHumanInAltar(), ada);
    // The purse is still the 25 of SetUp, unlike after a move to the hotel or the mothership.
    EXPECT_EQ(game->getBux(), 25);
    expectGoneFromHomeAndWork();
}

TEST_F(RelocateRulesTest, AGuestSentToTheAltarLeavesItsRoomOnly)
{
    buildAltar();
    Human* twin = clone("Ada");
    // The twin goes in first and gets room 1, Ada room 2. A search by name would stop at room 1
    // and evict the wrong guest.
    game->getVacationSys()->addGuestToRoom(twin);
    game->getVacationSys()->addGuestToRoom(ada);
    EXPECT_EQ(RelocateRules::sendToAltar(ada, From::Hotel), Outcome::Done);
    EXPECT_EQ(game->getHumanInAltar(), ada);
    EXPECT_EQ(rooms()->objectForKey(1), twin) << "a guest of the same name stays";
    EXPECT_EQ(rooms()->objectForKey(2), nullptr);

    // From the city's page no room is looked at.
    game->setHumanInAltar(nullptr);
    EXPECT_EQ(RelocateRules::sendToAltar(twin, From::City), Outcome::Done);
    EXPECT_EQ(rooms()->objectForKey(1), twin);
}

TEST_F(RelocateRulesTest, TheMothershipChargesAndDeletesTheCloneFromEverywhere)
{
    game->setIsHotelBuilt(true);
    // Ada is put in a room and in the altar while she still has her home and job, so a single call
    // must clear all four places.
    game->getVacationSys()->addGuestToRoom(ada);
    game->setHumanInAltar(ada);
    game->getAchievementSys()->setPopulationCount(5);
    // Leaving the city's list may drop the last reference. This one keeps the pointer valid for
    // the checks that follow, and is given back at the end.
    ada->retain();

    EXPECT_EQ(RelocateRules::sendToMothership(ada), Outcome::Done);
    EXPECT_EQ(game->getBux(), 24);
    EXPECT_FALSE(game->getAllHuman()->containsObject(ada));
    EXPECT_EQ(home->getHumanSlot()->objectForKey(0), nullptr);
    // Ada was the only worker, so no production may remain once she is gone.
    EXPECT_EQ(spire->getTotalProductionRate(), 0);
    EXPECT_EQ(game->getHumanInAltar(), nullptr);
    EXPECT_EQ(rooms()->count(), 0u);
    EXPECT_EQ(game->getAchievementSys()->getPopulationCount(), 4);
    ada->release();
}

TEST_F(RelocateRulesTest, TheMothershipFindsTheCloneFirstThenCharges)
{
    game->getAchievementSys()->setPopulationCount(5);
    // Not one of the city's clones: nothing is paid, whatever the purse.
    Human* stranger = Human::create();
    stranger->setName("Nobody");
    stranger->setProfession(scientist);
    // With 25 the purse could pay, with 0 it could not, yet both give NotInCity. The empty purse
    // shows that the clone is looked up before the price.
    for (int bux : {25, 0}) {
        game->setBux(bux);
        EXPECT_EQ(RelocateRules::sendToMothership(stranger), Outcome::NotInCity) << bux;
        EXPECT_EQ(game->getBux(), bux);
    }
    // A null clone takes the same refusal as a stranger.
    EXPECT_EQ(RelocateRules::sendToMothership(nullptr), Outcome::NotInCity);

    game->setBux(0);
    EXPECT_EQ(RelocateRules::sendToMothership(ada), Outcome::NotEnoughZenium);
    expectStillAtHomeAndWork();
    EXPECT_EQ(game->getAchievementSys()->getPopulationCount(), 5);
}

TEST_F(RelocateRulesTest, TheMothershipLeavesAnotherCloneOfTheSameNameAlone)
{
    // The twin shares Ada's name and home and sits in slot 1, behind her in slot 0. Removal has to
    // go by object, because a match by name could delete either.
    Human* twin = clone("Ada", home);
    game->setHumanInAltar(twin);
    ada->retain();
    EXPECT_EQ(RelocateRules::sendToMothership(ada), Outcome::Done);
    EXPECT_FALSE(game->getAllHuman()->containsObject(ada));
    EXPECT_TRUE(game->getAllHuman()->containsObject(twin));
    EXPECT_EQ(game->getHumanInAltar(), twin);
    EXPECT_EQ(home->getHumanSlot()->objectForKey(1), twin);
    ada->release();
}

} // namespace
