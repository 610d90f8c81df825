// The hotel as a player meets it: the ENTER of its building page, the
// guest list with its rooms and its first-visit narrator, a guest's page
// that sends it back to work (or keeps it when no house is free), and the
// altar's clone page going back to the altar's page.

#include "BuildingInfoTestSupport.h"

#include "support/GameTest.h"

#include "city/GuestList.h"
#include "city/VacationSystem.h"
#include "clones/CustomHumanInfo.h"
#include "engine/base/Integer.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/SpriteFrameCache.h"
#include "ui/DropdownUI.h"

#include <string>

namespace {

constexpr int kHotel = 34;
constexpr int kClinic = 2;
constexpr int kCottage = 1001;

// Each test sets up cells with standing and clones with guest, then acts through popups and taps.
// A step follows every page change before the test looks for the new page with shown.
class HotelPagesTest : public binfotest::BuildingInfoTest {
protected:
    void SetUp() override
    {
        BuildingInfoTest::SetUp();
        // The alert recorder starts before the assertion below, because TearDown also runs after a
        // failed SetUp and calls stop on this pointer. The fixture stops the recorder but does not
        // delete it.
        alerts = gftest::GeneralAlerts::start();
        doctor = game()->ReturnJobTypeNumber("Doctor");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a job
        // number of 0.
        ASSERT_GT(doctor, 0);
    }
    void TearDown() override
    {
        alerts->stop();
        BuildingInfoTest::TearDown();
    }

    static void narratorSeen()
    {
        // Leaves the same value the third narrator click leaves. Without it the guest list opens
        // on page 17 with its room menu switched off, and a test that wants to tap a room would
        // have to click through the narration first.
        game()->getMiscSaveDictionary()->setObject(engine::Integer::create(1), GuestList::kFirstTimeKey);
    }
    // A finished building with the table's slots.
    Terrain* standing(float x, float y, int type)
    {
        Terrain* cell = builtAt(x, y, type);
        cell->CreateHumanSlot(game()->getBuildingDictionary());
        return cell;
    }
    // A level-2 doctor of the city checked into the hotel.
    Human* guest(const std::string& name)
    {
        Human* made = Human::createWithLocation(Human::NO_LOCATION);
        made->setProfession(doctor);
        made->setName(name);
        made->setLevel(2);
        made->setMale(true);
        // The clone is sent on vacation first and then given a room. The first guest of a test
        // gets room 1, which the tests below count on when they read row 1 or ask roomOf.
        made->sentOnVacation();
        game()->getVacationSys()->addGuestToRoom(made);
        return made;
    }
    GuestList* openList()
    {
        open(PopupId::GuestList);
        return shown<GuestList>();
    }
    static std::string rowText(const GuestList* list, int room, int tag)
    {
        engine::MenuItem* row = list->roomRow(room);
        auto* label = row ? dynamic_cast<engine::LabelTTF*>(row->getChildByTag(tag)) : nullptr;
        return label ? label->getString() : std::string("<none>");
    }
    DropdownUI* narratorBanner(GuestList* list) const
    {
        // Null when no dropdown carries the tag; the tests read that as the narration being over.
        return dynamic_cast<DropdownUI*>(list->getChildByTag(GuestList::kBannerTag));
    }

    gftest::GeneralAlerts* alerts = nullptr;
    int doctor = 0;
};

TEST_F(HotelPagesTest, TheHotelsEnterOpensTheGuestListWithItsSixRooms)
{
    narratorSeen();
    guest("Orla Fenwick");
    BuildingInfo* info = tapOn(standing(20, 20, kHotel));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(tapText("ENTER"));
    step(0.2);
    GuestList* list = shown<GuestList>();
    ASSERT_NE(list, nullptr);
    // Page 22 is the list without its narrator. While the narrator speaks the same popup reports
    // 17, and a clone's page opened from the list reports 23.
    EXPECT_EQ(page(), 22);
    EXPECT_NE(findText(list, "HOTEL ZENARA"), nullptr);
    EXPECT_NE(findText(list, "GUEST LIST"), nullptr);

    // Room 1: the guest's job and its job's own names; names repeat.
    EXPECT_EQ(rowText(list, 1, GuestList::kRowLabelTag), "DOCTOR");
    EXPECT_EQ(rowText(list, 1, GuestList::kRowNoteTag), Utilities::toUpperCopy(BuildingInfo::displayNameOf(
                                                            game()->getVacationSys()->guestIn(1))));
    for (int room = 2; room <= 6; ++room) {
        SCOPED_TRACE(room);
        EXPECT_EQ(rowText(list, room, GuestList::kRowLabelTag), "VACANT");
        // The room number is appended as text, not added: room 2 gives "ROOM 102" and room 6 gives
        // "ROOM 106".
        EXPECT_EQ(rowText(list, room, GuestList::kRowNoteTag), "ROOM 10" + std::to_string(room));
    }
    // Rooms count from 1 to 6, and asking for a row past the last gives null.
    EXPECT_EQ(list->roomRow(7), nullptr);

    // Back is the hotel's page again.
    list->backToPrevScreen();
    step(0.2);
    EXPECT_NE(shown<BuildingInfo>(), nullptr);
}

TEST_F(HotelPagesTest, TheFirstVisitIsNarratedInThreePagesThenRemembered)
{
    GuestList* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(page(), 17);
    // While the narrator speaks the close button is hidden and the rooms take no touches, so the
    // banner's button is the way forward.
    EXPECT_FALSE(list->getCloseBtn()->isVisible());
    EXPECT_FALSE(list->getRoomMenu()->isTouchEnabled());
    const char* const texts[] = {
        "YOU CAN SEND PEOPLE TO THE HOTEL VIA THEIR NEW 'VACATION' BUTTON, ONLY IF THERE ARE ROOMS AVAILABLE.",
        "GUESTS HERE NO LONGER OCCUPY THEIR HOUSES OR JOBS. TO RETURN THEM TO WORK, JUST SELECT A WORKPLACE.",
        "JUST MAKE SURE YOU HAVE A HOUSE AND JOB READY, BEFORE YOU SEND THEM BACK TO WORK.",
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The tutorial step counts from 1 and the texts from 0, so the first text belongs to step
        // 1 and the third to step 3.
        EXPECT_EQ(list->getTutorialStep(), i + 1);
        // The banner is looked up again on every pass, so the loop does not rely on one banner
        // object outliving its click.
        DropdownUI* banner = narratorBanner(list);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->getLabel()->getString(), texts[i]);
        ASSERT_NE(list->getNarrator(), nullptr);
        EXPECT_NE(list->getNarrator()->getChildByTag(GuestList::kNarratorBoxTag), nullptr);
        // The key must still be missing on all three pages. It is written once the last banner has
        // been answered, so a narration left half way does not count as seen.
        EXPECT_EQ(game()->getMiscSaveDictionary()->objectForKey(GuestList::kFirstTimeKey), nullptr);
        step(1);
        banner->clickedYesButton();
        step(0.2);
    }
    EXPECT_EQ(narratorBanner(list), nullptr);
    EXPECT_EQ(list->getNarrator(), nullptr);
    EXPECT_TRUE(list->getCloseBtn()->isVisible());
    EXPECT_TRUE(list->getRoomMenu()->isTouchEnabled());
    EXPECT_EQ(page(), 22);
    auto* seen = engine::dynamicCast<engine::Integer>(game()->getMiscSaveDictionary()->objectForKey(GuestList::kFirstTimeKey));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->getValue(), 1);
    // The narrator's picture must leave the frame cache together with the narrator.
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("narrator_box.png"));

    list->closeSelf();
    step(0.2);
    GuestList* again = openList();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(narratorBanner(again), nullptr);
    EXPECT_EQ(page(), 22);
}

TEST_F(HotelPagesTest, AGuestChosenGoesBackToWorkFromItsPage)
{
    narratorSeen();
    Terrain* clinic = standing(20, 20, kClinic);
    Human* orla = guest("Orla Fenwick");
    GuestList* list = openList();
    ASSERT_NE(list, nullptr);
    // The row is found by its job label. With one guest in the hotel only one row reads "DOCTOR",
    // so the tap cannot land on another room.
    ASSERT_TRUE(tapText("DOCTOR"));
    step(0.2);
    auto* page17 = shown<CustomHumanInfo>();
    ASSERT_NE(page17, nullptr);
    EXPECT_TRUE(page17->isVacationMode());
    EXPECT_EQ(page17->getClone(), orla);
    EXPECT_EQ(page(), 23);

    // No house stands: the alert, and the guest stays with the page open.
    ASSERT_NE(page17->getRow(1), nullptr);
    // Row 1 is the clinic, the one workplace standing. It has a slot for the doctor, so the
    // missing house is the one thing that can stop the return.
    page17->SetWorkPlace(page17->getRow(1));
    step(0.2);
    ASSERT_EQ(alerts->messages.size(), 1u);
    EXPECT_EQ(alerts->messages[0], "NOT ENOUGH HOUSES");
    EXPECT_EQ(shown<CustomHumanInfo>(), page17);
    EXPECT_EQ(game()->getVacationSys()->roomOf(orla), 1);
    EXPECT_EQ(clinic->slotOfHuman(orla), Terrain::NO_SLOT);

    // With a house: back at work, out of the room, the page closed.
    Terrain* home = standing(24, 20, kCottage);
    // Read after the refusal and just before the second try, so the difference below is the rebate
    // alone.
    const int bux = game()->getBux();
    // The same open page is used again now that a cottage stands. Success closes the page, so
    // page17 must not be touched after this call.
    page17->SetWorkPlace(page17->getRow(1));
    step(0.2);
    EXPECT_EQ(shown<CustomHumanInfo>(), nullptr);
    EXPECT_EQ(game()->getVacationSys()->roomOf(orla), 0);
    EXPECT_EQ(home->slotOfHuman(orla), 0);
    EXPECT_NE(clinic->slotOfHuman(orla), Terrain::NO_SLOT);
    // The draw is random here, so the test accepts 0, 1 or 2 and checks that the alerts agree. A
    // rebate of 1 makes two messages, the earlier house refusal and "HOTEL REBATE: 1u RETURNED!
    // YAY!"; a rebate of 0 leaves the refusal alone.
    const int rebate = game()->getBux() - bux;
    EXPECT_GE(rebate, 0);
    EXPECT_LE(rebate, 2);
    EXPECT_EQ(alerts->messages.size(), rebate > 0 ? 2u : 1u);
    if (rebate > 0) {
        EXPECT_EQ(alerts->messages.back(), "HOTEL REBATE: " + std::to_string(rebate) + "u RETURNED! YAY!");
    }
}

TEST_F(HotelPagesTest, EachAwayPageGoesBackToWhereItWasOpenedFrom)
{
    narratorSeen();
    Human* orla = guest("Orla Fenwick");
    // Opened straight from the city and not by a tap in the list, so the way back cannot depend on
    // the list having been open before.
    city->switchPopupLayers(PopupId::VacationPopup, orla);
    step(0.2);
    ASSERT_NE(shown<CustomHumanInfo>(), nullptr);
    shown<CustomHumanInfo>()->backToPrevScreen();
    step(0.2);
    EXPECT_NE(shown<GuestList>(), nullptr) << "the guest's page goes back to the guest list";

    // The altar's clone, opened from the altar's page.
    Terrain* altar = standing(20, 20, 75);
    // The clone leaves its room before it goes to the altar, so that it is not held in both places
    // at once.
    game()->getVacationSys()->removeGuestFromRoom(orla);
    game()->setHumanInAltar(orla);
    BuildingInfo* info = openOn(altar);
    ASSERT_NE(info, nullptr);
    city->switchPopupLayers(PopupId::AltarPopup, game()->getHumanInAltar());
    step(0.2);
    auto* page18 = shown<CustomHumanInfo>();
    ASSERT_NE(page18, nullptr);
    EXPECT_TRUE(page18->isAltarMode());
    EXPECT_EQ(page(), 23);
    page18->backToPrevScreen();
    step(0.2);
    ASSERT_NE(shown<BuildingInfo>(), nullptr);
    EXPECT_EQ(game()->getLocation(), altar->getLocation()) << "the altar's own page";
    // Going back changes the page only; the clone stays at the altar.
    EXPECT_EQ(game()->getHumanInAltar(), orla);
}

} // namespace
