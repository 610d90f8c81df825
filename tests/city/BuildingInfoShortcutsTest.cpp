// The building pages whose button leads to another screen: their headline,
// text and button where the page lays them, the button offered only while
// its screen exists, and where it leads.

#include "BuildingInfoTestSupport.h"

#include "clones/JobsGalleryMenu.h"
#include "engine/render/LabelTTF.h"

#include <optional>
#include <string>

namespace {

using binfotest::BuildingInfoTest;

// Runs the same checks over five building types, each described by one row of the table at the
// instantiation. Before the popup opens, a test swaps the PopupSwitchTable maker of the screen the
// button leads to, either for one that counts its calls or for an empty one that makes the screen
// absent. The swap keeps a copy of the maker it displaced, and teardown puts it back because the
// table outlives the fixture. Two plain tests then cover the registered gallery screen and a
// building type that gets no such page.
struct ShortcutCase {
    const char* name;
    int type;
    const char* headline;
    const char* text;
    const char* caption;
    PopupId opens;
    float captionY;
    bool captionTagged;
    float menuY;
    bool menuTagged;
    // The last four fields have defaults, so a row may stop after menuTagged. Only the Memorial
    // row gives them: a size 16 headline at -20, and size 16 text in a box 240 wide.
    int headlineSize = 14;
    float headlineY = -25;
    int textSize = 14;
    float textWidth = 200;
};

class ShortcutPageTest : public BuildingInfoTest, public ::testing::WithParamInterface<ShortcutCase> {
protected:
    void TearDown() override
    {
        // The recording maker captures this fixture, so leaving it in the table would leave a
        // dangling pointer once the test is over.
        if (removed) {
            PopupSwitchTable::setMaker(GetParam().opens, *removed);
        }
        BuildingInfoTest::TearDown();
    }
    // Takes the screen out of the switch for this test.
    void withoutScreen(PopupId id)
    {
        // The maker is copied before the slot is overwritten. There is room for one copy only, so
        // call this once per test: a second call would save the replacement, or another screen's
        // maker, over the first.
        if (const PopupSwitchTable::Maker* maker = PopupSwitchTable::maker(id)) {
            removed = *maker;
        }
        PopupSwitchTable::setMaker(id, {});
    }
    // A stand-in screen that only records that it was asked for.
    void recordingScreen(PopupId id)
    {
        // Called for its saving of the current maker; the empty maker it leaves is replaced on the
        // next line.
        withoutScreen(id);
        PopupSwitchTable::setMaker(id, [this](const PopupSwitchTable::Row&, engine::Ref*, PopupUIBaseDelegate*) {
            ++opened;
            return static_cast<engine::Node*>(nullptr);
        });
    }
    std::optional<PopupSwitchTable::Maker> removed;
    int opened = 0;
};

TEST_P(ShortcutPageTest, TheHeadlineTextAndButtonStandWhereThePageLaysThem)
{
    const ShortcutCase& param = GetParam();
    recordingScreen(param.opens);
    BuildingInfo* info = openOn(builtAt(20, 20, param.type));
    ASSERT_NE(info, nullptr);
    // The expected positions are all offsets from the popup's centre. For Memorial the headline is
    // due at c + (0, -20), the caption at c + (0, -120) and the menu at c + (0, -124).
    const engine::Point c = info->getCenter();
    engine::Node* page = info->getFirstPageNode();

    engine::LabelTTF* headline = findText(page, param.headline);
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->getPosition(), c + engine::Point(0, param.headlineY));
    EXPECT_EQ(headline->getFontSize(), param.headlineSize);
    engine::LabelTTF* text = findText(page, param.text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getPosition(), c + engine::Point(0, -197));
    EXPECT_EQ(text->getDimensions(), engine::Size(param.textWidth, 300));
    EXPECT_EQ(text->getFontSize(), param.textSize);

    engine::LabelTTF* caption = findText(page, param.caption);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getPosition(), c + engine::Point(0, param.captionY));
    // Comparing two booleans makes the check work both ways: a row with false fails if the caption
    // does carry the tag.
    EXPECT_EQ(caption->getTag() == BuildingInfo::CAPTION_TAG, param.captionTagged);
    engine::Menu* menu = nullptr;
    for (engine::Node* child : page->getChildren()) {
        // The resident menu is also looked for among the page's children and must be passed over,
        // or its position would be compared instead of the button's.
        if (auto* found = dynamic_cast<engine::Menu*>(child); found && found != info->getResidentMenu()) {
            menu = found;
        }
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), c + engine::Point(0, param.menuY));
    EXPECT_EQ(menu->getTag() == BuildingInfo::ACTION_MENU_TAG, param.menuTagged);

    ASSERT_TRUE(tapText(param.caption));
    step(0.2);
    EXPECT_EQ(opened, 1);
}

TEST_P(ShortcutPageTest, WithoutItsScreenThePageOffersNoButton)
{
    const ShortcutCase& param = GetParam();
    withoutScreen(param.opens);
    BuildingInfo* info = openOn(builtAt(20, 20, param.type));
    ASSERT_NE(info, nullptr);
    // Finding the headline proves that the page was still built, so the missing caption below
    // means that just the button was left out.
    EXPECT_NE(findText(info->getFirstPageNode(), param.headline), nullptr);
    EXPECT_EQ(findText(info->getFirstPageNode(), param.caption), nullptr);
    EXPECT_EQ(info->getFirstPageNode()->getChildByTag(BuildingInfo::ACTION_MENU_TAG), nullptr);
}

// The first field of a row becomes the end of the test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, ShortcutPageTest,
    ::testing::Values(ShortcutCase{"CloneGallery", 17, "WHERE'S WALTER?", "INSPECT ALL YOUR CLONES AT THE TOUCH OF A BUTTON.",
                                   "VIEW", PopupId::JobsGallery, -121, false, -124, false},
                      ShortcutCase{"MostWanted", 56, "MOST WANTED",
                                   "INSPECT THIS LIST OF GUILTY SUSPECTS AND YOU MIGHT FIND A REWARD!", "SEARCH", PopupId::CreditsGallery,
                                   -117, true, -121, false},
                      ShortcutCase{"SecretJobs", 95, "ZENARA'S BEST KEPT SECRETS",
                                   "WHAT SECRET JOBS ARE OUT THERE? CAN YOU GUESS THE GENE COMBOS?", "PEEK", PopupId::SecretJobInfo, -117,
                                   true, -121, true},
                      ShortcutCase{"HotelGuestList", 34, "CHECK IN!", "HOTEL ROOMS NOW AVAILABLE FOR RESIDENT VACATION",
                                   "ENTER", PopupId::GuestList, -117, true, -121, true},
                      ShortcutCase{"Memorial", 50, "WE WILL NEVER FORGET!", "OUR TOWN'S MEMORABLE MOMENTS ARE RECORDED HERE",
                                   "ACHIEVEMENTS", PopupId::AchievementGallery, -120, false, -124, false, 16, -20, 16, 240}),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.name); });

TEST_F(BuildingInfoTest, ThePortraitGallerysViewOpensTheJobsGallery)
{
    BuildingInfo* info = tapOn(builtAt(20, 20, 17));
    ASSERT_NE(info, nullptr);
    // The count is taken after the building was tapped, so sounds from that tap can't satisfy the
    // check at the end.
    const long taps = timesPlayed("tap_03.mp3");
    ASSERT_TRUE(tapText("VIEW"));
    step(0.2);
    EXPECT_NE(shown<JobsGalleryMenu>(), nullptr);
    EXPECT_EQ(page(), 12);
    EXPECT_GE(timesPlayed("tap_03.mp3"), taps + 1);
}

TEST_F(BuildingInfoTest, AnOrdinaryWorkplaceHasNoShortcutPage)
{
    BuildingInfo* info = openOn(builtAt(20, 20, 5));
    ASSERT_NE(info, nullptr);
    // The direct call checks the refusal itself; the lookup after it checks that the refusal left
    // no action menu on the page.
    EXPECT_FALSE(info->addShortcutPage(5));
    EXPECT_EQ(info->getFirstPageNode()->getChildByTag(BuildingInfo::ACTION_MENU_TAG), nullptr);
}

} // namespace
