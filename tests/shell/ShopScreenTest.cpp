// The shop (popup 33) on the city screen, opened as the player opens it:
// the HUD's plus button and the NOT ENOUGH ZENIUM banner's get-more button.
// What the rows show is what an exchange pays; an exchange asks first,
// takes the Zenium before it pays and pays once however often Yes comes;
// one refused for want of Zenium changes nothing; closing hands over to a
// land level-up reward that waits.

#include "shell/LabelInkSupport.h"
#include "shell/MainGameLayerTestSupport.h"
#include "shell/OffscreenShotSupport.h"

#include "city/BuildingTypes.h"
#include "city/ExpandTerrainPlist.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/LabelTTF.h"
#include "progression/ShopMenu.h"
#include "ui/DropdownUI.h"
#include "ui/PopupId.h"
#include "ui/PopupSwitchTable.h"
#include "state/SharedData.h"
#include "state/ValueBox.h"

#include <string>
#include <vector>

namespace {

using popuptest::textsIn;

class ShopScreenTest : public shottest::InkReading<shottest::OffscreenCityTest<citytest::CityTest>> {
protected:
    void SetUp() override
    {
        InkReading::SetUp();
        alerts = popuptest::GeneralAlerts::start();
        game()->getExpandTerrainPlist()->setCurrentUpgradeLevel(9);
        startPlaying();
    }
    void TearDown() override
    {
        ShopMenu::setRewardedAds({});
        alerts->stop();
        InkReading::TearDown();
    }
    ShopMenu* shop() const { return dynamic_cast<ShopMenu*>(city->getPopupLayer()); }
    ShopMenu* openFromHud()
    {
        press(city->getShopButton());
        step(0.2);
        return shop();
    }
    void tapRow(int row)
    {
        ASSERT_NE(shop(), nullptr);
        press(shop()->rowItem(row));
        step(0.1);
    }
    void answerYes()
    {
        DropdownUI* question = banner();
        ASSERT_NE(question, nullptr);
        step(1);
        press(question->getButtonMenu()->getChildByTag(DropdownUI::kYesTag));
        step(0.2);
    }
    int alertsSaying(const std::string& text) const
    {
        int n = 0;
        for (const std::string& m : alerts->messages) {
            n += m == text;
        }
        return n;
    }

    popuptest::GeneralAlerts* alerts = nullptr;
};

} // namespace

TEST_F(ShopScreenTest, ThePlusButtonOpensTheShopWithTheRowsOfTheLandLevel)
{
    ShopMenu* page = openFromHud();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(game()->getCurrentUIPage(), ShopUIBase::kShopPage);
    const std::vector<std::vector<std::string>> rows = {
        {"200,000", "cost", "5u"}, {"1,100,000", "cost", "25u"}, {"5,000,000", "cost", "100u"}};
    for (int row = 0; row < 3; ++row) {
        engine::MenuItem* item = page->rowItem(row);
        ASSERT_NE(item, nullptr) << row;
        EXPECT_EQ(textsIn(item), rows[static_cast<std::size_t>(row)]) << row;
    }
    const std::vector<std::string> titles = textsIn(page);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "SHOP"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "EXCHANGE YER MONIES"), titles.end());
    // No rewarded ads in this build: no free-Zenium row.
    EXPECT_EQ(page->getRowMenu()->getChildByTag(ShopMenu::kFreeZeniumTag), nullptr);
    keepShot("shop-level9.png");
    EXPECT_EQ(unreadable(page), std::vector<std::string>{});
}

TEST_F(ShopScreenTest, AnExchangeIsAskedPaidOnceAndReportedAndARefusedOneChangesNothing)
{
    game()->setBux(30);
    const double money = game()->getMoney();
    ASSERT_NE(openFromHud(), nullptr);
    tapRow(0);
    DropdownUI* question = banner();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getType(), DropdownUI::kQuestionType);
    EXPECT_EQ(question->getZOrder(), 31);
    EXPECT_FALSE(shop()->isPageEnabled());
    // Nothing is taken or paid while the question is up.
    EXPECT_EQ(game()->getBux(), 30);

    // Yes twice as the banner goes: one exchange.
    step(1);
    question->retain();
    question->clickedYesButton();
    question->clickedYesButton();
    question->release();
    step(0.2);
    EXPECT_EQ(game()->getBux(), 25);
    EXPECT_DOUBLE_EQ(game()->getMoney(), money + 200000);
    EXPECT_EQ(alertsSaying("CONVERSION SUCCESSFUL!"), 1);
    EXPECT_TRUE(shop()->isPageEnabled());

    // The 100-Zenium row with 25: the not-enough banner, and nothing else.
    tapRow(2);
    EXPECT_EQ(banner(), nullptr);
    DropdownUI* short_ = banner(MainGameLayer::kNotEnoughZenium);
    ASSERT_NE(short_, nullptr);
    EXPECT_EQ(short_->getType(), DropdownUI::kNotEnoughZeniumType);
    EXPECT_EQ(game()->getBux(), 25);
    EXPECT_DOUBLE_EQ(game()->getMoney(), money + 200000);
    EXPECT_TRUE(shop()->isPageEnabled());

    // No to the next question: nothing changes and the page works again.
    tapRow(1);
    ASSERT_NE(banner(), nullptr);
    step(1);
    press(banner()->getButtonMenu()->getChildByTag(DropdownUI::kNoTag));
    step(0.2);
    EXPECT_EQ(game()->getBux(), 25);
    EXPECT_TRUE(shop()->isPageEnabled());
}

TEST_F(ShopScreenTest, AYesWhoseZeniumCannotBeTakenPaysNothing)
{
    game()->setBux(100);
    const double money = game()->getMoney();
    ASSERT_NE(openFromHud(), nullptr);
    tapRow(2);
    ASSERT_NE(banner(), nullptr);
    // A free building comes to be placed while the question is up: no
    // Zenium may be spent now, so no coins come either.
    game()->setFreeBuildingAtAdjustment(1);
    answerYes();
    EXPECT_EQ(game()->getBux(), 100);
    EXPECT_DOUBLE_EQ(game()->getMoney(), money);
    EXPECT_EQ(alertsSaying("CONVERSION SUCCESSFUL!"), 0);
    game()->setFreeBuildingAtAdjustment(0);

    // And a balance spent elsewhere while it was up: the not-enough banner.
    tapRow(2);
    ASSERT_NE(banner(), nullptr);
    game()->setBux(99);
    answerYes();
    EXPECT_EQ(game()->getBux(), 99);
    EXPECT_DOUBLE_EQ(game()->getMoney(), money);
    EXPECT_NE(banner(MainGameLayer::kNotEnoughZenium), nullptr);
}

TEST_F(ShopScreenTest, WithTheAltarTheMiddleRowSellsMuzenium)
{
    game()->getBuiltDict()->setObject(ValueBox::valueWithValue({4, 4}), building::ALTAR);
    game()->setBux(25);
    const int muzenium = game()->getMuzenium();
    ShopMenu* page = openFromHud();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textsIn(page->rowItem(1)), (std::vector<std::string>{"x1", "cost", "25u"}));
    keepShot("shop-altar.png");
    EXPECT_EQ(unreadable(page), std::vector<std::string>{});
    tapRow(1);
    EXPECT_EQ(banner(), nullptr);
    DropdownUI* question = banner(MainGameLayer::kNotEnoughZenium);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getType(), DropdownUI::kQuestionType);
    step(1);
    press(question->getButtonMenu()->getChildByTag(DropdownUI::kYesTag));
    step(0.2);
    EXPECT_EQ(game()->getBux(), 0);
    EXPECT_EQ(game()->getMuzenium(), muzenium + 1);
    EXPECT_EQ(alertsSaying("CONVERSION SUCCESSFUL!"), 1);
}

TEST_F(ShopScreenTest, TheNotEnoughZeniumBannersGetMoreButtonOpensTheShop)
{
    city->notEnoughAlert(MainGameLayer::kNotEnoughZenium);
    DropdownUI* short_ = banner(MainGameLayer::kNotEnoughZenium);
    ASSERT_NE(short_, nullptr);
    step(1);
    press(short_->getButtonMenu()->getChildByTag(DropdownUI::kYesTag));
    step(0.2);
    EXPECT_NE(shop(), nullptr);
}

TEST_F(ShopScreenTest, ClosingWhileALandLevelUpRewardWaitsOpensTheReward)
{
    static int opened = 0;
    opened = 0;
    PopupSwitchTable::setMaker(PopupId::LevelUpRewardInfo,
                               [](const PopupSwitchTable::Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) -> engine::Node* {
                                   opened = toInt(row.id);
                                   return PopupUIBase::createPopup(row.type, row.showBack, delegate);
                               });
    game()->getExpandTerrainPlist()->setHasReward(true);
    game()->setCurrentUIPage(0);
    // Opened from the banner: the HUD holds back while a reward page shows.
    city->switchPopupLayers(PopupId::ShopMenu, nullptr);
    step(0.2);
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(game()->getCurrentUIPage(), toInt(UIPage::Rewards));
    shop()->closeSelf();
    step(0.2);
    EXPECT_EQ(opened, 31);
    EXPECT_EQ(shop(), nullptr);
    EXPECT_NE(city->getPopupLayer(), nullptr);

    // With no reward waiting the shop just closes.
    game()->getExpandTerrainPlist()->setHasReward(false);
    city->switchPopupLayers(PopupId::ShopMenu, nullptr);
    step(0.2);
    ASSERT_NE(shop(), nullptr);
    opened = 0;
    shop()->closeSelf();
    step(0.2);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
}

TEST_F(ShopScreenTest, TheFreeZeniumRowShowsOnceRewardedAdsExistAndClosesTheShop)
{
    static int shown = 0;
    shown = 0;
    static bool available = false;
    available = false;
    ShopMenu::setRewardedAds({[] { return available; }, [] { ++shown; }});
    ShopMenu* page = openFromHud();
    ASSERT_NE(page, nullptr);
    auto* free = dynamic_cast<engine::MenuItem*>(page->getRowMenu()->getChildByTag(ShopMenu::kFreeZeniumTag));
    ASSERT_NE(free, nullptr);
    keepShot("shop-free-zenium.png");
    EXPECT_EQ(unreadable(page), std::vector<std::string>{});

    // No ad to show: the message, and the shop closes.
    press(free);
    step(0.1);
    answerYes();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(shop(), nullptr);

    available = true;
    page = openFromHud();
    ASSERT_NE(page, nullptr);
    press(page->getRowMenu()->getChildByTag(ShopMenu::kFreeZeniumTag));
    step(0.1);
    answerYes();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shop(), nullptr);
}
