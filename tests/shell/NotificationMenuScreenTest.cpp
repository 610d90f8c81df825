// The settings screen (popup 11) on the city screen: its rows from the
// stored values, the switches taking effect on the city at once (the music,
// the map's animations), the language picker, the online row only once
// online play is installed, and BACK to the building page.

#include "shell/MainGameLayerTestSupport.h"

#include "engine/base/Bool.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/services/UserDefault.h"
#include "shell/LanguageSelectHandler.h"
#include "shell/NotificationMenu.h"
#include "shell/SettingsRules.h"
#include "ui/AlertView.h"
#include "ui/PopupId.h"
#include "ui/PopupSwitchTable.h"
#include "ui/UtilitiesNodes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using popuptest::textsIn;

// Works the settings popup on a running city and checks both what its rows show and what a tap
// changes in the music, the map and the stored defaults. open() brings the popup up and settings()
// looks it up afresh from the city, so it gives null once the popup has closed. The tests tap
// through tapSwitch(), which lets a short stretch of time run before reading the switch back. Rows
// are read when the popup opens, so a test that changes what they depend on closes it and opens it
// again.
class NotificationMenuScreenTest : public citytest::CityTest {
protected:
    void SetUp() override
    {
        CityTest::SetUp();
        startPlaying();
    }
    void TearDown() override
    {
        // The online hooks are set on the class and the default is stored outside the screen, so
        // both would outlast the test; they are put back before the city goes.
        NotificationMenu::setOnlinePlay({});
        engine::UserDefault::getInstance().setBoolForKey("OPTIMize", false);
        CityTest::TearDown();
    }
    NotificationMenu* settings() const { return dynamic_cast<NotificationMenu*>(city->getPopupLayer()); }
    NotificationMenu* open()
    {
        // The half second lets the popup change finish; the result is null if the settings screen
        // did not come up, which is why callers assert on it.
        city->switchPopupLayers(PopupId::NotificationMenu, nullptr);
        step(0.5);
        return settings();
    }
    // Taps a row's switch as a player does and lets the frame run.
    bool tapSwitch(int row)
    {
        engine::MenuItemToggle* toggle = settings() ? settings()->switchOfRow(row) : nullptr;
        if (!toggle) {
            return false;
        }
        press(toggle);
        step(0.1);
        // Index 0 is Yes and 1 is No, so true means the row now shows Yes. False also covers a
        // closed screen or a row without a switch.
        return toggle->getSelectedIndex() == 0;
    }
    std::vector<int> rowsShown() const
    {
        std::vector<int> rows;
        // Each switch carries its row number as its tag, so the list also shows the order of the
        // rows and leaves a gap where one is missing.
        for (engine::Node* child : settings()->getSwitchMenu()->getChildren()) {
            rows.push_back(child->getTag());
        }
        return rows;
    }
};

TEST_F(NotificationMenuScreenTest, ItOpensWithItsRowsFromTheStoredValues)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(game()->getCurrentUIPage(), static_cast<int>(UIPage::Settings));
    EXPECT_EQ(rowsShown(), (std::vector<int>{0, 1, 2, 4, 5})) << "no online row without online play";
    const std::vector<std::string> texts = textsIn(settings());
    for (const char* text : {"NOTIFICATIONS", "AND SETTINGS", "SPLICING", "BUILDING", "OPTIMIZE", "MUSIC", "SFX"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    }
    for (int row : {0, 1, 2}) {
        EXPECT_EQ(settings()->switchOfRow(row)->getSelectedIndex(), 1u) << "row " << row << " shows No";
    }
    for (int row : {4, 5}) {
        EXPECT_EQ(settings()->switchOfRow(row)->getSelectedIndex(), 0u) << "row " << row << " shows Yes";
    }

    settings()->closeSelf();
    step(0.5);
    // Only the first hook is filled in, and its true is enough for row 3 to appear at the next
    // opening.
    NotificationMenu::setOnlinePlay({[] { return true; }, {}, {}, {}, {}});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(rowsShown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(NotificationMenuScreenTest, TheMusicSwitchStopsAndStartsTheCitysMusicAtOnce)
{
    ASSERT_TRUE(audio->isBackgroundMusicPlaying()) << "the city plays its music";
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(tapSwitch(SettingsRules::MUSIC));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The playlist's next step does not start it again.
    step(200);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "music switched off stays off";
    EXPECT_TRUE(tapSwitch(SettingsRules::MUSIC));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    EXPECT_FALSE(tapSwitch(SettingsRules::SFX));
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    EXPECT_TRUE(tapSwitch(SettingsRules::SFX));
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
}

TEST_F(NotificationMenuScreenTest, ReducedAnimationsStopTheIconsAndTakeTheWalkersOffTheMap)
{
    Terrain* cell = cellAt(3, 3);
    engine::Node* holder = cell->getHolder();
    ASSERT_NE(holder, nullptr);
    // Plain nodes play the parts of icon and walker: the icon runs the real bobbing action, and
    // the walker is known by its tag alone.
    engine::Node* icon = engine::Node::create();
    icon->setTag(1404);
    icon->runAction(Utilities::makeIconAnimation());
    holder->addChild(icon);
    engine::Node* walker = engine::Node::create();
    holder->addChild(walker, Terrain::WALKER_Z, Terrain::WALKER_TAG);

    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(tapSwitch(SettingsRules::OPTIMIZE));
    EXPECT_EQ(icon->getActionByTag(Utilities::ICON_ANIMATION_TAG), nullptr) << "the icon stands still";
    // The walker is looked up through its holder, because its own pointer may no longer be valid
    // once it has been taken off the map.
    EXPECT_EQ(holder->getChildByTag(Terrain::WALKER_TAG), nullptr) << "the walker has gone";
    EXPECT_FALSE(Utilities::isHighPerformingDevice());

    EXPECT_FALSE(tapSwitch(SettingsRules::OPTIMIZE));
    EXPECT_NE(icon->getActionByTag(Utilities::ICON_ANIMATION_TAG), nullptr) << "it bobs again";
    // Exactly one action shows that the old one was really removed and that switching back did not
    // stack a second on top.
    EXPECT_EQ(icon->numberOfRunningActions(), 1u) << "once";
    EXPECT_TRUE(Utilities::isHighPerformingDevice());

    // Held at No while the switches are locked.
    engine::UserDefault::getInstance().setBoolForKey(SettingsRules::LOCKED_KEY, true);
    settings()->closeSelf();
    step(0.5);
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(tapSwitch(SettingsRules::OPTIMIZE));
    EXPECT_FALSE(tapSwitch(SettingsRules::SPLICING));
    EXPECT_TRUE(Utilities::isHighPerformingDevice());
    engine::UserDefault::getInstance().setBoolForKey(SettingsRules::LOCKED_KEY, false);
}

TEST_F(NotificationMenuScreenTest, TheLanguageButtonOpensThePickerAndAChoiceSaysWhenItTakesEffect)
{
    ASSERT_NE(open(), nullptr);
    auto* languages = dynamic_cast<engine::Menu*>(settings()->getChildByTag(NotificationMenu::kLanguageMenuTag));
    ASSERT_NE(languages, nullptr);
    press(languages->getChildren().front());
    step(0.1);
    LanguageSelectHandler* picker = settings()->getLanguagePicker();
    ASSERT_NE(picker, nullptr);
    // The choice is handed straight to the picker's own callback with a button index, so no button
    // inside the picker has to be found and pressed.
    picker->clickedButton(picker, LanguageSelectHandler::CANCEL_INDEX);
    step(0.1);
    EXPECT_EQ(settings()->getLanguagePicker(), nullptr);
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("languageFileName"), "");
    // Looks through the screen's children at each call, so the same check serves before and after
    // a language is chosen.
    auto alertShown = [this] {
        for (engine::Node* child : settings()->getChildren()) {
            if (dynamic_cast<AlertView*>(child)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(alertShown()) << "CANCEL says nothing";

    press(languages->getChildren().front());
    step(0.1);
    // The first picker went away with CANCEL, so the pointer has to be fetched again after the
    // second press; the language menu itself stays, as the screen was never closed.
    picker = settings()->getLanguagePicker();
    ASSERT_NE(picker, nullptr);
    picker->clickedButton(picker, 1);
    step(0.1);
    EXPECT_EQ(settings()->getLanguagePicker(), nullptr);
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("languageFileName"), "fr.mo");
    EXPECT_TRUE(alertShown());
}

TEST_F(NotificationMenuScreenTest, BackReturnsToTheBuildingPage)
{
    ASSERT_NE(open(), nullptr);
    // The maker is copied, not kept as a pointer, because the table entry is about to be replaced
    // and the copy is what goes back in.
    const PopupSwitchTable::Maker page = *PopupSwitchTable::maker(PopupId::BuildingInfo);
    int asked = 0;
    // The replacement counts the requests and returns no node, so the test sees that the building
    // page was asked for without having to build one.
    PopupSwitchTable::setMaker(PopupId::BuildingInfo, [&asked](const PopupSwitchTable::Row&, engine::Ref*,
                                                               PopupUIBaseDelegate*) {
        ++asked;
        return static_cast<engine::Node*>(nullptr);
    });
    settings()->backToPrevScreen();
    step(0.5);
    // The counting maker refers to the local asked, so the real one must be back in the table
    // before the test returns.
    PopupSwitchTable::setMaker(PopupId::BuildingInfo, page);
    EXPECT_EQ(settings(), nullptr);
    EXPECT_EQ(asked, 1);
}

} // namespace
