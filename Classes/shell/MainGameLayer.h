#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/TouchDelegate.h"
#include "shell/CityTickRules.h"
#include "ui/BackButtonHandlerLayer.h"
#include "ui/CityScreen.h"
#include "ui/PopupId.h"
#include "ui/DropdownUIDelegate.h"
#include "ui/PopupUIBaseDelegate.h"
#include "ui/PromptDelegate.h"

#include <memory>
#include <string>

namespace engine {
class LabelTTF;
class Menu;
class MenuItem;
class MenuItemToggle;
class Node;
class Ref;
class Scene;
class Sprite;
} // namespace engine

class DropdownUI;
class GameLayer;
class MusicPlaylist;
class SnowEffect;
class Human;
class Terrain;
class PixelatedLabel;
class TutorialUI;

// The city screen: the world layer with every cell and clone, the head-up
// display, the open popup, the banners and the tutorial box. Popups and
// cells reach it through the CityScreen they are handed, or by posting the
// notifications it observes; it is the delegate of its popups, banners and
// exit dialog.
class MainGameLayer : public Quillmarsh::BackButtonHandlerLayer,
                      public PopupUIBaseDelegate,
                      public DropdownUIDelegate,
                      public PromptDelegate,
                      public CityScreen,
                      private CityTick::Screen {
public:
    // Main-loop ticks between saves.
    static constexpr int SAVE_INTERVAL = 30;
    // Tap tolerance in points.
    static constexpr float TAP_SENSIVITY = 1.0f;
    // Misc-save-dictionary key of the last daily backup (wall-clock second).
    static constexpr const char* LASTAUTOSAVEDATE_KEY = "lastAutosaveDate";

    // Tags and z orders of the screen's children.
    static constexpr int kBackgroundTag = 999;
    static constexpr int kBackgroundZ = -1;
    static constexpr int kWorldLayerTag = 804;
    static constexpr int kWorldLayerZ = 1;
    static constexpr int kNewsBarTag = 701;
    static constexpr int kNewsFeedBarTag = 702;
    static constexpr int kNewsFeedTag = 703;
    static constexpr int kTownHallMenuTag = 801;
    static constexpr int kLandUsedLabelTag = 802;
    static constexpr int kLandMaxLabelTag = 803;
    static constexpr int kHeartCounterTag = 501;
    static constexpr int kHeartHotSpotTag = 502;
    static constexpr int kFriendListTag = 47;
    static constexpr int kTutorialHandTag = 20001;
    static constexpr int kNarratorMouthTag = 20002;
    static constexpr int kTopBarZ = 60;
    static constexpr int kAmountLabelZ = 99999;
    static constexpr float kAmountHoldTime = 1.0f;
    static constexpr float kAmountFadeTime = 0.5f;
    static constexpr float kAmountGap = 8.0f;
    // The floating amounts growing right of their figure (Zenium) and left
    // of it (coins).
    static constexpr int kRightwardAmountTag = 99998;
    static constexpr int kLeftwardAmountTag = 99997;
    static constexpr int kMaxHeartZ = 999;
    // The exit dialog, so that the back key never opens a second one.
    static constexpr int kExitDialogTag = 814106;
    // The Muzenium explanation panel inside the open popup.
    static constexpr int kExplanationTag = 401;
    static constexpr int kExplanationZ = 30;

    // The city layer that ran its set-up last; null once it is destroyed.
    static MainGameLayer* mainGameLayer();
    // A new scene holding a new city layer.
    static engine::Scene* scene();
    static MainGameLayer* create();
    ~MainGameLayer() override;

    // The wanted touch state of the world layer; the main loop applies a
    // change on its next tick.
    static void enableTouch();
    static void disableTouch();
    static bool isTouchWanted() { return touchEnabled; }
    static bool isTouchApplied() { return prevTouchEnabled; }

    // Accessors, in the order other screens know them by.
    virtual bool isOpeningDailyPetPacket() const { return openingDailyPetPacket_; }
    void setOpeningDailyPetPacket(bool opening) override { openingDailyPetPacket_ = opening; }
    // The news bar (tags 701 and 702) shown or hidden; hidden, the story
    // scrolling on it (tag 703) goes.
    void showNewsBar(bool shown) override;
    virtual GameLayer* getGameLayer() const { return gameLayer_; }
    virtual void setGameLayer(GameLayer* layer);
    engine::Node* getPopupLayer() const override { return popupLayer_; }
    virtual void setPopupLayer(engine::Node* popup);
    virtual bool getGameUIPopUp() const { return gameUIPopUp_; }
    virtual void setGameUIPopUp(bool busy) { gameUIPopUp_ = busy; }
    virtual bool getEmergencyNewsPopup() const { return emergencyNewsPopup_; }
    virtual void setEmergencyNewsPopup(bool shown) { emergencyNewsPopup_ = shown; }
    virtual bool getMajorNewsPopup() const { return majorNewsPopup_; }
    virtual void setMajorNewsPopup(bool shown) { majorNewsPopup_ = shown; }
    virtual bool getScrollPopup() const { return scrollPopup_; }
    virtual void setScrollPopup(bool shown) { scrollPopup_ = shown; }
    // The current tutorial box, or null.
    virtual TutorialUI* getTut() const { return tut_; }
    virtual void setTut(TutorialUI* box);
    virtual bool getDisableTouchForTerrain() const { return disableTouchForTerrain_; }
    void setDisableTouchForTerrain(bool disable) override { disableTouchForTerrain_ = disable; }
    virtual float getTouchMoveX() const { return touchMoveX_; }
    virtual float getTouchMoveY() const { return touchMoveY_; }
    virtual bool getIsVisiting() const { return isVisiting_; }

    // Answers of banners, the back key, popups and the exit dialog.
    void dropdownNo() override;
    void dropdownYes() override;
    void onBackTap() override;
    void didClosePopupUI() override;
    void onPromptDismiss(bool positive, const std::string& input) override;

    // The menu key acts as the town-hall button.
    void keyMenuClicked() override;

    // --- touch, camera and tile picking (MainGameLayerTouch.cpp) ---
    // The open catalogue's list follows a one-finger drag (by its rise) and
    // takes the fling of its release.
    void dragPopupList(const engine::Point& delta);
    void flingPopupList(float rise);
    // One finger pans the world layer, two pinch-zoom it; a release that is
    // a tap picks the cell under it for handleTerrainTap.
    void ccTouchesBegan(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesMoved(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesCancelled(const engine::TouchSet& touches, engine::Event* event) override;
    // Ends the hold timer of the touch under way.
    void mainGameLayerExitTouch();
    // Moves the world layer over 0.5 s to centre + (point - centre) * scale.
    void panCamera(const engine::Point& point);
    // Brings the world-layer point to the screen centre.
    void panCameraToLocation(const engine::Point& point);
    // Brings the Town Hall to the screen centre.
    void panBackToCenter();
    // The HUD's Town Hall button (and the menu key).
    void toTownHallButton(engine::Ref* sender);
    void callBlockPanCamera();
    void callBlockUpdateTerrainVisibility() override;
    // The world-layer point of the cell at a grid location.
    static engine::Point worldPointOfCell(const engine::Point& grid);
    // The cell whose diamond lies under a screen point, or null.
    Terrain* terrainAtScreenPoint(const engine::Point& screenPoint) const;
    // The cell a tap at the screen point goes to: the one under it when the
    // point lies in the band that takes taps, else null.
    Terrain* tapTarget(const engine::Point& screenPoint) const;
    // The icon cell highlighted at touch-down, or null.
    Terrain* getPressedCell() const { return pressedCell_; }
    float getLastPinchDistance() const { return lastPinchDistance_; }
    const engine::Point& getTouchBeganPoint() const { return touchBeganPoint_; }
    float getOnScreenTime() const { return onScreenTime_; }
    // The visitor's tree taps are used up.
    void stopTheTrees(engine::Ref* payload);

    // --- placement, build confirmation and tap actions on cells
    //     (MainGameLayerPlacement.cpp, MainGameLayerTaps.cpp) ---
    // A cell tapped on the map, from the release handler: the placement
    // modes act on it, or the idle taps. True when the release callback must
    // end at once (no further touches, no zoom snap).
    bool handleTerrainTap(Terrain* cell);
    // The "CONFIRM BUILD LOCATION" banner (tag 401), whose Yes and No come
    // back through dropdownYes and dropdownNo; the argument is not used.
    void AddBuildingConfirmation(int unused) override;
    // The banner's Yes: checks the price again, commits the preview and
    // charges for it; a placement it cannot pay stays open, uncommitted.
    void buildConfirmation();
    // The confirmation banner's No; also the packet popup's release.
    void buildCancel();
    // The popup of the cell at a location, within the tutorial's limits.
    void gameUIPopUp(const engine::Point& location);
    // Chooses and opens the popup of the cell at a location.
    void switchUI(const engine::Point& location);
    // A visit's daily gift, collected from the friend's cell.
    void receiveGiftFromVisiting(Terrain* cell);
    void flashArrivalCenter();
    void removeArrivalCenterFlash();
    // The HUD's premium button: Zenium or Muzenium on the label.
    void toggleBuxMuzenium();
    void logLandscape(const std::string& category, int count);
    // A release whose accumulated drag reaches this in x or y is no tap for
    // the cells: drags never place, stimulate or open anything.
    static constexpr float kDragLimit = 30.0f;
    // No building, road, river, decor, tree, grass, water or snow.
    static bool cellHoldsNothing(const Terrain* cell);
    void setTouchMoveForTesting(float x, float y)
    {
        touchMoveX_ = x;
        touchMoveY_ = y;
    }

private:
    enum class TapOutcome { NotMine, Done, Exit };
    TapOutcome placementTap(Terrain* cell);
    bool idleTap(Terrain* cell);
    // A cell's own icon action at home (start work, collect a reward); false
    // when it has none.
    bool cellIconTap(Terrain* cell);
    bool isSmallDrag() const;
    // False, starting nothing, on a cell that cannot take it.
    bool startFreePlacement(Terrain* cell, int type);
    void moveBuildingPreview(Terrain* cell);
    void toggleTile(Terrain* cell, int adjustment);
    void tilePriceCheck(int adjustment);
    void moveItemPreview(Terrain* cell, int adjustment);
    // The confirmation banner, made when missing.
    DropdownUI* placementBanner();
    bool isPlacementBannerAnswering() const;
    bool commitBuilding(Terrain* cell, engine::Node* world);
    void commitTiles(int adjustment);
    void checkLandscapeAchievements(int adjustment);
    bool commitMove(Terrain* target, int adjustment);
    void showEndGameNarrator();
    static std::string reminderKey(int type);

public:

    // --- the first-run tutorial (MainGameLayerTutorial.cpp) ---
    // The steps of TutorialRules: the box of the current step shown and its
    // side effects run, what other screens call when the player did what a
    // box asked, and the timers and hands between.
    void runTutorial();
    void addTutorial() override;
    void doTutorial() override;
    void interactiveTutorial(int kind);
    void clearTutorial() override;
    void addSpliceTutorial(int step) override;
    void addTutorial3(const engine::Point& cell);
    void addTutorial3_2();
    void tutorial2Action();
    void tutorial5Action();
    void tutorial5ActionDelay();
    void tutorial12ActionDelay();
    void tutorial19ActionDelay();
    void tutorial15Action1();
    void tutorial15Action2();
    void delayHandCreation();
    // Box 24's Next.
    void finishTutorial();

    // --- HUD (MainGameLayer.cpp) ---
    void toggleSpiritWatch() override;
    void runMoneyChangedAnimation(engine::Ref* payload);
    void runBuxChangedAnimation(engine::Ref* payload);
    void runMuzeniumChangedAnimation(engine::Ref* payload);
    // anchorX: 0 when `point` is where the amount starts, 1 where it ends.
    void addAmountLabel(long long amount, const engine::Point& point, float anchorX);
    engine::Point moneyAmountPoint() const;
    engine::Point zeniumAmountPoint() const;
    void runJobFoundsAnimation(engine::Ref* payload);
    void updateHeartCounterUI(engine::Ref* payload);
    void showHeart(engine::Ref* sender);
    void heartSpawned(engine::Ref* payload);
    void runMaxHeartEvent(engine::Ref* payload);
    void updateSpiritWatchDisplay(engine::Ref* payload);
    // The achievement unlock's breaking-news banner: over everything the
    // city screen holds, popups (at 6) and their banners (at 31) too, so
    // that it reads whole whatever page is open; it is gone in six seconds.
    static constexpr int kAchievementBannerZ = 1000;
    static constexpr int kAchievementBannerTag = 2901;
    void runAchievementUnlockBanner(engine::Ref* payload);
    // The land counter: "terrainCountChange" recounts and rewrites it,
    // "notEnoughTerrainAnimation" flashes it red.
    void updateTerrainCountLabel(engine::Ref* payload);
    void notEnoughTerrainAnimation(engine::Ref* payload);
    // The timed-event icons over the Town Hall button
    // (MainGameLayerEventIcons.cpp): the column of what runs now, one
    // icon of a kind, and the removal notice {"eventID"}.
    void createSpecialEventIcon();
    void createSpecialEventIcon(int kind) override;
    engine::MenuItem* makeSpecialEventIcon(const std::string& image, int kind, const engine::Point& point);
    void removeSpecialEventIcon(engine::Ref* payload);
    // An event icon is being pressed (map taps wait then).
    bool se_buttonSelected() const;

    // --- alerts and banners (MainGameLayerAlerts.cpp) ---
    void addGeneralAlertWithMessage(engine::Ref* payload);
    void dropDownNotificationWithText(const std::string& text);
    void addZeniumGainMessage(int amount) override;
    void addZeniumMessage(int kind, int amount) override;
    void deductZenium(engine::Ref* amount);
    void notEnoughAlert(int code) override;
    void notEnoughGetMore(engine::Ref* code);
    void notEnoughFree();
    void showExplaination(int code) override;
    void closeExplaination();
    void endGameTappedOk();
    void addErrorMessage(int code);
    // Re-enables the open popup's menus after a declined speed-up question.
    void enableOtherUIMenu();
    // Told how a save went: the first failure after a good save shows one
    // banner; the game runs on and the next autosave tries again.
    void noteSaveResult(bool written);
    // Saves the city and reports a failure through noteSaveResult.
    bool saveCity();
    // The same with the file written off the main thread; a failure is
    // reported within a few frames, while this screen is up.
    bool autosaveCity();

    // --- one-second loop and day roll-over: MainGameLayerLoop.cpp ---
    // The city's tick (CityTick, run by the game state's city clock) and
    // the head-up display after it, at once.
    void MainGameLoop(float dt);
    void dailyCheck();
    void countOnScreenTime(float dt);

    // --- popup switch: MainGameLayerPopups.cpp ---
    // The city screen as popups and cells see it.
    engine::Node* cityLayer() override { return this; }
    engine::Node* worldLayer() override;
    engine::Point chosenLocation() const override;
    void switchPopupLayers(PopupId id, engine::Ref* object) override;
    void switchedPopupToFalse() override;
    void forceClosePopupLayer();
    void removeGameUIPopUp() override;
    void showShop(engine::Ref* sender);
    void showLandExpansionUI(engine::Ref* sender);
    void showGallery(engine::Ref* sender) override;
    void showSpecialEventInfo(engine::Ref* sender);
    void callBlockSwitchPopUp();
    void callBlockSwitchHeartReward();
    // --- the land level-up's celebration: MainGameLayerLevelUp.cpp ---
    void runLevelUpAnimation(float delay) override;
    // The celebration itself; the level-up packet opens 3 s after it starts.
    void runLevelUpAnimation();
    // The guards the show operations share; a banner counts when it is a
    // question, or any banner when `anyBanner`.
    bool showIsHeldBack(bool anyBanner) const;

    // --- clone events: MainGameLayerClones.cpp ---
    // One tick of every running splice; a finished clone takes its job and
    // name and goes on to its discovery.
    void updateHumanEvent();
    // Rolls the level and opens the new-clone packet, or queues the clone
    // while a reveal, a reward or a free building holds the screen.
    void newJobDiscoveredEvent(bool isNew, Human* clone);
    void generateCloneLevel(Human* clone);
    // The level of a roll under "Level Roll Chance" weights ("70,20,10"):
    // the first position whose running sum exceeds roll mod their sum.
    // Missing, unreadable or zero-sum weights give level 1.
    static int levelForRoll(const std::string& weights, long roll);
    // 0.2 s later, the next queued clone of kind 19 gets its packet.
    void checkQueueEvent(int kind) override;
    void callBlockQueueHuman(engine::Ref* kind);
    // A discovery card has closed.
    void addAlertMessage(int job) override;
    // The job's free workplace: shown in the build menu (with its banner),
    // or, with `schedule`, kept as the pending free building.
    void unlockOrScheduleBuilding(int job, bool showBanner, bool schedule) override;
    void scheduleAstroBuilding(int type);
    // A job given rather than spliced: banner, record and its card.
    void unlockSpecialJob(int job) override;
    // Records a discovery (owned by `clone`, or by nobody when null) and
    // moves the splice-availability counts of the recipes it opens and
    // closes.
    void unlockJobAndSplice(int job, Human* clone) override;
    // Rebuilds the discovered-job records from the clones themselves.
    void checkBadlySpliceClone();
    // The loop's special-job step: at most one job a tick as the
    // population grows.
    void unlockSpecialJobsByPopulation();

    // --- music, backgrounds and seasons (MainGameLayerSeasons.cpp) ---
    // The playlist of the city (shell/MusicRules): started at the set-up
    // and by a season change, stopped with its pending step.
    void startBackgroundMusic() override;
    void stopBackgroundMusic() override;
    void backgroundMusicFinished();
    // Plays the file once.
    void playBackgroundMusic(const std::string& name);
    // Flips the music setting; the caller starts or stops the music.
    void toggleBackgroundMusic();
    // The concert hall is complete: its track comes next (the value is not
    // used).
    void setNextBackgroundMusic(int unused);
    MusicPlaylist* getMusicPlaylist() const { return music_.get(); }
    // The star tiles of the first background, and its blinking stars.
    void createBackground();
    // The observatory's next background, 1 to 5; nothing in winter.
    void toggleBackground() override;
    // A page's own pointing hand replaces the world layer's.
    void disableWorldHand() override;
    // The season turned (with "WINTER IS COMING" and the busy panel), and
    // its redraw of every cell 0.25 s later.
    void ChangeSeasonWithHUD(int season);
    void ChangeSeason();
    static constexpr int kWinterSeason = 4;
    static constexpr int kSummerSeason = 3;
    static constexpr int kWinterBackground = 6;
    static constexpr int kWinterEventId = 14;
    static constexpr float kSeasonRedrawDelay = 0.25f;

    // --- scene effects (MainGameLayerEffects.cpp) ---
    // The fireworks show of event 5, repeated until the event's icon goes.
    void createFireworkAnimation();
    void runFireworkStarAnimation();
    void runFireworkMayorAnimation();
    void callBlockForFireworkStarAnimation(const std::string& name);
    // Five blinking stars on the background, again every 10 s.
    void runBlinkingStarAnimation();
    static constexpr int kFireworkEventId = 5;
    static constexpr int kFireworkZ = 2;
    static constexpr int kSnowZ = 2;
    engine::Node* getFireworkNode() const { return fireworkNode_; }
    SnowEffect* getSnowEffect() const { return snowEffect_; }

    // HUD parts other screens and tests find.
    engine::Node* getTopBar() const { return topBar_; }
    engine::LabelTTF* getMoneyLabel() const { return moneyLabel_; }
    engine::LabelTTF* getZeniumLabel() const { return zeniumLabel_; }
    PixelatedLabel* getJobsCounter() const { return jobsCounter_; }
    PixelatedLabel* getNewJobCountLabel() const { return newJobCountLabel_; }
    engine::Node* getNewJobNotification() const { return newJobNotification_; }
    engine::LabelTTF* getLandUsedLabel() const { return landUsedLabel_; }
    engine::LabelTTF* getLandMaxLabel() const { return landMaxLabel_; }
    PixelatedLabel* getSpiritLabel() const { return spiritLabel_; }
    engine::Menu* getSpiritWatchMenu() const { return spiritWatchMenu_; }
    engine::Menu* getCurrencyMenu() const { return currencyMenu_; }
    engine::MenuItemToggle* getCurrencyToggle() const { return currencyToggle_; }
    engine::MenuItem* getShopButton() const { return shopButton_; }
    engine::MenuItem* getGalleryHotSpot() const { return galleryHotSpot_; }
    engine::Sprite* getCoin() const { return coin_; }
    PixelatedLabel* getOnlineStatusLabel() const { return onlineStatusLabel_; }
    const engine::Point& getHandPoint() const { return handPoint_; }
    const engine::Point& getScreenCentre() const { return screenCentre_; }
    bool isShowingMuzenium() const { return showingMuzenium_; }
    void setShowingMuzenium(bool muzenium) { showingMuzenium_ = muzenium; }

    // Whether the next set-up is the process's first (the heart counter is
    // built with its first-call flag only then).
    static void resetFirstSetUpForTesting() { firstSetUpDone = false; }

protected:
    MainGameLayer() = default;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onChildExit() override;

private:
    // What the city's tick asks of this screen (MainGameLayerLoop.cpp).
    void showBalances() override;
    void spliceEnded(const JobDiscoveryRules::Ended& ended) override;
    bool autosave() override { return autosaveCity(); }
    void specialJobEarned(int job) override { unlockSpecialJob(job); }
    void tickDone() override;
    void showNextNews(NewsFeedSystem& news) override;

    // What the load had to tell the player before this screen was up.
    void showKeptMessages();
    void observeNotifications();
    void addBackground();
    void addNewsBar();
    void addTownHallMenu();
    void addLandWatch();
    void addSpiritWatch();
    void addTopBar();
    void addZeniumLabel();
    void addNewJobNotification();
    void hideCurrenciesForVisit();
    void runStartUpChain();
    void showArrivalBanner();
    // Seasons and effects (MainGameLayerSeasons.cpp, MainGameLayerEffects.cpp).
    void showBackgroundPicture(int number);
    void redrawCellsForSeason();
    void addSnowEffect();
    void removeFireworkShow();
    void removeExitDialog();
    // A banner of the city, replacing the child of the same tag when asked.
    DropdownUI* addBanner(const std::string& text, int type, int kind, bool autoDismiss,
                          DropdownUIDelegate* delegate, int z, int tag, bool replace);
    void closeBannerWithTag(int tag);
    // Touch helpers (MainGameLayerTouch.cpp).
    bool touchesHeldBack(bool moveOrRelease) const;
    bool pressIconCell(const engine::Point& touch);
    void pressDiamond(const engine::Point& touch);
    void pinch(const engine::TouchSet& touches);
    // The release of each touch of the set; false when it ended the
    // callback early (no zoom snap).
    bool releaseTouches(const engine::TouchSet& touches);
    void snapZoom();
    engine::Point townHallCell() const;
    std::string spiritText() const;

    static MainGameLayer* instance;
    static bool touchEnabled;
    static bool prevTouchEnabled;
    static bool firstSetUpDone;

    GameLayer* gameLayer_ = nullptr;     // retained
    engine::Node* popupLayer_ = nullptr; // retained
    TutorialUI* tut_ = nullptr;          // retained
    bool gameUIPopUp_ = false;
    bool emergencyNewsPopup_ = false;
    bool majorNewsPopup_ = false;
    bool scrollPopup_ = false;
    bool disableTouchForTerrain_ = false;
    bool openingDailyPetPacket_ = false;
    bool isVisiting_ = false;
    bool switchGuard_ = false;

    // Touch state (placement and camera).
    bool touchBegan_ = false;
    engine::Point touchBeganPoint_;
    engine::Point touchLastPoint_;
    Terrain* pressedCell_ = nullptr; // not retained; cleared at every touch-down and end
    float touchMoveX_ = 0;
    float touchMoveY_ = 0;
    float lastPinchDistance_ = 0;

    engine::Point screenCentre_;
    engine::Point topRight_;
    engine::Point handPoint_;

    // One-second loop and day roll-over: the tick and its counters.
    std::unique_ptr<CityTick> cityTick_;
    float onScreenTime_ = 0;
    int cachedJobsFound_ = 0;
    long long cachedCurrencyAmount_ = 0;
    bool showingMuzenium_ = false;

    int visitTreeBonusLeft_ = 0;
    int visitTreeBonusZenium_ = 0;
    std::unique_ptr<MusicPlaylist> music_;
    float zoomLevels_[4] = {4.0f, 2.0f, 1.0f, 0.5f};

    // A save failure is shown once until a save goes through again.
    bool saveFailureShown_ = false;
    // Expires with the screen: a save finishing later reports to no one.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // Clone events.

    // HUD, all children (of the layer or of the top bar).
    engine::Node* topBar_ = nullptr;
    engine::LabelTTF* moneyLabel_ = nullptr;
    engine::LabelTTF* zeniumLabel_ = nullptr;
    engine::Sprite* coin_ = nullptr;
    PixelatedLabel* jobsCounter_ = nullptr;
    PixelatedLabel* newJobCountLabel_ = nullptr;
    engine::Node* newJobNotification_ = nullptr;
    engine::LabelTTF* landUsedLabel_ = nullptr;
    engine::LabelTTF* landMaxLabel_ = nullptr;
    PixelatedLabel* spiritLabel_ = nullptr;
    PixelatedLabel* onlineStatusLabel_ = nullptr;
    engine::Menu* townHallMenu_ = nullptr;
    engine::Menu* landWatchMenu_ = nullptr;
    engine::Menu* spiritWatchMenu_ = nullptr;
    engine::Menu* currencyMenu_ = nullptr;
    engine::MenuItemToggle* currencyToggle_ = nullptr;
    engine::MenuItem* shopButton_ = nullptr;
    engine::MenuItem* galleryHotSpot_ = nullptr;
    SnowEffect* snowEffect_ = nullptr;    // a child; the snow of winter
    engine::Node* fireworkNode_ = nullptr; // a child while the fireworks show runs
};
