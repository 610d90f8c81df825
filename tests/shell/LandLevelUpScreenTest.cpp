// The land expansion (popup 10) and the level-up reward (popup 31) on the
// city screen, opened as the player opens them: EXPAND in the build chooser,
// the question answered, the celebration, the level-up packet and its
// reward page; a purchase refused for want of coins; the offers at levels
// 10, 20 and 30 and their refusals.

#include "shell/LabelInkSupport.h"
#include "shell/MainGameLayerTestSupport.h"
#include "shell/OffscreenShotSupport.h"

#include "city/BuildMenu.h"
#include "city/BuildingTypes.h"
#include "city/ExpandTerrainInfo.h"
#include "city/ExpandTerrainPlist.h"
#include "clones/PacketPopupBase.h"
#include "engine/render/LabelTTF.h"
#include "progression/HeartRewardSystem.h"
#include "progression/LevelUpRewardInfo.h"
#include "state/ValueBox.h"
#include "ui/PopupId.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Plays land expansion and level-up rewards through the real city screen, from purchase to reward
// page. openExpansion goes through the build chooser, and a purchase there raises a question
// banner whose Yes does the paying; playToTheReward then runs the celebration, opens the packet
// and returns the reward page. openReward skips the purchase by setting the upgrade level
// directly, which decides the page: offers at 10, 20 and 30, the general page at 1 and 31. The
// helpers return null when the expected popup is not on the screen, so tests assert on the result
// first.
class LandLevelUpScreenTest : public shottest::InkReading<shottest::OffscreenCityTest<citytest::CityTest>> {
protected:
    void SetUp() override
    {
        InkReading::SetUp();
        startPlaying();
    }
    ExpandTerrainPlist* land() { return game()->getExpandTerrainPlist(); }
    void wallet(double coins, int zenium)
    {
        // Spending the whole balance first makes the wallet hold exactly the coins asked for,
        // whatever the city started with; the tests compare exact remainders.
        game()->spendMoney(game()->getMoney());
        game()->gainMoney(coins, false);
        game()->setBux(zenium);
    }
    template <typename T>
    T* shown()
    {
        // The cast doubles as the check of which popup is open: it gives null for no popup and for
        // one of another type.
        return dynamic_cast<T*>(city->getPopupLayer());
    }
    ExpandTerrainInfo* openExpansion()
    {
        city->switchPopupLayers(PopupId::BuildMenu, nullptr);
        // Past the switch's guard, as a player's next tap is.
        step(1);
        auto* chooser = shown<BuildMenu>();
        if (!chooser) {
            return nullptr;
        }
        chooser->expandTerrain();
        step(1);
        return shown<ExpandTerrainInfo>();
    }
    // Every label's text under a node, at any depth.
    static void collect(const engine::Node* node, std::vector<std::string>& texts)
    {
        for (engine::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) {
                texts.push_back(label->getString());
            }
            collect(child, texts);
        }
    }
    // A label matches on its whole text, not on a part of it, so expected strings must include
    // suffixes such as " COINS". The node's own text is not looked at, just that of its
    // descendants.
    static bool shows(const engine::Node* node, const std::string& text)
    {
        std::vector<std::string> texts;
        collect(node, texts);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Plays the celebration to the packet and slides it open.
    LevelUpRewardInfo* playToTheReward()
    {
        // The celebration starts about half a second after the purchase, so the first step passes
        // that wait and the second lets it run until the packet is up.
        step(0.6);
        step(3.0);
        auto* packet = shown<PacketPopupBase>();
        // A packet that leads to a different popup counts as a failure here, before it is opened.
        if (!packet || packet->getNextPopup() != PopupId::LevelUpRewardInfo) {
            return nullptr;
        }
        packet->ShowRemainingPopUp();
        step(1);
        return shown<LevelUpRewardInfo>();
    }
    LevelUpRewardInfo* openReward(int level)
    {
        // The level must be set before the packet is opened, since the reward page is chosen by
        // it.
        land()->setCurrentUpgradeLevel(level);
        city->switchPopupLayers(PopupId::LevelUpPacket, nullptr);
        step(1);
        auto* packet = shown<PacketPopupBase>();
        if (!packet) {
            return nullptr;
        }
        packet->ShowRemainingPopUp();
        step(1);
        return shown<LevelUpRewardInfo>();
    }
    // The discount line of the city's discount, one decimal.
    static std::string discountShown()
    {
        // The text has to match the popup's label character for character: a discount of 12.5
        // gives "DISCOUNT : 12.5%", the doubled percent sign printing one.
        char text[64];
        std::snprintf(text, sizeof text, "DISCOUNT : %.1f%%", game()->getLandExpansionDiscount());
        return text;
    }
    bool offerTouchable(LevelUpRewardInfo* popup)
    {
        auto* menu = dynamic_cast<engine::Menu*>(popup->getChildByTag(LevelUpRewardInfo::OFFER_MENU_TAG));
        // True when the offer menu and the close button both take touches. A missing menu also
        // gives false, so a false result alone does not prove that the menu was disabled.
        return menu && menu->isTouchEnabled() && popup->getCloseBtn()->isTouchEnabled();
    }
};

} // namespace

TEST_F(LandLevelUpScreenTest, ALevelBoughtWithCoinsIsCelebratedAndItsRewardShown)
{
    // The city's spirit takes its discount off level 1's 15,000 coins.
    const double price = LandExpansionRules::offer(*game()).coinPrice;
    // Guards the discount checks below: with no discount the price would be the full 15,000.
    ASSERT_LT(price, 15000);
    wallet(price + 5000, 0);
    ExpandTerrainInfo* popup = openExpansion();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(game()->getCurrentUIPage(), toInt(UIPage::LandExpansion));
    EXPECT_TRUE(shows(popup, "LEVEL 1"));
    EXPECT_TRUE(shows(popup, "+6 LAND , +1 ZENIUM"));
    EXPECT_TRUE(shows(popup, SharedData::FormatCost(price)->getStdString() + " COINS"));
    EXPECT_TRUE(shows(popup, discountShown()));
    EXPECT_FALSE(shows(popup, "LEGAL LOOPHOLE!")) << "no Law Firm: the coin button only";
    keepShot("expand-coins.png");
    EXPECT_EQ(unreadable(popup), std::vector<std::string>{});

    // This just raises the question; the coins and the level change when Yes is clicked, leaving
    // 5,000 of price + 5,000.
    popup->upgrade();
    step();
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "INCREASE LAND LIMIT?");
    EXPECT_FALSE(popup->getExpandMenu()->isTouchEnabled()) << "the buttons wait for the answer";
    banner()->clickedYesButton();
    step();
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 1);
    EXPECT_DOUBLE_EQ(game()->getMoney(), 5000);
    EXPECT_EQ(city->getPopupLayer(), nullptr);

    LevelUpRewardInfo* reward = playToTheReward();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(timesPlayed("extra_09.mp3"), 1);
    EXPECT_TRUE(land()->hasReward());
    EXPECT_EQ(reward->getPage(), LevelUpRewardRules::Page::General);
    EXPECT_TRUE(shows(reward, "+6"));
    EXPECT_TRUE(shows(reward, "+1"));
    keepShot("levelup-general.png");
    EXPECT_EQ(unreadable(reward), std::vector<std::string>{});
    // The reward stays flagged while its page is open and is cleared by closing it; the level
    // bought is kept.
    reward->closeSelf();
    step(1);
    EXPECT_FALSE(land()->hasReward());
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 1);
}

TEST_F(LandLevelUpScreenTest, APurchaseRefusedForWantOfCoinsShowsItsBannerAndChangesNothing)
{
    const double price = LandExpansionRules::offer(*game()).coinPrice;
    // One coin short is the tightest refusal, and it comes at once, without a question.
    wallet(price - 1, 0);
    ExpandTerrainInfo* popup = openExpansion();
    ASSERT_NE(popup, nullptr);
    popup->upgrade();
    step();
    EXPECT_EQ(banner(), nullptr) << "no question";
    EXPECT_NE(banner(CityScreen::kNotEnoughCoins), nullptr);
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 0);

    // Asked while affordable, the coins gone before the Yes: refused then.
    wallet(price, 0);
    popup->upgrade();
    step();
    ASSERT_NE(banner(), nullptr);
    // Puts the balance one coin under the price while the question is open, so the Yes has to
    // check the price again rather than rely on the check made when asking.
    game()->spendMoney(1);
    banner()->clickedYesButton();
    step(0.2);
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 0);
    EXPECT_DOUBLE_EQ(game()->getMoney(), price - 1);
    EXPECT_EQ(shown<ExpandTerrainInfo>(), popup) << "the popup stays";
    EXPECT_TRUE(popup->getExpandMenu()->isTouchEnabled()) << "and its buttons come back";
}

TEST_F(LandLevelUpScreenTest, TheLawFirmAddsTheZeniumPurchaseAndBackReturnsToTheChooser)
{
    // A cell recorded under the LAW_FIRM key is enough for the popup to offer the zenium purchase;
    // no building is placed.
    game()->getBuiltDict()->setObject(ValueBox::valueWithValue({3, 3}), building::LAW_FIRM);
    wallet(0, 10);
    ExpandTerrainInfo* popup = openExpansion();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(shows(popup, "LEGAL LOOPHOLE!"));
    EXPECT_TRUE(shows(popup, SharedData::FormatCost(popup->getOffer().coinPrice)->getStdString()));
    EXPECT_TRUE(shows(popup, "10u"));
    keepShot("expand-law-firm.png");
    // The faint notes under the buttons are watermarks.
    EXPECT_EQ(unreadable(popup, {170}), std::vector<std::string>{});

    popup->backToPrevScreen();
    step();
    EXPECT_NE(shown<BuildMenu>(), nullptr);

    // Starts over from the chooser, as going back has replaced the expansion popup and the old
    // pointer must not be used.
    popup = openExpansion();
    ASSERT_NE(popup, nullptr);
    popup->zeniumUpgrade();
    step();
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "EXPAND USING ZENIUM?");
    banner()->clickedYesButton();
    step();
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 1);
    EXPECT_EQ(game()->getBux(), 1) << "10 paid, 1 granted";
}

TEST_F(LandLevelUpScreenTest, TheResearchOfferAtLevelTenIsRefusedOneZeniumShortAndDecliningKeepsItUsable)
{
    // At heart level 2 the halved cost is 15 zenium, so the wallet of 14 is one short.
    game()->getHeartReward()->setHeartLevelBy(2);
    wallet(0, 14);
    LevelUpRewardInfo* popup = openReward(10);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPage(), LevelUpRewardRules::Page::Research);
    EXPECT_TRUE(shows(popup, "PERMANENTLY FILL ONE OF YOUR HEARTS AT HALF COST\n\nDISCOUNTED COST: 15u"));
    keepShot("levelup-research.png");
    EXPECT_EQ(unreadable(popup), std::vector<std::string>{});
    popup->acceptResearchOffer();
    step();
    EXPECT_NE(banner(CityScreen::kNotEnoughZenium), nullptr);
    EXPECT_EQ(banner(), nullptr);
    EXPECT_TRUE(offerTouchable(popup));

    // Exactly the cost, which is enough to be asked the question.
    game()->setBux(15);
    popup->acceptResearchOffer();
    step();
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(offerTouchable(popup));
    // While the question is open neither the buttons nor the back key may close the popup, or the
    // answer would arrive with no popup to act on.
    popup->onBackTap();
    step();
    EXPECT_EQ(shown<LevelUpRewardInfo>(), popup) << "the back key waits for the answer too";
    banner()->clickedNoButton();
    step(0.2);
    EXPECT_TRUE(offerTouchable(popup)) << "declined: close and ACCEPT work again";
    EXPECT_EQ(game()->getHeartReward()->HeartLevel(), 2);
}

TEST_F(LandLevelUpScreenTest, AResearchThatFillsTheSetFlashesThenClosesAndTheBackKeyWaitsForIt)
{
    HeartRewardSystem* hearts = game()->getHeartReward();
    // One heart short of the full set, so the heart gained by the research completes it and
    // triggers the flash.
    hearts->setHeartNo(HeartRewardSystem::MAX_HEART - 1);
    wallet(0, 5);
    LevelUpRewardInfo* popup = openReward(10);
    ASSERT_NE(popup, nullptr);
    popup->acceptResearchOffer();
    step();
    ASSERT_NE(banner(), nullptr);
    banner()->clickedYesButton();
    step();
    EXPECT_EQ(hearts->HeartLevel(), 1);
    EXPECT_EQ(game()->getBux(), 0) << "half of 10";
    EXPECT_EQ(timesPlayed("extra_02.mp3"), 1);
    // Back is pressed during the flash: the popup is still there 0.3 seconds later and has closed
    // by itself after 0.6 more.
    popup->onBackTap();
    step(0.3);
    EXPECT_EQ(shown<LevelUpRewardInfo>(), popup) << "the flash plays out";
    step(0.6);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_FALSE(land()->hasReward());
}

TEST_F(LandLevelUpScreenTest, TheExchangeAtLevelTwentyIsPaidOnceHoweverOftenItIsConfirmed)
{
    wallet(0, 50);
    LevelUpRewardInfo* popup = openReward(20);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPage(), LevelUpRewardRules::Page::Exchange);
    keepShot("levelup-exchange.png");
    EXPECT_EQ(unreadable(popup), std::vector<std::string>{});
    popup->retain();
    // Confirms directly, past the question. A second payout would show as 320,000,000 coins
    // instead of 160,000,000; the retain above keeps the popup valid for the second call.
    popup->confirmAcceptExchangeRateOffer();
    popup->confirmAcceptExchangeRateOffer();
    step(1);
    popup->release();
    EXPECT_EQ(game()->getBux(), 0);
    EXPECT_DOUBLE_EQ(game()->getMoney(), 160000000.0);
    EXPECT_FALSE(land()->hasReward());
    EXPECT_EQ(city->getPopupLayer(), nullptr);
}

TEST_F(LandLevelUpScreenTest, TheExpansionOfferAtLevelThirtyLevelsUpOnceMoreAndItsPacketFollows)
{
    wallet(0, 20);
    LevelUpRewardInfo* popup = openReward(30);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPage(), LevelUpRewardRules::Page::Expansion);
    keepShot("levelup-expansion.png");
    EXPECT_EQ(unreadable(popup), std::vector<std::string>{});
    popup->acceptExpansionOffer();
    step();
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "ACCEPT OFFER?");
    banner()->clickedYesButton();
    step();
    // The accepted offer raises the level set by openReward from 30 to 31, and the zenium goes 20
    // - 20 + 8 = 8.
    EXPECT_EQ(land()->getCurrentUpgradeLevel(), 31);
    EXPECT_EQ(game()->getBux(), 8) << "20 paid, level 31's 8 granted";
    step(0.3);
    EXPECT_EQ(timesPlayed("extra_09.mp3"), 0) << "the celebration waits half a second";
    LevelUpRewardInfo* next = playToTheReward();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(timesPlayed("extra_09.mp3"), 1);
    // Level 31 brings the general page, so accepting the offer does not lead straight into another
    // one.
    EXPECT_EQ(next->getPage(), LevelUpRewardRules::Page::General);
}
