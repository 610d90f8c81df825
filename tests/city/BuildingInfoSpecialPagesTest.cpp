// Every special type of the index whose page is a notice, a switch, a
// shortcut or a panel of the town hall, telephone company or advertising
// building: its page builds over a finished cell and its button does what
// the index says. Then what the telephone and advertising panels offer as
// their screens arrive.

#include "BuildingInfoTestSupport.h"

#include "city/BuildingTypes.h"
#include "city/ExpandTerrainPlist.h"
#include "city/SpecialPageRules.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/render/LabelTTF.h"
#include "progression/NewsFeedSystem.h"
#include "progression/ShopMenu.h"
#include "ui/DropdownUI.h"
#include "state/Translation.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using binfotest::BuildingInfoTest;
using SpecialPageRules::Form;

// Menus of the first page other than the worker rows.
int pageMenus(const BuildingInfo* info)
{
    int menus = 0;
    for (engine::Node* child : info->getFirstPageNode()->getChildren()) {
        // Only direct children of the page are looked at, and the worker rows' menu is left out by
        // pointer. A result of 0 therefore means the page has no button of its own, even when
        // residents are listed.
        if (dynamic_cast<engine::Menu*>(child) && child != info->getResidentMenu()) {
            ++menus;
        }
    }
    return menus;
}

// Every indexed type whose page is built here or by its shortcut table;
// the offers, heart pages, timers and pages built by other operations are
// their own suites'.
std::vector<int> typesOfThesePages()
{
    std::vector<int> types;
    for (const int type : SpecialPageRules::indexedTypes()) {
        switch (SpecialPageRules::formOf(type)) {
        case Form::Announcement:
        case Form::TextOnly:
        case Form::Switch:
        case Form::Panel:
        // Indexed types without a form stay in the list on purpose. They reach the default branch
        // of the test, which checks that their page is left bare.
        case Form::None:
            types.push_back(type);
            break;
        case Form::Shortcut:
            // The hotel's and the observatory's pages come with their rooms
            // and backgrounds.
            if (type != 34 && type != 45) {
                types.push_back(type);
            }
            break;
        default:
            break;
        }
    }
    return types;
}

class SpecialPagesTest : public BuildingInfoTest, public ::testing::WithParamInterface<int> {
protected:
    bool settingOf(int type) const
    {
        // The news type has no row looked up here and reads the other way round: an enabled feed
        // gives false. Its toggle is thus expected at index 0 while news is running and at 1 once
        // it is switched off.
        if (type == BuildingInfo::NEWS_TYPE) {
            return !game()->getNewsFeed()->isEnabled();
        }
        // The row from switchFor is dereferenced at once, so settingOf may be asked only about a
        // type that has one. The test calls it from its Switch branch alone.
        return SpecialPageRules::settingOn(*game(), SpecialPageRules::switchFor(type)->setting);
    }
};

TEST_P(SpecialPagesTest, ThePageBuildsAndItsButtonDoesWhatTheIndexSays)
{
    const int type = GetParam();
    BuildingInfo* info = tapOn(builtAt(20, 20, type));
    ASSERT_NE(info, nullptr);
    // Positions below are written as offsets from the popup's centre, so they hold wherever the
    // popup is placed.
    const engine::Point c = info->getCenter();
    engine::Node* page = info->getFirstPageNode();
    switch (SpecialPageRules::formOf(type)) {
    case Form::Announcement: {
        const SpecialPageRules::Announcement* notice = SpecialPageRules::announcementFor(type);
        engine::LabelTTF* headline = findText(page, _(notice->headline));
        ASSERT_NE(headline, nullptr);
        EXPECT_EQ(headline->getPosition(), c + engine::Point(0, -25));
        engine::LabelTTF* text = findText(page, _(notice->text));
        ASSERT_NE(text, nullptr);
        // The headline has one fixed place, 25 below the centre, while the height and size of the
        // text come from the notice's own row. Changing a row moves the expectation with it.
        EXPECT_EQ(text->getPosition(), c + engine::Point(0, notice->textY));
        EXPECT_EQ(text->getFontSize(), notice->textSize);
        EXPECT_EQ(text->getDimensions(), engine::Size(200, 300));
        EXPECT_EQ(pageMenus(info), 0) << "an announcement offers nothing";
        // The clock warning and the winter notices stand on the plain
        // business panel, the others in the description box.
        const bool plainPanel = type == 28 || type >= 123;
        // As examples, types 28 and 123 expect the box on the centre itself, and a notice numbered
        // 100 would expect it 77 higher. A notice without a box stops here, before the pointer is
        // used.
        ASSERT_NE(info->getBackgroundBox(), nullptr);
        EXPECT_EQ(info->getBackgroundBox()->getPosition(), plainPanel ? c : c + engine::Point(0, 77));
        break;
    }
    case Form::TextOnly: {
        engine::LabelTTF* text =
            findText(page, SpecialPageRules::supportText(SpecialPageRules::supportAddress()));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getPosition(), c + engine::Point(0, -197));
        EXPECT_EQ(pageMenus(info), 0);
        break;
    }
    case Form::Switch: {
        engine::MenuItemToggle* toggle = toggleOn(page);
        ASSERT_NE(toggle, nullptr);
        // The starting value is read, not assumed, and the later checks are relative to it. If the
        // setting starts off, the index must go from 0 to 1; if it starts on, from 1 to 0.
        const bool before = settingOf(type);
        EXPECT_EQ(toggle->getSelectedIndex(), before ? 1u : 0u);
        engine::Node* caption = page->getChildByTag(BuildingInfo::CAPTION_TAG);
        ASSERT_NE(caption, nullptr);
        // The tap is made through the caption's words instead of activating the toggle directly,
        // so the caption and the toggle have to work together for the setting to flip.
        ASSERT_TRUE(tapText(labelText(caption)));
        step(0.2);
        EXPECT_EQ(settingOf(type), !before) << "a tap flips the setting";
        EXPECT_EQ(toggle->getSelectedIndex(), before ? 0u : 1u);
        // This switch also governs two widgets of the city screen. Both must follow the new value
        // at once, visible when the setting has just gone on and hidden when it has gone off.
        if (type == 30) {
            EXPECT_EQ(city->getSpiritWatchMenu()->isVisible(), !before);
            EXPECT_EQ(city->getSpiritLabel()->isVisible(), !before);
        }
        break;
    }
    case Form::Shortcut: {
        engine::Node* caption = nullptr;
        for (engine::Node* child : page->getChildren()) {
            auto* label = dynamic_cast<engine::LabelTTF*>(child);
            // The caption carries no tag that the test could ask for, so it is recognised by its
            // font size of 12. If several labels had that size, the last one would be tapped.
            if (label && label->getFontSize() == 12) {
                caption = label;
            }
        }
        ASSERT_NE(caption, nullptr) << "every shortcut's screen is built";
        ASSERT_TRUE(tapText(labelText(caption)));
        step(0.5);
        EXPECT_EQ(shown<BuildingInfo>(), nullptr) << "the shortcut leads away from the page";
        // The qualified name is needed because the local variable page hides the fixture's method.
        // Ruling out the city as well means that merely closing the popup does not count as
        // following the shortcut.
        EXPECT_NE(BuildingInfoTest::page(), static_cast<int>(UIPage::BuildingInfo));
        EXPECT_NE(BuildingInfoTest::page(), static_cast<int>(UIPage::City));
        break;
    }
    case Form::Panel:
        if (type == building::TOWN_HALL) {
            EXPECT_NE(findText(page, _("Total Population:")), nullptr);
        } else if (type == SpecialPageRules::ADVERTISING_TYPE) {
            EXPECT_NE(findText(page, _("FOCUS GROUP")), nullptr);
            // This zero depends on no ads being installed. The suite below installs some and takes
            // them out again in its TearDown, which keeps the two suites independent within one
            // run.
            EXPECT_EQ(pageMenus(info), 0) << "no rewarded ads are installed";
        } else {
            EXPECT_NE(findText(page, _("WE ARE NOT ALONE")), nullptr);
            EXPECT_EQ(pageMenus(info), 0) << "no friend list to visit yet";
        }
        break;
    default:
        EXPECT_EQ(pageMenus(info), 0);
        // The worker rows and the motto only.
        EXPECT_LE(page->getChildrenCount(), 2u);
        break;
    }
}

// The list is evaluated when the tests are registered, before any fixture is set up, so it must
// not need a running game. Names come out as Type30 and the like; a type listed twice would give
// two equal names, which the framework rejects.
INSTANTIATE_TEST_SUITE_P(Index, SpecialPagesTest, ::testing::ValuesIn(typesOfThesePages()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

class SpecialPanelsTest : public BuildingInfoTest {
protected:
    void SetUp() override
    {
        BuildingInfoTest::SetUp();
        // The maker is copied, not kept as a pointer, because the tests overwrite the table's
        // entry. With nothing registered the copy stays empty, and TearDown puts that empty maker
        // back.
        if (const PopupSwitchTable::Maker* maker = PopupSwitchTable::maker(PopupId::FriendListVisit)) {
            friendList = *maker;
        }
    }
    void TearDown() override
    {
        // The ad callbacks are held statically and one of them captures a local counter by
        // reference. They have to be dropped here, or they would outlive the test that owns the
        // counter.
        ShopMenu::setRewardedAds({});
        PopupSwitchTable::setMaker(PopupId::FriendListVisit, friendList);
        engine::UserDefault::getInstance().setBoolForKey("isLoggedIn", false);
        engine::UserDefault::getInstance().setBoolForKey("isTempOfflineMode", false);
        BuildingInfoTest::TearDown();
    }
    // The friend list's own maker, put back after a stand-in.
    PopupSwitchTable::Maker friendList;
};

TEST_F(SpecialPanelsTest, TheAdvertisingOfferAsksThenShowsTheAdAndCloses)
{
    int shownAds = 0;
    // The first callable says an ad is available and the second just counts showings. They are
    // installed before the popup opens, since the page decides while it is built whether to add
    // the ENTER menu.
    ShopMenu::setRewardedAds({[] { return true; }, [&shownAds] { ++shownAds; }});
    BuildingInfo* info = tapOn(builtAt(20, 20, SpecialPageRules::ADVERTISING_TYPE));
    ASSERT_NE(info, nullptr);
    const engine::Point c = info->getCenter();
    engine::Node* menu = info->getFirstPageNode()->getChildByTag(BuildingInfo::ACTION_MENU_TAG);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), c + engine::Point(0, -121));
    engine::LabelTTF* caption = findText(info->getFirstPageNode(), _("ENTER"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getPosition(), c + engine::Point(0, -117));

    ASSERT_TRUE(tapText(_("ENTER")));
    step(0.5);
    // The question is looked up among the city screen's children, not the popup's. The ad counter
    // must still be 0 at this point: ENTER asks, and the answer alone starts the ad.
    auto* question = dynamic_cast<DropdownUI*>(city->getChildByTag(CityScreen::kQuestionTag));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getLabel()->getString(), _("CHECK OUT COMMERCIALS?"));
    EXPECT_EQ(shownAds, 0) << "nothing before the Yes";
    question->clickedYesButton();
    step(0.5);
    EXPECT_EQ(shownAds, 1);
    EXPECT_EQ(shown<BuildingInfo>(), nullptr);
}

TEST_F(SpecialPanelsTest, TheTelephonesVisitButtonComesWithTheFriendList)
{
    int opened = 0;
    PopupSwitchTable::setMaker(PopupId::FriendListVisit, [&opened](const PopupSwitchTable::Row&, const PopupOpening&) {
        ++opened;
        return static_cast<engine::Node*>(nullptr);
    });
    engine::UserDefault::getInstance().setBoolForKey("isLoggedIn", true);
    BuildingInfo* info = tapOn(builtAt(20, 20, SpecialPageRules::TELEPHONE_TYPE));
    ASSERT_NE(info, nullptr);
    const engine::Point c = info->getCenter();
    engine::LabelTTF* caption = findText(info->getFirstPageNode(), _("VISIT"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getPosition(), c + engine::Point(0, -90));
    ASSERT_TRUE(tapText(_("VISIT")));
    step(0.5);
    EXPECT_EQ(opened, 1);
}

TEST_F(SpecialPanelsTest, OfflineTheTelephoneOffersNoSignInUntilALogInIsInstalled)
{
    // A friend list is registered and the player counts as logged in, so the offline flag is what
    // accounts for the missing button. Without this setup the test could pass for the wrong
    // reason.
    PopupSwitchTable::setMaker(PopupId::FriendListVisit, [](const PopupSwitchTable::Row&, const PopupOpening&) {
        return static_cast<engine::Node*>(nullptr);
    });
    engine::UserDefault::getInstance().setBoolForKey("isLoggedIn", true);
    engine::UserDefault::getInstance().setBoolForKey("isTempOfflineMode", true);
    BuildingInfo* info = tapOn(builtAt(20, 20, SpecialPageRules::TELEPHONE_TYPE));
    ASSERT_NE(info, nullptr);
    EXPECT_NE(findText(info->getFirstPageNode(), _("WE ARE NOT ALONE")), nullptr);
    EXPECT_EQ(findText(info->getFirstPageNode(), _("RECONNECT")), nullptr);
    // The menu must not exist at all; a hidden or empty one would fail here.
    EXPECT_EQ(info->getFirstPageNode()->getChildByTag(BuildingInfo::ACTION_MENU_TAG), nullptr);
}

} // namespace
