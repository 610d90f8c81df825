// The mission reward card (popup 26) opened by the city screen's switch with
// a reward text, as mission control opens it: a currency is paid as it opens
// and shown in its label and banner; a structure waits in the mission system
// and, once the card closes, is placed through the city's placement mode,
// whose No stays off until it stands. A structure still waiting at the next
// start is placed then; a reward text that does not read gives nothing.

#include "shell/LabelInkSupport.h"
#include "shell/OffscreenShotSupport.h"
#include "shell/PlacementTestSupport.h"

#include "engine/base/String.h"
#include "engine/render/LabelTTF.h"
#include "progression/MissionRewardInfo.h"
#include "progression/MissionSystem.h"
#include "state/SharedData.h"
#include "ui/DropdownUI.h"
#include "ui/PopupId.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using citytest::bannersSaying;

// Follows a reward text from the card to its effect on the game. Currencies and notices are
// settled while the card opens. Structures are kept as the mission system's reward string; closing
// the card turns that string into a placement mode or a scheduled free building, and only a
// confirmed placement clears it. The restart tests write the same string directly and skip the
// card, so both ways in must lead to the same placement state. Building adjustment 200 is the
// value with no placement running.
class MissionRewardScreenTest
    : public shottest::InkReading<shottest::OffscreenCityTest<placementtest::PlacementTest>> {
protected:
    void SetUp() override
    {
        InkReading::SetUp();
        startPlaying();
    }
    MissionSystem* missions() { return game()->getMissionSys(); }
    MissionRewardInfo* openReward(const char* text)
    {
        // The reward text travels as the argument of the popup switch, the same way for valid and
        // unreadable texts.
        city->switchPopupLayers(PopupId::MissionRewardInfo, engine::String::create(text));
        step();
        return dynamic_cast<MissionRewardInfo*>(city->getPopupLayer());
    }
    void closeReward(MissionRewardInfo* popup)
    {
        // closeSelf() is called twice to show that a second close does no harm, such as paying or
        // placing again. The extra reference keeps the card alive for that second call and through
        // the step in which it goes away.
        popup->retain();
        popup->closeSelf();
        popup->closeSelf();
        step(1);
        popup->release();
        EXPECT_EQ(city->getPopupLayer(), nullptr);
    }
    static bool shows(const engine::Node* node, const std::string& text)
    {
        // Looks at direct children only and compares the whole string, line breaks included.
        for (engine::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child); label && label->getString() == text) {
                return true;
            }
        }
        return false;
    }
    // The placement's preview stands on this cell.
    Terrain* chooseCell(float x, float y)
    {
        // Has to be called before the card closes, because the placement starts from the game's
        // current location.
        Terrain* cell = cellAt(x, y);
        game()->setLocation(cell->getLocation());
        return cell;
    }
};

TEST_F(MissionRewardScreenTest, AZeniumRewardIsPaidOnceAsTheCardOpens)
{
    // The text is a two-letter kind followed by a number: UU15 adds 15 to the balance taken here.
    // The same sum is checked again after closing, so a second payment at that point would show.
    const int bux = game()->getBux();
    MissionRewardInfo* popup = openReward("UU15");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(game()->getBux(), bux + 15);
    EXPECT_EQ(game()->getCurrentUIPage(), toInt(UIPage::Rewards));
    EXPECT_TRUE(shows(popup, "+15 ZENIUM"));
    EXPECT_TRUE(shows(popup, "MISSION\nACCOMPLISHED"));
    EXPECT_TRUE(shows(popup, "CONGRATULATIONS!"));
    EXPECT_EQ(popup->getBannerText(), "MISSION COMPLETE! REWARD: 15 ZENIUM");
    EXPECT_EQ(bannersSaying(city, "MISSION COMPLETE! REWARD: 15 ZENIUM"), 1);
    // The banner hangs on the city, not on the card, so it is looked up there by its tag.
    auto* banner = engine::dynamicCast<DropdownUI>(city->getChildByTag(CityScreen::kNoticeTag));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getZOrder(), CityScreen::kBannerZ);
    EXPECT_EQ(timesPlayed("discovery_04.mp3"), 1);
    // -1 means there is nothing to place once the card closes; a tree gives 1 instead.
    EXPECT_EQ(popup->getPendingPlacement(), -1);
    keepShot("mission-reward-zenium.png");
    // The call returns the labels that could not be read, so comparing it with an empty list makes
    // a failure print which ones they were.
    EXPECT_EQ(unreadable(popup, {50}), std::vector<std::string>{});

    closeReward(popup);
    EXPECT_EQ(game()->getBux(), bux + 15);
    EXPECT_FALSE(missions()->hasReward());
    EXPECT_EQ(game()->getCurrentUIPage(), toInt(UIPage::City));
}

TEST_F(MissionRewardScreenTest, ANewJobsNoticeShowsItsGroupAndPaysNothing)
{
    const int bux = game()->getBux();
    const double money = game()->getMoney();
    MissionRewardInfo* popup = openReward("NJ274");
    ASSERT_NE(popup, nullptr);
    // The number in the text is not the count of jobs: NJ274 is shown as 13 new jobs.
    EXPECT_TRUE(shows(popup, "13 NEW JOBS"));
    EXPECT_TRUE(shows(popup, "NEW COMBINATIONS HAVE BEEN UNLOCKED! SPLICE THEM AT THE ARRIVAL CENTER!"));
    EXPECT_EQ(popup->getBannerText(), "NEW JOBS UNLOCKED!");
    EXPECT_EQ(game()->getBux(), bux);
    EXPECT_DOUBLE_EQ(game()->getMoney(), money);
    keepShot("mission-reward-jobs.png");
    EXPECT_EQ(unreadable(popup, {50}), std::vector<std::string>{});
    closeReward(popup);
    EXPECT_FALSE(missions()->hasReward());
}

TEST_F(MissionRewardScreenTest, ATreeWaitsWhileTheCardShowsAndIsPlacedAfterIt)
{
    // The preview cell is fixed first, so the test knows where the tree must appear after the card
    // has closed.
    Terrain* first = chooseCell(20, 20);
    MissionRewardInfo* popup = openReward("TR101");
    ASSERT_NE(popup, nullptr);
    // Stored already: a stop now still places it at the next start.
    EXPECT_EQ(missions()->getActualRewardString(), "TR101");
    EXPECT_EQ(popup->getPendingPlacement(), 1);
    EXPECT_EQ(popup->getBannerText(), "MISSION REWARD: ASTROGLASS TREE");
    keepShot("mission-reward-tree.png");

    closeReward(popup);
    EXPECT_EQ(game()->getCurrentUIPage(), toInt(UIPage::Rewards));
    // Adjustment 203 is the tree mode. The expected tree is only a preview; the cell's real tree
    // is set by Yes.
    EXPECT_EQ(game()->getBuildingAdjustment(), 203);
    EXPECT_EQ(first->getExpectedTree(), 101);
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(banner()->isNoEnabled());
    // The back key is the banner's No: it cannot decline the reward either.
    banner()->onBackTap();
    step();
    EXPECT_EQ(game()->getBuildingAdjustment(), 203);
    EXPECT_TRUE(missions()->hasReward());

    // Tapping another cell moves the preview and may renew the banner, so No has to be checked
    // again: it must still be off for the new place.
    Terrain* second = cellAt(22, 20);
    city->handleTerrainTap(second);
    EXPECT_EQ(second->getExpectedTree(), 101);
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(banner()->isNoEnabled());
    ASSERT_TRUE(yesShown());
    pressYes();
    EXPECT_EQ(second->getTree(), 101);
    // Only now may the stored reward go. Cleared any earlier, a stop before Yes would lose the
    // tree; kept any longer, the next start would place it a second time.
    EXPECT_FALSE(missions()->hasReward());
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);
}

TEST_F(MissionRewardScreenTest, ADecorIsPreviewedInTheDecorMode)
{
    Terrain* cell = chooseCell(20, 20);
    MissionRewardInfo* popup = openReward("DE1101");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getBannerText(), "MISSION REWARD: ASTROGLASS DECOR");
    closeReward(popup);
    // Decor has its own mode, 205, and its own preview field. Nothing is confirmed here, so the
    // reward must still be waiting at the end.
    EXPECT_EQ(game()->getBuildingAdjustment(), 205);
    EXPECT_EQ(cell->getExpectedLandscape(), 1101);
    EXPECT_TRUE(missions()->hasReward());
}

TEST_F(MissionRewardScreenTest, ATreeWithNoCellToPreviewOnWaitsForTheNextStart)
{
    // A place of the map without a cell.
    game()->setLocation(engine::Point(-500, -500));
    // Guards the premise: if the map had a cell at this point, the placement would simply start
    // and the test would prove nothing.
    ASSERT_EQ(game()->ReturnTerrainWithLocation(game()->getLocation()), nullptr);
    MissionRewardInfo* popup = openReward("TR101");
    ASSERT_NE(popup, nullptr);
    closeReward(popup);
    EXPECT_TRUE(missions()->hasReward());
    // With no preview possible the game must fall back to its ordinary state, no mode, no banner
    // and the city page, while the reward string stays for later.
    EXPECT_EQ(game()->getBuildingAdjustment(), 200);
    EXPECT_EQ(game()->getCurrentUIPage(), toInt(UIPage::City));
    EXPECT_EQ(banner(), nullptr);
}

// One row per wording: the reward text, the building type its number gives, the banner on the card
// and the shorter banner shown after closing.
struct ResidenceCase {
    const char* reward;
    int type;
    const char* banner;
    const char* placementBanner;
};

// Joins the reward fixture with a parameter, so one test body runs for each row and keeps the
// opening and closing helpers.
class MissionResidenceRewardTest : public MissionRewardScreenTest,
                                   public ::testing::WithParamInterface<ResidenceCase> {};

TEST_P(MissionResidenceRewardTest, ClosingSchedulesTheFreeBuildingWithItsBanner)
{
    const ResidenceCase& c = GetParam();
    MissionRewardInfo* popup = openReward(c.reward);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getBannerText(), c.banner);
    // Nothing may be scheduled while the card is still up; closing it is what sets the type.
    EXPECT_EQ(game()->getScheduledAstroFree(), 0);
    closeReward(popup);
    EXPECT_EQ(game()->getScheduledAstroFree(), c.type);
    EXPECT_EQ(game()->getCurrentUIPage(), toInt(UIPage::Rewards));
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), c.placementBanner);
    EXPECT_EQ(banner()->getZOrder(), CityScreen::kGeneralAlertZ);

    // The player picks a place as for any free building and confirms it.
    Terrain* cell = cellAt(20, 20);
    // The tap turns the scheduled building into one under adjustment on that cell. It is still
    // unconfirmed, so No stays off and the reward stays stored.
    city->handleTerrainTap(cell);
    EXPECT_EQ(game()->getFreeBuildingAtAdjustment(), c.type);
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(banner()->isNoEnabled());
    EXPECT_TRUE(missions()->hasReward());
    ASSERT_TRUE(yesShown());
    // Balances and the building count are read just before Yes, so any difference afterwards comes
    // from the confirmation alone: one more building and no cost.
    const double money = game()->getMoney();
    const int bux = game()->getBux();
    const int built = builtCount(c.type);
    pressYes();
    EXPECT_EQ(cell->getType(), c.type);
    EXPECT_EQ(builtCount(c.type), built + 1);
    EXPECT_DOUBLE_EQ(game()->getMoney(), money);
    EXPECT_EQ(game()->getBux(), bux);
    // Both traces have to go: the schedule, or the building could be placed again at once, and the
    // stored reward, or the next start would schedule it anew.
    EXPECT_EQ(game()->getScheduledAstroFree(), 0);
    EXPECT_FALSE(missions()->hasReward());
}

// Both are residence rewards by their RE prefix, yet 109 is announced as a building and 1101 as a
// residence, so the two wordings are each covered.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MissionResidenceRewardTest,
    ::testing::Values(ResidenceCase{"RE109", 109, "MISSION REWARD: ASTROGLASS BUILDING", "ASTROGLASS BUILDING"},
                      ResidenceCase{"RE1101", 1101, "MISSION REWARD: ASTROGLASS RESIDENCE", "ASTROGLASS RESIDENCE"}));

TEST_F(MissionRewardScreenTest, ARewardThatDoesNotReadPaysNothingAndPlacesNothing)
{
    // Four ways to fail: TR99999 has a known kind with a number that is not accepted, ZZ5 an
    // unknown kind, CC0 a zero number and RE no number at all. The card still opens for each of
    // them, but must leave nothing stored behind.
    for (const char* text : {"TR99999", "ZZ5", "CC0", "RE"}) {
        const int bux = game()->getBux();
        const double money = game()->getMoney();
        MissionRewardInfo* popup = openReward(text);
        ASSERT_NE(popup, nullptr) << text;
        EXPECT_EQ(popup->getBannerText(), "") << text;
        EXPECT_EQ(popup->getPendingPlacement(), -1) << text;
        EXPECT_FALSE(missions()->hasReward()) << text;
        closeReward(popup);
        EXPECT_EQ(game()->getBux(), bux);
        EXPECT_DOUBLE_EQ(game()->getMoney(), money);
        EXPECT_EQ(game()->getBuildingAdjustment(), 200) << text;
        EXPECT_EQ(banner(), nullptr) << text;
    }
}

TEST_F(MissionRewardScreenTest, AStructureStillWaitingIsPlacedAtTheNextStart)
{
    Terrain* cell = chooseCell(20, 20);
    // The reward string is written as part of the rebuild and no card is opened. The cell was
    // picked beforehand and is read afterwards, so the test needs the terrain to outlive the old
    // city screen.
    rebuildCity([this] { missions()->setActualRewardString("TR101"); });
    EXPECT_EQ(game()->getBuildingAdjustment(), 203);
    EXPECT_EQ(cell->getExpectedTree(), 101);
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(banner()->isNoEnabled());
    EXPECT_TRUE(missions()->hasReward());
}

TEST_F(MissionRewardScreenTest, AWaitingResidenceIsScheduledFreeWithItsBannerAtTheNextStart)
{
    // A residence does not enter the tree or decor mode at the start. It is scheduled by type,
    // 1003, under the same banner and page as after a closed card.
    rebuildCity([this] { missions()->setActualRewardString("RE1003"); });
    EXPECT_EQ(game()->getScheduledAstroFree(), 1003);
    EXPECT_EQ(game()->getCurrentUIPage(), toInt(UIPage::Rewards));
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "ASTROGLASS RESIDENCE");
    EXPECT_EQ(banner()->getZOrder(), CityScreen::kGeneralAlertZ);
    EXPECT_TRUE(missions()->hasReward());
}

TEST_F(MissionRewardScreenTest, AWaitingRewardThatDoesNotReadIsDroppedAtTheStart)
{
    // As a save of another build or a damaged one might hold them.
    for (const char* text : {"TR99999", "XX5", "TR", "UU15"}) {
        const int bux = game()->getBux();
        rebuildCity([this, text] { missions()->setActualRewardString(text); });
        EXPECT_FALSE(missions()->hasReward()) << text;
        EXPECT_EQ(game()->getBuildingAdjustment(), 200) << text;
        EXPECT_EQ(game()->getScheduledAstroFree(), 0) << text;
        EXPECT_EQ(game()->getBux(), bux) << text;
    }
}

} // namespace
