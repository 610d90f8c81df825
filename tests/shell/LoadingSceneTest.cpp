/*
 * Drives a StartLoadingLayer through a launch and checks which prompt, menu or alert it ends up
 * with. A test first puts the device into a state (stored defaults, marker files, scripted host
 * answers, reachability), then calls open(), and then moves time on with step(). The state has to
 * come first because the layer picks its terms, picker or menu stage while opening. Buttons are
 * pressed by calling the layer's handlers directly, and results are read from its children, the
 * defaults, the host's recorded messages and posted notifications. Singletons keep pointers to the
 * layer and the fixture, so teardown and several tests deal with detaching them.
 */
#include "ShellTestSupport.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/i18n/GettextCatalog.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemLabel.h"
#include "engine/render/LabelTTF.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "online/FacebookUtil.h"
#include "online/ServerSaveSystem.h"
#include "ui/GFAlertView.h"
#include "shell/LanguageSelectHandler.h"
#include "shell/NorvellisTerms.h"
#include "shell/StartLoadingLayer.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

engine::UserDefault& defaults()
{
    return engine::UserDefault::getInstance();
}

// Every label text under the node.
void collectTexts(engine::Node* node, std::vector<std::string>& out)
{
    // A label does not end the walk: its own children are visited too, so texts come out parent
    // first, in child order.
    if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) {
        out.push_back(label->getString());
    }
    for (engine::Node* child : node->getChildren()) {
        collectTexts(child, out);
    }
}

// Matches a label's whole string, so "LOGIN" is not found inside a longer sentence; showsPart()
// below is the one for fragments of a message.
bool shows(engine::Node* node, const std::string& text)
{
    std::vector<std::string> texts;
    collectTexts(node, texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool showsPart(engine::Node* node, const std::string& part)
{
    std::vector<std::string> texts;
    collectTexts(node, texts);
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// The terms state is carried by whether a file exists in the writable folder, so a test turns it
// on by creating the marker and off by removing the file.
void touchMarker(const std::string& name)
{
    Utilities::createFile(constants::writablePath() + name);
}

// The loading screen on a device whose terms are accepted and whose
// language is chosen, unless a test says otherwise; Facebook answers that
// there is no cached session, and the game server's reachability is the
// test's to say.
class LoadingSceneTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The folder is emptied before the accepted marker is created; the other order would sweep
        // the marker away and bring up the terms. With the error code, a folder that cannot be
        // opened gives an empty loop instead of an exception.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(constants::writablePath(), ec)) {
            std::filesystem::remove_all(entry.path(), ec);
        }
        touchMarker(NorvellisTerms::ACCEPTED_MARKER);
        // A stored catalogue name keeps the language picker away, so most tests go straight from
        // open() to the bottom menu.
        defaults().setStringForKey("languageFileName", "en.mo");
        // As the launch sets it (GameApplication).
        engine::FileUtils::getInstance().addSearchPath("Translations");
        // Registers the answer in advance: when the layer asks for a cached session, the host
        // calls back by the second name with this JSON. The flag is the string "0", not a number.
        host.setReply("checkForCachedSession", "onFinishCheckCachedSession", R"({"cachedSessionAvailable":"0"})");
        // The probe reads reachable when it is called, not when it is installed, so a test may set
        // the flag at any point before open(). It also counts its calls, which lets a test prove
        // that the server was not asked.
        ServerSaveSystem::setConnectivityProbe([this] {
            ++probes;
            return reachable;
        });
    }
    void TearDown() override
    {
        // The probe captures this fixture and the terms singleton may still point at the layer.
        // Both are cleared first, so that neither can be called once the test's objects are gone.
        ServerSaveSystem::setConnectivityProbe(nullptr);
        NorvellisTerms::instance()->setDelegate(nullptr);
        ShellTest::TearDown();
    }

    // Steps once after adding the layer, so callers see the screen after its first update. The
    // member layer is overwritten by a second call, which is why tests that reopen the screen
    // remove the old one beforehand.
    StartLoadingLayer* open()
    {
        layer = StartLoadingLayer::create();
        scene->addChild(layer);
        step();
        return layer;
    }
    // The session check answers at once; the load starts 1.5 s later.
    void waitForLoad() { step(1.6); }

    // Only label items contribute a text, so a menu made of other items gives an empty list, and
    // so does a missing menu. Compare menuItems() as well to tell a real menu from none. The cast
    // relies on the items' labels being LabelTTF.
    std::vector<std::string> menuTexts() const
    {
        std::vector<std::string> texts;
        if (engine::Menu* menu = layer->getBottomMenu()) {
            for (engine::Node* child : menu->getChildren()) {
                if (auto* item = dynamic_cast<engine::MenuItemLabel*>(child)) {
                    texts.push_back(static_cast<engine::LabelTTF*>(item->getLabel())->getString());
                }
            }
        }
        return texts;
    }
    std::size_t menuItems() const { return layer->getBottomMenu() ? layer->getBottomMenu()->getChildren().size() : 0; }
    // Looks only at the layer's direct children, and gives null both when the tag is absent and
    // when the tagged node is not an alert.
    GFAlertView* alert(int tag) const { return dynamic_cast<GFAlertView*>(layer->getChildByTag(tag)); }
    // Goes straight to the layer's handler, so it works from the choice the layer remembers and
    // needs no alert on screen.
    void tapOk() { layer->onAlertTapOk(nullptr); }

    bool reachable = false;
    int probes = 0;
    StartLoadingLayer* layer = nullptr;
};

// Walks the whole first launch in order: the terms hold back the picker, and the picker holds back
// the menu. At both stages the null bottom menu proves that the later stage has not started early.
TEST_F(LoadingSceneTest, FirstStartShowsTheTermsThenThePickerThenTheMenu)
{
    std::filesystem::remove(constants::writablePath() + NorvellisTerms::ACCEPTED_MARKER);
    defaults().setStringForKey("languageFileName", "");
    open();
    EXPECT_EQ(host.messagesNamed("showTermsUI").size(), 1u);
    EXPECT_EQ(NorvellisTerms::instance()->getDelegate(), layer);
    EXPECT_EQ(layer->getBottomMenu(), nullptr);

    // Plays the native side's answer to showTermsUI. The short step afterwards gives the layer
    // time to let go of the delegate and put up the picker.
    host.fire("onTermsAccept", R"({"ageVerificationCriteriaMet":"1"})");
    step(0.1);
    EXPECT_EQ(NorvellisTerms::instance()->getDelegate(), nullptr);
    LanguageSelectHandler* picker = nullptr;
    for (engine::Node* child : layer->getChildren()) {
        // Keeps the first picker found; once it is set, later children are not cast any more.
        picker = picker ? picker : dynamic_cast<LanguageSelectHandler*>(child);
    }
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(layer->getBottomMenu(), nullptr);

    picker->clickedButton(picker, 0); // ENGLISH
    step(0.1);
    EXPECT_EQ(defaults().getStringForKey("languageFileName"), "en.mo");
    for (engine::Node* child : layer->getChildren()) {
        EXPECT_EQ(dynamic_cast<LanguageSelectHandler*>(child), nullptr) << "the picker has gone";
    }
    EXPECT_EQ(menuTexts(), (std::vector<std::string>{"NEW GAME", "LOGIN"}));
}

// Enters the same sequence one stage later: the accepted marker from SetUp() must skip the terms,
// while the missing language still blocks the menu.
TEST_F(LoadingSceneTest, WithTermsAcceptedButNoLanguageOnlyThePickerShows)
{
    defaults().setStringForKey("languageFileName", "");
    open();
    EXPECT_TRUE(host.messagesNamed("showTermsUI").empty());
    bool picker = false;
    for (engine::Node* child : layer->getChildren()) {
        picker = picker || dynamic_cast<LanguageSelectHandler*>(child) != nullptr;
    }
    EXPECT_TRUE(picker);
    EXPECT_EQ(layer->getBottomMenu(), nullptr);
}

// One row of the menu table: the device state before open(), followed by what the screen must show
// and store.
struct MenuCase {
    const char* name;
    const char* uid;
    bool cityExists;
    bool underage;
    bool reachable;
    bool visiting;
    std::vector<std::string> texts; // of the log-in menu; empty for the cloud menu
    // Counts all children of the menu, not just those with a label text. NewDevice, for example,
    // has two texts but four items.
    std::size_t items;
    bool tempOffline;
};

class LoadingMenuChoiceTest : public LoadingSceneTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(LoadingMenuChoiceTest, TheBottomMenuFollowsTheAccountTheCityAndTheConnection)
{
    const MenuCase& c = GetParam();
    defaults().setStringForKey("uidcache", c.uid);
    // Starts as true in all rows, so the check after open() shows two things: a device without an
    // account has the flag cleared, and an account that is merely offline keeps it.
    defaults().setBoolForKey("isLoggedIn", true);
    defaults().setBoolForKey("isVisiting", c.visiting);
    if (c.cityExists) {
        // Writes a real save, because the layer has to find a city on disk. A failed save ends the
        // row here, since its expected CONTINUE would then mean nothing.
        ASSERT_TRUE(Utilities::saveGame());
        Utilities::setFirstRun(true);
    }
    if (c.underage) {
        touchMarker(NorvellisTerms::UNDERAGE_MARKER);
    }
    reachable = c.reachable;
    open();
    EXPECT_EQ(menuTexts(), c.texts);
    EXPECT_EQ(menuItems(), c.items);
    EXPECT_EQ(defaults().getBoolForKey("isTempOfflineMode"), c.tempOffline);
    // The uid is a C string, so it is wrapped before the emptiness test; comparing the pointer
    // would say nothing about its content.
    EXPECT_EQ(defaults().getBoolForKey("isLoggedIn"), std::string(c.uid).empty() ? false : true);
    // Every menu waits for the saved city.
    EXPECT_FALSE(layer->getBottomMenu()->isEnabled());
    EXPECT_EQ(layer->getCachedUid(), c.uid);
    // No account, no question to the server (and no weak-connection box).
    EXPECT_EQ(probes, std::string(c.uid).empty() ? 0 : 1);
}

// Neighbouring rows differ in few inputs, so a failure points at its cause. From NewDevice to
// NewDeviceUnderAge only the age changes: LOGIN goes and the items drop from 4 to 2.
// AccountOfflineNoCity still says CONTINUE, so an account is enough without a local city. For an
// account, a reachable server switches to the cloud menu, and visiting reduces that from 2 items
// to 1. Row names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadingMenuChoiceTest,
    ::testing::Values(
        MenuCase{"NewDevice", "", false, false, true, false, {"NEW GAME", "LOGIN"}, 4, true},
        MenuCase{"NewDeviceUnderAge", "", false, true, true, false, {"NEW GAME"}, 2, true},
        MenuCase{"CityWithoutAccount", "", true, false, true, false, {"CONTINUE", "LOGIN"}, 4, true},
        MenuCase{"AccountOffline", "12345", true, false, false, false, {"CONTINUE", "LOGIN"}, 4, true},
        MenuCase{"AccountOfflineNoCity", "12345", false, false, false, false, {"CONTINUE", "LOGIN"}, 4, true},
        MenuCase{"AccountOnline", "12345", true, false, true, false, {}, 2, false},
        MenuCase{"AccountOnlineVisiting", "12345", true, false, true, true, {}, 1, false}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(LoadingSceneTest, TheLocalLoadStartsAfterTheSessionCheckAndOpensTheBackKey)
{
    int loads = 0;
    // The node only identifies the observer, so that it can be removed at the end. The callback
    // refers to the local loads and must not outlive this test. The checks in between are EXPECTs,
    // so a failed one still reaches the removal.
    engine::Node* counter = engine::Node::create();
    engine::NotificationCenter::getInstance().addObserver(
        counter, [&loads](engine::Ref*) { ++loads; }, "DataLoadedFromCloudSuccessfully");
    open();
    EXPECT_EQ(host.messagesNamed("checkForCachedSession").size(), 1u);
    EXPECT_EQ(host.messagesNamed("activateUI").size(), 1u);
    // Stops just short of the 1.5 s delay, when nothing may have loaded yet. The later step of 0.2
    // s crosses it, so the two together pin the delay from both sides.
    step(1.4);
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(layer->isBackKeyOn());
    EXPECT_FALSE(layer->getBottomMenu()->isEnabled()) << "no way in before the city has loaded";
    backKey();
    EXPECT_EQ(layer->getAlertView(), nullptr) << "the back key waits for the load";

    step(0.2);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(layer->isLoadHandled());
    EXPECT_TRUE(layer->isBackKeyOn());
    EXPECT_TRUE(layer->getBottomMenu()->isEnabled());
    engine::NotificationCenter::getInstance().removeAllObservers(counter);
}

// Posts the load notice by hand instead of waiting for a server, so the moment of the cloud load
// is under the test's control.
TEST_F(LoadingSceneTest, TheOnlineButtonSlidesInOnlyAfterTheCloudLoad)
{
    defaults().setStringForKey("uidcache", "12345");
    reachable = true;
    open();
    // In the cloud menu the online button is the second child; its starting position is kept
    // because the slide is measured relative to it.
    engine::Node* online = layer->getBottomMenu()->getChildren()[1];
    const float startX = online->getPositionX();
    EXPECT_FALSE(online->isVisible());
    EXPECT_FALSE(layer->getBottomMenu()->isEnabled());

    engine::NotificationCenter::getInstance().postNotification("DataLoadedFromCloudSuccessfully");
    // Half a second has to cover the whole slide, since the next check wants the final position.
    step(0.5);
    EXPECT_TRUE(online->isVisible());
    EXPECT_NEAR(online->getPositionX(), startX - 80, 0.01);
    EXPECT_TRUE(layer->getBottomMenu()->isEnabled());

    // A second notice changes nothing.
    engine::NotificationCenter::getInstance().postNotification("DataLoadedFromCloudSuccessfully");
    step(0.5);
    // A repeated slide would have ended at startX - 160, so the same position as before proves
    // that the second notice was ignored.
    EXPECT_NEAR(online->getPositionX(), startX - 80, 0.01);
}

// The timeout arrives before the load notice. The notice must then still enable the menu, or the
// player would be stuck, but it may not reveal the online button. The two flags are read without a
// step, so they have to be set while the timeout is being posted.
TEST_F(LoadingSceneTest, ATimedOutCloudLoadKeepsTheOnlineButtonHidden)
{
    defaults().setStringForKey("uidcache", "12345");
    reachable = true;
    open();
    engine::NotificationCenter::getInstance().postNotification("ssTimeout");
    EXPECT_TRUE(defaults().getBoolForKey("isTempOfflineMode"));
    EXPECT_TRUE(defaults().getBoolForKey("isTimeOut"));
    engine::NotificationCenter::getInstance().postNotification("DataLoadedFromCloudSuccessfully");
    step(0.5);
    EXPECT_FALSE(layer->getBottomMenu()->getChildren()[1]->isVisible());
    EXPECT_TRUE(layer->getBottomMenu()->isEnabled());
}

TEST_F(LoadingSceneTest, APushAlertTurnsBothNotificationSwitchesOff)
{
    open();
    engine::NotificationCenter::getInstance().postNotification("kPushAlert");
    engine::Dictionary* misc = SharedData::getInstance()->getMiscSaveDictionary();
    for (const char* key : {"splicingCompleteNotification", "constructionCompleteNotification"}) {
        // The cast gives null for a missing key as well as for a value of another type, so the
        // ASSERT covers both before the value is read.
        auto* value = engine::dynamicCast<engine::Integer>(misc->objectForKey(key));
        ASSERT_NE(value, nullptr) << key;
        EXPECT_EQ(value->getValue(), -1) << key;
    }
}

// One row of the alert table: the button pressed, how its alert is recognised, and what OK sets
// off. The host's "deactivateUI" message is the sign of entering the city.
struct AlertCase {
    const char* name;
    int choice; // which button opened the alert (see tapChoice)
    int tag;
    const char* title;
    const char* messageStart;
    bool entersCity; // offers off
    bool logsIn;     // "login" 1.5 s later
};

class LoadingAlertTest : public LoadingSceneTest, public ::testing::WithParamInterface<AlertCase> {};

// Cancel and OK are tried in one run. Cancel must send nothing to the host, and the layer still
// remembers the choice afterwards, so calling the OK handler next carries it out.
TEST_P(LoadingAlertTest, EachChoiceIsConfirmedAndOkDoesWhatItSays)
{
    const AlertCase& c = GetParam();
    reachable = true;
    open();
    waitForLoad();
    switch (c.choice) {
    case 0: layer->tapNewGame(nullptr); break;
    case 1: layer->tapLogIn(nullptr); break;
    case 2: layer->tapContinue(nullptr); break;
    case 3: layer->tapRedButton(nullptr); break;
    default: layer->tapGreenButton(nullptr); break;
    }
    GFAlertView* shown = alert(c.tag);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(layer->getAlertView(), shown);
    EXPECT_TRUE(shows(shown, c.title));
    EXPECT_TRUE(showsPart(shown, c.messageStart));

    // CANCEL only closes.
    layer->onAlertTapCancel(nullptr);
    EXPECT_TRUE(host.messagesNamed("deactivateUI").empty());

    // Drops what the host recorded while the screen opened and loaded, so the counts below belong
    // to OK alone.
    host.clearRecords();
    tapOk();
    EXPECT_EQ(host.messagesNamed("deactivateUI").size(), c.entersCity ? 1u : 0u);
    // Brackets the 1.5 s log-in delay: no request after 1.4 s, exactly one after 1.6 s in the
    // log-in row, and none in the others.
    step(1.4);
    EXPECT_TRUE(host.messagesNamed("login").empty());
    step(0.2);
    EXPECT_EQ(host.messagesNamed("login").size(), c.logsIn ? 1u : 0u);
}

// LogIn is the one row that stays on this screen and sends a request; the other four enter the
// city. The tags run from 101 to 105 in the order of the choices.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadingAlertTest,
    ::testing::Values(AlertCase{"NewGame", 0, 101, "NEW GAME", "TO START", true, false},
                      AlertCase{"LogIn", 1, 102, "LOG IN", "PRESS OK TO LOGIN", false, true},
                      AlertCase{"Continue", 2, 103, "CONTINUE", "PRESS OK", true, false},
                      AlertCase{"OfflineMode", 3, 104, "OFFLINE MODE", "PRESS OK", true,
                                false},
                      AlertCase{"OnlineMode", 4, 105, "ONLINE MODE", "PRESS OK", true,
                                false}),
    [](const ::testing::TestParamInfo<AlertCase>& info) { return std::string(info.param.name); });

// OK is tapped before any load delay has passed, and the count is read without a step. The single
// notice must therefore come from the local load that OK itself starts, with the cloud load
// already cancelled.
TEST_F(LoadingSceneTest, OfflineModeCancelsTheCloudLoadAndLoadsLocally)
{
    int loads = 0;
    engine::Node* counter = engine::Node::create();
    engine::NotificationCenter::getInstance().addObserver(
        counter, [&loads](engine::Ref*) { ++loads; }, "DataLoadedFromCloudSuccessfully");
    defaults().setStringForKey("uidcache", "12345");
    reachable = true;
    open();
    layer->tapRedButton(nullptr);
    tapOk();
    EXPECT_TRUE(ServerSaveSystem::instance()->isLoadCancelled());
    EXPECT_TRUE(defaults().getBoolForKey("isTempOfflineMode"));
    EXPECT_EQ(loads, 1);
    engine::NotificationCenter::getInstance().removeAllObservers(counter);
}

// The load has to finish first, because the back key is ignored until then. The first press uses
// itself up on closing the open alert; only the second, with no alert left, asks to exit.
TEST_F(LoadingSceneTest, TheBackKeyClosesAnAlertThenAsksToExit)
{
    open();
    waitForLoad();
    layer->tapNewGame(nullptr);
    backKey();
    step();
    EXPECT_EQ(layer->getAlertView(), nullptr);

    backKey();
    step();
    GFAlertView* exitAlert = alert(StartLoadingLayer::kExitTag);
    ASSERT_NE(exitAlert, nullptr);
    layer->confirmExit(nullptr);
    step();
    EXPECT_TRUE(director().isEnded());
}

TEST_F(LoadingSceneTest, TheNewGameMessageNamesTheLogInOnlyWithFacebook)
{
    open();
    layer->tapNewGame(nullptr);
    EXPECT_TRUE(showsPart(alert(101), "USE THE LOGIN BUTTON"));
    // The old alert is taken away so that the lookup by tag finds the new one. The underage marker
    // is created while the screen is already open, so the message has to be chosen at the tap and
    // not when the layer is built.
    alert(101)->removeFromParent();
    touchMarker(NorvellisTerms::UNDERAGE_MARKER);
    layer->tapNewGame(nullptr);
    EXPECT_TRUE(shows(alert(101), "TO START A FRESH NEW GAME, PRESS OK."));
}

TEST_F(LoadingSceneTest, TheTermsAndSessionReceiversAreClearedWhenTheScreenGoes)
{
    // Replaces the fixture's immediate answer, so the session check is still waiting when the
    // second screen is removed and its receiver is still registered to be cleared.
    host.setReply("checkForCachedSession", "", "");
    std::filesystem::remove(constants::writablePath() + NorvellisTerms::ACCEPTED_MARKER);
    open();
    ASSERT_EQ(NorvellisTerms::instance()->getDelegate(), layer);
    layer->removeFromParent();
    step();
    EXPECT_EQ(NorvellisTerms::instance()->getDelegate(), nullptr);

    // A screen that got as far as the session check.
    touchMarker(NorvellisTerms::ACCEPTED_MARKER);
    open();
    ASSERT_EQ(FacebookUtil::instance()->getCachedSessionTarget(), layer);
    layer->removeFromParent();
    step();
    EXPECT_EQ(FacebookUtil::instance()->getCachedSessionTarget(), nullptr);
    // Late answers reach nobody.
    host.fire("onFinishCheckCachedSession", R"({"cachedSessionAvailable":"0"})");
    host.fire("onTermsAccept", R"({"ageVerificationCriteriaMet":"1"})");
    step(2);
}

TEST_F(LoadingSceneTest, AFinishedLogInRebuildsTheScreen)
{
    open();
    layer->refreshGame();
    EXPECT_TRUE(defaults().getBoolForKey("isLoggedIn"));
    // The flag above is set at once, but the new scene is only looked for after a step. The
    // fixture's scene must no longer be the running one, and the replacement has to hold a loading
    // layer of its own.
    step(0.1);
    engine::Scene* running = director().getRunningScene();
    ASSERT_NE(running, scene);
    bool rebuilt = false;
    for (engine::Node* child : running->getChildren()) {
        rebuilt = rebuilt || dynamic_cast<StartLoadingLayer*>(child) != nullptr;
    }
    EXPECT_TRUE(rebuilt);
}

} // namespace

namespace {

// Opens the screen three times against the same stored state. French comes first so that the later
// English lookup proves the old catalogue was replaced and not just never loaded.
TEST_F(LoadingSceneTest, TheChosenCatalogueIsLoadedAndACancelledPickerGivesEnglishUntilNextStart)
{
    defaults().setStringForKey("languageFileName", "fr.mo");
    open();
    EXPECT_EQ(engine::GettextCatalog::instance().lookup("NOT ENOUGH COINS"), "PAS ASSEZ DE PIÈCES");
    EXPECT_EQ(constants::getLanguageFileName(), "fr.mo");
    layer->removeFromParent();
    step();

    defaults().setStringForKey("languageFileName", "");
    open();
    LanguageSelectHandler* picker = nullptr;
    for (engine::Node* child : layer->getChildren()) {
        picker = picker ? picker : dynamic_cast<LanguageSelectHandler*>(child);
    }
    ASSERT_NE(picker, nullptr);
    // Cancelling still leads to the menu, in English, but stores no choice. That is why the third
    // opening, with the defaults untouched in between, has to ask again.
    picker->clickedButton(picker, LanguageSelectHandler::CANCEL_INDEX);
    step(0.1);
    EXPECT_EQ(engine::GettextCatalog::instance().lookup("NOT ENOUGH COINS"), "NOT ENOUGH COINS");
    EXPECT_NE(layer->getBottomMenu(), nullptr);
    layer->removeFromParent();
    step();

    open();
    bool askedAgain = false;
    for (engine::Node* child : layer->getChildren()) {
        askedAgain = askedAgain || dynamic_cast<LanguageSelectHandler*>(child) != nullptr;
    }
    EXPECT_TRUE(askedAgain);
}

} // namespace
