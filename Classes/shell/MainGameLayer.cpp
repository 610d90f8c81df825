/*
 * Builds and runs the city screen: the world layer, the bars and counters around it, the start-up
 * popups and the exit dialog. The set-up order matters, since the world needs the screen's shared
 * pointer, the labels must exist before they are hidden or filled, and the observers must be
 * registered before the first land count is posted. Afterwards a change in the game state arrives
 * as a notification, and its handler here redraws a label or runs an animation. Back-key
 * registration and kept messages follow the screen's entry and exit.
 */
#include "shell/MainGameLayer.h"

#include "city/ExpandTerrainPlist.h"
#include "city/CellHolder.h"
#include "city/Terrain.h"
#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Bool.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/NewsFeedSystem.h"
#include "progression/SpinRewardSystem.h"
#include "ui/BackButtonHandler.h"
#include "ui/DialogBox.h"
#include "ui/DropdownUI.h"
#include "ui/GFAlertView.h"
#include "shell/GameLayer.h"
#include "shell/MainGameScene.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "shell/MusicRules.h"
#include "shell/PopupScreens.h"
#include "shell/SnowEffect.h"
#include "clones/Human.h"
#include "state/Constants.h"
#include "state/SaveSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/TextColours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Not owned: init points it at the newest city and the destructor clears it, so callers must
// expect null when no city exists.
MainGameLayer* MainGameLayer::instance = nullptr;
bool MainGameLayer::touchEnabled = false;
bool MainGameLayer::prevTouchEnabled = false;
bool MainGameLayer::firstSetUpDone = false;

namespace {

constexpr const char* kTapSound = "tap_03.mp3";
constexpr const char* kHeartSpawnSound = "recreation_01.mp3";
// A light orange: the deeper one read at under 4.5:1 on the top bar's navy.
const engine::Color3B kJobsCounterTint{255, 170, 70};
const engine::Color3B kHeartBlinkTint{150, 0, 0};

void playEffect(const char* file) { engine::AudioEngine::getInstance().playEffect(file); }

// A one-item menu at the origin, so that the item's position is the layer's.
engine::Menu* menuOf(engine::MenuItem* item)
{
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setPosition(0, 0);
    return menu;
}

engine::MenuItemSprite* frameItem(const char* normal, const char* pressed, const engine::MenuCallback& action)
{
    return engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(normal),
                                          engine::Sprite::createWithSpriteFrameName(pressed), action);
}

// A payload that is not a Dictionary, or has no Integer under "amount", counts as 0; the label
// then reads +0.
long long amountOf(engine::Ref* payload)
{
    auto* dictionary = engine::dynamicCast<engine::Dictionary>(payload);
    auto* amount = dictionary ? engine::dynamicCast<engine::Integer>(dictionary->objectForKey("amount")) : nullptr;
    return amount ? amount->getValue() : 0;
}

// The pattern must use %lld conversions, at most two; a spare second value is ignored, which is
// why single figures pass 0. Two 64-bit numbers take at most 20 characters each, so with a slash
// and the end mark they need 42 bytes and fit the buffer.
std::string format(const char* pattern, long long a, long long b)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

} // namespace

MainGameLayer* MainGameLayer::mainGameLayer() { return instance; }

// If the layer's set-up fails the scene comes back without a city, so a caller cannot take a
// non-null scene as proof that the city was built.
engine::Scene* MainGameLayer::scene()
{
    MainGameScene* scene = MainGameScene::create();
    MainGameLayer* layer = create();
    if (scene && layer) {
        scene->addChild(layer);
        scene->setMainGameLayer(layer);
    }
    return scene;
}

MainGameLayer* MainGameLayer::create()
{
    auto* layer = new MainGameLayer();
    if (!layer->init()) {
        // The destructor also undoes a set-up that stopped halfway: it drops the observers and the
        // shared pointer that init had already set.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MainGameLayer::~MainGameLayer()
{
    // First, because the observers hold a bare pointer to this screen and must not be called while
    // it is taken apart.
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    setPopupLayer(nullptr);
    setGameLayer(nullptr);
    setTut(nullptr);
    // The city's tick runs on this screen until it is gone.
    if (!SharedData::firstRun) {
        SharedData::getInstance()->getCityClock().clearSecondTick(this);
    }
    // Nothing may reach a city screen that is gone.
    if (instance == this) {
        // A replacing city may be set up before the old one is destroyed and has then taken the
        // pointer; the comparison keeps the old one from clearing it.
        instance = nullptr;
    }
}

void MainGameLayer::enableTouch() { touchEnabled = true; }

void MainGameLayer::disableTouch() { touchEnabled = false; }

void MainGameLayer::setPopupLayer(engine::Node* popup) { engine::assignRetained(popupLayer_, popup); }

bool MainGameLayer::init()
{
    using namespace engine;
    if (!BackButtonHandlerLayer::init()) {
        return false;
    }
    SharedData* game = SharedData::getInstance();
    NotificationCenter::getInstance().addObserver(this, [this](Ref* payload) { stopTheTrees(payload); }, "stopTheTrees");
    // Touches stay off until the world layer exists; enableTouch below opens them, and the
    // first-run tutorial closes them again.
    touchEnabled = false;
    prevTouchEnabled = false;
    // Set before the world layer is made, because the set-up of the layers already looks the city
    // up: GameLayer::configureForVisitMode shows its gift notice through mainGameLayer.
    instance = this;
    // Kept as the screen's own answer, since going to the background clears the stored key while
    // this city may still be up.
    isVisiting_ = UserDefault::getInstance().getBoolForKey("isVisiting");
    setTouchEnabled(true);

    // The back key reaches the handler only while it is in the running
    // scene. The city registers itself by hand (onEnter), under everything
    // it opens.
    auto* handler = Quillmarsh::BackButtonHandler::instance();
    // The handler is one shared object and may still hang on the previous city. A node can have
    // one parent, and detaching it without cleanup keeps its actions and timers.
    if (handler->getParent()) {
        handler->removeFromParentAndCleanup(false);
    }
    addChild(handler);
    setRegisterDelegateOnEnter(false);

    Director* director = Director::getInstance();
    const Point vo = director->getVisibleOrigin();
    const Size vs = director->getVisibleSize();
    topRight_ = Point(vo.x + vs.width, vo.y + vs.height);
    handPoint_ = topRight_ + Point(-32, 6);
    screenCentre_ = Utilities::getCenterScreenPoint();
    PopupScreens::registerAll();
    cityTick_ = std::make_unique<CityTick>(static_cast<CityTick::Screen&>(*this), isVisiting_);
    dailyCheck();

    GameLayer* world = GameLayer::create();
    if (!world) {
        return false;
    }
    setGameLayer(world);
    world->setAnchorPoint(Point(0, 0));
    enableTouch();
    addChild(world, kWorldLayerZ, kWorldLayerTag);

    addBackground();
    if (isVisiting_) {
        world->configureForVisitMode();
        visitTreeBonusLeft_ = 5;
        visitTreeBonusZenium_ = UserDefault::getInstance().getIntegerForKey("visitTreeBonusZenium");
        UserDefault::getInstance().setIntegerForKey("sessionTreeBonusLeft", 5);
        UserDefault::getInstance().flush();
    }
    lastPinchDistance_ = 0;
    gameUIPopUp_ = emergencyNewsPopup_ = majorNewsPopup_ = scrollPopup_ = false;

    addNewsBar();
    addTownHallMenu();
    addLandWatch();
    addSpiritWatch();
    if (!isVisiting_) {
        // Runs after both were built. Without land data the spirit watch stays shown;
        // toggleSpiritWatch later changes the same stored setting.
        if (ExpandTerrainPlist* land = game->getExpandTerrainPlist(); land && !land->isSpiritWatchEnabled()) {
            spiritWatchMenu_->setVisible(false);
            spiritLabel_->setVisible(false);
        }
        if (NewsFeedSystem* news = game->getNewsFeed()) {
            news->addNewsFeedStory(_("ZENARA NEWS BULLETIN"));
        }
    }
    // The city's tick is the game state's. This screen counts the frames
    // into it where its one-second loop always ran, before the frame's
    // actions, and not while it is off the scene.
    game->getCityClock().setSecondTick(this, [this](float seconds) { MainGameLoop(seconds); });
    schedule([this](float dt) { SharedData::getInstance()->getCityClock().countSecond(this, dt); }, "countCitySecond");
    // The cells' timers run on the city clock, stepped with every frame.
    game->getCityClock().attach(celltimers::framesOf(director->getActionManager()));
    addTopBar();
    addZeniumLabel();
    addNewJobNotification();
    if (isVisiting_) {
        // Needs the top bar and the Zenium label, so it stays after both are added.
        hideCurrenciesForVisit();
    }
    if (game->getTutorialBOOL() && !isVisiting_) {
        // The first-run tutorial, from its first box or from the box it was
        // saved at; the map waits for the narrator.
        disableTouch();
        runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                           engine::CallFunc::create([this] { runTutorial(); })));
    } else {
        enableTouch();
    }
    music_ = std::make_unique<MusicPlaylist>(this, isVisiting_);
    startBackgroundMusic();
    setPopupLayer(nullptr);

    // Position and scale are those stored on the last trip to the background. The cells in view
    // are worked out afterwards, since that depends on where the layer stands and how large it is;
    // a rebuilt city draws a cell's pictures when the cell first shows.
    world->setPosition(game->getLastGameLayerPosition());
    world->setScale(game->getLastGameLayerScale());
    game->updateTerrainVisibilityAccordingTo(game->getLastGameLayerScale());
    // The visit and trade tutorials resume here once they exist.

    if (!isVisiting_) {
        runStartUpChain();
    }
    if (HeartRewardSystem* hearts = game->getHeartReward(); hearts && hearts->isHeartSystemUnlocked()) {
        // Called directly, as the observer for the notification of the same name is registered
        // further down.
        updateHeartCounterUI(nullptr);
    }
    firstSetUpDone = true;

    engine::Dictionary* found = game->jobsUnlockDic;
    int missingSpecialJobs = 0;
    // Counts which of the four jobs are not yet found: with 150 and 160 in the dictionary the
    // count is 2, and with no dictionary it is 4.
    for (int key : {150, 151, 152, 160}) {
        if (!found || !found->objectForKey(key)) {
            ++missingSpecialJobs;
        }
    }
    cityTick_->setMissingSpecialJobs(missingSpecialJobs);
    observeNotifications();
    zoomLevels_[0] = 4.0f;
    zoomLevels_[1] = 2.0f;
    zoomLevels_[2] = 1.0f;
    zoomLevels_[3] = 0.5f;
    // Posted once the observers stand: the handler fills the land labels, which addLandWatch left
    // empty, and colours the selection squares.
    NotificationCenter::getInstance().postNotification("terrainCountChange");
    // A count of 149 is the first to pass. The flag is set once, and this check does not take it
    // back if the number falls.
    if (game->getJobsFound() > 148 && !game->getUnlockMutant()) {
        game->setUnlockMutant(true);
    }
    addSnowEffect();
    setKeypadEnabled(true);
    return true;
}

// Every observer is registered under this screen, so the single removeAllObservers in the
// destructor takes them off together. The names are plain strings that must match the posting side
// letter for letter; a mistyped one simply does not fire.
void MainGameLayer::observeNotifications()
{
    auto& centre = engine::NotificationCenter::getInstance();
    auto observe = [this, &centre](const char* name, void (MainGameLayer::*handler)(engine::Ref*)) {
        centre.addObserver(this, [this, handler](engine::Ref* payload) { (this->*handler)(payload); }, name);
    };
    observe("addGeneralAlertWithMessage", &MainGameLayer::addGeneralAlertWithMessage);
    observe("muzeniumChanged", &MainGameLayer::runMuzeniumChangedAnimation);
    observe("buxChanged", &MainGameLayer::runBuxChangedAnimation);
    observe("moneyChanged", &MainGameLayer::runMoneyChangedAnimation);
    observe("jobsFound", &MainGameLayer::runJobFoundsAnimation);
    observe("terrainCountChange", &MainGameLayer::updateTerrainCountLabel);
    observe("notEnoughTerrainAnimation", &MainGameLayer::notEnoughTerrainAnimation);
    observe("updateHeartCounterUI", &MainGameLayer::updateHeartCounterUI);
    observe("heartSpawned", &MainGameLayer::heartSpawned);
    observe("runMaxHeartEvent", &MainGameLayer::runMaxHeartEvent);
    observe("updateSpiritWatchDisplay", &MainGameLayer::updateSpiritWatchDisplay);
    observe("removeSpecialEventIcon", &MainGameLayer::removeSpecialEventIcon);
    observe("achievementUnlock", &MainGameLayer::runAchievementUnlockBanner);
    // The concert hall's completion, told by its cell.
    centre.addObserver(this, [this](engine::Ref*) { setNextBackgroundMusic(3); }, "setNextBackgroundMusic");
    centre.addObserver(this, [this](engine::Ref*) { checkBadlySpliceClone(); }, "checkBadlySpliceClone");
    // A cell's construction or first work start shows the tutorial's next box.
    centre.addObserver(this, [this](engine::Ref*) { addTutorial(); }, "addTutorial");
}

void MainGameLayer::addBackground()
{
    SharedData* game = SharedData::getInstance();
    const int stored = game->getCurrentBG();
    // Winter overrides the stored choice with picture 6. Otherwise anything below 1 becomes 1: a
    // stored 0 gives bg1.png and a stored 4 gives bg4.png.
    const int number = game->getCurrentSeason() == kWinterSeason ? 6 : std::max(stored, 1);
    engine::Sprite* background = engine::Sprite::create("bg" + std::to_string(number) + ".png");
    background->setScale(0.43f / engine::Director::getInstance()->getContentScaleFactor());
    background->setPosition(screenCentre_);
    addChild(background, kBackgroundZ, kBackgroundTag);
    // The test on number keeps winter out: with 0 stored in winter the number is 6, and
    // createBackground is not run.
    if (stored <= 1 && number == 1) {
        createBackground();
    }
}

void MainGameLayer::addNewsBar()
{
    const engine::Point vo = engine::Director::getInstance()->getVisibleOrigin();
    engine::Sprite* bar = engine::Sprite::createWithSpriteFrameName("ZNNnewsbar.png");
    bar->setPosition(vo + engine::Point(54, 14));
    addChild(bar, 3, kNewsBarTag);
    engine::Sprite* feed = engine::Sprite::createWithSpriteFrameName("NewsFeedBar.png");
    feed->setPosition(screenCentre_.x, vo.y + 16);
    addChild(feed, 1, kNewsFeedBarTag);
    NewsFeedSystem* news = SharedData::getInstance()->getNewsFeed();
    // Hidden rather than left out, so that showNewsBar can find both by tag and switch them on
    // later in the same session.
    if (!news || !news->isEnabled() || isVisiting_) {
        bar->setVisible(false);
        feed->setVisible(false);
    }
}

void MainGameLayer::showNewsBar(bool shown)
{
    for (int tag : {kNewsBarTag, kNewsFeedBarTag}) {
        if (engine::Node* node = getChildByTag(tag)) {
            node->setVisible(shown && !isVisiting_);
        }
    }
    if (!shown) {
        if (engine::Node* story = getChildByTag(kNewsFeedTag)) {
            // A story under way goes with the bars; it is removed, not hidden, so showing them
            // again does not bring it back.
            story->removeFromParentAndCleanup(true);
        }
    }
}

void MainGameLayer::addTownHallMenu()
{
    const engine::Point vo = engine::Director::getInstance()->getVisibleOrigin();
    // The button's column also takes the event icons.
    engine::MenuItemSprite* button = frameItem("ReturnTownHall_button.png", "ReturnTownHall_pressed.png",
                                               engine::menuCallback(this, &MainGameLayer::toTownHallButton));
    button->setPosition(vo + engine::Point(13, 14));
    townHallMenu_ = menuOf(button);
    addChild(townHallMenu_, 3, kTownHallMenuTag);
    createSpecialEventIcon();
}

void MainGameLayer::addLandWatch()
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Point vo = director->getVisibleOrigin();
    const engine::Size vs = director->getVisibleSize();
    engine::MenuItemSprite* watch =
        frameItem("LandWatch.png", "LandWatch.png", engine::menuCallback(this, &MainGameLayer::showLandExpansionUI));
    watch->setPosition(vo + engine::Point(vs.width - 40, 13));
    landWatchMenu_ = menuOf(watch);
    addChild(landWatchMenu_, 3, kLandWatchMenuTag);

    // The used figure is right-aligned and the limit left-aligned, so the two meet at the slash:
    // boxes of 50 and 40, centred 55 and 10 from the right edge, both touch at 30 from it, however
    // many digits they hold. The texts stay empty until terrainCountChange is handled.
    landUsedLabel_ = engine::LabelTTF::create("", constants::FONT_04b03, 16, engine::Size(50, 15), engine::TextHAlignment::Right);
    landUsedLabel_->setPosition(vo + engine::Point(vs.width - 55, 10));
    addChild(landUsedLabel_, 5, kLandUsedLabelTag);
    landMaxLabel_ = engine::LabelTTF::create("", constants::FONT_04b03, 16, engine::Size(40, 15), engine::TextHAlignment::Left);
    landMaxLabel_->setPosition(vo + engine::Point(vs.width - 10, 10));
    addChild(landMaxLabel_, 5, kLandMaxLabelTag);
}

std::string MainGameLayer::spiritText() const
{
    SharedData* game = SharedData::getInstance();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    // Without land data the total reads 0. The cast would drop any fraction, so a total of 12.9
    // would read as 12.
    const long long total = land ? static_cast<long long>(land->getGameTotalSpirit()) : 0;
    return format("%lld/%lld", total, game->getMaxSpirit());
}

void MainGameLayer::addSpiritWatch()
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Point vo = director->getVisibleOrigin();
    const engine::Size vs = director->getVisibleSize();
    engine::MenuItemSprite* watch = frameItem("SpiritWatch.png", "SpiritWatch.png", engine::MenuCallback());
    watch->setPosition(vo + engine::Point(vs.width - 40, 38));
    spiritWatchMenu_ = menuOf(watch);
    addChild(spiritWatchMenu_, 3);
    spiritLabel_ = PixelatedLabel::create(spiritText(), constants::STD_FONT(), 15, engine::Size(100, 15),
                                          engine::TextHAlignment::Center);
    spiritLabel_->setPosition(vo + engine::Point(vs.width - 38, 34));
    addChild(spiritLabel_, 5);
}

void MainGameLayer::addTopBar()
{
    using namespace engine;
    SharedData* game = SharedData::getInstance();
    const Director* director = Director::getInstance();
    const Point vo = director->getVisibleOrigin();
    const Size vs = director->getVisibleSize();

    topBar_ = Node::create();
    // Anchored at its top left corner and placed on the top edge, so positions inside the bar
    // count down from it: y -12 is 12 below the top of the visible screen.
    topBar_->setAnchorPoint(Point(0, 1));
    topBar_->setPosition(vo.x, vo.y + vs.height);
    addChild(topBar_, kTopBarZ);

    Sprite* bar = Sprite::createWithSpriteFrameName("UITopBar.png");
    bar->setPosition(vs.width / 2, -14);
    bar->setScaleY(0.7f);
    topBar_->addChild(bar, 60);

    // The toggle flips its picture itself; toggleBuxMuzenium the label.
    MenuItemSprite* zenium = frameItem("Zenium.png", "Zenium.png", MenuCallback());
    MenuItemSprite* muzenium = frameItem("Muzenium.png", "Muzenium.png", MenuCallback());
    currencyToggle_ = MenuItemToggle::createWithCallback([this](Ref*) { toggleBuxMuzenium(); }, {zenium, muzenium});
    currencyToggle_->setPosition(26.6f, -9.1f);
    currencyToggle_->setScale(0.9f);
    currencyMenu_ = menuOf(currencyToggle_);
    topBar_->addChild(currencyMenu_, 62);

    // Coins are whole numbers however large the balance grows.
    moneyLabel_ = LabelTTF::create(format("%lld", static_cast<long long>(game->getMoney()), 0), constants::FONT_04b03, 12,
                                   Size(200, 20), TextHAlignment::Right);
    // Anchored at the right end so that a growing balance spreads to the left, away from the coin;
    // moneyAmountPoint counts on this anchor.
    moneyLabel_->setAnchorPoint(Point(1, 0.5f));
    moneyLabel_->setPosition(vs.width - 15, -12);
    topBar_->addChild(moneyLabel_, 61);

    coin_ = Sprite::createWithSpriteFrameName("Coin.png");
    coin_->setPosition(vs.width - 7, -7.7f);
    coin_->setScale(0.7f);
    topBar_->addChild(coin_, 61);

    Dictionary* jobs = game->getJobsDictionary();
    // The found count is padded to two places, so 7 of 150 reads " 7/150". A missing jobs
    // dictionary gives a total of 0.
    jobsCounter_ = PixelatedLabel::create(
        format("%2lld/%lld", game->getJobsFound(), jobs ? static_cast<long long>(jobs->count()) : 0),
        constants::STD_FONT(), 12);
    jobsCounter_->setPosition(vs.width / 2 + 5, -8);
    topBar_->addChild(jobsCounter_, 61);

    // An invisible hot spot over the jobs counter opens the jobs gallery.
    galleryHotSpot_ = MenuItemImage::create("CloseButton.png", "CloseButton_Pressed.png",
                                            menuCallback(this, &MainGameLayer::showGallery));
    galleryHotSpot_->setOpacity(0);
    galleryHotSpot_->setScaleX(1.12f);
    galleryHotSpot_->setScaleY(0.35f);
    galleryHotSpot_->setPosition(screenCentre_.x, -10.5f);
    currencyMenu_->addChild(galleryHotSpot_);

    shopButton_ = frameItem("PlusButton.png", "PlusButton_pressed.png", menuCallback(this, &MainGameLayer::showShop));
    shopButton_->setPosition(10.5f, -9.1f);
    shopButton_->setScale(0.9f);
    currencyMenu_->addChild(shopButton_);
}

void MainGameLayer::addZeniumLabel()
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Point vo = director->getVisibleOrigin();
    const engine::Size vs = director->getVisibleSize();
    zeniumLabel_ = engine::LabelTTF::create(format("%lld", SharedData::getInstance()->getBux(), 0), constants::FONT_04b03, 12,
                                            engine::Size(200, 20), engine::TextHAlignment::Left);
    // Its top left corner is fixed and the text grows to the right. The label belongs to this
    // layer, not to the top bar, so hiding or moving the bar does not affect it.
    zeniumLabel_->setAnchorPoint(engine::Point(0, 1));
    zeniumLabel_->setPosition(vo.x + 36, vo.y + vs.height - 2);
    addChild(zeniumLabel_, 61);
}

void MainGameLayer::addNewJobNotification()
{
    const engine::Director* director = engine::Director::getInstance();
    const float top = director->getVisibleOrigin().y + director->getVisibleSize().height;
    newJobNotification_ = engine::Node::create();
    engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName("newjob_notification_sprite.png");
    badge->setScale(0.7f);
    newJobNotification_->addChild(badge);
    newJobCountLabel_ =
        PixelatedLabel::create("", constants::STD_FONT(), 12, engine::Size(200, 20), engine::TextHAlignment::Center);
    newJobCountLabel_->setColor(engine::Color3B(255, 255, 0));
    newJobCountLabel_->setPosition(-1, -5);
    newJobNotification_->addChild(newJobCountLabel_);
    newJobNotification_->setPosition(screenCentre_.x - 25, top - 8);
    newJobNotification_->setVisible(false);
    addChild(newJobNotification_, 60);
}

void MainGameLayer::hideCurrenciesForVisit()
{
    // Hidden, not removed: handlers such as runMoneyChangedAnimation still read these labels
    // during a visit.
    currencyToggle_->setVisible(false);
    zeniumLabel_->setVisible(false);
    moneyLabel_->setVisible(false);
    coin_->setVisible(false);
    shopButton_->setVisible(false);
    // The visited player's name and online state come with the visits.
    onlineStatusLabel_ =
        PixelatedLabel::create("", constants::STD_FONT(), 12, engine::Size(200, 20), engine::TextHAlignment::Left);
    onlineStatusLabel_->setPosition(103, -14);
    topBar_->addChild(onlineStatusLabel_, 65);
}

void MainGameLayer::runStartUpChain()
{
    SharedData* game = SharedData::getInstance();
    // A building from the adjustment takes the place of a scheduled one. With 0 scheduled and 1005
    // from the adjustment, 1005 is stored and announced; with both at 0 no banner appears.
    if (game->getScheduledFreeBuilding() > 0 || game->getFreeBuildingAtAdjustment() > 0) {
        if (game->getFreeBuildingAtAdjustment() > 0) {
            game->setScheduledFreeBuilding(game->getFreeBuildingAtAdjustment());
        }
        showArrivalBanner();
    }
    // The first that applies. A waiting gift and a special building waiting
    // for its arrival come with the visits and the clone events.
    HeartRewardSystem* hearts = game->getHeartReward();
    MissionSystem* missions = game->getMissionSys();
    SpinRewardSystem* spins = game->getSpinRewardSys();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    // One branch runs per set-up, so at most one packet opens over the fresh city. The order is
    // the priority: with a heart reward and a casino reward both waiting, the heart packet opens.
    if (hearts && hearts->hasReward()) {
        switchPopupLayers(PopupId::HeartPacket, nullptr);
    } else if (missions && missions->hasReward()) {
        // A mission's structure waits from the last session: placed now.
        missions->giveStructure(this);
    } else if (spins && spins->hasArcadeReward()) {
        switchPopupLayers(PopupId::ArcadePacket, nullptr);
    } else if (spins && spins->hasCasinoReward()) {
        switchPopupLayers(PopupId::CasinoPacket, nullptr);
    } else if (land && land->hasReward()) {
        switchPopupLayers(PopupId::LevelUpPacket, nullptr);
    } else if (hearts && hearts->getHaveNewAnimal() > 0) {
        switchPopupLayers(PopupId::AnimalPacket, engine::Integer::create(hearts->getHaveNewAnimal()));
    } else if (Human* clone = game->getHaveNewHuman()) {
        gameUIPopUp_ = true;
        // The new-clone popup counts a first discovery again.
        if (clone->getJobTypeAmount() == 1) {
            // With 42 jobs found and a clone of a new job waiting, the number drops to 41 here and
            // the popup brings it back to 42; without the step the discovery would count twice.
            game->setJobsFound(game->getJobsFound() - 1);
        }
        switchPopupLayers(PopupId::NewHumanPopUp, clone);
    }
}

void MainGameLayer::showArrivalBanner()
{
    SharedData* game = SharedData::getInstance();
    engine::String* name = game->ReturnBuildingName(game->getScheduledFreeBuilding(), true);
    // Translated before the capitals are made, since the lookup needs the name as the catalogue
    // has it.
    std::string text = _(name ? name->getStdString() : std::string());
    Utilities::toUpper(text);
    addBanner(text, DropdownUI::kArrivalType, 3, false, nullptr, kBannerZ, kQuestionTag, true);
}

void MainGameLayer::onBackTap()
{
    // A second press of the back key while the dialog is up must not stack another one over it.
    if (getChildByTag(kExitDialogTag)) {
        return;
    }
    // Not a promise the saves are failing to keep.
    const std::string message =
        Utilities::lastSaveSucceeded()
            ? _("Your game will be saved.")
            : _("Your game could not be saved. If you exit now, what you did since the last save is lost.");
    DialogBox* dialog = DialogBox::create(_("Exit Glimmerfolk?"), message, _("Exit"), _("Cancel"), this);
    addChild(dialog, 0, kExitDialogTag);
    dialog->show();
}

void MainGameLayer::removeExitDialog() { removeChildByTag(kExitDialogTag); }

void MainGameLayer::onPromptDismiss(bool positive, const std::string&)
{
    // The dialog goes first for both answers, so onBackTap can open a new one after Cancel.
    removeExitDialog();
    if (positive) {
        // The dialog promised the game would be saved.
        saveCity();
        Utilities::shutdown();
    }
}

void MainGameLayer::keyMenuClicked() { toTownHallButton(nullptr); }

void MainGameLayer::onEnter()
{
    // Registered before the children enter, so that the banners and popups
    // of the set-up lie above the city on the back-key stack. Registering
    // here rather than in the set-up keeps a city that never reached the
    // stage off the stack, which would otherwise hold it for good.
    registerDelegate();
    BackButtonHandlerLayer::onEnter();
    showKeptMessages();
}

void MainGameLayer::onExit()
{
    SaveSystem::instance()->cityScreenDown();
    BackButtonHandlerLayer::onExit();
}

void MainGameLayer::showKeptMessages()
{
    const std::vector<std::string> kept = SaveSystem::instance()->cityScreenUp();
    if (kept.empty()) {
        return;
    }
    // What became of the player's city is sentences to read, not a passing
    // notice: one alert holds them all, until the player has read them, in
    // the look of the start screen's questions the player saw just before.
    std::string text;
    for (const std::string& message : kept) {
        text += (text.empty() ? "" : "\n\n") + message;
    }
    // The text is copied into the callback, which runs half a second later when the local is gone.
    scheduleOnce(
        [this, text](float) {
            if (GFAlertView* alert = GFAlertView::create(_("NOTICE"), text, _("OK"), this, engine::MenuCallback())) {
                addChild(alert, AlertView::kZOrder);
            }
        },
        "keptMessages", 0.5f);
}

// Takes back the registration that onEnter made by hand.
void MainGameLayer::onChildExit() { unregisterDelegate(); }

void MainGameLayer::toggleSpiritWatch()
{
    playEffect(kTapSound);
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    if (!land) {
        return;
    }
    const bool shown = !land->isSpiritWatchEnabled();
    // Stored with the land data, where init looks when it decides whether the next city shows the
    // watch.
    land->setSpiritWatch(shown);
    spiritWatchMenu_->setVisible(shown);
    spiritLabel_->setVisible(shown);
}

namespace {

// The width of a HUD figure's text (its label is laid out in a wider box),
// measured without rendering it again: coins change every second.
float textWidth(const engine::LabelTTF* label)
{
    // The font name and size must be the label's own, or the measured width would not match the
    // drawn text and the amounts could overlap the figure.
    engine::FontDefinition definition;
    definition.fontName = label->getFontName();
    definition.fontSize = label->getFontSize();
    return engine::TextRenderer::getInstance().measure(label->getString(), definition).width;
}

} // namespace

// A change of a figure is shown beside it, on the top bar, long enough to be
// read: it holds for a second, then fades while it rises a little, never
// leaving the bar.
void MainGameLayer::addAmountLabel(long long amount, const engine::Point& point, float anchorX)
{
    using namespace engine;
    const bool loss = amount < 0;
    // A negative number prints its own minus, so just gains get a sign added: 250 reads +250 and
    // -250 reads -250. Zero counts as a gain.
    PixelatedLabel* label = PixelatedLabel::create(format(loss ? "%lld" : "+%lld", amount, 0), constants::STD_FONT(), 16);
    label->setColor(loss ? textcolour::kWarning : Color3B(0, 255, 0));
    label->setAnchorPoint(Point(anchorX, 0.5f));
    // Changes close together (a price and a reward at once) stand side by
    // side, away from their figure, instead of over each other.
    const bool rightward = anchorX < 0.5f;
    // The anchor tells the side: 0 starts at the point and grows right, 1 ends there and grows
    // left. Each side has its own tag, so the coins' labels and the Zenium labels do not push each
    // other.
    const int tag = rightward ? kRightwardAmountTag : kLeftwardAmountTag;
    float x = point.x;
    for (Node* child : getChildren()) {
        if (child->getTag() == tag && child->getZOrder() == kAmountLabelZ) {
            // A label 30 wide standing at 100 sends the next rightward one to 130 plus the gap; on
            // the left side, one 40 wide at 265 sends the next to 225 less the gap. Taking the
            // farthest over the children places the new label beyond a whole row.
            const float width = child->getContentSize().width * child->getScaleX();
            x = rightward ? std::max(x, child->getPositionX() + width + kAmountGap)
                          : std::min(x, child->getPositionX() - width - kAmountGap);
        }
    }
    label->setPosition(Point(x, point.y));
    addChild(label, kAmountLabelZ, tag);
    // A label keeps its place in the row while it holds and fades; RemoveSelf then frees it, so a
    // later change can start beside the figure again.
    label->runAction(Sequence::create(DelayTime::create(kAmountHoldTime),
                                      Spawn::create(MoveBy::create(kAmountFadeTime, Point(0, 3)),
                                                    FadeOut::create(kAmountFadeTime)),
                                      RemoveSelf::create()));
}

void MainGameLayer::runMoneyChangedAnimation(engine::Ref* payload)
{
    addAmountLabel(amountOf(payload), moneyAmountPoint(), 1.0f);
}

void MainGameLayer::runBuxChangedAnimation(engine::Ref* payload)
{
    // One label shows either currency, so a change to the one out of view gets no amount beside a
    // figure it does not belong to. The Muzenium handler makes the opposite test.
    if (!showingMuzenium_) {
        addAmountLabel(amountOf(payload), zeniumAmountPoint(), 0.0f);
    }
}

void MainGameLayer::runMuzeniumChangedAnimation(engine::Ref* payload)
{
    if (showingMuzenium_) {
        addAmountLabel(amountOf(payload), zeniumAmountPoint(), 0.0f);
    }
}

// Left of the coins' figure, on its line; the amount's right end goes here.
engine::Point MainGameLayer::moneyAmountPoint() const
{
    // The label's position is in the top bar's space while the amounts are children of this layer,
    // hence the way through world space. With the right-hand anchor the text's left end is the
    // position less its width: 305 and a text 40 wide give 265, less the gap.
    const engine::Point figure = convertToNodeSpace(topBar_->convertToWorldSpace(moneyLabel_->getPosition()));
    return engine::Point(figure.x - textWidth(moneyLabel_) - kAmountGap, figure.y);
}

// Right of the Zenium (or Muzenium) figure, on its line; the amount starts
// here.
engine::Point MainGameLayer::zeniumAmountPoint() const
{
    // The label is anchored at its top, so its position would put the amount too high. The middle
    // of its left edge is taken in its own space and converted, and the measured text, not the 200
    // wide box, gives the end of the figure.
    const engine::Size box = zeniumLabel_->getContentSize();
    const engine::Point middle = zeniumLabel_->convertToWorldSpace(engine::Point(0, box.height * 0.5f));
    const engine::Point start = convertToNodeSpace(middle);
    return engine::Point(start.x + textWidth(zeniumLabel_) + kAmountGap, start.y);
}

void MainGameLayer::runJobFoundsAnimation(engine::Ref*)
{
    using namespace engine;
    // Ten rounds of half a second, 5 seconds in all. The orange tint comes second in each round,
    // so the counter ends on it and not on white.
    jobsCounter_->runAction(Repeat::create(
        Sequence::create(TintTo::create(0.25f, 255, 255, 255),
                         TintTo::create(0.25f, kJobsCounterTint.r, kJobsCounterTint.g, kJobsCounterTint.b)),
        10));
}

void MainGameLayer::updateHeartCounterUI(engine::Ref*)
{
    if (isVisiting_) {
        return;
    }
    // The counter and its hot spot are built anew each time; the old pair goes first, so repeated
    // notifications leave one of each.
    removeChildByTag(kHeartCounterTag);
    removeChildByTag(kHeartHotSpotTag);
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    if (!hearts) {
        return;
    }
    // Only the first set-up of the process shows the counter without its
    // collected hearts blinking.
    addChild(hearts->updateHeartCounterUI(!firstSetUpDone), 5, kHeartCounterTag);
    using namespace engine;
    const Size window = Director::getInstance()->getWinSize();
    MenuItemImage* hotSpot = MenuItemImage::create("CloseButton.png", "CloseButton_Pressed.png",
                                                   menuCallback(this, &MainGameLayer::showHeart));
    hotSpot->setOpacity(0);
    hotSpot->setScaleX(4.0f);
    hotSpot->setScaleY(0.35f);
    hotSpot->setPosition(screenCentre_.x, window.height - HeartRewardSystem::COUNTER_BELOW_TOP);
    Menu* menu = Menu::create();
    menu->setPosition(Point(0, 0));
    menu->addChild(hotSpot);
    addChild(menu, 62, kHeartHotSpotTag);
}

void MainGameLayer::showHeart(engine::Ref*)
{
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    if (!hearts || !hearts->isHeartActive() || gameUIPopUp_) {
        return;
    }
    // The shift is what brings the heart's cell to the middle: with the centre at 160, 240 and the
    // cell at 260, 200 it is -100, 40.
    panCamera(screenCentre_ - worldPointOfCell(hearts->getCurrentHeartLocation()));
}

void MainGameLayer::heartSpawned(engine::Ref*)
{
    using namespace engine;
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    if (!hearts) {
        return;
    }
    // The sound is skipped while a heart is already active, and plays even if no counter is on the
    // screen.
    if (!hearts->isHeartActive()) {
        playEffect(kHeartSpawnSound);
    }
    Node* counter = getChildByTag(kHeartCounterTag);
    if (!counter) {
        return;
    }
    // Hearts must be tagged from 0 without gaps, since the loop ends at the first missing tag.
    // With 3 filled out of 5, those tagged 3 and 4 blink.
    const int filled = hearts->HeartNo() + hearts->HeartLevel();
    for (int i = 0; Node* heart = counter->getChildByTag(i); ++i) {
        if (i >= filled) {
            heart->runAction(RepeatForever::create(
                Sequence::create(TintTo::create(0.25f, kHeartBlinkTint.r, kHeartBlinkTint.g, kHeartBlinkTint.b),
                                 TintTo::create(0.25f, 255, 255, 255), DelayTime::create(0.25f))));
        }
    }
}

void MainGameLayer::runMaxHeartEvent(engine::Ref*)
{
    using namespace engine;
    SharedData* game = SharedData::getInstance();
    game->setCurrentUIPage(toInt(UIPage::Rewards));
    if (HeartRewardSystem* hearts = game->getHeartReward()) {
        addChild(hearts->runMaxHeartAnimation(), 999);
    }
    // Set at once, not when the popup opens, so that showHeart is blocked during the 3 seconds of
    // the animation as well.
    gameUIPopUp_ = true;
    runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create(this, &MainGameLayer::callBlockSwitchHeartReward)));
}

void MainGameLayer::updateSpiritWatchDisplay(engine::Ref*)
{
    spiritLabel_->setString(spiritText());
    SharedData* game = SharedData::getInstance();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    AchievementSystem* achievements = game->getAchievementSys();
    // Reaching the maximum exactly is enough. The check is repeated with each refresh, also after
    // a land change, as updateTerrainCountLabel calls this handler too.
    if (land && achievements && static_cast<long long>(land->getGameTotalSpirit()) >= game->getMaxSpirit()) {
        achievements->checkCondition(46, 1);
    }
}

// An achievement unlocked: its breaking news rolls in over the city.
void MainGameLayer::runAchievementUnlockBanner(engine::Ref*)
{
    AchievementSystem* achievements = SharedData::getInstance()->getAchievementSys();
    if (engine::Node* banner = achievements ? achievements->runAchievementUnlockAnimation() : nullptr) {
        addChild(banner, kAchievementBannerZ, kAchievementBannerTag);
    }
}

void MainGameLayer::updateTerrainCountLabel(engine::Ref*)
{
    using namespace engine;
    SharedData* game = SharedData::getInstance();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    if (!land) {
        return;
    }
    // Two counts are at work: the land used now decides whether hearts unlock, while the future
    // count is the one shown and coloured against the limit.
    const int used = land->getCurrentUsedTerrainResourced();
    const int limit = land->getMaxNumberOfTerrainAllowed();
    HeartRewardSystem* hearts = game->getHeartReward();
    if (hearts && used >= HeartRewardSystem::HEART_SYSTEM_UNLOCK_AT_LAND_COUNT) {
        hearts->unlockHeartReward();
    }
    const int future = land->getFutureUsedTerrainResourced();
    landUsedLabel_->setString(std::to_string(future) + "/");
    landMaxLabel_->setString(std::to_string(limit));
    // The cells' selection squares take the colour too; only those that
    // differ are touched, as a city holds thousands of cells.
    const Color3B colour = ExpandTerrainPlist::getColorForTerrainMaxLabel(future, limit);
    landMaxLabel_->setColor(colour);
    Terrain::colourSelectionSquares(game->getAllTerrain(), colour);

    bool unlocked = false;
    if (Dictionary* residences = game->getResidenceUnlockDict()) {
        for (auto [key, needed] : {std::pair{1, 70}, std::pair{2, 110}}) {
            auto* flag = dynamicCast<Bool>(residences->objectForKey(key));
            // A flag that is missing or already true is passed over, so each unlock is announced
            // once. A limit that jumps from 60 to 110 turns both flags, yet one alert covers them.
            if (limit >= needed && flag && !flag->getValue()) {
                residences->setObject(Bool::create(true), key);
                unlocked = true;
            }
        }
    }
    if (unlocked) {
        Dictionary* payload = Dictionary::create();
        payload->setObject(String::create(_("NEW RESIDENCES UNLOCKED!")), "message");
        NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", payload);
    }
    // A direct call, so the spirit figure is fresh before the hint check is told of the change.
    updateSpiritWatchDisplay(nullptr);
    NotificationCenter::getInstance().postNotification("terrainCountChangeCheckHint");
}

void MainGameLayer::notEnoughTerrainAnimation(engine::Ref*)
{
    using namespace engine;
    // A function and not a shared action, because an action runs on one node at a time and two
    // labels flash.
    auto flash = [] {
        return Repeat::create(Sequence::create(TintTo::create(0.25f, 255, 0, 0), TintTo::create(0.25f, 255, 255, 255)),
                              5);
    };
    landUsedLabel_->runAction(flash());
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    // Worked out up front and copied into the callback: the flash ends on white after 2.5 seconds,
    // and the limit must go back to the colour that shows how full the land is. The used label has
    // no such step and stays white.
    const Color3B settled = land ? ExpandTerrainPlist::getColorForTerrainMaxLabel(land->getFutureUsedTerrainResourced(),
                                                                                  land->getMaxNumberOfTerrainAllowed())
                                 : Color3B(255, 255, 255);
    landMaxLabel_->runAction(Sequence::create(flash(), CallFunc::create([this, settled] {
        landMaxLabel_->setColor(settled);
    })));
}
