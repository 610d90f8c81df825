// The trading post's page and its one button, the mine's daily find, the
// Financial Center's ten-second visit and the tree page's harvest
// countdown, on the city screen as a player meets them.

#include "BuildingInfoTestSupport.h"

#include "city/TradingPageRules.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Clock.h"
#include "engine/render/LabelTTF.h"
#include "engine/services/UserDefault.h"
#include "online/ServerSaveSystem.h"
#include "progression/AchievementSystem.h"
#include "progression/SpecialEventInfo.h"
#include "state/Constants.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace {

using binfotest::BuildingInfoTest;

// Each test sets up what the page reads, such as the sign-in flags, the trade or log-in hooks, the
// clock or the cell, and only then opens the popup with openOn, since the expectations are about
// the page as built at that moment. Taps, direct calls and stepped time then drive the page, and
// the results are read from labels, the game's counters or which popup is showing. Loops close the
// popup and step before the next case opens its own.
constexpr int kPetShop = 100;
constexpr int kMine = 40;
constexpr int kFinancialCenter = 27;
constexpr const char* kHeadline = "BULL MARKET";
constexpr const char* kText = "EXCHANGE ZENIUM AND ANIMALS WITH FRIENDS. REQUIRES ONLINE SIGN-IN.";

// The recording helpers install callbacks that capture this fixture and count calls in its fields,
// so a test checks that a screen was asked for without building the real one.
class TradingPageTest : public BuildingInfoTest {
protected:
    void TearDown() override
    {
        // The log-in callback captures this fixture, so it has to go before the fixture is
        // destroyed. The probe is cleared too, or later tests would keep an always-connected
        // answer.
        SpecialEventInfo::setLogIn({});
        ServerSaveSystem::setConnectivityProbe(nullptr);
        if (removedTrade) {
            PopupSwitchTable::setMaker(PopupId::FriendListTrade, *removedTrade);
        }
        BuildingInfoTest::TearDown();
    }
    // Writes both stored flags every time, so no case inherits half of its state from the one
    // before.
    static void signedIn(bool loggedIn, bool tempOffline)
    {
        engine::UserDefault::getInstance().setBoolForKey("isLoggedIn", loggedIn);
        engine::UserDefault::getInstance().setBoolForKey("isTempOfflineMode", tempOffline);
    }
    // A stand-in trade screen that only counts that it was asked for.
    void recordingTradeScreen()
    {
        // The present maker is copied before setMaker replaces it, which gives TearDown something
        // to put back.
        if (const PopupSwitchTable::Maker* maker = PopupSwitchTable::maker(PopupId::FriendListTrade)) {
            removedTrade = *maker;
        }
        PopupSwitchTable::setMaker(PopupId::FriendListTrade,
                                   [this](const PopupSwitchTable::Row&, engine::Ref*, PopupUIBaseDelegate*) {
                                       ++tradesOpened;
                                       // Null means that no popup node is made; the count is the
                                       // only trace of the request.
                                       return static_cast<engine::Node*>(nullptr);
                                   });
    }
    void recordingLogIn()
    {
        SpecialEventInfo::setLogIn([this](fbDelegate*) { ++logIns; });
        // The log-in opens only over a connection that holds.
        ServerSaveSystem::setConnectivityProbe([] { return true; });
    }
    // Looks among the direct children of the first page node. Null means the page was built
    // without a button, which is itself an expected result in the first test.
    engine::Node* actionMenu(BuildingInfo* info)
    {
        return info->getFirstPageNode()->getChildByTag(BuildingInfo::ACTION_MENU_TAG);
    }
    std::optional<PopupSwitchTable::Maker> removedTrade;
    int tradesOpened = 0;
    int logIns = 0;
};

TEST_F(TradingPageTest, WithoutTheTradeOrLogInScreensThePageOnlyExplains)
{
    // Neither recorder is installed here, so even the pairs that get a button in later tests must
    // show only the text. The list takes its element type from the first pair, which is why only
    // that one is spelled out.
    for (const auto& [loggedIn, offline] : {std::pair{false, false}, {true, true}, {true, false}}) {
        signedIn(loggedIn, offline);
        BuildingInfo* info = openOn(builtAt(20, 20, kPetShop));
        ASSERT_NE(info, nullptr);
        const engine::Point c = info->getCenter();
        engine::LabelTTF* headline = findText(info->getFirstPageNode(), kHeadline);
        ASSERT_NE(headline, nullptr);
        EXPECT_EQ(headline->getPosition(), c + engine::Point(0, -15));
        engine::LabelTTF* text = findText(info->getFirstPageNode(), kText);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getPosition(), c + engine::Point(0, -181));
        EXPECT_EQ(text->getDimensions(), engine::Size(200, 307));
        EXPECT_EQ(actionMenu(info), nullptr) << loggedIn << offline;
        info->closeSelf();
        step(0.2);
    }
}

TEST_F(TradingPageTest, TheTradingPostAlwaysTradesAndThePetShopOnlyWithTheSocialFeatures)
{
    const std::string underage = constants::writablePath() + "userIsUnderage";
    for (bool social : {true, false}) {
        if (social) {
            // Removing a file that isn't there just fails, and the result is ignored.
            std::remove(underage.c_str());
        } else {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the page opens.
            std::ofstream(underage) << "1";
        }
        for (int type : {kPetShop, TradingPageRules::TRADING_POST_TYPE}) {
            BuildingInfo* info = openOn(builtAt(20 + type % 7, 20, type));
            ASSERT_NE(info, nullptr);
            // With the file present, the pet shop is the case that must lose its headline; the
            // trading post keeps it in both passes.
            const bool trades = social || type == TradingPageRules::TRADING_POST_TYPE;
            EXPECT_EQ(findText(info->getFirstPageNode(), kHeadline) != nullptr, trades) << type << " " << social;
            info->closeSelf();
            step(0.2);
        }
    }
    // The last pass leaves the file behind, and it would switch the social features off for later
    // tests.
    std::remove(underage.c_str());
}

TEST_F(TradingPageTest, SignInOrReconnectLeadToTheLogIn)
{
    recordingLogIn();
    // The offline flag alone changes nothing: signed out with it set still reads SIGN IN.
    // RECONNECT needs both flags.
    for (const auto& [loggedIn, offline, caption] :
         {std::tuple{false, false, "SIGN IN"}, {false, true, "SIGN IN"}, {true, true, "RECONNECT"}}) {
        signedIn(loggedIn, offline);
        BuildingInfo* info = openOn(builtAt(20, 20, kPetShop));
        ASSERT_NE(info, nullptr);
        const engine::Point c = info->getCenter();
        engine::Node* menu = actionMenu(info);
        ASSERT_NE(menu, nullptr) << caption;
        EXPECT_EQ(menu->getPosition(), c + engine::Point(0, -98));
        engine::LabelTTF* label = findText(info->getFirstPageNode(), caption);
        ASSERT_NE(label, nullptr) << caption;
        EXPECT_EQ(label->getPosition(), c + engine::Point(0, -91));
        EXPECT_EQ(label->getTag(), BuildingInfo::CAPTION_TAG);
        // The counter runs on across the loop, so each case compares with its own start: 0 to 1,
        // then 1 to 2, then 2 to 3.
        const int before = logIns;
        ASSERT_TRUE(tapText(caption));
        step(0.2);
        EXPECT_EQ(logIns, before + 1) << caption;
        info->closeSelf();
        step(0.2);
    }
}

TEST_F(TradingPageTest, ALoggedInPlayerTradesAndTheTutorialPointsAtTheButton)
{
    recordingTradeScreen();
    signedIn(true, false);
    // Set before the page opens, because the hand is looked for on the button as first built.
    game()->setTradeTutorialState(3);
    BuildingInfo* info = openOn(builtAt(20, 20, kPetShop));
    ASSERT_NE(info, nullptr);
    auto* menu = dynamic_cast<engine::Menu*>(actionMenu(info));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildren().size(), 1u);
    engine::Node* button = menu->getChildren().front();
    engine::Node* hand = button->getChildByTag(20003);
    ASSERT_NE(hand, nullptr);
    // Placed at (56, 2), it bobs five points down and back.
    EXPECT_FLOAT_EQ(hand->getPosition().x, 56);
    // The moment within the bob isn't fixed, so the height is checked as a range: 2 - 5 = -3 up to
    // 2, with 0.01 to spare for rounding.
    EXPECT_GE(hand->getPosition().y, -3.01f);
    EXPECT_LE(hand->getPosition().y, 2.01f);
    ASSERT_TRUE(tapText("TRADE"));
    step(0.2);
    EXPECT_EQ(tradesOpened, 1);
}

TEST_F(TradingPageTest, TheMinePaysTenZeniumAndBuildsItsPageAgain)
{
    Terrain* mine = builtAt(20, 20, kMine);
    BuildingInfo* info = openOn(mine);
    ASSERT_NE(info, nullptr);
    const int bux = game()->getBux();
    const int mined = game()->getAchievementSys()->getMineZeniumAmount();
    // Called directly with no sender, so the test needs no button to tap.
    info->Mine(nullptr);
    step(0.5);
    EXPECT_EQ(game()->getBux(), bux + 10);
    // This counts finds, not zenium: it rises by 1 while the balance rises by 10.
    EXPECT_EQ(game()->getAchievementSys()->getMineZeniumAmount(), mined + 1);
    EXPECT_NE(findText(scene, "YOU HAVE FOUND 10 ZENIUM IN THE MINE"), nullptr);
    BuildingInfo* again = shown<BuildingInfo>();
    ASSERT_NE(again, nullptr);
    // A different popup object over the same cell shows that the page was rebuilt, not merely left
    // open.
    EXPECT_NE(again, info);
    EXPECT_EQ(again->getTerrain(), mine);
    EXPECT_FALSE(TradingPageRules::mineOpen(*game()));

    // Tapped again before the page shows the day's use (a second tap on the
    // old page): nothing more is paid, and the page is built again.
    again->Mine(nullptr);
    step(0.5);
    // Still the balance from before the first find plus 10; a second payment would make it 20.
    EXPECT_EQ(game()->getBux(), bux + 10);
    EXPECT_EQ(game()->getAchievementSys()->getMineZeniumAmount(), mined + 1);
    ASSERT_NE(shown<BuildingInfo>(), nullptr);
    EXPECT_EQ(shown<BuildingInfo>()->getTerrain(), mine);
}

TEST_F(TradingPageTest, TenSecondsOnTheFinancialCenterCountAsAVisit)
{
    BuildingInfo* info = openOn(builtAt(20, 20, kFinancialCenter));
    ASSERT_NE(info, nullptr);
    step(9.5);
    EXPECT_FALSE(game()->getAchievementSys()->getVisitBizCenter());
    // 9.5 + 0.7 = 10.2 seconds, just past the ten that the visit needs.
    step(0.7);
    EXPECT_TRUE(game()->getAchievementSys()->getVisitBizCenter());
}

TEST_F(TradingPageTest, LeavingTheFinancialCenterEarlyRecordsNoVisit)
{
    BuildingInfo* info = openOn(builtAt(20, 20, kFinancialCenter));
    ASSERT_NE(info, nullptr);
    step(5.0);
    info->closeSelf();
    // 5 + 8 = 13 seconds in all, so a count that outlived the closed page would have recorded the
    // visit by now.
    step(8.0);
    EXPECT_FALSE(game()->getAchievementSys()->getVisitBizCenter());
    // Nor does any other building's page.
    info = openOn(builtAt(24, 24, 26));
    ASSERT_NE(info, nullptr);
    step(11.0);
    EXPECT_FALSE(game()->getAchievementSys()->getVisitBizCenter());
}

TEST_F(TradingPageTest, TheTreePageCountsToTheHarvestsResetAndClosesThere)
{
    engine::Clock& clock = engine::Clock::instance();
    // Leaves four seconds to local midnight: with 3600 to go, the clock moves on 3596. This comes
    // before the time limit is set and the page opened, so both start from the late hour.
    clock.advance(static_cast<double>(clock.secondsToLocalMidnight()) - 4.0);
    TreeCollectiblePlist* trees = game()->getTreeCollectiblePlist();
    trees->setTotalTimeLimit();
    Terrain* cell = cellAt(20, 20);
    cell->setStatus(2);
    cell->setTree(1);
    BuildingInfo* info = openOn(cell);
    ASSERT_NE(info, nullptr);
    auto* line = dynamic_cast<engine::LabelTTF*>(info->getChildByTag(BuildingInfo::CAPTION_TAG));
    ASSERT_NE(line, nullptr);
    const std::string first = line->getString();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the changing time free.
    EXPECT_EQ(first.rfind("Harvest Resets In: ", 0), 0u) << first;
    step(1.0);
    EXPECT_NE(line->getString(), first) << "it counts every second";
    // 1 + 5 = 6 seconds, past the four that were left, so midnight falls while the page is open.
    step(5.0);
    EXPECT_EQ(shown<BuildingInfo>(), nullptr) << "the day's harvest started again";
}

} // namespace
