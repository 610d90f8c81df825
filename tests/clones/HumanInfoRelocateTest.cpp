// The clone popup's relocate menu: the hotel, the altar and the mothership,
// their prices taken only when they succeed, and the job records repaired
// when a clone leaves for good.

#include "HumanInfoTestSupport.h"

#include "city/VacationSystem.h"
#include "progression/AchievementSystem.h"
#include "state/ValueBox.h"

namespace {

using humaninfotest::HumanInfoTest;

constexpr int kGenomeSpire = 1;

// Each test starts with Ada, a level 2 scientist, housed in home and employed in a scientist's
// slot of spire. Both ties exist before the page opens, so a refusal can be checked to leave them
// and a success to cut them. Nothing here sets the balance, yet the tests count on 25 Zenium at
// the start.
class RelocateTest : public HumanInfoTest {
protected:
    void SetUp() override
    {
        // The base goes first: gtest does not chain SetUp, so an override that left this out would
        // skip the base's preparation before the city is used below.
        HumanInfoTest::SetUp();
        home = building(1001, 8, 8);
        spire = building(kGenomeSpire, 2, 3);
        ada = clone(scientist, "Ada", home, 2);
        employ(ada, spire, slotFor(spire, scientist));
    }
    // Makes the altar count as built by storing a location under its key in the built dictionary;
    // no Terrain is placed. The tests call it before they create the page, which words its text
    // and enables its rows by it.
    static void buildAltar()
    {
        SharedData::getInstance()->getBuiltDict()->setObject(ValueBox::valueWithValue({4, 4}), building::ALTAR);
    }
    // Goes by the same button a player uses. When the popup does not open, null comes back and
    // nothing is pressed, so callers assert on the result before using it.
    HumanInfo* openRelocate(Human* who)
    {
        HumanInfo* info = openFor(who);
        if (info) {
            press(menuItem(info, HumanInfo::kOpenRelocateTag));
        }
        return info;
    }
    // The check is tied to Ada and her two buildings, so it says nothing of other clones that a
    // test adds.
    void expectStillAtHomeAndWork() const { clonecity::HomeAndWork{home, spire, ada, scientist}.expectStillThere(); }
    void expectGoneFromHomeAndWork() const
    {
        clonecity::HomeAndWork{home, spire, ada, scientist}.expectGoneFromBoth();
    }

    Terrain* home = nullptr;
    Terrain* spire = nullptr;
    Human* ada = nullptr;
};

// Both sets of rows exist as soon as the page is made and are swapped by visibility alone, which
// is why a hidden row can still be fetched by its tag and asked whether it shows.
TEST_F(RelocateTest, TheMenuSwapsTheWorkplacesForTheRelocateRows)
{
    HumanInfo* info = openFor(ada);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(menuItem(info, HumanInfo::kHotelRowTag)->isVisible());
    EXPECT_NE(findText(info, "POSSIBLE WORKPLACES:"), nullptr);

    press(menuItem(info, HumanInfo::kOpenRelocateTag));
    EXPECT_NE(findText(info, "RELOCATE TO:"), nullptr);
    EXPECT_FALSE(info->getRow(1)->isVisible());
    EXPECT_FALSE(menuItem(info, HumanInfo::kOpenRelocateTag)->isVisible());
    EXPECT_NE(findText(info, "MOTHERSHIP (1u)"), nullptr);
    EXPECT_NE(findText(info, "HOTEL (1u)"), nullptr);
    EXPECT_NE(findText(info, "ALTAR"), nullptr);
    // The clone's quote and the explanation take turns: one is hidden while the other is shown.
    EXPECT_FALSE(info->getChildByTag(HumanInfo::kQuoteTag)->isVisible());
    auto* explanation = dynamic_cast<PixelatedLabel*>(info->getChildByTag(HumanInfo::kExplanationTag));
    ASSERT_NE(explanation, nullptr);
    EXPECT_TRUE(explanation->isVisible());
    // Neither the hotel nor the altar is built here, so only the mothership's effect is spelled
    // out. The lines are compared as one string, order and line breaks included.
    EXPECT_EQ(explanation->getString(),
              "MOTHERSHIP: DELETES CLONE FOREVER\nHOTEL: TO BE DISCOVERED!\nALTAR: TO BE DISCOVERED!");

    press(menuItem(info, HumanInfo::kCloseRelocateTag));
    EXPECT_NE(findText(info, "POSSIBLE WORKPLACES: "), nullptr);
    EXPECT_TRUE(info->getRow(1)->isVisible());
    EXPECT_FALSE(menuItem(info, HumanInfo::kMothershipRowTag)->isVisible());
}

// One page to build and what its rows should allow. The two built flags and the mode are the
// input, the two enabled flags the expected result. The mothership has no column because its row
// is enabled in every case.
struct RowCase {
    const char* what;
    bool hotelBuilt;
    bool altarBuilt;
    int mode; // 0 normal, 1 vacation, 2 altar
    bool hotelEnabled;
    bool altarEnabled;
};

class RelocateRows : public RelocateTest, public ::testing::WithParamInterface<RowCase> {};

// A row is enabled when its building stands and the clone is not already there. With both built, a
// guest's page turns off the hotel row and keeps the altar's, and the altar's page does the
// reverse.
TEST_P(RelocateRows, EachRowIsOfferedOnlyWhereItCanAct)
{
    const RowCase& c = GetParam();
    game->setIsHotelBuilt(c.hotelBuilt);
    if (c.altarBuilt) {
        buildAltar();
    }
    // The page is only inspected, never pressed, so it is not added to the city. The buildings are
    // set up above, before it is created.
    HumanInfo* info = c.mode == 1   ? HumanInfo::createVacationPopup(6, true, city, ada)
                      : c.mode == 2 ? HumanInfo::createAltarPopup(6, true, city, ada)
                                    : HumanInfo::createPopup(6, true, city, ada);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->isVacationMode(), c.mode == 1);
    EXPECT_EQ(info->isAltarMode(), c.mode == 2);
    EXPECT_EQ(menuItem(info, HumanInfo::kHotelRowTag)->isEnabled(), c.hotelEnabled) << c.what;
    EXPECT_EQ(menuItem(info, HumanInfo::kAltarRowTag)->isEnabled(), c.altarEnabled) << c.what;
    EXPECT_TRUE(menuItem(info, HumanInfo::kMothershipRowTag)->isEnabled()) << c.what;
    auto* explanation = dynamic_cast<PixelatedLabel*>(info->getChildByTag(HumanInfo::kExplanationTag));
    // The text follows the built flags alone, not the mode: on a guest's page the hotel row is
    // disabled, yet its line still reads as for a built hotel.
    EXPECT_EQ(explanation->getString().find("HOTEL: VACATES") != std::string::npos, c.hotelBuilt) << c.what;
    EXPECT_EQ(explanation->getString().find("ALTAR: VACATES") != std::string::npos, c.altarBuilt) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, RelocateRows,
                         ::testing::Values(RowCase{"nothing built", false, false, 0, false, false},
                                           RowCase{"both built", true, true, 0, true, true},
                                           RowCase{"a guest's page", true, true, 1, false, true},
                                           RowCase{"the altar's page", true, true, 2, true, false}));

// Ada is put everywhere a clone can be at once, in a home, a job, a hotel room and the altar, so
// that a single YES has to clear all four as well as the list of clones.
TEST_F(RelocateTest, TheMothershipFindsTheCloneFirstThenChargesAndDeletesIt)
{
    game->setIsHotelBuilt(true);
    game->getVacationSys()->addGuestToRoom(ada);
    game->setHumanInAltar(ada);
    // The count is set by hand and has no tie to the number of clones made here; what matters is
    // that one deletion takes it from 5 to 4.
    game->getAchievementSys()->setPopulationCount(5);
    HumanInfo* info = openRelocate(ada);
    ASSERT_NE(info, nullptr);
    // Clones are reference counted. The test's own reference keeps Ada alive once the city has
    // dropped her, as the checks below still use the pointer; the release at the end pairs with
    // it.
    ada->retain();

    press(menuItem(info, HumanInfo::kMothershipRowTag));
    ASSERT_NE(question(), nullptr);
    EXPECT_NE(findText(question(), "SPEND 1U TO DELETE?"), nullptr);
    EXPECT_EQ(game->getBux(), 25) << "nothing is paid for a question";
    answer(DropdownUI::kYesTag);

    EXPECT_EQ(game->getBux(), 24);
    EXPECT_FALSE(game->getAllHuman()->containsObject(ada));
    expectGoneFromHomeAndWork();
    EXPECT_EQ(game->getHumanInAltar(), nullptr);
    EXPECT_EQ(game->getVacationSys()->getRoomDict()->count(), 0u);
    EXPECT_TRUE(said("CLONE HAS RETURNED TO MOTHERSHIP"));
    EXPECT_EQ(game->getAchievementSys()->getPopulationCount(), 4);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    ada->release();
}

// The twin shares Ada's name, job, level and home, so only the object itself tells them apart. A
// removal that searched by name could empty the altar or take the wrong resident.
TEST_F(RelocateTest, TheMothershipLeavesAnotherCloneOfTheSameNameAlone)
{
    Human* twin = clone(scientist, "Ada", home, 2);
    game->setHumanInAltar(twin);
    HumanInfo* info = openRelocate(ada);
    ASSERT_NE(info, nullptr);
    ada->retain();
    press(menuItem(info, HumanInfo::kMothershipRowTag));
    answer(DropdownUI::kYesTag);

    EXPECT_FALSE(game->getAllHuman()->containsObject(ada));
    EXPECT_TRUE(game->getAllHuman()->containsObject(twin));
    EXPECT_EQ(game->getHumanInAltar(), twin);
    // Ada moved in before the twin, and her leaving must not cost the twin its place under key 1.
    EXPECT_EQ(home->getHumanSlot()->objectForKey(1), twin);
    ada->release();
}

// The price is checked twice, when the row is pressed and again when YES is answered, because the
// balance can change while the question is up.
TEST_F(RelocateTest, TheMothershipRefusals)
{
    // Too little Zenium: the not-enough banner, and nothing asked or changed.
    game->setBux(0);
    HumanInfo* info = openRelocate(ada);
    ASSERT_NE(info, nullptr);
    press(menuItem(info, HumanInfo::kMothershipRowTag));
    EXPECT_EQ(question(), nullptr);
    EXPECT_NE(city->getChildByTag(MainGameLayer::kNotEnoughZenium), nullptr);
    expectStillAtHomeAndWork();

    // Spent elsewhere while the question was up: refused at the answer.
    game->setBux(1);
    // The last banner check looks up the same tag as the first, so a banner left over from the
    // first refusal would satisfy it as well; time is let pass between the two.
    step(4);
    press(menuItem(info, HumanInfo::kMothershipRowTag));
    ASSERT_NE(question(), nullptr);
    game->setBux(0);
    answer(DropdownUI::kYesTag);
    EXPECT_EQ(game->getBux(), 0);
    EXPECT_NE(city->getChildByTag(MainGameLayer::kNotEnoughZenium), nullptr);
    expectStillAtHomeAndWork();
    // A refusal at the answer leaves the same page open, so the player can go on from it.
    EXPECT_EQ(city->getPopupLayer(), info);
    EXPECT_TRUE(info->getMenu()->isTouchEnabled()) << "the menus come back";
}

// The clone is looked up in the city before anything is charged. This one was never added to it,
// so even after YES the balance stays at 25 and the page stays open.
TEST_F(RelocateTest, ACloneNotInTheCityCostsNothingToSendAway)
{
    Human* stranger = Human::create();
    stranger->setName("Nobody");
    stranger->setProfession(scientist);
    stranger->setLevel(1);
    // No building or list is given this clone, so the test holds a reference of its own for as
    // long as the page shows it.
    stranger->retain();
    HumanInfo* info = openRelocate(stranger);
    ASSERT_NE(info, nullptr);
    press(menuItem(info, HumanInfo::kMothershipRowTag));
    answer(DropdownUI::kYesTag);
    EXPECT_TRUE(said("ERROR IN EVACUTING"));
    EXPECT_EQ(game->getBux(), 25);
    EXPECT_EQ(city->getPopupLayer(), info);
    stranger->release();
}

// The price of 1 is taken at YES, not at the press: 25 while the question is up, 24 after it.
// Unlike the mothership, the hotel keeps the clone in the list of all clones and only ends its
// home and its job.
TEST_F(RelocateTest, TheHotelChargesOnYesAndChecksTheCloneIn)
{
    game->setIsHotelBuilt(true);
    HumanInfo* info = openRelocate(ada);
    ASSERT_NE(info, nullptr);
    press(menuItem(info, HumanInfo::kHotelRowTag));
    ASSERT_NE(question(), nullptr);
    EXPECT_NE(findText(question(), "SPEND 1u TO VACATE?"), nullptr);
    EXPECT_FALSE(info->getMenu()->isTouchEnabled());
    EXPECT_EQ(game->getBux(), 25);
    answer(DropdownUI::kYesTag);

    EXPECT_EQ(game->getBux(), 24);
    EXPECT_TRUE(said("HOTEL CHECK-IN SUCCESSFUL"));
    EXPECT_EQ(game->getVacationSys()->getRoomDict()->objectForKey(1), ada);
    expectGoneFromHomeAndWork();
    // Both sides of each tie are checked: the buildings' slots above, and here the clone's own
    // record of where it lives and works.
    EXPECT_EQ(ada->getResidence(), Human::NO_LOCATION);
    EXPECT_EQ(ada->getWorkPlace(), Human::NO_LOCATION);
    EXPECT_TRUE(game->getAllHuman()->containsObject(ada));
    EXPECT_EQ(city->getPopupLayer(), nullptr);
}

TEST_F(RelocateTest, TheHotelRefusals)
{
    game->setIsHotelBuilt(true);
    // No Zenium.
    game->setBux(0);
    HumanInfo* info = openRelocate(ada);
    ASSERT_NE(info, nullptr);
    press(menuItem(info, HumanInfo::kHotelRowTag));
    EXPECT_EQ(question(), nullptr);
    EXPECT_NE(city->getChildByTag(MainGameLayer::kNotEnoughZenium), nullptr);
    expectStillAtHomeAndWork();

    // Every room taken.
    step(4);
    // Five Zenium is more than the price, so the refusal that follows can only come from the full
    // hotel.
    game->setBux(5);
    // Rooms are numbered from 1, and one guest goes in for each unlocked room, which leaves none
    // free. The hotel then refuses at the press, before any question.
    for (int room = 1; room <= game->getVacationSys()->getUnlockedAmount(); ++room) {
        game->getVacationSys()->addGuestToRoom(clone(scientist, "Guest"));
    }
    press(menuItem(info, HumanInfo::kHotelRowTag));
    EXPECT_TRUE(said("HOTEL FULLY OCCUPIED"));
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(game->getBux(), 5);
    expectStillAtHomeAndWork();
}

// One page serves both tries. The altar is emptied between them and the second press is accepted,
// so whether it is occupied is read at the press and not when the page was made.
TEST_F(RelocateTest, TheAltarTakesTheCloneForFreeUnlessItHoldsOne)
{
    buildAltar();
    Human* other = clone(scientist, "Bo");
    game->setHumanInAltar(other);
    HumanInfo* info = openRelocate(ada);
    ASSERT_NE(info, nullptr);
    press(menuItem(info, HumanInfo::kAltarRowTag));
    EXPECT_TRUE(said("ALTAR IS CURRENTLY OCCUPIED"));
    EXPECT_EQ(question(), nullptr);

    game->setHumanInAltar(nullptr);
    press(menuItem(info, HumanInfo::kAltarRowTag));
    ASSERT_NE(question(), nullptr);
    EXPECT_NE(findText(question(), "SEND TO ALTAR?"), nullptr);
    answer(DropdownUI::kYesTag);
    EXPECT_EQ(game->getHumanInAltar(), ada);
    EXPECT_EQ(game->getBux(), 25);
    expectGoneFromHomeAndWork();
    EXPECT_EQ(ada->getWorkPlace(), Human::NO_LOCATION);
}

// Ada is in the altar and still has her home and job. Going to the hotel has to empty the altar
// too, or she would be in two places at once.
TEST_F(RelocateTest, TheAltarsCloneSentToTheHotelLeavesTheAltar)
{
    game->setIsHotelBuilt(true);
    buildAltar();
    game->setHumanInAltar(ada);
    HumanInfo* info = HumanInfo::createAltarPopup(6, true, city, ada);
    ASSERT_NE(info, nullptr);
    // openFor brings up the ordinary page, so the altar's page is created directly and then made
    // the city's popup and added to its scene by hand.
    city->setPopupLayer(info);
    city->addChild(info, MainGameLayer::kPopupZ);
    press(menuItem(info, HumanInfo::kOpenRelocateTag));
    press(menuItem(info, HumanInfo::kHotelRowTag));
    answer(DropdownUI::kYesTag);
    EXPECT_EQ(game->getHumanInAltar(), nullptr);
    EXPECT_EQ(game->getVacationSys()->getRoomDict()->objectForKey(1), ada);
    EXPECT_EQ(game->getBux(), 24);
}

// The twin checks in first and gets room 1, Ada gets room 2. Finding the guest by name would meet
// the twin first and empty the wrong room.
TEST_F(RelocateTest, AGuestSentToTheAltarLeavesItsRoomOnly)
{
    buildAltar();
    Human* twin = clone(scientist, "Ada");
    game->getVacationSys()->addGuestToRoom(twin);
    game->getVacationSys()->addGuestToRoom(ada);
    HumanInfo* info = HumanInfo::createVacationPopup(6, true, city, ada);
    ASSERT_NE(info, nullptr);
    city->setPopupLayer(info);
    city->addChild(info, MainGameLayer::kPopupZ);
    press(menuItem(info, HumanInfo::kOpenRelocateTag));
    press(menuItem(info, HumanInfo::kAltarRowTag));
    answer(DropdownUI::kYesTag);
    EXPECT_EQ(game->getHumanInAltar(), ada);
    EXPECT_EQ(game->getVacationSys()->getRoomDict()->objectForKey(1), twin) << "a guest of the same name stays";
    EXPECT_EQ(game->getVacationSys()->getRoomDict()->objectForKey(2), nullptr);
}

// Both rows that cost Zenium are tried in turn, each with a new page. The first round must change
// nothing, since the second starts from the same 25 and the same home and job.
TEST_F(RelocateTest, AQuestionAnsweredAfterThePageHasGoneDoesNothing)
{
    game->setIsHotelBuilt(true);
    for (int row : {HumanInfo::kMothershipRowTag, HumanInfo::kHotelRowTag}) {
        HumanInfo* info = openRelocate(ada);
        ASSERT_NE(info, nullptr);
        press(menuItem(info, row));
        DropdownUI* asked = question();
        ASSERT_NE(asked, nullptr);
        // The question leaves the scene with its page; this reference keeps it alive so that its
        // YES can still be called directly afterwards.
        asked->retain();
        step(1);
        engine::Node* yes = asked->getButtonMenu()->getChildByTag(DropdownUI::kYesTag);
        // A node's position is relative to its parent, so the parent converts it to the screen. It
        // is taken now, while the question still hangs in the scene.
        const engine::Point yesAt = yes->getParent()->convertToWorldSpace(yes->getPosition());
        // Another screen takes the page's place while the question is down:
        // the question goes with the page, and a tap where its YES stood, or
        // a press that still reached it, does nothing.
        city->forceClosePopupLayer();
        step(0.5);
        EXPECT_EQ(question(), nullptr) << row;
        EXPECT_EQ(asked->getParent(), nullptr) << row;
        tap(yesAt.x, yesAt.y);
        asked->clickedYesButton();
        asked->release();
        step(0.1);
        EXPECT_EQ(game->getBux(), 25) << row;
        expectStillAtHomeAndWork();
        EXPECT_EQ(game->getVacationSys()->getRoomDict()->count(), 0u);
    }
}

TEST_F(RelocateTest, NoOnAQuestionGivesTheMenusBack)
{
    HumanInfo* info = openRelocate(ada);
    ASSERT_NE(info, nullptr);
    press(menuItem(info, HumanInfo::kMothershipRowTag));
    EXPECT_FALSE(info->getMenu()->isTouchEnabled());
    answer(DropdownUI::kNoTag);
    EXPECT_TRUE(info->getMenu()->isTouchEnabled());
    EXPECT_EQ(game->getBux(), 25);
    expectStillAtHomeAndWork();
}

// The job records after a clone goes to the mothership: which clone each
// record names as its main clone, by position in the list of all clones.
struct RepairCase {
    const char* what;
    // Clones in list order: their job (1 or 2 for two records) and whether
    // they are the main clone of it; the rest are duplicates, in order.
    std::vector<std::pair<int, bool>> clones;
    // This and the expected values below are positions in the list as first built, before anyone
    // leaves; -1 stands for a record left without a main clone.
    int leaving;
    // After: each record's main index, and its duplicates' old positions.
    int mainOfFirst;
    std::vector<int> duplicatesOfFirst;
    int mainOfSecond;
};

// Built on the plain fixture, not on RelocateTest: Ada would take a place in the list of clones,
// and the positions written in the cases would no longer match it.
class MothershipRepair : public HumanInfoTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(MothershipRepair, EveryRecordStillNamesItsOwnMainClone)
{
    const RepairCase& c = GetParam();
    const int jobs[2] = {scientist, game->ReturnJobTypeNumber("Lab Assistant")};
    JobFound* records[2] = {discover(jobs[0], -1), discover(jobs[1], -1)};
    std::vector<Human*> made;
    // Clones are made in the order of the case, so i is also the clone's position in the city's
    // list. A record names its main clone by that position but holds its duplicates as objects, so
    // a removal shifts only the former.
    for (std::size_t i = 0; i < c.clones.size(); ++i) {
        const auto [which, isMain] = c.clones[i];
        Human* h = clone(jobs[which - 1], "Clone" + std::to_string(i));
        h->setJobTypeAmount(isMain ? 1 : 2);
        if (isMain) {
            records[which - 1]->setHumanIndex(static_cast<int>(i));
        } else {
            records[which - 1]->getDuplicatedJobArray()->addObject(h);
        }
        made.push_back(h);
    }
    Human* leaving = made[static_cast<std::size_t>(c.leaving)];
    leaving->retain();

    // Called directly, without page, question or price, so only the repair of the records is
    // tested.
    ASSERT_TRUE(leaving->removeFromCity()) << c.what;

    EXPECT_EQ(game->getAllHuman()->count(), made.size() - 1);
    // Turns an old position into the present one. When clone 0 leaves and clone 2 is promoted, the
    // record must hold 1, because the list has closed up; the second record's main clone moves
    // from 1 to 0. The callers handle -1 themselves, as it is no index into made.
    auto positionOf = [&](int oldPosition) { return indexOf(made[static_cast<std::size_t>(oldPosition)]); };
    EXPECT_EQ(records[0]->getHumanIndex(), c.mainOfFirst < 0 ? -1 : positionOf(c.mainOfFirst)) << c.what;
    EXPECT_EQ(records[1]->getHumanIndex(), c.mainOfSecond < 0 ? -1 : positionOf(c.mainOfSecond)) << c.what;
    // The record's duplicates are turned back into old positions in the order they are held, so
    // the comparison also catches a changed order, or the leaving clone still among them.
    std::vector<int> duplicates;
    for (engine::Ref* object : *records[0]->getDuplicatedJobArray()) {
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (made[i] == object) {
                duplicates.push_back(static_cast<int>(i));
            }
        }
    }
    EXPECT_EQ(duplicates, c.duplicatesOfFirst) << c.what;
    // A promoted duplicate was created with 2 here and must now carry the main clone's 1. With no
    // main clone left there is nothing to look at.
    if (c.mainOfFirst >= 0) {
        EXPECT_EQ(made[static_cast<std::size_t>(c.mainOfFirst)]->getJobTypeAmount(), 1) << c.what;
    }
    leaving->release();
}

// The cases cover a leaver that is a main clone or a duplicate, ahead of or behind the main
// clones. In the last one, clone 0 goes and both records must drop by one, from 1 to 0 and from 2
// to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MothershipRepair,
    ::testing::Values(
        RepairCase{"the main clone with two duplicates: the first is promoted",
                   {{1, true}, {2, true}, {1, false}, {1, false}}, 0, 2, {3}, 1},
        RepairCase{"a duplicate behind its main clone", {{1, true}, {1, false}, {2, true}}, 1, 0, {}, 2},
        RepairCase{"a duplicate before its main clone", {{1, false}, {2, true}, {1, true}}, 0, 2, {}, 1},
        RepairCase{"the last clone of a job", {{2, true}, {1, true}, {2, false}}, 1, -1, {}, 0},
        RepairCase{"a clone ahead of both main clones", {{2, false}, {1, true}, {2, true}}, 0, 1, {}, 2}));

} // namespace
