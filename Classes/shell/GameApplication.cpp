/*
 * Ties the platform's start, background, return and quit events to the engine and the save state.
 * Launch sets up the screen and plays a splash whose callback starts the loading. Going to the
 * background ends a visit, remembers the music volume and camera, saves the city and schedules
 * reminders; the return either pays out an ad or goes through the loading screen. The background
 * and quit paths share one save routine, and both leave the tutorial and visited cities unsaved.
 * The callback target must outlive the scenes that use it.
 */
#include "shell/GameApplication.h"

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionScene.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "online/AdsForCurrency.h"
#include "online/FacebookUtil.h"
#include "online/ServerSaveSystem.h"
#include "shell/CallFuncTarget.h"
#include "shell/GameLayer.h"
#include "shell/MainGameLayer.h"
#include "shell/MainGameScene.h"
#include "shell/NorvellisTerms.h"
#include "shell/SplashScreenScene.h"
#include "shell/StartLoadingLayer.h"
#include "state/SaveSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cmath>


// Delays are in seconds: 259200 is 3 times 86400, so three days. The texts stay untranslated here
// and pass through the translation lookup when scheduled, so a changed text also needs its
// catalogue entry changed.
const GameApplication::Reminder GameApplication::REMINDERS[6] = {
    {"notification1Day", 86400, "New discoveries lie ahead, and the Glimmerfolk need their Mayor!"},
    {"notification3Day", 259200, "Zenara just isn't the same without U. Come back to town!"},
    {"notification7Day", 604800, "7 days of no Mayoring, makes one weak! The town eagerly awaits your return."},
    {"notification14Day", 1209600, "Where's the Love? Happiness awaits you in Zenara!"},
    {"notification21Day", 1814400, "Clones live forever, but they still need some love."},
    {"notification30Day", 2592000, "Not all who wander are lost. But we could really use a Mayor right now."},
};

namespace {

engine::UserDefault& defaults()
{
    return engine::UserDefault::getInstance();
}

bool isCityScene(engine::Scene* scene)
{
    return dynamic_cast<MainGameScene*>(scene) != nullptr;
}

// A switch is on for exactly 1. A missing dictionary, an absent key or a value that is not an
// Integer counts as off.
bool switchedOn(engine::Dictionary* misc, const char* key)
{
    auto* value = misc ? engine::dynamicCast<engine::Integer>(misc->objectForKey(key)) : nullptr;
    return value && value->getValue() == 1;
}

void scheduleReminders()
{
    engine::Dictionary* keys = engine::Dictionary::create();
    // The keys go in as uniqueKey1 to uniqueKey6; the count must follow the size of REMINDERS.
    for (int i = 0; i < 6; ++i) {
        keys->setObject(engine::String::create(GameApplication::REMINDERS[i].key), "uniqueKey" + std::to_string(i + 1));
    }
    // Withdrawn before the new ones are requested, so that repeated trips to the background do not
    // pile up reminders.
    Utilities::removeScheduleNotificationWithUserInfo(keys);
    for (const GameApplication::Reminder& reminder : GameApplication::REMINDERS) {
        engine::Dictionary* userInfo = engine::Dictionary::create();
        userInfo->setObject(engine::String::create(reminder.key), "uniqueKey");
        engine::Dictionary* request = engine::Dictionary::create();
        request->setObject(engine::Integer::create(static_cast<int>(reminder.delaySeconds)), "time");
        request->setObject(engine::String::create(_(reminder.text)), "message");
        request->setObject(userInfo, "userinfo");
        Utilities::scheduleNotificationWithDictionary(request);
    }
}

} // namespace

GameApplication::GameApplication()
{
    // The terms answer must have a receiver before any scene exists.
    NorvellisTerms::instance()->initTerms();
}

GameApplication::~GameApplication()
{
    // Balances the retain in callFuncTarget; the pointer is null if nothing asked for the target.
    if (target_) {
        target_->release();
    }
    engine::Director::getInstance()->end();
}

CallFuncTarget* GameApplication::callFuncTarget()
{
    // Made on first use and retained, as the splash's callback and later actions use the target
    // long after this call returns.
    if (!target_) {
        target_ = CallFuncTarget::create();
        target_->retain();
    }
    return target_;
}

bool GameApplication::applicationDidFinishLaunching()
{
    if (seedAtLaunch_) {
        engine::Random::instance().seed(static_cast<std::uint64_t>(Utilities::timeSince1970()));
    }
    SaveSystem::instance()->launched();
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(320, 480);
    // Saves already write reals with 18 significant digits (Plist::kSavePrecision).
    auto& files = engine::FileUtils::getInstance();
    if (director->getFrameSize().height > 900) {
        files.setSearchPaths({"2x"});
    }
    // Added after the branch that sets the list, so that the translations are found with either
    // picture size.
    files.addSearchPath("Translations");
    director->setAnimationInterval(1.0 / 60.0);

    CallFuncTarget* target = callFuncTarget();
    SplashScreenScene* splash =
        SplashScreenScene::sceneWithSplashes({"norvellis.png", "vemologo.png"}, engine::Color4B(255, 255, 255, 255),
                                             engine::CallFunc::create(target, &CallFuncTarget::startLoading));
    director->runWithScene(splash);
    return true;
}

bool GameApplication::runSaveForBackground()
{
    // A logged-in player who is not temporarily offline saves to the server; everyone else saves
    // locally. The result of either way is read from the same flag below.
    if (defaults().getBoolForKey("isLoggedIn") && !defaults().getBoolForKey("isTempOfflineMode")) {
        ServerSaveSystem::instance()->saveToDB();
    } else {
        Utilities::saveGame();
    }
    return Utilities::lastSaveSucceeded();
}

bool GameApplication::shouldNotify()
{
    engine::Dictionary* misc = SharedData::getInstance()->getMiscSaveDictionary();
    return switchedOn(misc, "splicingCompleteNotification") || switchedOn(misc, "constructionCompleteNotification");
}

GameApplication::QuitSave GameApplication::saveOnQuit()
{
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!isCityScene(running) || SharedData::getInstance()->getTutorialBOOL() ||
        defaults().getBoolForKey("isVisiting")) {
        return QuitSave::NotNeeded;
    }
    return runSaveForBackground() ? QuitSave::Written : QuitSave::Failed;
}

void GameApplication::applicationDidEnterBackground()
{
    engine::Director* director = engine::Director::getInstance();
    director->pause();
    // Read before the key is cleared below: the save further down must still know that a friend's
    // city is on screen.
    const bool visiting = defaults().getBoolForKey("isVisiting");
    for (const char* key : {"tmpuidtovisit", "tmpnametovisit", "transactionsArray", "friendsIDs", "friendsNames"}) {
        defaults().setStringForKey(key, "");
    }
    defaults().setBoolForKey("isVisiting", false);
    defaults().setBoolForKey("isTimeOut", false);
    // Written out now, as the system may end a background process without further notice.
    defaults().flush();

    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
    // Kept for applicationWillEnterForeground, which sets the volume back after resuming the
    // music.
    savedMusicVolume_ = audio.getBackgroundMusicVolume();

    engine::Scene* running = director->getRunningScene();
    if (isCityScene(running)) {
        // The city opens where the player left it.
        if (MainGameLayer* city = MainGameLayer::mainGameLayer(); city && city->getGameLayer()) {
            // MainGameLayer::init reads the scale and position back when it places the next city's
            // world.
            SharedData::getInstance()->setLastGameLayerScale(city->getGameLayer()->getScale());
            SharedData::getInstance()->setLastGameLayerPosition(city->getGameLayer()->getPosition());
        }
        if (!SharedData::getInstance()->getTutorialBOOL() && !visiting) {
            runSaveForBackground();
        }
    }
    if (shouldNotify()) {
        scheduleReminders();
    }
}

void GameApplication::applicationWillEnterForeground()
{
    engine::Director* director = engine::Director::getInstance();
    director->resume();
    // The return from an ad pays out what was earned and leaves the running scene in place instead
    // of reloading.
    if (AdsForCurrency::isShowingAd) {
        AdsForCurrency::isShowingAd = false;
        const int earned = AdsForCurrency::redeemCurrency();
        if (earned >= 1 && director->getRunningScene()) {
            CallFuncTarget* target = callFuncTarget();
            engine::Integer* amount = engine::Integer::create(earned);
            // The action runs in a later frame, when an autoreleased number would be gone; the
            // callback gives this reference back after use.
            amount->retain();
            director->getRunningScene()->runAction(engine::CallFunc::create([target, amount] {
                if (target) {
                    target->redeemZenium(amount);
                }
                amount->release();
            }));
        }
        return;
    }
    // A trip to Facebook comes back to the same scene. Any other return drops the stacked scenes
    // and goes to the loading screen.
    if (!FacebookUtil::instance()->getIsGoingBackgroundFromFacebook()) {
        director->popToRootScene();
        director->replaceScene(engine::TransitionCrossFade::create(0.35f, StartLoadingLayer::scene()));
    }
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.resumeBackgroundMusic();
    audio.setBackgroundMusicVolume(savedMusicVolume_);
    audio.resumeAllEffects();
}
