/*
 * Drives one GameApplication through launch, background, return and quit, and reads the outcome
 * from the running scene, the save file, UserDefault, the audio volume and the messages the host
 * recorded. The fixture first empties the writable folder and then puts down the terms marker and
 * a language, so a launch begins from known files. Scene changes are looked for only after step()
 * has run frames. The director, the ad flag, the log-in flag and the splash callback are shared by
 * the whole process, so TearDown puts them back.
 */
#include "PopupTestSupport.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "online/AdsForCurrency.h"
#include "online/FacebookUtil.h"
#include "shell/GameApplication.h"
#include "shell/GameLayer.h"
#include "shell/MainGameLayer.h"
#include "shell/MainGameScene.h"
#include "shell/NorvellisTerms.h"
#include "shell/SplashScreenScene.h"
#include "shell/StartLoadingLayer.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

engine::UserDefault& defaults()
{
    return engine::UserDefault::getInstance();
}

// Looks at direct children only, so the loading layer has to sit right under the scene. A null
// scene counts as not holding it, which lets callers pass getRunningScene() unchecked.
bool holdsLoadingScreen(engine::Scene* scene)
{
    if (!scene) {
        return false;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<StartLoadingLayer*>(child)) {
            return true;
        }
    }
    return false;
}

// Goes exactly two levels down, scene to layer to sprite, and keeps child order. The splash test
// relies on that order when it takes [0] and [1] for the first and second logo. The scene is
// dereferenced at once, so callers assert that it is not null.
std::vector<engine::Sprite*> logos(engine::Scene* splash)
{
    std::vector<engine::Sprite*> found;
    for (engine::Node* layer : splash->getChildren()) {
        for (engine::Node* child : layer->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
                found.push_back(sprite);
            }
        }
    }
    return found;
}

// The application delegate driven as the platform drives it, on a device
// whose terms are accepted and whose language is chosen.
class StartupTest : public popuptest::PopupTest {
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        std::error_code ec;
        // With the error_code form a folder that cannot be opened gives an empty loop instead of
        // an exception. A save file left from an earlier test would make saved() true without any
        // save.
        for (const auto& entry : std::filesystem::directory_iterator(constants::writablePath(), ec)) {
            std::filesystem::remove_all(entry.path(), ec);
        }
        // Has to come after the wipe above, which would delete the marker again.
        Utilities::createFile(constants::writablePath() + NorvellisTerms::ACCEPTED_MARKER);
        defaults().setStringForKey("languageFileName", "en.mo");
        MainGameLayer::resetFirstSetUpForTesting();
        application.setSeedAtLaunch(false);
    }
    void TearDown() override
    {
        // The art test changes the frame height, and a tall frame left behind would give later
        // launches the 2x search path and half-scale logos.
        director().setFrameSize(320, 480);
        AdsForCurrency::isShowingAd = false;
        FacebookUtil::instance()->setIsGoingBackgroundFromFacebook(false);
        SplashScreenScene::setFinishedCallback(nullptr);
        PopupTest::TearDown();
    }

    // The scene is checked only after a frame has run, since replaceScene() is followed by step().
    // A failed ASSERT leaves this helper alone; the calling test goes on.
    void enterCity()
    {
        director().replaceScene(MainGameLayer::scene());
        step();
        ASSERT_NE(dynamic_cast<MainGameScene*>(director().getRunningScene()), nullptr);
    }
    bool saved() const { return engine::FileUtils::getInstance().isFileExist(constants::savePath()); }
    // Counts what the host has recorded so far, so a test that wants the messages of a single call
    // clears the records just before it. The same holds for cancellations().
    std::size_t reminders() const { return host.messagesNamed("setNotification").size(); }
    std::size_t cancellations() const { return host.messagesNamed("removeNotification").size(); }

    // gtest builds a new fixture object for each test, so this delegate starts fresh, unlike the
    // singletons it works on.
    GameApplication application;
};

TEST_F(StartupTest, TheSplashShowsBothLogosAndOpensTheLoadingScreenAtSixSeconds)
{
    ASSERT_TRUE(application.applicationDidFinishLaunching());
    step();
    auto* splash = dynamic_cast<SplashScreenScene*>(director().getRunningScene());
    ASSERT_NE(splash, nullptr);
    std::vector<engine::Sprite*> shown = logos(splash);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->getPictureName(), "norvellis.png");
    EXPECT_EQ(shown[1]->getPictureName(), "vemologo.png");
    EXPECT_EQ(director().getAnimationInterval(), 1.0 / 60.0);

    // Leaving out the first bare step(), the clock reads 1, 4, 5.8 and 6.1 seconds after the four
    // steps, so the last two fall on either side of the sixth second.
    step(1.0);
    EXPECT_EQ(shown[0]->getOpacity(), 255);
    EXPECT_EQ(shown[1]->getOpacity(), 0);
    step(3.0); // 4 s: the second logo holds
    EXPECT_EQ(shown[0]->getOpacity(), 0);
    EXPECT_EQ(shown[1]->getOpacity(), 255);
    step(1.8); // 5.8 s
    EXPECT_EQ(director().getRunningScene(), splash);
    step(0.3);
    EXPECT_TRUE(holdsLoadingScreen(director().getRunningScene()));
}

TEST_F(StartupTest, FramesTallerThan900PixelsUseTheDoubleSizeArt)
{
    struct Case {
        float height;
        std::vector<std::string> paths;
        float scale;
    };
    // 900 is the last height with normal art and 901 the first with the double-size set. There the
    // logos are drawn at 0.5, which gives them their normal size again, and "2x/" must come first
    // in the search order.
    const Case cases[] = {
        {900, {"Translations/"}, 1.0f},
        {901, {"2x/", "Translations/"}, 0.5f},
    };
    for (const Case& c : cases) {
        // Emptied in each round, so the list compared below holds only what this launch put there.
        engine::FileUtils::getInstance().setSearchPaths({});
        // Two thirds of the height keeps the 320 by 480 shape: 900 gives a width of 600.
        director().setFrameSize(c.height * 2 / 3, c.height);
        application.applicationDidFinishLaunching();
        step();
        EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), c.paths) << c.height;
        auto* splash = dynamic_cast<SplashScreenScene*>(director().getRunningScene());
        ASSERT_NE(splash, nullptr);
        for (engine::Sprite* logo : logos(splash)) {
            EXPECT_EQ(logo->getScale(), c.scale) << c.height;
        }
    }
}

// One row of the background table: the scene and flags to set up, the two reminder switches, and
// in the last two fields whether a save file and reminders are expected.
struct BackgroundCase {
    const char* name;
    bool city;
    bool tutorial;
    bool visiting;
    int splicing;     // 0: never written
    int construction; // 0: never written
    bool saves;
    bool schedules;
};

class BackgroundTest : public StartupTest, public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundTest, SavesOnlyTheOwnCityAfterTheTutorialAndRemindsWhenSwitchedOn)
{
    const BackgroundCase& c = GetParam();
    if (c.city) {
        enterCity();
    }
    SharedData* game = SharedData::getInstance();
    game->setTutorialBOOL(c.tutorial);
    engine::Dictionary* misc = game->getMiscSaveDictionary();
    // A zero is not stored, so such a row tests a missing key and not a stored 0.
    if (c.splicing) {
        misc->setObject(engine::Integer::create(c.splicing), "splicingCompleteNotification");
    }
    if (c.construction) {
        misc->setObject(engine::Integer::create(c.construction), "constructionCompleteNotification");
    }
    // These four get non-default values after the city is entered, so the false and empty values
    // checked at the end can only come from going to the background.
    defaults().setBoolForKey("isVisiting", c.visiting);
    defaults().setBoolForKey("isTimeOut", true);
    defaults().setStringForKey("tmpuidtovisit", "friend");
    defaults().setStringForKey("friendsNames", "Ann");
    // Drops whatever entering the city sent, so that reminders() counts this one call.
    host.clearRecords();

    application.applicationDidEnterBackground();
    EXPECT_EQ(saved(), c.saves);
    EXPECT_EQ(reminders(), c.schedules ? 6u : 0u);
    // The visit and friend keys are cleared whatever runs.
    EXPECT_FALSE(defaults().getBoolForKey("isVisiting"));
    EXPECT_FALSE(defaults().getBoolForKey("isTimeOut"));
    EXPECT_EQ(defaults().getStringForKey("tmpuidtovisit"), "");
    EXPECT_EQ(defaults().getStringForKey("friendsNames"), "");
    // Holds for every row, the loading-screen one without a city included.
    EXPECT_TRUE(director().isPaused());
}

// A save needs the city, no tutorial and no visit. Reminders need one of the two switches at
// exactly 1 and ignore the scene: "LoadingScreen" has no city but construction 1, so nothing is
// saved and six reminders go out. The values -1, 2 and a missing key all count as off.
INSTANTIATE_TEST_SUITE_P(
    Table, BackgroundTest,
    ::testing::Values(BackgroundCase{"CityAfterTutorial", true, false, false, 1, 1, true, true},
                      BackgroundCase{"CityDuringTutorial", true, true, false, 1, 1, false, true},
                      BackgroundCase{"CityWhileVisiting", true, false, true, 0, 0, false, false},
                      BackgroundCase{"LoadingScreen", false, false, false, 0, 1, false, true},
                      BackgroundCase{"OnlyConstructionOn", true, false, false, -1, 1, true, true},
                      BackgroundCase{"BothOff", true, false, false, -1, -1, true, false},
                      BackgroundCase{"NeverWritten", true, false, false, 0, 0, true, false},
                      BackgroundCase{"OtherValue", true, false, false, 2, 0, true, false}),
    [](const ::testing::TestParamInfo<BackgroundCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, GoingToTheBackgroundRemembersWhereTheCityWasLookedAt)
{
    SharedData* game = SharedData::getInstance();
    // Not from the loading screen.
    game->setLastGameLayerScale(1.0f);
    // A marker value: with no city entered, the call below has to leave it as it is.
    game->setLastGameLayerPosition(engine::Point(5, 6));
    application.applicationDidEnterBackground();
    EXPECT_EQ(game->getLastGameLayerPosition(), engine::Point(5, 6));
    // Lifts the pause of the first half before enterCity() steps the director.
    application.applicationWillEnterForeground();

    enterCity();
    ASSERT_NE(MainGameLayer::mainGameLayer(), nullptr);
    GameLayer* world = MainGameLayer::mainGameLayer()->getGameLayer();
    ASSERT_NE(world, nullptr);
    // Scale and position both differ from the values stored above, so a stale pair would fail.
    world->setScale(2.0f);
    world->setPosition(engine::Point(-120, 45));
    application.applicationDidEnterBackground();
    EXPECT_EQ(game->getLastGameLayerScale(), 2.0f);
    EXPECT_EQ(game->getLastGameLayerPosition(), engine::Point(-120, 45));
}

TEST_F(StartupTest, TheRemindersAreTheSixOfTheTable)
{
    // One switch is enough, and no city is entered because reminders do not depend on it.
    SharedData::getInstance()->getMiscSaveDictionary()->setObject(engine::Integer::create(1),
                                                                   "splicingCompleteNotification");
    application.applicationDidEnterBackground();
    const auto sent = host.messagesNamed("setNotification");
    ASSERT_EQ(sent.size(), 6u);
    // In days these are 1, 3, 7, 14, 21 and 30. They are compared with the REMINDERS table itself;
    // of the sent messages only the count and the first and last texts are checked.
    const long long delays[] = {86400, 259200, 604800, 1209600, 1814400, 2592000};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(GameApplication::REMINDERS[i].delaySeconds, delays[i]);
    }
    EXPECT_NE(sent[0].paramsJson.find("New discoveries lie ahead, and the Glimmerfolk need their Mayor!"),
              std::string::npos);
    EXPECT_NE(sent[5].paramsJson.find("Not all who wander are lost. But we could really use a Mayor right now."),
              std::string::npos);
    EXPECT_EQ(cancellations(), 0u) << "nothing was pending";

    // The next time the six pending ones are replaced, not doubled.
    host.clearRecords();
    application.applicationDidEnterBackground();
    EXPECT_EQ(cancellations(), 6u);
    EXPECT_EQ(reminders(), 6u);
}

TEST_F(StartupTest, ReturningReloadsThroughTheLoadingScreenAndRestoresTheMusic)
{
    enterCity();
    // 0.3 is the volume to be remembered on leaving. It is moved to 0.9 while away, so that a real
    // restore can be told from a volume nobody touched.
    audio->setBackgroundMusicVolume(0.3f);
    application.applicationDidEnterBackground();
    audio->setBackgroundMusicVolume(0.9f);
    application.applicationWillEnterForeground();
    EXPECT_FALSE(director().isPaused());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.3f);
    // Pause and volume are right as soon as the call returns, while the scene change is given half
    // a second of frames.
    step(0.5);
    EXPECT_TRUE(holdsLoadingScreen(director().getRunningScene()));
}

TEST_F(StartupTest, ReturningFromTheFacebookLogInKeepsTheScene)
{
    enterCity();
    engine::Scene* city = director().getRunningScene();
    audio->setBackgroundMusicVolume(0.4f);
    application.applicationDidEnterBackground();
    // Raised between leaving and returning, so only the return sees it.
    FacebookUtil::instance()->setIsGoingBackgroundFromFacebook(true);
    audio->setBackgroundMusicVolume(1.0f);
    application.applicationWillEnterForeground();
    // The same half second in which the ordinary return reaches the loading screen, so an unwanted
    // reload would show here.
    step(0.5);
    EXPECT_EQ(director().getRunningScene(), city);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.4f);
}

TEST_F(StartupTest, AnAdThatEarnedZeniumGrantsItOnTheNextFrameWithoutReloading)
{
    struct Case {
        const char* answer;
        int granted;
    };
    // An answer without the key counts like one that earned 0: no grant and no alert.
    const Case cases[] = {{R"({"currencyEarned":5})", 5}, {R"({"currencyEarned":0})", 0}, {"{}", 0}};
    enterCity();
    engine::Scene* city = director().getRunningScene();
    for (const Case& c : cases) {
        host.setSyncAnswer("NDKReceiver::redeemCurrency", c.answer);
        std::vector<std::string> alerts;
        engine::Node* listener = engine::Node::create();
        engine::NotificationCenter::getInstance().addObserver(
            listener,
            [&alerts](engine::Ref* payload) {
                auto* info = engine::dynamicCast<engine::Dictionary>(payload);
                // A payload without a readable message is still recorded, as an empty string, so
                // the number of alerts stays right.
                auto* text = info ? engine::dynamicCast<engine::String>(info->objectForKey("message")) : nullptr;
                alerts.push_back(text ? text->getStdString() : "");
            },
            "addGeneralAlertWithMessage");
        const int before = SharedData::getInstance()->getBux();
        application.applicationDidEnterBackground();
        // Stands for an ad that was on screen while the game was away. The return has to take the
        // flag down itself, so each round raises it anew.
        AdsForCurrency::isShowingAd = true;
        application.applicationWillEnterForeground();
        EXPECT_FALSE(AdsForCurrency::isShowingAd);
        EXPECT_EQ(SharedData::getInstance()->getBux(), before) << "not before the next frame";
        // The grant is left to the next frame: with 5 earned the balance is unchanged until here
        // and 5 higher after it.
        step();
        EXPECT_EQ(SharedData::getInstance()->getBux(), before + c.granted) << c.answer;
        EXPECT_EQ(alerts.size(), c.granted ? 1u : 0u) << c.answer;
        if (c.granted) {
            EXPECT_EQ(alerts[0], "FOCUS GROUP REWARD: 5");
        }
        step(0.5);
        EXPECT_EQ(director().getRunningScene(), city) << "no reload after an ad";
        // The observer holds a reference to this round's alerts, so it must be gone before the
        // vector is destroyed. It would otherwise also hear the next round's alert.
        engine::NotificationCenter::getInstance().removeAllObservers(listener);
    }
}

TEST_F(StartupTest, QuittingSavesTheCityButNotTheLoadingScreen)
{
    director().replaceScene(StartLoadingLayer::scene());
    step();
    EXPECT_EQ(GameApplication::saveOnQuit(), GameApplication::QuitSave::NotNeeded);
    EXPECT_FALSE(saved());

    enterCity();
    SharedData::getInstance()->setTutorialBOOL(true);
    EXPECT_EQ(GameApplication::saveOnQuit(), GameApplication::QuitSave::NotNeeded);
    SharedData::getInstance()->setTutorialBOOL(false);
    // The case that writes comes last, because saved() only tells whether the file exists and
    // cannot separate one save from another.
    EXPECT_EQ(GameApplication::saveOnQuit(), GameApplication::QuitSave::Written);
    EXPECT_TRUE(saved());
}

TEST_F(StartupTest, ALoggedInPlayerOnlineSavesThroughTheServerSaveSystem)
{
    // Without the cloud protocol in this build the server save writes the
    // local file too; what matters is that both roads save.
    defaults().setBoolForKey("isLoggedIn", true);
    // Logged in and not in temporary offline mode is the pair that makes the player online. The
    // save step is called directly, so no city is needed.
    defaults().setBoolForKey("isTempOfflineMode", false);
    GameApplication::runSaveForBackground();
    EXPECT_TRUE(saved());
}

} // namespace
