// The HUD's show operations on the city screen, through the popup switch.

#include "MainGameLayerTestSupport.h"

#include "city/Terrain.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PopupSwitchTable.h"
#include "ui/PopupUIBase.h"
#include "ui/PopupUIBaseDelegate.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class ShowGuardTest : public citytest::CityTest {
protected:
    void SetUp() override
    {
        CityTest::SetUp();
        for (const PopupId id : {PopupId::ExpandTerrainInfo, PopupId::SpecialEventInfo, PopupId::ShopMenu,
                                 PopupId::JobsGallery}) {
            // The tag carries the id out of the maker: popup 33 is tagged 1033, and shownId()
            // takes the 1000 off again.
            PopupSwitchTable::setMaker(id, [](const PopupSwitchTable::Row& row, engine::Ref*,
                                              PopupUIBaseDelegate* delegate) -> engine::Node* {
                auto* popup = PopupUIBase::createPopup(row.type, row.showBack, delegate);
                popup->setTag(1000 + toInt(row.id));
                return popup;
            });
        }
    }
    void TearDown() override
    {
        PopupSwitchTable::clearMakers();
        CityTest::TearDown();
    }
    // Gives -1 when no popup is up. The number means something only for popups made by the makers
    // of SetUp, since it relies on their tag offset.
    int shownId() const { return city->getPopupLayer() ? city->getPopupLayer()->getTag() - 1000 : -1; }
    // Puts the banner straight on the city under the question tag, so the type alone decides
    // whether a guard takes it for a question.
    void addBanner(int type)
    {
        auto* banner = DropdownUI::createDropdownWithText(std::string("?"), type, 1, false, nullptr);
        city->addChild(banner, MainGameLayer::kBannerZ, MainGameLayer::kQuestionTag);
    }
};

// One way of holding the shop back; the name tells the failing case apart in the output.
struct GuardCase {
    const char* name;
    std::function<void(MainGameLayer*)> hold;
};

TEST_F(ShowGuardTest, ShopIsHeldBackByEachGuard)
{
    const GuardCase cases[] = {
        {"tutorial", [](MainGameLayer*) { SharedData::getInstance()->setTutorialBOOL(true); }},
        {"reveal page", [](MainGameLayer*) { SharedData::getInstance()->setCurrentUIPage(10); }},
        {"reward page", [](MainGameLayer*) { SharedData::getInstance()->setCurrentUIPage(17); }},
        {"free building", [](MainGameLayer*) { SharedData::getInstance()->setScheduledFreeBuilding(3); }},
        {"emergency news", [](MainGameLayer* c) { c->setEmergencyNewsPopup(true); }},
        {"major news", [](MainGameLayer* c) { c->setMajorNewsPopup(true); }},
        {"scroll", [](MainGameLayer* c) { c->setScrollPopup(true); }},
    };
    // Flags set on the layer are dropped by building a new city for the next case, while those on
    // the shared data outlive it and are reset by hand. Without both, an earlier guard could hold
    // the shop back and hide a later one that had stopped working.
    for (const auto& c : cases) {
        rebuildCity();
        c.hold(city);
        city->showShop(nullptr);
        EXPECT_EQ(city->getPopupLayer(), nullptr) << c.name;
        SharedData::getInstance()->setTutorialBOOL(false);
        SharedData::getInstance()->setCurrentUIPage(0);
        SharedData::getInstance()->setScheduledFreeBuilding(0);
    }
}

TEST_F(ShowGuardTest, AQuestionHoldsTheShopBackButAnArrivalBannerDoesNot)
{
    addBanner(1);
    city->showShop(nullptr);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    // Both banners use the same tag, so the question has to go before the arrival banner is tried.
    city->removeChildByTag(MainGameLayer::kQuestionTag);
    addBanner(2);
    city->showShop(nullptr);
    EXPECT_EQ(shownId(), 33);
    step(0.2);
    // The land watch waits for any banner.
    city->forceClosePopupLayer();
    // The type 2 banner is still up and the shop has been closed, so the same banner that let the
    // shop open is what stops this call.
    city->showLandExpansionUI(nullptr);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
}

TEST_F(ShowGuardTest, TheGalleryOpensAndTheNextTapClosesIt)
{
    // One unseen job gives the opening something to clear: the count goes from 1 to 0.
    SharedData::getInstance()->getJobsNewInGalleryDic()->setObject(engine::Integer::create(1), 0);
    city->showGallery(nullptr);
    EXPECT_EQ(shownId(), 40);
    EXPECT_EQ(SharedData::getInstance()->getCurrentUIPage(), 12);
    EXPECT_EQ(SharedData::getInstance()->getJobsNewInGalleryDic()->count(), 0u);
    EXPECT_FALSE(city->getNewJobNotification()->isVisible());
    step(0.2);
    city->showGallery(nullptr);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(SharedData::getInstance()->getCurrentUIPage(), 0);
    EXPECT_FALSE(city->getGameUIPopUp());
}

TEST_F(ShowGuardTest, WithoutItsScreenTheGalleryKeepsTheUnseenJobs)
{
    // An empty maker replaces the one from SetUp, so the gallery cannot be built and the unseen
    // job has to stay counted.
    PopupSwitchTable::setMaker(PopupId::JobsGallery, {});
    SharedData::getInstance()->getJobsNewInGalleryDic()->setObject(engine::Integer::create(1), 0);
    city->showGallery(nullptr);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(SharedData::getInstance()->getJobsNewInGalleryDic()->count(), 1u);
}

TEST_F(ShowGuardTest, TheLandWatchAtTheLastLevelSaysSoInstead)
{
    std::vector<std::string> alerts;
    engine::Node listener;
    engine::NotificationCenter::getInstance().addObserver(
        &listener,
        [&alerts](engine::Ref* payload) {
            auto* item = dynamic_cast<engine::Dictionary*>(payload);
            auto* text = item ? dynamic_cast<engine::String*>(item->objectForKey("message")) : nullptr;
            // A payload without a message string is recorded as empty text, so it fails the
            // comparison below instead of going unnoticed.
            alerts.push_back(text ? text->getCString() : "");
        },
        "addGeneralAlertWithMessage");
    city->showLandExpansionUI(nullptr);
    EXPECT_EQ(shownId(), 10);
    EXPECT_EQ(SharedData::getInstance()->getCurrentUIPage(), 11);
    step(0.2);
    city->forceClosePopupLayer();
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    // At this level there is no further land to offer, so the same call that just opened popup 10
    // raises an alert and leaves the popup layer empty.
    land->setCurrentUpgradeLevel(1000);
    city->showLandExpansionUI(nullptr);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back(), _("NO MORE LAND AVAILABLE!"));
    engine::NotificationCenter::getInstance().removeAllObservers(&listener);
}

TEST_F(ShowGuardTest, EventInfoOpensForTheTappedIcon)
{
    auto* icon = engine::Node::create();
    icon->setTag(14);
    city->showSpecialEventInfo(icon);
    EXPECT_EQ(shownId(), 15);
    EXPECT_EQ(SharedData::getInstance()->getCurrentUIPage(), 25);
}

TEST_F(ShowGuardTest, APopupOfTheCityIsHandedTheCityScreenAndTheCellTapped)
{
    SharedData* game = SharedData::getInstance();
    Terrain* cell = game->ReturnTerrainWithLocation({20, 20});
    // A fresh city may have no cell at this spot, so one is made on the world layer; the later
    // check needs a real cell to compare with.
    if (!cell) {
        cell = game->CreateTerrain({20, 20}, city->getChildByTag(MainGameLayer::kWorldLayerTag));
    }
    ASSERT_NE(cell, nullptr);
    SharedData::getInstance()->setLocation({20, 20});
    PopupOpening handed;
    // This maker takes the whole opening and copies it out for the checks. It passes just the
    // delegate on to the popup, so the city and location read from the popup below are not set in
    // this lambda.
    PopupSwitchTable::setMaker(PopupId::BuildingInfo, [&handed](const PopupSwitchTable::Row& row, const PopupOpening& opening) {
        handed = opening;
        return static_cast<engine::Node*>(PopupUIBase::createPopup(row.type, row.showBack, opening.delegate));
    });
    city->switchPopupLayers(PopupId::BuildingInfo, nullptr);
    EXPECT_EQ(handed.city, static_cast<CityScreen*>(city));
    EXPECT_EQ(handed.cell, cell);
    EXPECT_EQ(handed.location, engine::Point(20, 20));
    auto* popup = dynamic_cast<PopupUIBase*>(city->getPopupLayer());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getCityScreen(), static_cast<CityScreen*>(city));
    EXPECT_EQ(popup->getTargetLocation(), engine::Point(20, 20));
}

} // namespace
