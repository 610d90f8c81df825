// Mission control (popup 25) opened by the city screen's switch and played
// by taps: the first-time banner, the slot list, the first mission's page
// without SKIP, COMPLETE refused and then paid, a buyout refused for want of
// Zenium, an animal locked into a mission, and a job cell's splicing lab
// marking its cell.

#include "shell/MainGameLayerTestSupport.h"

#include "clones/MissionSpliceInfo.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionMenu.h"
#include "progression/MissionSlotRules.h"
#include "progression/MissionSystem.h"
#include "ui/DropdownUI.h"
#include "ui/PopupId.h"

#include <string>

namespace {

// Plays mission control through its buttons and reads the outcome back from the game. A test that
// needs a certain mission writes it into the mission system's dictionaries, sets the Zenium and
// the banner flags, and only then calls open(). A step follows each press before its result is
// read. Refusals show as alert texts gathered by the shared recorder, successes as changed slots,
// recorded requirements or a changed Zenium balance.
class MissionMenuScreenTest : public citytest::CityTest {
protected:
    void SetUp() override
    {
        CityTest::SetUp();
        // The recorder starts once the base fixture is up and stops before that fixture is torn
        // down, so it lives wholly inside the city's lifetime.
        alerts = popuptest::GeneralAlerts::start();
        startPlaying();
    }
    void TearDown() override
    {
        alerts->stop();
        CityTest::TearDown();
    }
    MissionSystem* missions() { return game()->getMissionSys(); }
    MissionMenu* open()
    {
        // The cast yields null if another layer ended up on top, so callers assert the result
        // before using it.
        city->switchPopupLayers(PopupId::MissionMenu, nullptr);
        step(0.2);
        return dynamic_cast<MissionMenu*>(city->getPopupLayer());
    }
    // Past the first-time banners.
    void seenBefore()
    {
        // Has to run before open(). One flag belongs to the slot list's banner, the other to the
        // mission page's; a banner left up would stand between the test and the buttons it
        // presses.
        game()->getMiscSaveDictionary()->setObject(engine::Integer::create(1), "FirstTimeMissionMenuOpen");
        game()->getMiscSaveDictionary()->setObject(engine::Integer::create(1), "FirstTimeMissionInfoOpen");
    }
    // The index is the button's position in the bottom row, not its tag. These tests press 0 for
    // SKIP, 1 for COMPLETE and 2 for the buyout.
    engine::Node* bottomButton(MissionMenu* menu, int i) { return menu->getBottomMenu()->getChildren().at(i); }
    bool alerted(const std::string& text) const
    {
        // Matches the whole text against everything recorded since SetUp. Nothing here clears the
        // list, so an alert raised early in a test still counts later in it.
        for (const std::string& message : alerts->messages) {
            if (message == text) {
                return true;
            }
        }
        return false;
    }
    // Mission 5's eight clone cells spliced: only its Zenium cell of 6 asks.
    void spliceFirstMission()
    {
        // The inner keys are the strings "1" to "8" while the mission's own key is the integer 5.
        // No entry is written for a ninth cell, so the Zenium price stays open.
        auto* cells = engine::Dictionary::create();
        for (int cell = 1; cell <= 8; ++cell) {
            cells->setObject(engine::Integer::create(19), std::to_string(cell));
        }
        missions()->getMissionReqDoneDict()->setObject(cells, 5);
    }
    void setBux(int n) { game()->setBux(n); }

    popuptest::GeneralAlerts* alerts = nullptr;
};

TEST_F(MissionMenuScreenTest, TheFirstOpeningWelcomesAndShowsTheFirstMissionWithoutSkip)
{
    // seenBefore() is left out on purpose: without the flags the welcome banner has to appear.
    MissionMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->cardMission(1), 5);
    auto* welcome = engine::dynamicCast<DropdownUI>(menu->getChildByTag(MissionMenu::kBannerTag));
    ASSERT_NE(welcome, nullptr);
    welcome->clickedYesButton();
    step(0.2);
    EXPECT_NE(game()->getMiscSaveDictionary()->objectForKey("FirstTimeMissionMenuOpen"), nullptr);

    // A card's tag is its slot number, so tag 1 opens the page of mission 5, which slot 1 was just
    // seen to hold.
    press(menu->getCardMenu()->getChildByTag(1));
    step(0.2);
    EXPECT_EQ(menu->getScreenState(), MissionMenu::kMissionPage);
    EXPECT_EQ(menu->getCurrentMissionId(), 5);
    // A negative tag marks a button that is not on offer. Pressing position 0 below must therefore
    // raise no question.
    EXPECT_LT(menu->bottomTag(0), 0);
    // The page's own banner is answered if it is up, but the test does not insist on it.
    if (auto* info = engine::dynamicCast<DropdownUI>(menu->getChildByTag(MissionMenu::kBannerTag))) {
        info->clickedYesButton();
        step(0.2);
    }
    press(bottomButton(menu, 0));
    step(0.2);
    EXPECT_EQ(banner(), nullptr);
    // COMPLETE with the clones missing only alerts.
    press(bottomButton(menu, 1));
    step(0.2);
    EXPECT_TRUE(alerted("REQUIREMENT(S) NOT MET"));
    EXPECT_EQ(banner(), nullptr);
    // Back to the list.
    menu->backToPrevScreen();
    step(0.2);
    EXPECT_EQ(menu->getScreenState(), MissionMenu::kSlotList);
}

TEST_F(MissionMenuScreenTest, CompletingTheFirstMissionPaysItsZeniumAndUnlocksItsJob)
{
    seenBefore();
    spliceFirstMission();
    // The mission costs 6. With 10 the requirements are met and 4 remain after paying; with 5, set
    // further down, the payment must fail.
    setBux(10);
    MissionMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    menu->viewMission(1);
    step(0.2);
    ASSERT_TRUE(menu->getPage().allMet());
    press(bottomButton(menu, 1));
    step(0.2);
    ASSERT_NE(banner(), nullptr);
    // The Zenium spent elsewhere while the question was up: refused.
    setBux(5);
    banner()->clickedYesButton();
    step(0.2);
    EXPECT_TRUE(alerted("REQUIREMENT(S) NOT MET"));
    // A refused payment may change neither side: the mission stays open and the 5 Zenium stay
    // where they are.
    EXPECT_FALSE(MissionSlotRules::isDone(*missions(), 5));
    EXPECT_EQ(game()->getBux(), 5);

    setBux(10);
    // The page is opened again with the 10 Zenium restored, so the second question starts from a
    // page whose requirements are met.
    menu->viewMission(1);
    step(0.2);
    press(bottomButton(menu, 1));
    step(0.2);
    ASSERT_NE(banner(), nullptr);
    banner()->clickedYesButton();
    step(0.5);
    EXPECT_TRUE(MissionSlotRules::isDone(*missions(), 5));
    EXPECT_EQ(game()->getBux(), 4);
    EXPECT_EQ(citytest::bannersSaying(city, "SPECIAL JOB UNLOCKED"), 1);
    // The slot is left empty after completion; no following mission takes it within this step.
    EXPECT_EQ(MissionSlotRules::shownMission(*missions(), 1), MissionSlotRules::kNoMission);
}

TEST_F(MissionMenuScreenTest, ACompletedPooledMissionHandsOverToItsRewardScreen)
{
    seenBefore();
    // A pooled mission is a flat record: type, reward, name and Req1 to Req9. Each requirement
    // gets a matching entry under "1" to "9" in the found dictionary, so all nine cells count as
    // met and COMPLETE can raise its question.
    auto* record = engine::Dictionary::create();
    record->setObject(engine::String::create("Normal"), "Type");
    record->setObject(engine::String::create("UU5"), "Reward");
    record->setObject(engine::String::create("EGGS"), "Mission Name");
    auto* found = engine::Dictionary::create();
    for (int i = 1; i <= 9; ++i) {
        record->setObject(engine::String::create("E-" + std::to_string(i)), "Req" + std::to_string(i));
        found->setObject(engine::Integer::create(i), std::to_string(i));
    }
    // The key types differ: the pool looks missions up by string, the requirement and slot
    // dictionaries by integer. Slot 4 is then pointed at mission 40.
    missions()->getZeniumRewardMissionDict()->setObject(record, "40");
    missions()->getMissionReqDoneDict()->setObject(found, 40);
    missions()->getMissionShownDict()->setObject(engine::Integer::create(40), 4);
    const int done = missions()->getTotalMissionDone();
    MissionMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    menu->viewMission(4);
    step(0.2);
    press(bottomButton(menu, 1));
    step(0.2);
    ASSERT_NE(banner(), nullptr);
    // The screen is expected to go away on Yes. Holding a reference keeps its address from being
    // reused by the next layer, which would spoil the comparison below.
    menu->retain();
    banner()->clickedYesButton();
    step(0.5);
    // The reward screen replaces mission control; without one the screen
    // closes all the same, its mission done.
    EXPECT_NE(city->getPopupLayer(), menu);
    menu->release();
    EXPECT_EQ(missions()->getTotalMissionDone(), done + 1);
    EXPECT_EQ(MissionSlotRules::shownMission(*missions(), 4), MissionSlotRules::kNoMission);
}

TEST_F(MissionMenuScreenTest, ABuyoutWithoutTheZeniumSpendsNothing)
{
    seenBefore();
    // This test uses a mission the game's own pool supplies, so it first makes sure slot 6's pool
    // really holds number 99.
    auto* record = engine::dynamicCast<engine::Dictionary>(
        MissionSlotRules::poolOf(*missions(), 6)->objectForKey(std::to_string(99)));
    ASSERT_NE(record, nullptr);
    missions()->getMissionShownDict()->setObject(engine::Integer::create(99), 6);
    setBux(1);
    MissionMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    menu->viewMission(6);
    step(0.2);
    // The buyout is on offer although 1 Zenium cannot pay for it, so the refusal has to come from
    // the press itself.
    EXPECT_EQ(menu->bottomTag(2), 1);
    press(bottomButton(menu, 2));
    step(0.5);
    EXPECT_NE(city->getChildByTag(3334), nullptr);
    EXPECT_EQ(game()->getBux(), 1);
    EXPECT_EQ(MissionSlotRules::shownMission(*missions(), 6), 99);
}

TEST_F(MissionMenuScreenTest, AnAnimalCellLocksItsAnimalAndASplicedCloneMarksItsCell)
{
    seenBefore();
    auto* pool = missions()->getZeniumRewardMissionDict();
    auto* record = engine::Dictionary::create();
    record->setObject(engine::String::create("Normal"), "Type");
    record->setObject(engine::String::create("UU5"), "Reward");
    record->setObject(engine::String::create("A TEST"), "Mission Name");
    // Req1 asks for animal 25 and Req2 for job 7. The other seven stay unmet, which keeps the
    // mission open during the whole test.
    const char* reqs[9] = {"A-25", "J-7", "E-1", "E-2", "E-3", "E-4", "E-5", "E-6", "E-7"};
    for (int i = 0; i < 9; ++i) {
        record->setObject(engine::String::create(reqs[i]), "Req" + std::to_string(i + 1));
    }
    pool->setObject(record, "40");
    missions()->getMissionShownDict()->setObject(engine::Integer::create(40), 4);
    // Animal 25 is entered as unlocked before the page opens, so that the press on its cell can
    // lock it in.
    game()->getHeartReward()->getAnimalUnlockDict()->setObject(engine::Integer::create(1), 25);
    MissionMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    menu->viewMission(4);
    step(0.2);
    engine::Node* animal = menu->getCellMenu()->getChildByTag(1);
    ASSERT_NE(animal, nullptr);
    press(animal);
    step(0.2);
    EXPECT_TRUE(alerted("ANIMAL LOCKED INTO MISSION"));
    EXPECT_NE(animal->getChildByTag(MissionMenu::kLockTag), nullptr);
    // Marks are kept by slot, here 4, and then by integer cell number. Recorded requirements, read
    // at the end, are kept by mission, here 40, and then by the cell number as a string.
    auto* marks = engine::dynamicCast<engine::Dictionary>(missions()->getMarkDict()->objectForKey(4));
    ASSERT_NE(marks, nullptr);
    EXPECT_NE(marks->objectForKey(1), nullptr);

    // The job cell opens the mission splicing lab over the hidden page; a
    // right pick there marks the cell and comes back to the page.
    press(menu->getCellMenu()->getChildByTag(2));
    step(0.2);
    auto* lab = dynamic_cast<MissionSpliceInfo*>(menu->getChildByTag(MissionMenu::kSpliceTag));
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->getTargetJob(), 7);
    EXPECT_EQ(lab->getRequirementIndex(), 2);
    EXPECT_EQ(menu->getScreenState(), MissionMenu::kSplicing);
    // Setting the result to 7, the lab's target job, takes the place of playing the pick by hand;
    // the button handler is then called directly.
    lab->setSpliceOK(7);
    lab->SpliceButton(nullptr);
    step(0.2);
    EXPECT_EQ(menu->getChildByTag(MissionMenu::kSpliceTag), nullptr);
    EXPECT_EQ(menu->getScreenState(), MissionMenu::kMissionPage);
    // The page's cells count from 0 while tags and Req numbers count from 1, so cell 2 is
    // cells[1].
    EXPECT_TRUE(menu->getPage().cells[1].recorded);
    auto* done = engine::dynamicCast<engine::Dictionary>(missions()->getMissionReqDoneDict()->objectForKey(40));
    ASSERT_NE(done, nullptr);
    EXPECT_NE(done->objectForKey("2"), nullptr);
}

} // namespace
