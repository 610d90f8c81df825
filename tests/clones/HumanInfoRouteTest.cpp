// How a player reaches the clone popup: a worker tapped in the building
// popup opens it, and its back button returns to that building's popup.

#include "city/BuildingInfoTestSupport.h"

#include "city/BuildingInfo.h"
#include "clones/Human.h"
#include "clones/HumanInfo.h"
#include "engine/menu/Menu.h"

namespace {

class HumanInfoRouteTest : public binfotest::BuildingInfoTest {};

TEST_F(HumanInfoRouteTest, AWorkerTappedInItsBuildingOpensItsPopupAndBackReturnsThere)
{
    constexpr int kGenomeSpire = 1;
    Terrain* spire = builtAt(20, 20, kGenomeSpire);
    // The slots have to exist before the move below, which puts Ada into one of them.
    spire->CreateHumanSlot(game()->getBuildingDictionary());
    const int scientist = game()->ReturnJobTypeNumber("Scientist");
    Human* ada = Human::createWithLocation(Human::NO_LOCATION);
    ada->setProfession(scientist);
    ada->setName("Ada");
    ASSERT_TRUE(ada->moveToWorkplace(spire));
    const int slot = spire->slotOfHuman(ada);

    BuildingInfo* info = openOn(spire);
    ASSERT_NE(info, nullptr);
    // Rows are tagged one above their slot, so a worker in slot 0 is found under tag 1.
    auto* row = dynamic_cast<engine::MenuItem*>(info->getResidentMenu()->getChildByTag(slot + 1));
    ASSERT_NE(row, nullptr);
    press(row);
    step(0.5);
    auto* clonePage = shown<HumanInfo>();
    ASSERT_NE(clonePage, nullptr);
    EXPECT_EQ(clonePage->getClone(), ada);
    // The clone's own workplace comes first among the offers.
    EXPECT_EQ(clonePage->getOffers().front().state, Human::WorkplaceState::Employed);

    // The way back needs to know which building it came from: beyond the popup's type, the game's
    // current location is checked to be the spire's.
    clonePage->backToPrevScreen();
    step(0.5);
    EXPECT_NE(shown<BuildingInfo>(), nullptr) << "back to the spire's popup";
    EXPECT_EQ(game()->getLocation(), spire->getLocation());
}

} // namespace
