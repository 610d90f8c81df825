/*
 * Takes the player from launch to the city. onEnter shows the terms or the language picker when
 * needed, and both lead to initHelper, which decides between online and offline, builds a disabled
 * menu and starts the session check. That check leads to startLoad, and the load notification
 * reaches saveLoaded, which enables the menu. Each menu tap opens an alert whose tag tells
 * onAlertTapOk what to do. The singletons that hold a pointer to this layer must be told when it
 * leaves.
 */
#include "shell/StartLoadingLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/i18n/GettextCatalog.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemLabel.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "online/FacebookUtil.h"
#include "online/ServerSaveSystem.h"
#include "ui/BackButtonHandler.h"
#include "ui/GFAlertView.h"
#include "shell/MainGameLayer.h"
#include "shell/LanguageSelectHandler.h"
#include "shell/NorvellisOffers.h"
#include "shell/NorvellisTerms.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/ProgressHUD.h"
#include "state/Constants.h"
#include "state/SaveSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"


namespace {

// Observers are matched by these texts, so a change here must also be made where the notifications
// are posted.
constexpr const char* DATA_LOADED = "DataLoadedFromCloudSuccessfully";
constexpr const char* PUSH_ALERT = "kPushAlert";
constexpr const char* SAVE_TIMEOUT = "ssTimeout";
constexpr const char* BUTTON_FRAME = "Special Building Button2.png";
constexpr float kButtonGap = 6;
const engine::Color3B kPressed{124, 124, 124};

const char* const kSheets[] = {"RoadSS",       "ResidenceSS",        "BuildingSS", "Building2SS",
                               "CharacterSS",  "LevelUpAnim",        "LandscapeRiverTree",
                               "stimulate",    "AlwaysOnScreen",     "popups",     "AnimalSS",
                               "AchievementSS"};

engine::UserDefault& defaults()
{
    return engine::UserDefault::getInstance();
}

// Tints the sprite it is given and returns that same sprite, so callers pass a newly made one: the
// normal and pressed pictures cannot share a node.
engine::Node* pressedCopy(engine::Node* sprite)
{
    sprite->setColor(kPressed);
    return sprite;
}

} // namespace

engine::Scene* StartLoadingLayer::scene()
{
    engine::Scene* scene = engine::Scene::create();
    if (StartLoadingLayer* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

StartLoadingLayer* StartLoadingLayer::create()
{
    auto* layer = new StartLoadingLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Observers are removed here and not in onExit. The terms delegate is cleared only if it is this
// layer, which leaves another screen's registration alone.
StartLoadingLayer::~StartLoadingLayer()
{
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    FacebookUtil::instance()->clearCachedSessionCallback(this);
    if (NorvellisTerms::instance()->getDelegate() == this) {
        NorvellisTerms::instance()->setDelegate(nullptr);
    }
}

bool StartLoadingLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    // With ccTouchBegan claiming every touch, swallowing keeps taps from reaching what lies
    // behind. Touch is switched on only in initHelper.
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(true);
    return true;
}

void StartLoadingLayer::onEnter()
{
    // The back key reaches the handler only inside the running scene.
    Quillmarsh::BackButtonHandler* handler = Quillmarsh::BackButtonHandler::instance();
    if (handler->getParent() != this) {
        // Between the two parents no node holds the handler; this retain keeps it alive until
        // addChild has taken it. It is removed without cleanup because it goes on being used.
        handler->retain();
        handler->removeFromParentAndCleanup(false);
        addChild(handler);
        handler->release();
    }
    BackButtonHandlerLayer::onEnter();
    // Before the terms and the language picker: their panels and buttons
    // are pictures of these sheets.
    loadSpriteSheets();
    if (NorvellisTerms::shouldShowTerms()) {
        NorvellisTerms::instance()->setDelegate(this);
        NorvellisTerms::instance()->showTermsUI();
    } else if (defaults().getStringForKey("languageFileName").empty()) {
        // Run as an action so that the picker is not built in the middle of onEnter.
        runAction(engine::CallFunc::create(this, &StartLoadingLayer::showLanguageSelect));
    } else {
        initHelper();
    }
}

void StartLoadingLayer::onExit()
{
    // A screen that has gone must never be called back: the terms answer
    // and the session check may still arrive.
    FacebookUtil::instance()->clearCachedSessionCallback(this);
    if (NorvellisTerms::instance()->getDelegate() == this) {
        NorvellisTerms::instance()->setDelegate(nullptr);
    }
    releaseBackKeyHandler();
    BackButtonHandlerLayer::onExit();
}

bool StartLoadingLayer::ccTouchBegan(engine::Touch*, engine::Event*)
{
    return true;
}

// The answer's value is not looked at. The language picker follows even when a language is already
// stored, unlike the path in onEnter.
void StartLoadingLayer::onTermsAccept(bool)
{
    NorvellisTerms::instance()->setDelegate(nullptr);
    runAction(engine::CallFunc::create(this, &StartLoadingLayer::showLanguageSelect));
}

void StartLoadingLayer::showLanguageSelect()
{
    // One picker at a time: a second would overwrite the pointer that clickedButton uses to remove
    // the first.
    if (languagePicker_) {
        return;
    }
    languagePicker_ = LanguageSelectHandler::create(this, &StartLoadingLayer::clickedButton);
    // Without a picker there would be no click to continue from, so the set-up goes on with the
    // language already stored or the default.
    if (!languagePicker_) {
        initHelper();
        return;
    }
    languagePicker_->setPosition(Utilities::getCenterScreenPoint());
    if (languagePicker_->getBody()) {
        languagePicker_->getBody()->setColor(engine::Color3B(0, 0, 255));
    }
    addChild(languagePicker_);
}

void StartLoadingLayer::clickedButton(engine::Ref*)
{
    // The picker is still inside its own callback: it goes next frame,
    // together with the set-up.
    runAction(engine::CallFunc::create([this] {
        if (languagePicker_) {
            languagePicker_->removeFromParentAndCleanup(true);
            // onBackTap tests this pointer first, so leaving it set would send the back key to a
            // picker that has been removed.
            languagePicker_ = nullptr;
        }
        initHelper();
    }));
}

// Clears before reading, so a missing or empty file leaves no texts of the previous language
// behind.
void StartLoadingLayer::loadLanguageFile(const std::string& name)
{
    auto& catalogue = engine::GettextCatalog::instance();
    catalogue.clear();
    const std::vector<char> bytes = engine::FileUtils::getInstance().getDataFromFile(name);
    if (!bytes.empty()) {
        catalogue.loadFromMemory(std::string_view(bytes.data(), bytes.size()));
    }
}

void StartLoadingLayer::loadSpriteSheets()
{
    // The texture is the one the sheet's own description names.
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : kSheets) {
        frames.addSpriteFramesWithFile(std::string(sheet) + ".plist");
    }
}

// Called before the session check that leads to the load, so the answer finds its observer. The
// lambdas hold a bare `this`, which is why the destructor has to remove them.
void StartLoadingLayer::registerNotifications()
{
    auto& centre = engine::NotificationCenter::getInstance();
    centre.addObserver(this, [this](engine::Ref* payload) { saveLoaded(payload); }, DATA_LOADED);
    centre.addObserver(this, [this](engine::Ref* payload) { disablePush(payload); }, PUSH_ALERT);
    centre.addObserver(this, [this](engine::Ref* payload) { setTimeout(payload); }, SAVE_TIMEOUT);
}

// The order matters: the language file comes before any translated caption is made, the online
// decision before the menu that depends on it, and the menu before the session check, whose load
// ends in saveLoaded working on that menu.
void StartLoadingLayer::initHelper()
{
    setTouchEnabled(true);
    constants::onGameInit();
    const std::string language = constants::getLanguageFileName();
    loadLanguageFile(language.empty() ? "en.mo" : language);

    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    if (engine::Sprite* background = engine::Sprite::create("AE-Splash.png")) {
        background->setPosition(Utilities::getCenterScreenPoint());
        Utilities::setScaleAboveScreenHeight(background, 900, 0.5f);
        addChild(background);
    }
    if (PixelatedLabel* version = PixelatedLabel::create(Utilities::getVersion(), constants::STD_FONT(), 12)) {
        version->setPosition(win.width / 2, win.height - 20);
        addChild(version);
    }

    registerNotifications();

    // The offline flag is decided afresh at every start. No cached account: offline and logged
    // out. An account without a connection: offline, with the log-in flag left as it was. An
    // account with a connection: the flag stays false.
    defaults().setBoolForKey("isTempOfflineMode", false);
    cachedUid_ = defaults().getStringForKey("uidcache");
    // The answer is read only for a cached account: without one, no server
    // is asked (and no weak-connection box shown) on every start.
    const bool online = !cachedUid_.empty() && ServerSaveSystem::hasConnectivityWithFailDisplay();
    if (!online && !cachedUid_.empty()) {
        defaults().setBoolForKey("isTempOfflineMode", true);
    }
    if (cachedUid_.empty()) {
        defaults().setBoolForKey("isLoggedIn", false);
        defaults().setBoolForKey("isTempOfflineMode", true);
    }

    // The files hold the city, marker or not (a save copied to a new
    // computer comes without it).
    if (cachedUid_.empty() && !SaveSystem::cityOnDisk()) {
        addLoginButtons(_("NEW GAME"), &StartLoadingLayer::tapNewGame);
    } else if (!cachedUid_.empty() && online) {
        addCloudSaveButtons();
    } else {
        addLoginButtons(_("CONTINUE"), &StartLoadingLayer::tapContinue);
        // Only a player without an account may have CONTINUE swapped for NEW GAME in saveLoaded.
        // With an account, the offer stays.
        continueOffered_ = cachedUid_.empty();
    }

    FacebookUtil::instance()->checkForCachedSession(this, &StartLoadingLayer::onFinishCheckCachedSession);
    activateOffers(true);
}

// Button and caption are separate menu items with the same callback, so a tap on either counts.
// The log-in pair hangs below the first: a button 30 high puts it at -(30 + 6) = -36 and its
// caption at -33. Also used by offerNewGameInstead to build the replacement menu.
void StartLoadingLayer::addLoginButtons(const std::string& text, void (StartLoadingLayer::*selector)(engine::Ref*))
{
    using namespace engine;
    const Size win = Director::getInstance()->getWinSize();
    auto call = [this, selector](Ref* item) { (this->*selector)(item); };
    auto* button = MenuItemSprite::create(Sprite::createWithSpriteFrameName(BUTTON_FRAME),
                                          pressedCopy(Sprite::createWithSpriteFrameName(BUTTON_FRAME)), call);
    auto* caption = MenuItemLabel::create(PixelatedLabel::create(text, constants::STD_FONT(), 14), call);
    caption->setPosition(0, 3);
    std::vector<MenuItem*> items{button, caption};
    if (FacebookUtil::isFacebookEnabled()) {
        auto logIn = [this](Ref* item) { tapLogIn(item); };
        auto* logInButton = MenuItemSprite::create(Sprite::createWithSpriteFrameName(BUTTON_FRAME),
                                                   pressedCopy(Sprite::createWithSpriteFrameName(BUTTON_FRAME)), logIn);
        // A button's height and a gap below the first, so the two never overlap.
        const float below = -(button->getContentSize().height + kButtonGap);
        logInButton->setPosition(0, below);
        auto* logInCaption = MenuItemLabel::create(PixelatedLabel::create(_("LOGIN"), constants::STD_FONT(), 14), logIn);
        logInCaption->setPosition(0, below + 3);
        items.push_back(logInButton);
        items.push_back(logInCaption);
    }
    bottomMenu_ = Menu::createWithItems(items);
    bottomMenu_->setPosition(win.width / 2, win.height * 0.15f);
    bottomMenu_->setTag(kMenuTag);
    // Off until the saved city has loaded: entering the city before would
    // show a fresh state, which the next save writes over the player's.
    bottomMenu_->setEnabled(false);
    addChild(bottomMenu_, 1);
}

// Builds the menu for an account with a connection. The offline button is in view but disabled,
// and the online one waits off screen for saveLoaded.
void StartLoadingLayer::addCloudSaveButtons()
{
    using namespace engine;
    Director* director = Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    auto cloudButton = [](const char* frame, const MenuCallback& call) {
        auto* item = MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName(frame),
                                            pressedCopy(PixelatedSprite::createWithSpriteFrameName(frame)), call);
        item->setScale(2.0f);
        return item;
    };
    auto* offline = cloudButton("cloud_no_btn.png", [this](Ref* item) { tapRedButton(item); });
    offline->setPosition(origin.x + 23, origin.y + 30);
    auto* online = cloudButton("cloud_ok_btn.png", [this](Ref* item) { tapGreenButton(item); });
    // Beyond the right edge until the cloud load has succeeded.
    online->setPosition(origin.x + visible.width - 23 + 80, origin.y + 30);
    online->setVisible(false);
    // saveLoaded finds the online button by its place in the menu: 0 when visiting, 1 otherwise.
    // Changing the order or adding an item in front breaks that.
    if (defaults().getBoolForKey("isVisiting")) {
        bottomMenu_ = Menu::createWithItems({online});
    } else {
        bottomMenu_ = Menu::createWithItems({offline, online});
    }
    bottomMenu_->setPosition(0, 0);
    bottomMenu_->setTag(kMenuTag);
    bottomMenu_->setEnabled(false);
    // The back key stays off along with the menu; saveLoaded turns both on.
    backKeyOn_ = false;
    addChild(bottomMenu_, 1);
}

// The arguments are ignored: the load starts whatever the session check found. It waits 1.5 s,
// then schedules startLoad under its own key.
void StartLoadingLayer::onFinishCheckCachedSession(engine::Node*, engine::Ref*)
{
    scheduleOnce([this](float) { scheduleOnce([this](float dt) { startLoad(dt); }, "startLoad", 0); },
                 "waitBeforeLoad", 1.5f);
}

// Nothing is waited for here. The menu stays disabled until DATA_LOADED brings saveLoaded.
void StartLoadingLayer::startLoad(float)
{
    SaveSystem::instance()->load();
}

void StartLoadingLayer::saveLoaded(engine::Ref*)
{
    // Only the first notification counts. A second would slide the online button another 80 points
    // and enable the menu again.
    if (loadHandled_) {
        return;
    }
    loadHandled_ = true;
    if (!defaults().getBoolForKey("isTempOfflineMode") && bottomMenu_) {
        if (ServerSaveSystem::hasConnectivityWithFailDisplay()) {
            // The trade mailbox comes with the cloud road.
        }
        const auto& items = bottomMenu_->getChildren();
        const std::size_t index = defaults().getBoolForKey("isVisiting") ? 0 : 1;
        if (index < items.size()) {
            engine::Node* online = items[index];
            // The slide undoes the 80 points added in addCloudSaveButtons, so the two numbers must
            // agree. With a visible width of 480 and origin 0, the button goes from 480 - 23 + 80
            // = 537 to 457, which is 23 from the right edge.
            online->setVisible(true);
            online->runAction(
                engine::EaseBackOut::create(engine::MoveBy::create(0.45f, engine::Point(-80, 0))));
        }
    }
    // The load leaves the marker only when it read a city.
    if (continueOffered_ && !Utilities::isFirstRun()) {
        // Must come before the menu is enabled below, because the replacement is created disabled.
        offerNewGameInstead();
    }
    setTouchEnabled(true);
    if (bottomMenu_) {
        bottomMenu_->setEnabled(true);
    }
    backKeyOn_ = true;
}

// Swaps the menu and sets cityUnreadable_, which makes tapNewGame explain what happens to the old
// city. The old menu is removed first, since addLoginButtons overwrites the pointer to it.
void StartLoadingLayer::offerNewGameInstead()
{
    continueOffered_ = false;
    cityUnreadable_ = true;
    if (bottomMenu_) {
        bottomMenu_->removeFromParentAndCleanup(true);
        bottomMenu_ = nullptr;
    }
    addLoginButtons(_("NEW GAME"), &StartLoadingLayer::tapNewGame);
}

// With the offline flag set, a saveLoaded that comes later leaves the online button hidden but
// still enables the menu. Flushed at once, so both flags are written out without waiting for a
// later save.
void StartLoadingLayer::setTimeout(engine::Ref*)
{
    defaults().setBoolForKey("isTempOfflineMode", true);
    defaults().setBoolForKey("isTimeOut", true);
    defaults().flush();
}

// -1 is the value the settings screen stores for No. Without a dictionary there is nothing to
// switch off, as an absent key also shows No.
void StartLoadingLayer::disablePush(engine::Ref*)
{
    engine::Dictionary* misc = SharedData::getInstance()->getMiscSaveDictionary();
    if (!misc) {
        return;
    }
    misc->setObject(engine::Integer::create(-1), "splicingCompleteNotification");
    misc->setObject(engine::Integer::create(-1), "constructionCompleteNotification");
}

// The tag is kept twice: on the node, where getAlertView looks for it, and in currentAlertTag_,
// where onAlertTapOk reads which question was answered. If no alert could be made, both stay as
// they were.
void StartLoadingLayer::openAlert(int tag, const std::string& title, const std::string& message)
{
    GFAlertView* alert = GFAlertView::create(title, message, _("CANCEL"), _("OK"), this,
                                             &StartLoadingLayer::onAlertTapCancel, &StartLoadingLayer::onAlertTapOk);
    if (!alert) {
        return;
    }
    alert->setTag(tag);
    currentAlertTag_ = tag;
    addChild(alert);
}

// The message is put together from up to three parts: the fate of an unreadable city in front, the
// plain question, and the log-in advice at the end. City files still on disk mean they were not
// moved aside, so the player is told they will be replaced.
void StartLoadingLayer::tapNewGame(engine::Ref*)
{
    std::string message = _("TO START A FRESH NEW GAME, PRESS OK.");
    if (cityUnreadable_) {
        // The player is about to leave a city behind: say what becomes of it.
        message = (SaveSystem::cityOnDisk()
                       ? _("YOUR SAVED CITY COULD NOT BE READ AND COULD NOT BE MOVED ASIDE. A NEW GAME WILL REPLACE "
                           "IT. ")
                       : _("YOUR SAVED CITY COULD NOT BE READ. ITS FILES HAVE BEEN KEPT UNDER NEW NAMES. ")) +
                  message;
    }
    if (FacebookUtil::isFacebookEnabled()) {
        message += _(" IF YOU WANT TO CONTINUE PLAYING A PREVIOUSLY SYNC-ED GAME, PRESS CANCEL AND USE THE LOGIN "
                     "BUTTON TO RETRIEVE YOUR CITY.");
    }
    openAlert(kNewGameTag, _("NEW GAME"), message);
}

void StartLoadingLayer::tapContinue(engine::Ref*)
{
    openAlert(kContinueTag, _("CONTINUE"),
              FacebookUtil::isFacebookEnabled()
                  ? _("PRESS OK TO CONTINUE PLAYING YOUR CITY OFFLINE. IF YOU WOULD LIKE TO SYNC WITH AN ONLINE SAVED "
                      "GAME, USE THE LOGIN BUTTON.")
                  : _("PRESS OK TO CONTINUE."));
}

void StartLoadingLayer::tapLogIn(engine::Ref*)
{
    openAlert(kLogInTag, _("LOG IN"),
              _("PRESS OK TO LOGIN WITH FACEBOOK. DOING THIS WILL OVERWRITE THE CITY ON THIS DEVICE WITH THE CITY TIED "
                "TO YOUR FACEBOOK ACCOUNT. IF YOU ARE USING A PREVIOUSLY UN-SYNCED FACEBOOK ACCOUNT, IT WILL BE USED "
                "TO SYNC WITH THE CITY ON THIS DEVICE. *YOU MAY LOG OUT FROM THE TOWN HALL."));
}

void StartLoadingLayer::tapRedButton(engine::Ref*)
{
    openAlert(kOfflineModeTag, _("OFFLINE MODE"),
              _("PRESS OK TO PLAY OFFLINE. YOU CAN ACCESS ALL CONTENT BUT YOUR CITY WILL NOT BE BACKED UP ONLINE, NOR "
                "WILL YOU HAVE ACCESS TO SOCIAL FEATURES."));
}

void StartLoadingLayer::tapGreenButton(engine::Ref*)
{
    openAlert(kOnlineModeTag, _("ONLINE MODE"),
              _("PRESS OK TO CONTINUE PLAYING WITH THE CITY TIED TO YOUR LAST LOGGED-IN FACEBOOK ACCOUNT."));
}

// New game, continue and online mode share one path, because the menu is enabled only after the
// load was handled: entering the city is all that is left. Logging in waits 1.5 s before it opens.
void StartLoadingLayer::onAlertTapOk(engine::Ref*)
{
    switch (currentAlertTag_) {
    case kNewGameTag:
    case kContinueTag:
    case kOnlineModeTag:
        proceedLoad();
        break;
    case kLogInTag:
        Utilities::performSelector(this, this, &StartLoadingLayer::openLogin, 1.5f);
        break;
    case kOfflineModeTag:
        activateTempOffline();
        break;
    default:
        break;
    }
}

// Nothing is started before OK, so there is nothing to undo.
void StartLoadingLayer::onAlertTapCancel(engine::Ref*) {}

// Does nothing unless the handler is this layer's child, so enterCity and the later onExit can
// both call it, and a handler already taken by another screen stays there.
void StartLoadingLayer::releaseBackKeyHandler()
{
    Quillmarsh::BackButtonHandler* handler = Quillmarsh::BackButtonHandler::instance();
    if (handler->getParent() == this) {
        handler->removeFromParentAndCleanup(false);
    }
}

void StartLoadingLayer::enterCity()
{
    // The city screen takes the back-key handler as its own child.
    releaseBackKeyHandler();
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, MainGameLayer::scene()));
}

void StartLoadingLayer::proceedLoad()
{
    activateOffers(false);
    enterCity();
}

// The server load is cancelled before the local one starts, so the two do not compete for the game
// state. The flag is set ahead of the local load and of the city screen.
void StartLoadingLayer::activateTempOffline()
{
    ServerSaveSystem::instance()->cancelLoad();
    if (ProgressHUD* hud = ProgressHUD::getHUD()) {
        hud->setLabelText(_("Cancelled Loading.\nPlaying Offline"));
    }
    defaults().setBoolForKey("isTempOfflineMode", true);
    SaveSystem::instance()->loadLocally();
    activateOffers(false);
    enterCity();
}

// Asks for a connection again, since time has passed since the start. Without one nothing opens
// and the menu stays as it is.
void StartLoadingLayer::openLogin()
{
    if (ServerSaveSystem::hasConnectivityWithFailDisplay()) {
        ServerSaveSystem::instance()->forceOpenLogIn(this);
    }
}

// Such a build skips both directions, so the offers are never switched off without having been
// switched on.
void StartLoadingLayer::activateOffers(bool on)
{
    if (Utilities::isTavoroBuild()) {
        return;
    }
    if (on) {
        NorvellisOffers::activateUI();
    } else {
        NorvellisOffers::deactivateUI();
    }
}

// Starts the loading screen over, so that initHelper decides again with the new account. The
// log-in flag survives that only if "uidcache" is filled by then, as an empty one resets it. The
// scene change waits for an action, and its lambda captures nothing, so it does not depend on this
// layer.
void StartLoadingLayer::refreshGame()
{
    defaults().setBoolForKey("isLoggedIn", true);
    defaults().flush();
    runAction(engine::CallFunc::create([] {
        engine::Director* director = engine::Director::getInstance();
        director->popToRootScene();
        director->replaceScene(StartLoadingLayer::scene());
    }));
}

// Goes from the innermost thing outwards: the picker, then an open alert, then the question
// whether to exit. One press handles one of them.
void StartLoadingLayer::onBackTap()
{
    // The language picker has a CANCEL: the back key is it, also before
    // the screen takes the back key for itself.
    if (languagePicker_) {
        languagePicker_->clickedButton(languagePicker_, LanguageSelectHandler::CANCEL_INDEX);
        return;
    }
    if (!backKeyOn_) {
        return;
    }
    // Removing the alert calls neither of its callbacks, which amounts to a cancel. This also
    // closes the exit question on a second press.
    if (GFAlertView* alert = getAlertView()) {
        alert->removeFromParentAndCleanup(true);
        return;
    }
    showExitConfirmation();
}

// Has its own OK callback, which is why onAlertTapOk has no case for kExitTag. The tag is still
// needed for getAlertView to find this alert.
void StartLoadingLayer::showExitConfirmation()
{
    GFAlertView* alert = GFAlertView::create(_("EXIT?"), _("ARE YOU SURE YOU WANT TO EXIT GLIMMERFOLK?"), _("CANCEL"),
                                             _("OK"), this, &StartLoadingLayer::onAlertTapCancel,
                                             &StartLoadingLayer::confirmExit);
    if (alert) {
        alert->setTag(kExitTag);
        currentAlertTag_ = kExitTag;
        addChild(alert);
    }
}

// Every tag used for an alert must be in this list. One left out would not be found, and the back
// key would open the exit question on top of it. The cast passes over a child of another type that
// has the same tag.
GFAlertView* StartLoadingLayer::getAlertView() const
{
    for (int tag : {kExitTag, kNewGameTag, kLogInTag, kContinueTag, kOfflineModeTag, kOnlineModeTag}) {
        if (auto* alert = dynamic_cast<GFAlertView*>(getChildByTag(tag))) {
            return alert;
        }
    }
    return nullptr;
}

void StartLoadingLayer::confirmExit(engine::Ref*)
{
    Utilities::exit();
}
