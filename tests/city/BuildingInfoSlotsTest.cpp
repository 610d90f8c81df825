// The building popup's clone slots: a residence's beds and their mark, a
// workplace's worker rows, the Arrival Center's pads with the countdown
// refreshed every second, the paid hurry and its refusals, and what a tap
// on a slot opens.

#include "BuildingInfoTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/Array.h"
#include "engine/services/NotificationCenter.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "ui/DropdownUI.h"
#include "shell/PopupScreens.h"
#include "state/Utilities.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Sets up houses, a workplace or an Arrival Center, opens the building popup on them, and checks
// the slots it draws, what taps change and how the page follows the game as time is stepped. Setup
// first leaves the starter city without a free bed and swaps three popup makers for ones that
// record each request in `opened`, so vacancies and opened screens can be checked exactly. Clones
// and jobs are stored under keys counted from 0, while the popup's slot items are tagged from 1:
// key 0 is tag 1. In the Arrival Center key 0 is the mechanic and keys 1 to 3 are the pads, so pad
// 1 has tag 2.
constexpr int kQuillStamp = 5; // 4 slots: Secretary, Planner, Ambassador, ...
constexpr int kArrivalCenter = 60;
constexpr int kDuplex = 1002; // 4 beds

std::string pictureOf(const engine::Node* node)
{
    // The cast gives null for a null node as well as for one that isn't a sprite, so both yield an
    // empty name and simply fail a comparison.
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite ? sprite->getPictureName() : std::string();
}

// Looks at direct children only and skips hidden ones, so a picture that is present but switched
// off counts as not carried. The slot itself must not be null.
bool carriesPicture(const engine::Node* slot, const std::string& picture)
{
    for (engine::Node* child : slot->getChildren()) {
        if (pictureOf(child) == picture && child->isVisible()) {
            return true;
        }
    }
    return false;
}

engine::Color3B frameColour(const engine::Node* slot)
{
    // Reads the colour of the frame image, not of the menu item, since the tints are put on the
    // frame. Black stands for a missing slot or image; no test expects black, so such a slot fails
    // its check.
    auto* item = dynamic_cast<const engine::MenuItemSprite*>(slot);
    return item && item->getNormalImage() ? item->getNormalImage()->getColor() : engine::Color3B(0, 0, 0);
}

const engine::Color3B kRed{255, 0, 0};
const engine::Color3B kWhite{255, 255, 255};

class BuildingInfoSlotsTest : public binfotest::BuildingInfoTest {
protected:
    void SetUp() override
    {
        BuildingInfoTest::SetUp();
        // The starter city's beds are taken, so the test's own houses decide
        // how many clones can come.
        for (engine::Ref* object : *game()->getAllTerrain()) {
            auto* cell = engine::dynamicCast<Terrain>(object);
            if (cell->isResidence()) {
                // Shrinks each residence to the number of clones living in it: with 4 beds and 3
                // clones it becomes a house of 3, with none free. A residence without a clone
                // dictionary gets 0.
                cell->setWorkerSlot(cell->getHumanSlot() ? static_cast<int>(cell->getHumanSlot()->count()) : 0);
            }
        }
        // Starts with no reserved bed, as a mark both tints a slot and lowers the vacancy count.
        game()->setMarkResidenceSlotArray(engine::Array::create());
        // The bed counts in the tests below rest on this, and a fatal failure here keeps the test
        // body from running.
        ASSERT_EQ(game()->checkResidenceVacancy(), 0);
        opened = {};
        for (PopupId id : {PopupId::HumanSplicing, PopupId::HintInfo, PopupId::HumanInfo}) {
            // The loop variable is captured by value, so each of the three makers records its own
            // id. Each also returns a plain popup of the requested type, so that the switch has a
            // node to show.
            PopupSwitchTable::setMaker(id, [this, id](const PopupSwitchTable::Row& row, engine::Ref* object,
                                                      PopupUIBaseDelegate* delegate) -> engine::Node* {
                auto* number = engine::dynamicCast<engine::Integer>(object);
                opened.push_back({id, object, number ? number->getValue() : -1});
                return PopupUIBase::createPopup(row.type, row.showBack, delegate);
            });
        }
    }
    void TearDown() override
    {
        BuildingInfoTest::TearDown();
        // The recording makers capture this fixture, so none may outlive it. The whole table is
        // emptied and filled again instead of putting back three saved makers.
        PopupSwitchTable::clearMakers();
        PopupScreens::registerAll();
    }

    // Level, sex and profession show up in the picture names the tests look for: level 3, female,
    // profession 12 gives "lvl3_12F.png".
    static Human* clone(int level, bool male, int profession)
    {
        Human* made = Human::create();
        made->setLevel(level);
        made->setMale(male);
        made->setProfession(profession);
        made->setBody(male ? "Male1.png" : "Female1.png");
        made->setName("Ada");
        return made;
    }
    static void place(Terrain* cell, int slot, Human* who)
    {
        // The dictionary is made with the first clone, so a building nobody was placed in may
        // still have none, and code reading it must allow for null.
        if (!cell->getHumanSlot()) {
            cell->setHumanSlot(engine::Dictionary::create());
        }
        cell->getHumanSlot()->setObject(who, slot);
    }
    // A finished residence with `beds` beds, all free.
    Terrain* houseAt(float x, float y, int beds)
    {
        // The building type is the same for any bed count; the worker slot number set next is what
        // decides how many beds it has.
        Terrain* house = builtAt(x, y, kDuplex);
        house->setWorkerSlot(beds);
        return house;
    }
    Terrain* arrivalCenter(int countdown)
    {
        Terrain* centre = builtAt(30, 30, kArrivalCenter);
        // The tests move this countdown by hand. Stepping time refreshes the page but is expected
        // to leave the value alone, as the declined hurry shows when it still finds 100.
        centre->setEventTime(countdown);
        auto* jobs = engine::Dictionary::create();
        // Job 7 belongs to key 0, the mechanic's slot; the pads get no job.
        jobs->setObject(engine::Integer::create(7), 0);
        centre->setHumanSlotJob(jobs);
        return centre;
    }
    engine::MenuItem* slotTagged(BuildingInfo* info, int tag) const
    {
        // Gives null when no slot has the tag, which is how a test shows that a slot does not
        // exist.
        return dynamic_cast<engine::MenuItem*>(info->getResidentMenu()->getChildByTag(tag));
    }
    std::string arrivalText(BuildingInfo* info) const
    {
        return labelText(info->getFirstPageNode()->getChildren().empty() ? nullptr : findArrivalLabel(info));
    }
    // The status line of the Arrival Center page: the label at cy - 93.
    engine::Node* findArrivalLabel(BuildingInfo* info) const
    {
        // The label is found by its place because its text is the very thing under test and
        // changes between the countdown and the messages.
        for (engine::Node* child : info->getFirstPageNode()->getChildren()) {
            if (dynamic_cast<engine::LabelTTF*>(child) &&
                child->getPosition() == info->getCenter() + engine::Point(0, -93)) {
                return child;
            }
        }
        return nullptr;
    }
    static std::string countdownText(int seconds)
    {
        // Uses the game's own time formatter, so the tests check which number is shown and don't
        // fix how a time is written.
        return "CLONE ARRIVAL IN : " + SharedData::ConvertTimeToString(seconds)->getStdString();
    }
    static bool hurryShown(BuildingInfo* info) { return shownOnScreen(info->getSpeedUpMenu()); }
    DropdownUI* question() const
    {
        return dynamic_cast<DropdownUI*>(city->getChildByTag(MainGameLayer::kQuestionTag));
    }
    // Presses the hurry and answers its question once the banner is down.
    void hurryAndAnswer(BuildingInfo* info, int buttonTag)
    {
        press(info->getSpeedUpMenu()->getChildren()[0]);
        // A fatal check in a helper leaves the helper only, so the calling test goes on to its own
        // checks even if no question came up.
        ASSERT_NE(question(), nullptr);
        EXPECT_NE(findText(question(), "SPEND 2u TO CONTINUE?"), nullptr);
        step(1);
        press(question()->getButtonMenu()->getChildByTag(buttonTag));
        step(0.2);
    }

    // `number` is -1 when the request carried something other than a boxed integer, such as a
    // clone.
    struct Opened {
        PopupId id;
        engine::Ref* object; // a clone, which the city keeps
        int number;          // a boxed job
    };
    std::vector<Opened> opened;
};

TEST_F(BuildingInfoSlotsTest, AResidenceShowsItsBedsWithTheirClonesAndTheReservedBedInRed)
{
    Terrain* house = houseAt(20, 20, 4);
    Human* ada = clone(3, false, 12);
    place(house, 1, ada);
    // Marks use the key counted from 0, so 2 reserves the third bed, the one tagged 3 that is
    // expected in red below.
    Terrain::markResidenceSlot(house->getLocation(), 2);
    BuildingInfo* info = openOn(house);
    ASSERT_NE(info, nullptr);

    const engine::Point c = info->getCenter();
    // Two columns at x -75 and 10 and two rows at y 95 and 18, filled row by row: slot 3 starts
    // the second row at (-75, 18).
    const engine::Point where[] = {{-75, 95}, {10, 95}, {-75, 18}, {10, 18}};
    for (int slot = 1; slot <= 4; ++slot) {
        engine::MenuItem* bed = slotTagged(info, slot);
        ASSERT_NE(bed, nullptr) << slot;
        EXPECT_EQ(bed->getPosition(), c + where[slot - 1]) << slot;
        // The lock picture is on each bed without a clone, the reserved one included; Ada's key 1
        // is tag 2, the one exception.
        EXPECT_EQ(carriesPicture(bed, "BuildingJobCloneLocked.png"), slot != 2) << slot;
    }
    EXPECT_EQ(slotTagged(info, 5), nullptr);
    // Ada is drawn whole on bed 2, which takes her level's colour; her own
    // colours stay.
    engine::MenuItem* hers = slotTagged(info, 2);
    EXPECT_TRUE(carriesPicture(hers, "Female1.png"));
    EXPECT_TRUE(carriesPicture(hers, "lvl3_12F.png"));
    EXPECT_TRUE(carriesPicture(hers, "12F_L.png"));
    EXPECT_EQ(frameColour(hers), engine::Color3B(255, 211, 50));
    EXPECT_EQ(hers->getColor(), kWhite);
    EXPECT_EQ(frameColour(slotTagged(info, 3)), kRed);
    EXPECT_EQ(frameColour(slotTagged(info, 1)), kWhite);
    EXPECT_NE(findText(info, "HOME IS WHERE THE HEART IS"), nullptr);
}

TEST_F(BuildingInfoSlotsTest, AMarkOnAnotherResidenceOrAFilledBedTintsNothing)
{
    Terrain* other = houseAt(24, 20, 2);
    Terrain* house = houseAt(20, 20, 3);
    // The first pass marks the same bed number in the other house, so only the location can keep
    // the tint away. The second marks this house and then fills the bed: the frame must take the
    // level 1 colour, not red.
    for (Terrain* marked : {other, house}) {
        Terrain::markResidenceSlot(marked->getLocation(), 1);
        if (marked == house) {
            place(house, 1, clone(1, true, 3));
        }
        BuildingInfo* info = openOn(house);
        ASSERT_NE(info, nullptr);
        for (int slot = 1; slot <= 3; ++slot) {
            EXPECT_EQ(frameColour(slotTagged(info, slot)), slot == 2 && marked == house
                                                               ? engine::Color3B(50, 211, 235)
                                                               : kWhite)
                << slot;
        }
        // The popup is closed and given time to go, so the next pass opens a new one that reads
        // the changed mark and clone.
        info->closeSelf();
        step(0.5);
    }
}

TEST_F(BuildingInfoSlotsTest, TheHintLineFollowsTheHotel)
{
    Terrain* house = houseAt(20, 20, 2);
    game()->setIsHotelBuilt(true);
    BuildingInfo* info = openOn(house);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(findText(info, "TAP ON AN EMPTY SLOT TO RESERVE IT FOR SOMEONE RETURNING FROM VACATION"), nullptr);
    EXPECT_EQ(findText(info, "HOME IS WHERE THE HEART IS"), nullptr);
}

TEST_F(BuildingInfoSlotsTest, TappingFreeBedsMovesAndClearsTheOneMark)
{
    Terrain* house = houseAt(20, 20, 4);
    BuildingInfo* info = openOn(house);
    ASSERT_NE(info, nullptr);
    // Gives the key of the reserved bed in this house, or -1 when there is no mark or it belongs
    // to another building.
    auto markedSlot = [&] {
        engine::Point home;
        int slot = -1;
        return Terrain::getMarkedResidenceSlot(home, slot) && home == house->getLocation() ? slot : -1;
    };

    // Tag 2 reserves key 1. Pressing another free bed moves the mark there, and pressing the
    // marked bed again removes it.
    press(slotTagged(info, 2));
    EXPECT_EQ(markedSlot(), 1);
    EXPECT_EQ(frameColour(slotTagged(info, 2)), kRed);
    press(slotTagged(info, 4));
    EXPECT_EQ(markedSlot(), 3);
    EXPECT_EQ(frameColour(slotTagged(info, 2)), kWhite);
    EXPECT_EQ(frameColour(slotTagged(info, 4)), kRed);
    // Only the current mark is kept, however often the player taps.
    EXPECT_EQ(game()->getMarkResidenceSlotArray()->count(), 2u);
    // A reserved bed is not vacant: 4 beds less the mark leave 3. The array holds two entries for
    // that one mark, and none once it is cleared.
    EXPECT_EQ(game()->checkResidenceVacancy(), 3);

    press(slotTagged(info, 4));
    EXPECT_EQ(markedSlot(), -1);
    EXPECT_EQ(game()->getMarkResidenceSlotArray()->count(), 0u);
    EXPECT_EQ(frameColour(slotTagged(info, 4)), kWhite);
    // One sound for each of the three presses, whether it set, moved or cleared the mark.
    EXPECT_EQ(timesPlayed("tap_03.mp3"), 3);
}

TEST_F(BuildingInfoSlotsTest, AWorkplaceShowsAWorkerRowPerSlot)
{
    Terrain* office = builtAt(20, 20, kQuillStamp);
    Human* worker = clone(2, true, 5);
    office->setWorkerSlot(4);
    auto* jobs = engine::Dictionary::create();
    // Keys 0 to 3 get jobs 5 to 8, but only key 0 gets a worker, so the other three rows must be
    // drawn as openings.
    for (int i = 0; i < 4; ++i) {
        jobs->setObject(engine::Integer::create(5 + i), i);
    }
    office->setHumanSlotJob(jobs);
    place(office, 0, worker);
    BuildingInfo* info = openOn(office);
    ASSERT_NE(info, nullptr);

    const engine::Point c = info->getCenter();
    for (int i = 0; i < 4; ++i) {
        engine::MenuItem* row = slotTagged(info, i + 1);
        ASSERT_NE(row, nullptr) << i;
        // Rows are 48 apart from 124 downwards: 124, 76, 28 and -20.
        EXPECT_EQ(row->getPosition(), c + engine::Point(0, 124 - 48 * i)) << i;
        auto* frame = dynamic_cast<engine::MenuItemSprite*>(row);
        ASSERT_NE(frame, nullptr);
        // An occupied row and an empty one differ in the frame picture, and only the empty ones
        // carry the job hint.
        EXPECT_EQ(pictureOf(frame->getNormalImage()), i == 0 ? "CharacterJobBox.png" : "CharacterJobBoxempty.png");
        EXPECT_EQ(carriesPicture(row, "jobhint.png"), i != 0) << i;
    }
    engine::MenuItem* first = slotTagged(info, 1);
    EXPECT_EQ(frameColour(first), engine::Color3B(110, 110, 110));
    EXPECT_TRUE(carriesPicture(first, "lvl2_5M.png"));
    std::string job = SharedData::getInstance()->ReturnJobName(5)->getStdString();
    // The row shows the job name in capitals, so the looked-up name is converted before the
    // search.
    Utilities::toUpper(job);
    EXPECT_NE(findText(first, job), nullptr) << job;
    // The name on the row is the one the jobs dictionary lists for a male holder of job 5, not the
    // "Ada" that the helper gave the clone.
    auto* entry = engine::dynamicCast<engine::Dictionary>(game()->getJobsDictionary()->objectForKey("5"));
    const std::string name = Utilities::getValueSafely(entry, "MALE PRIORITY FIRST NAME") + " " +
                             Utilities::getValueSafely(entry, "MALE PRIORITY LAST NAME");
    engine::LabelTTF* shownName = findText(first, name);
    ASSERT_NE(shownName, nullptr) << name;
    EXPECT_EQ(shownName->getOpacity(), 200);
}

TEST_F(BuildingInfoSlotsTest, TappingASlotOpensItsCloneOrTheJobHint)
{
    Terrain* office = builtAt(20, 20, kQuillStamp);
    office->setWorkerSlot(3);
    auto* jobs = engine::Dictionary::create();
    // Only key 1 gets a job and it stays without a clone, so a tap on tag 2 must lead to the hint
    // for job 9.
    jobs->setObject(engine::Integer::create(9), 1);
    office->setHumanSlotJob(jobs);
    Human* worker = clone(1, true, 5);
    Human* splicing = clone(1, false, 5);
    // An expected profession marks a clone as still splicing, and that alone sends its tap to
    // HumanSplicing, not HumanInfo.
    splicing->setExpectedProfession(11);
    place(office, 0, worker);
    place(office, 2, splicing);

    BuildingInfo* info = openOn(office);
    ASSERT_NE(info, nullptr);
    press(slotTagged(info, 1));
    step(0.2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].id, PopupId::HumanInfo);
    EXPECT_EQ(opened[0].object, worker);

    // Each tap brings up another popup, so the building is opened afresh every time. Tag 3 goes
    // first, which is why the splicing clone is at index 1 and the job hint at index 2.
    for (int tag : {3, 2}) {
        city->forceClosePopupLayer();
        step(0.5);
        info = openOn(office);
        ASSERT_NE(info, nullptr);
        press(slotTagged(info, tag));
        step(0.2);
    }
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[1].id, PopupId::HumanSplicing);
    EXPECT_EQ(opened[1].object, splicing);
    EXPECT_EQ(opened[2].id, PopupId::HintInfo);
    EXPECT_EQ(opened[2].number, 9);
}

TEST_F(BuildingInfoSlotsTest, DuringTheTutorialTheSlotsTaggedOneAndThreeAreIgnored)
{
    Terrain* house = houseAt(20, 20, 4);
    // All four beds are filled, so each tap would have a clone to open and a missing request can
    // only come from the tutorial rule.
    for (int slot = 0; slot < 4; ++slot) {
        place(house, slot, clone(1, slot % 2 == 0, 3));
    }
    game()->setTutorialCount(3);
    // Tags 1 and 3 are tried before 2. With a single request recorded at the end, and that for key
    // 1, neither of the first two opened anything.
    for (int tag : {1, 3, 2}) {
        BuildingInfo* info = openOn(house);
        ASSERT_NE(info, nullptr);
        press(slotTagged(info, tag));
        step(0.2);
        city->forceClosePopupLayer();
        step(0.5);
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].object, house->getHumanSlot()->objectForKey(1));
}

TEST_F(BuildingInfoSlotsTest, TheArrivalPadsAnnounceAsManyClonesAsThereAreFreeBeds)
{
    Terrain* centre = arrivalCenter(100);
    struct Case {
        int freeBeds;
        std::vector<std::string> pads;
        std::string status;
        bool hurry;
    };
    const Case cases[] = {
        {0, {"build-moar-house.png", "build-moar-house.png", "build-moar-house.png"}, "BUILD MORE HOUSES!", false},
        {1, {"SplicingClone.png", "build-moar-house.png", "build-moar-house.png"}, countdownText(100), true},
        {3, {"SplicingClone.png", "SplicingClone.png", "SplicingClone.png"}, countdownText(100), true},
    };
    for (const Case& test : cases) {
        // With 0 free beds no house is built, as setup has already left the city without a
        // vacancy.
        Terrain* house = test.freeBeds > 0 ? houseAt(24, 24, test.freeBeds) : nullptr;
        BuildingInfo* info = openOn(centre);
        ASSERT_NE(info, nullptr);
        for (int pad = 1; pad <= 3; ++pad) {
            // Pad numbers are one below their tags because tag 1 is the mechanic's slot. The pads
            // stand 80 apart, at x -80, 0 and 80.
            engine::MenuItem* box = slotTagged(info, pad + 1);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->getPosition(), info->getCenter() + engine::Point(-80 + 80 * (pad - 1), -40));
            EXPECT_TRUE(carriesPicture(box, test.pads[pad - 1])) << test.freeBeds << " beds, pad " << pad;
        }
        EXPECT_EQ(arrivalText(info), test.status);
        // The countdown is 100 in every case, so a hidden hurry in the first one is due to the
        // lack of beds alone.
        EXPECT_EQ(hurryShown(info), test.hurry) << test.freeBeds;
        city->forceClosePopupLayer();
        step(0.5);
        if (house) {
            // Takes this case's beds away again; otherwise they would be added to those of the
            // next case.
            house->setWorkerSlot(0);
        }
    }
}

TEST_F(BuildingInfoSlotsTest, ACentreWithEveryPadTakenIsFullAndOffersNoHurry)
{
    houseAt(24, 24, 2);
    Terrain* centre = arrivalCenter(100);
    for (int pad = 1; pad <= 3; ++pad) {
        // Pads 1 and 2 get blank clones and pad 3 a male with profession 4. Two beds are free and
        // the countdown is running, so only the taken pads can make the centre full and hide the
        // hurry.
        place(centre, pad, clone(1, pad != 2, pad == 3 ? 4 : 0));
    }
    BuildingInfo* info = openOn(centre);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(arrivalText(info), "ARRIVAL CENTER IS FULL");
    EXPECT_FALSE(hurryShown(info));
    engine::MenuItem* third = slotTagged(info, 4);
    EXPECT_TRUE(carriesPicture(third, "4M.png"));
    // A clone that already has its profession and expects no other carries no splicing mark.
    EXPECT_EQ(third->getChildByTag(BuildingInfo::SPLICING_MARK_TAG), nullptr);
}

TEST_F(BuildingInfoSlotsTest, TheCountdownFollowsTheCentreEverySecondAndBlankClonesBlink)
{
    houseAt(24, 24, 3);
    Terrain* centre = arrivalCenter(100);
    Human* blank = clone(1, true, 0);
    Human* splicing = clone(1, false, 0);
    // One clone of each kind: pad 1 is blank, pad 2 is on its way to profession 14 and pad 3 stays
    // empty, so that three looks are checked on one page.
    splicing->setExpectedProfession(14);
    place(centre, 1, blank);
    place(centre, 2, splicing);
    BuildingInfo* info = openOn(centre);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(arrivalText(info), countdownText(100));

    engine::MenuItem* first = slotTagged(info, 2);
    EXPECT_TRUE(carriesPicture(first, "Male1.png"));
    EXPECT_TRUE(carriesPicture(first, "0M.png"));
    engine::MenuItem* second = slotTagged(info, 3);
    // A splicing clone shows its mark in place of the arrived clone's figure.
    EXPECT_NE(second->getChildByTag(BuildingInfo::SPLICING_MARK_TAG), nullptr);
    EXPECT_EQ(second->getChildByTag(BuildingInfo::ARRIVED_CLONE_TAG), nullptr);
    EXPECT_TRUE(carriesPicture(slotTagged(info, 4), "SplicingClone.png"));

    engine::Node* blink = first->getChildByTag(BuildingInfo::BLANK_BLINK_TAG);
    ASSERT_NE(blink, nullptr);
    std::vector<bool> blinks{blink->isVisible()};
    // The countdown is set by hand and one second is stepped for the refresh to pick it up. The
    // blink flips on each refresh, so the starting state and three steps give shown, hidden,
    // shown, hidden.
    for (int second = 99; second >= 97; --second) {
        centre->setEventTime(second);
        step(1);
        EXPECT_EQ(arrivalText(info), countdownText(second));
        blinks.push_back(blink->isVisible());
    }
    EXPECT_EQ(blinks, (std::vector<bool>{true, false, true, false}));
    // A countdown run out reads as 0, and the hurry is not offered.
    centre->setEventTime(-3);
    step(1);
    EXPECT_EQ(arrivalText(info), countdownText(0));
    EXPECT_FALSE(hurryShown(info));
}

TEST_F(BuildingInfoSlotsTest, TheDiscountLineShowsOnlyWithADiscount)
{
    Terrain* centre = arrivalCenter(100);
    houseAt(24, 24, 1);
    ExpandTerrainPlist* land = game()->getExpandTerrainPlist();
    ASSERT_NE(land, nullptr);
    // One point of town spirit out of ten, with an event bonus of 75: 12.5 %.
    Terrain* decor = cellAt(28, 24);
    decor->setLandscape(1);
    decor->setSpirit(1);
    // Changing a cell's spirit is not enough, as the discount works from counted totals. The
    // recount is given this one cell alone, which makes the spirit exactly 1, or 0 at the end.
    auto recount = [&] {
        auto* only = engine::Array::create();
        only->addObject(decor);
        land->recountLand(only);
    };
    recount();
    const int maxSpirit = game()->getMaxSpirit();
    for (const float bonus : {0.0f, 75.0f}) {
        game()->setSpecialEventDiscount(static_cast<int>(bonus));
        // The expected value comes from the game's formula for the current maximum spirit, and the
        // game's own discount must agree with it before the text is looked for.
        const float discount = SharedData::spiritDiscountFor(1, maxSpirit, static_cast<int>(bonus));
        ASSERT_FLOAT_EQ(game()->getArrivalTimeDiscount(), discount);
        BuildingInfo* info = openOn(centre);
        ASSERT_NE(info, nullptr);
        char text[64];
        // One decimal is shown, so 12.5 gives "DISCOUNT : 12.5%"; the doubled percent sign prints
        // a single one.
        std::snprintf(text, sizeof text, "DISCOUNT : %.1f%%", static_cast<double>(discount));
        engine::LabelTTF* line = findText(info, text);
        ASSERT_NE(line, nullptr) << text;
        EXPECT_EQ(line->getColor(), engine::Color3B(0, 255, 0));
        EXPECT_EQ(line->getPosition(), info->getCenter() + engine::Point(0, -107));
        city->forceClosePopupLayer();
        step(0.5);
    }
    // The literal 12.5 holds only for a maximum spirit of 10, so the fixed text is checked only
    // then.
    if (maxSpirit == 10) {
        game()->setSpecialEventDiscount(75);
        BuildingInfo* info = openOn(centre);
        EXPECT_NE(findText(info, "DISCOUNT : 12.5%"), nullptr);
        city->forceClosePopupLayer();
        step(0.5);
    }

    decor->setSpirit(0);
    recount();
    game()->setSpecialEventDiscount(0);
    ASSERT_EQ(game()->getArrivalTimeDiscount(), 0);
    BuildingInfo* info = openOn(centre);
    ASSERT_NE(info, nullptr);
    for (engine::Node* child : info->getFirstPageNode()->getChildren()) {
        // With start position 0, rfind can match only at the very beginning, so the result is 0
        // just for labels that start with DISCOUNT.
        EXPECT_NE(labelText(child).rfind("DISCOUNT", 0), 0u) << labelText(child);
    }
}

TEST_F(BuildingInfoSlotsTest, APaidHurryBringsTheNextCloneAtOnce)
{
    Terrain* house = houseAt(24, 24, 2);
    Terrain* centre = arrivalCenter(100);
    game()->setBux(10);
    BuildingInfo* info = openOn(centre);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(hurryShown(info));
    EXPECT_NE(findText(info->getSpeedUpMenu(), "SPEED UP! 2u"), nullptr);

    hurryAndAnswer(info, DropdownUI::kYesTag);
    // The price in the question is 2, so 10 becomes 8.
    EXPECT_EQ(game()->getBux(), 8);
    // The newcomer is stored twice: on the first pad, key 1 of the centre, and in the first bed,
    // key 0 of the house. Both must be the same object.
    auto* arrived = engine::dynamicCast<Human>(centre->getHumanSlot()->objectForKey(1));
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(house->getHumanSlot()->objectForKey(0), arrived);
    // The length of the new countdown is left open; it just may not be negative.
    EXPECT_GE(centre->getEventTime(), 0);
    EXPECT_EQ(timesPlayed("recharge_05.mp3"), 1);
    // The page shows the newcomer at once and its menus come back.
    EXPECT_NE(slotTagged(info, 2)->getChildByTag(BuildingInfo::ARRIVED_CLONE_TAG), nullptr);
    EXPECT_TRUE(info->getSpeedUpMenu()->isTouchEnabled());

    // Paid just as the countdown ran out: the next clone still comes.
    centre->setEventTime(0);
    // Called directly, without the question, to reach the case of a countdown already at 0. The
    // clone takes pad 2 and the second bed, the last one free.
    info->SpeedUpNow();
    EXPECT_NE(centre->getHumanSlot()->objectForKey(2), nullptr);
    EXPECT_EQ(house->getHumanSlot()->objectForKey(1), centre->getHumanSlot()->objectForKey(2));
    EXPECT_GE(centre->getEventTime(), 0);
}

TEST_F(BuildingInfoSlotsTest, AHurryThatCannotBePaidOrIsDeclinedChangesNothing)
{
    houseAt(24, 24, 2);
    Terrain* centre = arrivalCenter(100);
    for (int answer : {DropdownUI::kYesTag, DropdownUI::kNoTag}) {
        // One less than the price of 2, so Yes is refused with a banner and No must end the same
        // way without one. The amount is set again on each pass.
        game()->setBux(1);
        BuildingInfo* info = openOn(centre);
        ASSERT_NE(info, nullptr);
        hurryAndAnswer(info, answer);
        EXPECT_EQ(game()->getBux(), 1);
        EXPECT_EQ(centre->getEventTime(), 100);
        // Nobody was placed in the centre, so its dictionary may be null and is tested before the
        // lookup.
        EXPECT_FALSE(centre->getHumanSlot() && centre->getHumanSlot()->objectForKey(1));
        EXPECT_EQ(city->getChildByTag(MainGameLayer::kNotEnoughZenium) != nullptr, answer == DropdownUI::kYesTag);
        step(0.2);
        EXPECT_TRUE(info->getSpeedUpMenu()->isTouchEnabled());
        // The banner left by the Yes pass must go, or the No pass would find it and fail.
        city->removeChildByTag(MainGameLayer::kNotEnoughZenium);
        city->forceClosePopupLayer();
        step(0.5);
    }
    EXPECT_EQ(timesPlayed("recharge_05.mp3"), 0);
}

TEST_F(BuildingInfoSlotsTest, WithoutACountdownNoHurryIsOfferedAndAPendingQuestionIsWithdrawn)
{
    houseAt(24, 24, 2);
    Terrain* centre = arrivalCenter(0);
    game()->setBux(10);
    BuildingInfo* info = openOn(centre);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(hurryShown(info));
    // The button is hidden, so its handler is called directly to show that it too asks nothing
    // without a countdown.
    info->SpeedUpButton();
    EXPECT_EQ(question(), nullptr);

    // The page stays open while the countdown starts, so the hurry has to appear through the
    // refresh.
    centre->setEventTime(50);
    step(1);
    ASSERT_TRUE(hurryShown(info));
    press(info->getSpeedUpMenu()->getChildren()[0]);
    ASSERT_NE(question(), nullptr);
    // The first tap switched the menus off: a second tap asks nothing more.
    EXPECT_FALSE(info->getSpeedUpMenu()->isTouchEnabled());

    // The countdown ends while the question is up: it is taken back.
    centre->setEventTime(0);
    // Leaves room for a refresh to notice the 0. It must remove the question and also switch the
    // menus back on, since no answer will come to do that.
    step(2);
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(hurryShown(info));
    EXPECT_TRUE(info->getResidentMenu()->isTouchEnabled());
    // Withdrawing the question costs nothing.
    EXPECT_EQ(game()->getBux(), 10);
}

TEST_F(BuildingInfoSlotsTest, AnEmptyPadAsksForHousesWhenNoBedIsFree)
{
    Terrain* centre = arrivalCenter(100);
    BuildingInfo* info = openOn(centre);
    ASSERT_NE(info, nullptr);
    // Tag 3 is pad 2. No house was added here, so the vacancy is the 0 that setup left and the tap
    // brings a banner, not a popup.
    press(slotTagged(info, 3));
    step(0.1);
    EXPECT_EQ(citytest::bannersSaying(city, "NEW CLONES REQUIRE MORE HOUSES"), 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(BuildingInfoSlotsTest, TheCentresMechanicTakesTheSlotsJob)
{
    Terrain* centre = arrivalCenter(100);
    // The mechanic starts with profession 0. Opening the page gives the clone itself job 7, the
    // one listed for key 0, and the row is then drawn with the female picture of that job.
    Human* mechanic = clone(1, false, 0);
    place(centre, 0, mechanic);
    BuildingInfo* info = openOn(centre);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(mechanic->getProfession(), 7);
    engine::MenuItem* row = slotTagged(info, 1);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(carriesPicture(row, "7F.png"));
}

TEST_F(BuildingInfoSlotsTest, APadsCloneOpensItsPopupAndTheTutorialsFirstArrivalClosesThePage)
{
    houseAt(24, 24, 2);
    Terrain* centre = arrivalCenter(100);
    Human* newcomer = clone(1, true, 0);
    // Key 2 is pad 2, tagged 3. This clone stays there for the second half, where it must not be
    // enough to close the page.
    place(centre, 2, newcomer);
    BuildingInfo* info = openOn(centre);
    ASSERT_NE(info, nullptr);
    press(slotTagged(info, 3));
    step(0.2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].id, PopupId::HumanInfo);
    EXPECT_EQ(opened[0].object, newcomer);
    city->forceClosePopupLayer();
    step(0.5);

    // At the tutorial's arrival step the page gives way once pad 1 is taken.
    game()->setTutorialCount(5);
    info = openOn(centre);
    ASSERT_NE(info, nullptr);
    // More than one refresh period goes by with pad 1 still empty, and the page has to stay. Once
    // a clone is on pad 1, the same wait must see it closed.
    step(1.5);
    EXPECT_NE(shown<BuildingInfo>(), nullptr);
    place(centre, 1, clone(1, false, 0));
    step(1.5);
    EXPECT_EQ(shown<BuildingInfo>(), nullptr);
}

TEST_F(BuildingInfoSlotsTest, RepairRechecksTheClonesAndSaysSo)
{
    Terrain* centre = arrivalCenter(100);
    place(centre, 0, clone(1, false, 7)); // a centre with its mechanic has the MAINTENANCE button
    int checks = 0;
    // The dictionary serves only as an identity to register and later remove the observer; nothing
    // is stored in it.
    auto* observer = engine::Dictionary::create();
    engine::NotificationCenter::getInstance().addObserver(observer, [&](engine::Ref*) { ++checks; },
                                                          "checkBadlySpliceClone");
    BuildingInfo* info = openOn(centre);
    ASSERT_NE(info, nullptr);
    press(info->bottomButton(BuildingInfo::MAINTENANCE_TAG));
    EXPECT_EQ(info->getCurrentPage(), BuildingInfo::REPAIR_PAGE);
    EXPECT_FALSE(shownOnScreen(info->getFirstPageNode()));
    EXPECT_NE(findText(info, "REPAIR"), nullptr);
    // The row's buttons do nothing on this page.
    press(info->bottomButton(BuildingInfo::STATS_TAG));
    EXPECT_EQ(info->getCurrentPage(), BuildingInfo::REPAIR_PAGE);

    ASSERT_TRUE(tapText("REPAIR"));
    step(0.1);
    // Pressing REPAIR sends the check once, and opening the repair page beforehand sends none.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(citytest::bannersSaying(city, "ALL SYSTEMS FUNCTIONAL"), 1);

    // Going back shows the first page again and drops the repair panel, so the panel pointer must
    // be null and not merely hidden.
    press(info->getBackBtn()->getChildByTag(PopupUIBase::kBackItemTag));
    EXPECT_EQ(info->getCurrentPage(), BuildingInfo::FIRST_PAGE);
    EXPECT_TRUE(shownOnScreen(info->getFirstPageNode()));
    EXPECT_EQ(info->getPagePanel(), nullptr);
    // The callback holds a reference to the local counter, so it has to be removed before the test
    // returns.
    engine::NotificationCenter::getInstance().removeObserver(observer, "checkBadlySpliceClone");
}

} // namespace
