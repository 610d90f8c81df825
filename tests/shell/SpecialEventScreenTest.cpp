// The special event card (popup 15) opened from the city screen's event
// icons, drawn off screen: a timed card counts its event down with the
// city's own seconds and closes itself when the time is up; the gift card's
// three states; the connection cards offer a log-in only once one exists,
// and the log-in asks for the server first; winter starts with its icon,
// whose tap shows the winter card.

#include "shell/LabelInkSupport.h"
#include "shell/MainGameLayerTestSupport.h"
#include "shell/OffscreenShotSupport.h"

#include "city/TreeCollectiblePlist.h"
#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/LabelTTF.h"
#include "engine/services/UserDefault.h"
#include "online/ServerSaveSystem.h"
#include "progression/SpecialEventInfo.h"
#include "progression/SpecialEventRules.h"
#include "ui/PixelatedLabel.h"
#include "ui/PopupId.h"
#include "state/SharedData.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using popuptest::shows;

class SpecialEventScreenTest : public shottest::InkReading<shottest::OffscreenCityTest<citytest::CityTest>> {
protected:
    void TearDown() override
    {
        SpecialEventInfo::setLogIn(nullptr);
        ServerSaveSystem::setConnectivityProbe(nullptr);
        InkReading::TearDown();
    }
    TreeCollectiblePlist* trees() { return game()->getTreeCollectiblePlist(); }
    SpecialEventInfo* card() const { return dynamic_cast<SpecialEventInfo*>(city->getPopupLayer()); }
    engine::Menu* eventIcons() const
    {
        return dynamic_cast<engine::Menu*>(city->getChildByTag(MainGameLayer::kTownHallMenuTag));
    }
    SpecialEventInfo* open(int id)
    {
        city->switchPopupLayers(PopupId::SpecialEventInfo, engine::Integer::create(id));
        step(0.2);
        return card();
    }
    std::string countdown() const
    {
        PixelatedLabel* label = card() ? card()->getCountdownLabel() : nullptr;
        return label ? label->getString() : std::string("(none)");
    }
    std::vector<std::string> unreadableIn(engine::Node* root) { return unreadable(root); }
};

} // namespace

TEST_F(SpecialEventScreenTest, TheGrowthBubblesIconOpensItsCardWhichCountsDownAndClosesItself)
{
    startPlaying();
    // Started as the building page starts it, which adds its icon.
    trees()->activateGrowthBubble(60);
    trees()->setGrowthBubbleTimeLimit(3726.0f);
    city->createSpecialEventIcon(SpecialEventRules::GROWTH_BUBBLE);
    ASSERT_NE(eventIcons(), nullptr);
    engine::Node* icon = eventIcons()->getChildByTag(SpecialEventRules::GROWTH_BUBBLE);
    ASSERT_NE(icon, nullptr);
    const int left = SpecialEventRules::secondsLeft(*game(), SpecialEventRules::GROWTH_BUBBLE);
    press(icon);
    step(0.2);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->getEventId(), 3);
    EXPECT_EQ(game()->getCurrentUIPage(), toInt(UIPage::SpecialEvent));
    EXPECT_TRUE(shows(card(), "BUMPER SEASON!"));
    EXPECT_TRUE(shows(card(), "TIME REMAINING"));
    EXPECT_EQ(countdown(), SpecialEventRules::countdownText(left));
    keepShot("event-growth-bubble.png");
    EXPECT_EQ(unreadableIn(card()), std::vector<std::string>{});

    // The city's seconds run on under the card: one less a second later.
    const int shown = card()->getSecondsLeft();
    step(1.0);
    EXPECT_EQ(card()->getSecondsLeft(), shown - 1);
    EXPECT_EQ(countdown(), SpecialEventRules::countdownText(shown - 1));

    // Its last seconds: the card closes itself once the time is up.
    trees()->setGrowthBubbleTime(3724.0f);
    step(3.0);
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
}

TEST_F(SpecialEventScreenTest, TheGiftCardShowsWhetherAGiftWaitsWasCollectedOrNeverCame)
{
    auto& defaults = engine::UserDefault::getInstance();
    startPlaying();
    defaults.setIntegerForKey(SpecialEventRules::GIFT_STATE_KEY, 0);
    game()->setDateGiftSet(20260314);
    ASSERT_NE(open(SpecialEventRules::DAILY_GIFT), nullptr);
    EXPECT_TRUE(shows(card(), "GIFT EXPIRES IN"));
    EXPECT_EQ(countdown(), SpecialEventRules::countdownText(SharedData::getTimeToMidnightDiff()));
    keepShot("event-gift-waiting.png");
    EXPECT_EQ(unreadableIn(card()), std::vector<std::string>{});
    card()->closeSelf();
    step(0.2);

    defaults.setIntegerForKey(SpecialEventRules::GIFT_STATE_KEY, -1);
    ASSERT_NE(open(SpecialEventRules::DAILY_GIFT), nullptr);
    EXPECT_TRUE(shows(card(), "GIFT COLLECTED FOR TODAY."));
    EXPECT_EQ(countdown(), "COME AGAIN TOMORROW!");
    card()->closeSelf();
    step(0.2);

    game()->setDateGiftSet(0);
    ASSERT_NE(open(SpecialEventRules::DAILY_GIFT), nullptr);
    EXPECT_TRUE(shows(card(), "NO GIFT DEPOSITED TODAY, YET."));
    EXPECT_EQ(countdown(), "ASK YOUR FRIEND TO ENGAGE THEIR TELEPHONE COMPANY!");
    keepShot("event-gift-none.png");
    EXPECT_EQ(unreadableIn(card()), std::vector<std::string>{});
    // Nothing counts down: the card stays.
    step(2.0);
    EXPECT_NE(card(), nullptr);
}

TEST_F(SpecialEventScreenTest, TheConnectionCardsOfferALogInOnlyOnceOneExistsAndAskTheServerFirst)
{
    startPlaying();
    for (int id : {SpecialEventRules::OFFLINE, SpecialEventRules::RECONNECT}) {
        ASSERT_NE(open(id), nullptr) << id;
        EXPECT_EQ(card()->getChildByTag(SpecialEventInfo::kLogInMenuTag), nullptr) << id;
        EXPECT_FALSE(shows(card(), "SIGN IN"));
        EXPECT_FALSE(shows(card(), "RECONNECT"));
        card()->closeSelf();
        step(0.2);
    }

    static int logIns = 0;
    logIns = 0;
    SpecialEventInfo::setLogIn([](fbDelegate*) { ++logIns; });
    bool reachable = false;
    ServerSaveSystem::setConnectivityProbe([&reachable] { return reachable; });
    ASSERT_NE(open(SpecialEventRules::OFFLINE), nullptr);
    EXPECT_TRUE(shows(card(), "SIGN IN"));
    auto* menu = dynamic_cast<engine::Menu*>(card()->getChildByTag(SpecialEventInfo::kLogInMenuTag));
    ASSERT_NE(menu, nullptr);
    keepShot("event-offline.png");
    EXPECT_EQ(unreadableIn(card()), std::vector<std::string>{});

    // The server out of reach: only the weak-connection message.
    host.clearRecords();
    press(menu->getChildren().front());
    EXPECT_EQ(logIns, 0);
    EXPECT_EQ(host.messagesNamed("showDialogBox").size(), 1u);

    reachable = true;
    press(menu->getChildren().front());
    EXPECT_EQ(logIns, 1);
    card()->closeSelf();
    step(0.2);
    ASSERT_NE(open(SpecialEventRules::RECONNECT), nullptr);
    EXPECT_TRUE(shows(card(), "RECONNECT"));
}

TEST_F(SpecialEventScreenTest, TheOnlineAndWinterCardsShowTheirTextsAndAnIdWithoutACardOpensNothing)
{
    startPlaying();
    ASSERT_NE(open(SpecialEventRules::ONLINE), nullptr);
    const std::string name = SharedData::getOwnerName();
    EXPECT_TRUE(shows(card(), "YOU ARE NOW LOGGED IN AS " + name));
    EXPECT_TRUE(shows(card(), "YOU ARE CONNECTED!"));
    card()->closeSelf();
    step(0.2);

    ASSERT_NE(open(SpecialEventRules::WINTER), nullptr);
    EXPECT_TRUE(shows(card(), "WINTER IS PRESENT"));
    EXPECT_TRUE(shows(card(), "SPECIAL EVENT"));
    keepShot("event-winter.png");
    EXPECT_EQ(unreadableIn(card()), std::vector<std::string>{});
    card()->closeSelf();
    step(0.2);

    for (int id : {0, 5, 99}) {
        open(id);
        EXPECT_EQ(card(), nullptr) << id;
        EXPECT_EQ(game()->getCurrentUIPage(), toInt(UIPage::City)) << id;
    }
}

TEST_F(SpecialEventScreenTest, InWinterTheCityStartsWithTheWinterIconWhoseTapShowsItsCard)
{
    // Winter comes to a city of fifty jobs with the winter event, as the
    // city's start reads it.
    rebuildCity([] {
        SharedData::getInstance()->setJobsFound(50);
        SharedData::getInstance()->setHaveWinterEvent(true);
    });
    ASSERT_EQ(game()->getCurrentSeason(), 4);
    step(0.2);
    ASSERT_NE(eventIcons(), nullptr);
    EXPECT_NE(eventIcons()->getChildByTag(SpecialEventRules::WINTER), nullptr);
    // The season is settled as the city loads, without a card of its own.
    EXPECT_EQ(card(), nullptr);
    // A second call adds no second icon.
    city->createSpecialEventIcon(SpecialEventRules::WINTER);
    const auto& icons = eventIcons()->getChildren();
    EXPECT_EQ(std::count_if(icons.begin(), icons.end(),
                            [](engine::Node* n) { return n->getTag() == SpecialEventRules::WINTER; }),
              1);
    press(eventIcons()->getChildByTag(SpecialEventRules::WINTER));
    step(0.2);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->getEventId(), SpecialEventRules::WINTER);
    card()->closeSelf();
    step(0.3);

    // Out of winter: neither.
    rebuildCity([] { SharedData::getInstance()->setHaveWinterEvent(false); });
    ASSERT_EQ(game()->getCurrentSeason(), 3);
    step(0.2);
    EXPECT_EQ(eventIcons()->getChildByTag(SpecialEventRules::WINTER), nullptr);
    EXPECT_EQ(card(), nullptr);
}
