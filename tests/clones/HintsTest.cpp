// City hints: the page due from the city, the page viewer with its arrows
// and seen flags, and the town hall's badge and help button that lead to it
// from the city. The table's rules alone are tested in HintsPlistTest.

#include "HintsTestSupport.h"

#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

using hintstest::HintsTest;

// ---- the page due from the city ----

TEST_F(HintsTest, WithEveryPageSeenNoneIsDueAndTheHelpButtonOpensPageZero)
{
    // At land use 30 all three triggers are reached, so once the loop has marked the pages seen,
    // none is left to be due.
    useTable({{0, 0}, {1, 10}, {2, 25}});
    setLandUse(30);
    for (int i = 0; i < 3; ++i) {
        hints()->setHintShown(i);
    }
    EXPECT_EQ(hints()->getCurrentHintUnlock(30), 3);
    // With -1 as the due index, the page 0 opened below can only be the help button's fallback.
    ASSERT_EQ(hints()->checkHintIndexToShowWithLandCount(30), -1);

    Terrain* hall = townHall();
    // The icon is put up by hand although no page is due, to see that opening the fallback page
    // leaves it alone.
    hall->addIconEvent(Terrain::HINT_ICON);
    BuildingInfo* info = openPage(hall);
    ASSERT_NE(info, nullptr);
    info->showHelp();
    step(0.2);
    CityHintInfo* viewer = shown<CityHintInfo>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->getCurrentHintIndex(), 0);
    EXPECT_TRUE(hall->isShowingIcon(Terrain::HINT_ICON)) << "no page was due: the icon is not the help button's";
    EXPECT_EQ(page(), 15);
}

// ---- the viewer ----

struct ArrowCase {
    const char* name;
    int landUse;
    int page;
    bool back;
    bool forward;
};

// Adds a parameter to the hint fixture, so each row below runs as a test of its own with a fresh
// city.
class HintArrowsTest : public HintsTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(HintArrowsTest, TheArrowsLeadOnlyToUnlockedPages)
{
    // An arrow shows only when the page itself is unlocked and so is its neighbour on that side.
    // At land use 10 pages 0 and 1 are unlocked, so page 1 has a way back but none forward to page
    // 2.
    const ArrowCase& c = GetParam();
    useTable({{0, 0}, {1, 10}, {2, 25}});
    setLandUse(c.landUse);
    CityHintInfo* viewer = openViewer(c.page);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(shownOnScreen(viewer->getBackArrow()), c.back);
    EXPECT_EQ(shownOnScreen(viewer->getForwardArrow()), c.forward);
}

// The last three rows open a page that is locked or off the table, and there both arrows must be
// hidden. With land use 25 the valid indexes are 0 to 2, so 3 and -1 are the nearest ones outside.
INSTANTIATE_TEST_SUITE_P(Pages, HintArrowsTest,
                         ::testing::Values(ArrowCase{"FirstOfTwo", 10, 0, false, true},
                                           ArrowCase{"SecondOfTwo", 10, 1, true, false},
                                           ArrowCase{"MiddleOfThree", 25, 1, true, true},
                                           ArrowCase{"OnlyOne", 0, 0, false, false},
                                           ArrowCase{"NoneUnlocked", -1, 0, false, false},
                                           ArrowCase{"PastTheTable", 25, 3, false, false},
                                           ArrowCase{"BeforeTheTable", 25, -1, false, false}),
                         [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

TEST_F(HintsTest, APageShowsItsTextsAndItsOwnFooterPicture)
{
    useTable({{0, 0}, {1, 10}});
    // The test table gives all pages the same footer picture. Another one is set on page 1 before
    // the viewer opens, so the check shows that the picture comes from this page's entry.
    hints()->getHintDictionaryWithIndex(1)->setObject(engine::String::create("Hint_Footer_Coin"),
                                                      HintsPlist::FOOTER_IMAGE_KEY);
    setLandUse(10);
    CityHintInfo* viewer = openViewer(1);
    ASSERT_NE(viewer, nullptr);
    engine::Node* holder = viewer->getComponentHolder();
    // The texts are compared as a whole list, so an extra, missing or reordered label fails too.
    EXPECT_EQ(textsIn(holder), (std::vector<std::string>{"TITLE 1", "HEADER 1", "BODY 1", "FOOTER 1"}));
    // The footer is the page's footer picture, not its main one again.
    EXPECT_EQ(picturesIn(holder), (std::vector<std::string>{"Hint_Splice", "Hint_Footer_Coin"}));
    const engine::Point c = viewer->getCenter();
    // The sprite is found by its picture name. If it were absent the loop would check nothing, but
    // the picture list above has then already failed.
    for (engine::Node* child : holder->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->getPictureName() == "Hint_Footer_Coin") {
            EXPECT_EQ(sprite->getPosition(), c + engine::Point(0, -140));
            EXPECT_FLOAT_EQ(sprite->getScale(), 0.7f);
        }
    }
}

TEST_F(HintsTest, PagesCountAsSeenWhenShownEvenWhenOnlyPagedPast)
{
    useTable({{0, 0}, {1, 10}, {2, 25}});
    setLandUse(25);
    CityHintInfo* viewer = openViewer(0);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(hints()->isHintShown(0));
    EXPECT_FALSE(hints()->isHintShown(1));
    // Taken after opening, so the later comparison counts only the two arrow presses.
    const long taps = timesPlayed("tap_03.mp3");

    // Goes from page 0 through 1 to 2. Page 1 is on screen only between the presses, and that must
    // be enough to set its flag.
    press(viewer->getForwardArrow());
    press(viewer->getForwardArrow());
    EXPECT_EQ(viewer->getCurrentHintIndex(), 2);
    EXPECT_TRUE(hints()->isHintShown(1));
    EXPECT_TRUE(hints()->isHintShown(2));
    EXPECT_EQ(textsIn(viewer->getComponentHolder())[0], "TITLE 2");
    EXPECT_EQ(timesPlayed("tap_03.mp3"), taps + 2);
    // All three pages are unlocked at 25 and all have been shown, so the unread count falls from 3
    // to 0.
    EXPECT_EQ(hints()->getNewHintUnlock(25), 0);

    // No further than the last unlocked page, whatever asks.
    viewer->goForward();
    EXPECT_EQ(viewer->getCurrentHintIndex(), 2);
    press(viewer->getBackArrow());
    EXPECT_EQ(viewer->getCurrentHintIndex(), 1);
    EXPECT_EQ(textsIn(viewer->getComponentHolder())[0], "TITLE 1");
}

TEST_F(HintsTest, AnIndexOffTheTableShowsNothing)
{
    useTable({{0, 0}, {1, 10}});
    setLandUse(10);
    // The table has pages 0 and 1, so 2 and -1 are the first indexes outside it, and 99 and -5 lie
    // further off.
    for (int page : {2, 99, -1, -5}) {
        CityHintInfo* viewer = openViewer(page);
        ASSERT_NE(viewer, nullptr) << page;
        EXPECT_TRUE(viewer->getComponentHolder()->getChildren().empty()) << page;
        // The arrows are hidden, and their actions do nothing either.
        viewer->goBack();
        viewer->goForward();
        EXPECT_EQ(viewer->getCurrentHintIndex(), page) << "nowhere to go from off the table";
        // Opening a page that does not exist must not leave a seen flag for its index in the saved
        // settings.
        EXPECT_FALSE(hints()->isHintShown(page)) << page;
        closeShown();
    }
    // An empty table too.
    SharedData::getInstance()->setHintsPlist(HintsPlist::createWithTable(nullptr));
    CityHintInfo* viewer = openViewer(0);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->getComponentHolder()->getChildren().empty());
}

TEST_F(HintsTest, EveryPictureTheRealTableNamesIsDrawn)
{
    // The real table, loaded again for this test's fresh frames.
    SharedData::getInstance()->setHintsPlist(HintsPlist::createHintsPlist());
    ASSERT_GT(hints()->getHintCount(), 0);
    setLandUse(100000);
    CityHintInfo* viewer = openViewer(0);
    ASSERT_NE(viewer, nullptr);
    auto& frames = engine::SpriteFrameCache::getInstance();
    // Only page 0 is opened in the viewer. The loop checks the others through the table and the
    // frame cache, so a missing picture is reported with its page and key.
    for (int i = 0; i < hints()->getHintCount(); ++i) {
        engine::Dictionary* page = hints()->getHintDictionaryWithIndex(i);
        ASSERT_NE(page, nullptr) << i;
        for (const char* key : {HintsPlist::IMAGE_KEY, HintsPlist::FOOTER_IMAGE_KEY}) {
            const std::string name = Utilities::getValueSafely(page, key);
            EXPECT_FALSE(name.empty()) << "page " << i << " " << key;
            EXPECT_TRUE(frames.hasSpriteFrame(name)) << "page " << i << " " << key << " " << name;
        }
        for (const char* key : {HintsPlist::TITLE_KEY, HintsPlist::HEADER_KEY, HintsPlist::BODY_KEY, HintsPlist::FOOTER_TEXT_KEY}) {
            EXPECT_FALSE(Utilities::getValueSafely(page, key).empty()) << "page " << i << " " << key;
        }
        // The arrows stop at the unlocked count, which marks the right pages only if no later
        // trigger is lower than an earlier one. Equal triggers are allowed, and page 0 has nothing
        // before it to compare with.
        if (i > 0) {
            EXPECT_GE(hints()->getLandUseTrigger(i), hints()->getLandUseTrigger(i - 1)) << "triggers ascend";
        }
    }
}

// ---- the town hall ----

TEST_F(HintsTest, TheTownHallsBadgeCountsUnreadPagesAndHidesAtZero)
{
    useTable({{0, 0}, {1, 10}, {2, 25}});
    Terrain* hall = townHall();
    // The nodes are looked up by tag on the page passed in, because the test opens the page twice
    // and must not keep nodes from the first.
    const auto badge = [&](BuildingInfo* page) { return page->getFirstPageNode()->getChildByTag(BuildingInfo::HINT_BADGE_TAG); };
    // The number is a label of its own, apart from the badge sprite. The result is null if the
    // node is missing or is not a label, so it is asserted before use.
    const auto count = [&](BuildingInfo* page) {
        return dynamic_cast<engine::LabelTTF*>(page->getFirstPageNode()->getChildByTag(BuildingInfo::HINT_BADGE_LABEL_TAG));
    };

    // Land use 10 reaches triggers 0 and 10 but not 25, and neither page has been seen, so the
    // badge must say 2.
    setLandUse(10);
    BuildingInfo* page = openPage(hall);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(badge(page), nullptr);
    ASSERT_NE(count(page), nullptr);
    EXPECT_TRUE(shownOnScreen(badge(page)));
    EXPECT_TRUE(shownOnScreen(count(page)));
    EXPECT_EQ(count(page)->getString(), "2");
    EXPECT_EQ(static_cast<engine::Sprite*>(badge(page))->getPictureName(), "newjob_notification_sprite.png");
    closeShown();

    // The flags change while the page is closed, and the page opened next has to take the new
    // count into account.
    hints()->setHintShown(0);
    hints()->setHintShown(1);
    page = openPage(hall);
    ASSERT_NE(page, nullptr);
    // At zero the badge and its label still exist under their tags and are only made invisible.
    EXPECT_FALSE(badge(page)->isVisible());
    EXPECT_FALSE(count(page)->isVisible());
}

TEST_F(HintsTest, TheTownHallPageShowsThePopulation)
{
    useTable({{0, 0}});
    Terrain* hall = townHall();
    Terrain* home = building(1001, 8, 8);
    // One named clone and one with the blank name live in the home, so that the population is not
    // read from an empty town.
    clone(scientist, "Ada", home);
    clone(0, Human::BLANK_NAME, home);
    engine::Array* stats = game->getTownStatsInfo();
    // The expected text is built from the first two town stats, after the clones are placed. The
    // test therefore ties the page to those stats and does not fix the numbers itself.
    const std::string expected = std::to_string(engine::dynamicCast<engine::Integer>(stats->objectAtIndex(0))->getValue()) +
                                 "/" + std::to_string(engine::dynamicCast<engine::Integer>(stats->objectAtIndex(1))->getValue());
    BuildingInfo* page = openPage(hall);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(findText(page, "Total Population:"), nullptr);
    EXPECT_NE(findText(page, expected), nullptr) << expected;
    EXPECT_NE(findText(page, "Number Of Residences: 1"), nullptr);
}

TEST_F(HintsTest, TheTownHallOffersOnlyButtonsWhoseScreensExist)
{
    useTable({{0, 0}});
    Terrain* hall = townHall();
    // Opens the page, reads the picture names of its menu in order and closes it again. Each call
    // thus shows a page built with the makers registered at that moment.
    const auto buttons = [&] {
        BuildingInfo* page = openPage(hall);
        // An `ASSERT_` macro cannot be used in a lambda that returns a value, so this one only
        // reports, and the null page is handled on the next line.
        EXPECT_NE(page, nullptr);
        auto* menu = page ? dynamic_cast<engine::Menu*>(page->getFirstPageNode()->getChildByTag(BuildingInfo::ACTION_MENU_TAG))
                          : nullptr;
        std::vector<std::string> names;
        for (engine::Node* item : menu ? menu->getChildren() : std::vector<engine::Node*>{}) {
            auto* sprite = dynamic_cast<engine::Sprite*>(static_cast<engine::MenuItemSprite*>(item)->getNormalImage());
            // An item whose image is not a sprite is kept as an empty name, so it still shows up
            // as a difference in the list.
            names.push_back(sprite ? sprite->getPictureName() : std::string());
        }
        closeShown();
        return names;
    };
    // The shop (33) and the settings (11) are taken out of the switch here
    // to see their buttons go with them.
    for (PopupId id : {PopupId::ShopMenu, PopupId::NotificationMenu}) {
        // The makers must be there to begin with, or taking them out would prove nothing. The
        // table is shared by all tests, and the fixture's `TearDown` registers the real screens
        // again.
        ASSERT_NE(PopupSwitchTable::maker(id), nullptr);
        PopupSwitchTable::setMaker(id, PopupSwitchTable::Maker());
        ASSERT_EQ(PopupSwitchTable::maker(id), nullptr);
    }
    EXPECT_EQ(buttons(), (std::vector<std::string>{"THButton_help.png"}));

    // Being static, the variable can be written by the maker without a capture. It is initialised
    // only once per process, so the next line resets it for a repeated run.
    static int opened = 0;
    opened = 0;
    for (PopupId id : {PopupId::ShopMenu, PopupId::NotificationMenu}) {
        // This maker notes which id was asked for and builds no screen. That is enough for the
        // button to appear and for the press to be traced.
        PopupSwitchTable::setMaker(id, [id](const PopupSwitchTable::Row&, engine::Ref*, PopupUIBaseDelegate*) -> engine::Node* {
            opened = toInt(id);
            return nullptr;
        });
    }
    EXPECT_EQ(buttons(), (std::vector<std::string>{"THButton_help.png", "Shop.png", "THButton_notification.png"}));
    BuildingInfo* info = openPage(hall);
    ASSERT_NE(info, nullptr);
    auto* menu = dynamic_cast<engine::Menu*>(info->getFirstPageNode()->getChildByTag(BuildingInfo::ACTION_MENU_TAG));
    ASSERT_NE(menu, nullptr);
    // Index 1 is the shop button in the order checked above, so the press must ask for popup 33.
    press(menu->getChildren()[1]);
    step(0.2);
    EXPECT_EQ(opened, 33);
}

TEST_F(HintsTest, FromTheCityTheTownHallsHelpButtonOpensTheDuePageAndTakesTheIconOff)
{
    useTable({{0, 0}, {1, 10}, {2, 25}});
    // Land use 12 unlocks pages 0 and 1. Page 0 is marked seen next, which leaves page 1 as the
    // one due.
    setLandUse(12);
    hints()->setHintShown(0);
    Terrain* hall = townHall();
    hall->addIconEvent(Terrain::HINT_ICON);
    ASSERT_TRUE(hall->isShowingIcon(Terrain::HINT_ICON));

    step(0.2);
    // The tap goes through the camera and the map, unlike `openPage`, which switches the popup
    // directly. The whole way from the city to the viewer is covered.
    tapOnMap(hall);
    step(0.2);
    BuildingInfo* info = shown<BuildingInfo>();
    ASSERT_NE(info, nullptr);
    auto* menu = dynamic_cast<engine::Menu*>(info->getFirstPageNode()->getChildByTag(BuildingInfo::ACTION_MENU_TAG));
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getChildren().empty());
    // The help button comes first in the town hall's menu.
    press(menu->getChildren()[0]);
    step(0.2);

    CityHintInfo* viewer = shown<CityHintInfo>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->getCurrentHintIndex(), 1);
    // This is the number of unlocked pages, seen or not, so it stays 2 although page 0 was read
    // before.
    EXPECT_EQ(viewer->getCurrentHintUnlock(), 2);
    EXPECT_EQ(textsIn(viewer->getComponentHolder())[0], "TITLE 1");
    EXPECT_FALSE(hall->isShowingIcon(Terrain::HINT_ICON));
    EXPECT_TRUE(hints()->isHintShown(1));
    EXPECT_EQ(page(), 15);

    // Read, the page is no longer due: the land count's next check leaves
    // the icon off.
    engine::NotificationCenter::getInstance().postNotification("terrainCountChangeCheckHint");
    EXPECT_FALSE(hall->isShowingIcon(Terrain::HINT_ICON));
    closeShown();
    EXPECT_EQ(city->getPopupLayer(), nullptr);
}

TEST_F(HintsTest, TheSeenFlagsSurviveASaveAndALoad)
{
    useTable({{0, 0}, {1, 10}});
    setLandUse(10);
    // Opening page 1 is what sets its flag. Page 0 is never shown, so its flag stays unset for the
    // comparison after loading.
    ASSERT_NE(openViewer(1), nullptr);
    closeShown();
    ASSERT_TRUE(Utilities::saveGame());
    // The load runs inside the rebuild of the city. A failed assertion in the lambda leaves only
    // the lambda, and the checks below still run.
    rebuildCity([] { ASSERT_TRUE(Utilities::loadGame("")); });
    // The fixture's pointer is fetched again, so that it refers to the game state in use after the
    // rebuild.
    game = SharedData::getInstance();
    EXPECT_TRUE(hints()->isHintShown(1));
    // Guards against a load that marks every page as seen, which the check on page 1 alone would
    // let through.
    EXPECT_FALSE(hints()->isHintShown(0));
}

} // namespace
