/*
 * Checks the banners, questions and explanation panels that the city layer puts over the game, and
 * its reports of failed saves. A test calls the city or posts a notification, finds the resulting
 * DropdownUI among the city's children, and presses its buttons through their click methods.
 * Effects are then read from SharedData, the popup flag and the wanted-touch flag. A replaced
 * banner remains a child until it has slid out, so tests wait a slide time before counting
 * banners. The save tests make writing fail by occupying the temporary file's path with a folder.
 */
#include "shell/MainGameLayerTestSupport.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PopupUIBase.h"
#include "state/Constants.h"
#include "shell/MainLoopRules.h"
#include "state/SaveFile.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A popup that counts how often its menus were switched.
class CountingPopup : public PopupUIBase {
public:
    static CountingPopup* create() { return createInitialised<CountingPopup>(0, false, nullptr); }
    // Neither override calls the base class, so no real menu is switched; the counters alone show
    // how often the city asked for it.
    void EnableMenu() override { ++enabled; }
    void DisableMenu() override { ++disabled; }
    int enabled = 0;
    int disabled = 0;
};

class CityAlertsTest : public citytest::CityTest {
protected:
    // Finds a banner by its tag and gives null if there is none. Stacked notices share one tag, so
    // use banners() where several may be up.
    DropdownUI* banner(int tag) const { return engine::dynamicCast<DropdownUI>(city->getChildByTag(tag)); }

    // The banners on the city, oldest first.
    std::vector<DropdownUI*> banners() const
    {
        std::vector<DropdownUI*> all;
        for (engine::Node* child : city->getChildren()) {
            if (auto* dropdown = engine::dynamicCast<DropdownUI>(child)) {
                all.push_back(dropdown);
            }
        }
        return all;
    }

    static std::string textOf(DropdownUI* dropdown) { return dropdown->getLabel()->getString(); }

    // Takes the route other code uses: the text travels in a dictionary under "message", and the
    // city picks it up as an observer of the notification.
    void postGeneralAlert(const std::string& message)
    {
        auto* payload = engine::Dictionary::create();
        payload->setObject(engine::String::create(message), "message");
        engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", payload);
    }

    // A popup opened on the city, as the switch opens one.
    CountingPopup* openPopup()
    {
        // Adding the popup as a child is not enough. The city must also be told that it is the
        // current popup, since explanation panels are attached to it and its menus are switched,
        // and the flag must say that a popup is up.
        CountingPopup* popup = CountingPopup::create();
        city->addChild(popup, MainGameLayer::kPopupZ);
        city->setPopupLayer(popup);
        city->setGameUIPopUp(true);
        return popup;
    }
};

TEST_F(CityAlertsTest, GeneralAlertReplacesTheLastOneAboveTheBanners)
{
    // Two alerts in a row without a step between them: the lookup by tag must already give the
    // second, even though the first is still on its way out.
    postGeneralAlert("FIRST");
    postGeneralAlert("SECOND");
    DropdownUI* shown = banner(MainGameLayer::kNoticeTag);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(textOf(shown), "SECOND");
    EXPECT_EQ(shown->getZOrder(), MainGameLayer::kGeneralAlertZ);
    EXPECT_EQ(shown->getType(), DropdownUI::kNoticeType);
    step(DropdownUI::kSlideTime + 0.1);
    // The first has slid away; only the second stays.
    auto all = banners();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], shown);
    // It goes by itself.
    step(DropdownUI::kHoldTime + 2 * DropdownUI::kSlideTime + 0.5);
    EXPECT_TRUE(banners().empty());
}

// Text notices carry the same tag as general alerts but do not replace one another, and they sit
// at the lower banner depth. Both must still be there after the time a replaced one would have
// needed to slide away.
TEST_F(CityAlertsTest, TextNoticesStack)
{
    city->dropDownNotificationWithText("ONE");
    city->dropDownNotificationWithText("TWO");
    step(DropdownUI::kSlideTime + 0.1);
    auto all = banners();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(textOf(all[0]), "ONE");
    EXPECT_EQ(textOf(all[1]), "TWO");
    for (DropdownUI* notice : all) {
        EXPECT_EQ(notice->getTag(), MainGameLayer::kNoticeTag);
        EXPECT_EQ(notice->getZOrder(), MainGameLayer::kBannerZ);
        EXPECT_EQ(notice->getType(), DropdownUI::kLongNoticeType);
    }
}

TEST_F(CityAlertsTest, MineFindIsANoticeWithTheAmount)
{
    city->addZeniumGainMessage(12);
    DropdownUI* shown = banner(MainGameLayer::kNoticeTag);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(textOf(shown), "YOU HAVE FOUND 12 ZENIUM IN THE MINE");
    EXPECT_EQ(shown->getType(), DropdownUI::kCyanNoticeType);
}

// One number does three jobs here: the code passed in is also the banner's tag and its type. That
// is how an alert finds the earlier banner of its own kind and leaves the other kinds alone.
TEST_F(CityAlertsTest, NotEnoughBannersCarryTheirCodeAndReplaceOnlyTheirOwn)
{
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {{3333, "NOT ENOUGH COINS"},
                          {3334, "NOT ENOUGH ZENIUM"},
                          {3335, "NOT ENOUGH LAND"},
                          {3336, "NOT ENOUGH MUZENIUM"}};
    // Counts the land animation across all four codes. A total of 1 after the loop means that one
    // kind of shortage sets it off and the other three do not.
    int landAnimations = 0;
    engine::Node* watcher = engine::Node::create();
    engine::NotificationCenter::getInstance().addObserver(
        watcher, [&landAnimations](engine::Ref*) { ++landAnimations; }, "notEnoughTerrainAnimation");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        city->notEnoughAlert(c.code);
        DropdownUI* shown = banner(c.code);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getType(), c.code);
        EXPECT_EQ(shown->getZOrder(), MainGameLayer::kBannerZ);
        EXPECT_EQ(textOf(shown), c.text);
    }
    EXPECT_EQ(landAnimations, 1);
    // A second coins alert replaces the first; the others stay.
    DropdownUI* firstCoins = banner(3333);
    city->notEnoughAlert(3333);
    EXPECT_NE(banner(3333), firstCoins);
    step(DropdownUI::kSlideTime + 0.1);
    EXPECT_EQ(banners().size(), 4u);
    engine::NotificationCenter::getInstance().removeAllObservers(watcher);
}

TEST_F(CityAlertsTest, GetMoreOfMuzeniumExplainsItInTheOpenPopup)
{
    CountingPopup* popup = openPopup();
    city->notEnoughAlert(3336);
    // Pressing Yes leads through the city to the explanation. The panel is attached to the open
    // popup, not to the city, and the popup's menus go off once so that they don't react
    // underneath it.
    banner(3336)->clickedYesButton();
    engine::Node* panel = popup->getChildByTag(MainGameLayer::kExplanationTag);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), MainGameLayer::kExplanationZ);
    EXPECT_EQ(panel->getPosition(), city->getScreenCentre());
    EXPECT_FLOAT_EQ(panel->getScale(), 0.85f);
    EXPECT_EQ(popup->disabled, 1);
    bool explains = false;
    for (engine::Node* child : panel->getChildren()) {
        if (auto* label = engine::dynamicCast<PixelatedLabel>(child)) {
            // Searching backwards from position 0 can only match at the very start, so this is a
            // "begins with" test.
            explains = label->getString().rfind("MUZENIUM IS A UNIQUE RESOURCE", 0) == 0;
        }
    }
    EXPECT_TRUE(explains);
    // Closing has to undo both effects of opening: the panel leaves the popup and the menus come
    // back on, once.
    city->closeExplaination();
    EXPECT_EQ(popup->getChildByTag(MainGameLayer::kExplanationTag), nullptr);
    EXPECT_EQ(popup->enabled, 1);
}

// A code without an explanation still gets a panel. Its label is blank, but the close button has
// to be there, or the player could not leave the panel.
TEST_F(CityAlertsTest, ExplanationOfAnotherCodeIsAnEmptyPanelWithItsCloseButton)
{
    CountingPopup* popup = openPopup();
    city->showExplaination(1234);
    engine::Node* panel = popup->getChildByTag(MainGameLayer::kExplanationTag);
    ASSERT_NE(panel, nullptr);
    int menus = 0;
    for (engine::Node* child : panel->getChildren()) {
        if (auto* label = engine::dynamicCast<PixelatedLabel>(child)) {
            EXPECT_EQ(label->getString(), "");
        }
        // A bool adds 0 or 1, so this counts the children that are menus; the one expected is the
        // close button's.
        menus += engine::dynamicCast<engine::Menu>(child) != nullptr;
    }
    EXPECT_EQ(menus, 1);
}

TEST_F(CityAlertsTest, GetMoreDoesNothingWhileARevealOrAFreeBuildingWaits)
{
    struct Case {
        const char* name;
        int page;
        int scheduled;
    };
    // Each row sets one blocking condition and leaves the other at 0, so the page and the waiting
    // building are shown to block independently.
    const Case cases[] = {{"reveal page", 10, 0}, {"reward page", 17, 0}, {"free building", 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingPopup* popup = openPopup();
        SharedData::getInstance()->setCurrentUIPage(c.page);
        SharedData::getInstance()->setScheduledFreeBuilding(c.scheduled);
        // The code is handed over boxed, and 3336 is used because it would open a panel in the
        // popup if nothing blocked it.
        city->notEnoughGetMore(engine::Integer::create(3336));
        EXPECT_EQ(popup->getChildByTag(MainGameLayer::kExplanationTag), nullptr);
        // Closes this row's popup so that the next row opens its own on a city without one.
        city->forceClosePopupLayer();
    }
}

TEST_F(CityAlertsTest, DecliningTheSpeedUpReenablesThePopupAndSpendsNothing)
{
    CountingPopup* popup = openPopup();
    const int bux = SharedData::getInstance()->getBux();
    // The second argument is the price that appears in the question: 3 here gives "SPEND 3u TO
    // CONTINUE?".
    city->addZeniumMessage(1, 3);
    DropdownUI* question = banner(MainGameLayer::kQuestionTag);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getType(), DropdownUI::kQuestionType);
    EXPECT_EQ(textOf(question), "SPEND 3u TO CONTINUE?");
    question->clickedNoButton();
    EXPECT_EQ(popup->enabled, 1);
    EXPECT_EQ(SharedData::getInstance()->getBux(), bux);
}

// The price is covered: 10 - 3 leaves 7, and no shortage banner may appear.
TEST_F(CityAlertsTest, AcceptingTheSpeedUpSpendsTheZenium)
{
    openPopup();
    SharedData::getInstance()->setBux(10);
    city->addZeniumMessage(1, 3);
    banner(MainGameLayer::kQuestionTag)->clickedYesButton();
    EXPECT_EQ(SharedData::getInstance()->getBux(), 7);
    EXPECT_EQ(banner(MainGameLayer::kNotEnoughZenium), nullptr);
}

TEST_F(CityAlertsTest, AcceptingWithTooLittleZeniumOffersMoreAndHandsTheScreenBack)
{
    CountingPopup* popup = openPopup();
    // With 2 against a price of 3 the purchase must fail as a whole, leaving the balance at 2.
    // Touch is switched off first so that handing the screen back can be seen as a change.
    SharedData::getInstance()->setBux(2);
    MainGameLayer::disableTouch();
    city->addZeniumMessage(1, 3);
    banner(MainGameLayer::kQuestionTag)->clickedYesButton();
    EXPECT_EQ(SharedData::getInstance()->getBux(), 2);
    DropdownUI* short_ = banner(MainGameLayer::kNotEnoughZenium);
    ASSERT_NE(short_, nullptr);
    EXPECT_EQ(textOf(short_), "NOT ENOUGH ZENIUM");
    EXPECT_EQ(short_->getType(), DropdownUI::kNotEnoughZeniumType);
    // The popup's menus are back on for another try.
    EXPECT_EQ(popup->enabled, 1);
    // The banner's Free button, when it has one, reaches the city as its
    // delegate and hands the screen back; without one, No does nothing.
    const bool withFree = short_->isNoEnabled();
    short_->clickedNoButton();
    EXPECT_EQ(city->getGameUIPopUp(), !withFree);
    EXPECT_EQ(MainGameLayer::isTouchWanted(), withFree);
}

// Steps 5, 9, 13 and 16 show the hand. Steps 4 and 17 lie just outside them and must not, which
// guards the ends of the range.
TEST_F(CityAlertsTest, TutorialHandPointsAtTheYesOfASpeedUpInItsSteps)
{
    for (int stepNumber : {4, 5, 9, 13, 16, 17}) {
        SCOPED_TRACE(stepNumber);
        SharedData::getInstance()->setTutorialCount(stepNumber);
        // Removes the previous step's question, so that the lookup below finds the one made for
        // this step and not a leftover with or without a hand.
        city->removeChildByTag(MainGameLayer::kQuestionTag);
        city->addZeniumMessage(1, 1);
        engine::Node* hand = banner(MainGameLayer::kQuestionTag)->getChildByTag(MainGameLayer::kTutorialHandTag);
        const bool pointed = stepNumber == 5 || stepNumber == 9 || stepNumber == 13 || stepNumber == 16;
        ASSERT_EQ(hand != nullptr, pointed);
        if (hand) {
            EXPECT_EQ(hand->getPosition(), city->getHandPoint());
            // Works out to (288, 486).
            EXPECT_EQ(city->getHandPoint(), engine::Point(320 - 32, 480 + 6));
        }
    }
}

TEST_F(CityAlertsTest, EndOfGameQuestionHandsTheScreenBack)
{
    city->setGameUIPopUp(true);
    MainGameLayer::disableTouch();
    // Plants a plain node under the hand's tag, since only the tag matters for its removal. The
    // popup flag and touch are likewise set to the opposite of what is expected afterwards.
    city->addChild(engine::Node::create(), 99, MainGameLayer::kTutorialHandTag);
    SharedData::getInstance()->setJobsFound(150);
    city->endGameTappedOk();
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kTutorialHandTag), nullptr);
    EXPECT_FALSE(city->getGameUIPopUp());
    EXPECT_TRUE(MainGameLayer::isTouchWanted());
}

TEST_F(CityAlertsTest, SaveThatCannotBeWrittenIsReportedOnceUntilOneSucceeds)
{
    // A folder where the save is written before it takes its name: the
    // write fails.
    const std::filesystem::path save = constants::savePath();
    const std::filesystem::path temporary = save.string() + ".tmp";
    // A folder at the temporary path cannot be opened as a file for writing. The subfolder keeps
    // it from being empty, so a plain remove of that path fails too and the block holds.
    auto block = [&] { std::filesystem::create_directories(temporary / "blocked"); };
    auto unblock = [&] { std::filesystem::remove_all(temporary); };
    block();
    // Two failures in a row must give a single banner; otherwise repeated saving would pile up the
    // same message.
    EXPECT_FALSE(city->saveCity());
    EXPECT_FALSE(city->saveCity());
    step(DropdownUI::kSlideTime + 0.1);
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(textOf(banners()[0]), "YOUR GAME COULD NOT BE SAVED. IT WILL BE TRIED AGAIN SOON.");

    // The next save goes through; a later failure is told again.
    unblock();
    // A successful save is what rearms the report. The failure after it adds a second banner, and
    // the final count of two includes the first, which is still being held on screen.
    EXPECT_TRUE(city->saveCity());
    EXPECT_TRUE(std::filesystem::is_regular_file(save));
    block();
    EXPECT_FALSE(city->saveCity());
    unblock();
    step(DropdownUI::kSlideTime + 0.1);
    EXPECT_EQ(banners().size(), 2u);
}

// The loop's autosave is written off the main thread: its failure is told
// by the last frame its result may take, and the next one that goes
// through clears the way for the next banner.
TEST_F(CityAlertsTest, AnAutosaveThatCannotBeWrittenIsReportedWithinItsFrames)
{
    const std::filesystem::path temporary = constants::savePath() + ".tmp";
    std::filesystem::create_directories(temporary / "blocked");
    // True here means only that the autosave was started. The write is bound to fail, but that is
    // not known yet, so no banner may be up.
    EXPECT_TRUE(city->autosaveCity());
    EXPECT_TRUE(banners().empty());
    // Steps the full number of frames a result may take, since the worker may finish sooner or
    // later within it. Checking earlier would make the test depend on thread timing.
    for (int frame = 0; frame < SaveFile::kFramesToFinish; ++frame) {
        step();
    }
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(textOf(banners()[0]), "YOUR GAME COULD NOT BE SAVED. IT WILL BE TRIED AGAIN SOON.");
    EXPECT_FALSE(Utilities::lastSaveSucceeded());

    std::filesystem::remove_all(temporary);
    // No frame is stepped after this call: the result and the file are expected as soon as they
    // are asked for.
    EXPECT_TRUE(city->autosaveCity());
    EXPECT_TRUE(Utilities::lastSaveSucceeded());
    EXPECT_TRUE(std::filesystem::is_regular_file(constants::savePath()));
}

// On the day of the backup the copy follows the autosave on its worker: a
// failed autosave is still told within its frames, and the copy is written.
TEST_F(CityAlertsTest, OnTheDayOfTheBackupAFailedAutosaveIsStillReported)
{
    const std::string backup = constants::writablePath() + constants::BACKUP_SAVE_NAME;
    std::filesystem::remove(backup);
    // Blocks only the temporary name of the main save. The backup goes to a path of its own, so it
    // can succeed while the autosave fails.
    const std::filesystem::path temporary = constants::savePath() + ".tmp";
    std::filesystem::create_directories(temporary / "blocked");
    // Stops half a second before the loop's 30 s autosave to show that no backup exists yet. The
    // next 0.5 s reaches it, and the frames after that give the worker time to finish.
    step(29.5);
    ASSERT_FALSE(std::filesystem::exists(backup));
    step(0.5);
    for (int frame = 0; frame < SaveFile::kFramesToFinish; ++frame) {
        step();
    }
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(textOf(banners()[0]), "YOUR GAME COULD NOT BE SAVED. IT WILL BE TRIED AGAIN SOON.");
    EXPECT_TRUE(std::filesystem::is_regular_file(backup));
    // The date is stored in the saved dictionary; a value above zero shows that this backup was
    // recorded as made.
    EXPECT_GT(MainLoopRules::secondsOf(SharedData::getInstance()->getMiscSaveDictionary()->objectForKey(
                  MainLoopRules::LASTAUTOSAVEDATE_KEY)),
              0);
    std::filesystem::remove_all(temporary);
}

} // namespace
