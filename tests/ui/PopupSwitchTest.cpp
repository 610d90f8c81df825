// The city screen's popup switch: its table of UI pages, one popup at a
// time, the 0.1 s guard and handing the screen back.

#include "shell/ShellTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "progression/HeartRewardSystem.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "state/Translation.h"
#include "engine/scene/Layer.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PopupSwitchTable.h"
#include "ui/PopupSwitcher.h"
#include "ui/PopupUIBase.h"
#include "ui/PopupUIBaseDelegate.h"
#include "state/SharedData.h"

#include <functional>
#include <vector>

namespace {

// The table is checked by the numbers saves and scripts know.
PopupId idOf(int number) { return static_cast<PopupId>(number); }

// A city layer as the switch sees it: the flag and the touch it sets.
class FakeCity : public PopupSwitcher::Screen, public PopupUIBaseDelegate {
public:
    // The switcher receives this object as its Screen, and reads and sets the city's state through
    // the overrides below.
    explicit FakeCity(engine::Node* layer) : layer(layer), switcher(*this) {}
    engine::Node* popupParent() override { return layer; }
    PopupUIBaseDelegate* popupDelegate() override { return this; }
    CityScreen* cityScreen() override { return handedCity; }
    engine::Point targetLocation() const override { return place; }
    bool isBusy() const override { return busy; }
    void setBusy(bool value) override { busy = value; }
    void enableTouch() override { touch = true; }
    void disableTouch() override { touch = false; }
    // Popups are given this object as their delegate, so a popup's close arrives here and is
    // passed on for the switcher to hand the screen back.
    void didClosePopupUI() override { switcher.didClosePopupUI(); }
    engine::Node* popupLayer() const override { return popup; }
    void setPopupLayer(engine::Node* value) override { popup = value; }
    bool isGuarded() const override { return guard; }
    void setGuarded(bool value) override { guard = value; }
    void endGuardLater() override
    {
        // The guard ends through an action on the layer, so it runs on stepped time and stays set
        // until a test steps far enough. The action captures this object, which must still exist
        // when it fires.
        layer->runAction(engine::Sequence::create(engine::DelayTime::create(PopupSwitcher::GUARD_SECONDS),
                                                  engine::CallFunc::create([this] { guard = false; })));
    }
    bool isOpeningDailyPetPacket() const override { return dailyPacket; }
    void setOpeningDailyPetPacket(bool value) override { dailyPacket = value; }

    engine::Node* layer;
    // Declared after layer, so layer is already set when the switcher is constructed. The members
    // that follow are not initialised at that point.
    PopupSwitcher switcher;
    engine::Node* popup = nullptr; // a child of the layer
    bool busy = false;
    bool touch = true;
    bool guard = false;
    bool dailyPacket = false;
    CityScreen* handedCity = nullptr;
    engine::Point place = SharedData::noLocation();
};

// A popup frame recording its closes and the object it was made for.
class RecordingPopup : public PopupUIBase {
public:
    void beforeClose() override { ++beforeCloses; }
    int beforeCloses = 0;
    int id = -1;
    engine::Ref* object = nullptr;
};

// Runs the switcher against a FakeCity on a real layer. Tests register makers with build(), switch
// with open(), then compare the city's flags, the current page and the rows the makers were given.
class PopupSwitchTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        layer = engine::Layer::create();
        scene->addChild(layer);
        city = std::make_unique<FakeCity>(layer);
        // A count of 19 keeps the screen owned after a close, as a test below shows, so the tests
        // start from a value that lets it be handed back.
        SharedData::getInstance()->setTutorialCount(-1);
    }
    void TearDown() override
    {
        // The makers are registered through static calls and those from build() capture the
        // fixture, so they must be cleared before it goes.
        PopupSwitchTable::clearMakers();
        city.reset();
        ShellTest::TearDown();
    }
    // Gives the ids a plain popup frame as their screen.
    void build(std::initializer_list<int> ids)
    {
        for (const int id : ids) {
            // The popup is built from the row handed in, and a copy of that row is kept, so
            // made.back() describes the latest opening. Passing the delegate on is what lets a
            // close reach the switcher.
            PopupSwitchTable::setMaker(idOf(id), [this](const PopupSwitchTable::Row& row, engine::Ref* object,
                                                  PopupUIBaseDelegate* delegate) -> engine::Node* {
                auto* popup = PopupUIBase::createInitialised<RecordingPopup>(row.type, row.showBack, delegate);
                popup->id = toInt(row.id);
                popup->object = object;
                made.push_back(row);
                return popup;
            });
        }
    }
    // Switches and lets the guard run out.
    void open(PopupId id, engine::Ref* object = nullptr)
    {
        // The wait is twice the 0.1 s guard, so one open() can follow another. Tests of the guard
        // call switchPopupLayers directly.
        city->switcher.switchPopupLayers(id, object);
        step(0.2);
    }
    // Null when nothing is open, and also when the open popup came from a maker that builds
    // another class.
    RecordingPopup* shown() const { return dynamic_cast<RecordingPopup*>(city->popup); }
    int page() const { return SharedData::getInstance()->getCurrentUIPage(); }

    engine::Layer* layer = nullptr;
    std::unique_ptr<FakeCity> city;
    std::vector<PopupSwitchTable::Row> made;
};

// The id's number with the frame type, back button and page expected for it. Ids 9 and 13 share
// frame type 11, but 13 shows the back button and sets page 22 where 9 sets page 8.
struct PageCase {
    int id;
    int type;
    bool back;
    int page;
};

TEST_F(PopupSwitchTest, EachIdShowsItsPageAndFrame)
{
    const PageCase cases[] = {
        {0, 0, false, 1},   {1, 1, true, 2},    {2, 2, true, 3},    {3, 3, true, 4},    {4, 3, true, 4},
        {5, 5, false, 5},   {6, 7, true, 0},    {8, 10, true, 6},   {9, 11, false, 8},  {10, 12, true, 11},
        {11, 14, true, 14}, {12, 15, false, 15}, {13, 11, true, 22}, {14, -1, false, 24}, {15, -1, false, 25},
        {16, 6, true, 6},   {17, 6, true, 23},  {18, 6, true, 23},  {19, -1, false, 10}, {20, 9, false, 0},
        {21, -1, false, 10}, {22, 9, false, 17}, {23, -1, false, 10}, {24, 9, false, 17}, {25, 16, true, 20},
        {26, 9, false, 17}, {27, -1, false, 10}, {28, -1, false, 10}, {29, 9, false, 17}, {30, -1, false, 10},
        {31, 9, false, 17}, {32, -1, false, 10}, {40, 0, false, 12}, {41, 0, false, 18}, {42, 0, false, 19},
        {43, 0, false, 19}, {44, 0, false, 19}, {45, 0, false, 17}, {46, 0, false, 17},
    };
    for (const auto& c : cases) {
        build({c.id});
        // No case expects page 99, so a page of 0, as for ids 6 and 20, must have been set by the
        // switch and not left over.
        SharedData::getInstance()->setCurrentUIPage(99);
        open(idOf(c.id));
        ASSERT_NE(shown(), nullptr) << c.id;
        EXPECT_EQ(shown()->id, c.id);
        EXPECT_EQ(made.back().type, c.type) << c.id;
        EXPECT_EQ(made.back().showBack, c.back) << c.id;
        EXPECT_EQ(page(), c.page) << c.id;
        EXPECT_EQ(shown()->getParent(), layer);
        EXPECT_EQ(shown()->getZOrder(), PopupSwitcher::POPUP_Z);
        if (c.id == 45 || c.id == 46) {
            EXPECT_EQ(shown()->getTag(), PopupSwitchTable::FRIEND_LIST_TAG);
        }
    }
    // The shop keeps the page it was opened over.
    build({33});
    SharedData::getInstance()->setCurrentUIPage(5);
    open(PopupId::ShopMenu);
    EXPECT_EQ(page(), 5);
}

TEST_F(PopupSwitchTest, PacketsCarryTheirPictureAndNext)
{
    build({21, 23, 27, 30});
    open(PopupId::AnimalPacket);
    EXPECT_EQ(made.back().packetPicture, "NewAnimalDiscovered.png");
    EXPECT_EQ(toInt(made.back().next), 22);
    open(PopupId::ArcadePacket);
    EXPECT_EQ(toInt(made.back().next), 29);

    // The heart packet: reindeer in winter, unless the daily packet opens,
    // whose flag is then cleared.
    SharedData::getInstance()->setCurrentSeason(4);
    open(PopupId::HeartPacket);
    EXPECT_EQ(made.back().packetPicture, "reindeerPacket.png");
    // The season is still 4, so this shows the daily packet's flag winning over the winter
    // picture. The opening uses the flag up.
    city->dailyPacket = true;
    open(PopupId::HeartPacket);
    EXPECT_EQ(made.back().packetPicture, "LOVEpacket.png");
    EXPECT_FALSE(city->dailyPacket);
    SharedData::getInstance()->setCurrentSeason(3);
    open(PopupId::HeartPacket);
    EXPECT_EQ(made.back().packetPicture, "LOVEpacket.png");

    open(PopupId::LevelUpPacket);
    EXPECT_TRUE(SharedData::getInstance()->getExpandTerrainPlist()->hasReward());
}

TEST_F(PopupSwitchTest, TheHeartRewardIsTakenAsItsPopupOpens)
{
    build({24});
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    ASSERT_NE(hearts, nullptr);
    // Set beforehand, so a false afterwards shows that the opening itself cleared it.
    hearts->setHasReward(true);
    open(PopupId::HeartRewardInfo);
    EXPECT_FALSE(hearts->hasReward());

    // Without the records there is no flag to set, and the popups still open.
    SharedData::getInstance()->setHeartReward(nullptr);
    SharedData::getInstance()->setExpandTerrainPlist(nullptr);
    build({30});
    open(PopupId::HeartRewardInfo);
    EXPECT_EQ(shown()->id, 24);
    open(PopupId::LevelUpPacket);
    EXPECT_EQ(shown()->id, 30);
}

TEST_F(PopupSwitchTest, OpeningClosesTheOpenPopupWithoutItsCloseSteps)
{
    build({0, 5});
    open(PopupId::BuildMenu);
    EXPECT_TRUE(city->busy);
    EXPECT_FALSE(city->touch);
    RecordingPopup* first = shown();
    // Keeps the replaced popup alive after its removal, so its counter and parent can still be
    // read.
    first->retain();
    open(PopupId::BuildingInfo);
    EXPECT_EQ(first->beforeCloses, 1);
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();
    EXPECT_EQ(shown()->id, 5);
    EXPECT_EQ(page(), 5);
    // The old popup was told of its closing once, yet the screen is still owned afterwards, now by
    // the new popup, which is the layer's one child.
    EXPECT_TRUE(city->busy);
    EXPECT_FALSE(city->touch);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
}

TEST_F(PopupSwitchTest, ASecondSwitchWithinATenthOfASecondIsIgnored)
{
    build({0, 5});
    city->switcher.switchPopupLayers(PopupId::BuildMenu, nullptr);
    // The guard set by the first call is still up, both here and at 0.05 s. At 0.15 s it has
    // ended, and the same request goes through.
    city->switcher.switchPopupLayers(PopupId::BuildingInfo, nullptr);
    EXPECT_EQ(shown()->id, 0);
    step(0.05);
    city->switcher.switchPopupLayers(PopupId::BuildingInfo, nullptr);
    EXPECT_EQ(shown()->id, 0);
    step(0.1);
    EXPECT_FALSE(city->guard);
    city->switcher.switchPopupLayers(PopupId::BuildingInfo, nullptr);
    EXPECT_EQ(shown()->id, 5);
    // A caller may clear the guard itself.
    city->guard = false;
    // The switch just before set the guard again, so this call would be ignored if the flag had
    // not been cleared by hand.
    city->switcher.switchPopupLayers(PopupId::BuildMenu, nullptr);
    EXPECT_EQ(shown()->id, 0);
}

TEST_F(PopupSwitchTest, AClosingPopupHandsTheScreenBack)
{
    build({16});
    auto* clone = engine::Integer::create(7);
    open(PopupId::HumanInfo, clone);
    EXPECT_EQ(shown()->object, clone);
    // This goes through the delegate to didClosePopupUI(), after which the page is 0, the city is
    // no longer busy and touch is back.
    shown()->closeSelf();
    step();
    EXPECT_EQ(city->popup, nullptr);
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(city->busy);
    EXPECT_TRUE(city->touch);
    EXPECT_EQ(layer->getChildrenCount(), 0u);

    // Late in the first-run tutorial the screen stays owned.
    SharedData::getInstance()->setTutorialCount(19);
    open(PopupId::HumanInfo);
    shown()->closeSelf();
    // Touch returns while busy stays set, so the two flags cannot be treated as one state.
    EXPECT_TRUE(city->busy);
    EXPECT_TRUE(city->touch);
}

TEST_F(PopupSwitchTest, ForceCloseRemovesTheSecondLevelScreens)
{
    build({1});
    open(PopupId::BuildingSelectionMenu);
    // These nodes were put on the layer without the switcher, and popupLayer() knows just the one
    // popup, so the forced close has to find them on the layer itself.
    layer->addChild(engine::Node::create(), 6, 46);
    layer->addChild(engine::Node::create(), 6, 45);
    SharedData::getInstance()->setCurrentUIPage(9);
    city->switcher.forceClosePopupLayer();
    EXPECT_EQ(city->popup, nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    // Neither the flag, nor touch, nor the page.
    EXPECT_EQ(page(), 9);
    // Unlike a popup's own close, this gives nothing back, so a caller that wants the city usable
    // afterwards must see to the page and both flags.
    EXPECT_TRUE(city->busy);
    EXPECT_FALSE(city->touch);
}

TEST_F(PopupSwitchTest, AnIdWithoutItsScreenChangesNothingAndIsLoggedOnce)
{
    build({0});
    open(PopupId::BuildMenu);
    RecordingPopup* open0 = shown();
    SharedData::getInstance()->setCurrentUIPage(1);
    // Neither id has a maker. The open popup stays and the guard is not taken, so a valid switch
    // could follow at once. Id 5 comes twice to cover the repeated request.
    for (const int id : {5, 5, 25}) {
        city->switcher.switchPopupLayers(idOf(id), nullptr);
        EXPECT_EQ(shown(), open0);
        EXPECT_EQ(page(), 1);
        EXPECT_TRUE(city->busy);
        EXPECT_FALSE(city->touch);
        EXPECT_FALSE(city->guard);
    }
    EXPECT_EQ(PopupSwitcher::unbuiltIdsLogged().count(PopupId::BuildingInfo), 1u);
    EXPECT_EQ(PopupSwitcher::unbuiltIdsLogged().count(PopupId::MissionMenu), 1u);

    // Over the bare city: still nothing owns the screen afterwards.
    open0->closeSelf();
    city->switcher.switchPopupLayers(PopupId::BuildingInfo, nullptr);
    EXPECT_FALSE(city->busy);
    EXPECT_TRUE(city->touch);
}

TEST_F(PopupSwitchTest, AnUnlistedIdLeavesTheCityFree)
{
    build({0});
    // An id missing from the table is treated differently from one without a maker: the open popup
    // is closed, the page goes to 0 and the city is freed. Page 3 is set first so that the reset
    // can be seen.
    for (const int id : {7, 34, -1, 1000}) {
        SharedData::getInstance()->setCurrentUIPage(3);
        open(idOf(id));
        EXPECT_EQ(city->popup, nullptr) << id;
        EXPECT_EQ(page(), 0) << id;
        EXPECT_FALSE(city->busy) << id;
        EXPECT_TRUE(city->touch) << id;
    }
    // Also when it replaces an open popup.
    open(PopupId::BuildMenu);
    open(PopupId::Unlisted);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_FALSE(city->busy);
    EXPECT_TRUE(city->touch);
}

TEST_F(PopupSwitchTest, AScreenThatRefusesGivesTheCityBack)
{
    // A maker is registered but returns null. The outcome is that of an unlisted id, not of an id
    // without a maker: page 0 and a free city.
    PopupSwitchTable::setMaker(PopupId::BuildingConstructingInfo, [](const PopupSwitchTable::Row&, engine::Ref*, PopupUIBaseDelegate*) {
        return static_cast<engine::Node*>(nullptr);
    });
    open(PopupId::BuildingConstructingInfo);
    EXPECT_EQ(city->popup, nullptr);
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(city->busy);
    EXPECT_TRUE(city->touch);
}

TEST_F(PopupSwitchTest, EachPopupIsHandedItsObjectAndThePlaceChosen)
{
    city->place = {12, 34};
    std::vector<PopupOpening> handed;
    // This form of maker takes the whole PopupOpening. The copies kept in handed let the test read
    // after the switch what the maker was given.
    PopupSwitchTable::setMaker(PopupId::BuildingInfo, [&handed](const PopupSwitchTable::Row& row, const PopupOpening& opening) {
        handed.push_back(opening);
        return static_cast<engine::Node*>(PopupUIBase::createPopup(row.type, row.showBack, opening.delegate));
    });
    auto* object = engine::Integer::create(3);
    open(PopupId::BuildingInfo, object);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].object, object);
    EXPECT_EQ(handed[0].location, engine::Point(12, 34));
    EXPECT_EQ(handed[0].delegate, city.get());
    // No cell stands there in this city.
    EXPECT_EQ(handed[0].cell, nullptr);
    // This maker builds a plain PopupUIBase, for which shown() would return null, so the popup is
    // cast here.
    auto* popup = dynamic_cast<PopupUIBase*>(city->popup);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getCityScreen(), nullptr);
    EXPECT_EQ(popup->getTargetLocation(), engine::Point(12, 34));

    // The place is the one chosen when it opened, not the one chosen since.
    city->place = {1, 2};
    EXPECT_EQ(popup->getTargetLocation(), engine::Point(12, 34));
}

TEST_F(PopupSwitchTest, PacketsCloseTheBanner)
{
    build({27});
    // Created without autoDismiss, so the banner would not leave by its own timer and its absence
    // at the end is due to the switch.
    auto* banner = DropdownUI::createDropdownWithText(std::string("ARRIVAL"), 2, 1, false, nullptr);
    ASSERT_NE(banner, nullptr);
    layer->addChild(banner, 31, PopupSwitcher::BANNER_TAG);
    open(PopupId::ArcadePacket);
    // Gives the banner time to leave. With the wait in open() this makes 2.2 s, still less than
    // the 3 s that even a self-dismissing banner is held.
    step(2.0);
    EXPECT_EQ(layer->getChildByTag(PopupSwitcher::BANNER_TAG), nullptr);
}

} // namespace
