// The clone popup's list of workplaces: which cell each row offers and in
// what state, and putting the clone to work from a row.

#include "HumanInfoTestSupport.h"

#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"

namespace {

using humaninfotest::HumanInfoTest;

// Builds a few cells and clones, then checks which cell and state a scientist is offered for the
// first workplace type. The table of cases asks listWorkplaces directly; the tests after it open
// the popup and read the offers, locations and rows it made from that list. Offer n, location n
// and row n + 1 belong together. The popup's list is a snapshot from its opening, so a cell's
// workers have to be placed before openFor, unless the test is about a list gone stale.
constexpr int kGenomeSpire = 1;

// One arrangement of the city and the state it should give. The arrangement is a plain function
// pointer, so its lambda can't capture and gets everything through its two parameters.
struct StateCase {
    const char* what;
    // Sets up the city around the scientist; returns nothing.
    void (*arrange)(HumanInfoTest& test, Human* scientist);
    // Also settles the location check: None expects no location, and any other state expects a
    // real one.
    Human::WorkplaceState expected;
};

// The lambdas of the table are not members of the fixture, so they can't reach its protected
// helpers. This class makes the needed ones public, and the lambdas cast their HumanInfoTest down
// to it, which holds because the test body passes its own object.
class WorkplaceStates : public HumanInfoTest, public ::testing::WithParamInterface<StateCase> {
public:
    Terrain* spire(float x, float y) { return building(kGenomeSpire, x, y); }
    using HumanInfoTest::employ;
    using HumanInfoTest::slotFor;
    // Has the same job as the clone under test, so it competes for the same slots.
    Human* another(const std::string& name) { return clone(scientist, name); }
    int job() const { return scientist; }
};

// The arrangement runs after the worker exists but before the list is asked for, so the offers
// reflect the finished city.
TEST_P(WorkplaceStates, TheOfferedCellOfATypeIsJudgedAsThePlayerWouldSeeIt)
{
    Human* worker = clone(scientist, "Ada");
    GetParam().arrange(*this, worker);
    const std::vector<Human::WorkplaceOffer> offers = worker->listWorkplaces();
    ASSERT_FALSE(offers.empty());
    ASSERT_EQ(offers.front().type, kGenomeSpire);
    EXPECT_EQ(offers.front().state, GetParam().expected) << GetParam().what;
    // Compares two truths, so it fails both for a missing cell that has a location and for a full
    // or unfinished one that has none.
    EXPECT_EQ(offers.front().location == Human::NO_LOCATION, GetParam().expected == Human::WorkplaceState::None);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkplaceStates,
    ::testing::Values(
        StateCase{"none built", [](HumanInfoTest&, Human*) {}, Human::WorkplaceState::None},
        StateCase{"under construction",
                  [](HumanInfoTest& t, Human*) {
                      Terrain* cell = static_cast<WorkplaceStates&>(t).spire(1, 1);
                      // 10 of 600 seconds are counted, so the cell stands but can't take workers
                      // yet.
                      cell->setBuildTime(600);
                      cell->setBuildTimeCounter(10);
                  },
                  Human::WorkplaceState::UnderConstruction},
        StateCase{"a free slot", [](HumanInfoTest& t, Human*) { static_cast<WorkplaceStates&>(t).spire(1, 1); },
                  Human::WorkplaceState::Free},
        StateCase{"employed there",
                  [](HumanInfoTest& t, Human* worker) {
                      auto& s = static_cast<WorkplaceStates&>(t);
                      Terrain* cell = s.spire(1, 1);
                      WorkplaceStates::employ(worker, cell, WorkplaceStates::slotFor(cell, s.job(), 0));
                  },
                  Human::WorkplaceState::Employed},
        StateCase{"both scientist slots taken",
                  [](HumanInfoTest& t, Human*) {
                      auto& s = static_cast<WorkplaceStates&>(t);
                      Terrain* cell = s.spire(1, 1);
                      // The last argument of slotFor picks the nth slot of the job, so Bo and Cy
                      // land in different slots and no scientist slot is left.
                      WorkplaceStates::employ(s.another("Bo"), cell, WorkplaceStates::slotFor(cell, s.job(), 0));
                      WorkplaceStates::employ(s.another("Cy"), cell, WorkplaceStates::slotFor(cell, s.job(), 1));
                  },
                  Human::WorkplaceState::Full},
        StateCase{"a slotless workplace is full, not free",
                  [](HumanInfoTest& t, Human*) {
                      Terrain* cell = static_cast<WorkplaceStates&>(t).spire(1, 1);
                      // With no slot jobs there is no taken slot to find either, so a check that
                      // merely looks for occupied slots would wrongly call this cell free.
                      cell->getHumanSlotJob()->removeAllObjects();
                  },
                  Human::WorkplaceState::Full},
        StateCase{"a full one, then one with room",
                  [](HumanInfoTest& t, Human*) {
                      auto& s = static_cast<WorkplaceStates&>(t);
                      Terrain* cell = s.spire(1, 1);
                      WorkplaceStates::employ(s.another("Bo"), cell, WorkplaceStates::slotFor(cell, s.job(), 0));
                      WorkplaceStates::employ(s.another("Cy"), cell, WorkplaceStates::slotFor(cell, s.job(), 1));
                      // Comes after the full cell, so the search has to go on past a full one to
                      // find this room.
                      s.spire(5, 5);
                  },
                  Human::WorkplaceState::Free},
        StateCase{"one with room, then one being built",
                  [](HumanInfoTest& t, Human*) {
                      auto& s = static_cast<WorkplaceStates&>(t);
                      s.spire(1, 1);
                      Terrain* later = s.spire(5, 5);
                      // The free cell before this one must settle the offer; letting the last cell
                      // win would give UnderConstruction.
                      later->setBuildTime(600);
                      later->setBuildTimeCounter(10);
                  },
                  Human::WorkplaceState::Free}));

// With a single spire standing, the first row is the free one and the rest show how types without
// a cell look.
TEST_F(HumanInfoTest, ListsEveryWorkplaceTypeOfTheJobWithOnlyFreeRowsEnabled)
{
    Terrain* spire = building(kGenomeSpire, 2, 3);
    Human* ada = clone(scientist, "Ada");
    const std::vector<Human::WorkplaceOffer> types = ada->listWorkplaces();
    ASSERT_FALSE(types.empty());
    HumanInfo* info = openFor(ada);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(page(), 6);
    // The loop below indexes the popup's lists by the clone's own list, so their lengths have to
    // match first.
    ASSERT_EQ(info->getOffers().size(), types.size());
    EXPECT_EQ(info->getOffers()[0].state, Human::WorkplaceState::Free);
    EXPECT_EQ(info->getLocations()[0], spire->getLocation());
    engine::MenuItem* first = info->getRow(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_NE(findText(first, "GENOME SPIRE"), nullptr);
    for (std::size_t n = 1; n < types.size(); ++n) {
        // Nothing else is built: greyed rows for cells that do not exist.
        EXPECT_EQ(info->getOffers()[n].state, Human::WorkplaceState::None);
        EXPECT_EQ(info->getLocations()[n], SharedData::noLocation());
        // Rows count from 1 and offers from 0: offer 1 is shown by row 2.
        engine::MenuItem* row = info->getRow(static_cast<int>(n) + 1);
        EXPECT_FALSE(row->isEnabled());
        auto* image = dynamic_cast<engine::Sprite*>(static_cast<engine::MenuItemSprite*>(row)->getNormalImage());
        EXPECT_EQ(image->getColor(), (engine::Color3B{128, 128, 128}));
    }
    EXPECT_NE(findText(info, "SCIENTIST"), nullptr);
    // A working clone shows its job's own name for the gender, not its own.
    auto* entry = engine::dynamicCast<engine::Dictionary>(game->getJobsDictionary()->objectForKey(std::to_string(scientist)));
    // The clone is named Ada, so a popup that printed its own name would fail here. The keys
    // follow getMale because this test doesn't set the gender itself.
    const std::string firstKey = ada->getMale() ? "MALE PRIORITY FIRST NAME" : "FEMALE PRIORITY FIRST NAME";
    const std::string lastKey = ada->getMale() ? "MALE PRIORITY LAST NAME" : "FEMALE PRIORITY LAST NAME";
    EXPECT_EQ(info->getNameLabel()->getString(),
              Utilities::toUpperCopy(Utilities::getValueSafely(entry, firstKey) + " " + Utilities::getValueSafely(entry, lastKey)));
}

// The row is both marked and disabled, so a tap can't send the clone to the place it already
// holds.
TEST_F(HumanInfoTest, TheEmployedRowIsMarkedAndCannotBeTakenAgain)
{
    Terrain* spire = building(kGenomeSpire, 2, 3);
    Human* ada = clone(scientist, "Ada");
    employ(ada, spire, slotFor(spire, scientist));
    HumanInfo* info = openFor(ada);
    ASSERT_NE(info, nullptr);
    engine::MenuItem* row = info->getRow(1);
    EXPECT_EQ(info->getOffers()[0].state, Human::WorkplaceState::Employed);
    EXPECT_FALSE(row->isEnabled());
    auto* marker = dynamic_cast<engine::Sprite*>(row->getChildByTag(HumanInfo::kRowMarkerTag));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getPictureName(), "CurrentlyEmployed.png");
}

// Follows one tap through all it changes: both spires' slots and production, the clone's
// workplace, and the popup itself. The spires' order of creation matters, since the first with
// room is the one offered.
TEST_F(HumanInfoTest, PickingAFreeWorkplaceMovesTheCloneThereWithItsProduction)
{
    // The first spire has room, so the walk stops there before the one
    // where Ada works now.
    Terrain* home = building(1001, 8, 8);
    Terrain* spire = building(kGenomeSpire, 5, 5);
    Terrain* old = building(kGenomeSpire, 2, 3);
    Human* ada = clone(scientist, "Ada", home, 2);
    employ(ada, old, slotFor(old, scientist));
    // Bo holds the first scientist slot, so Ada has to land in the second.
    employ(clone(scientist, "Bo"), spire, slotFor(spire, scientist, 0));

    HumanInfo* info = openFor(ada);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getOffers()[0].state, Human::WorkplaceState::Free);
    ASSERT_EQ(info->getLocations()[0], spire->getLocation());
    press(info->getRow(1));
    step(0.5);

    EXPECT_EQ(spire->getHumanSlot()->objectForKey(slotFor(spire, scientist, 1)), ada);
    // Bo adds level 1 and Ada level 2, giving 3; the old spire drops from 2 to 0.
    EXPECT_EQ(spire->getTotalProductionRate(), 1 + 2);
    EXPECT_EQ(ada->getWorkPlace(), spire->getLocation());
    EXPECT_EQ(old->getHumanSlot()->objectForKey(slotFor(old, scientist)), nullptr);
    EXPECT_EQ(old->getTotalProductionRate(), 0);
    EXPECT_EQ(home->getHumanSlot()->objectForKey(0), ada) << "the clone keeps its house";
    EXPECT_EQ(city->getPopupLayer(), nullptr) << "the popup closes";
    EXPECT_GE(timesPlayed("tap_03.mp3"), 1);
}

// The row was free when listed, but its last slot goes before the pick, so the pick has to check
// the cell again.
TEST_F(HumanInfoTest, AWorkplaceFilledSinceTheListWasMadeChangesNothing)
{
    Terrain* spire = building(kGenomeSpire, 5, 5);
    Human* ada = clone(scientist, "Ada");
    employ(clone(scientist, "Bo"), spire, slotFor(spire, scientist, 0));
    HumanInfo* info = openFor(ada);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getOffers()[0].state, Human::WorkplaceState::Free);
    employ(clone(scientist, "Cy"), spire, slotFor(spire, scientist, 1));

    // Calls the row's handler directly, with the offer still saying Free.
    info->SetWorkPlace(info->getRow(1));
    step(0.2);

    EXPECT_EQ(ada->getWorkPlace(), Human::NO_LOCATION);
    // Bo and Cy give 1 each; a 3 would mean Ada's level was added although she got no slot.
    EXPECT_EQ(spire->getTotalProductionRate(), 2);
    ASSERT_EQ(city->getPopupLayer(), info) << "the page stays, rebuilt";
    EXPECT_EQ(info->getOffers()[0].state, Human::WorkplaceState::Full);
    EXPECT_FALSE(info->getRow(1)->isEnabled());
}

} // namespace
