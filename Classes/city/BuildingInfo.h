#pragma once

#include "city/AltarRules.h"
#include "city/BuildingActionRules.h"
#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "online/PopupFacebookDelegate.h"
#include "ui/DropdownUIDelegate.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class LabelTTF;
class Menu;
class MenuItem;
class MenuItemSprite;
class MenuItemToggle;
class Node;
class Ref;
class Sprite;
class String;
} // namespace engine

class Human;
class Terrain;

// The information popup of one map cell (popup 5): a first page built from
// the selected cell (workers, residents or the page of its special kind), a
// bottom row of STATS/MORE, WORK (or MAINTENANCE, PAINT), DELETE and MOVE,
// and the panels that replace the first page while it stays alive, hidden.
class BuildingInfo : public PopupFacebookDelegate, public DropdownUIDelegate {
public:
    // Pages (currentPage).
    static constexpr int FIRST_PAGE = 0;
    static constexpr int STATS_PAGE = 8;
    static constexpr int MORE_PAGE = 9;
    static constexpr int ABOUT_PAGE = 12;
    static constexpr int REPAIR_PAGE = 13;

    // Child tags the pages find their parts by.
    static constexpr int MOTTO_TAG = 601;
    static constexpr int ACTION_MENU_TAG = 701;
    static constexpr int CAPTION_TAG = 401;
    static constexpr int PRICE_TAG = 400;
    static constexpr int HEART_LINE_TAG = 402;
    static constexpr int DAILY_BONUS_TAG = 403;
    static constexpr int DAILY_PET_TAG = 7591;

    // Bottom row: buttons and their labels share these tags.
    static constexpr int STATS_TAG = 8;
    static constexpr int MORE_LABEL_TAG = 9;
    static constexpr int DELETE_TAG = 10;
    static constexpr int MOVE_TAG = 11;
    static constexpr int ABOUT_LABEL_TAG = 12;
    static constexpr int MAINTENANCE_TAG = 13;
    static constexpr int WORK_TAG = 501;
    // The label on a button that the row dims or shows.
    static constexpr int DIMMED_OPACITY = 125;
    static constexpr int ROW_OPACITY = 224;

    // z orders in the popup.
    static constexpr int FIRST_PAGE_Z = 11;
    static constexpr int PANEL_Z = 9;
    static constexpr int UPGRADE_Z = 10;
    static constexpr int FLIP_Z = 99;
    static constexpr float REENABLE_SECONDS = 0.05f;

    BuildingInfo();
    ~BuildingInfo() override;

    static BuildingInfo* createPopup(int type, bool showBack);
    static BuildingInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    // The page of the cell at a map place, over a city screen.
    static BuildingInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, CityScreen* city,
                                     const engine::Point& location);
    // Registers popup 5 with the city screen's popup switch.
    static void registerInSwitch();

    // PopupUIBase
    void backToPrevScreen() override;
    void EnableMenu() override;
    void DisableMenu() override;
    void beforeClose() override;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    // Facebook and ads receivers: the social pages answer here once built.
    void fbPostSuccess() override;
    void refreshGame() override;
    virtual void onAdFinished();

    // Bottom row and page machine.
    void createBottomMenuButton(const engine::Color3B& color);
    void changePage(engine::Ref* sender = nullptr);
    void shortcutToMorePage(engine::Ref* sender = nullptr);
    void shortcutToFirstPage(engine::Ref* sender = nullptr);
    void callBlockForEnableMenu();
    void delayInitCall();
    void showHelp(engine::Ref* sender = nullptr);
    static engine::Sprite* returnSpecialBtnSprite(int style);
    // A page's button of that style: its picture, and a grey copy as pressed.
    static engine::MenuItemSprite* specialButton(int style, const std::function<void(engine::Ref*)>& action = {});

    // The page of a cell without building (trees, decor, roads, waterways
    // and ground).
    void createOtherPage();
    // Content of the special buildings' first pages, after the worker rows.
    void createSpecialPage(int type);
    // The egg of the egg event, collected from its item.
    void collectEventItem(engine::Ref* sender = nullptr);

    // What tests and the city screen read.
    Terrain* getTerrain() const { return terrain; }
    const engine::Point& getCellLocation() const { return cellLocation; }
    int getCurrentPage() const { return currentPage; }
    engine::Node* getFirstPageNode() const { return firstPageNode; }
    engine::Node* getPagePanel() const { return pagePanel; }
    engine::LabelTTF* getStimulateTimerLabel() const { return stimulateTimerLabel; }
    engine::Node* getUpgradeBlock() const { return upgradeBlock; }
    engine::Menu* getResidentMenu() const { return residentMenu; }
    engine::Menu* getBottomMenu() const { return bottomMenu; }
    engine::Menu* getSpeedUpMenu() const { return speedUpMenu; }
    engine::Menu* getFlipMenu() const { return flipMenu; }
    engine::Menu* getEventItemMenu() const { return eventItemMenu; }
    engine::Sprite* getBackgroundBox() const { return backgroundBox; }
    const engine::Color3B& getThemeColor() const { return themeColor; }
    const std::string& getMotto() const { return motto; }
    bool getHasEventItem() const { return hasEventItem; }
    bool isDeletable() const { return deletable; }
    // The bottom row's button of a tag; null when the row lacks it.
    engine::MenuItem* bottomButton(int tag) const;
    // A label of a bottom-row button, found by its tag.
    engine::LabelTTF* bottomLabel(int buttonTag, int labelTag) const;

    // ---- pages (BuildingInfoResidence/Slots/Stimulate.cpp) ----
    void createResidencePage();
    void createArrivalCenterPage();
    engine::MenuItem* createCharacterJobButton(Human* human, int jobId, int index);
    engine::MenuItem* createResidenceImageWithHuman(Human* human, int slot);
    void updateHumanArrival();
    void SpeedUpButton(engine::Ref* sender = nullptr);
    void SpeedUpNow();
    void viewHuman(engine::Ref* sender = nullptr);
    void humanRefresh();
    void updateStimulateBar(bool working);
    void updateStimulateLabelTimer();
    void stimulateButton(engine::Ref* sender = nullptr);
    std::string getIncomeString() const;
    void toggleStimulateIcon(engine::Ref* sender = nullptr);
    void toggleTruncateMoney(engine::Ref* sender = nullptr);
    void createStatsInfoPanel();
    void createMoreInfoPanel();
    void createAboutPanel();
    void createDebugInfoPanel();
    void debugButton(engine::Ref* sender = nullptr);
    void gotoLink(engine::Ref* sender = nullptr);
    engine::LabelTTF* makeShadowLabel(const std::string& text, const engine::Point& point);
    engine::LabelTTF* make200x300Label(const std::string& text, const engine::Point& point);

    // Tags and timings of the pages' parts.
    static constexpr int WORK_STATUS_LABEL_TAG = 502;
    static constexpr int PRODUCTION_LABEL_TAG = 601;
    static constexpr int WORKING_TIME_LABEL_TAG = 900;
    static constexpr int HEART_MENU_TAG = 802;
    static constexpr int MORE_HOUSES_TAG = 3;
    static constexpr int COMING_CLONE_TAG = 4;
    static constexpr int ARRIVED_CLONE_TAG = 301;
    static constexpr int BLANK_BLINK_TAG = 405;
    static constexpr int SPLICING_MARK_TAG = 99999;
    static constexpr int ARRIVAL_REFRESH_TAG = 4051;
    static constexpr int ARRIVAL_PICTURE_Z = 8;
    static constexpr int MAX_RESIDENCE_SLOTS = 6;
    static constexpr int MINISTRY_OF_LOVE_TYPE = 96;
    static constexpr float ARRIVAL_REFRESH_SECONDS = 1.0f;
    static constexpr float STIMULATE_TICK_SECONDS = 1.0f;
    // Taken off the arrival countdown by the paid hurry.
    static constexpr int HURRY_ARRIVAL = BuildingActionRules::HURRY_ARRIVAL;
    // The schedule key of the working countdown.
    static constexpr const char* STIMULATE_TICK_KEY = "updateStimulateLabelTimer";

    // Whether the Arrival Center's paid hurry would do anything now: only
    // while its countdown runs, and not at the tutorial steps that ignore it.
    bool arrivalHurryOffered() const;
    // The resident slot of this residence that is reserved, or -1.
    int markedSlotHere() const;
    // The name a worker row shows: the priority names of the clone's job.
    static std::string displayNameOf(const Human* clone);
    // The STATS panel's multiplier line: the table's text with a x2 for a
    // full building with a Bank and one for a growth bubble, and its colour.
    struct MultiplierText {
        std::string text;
        engine::Color3B colour;
    };
    static MultiplierText multiplierText(const std::string& base, bool bankBuilt, bool full, bool growthBubble);
    // The legal page of an ABOUT button (tag 0, 1, 2) in a catalogue's
    // language, and the language code of a catalogue.
    static std::string legalLink(int tag, const std::string& catalogue);
    static std::string legalLanguageCode(const std::string& catalogue);
    // Where the legal pages live: the address ends in "legalapp/".
    static std::string legalPagesBase();

protected:
    // Where and how large a clone is drawn on a slot.
    struct ClonePictureLayout {
        float scale;
        engine::Point body;
        engine::Point front;
        engine::Point side;
        int bodyZ;
        int outfitZ;
        int tag;
        // Drawn in place of the clone's own body when set.
        const char* plainBody = nullptr;
    };
    void addClonePicture(engine::Node* slot, const Human* clone, const ClonePictureLayout& layout);
    // Tints a slot's frame, not the clone drawn on it.
    static void tintSlotFrame(engine::MenuItem* slot, const engine::Color3B& colour);
    engine::Point residenceSlotPosition(int slot) const;
    void markResidenceSlot(engine::MenuItem* button, int key);
    void showArrivalHurry(bool shown);
    void addHeartRow();
    std::vector<int> eligibleHeartRows() const;
    engine::Node* newPagePanel();
    void addPanelBackground(const char* picture, const engine::Point& at);
    // The first page hidden for a panel, as every page change does.
    void leaveFirstPage();
    // A hurry question is up and not yet answered.
    bool hurryAsked = false;

public:
    // ---- end of pages ----

    // ---- shortcut pages (BuildingInfoShortcuts.cpp) ----
    // The headline, text and button of a page that leads to another screen
    // (the clone gallery, the most wanted list, the secret jobs, the special
    // genes); false for a type without one. The button shows only once its
    // screen is built.
    bool addShortcutPage(int type);
    void openMostWantedGallery(engine::Ref* sender = nullptr);
    void accessSpecialJobsGallery(engine::Ref* sender = nullptr);
    void accessAchievement(engine::Ref* sender = nullptr);
    void showSecretJobInfo(engine::Ref* sender = nullptr);
    void showGuestList(engine::Ref* sender = nullptr);
    // ---- end of shortcut pages ----

    // ---- trading post, mine and visits (BuildingInfoTrading.cpp) ----
    // The pet shop's trading page; false for any other type.
    bool addTradingPage(int type);
    void initPetStore();
    // TRADE and SIGN IN / RECONNECT; each is offered only once its screen
    // exists (the log-in is handed in by whoever provides it).
    void showTradePopup(engine::Ref* sender = nullptr);
    // The mine's daily find: paid, then the page built again.
    void Mine(engine::Ref* sender = nullptr);
    // Ten seconds on the Financial Center's page count as a visit.
    void startFinancialCenterVisit(int type);
    void timerUpdate(float dt);
    // The tree page's "Harvest Resets In" line, every second; the popup
    // closes once the day's harvest starts again.
    void startTreeTime();
    void updateTreeTime();
    // ---- end of trading post, mine and visits ----

    // ---- the news page (BuildingInfoNews.cpp) ----
    static constexpr int NEWS_TYPE = 42;
    // The headline, text and the switch of the news ticker; false for any
    // other type.
    bool addNewsPage(int type);
    // Switches the ticker and the city's news bar.
    void NewsFeed(engine::Ref* sender = nullptr);
    // ---- end of the news page ----

    // ---- notices, switches and panels (BuildingInfoNotices.cpp) ----
    // The announcement, the support address, the switch of a setting, and
    // the telephone company's and advertising panels; each false for a type
    // without it.
    bool addAnnouncementPage(int type);
    bool addSupportPage(int type);
    bool addSwitchPage(int type);
    bool addTelephonePage(int type);
    bool addAdvertisingPage(int type);
    // The switch page's toggle: flips its setting.
    void toggleSpecialSetting(engine::Ref* sender = nullptr);
    // The telephone company's visit button and the advertising offer.
    void showFriendListForVisit(engine::Ref* sender = nullptr);
    void openLogin(engine::Ref* sender = nullptr);
    void viewBurstlyAd(engine::Ref* sender = nullptr);
    void confirmViewBurstlyAd();
    // ---- end of notices, switches and panels ----

    // ---- actions (BuildingInfoActions.cpp) ----
    void moveButton(engine::Ref* sender = nullptr);
    void deleteButton(engine::Ref* sender = nullptr);
    void dropdownYes() override;
    void dropdownNo() override;
    void callBlockForDropdownYes();
    void paintButton(engine::Ref* sender = nullptr);
    void toggleBuildingFlip(engine::Ref* sender = nullptr);
    void addBuildingUpgradeInfo();
    void buildingUpgrade(engine::Ref* sender = nullptr);
    void confirmBuildingUpgrade();
    // ---- end of actions ----

    // ---- the town hall's page (BuildingInfoTownHall.cpp) ----
    static constexpr int HINT_BADGE_TAG = 7101;
    static constexpr int HINT_BADGE_LABEL_TAG = 7102;
    // Help, shop and settings; the last two only once their screens exist.
    void createTownHallPage();
    // ---- end of the town hall's page ----

    // ---- hearts (BuildingInfoHearts.cpp) ----
    // The held heart, its full-size outline and the text that says to let go.
    static constexpr int HEART_SPRITE_TAG = 801;
    static constexpr int HEART_OUTLINE_TAG = 796;
    static constexpr int RELEASE_TEXT_TAG = 800;
    static constexpr int HEART_Z = 999;
    static constexpr float HEART_FLASH_SECONDS = 0.7f;
    static constexpr float EVENT_TICK_SECONDS = 1.0f;
    // The schedule key of the page's countdown.
    static constexpr const char* EVENT_TICK_KEY = "updateEventTime";
    // The heart pages: the pet shelter's daily pet, the heart research, the
    // four heart events and the daily hearts; false for any other type.
    bool addHeartPage(int type);
    // The heart press on a residence row: touch-down, full size, touch-up.
    void startHeartSystem(engine::Ref* sender = nullptr);
    void callBlockForHeartAnimation();
    void endHeartSystem(engine::Ref* item = nullptr);
    // The white flash that ends a collection, then close and collect.
    void heartCollectedAnimation();
    void callBlockForCollectHeart();
    void playHeartSfx();
    // The heart research: the question, then its Yes.
    void permReduceHeartAmount(engine::Ref* sender = nullptr);
    void confirmHeartSystemUpgrade();
    // The daily bonus hearts and the daily pet.
    void collectDailyHeart(engine::Ref* sender = nullptr);
    void confirmAllHeartCollected(engine::Ref* sender = nullptr);
    bool hasFreeAllHeartCollected() const;
    // Seconds to local midnight, kept as the page's own countdown.
    int getTimeToMidnightDiff();
    // The heart events bought with the stockpile: the question, then its Yes.
    void activateFirework(engine::Ref* sender = nullptr);
    void activateHighSpirit(engine::Ref* sender = nullptr);
    void activateGrowthBubble(engine::Ref* sender = nullptr);
    void activateZeniumLeak(engine::Ref* sender = nullptr);
    void confirmActivateFirework();
    void confirmActivateHighSpirit();
    void confirmActivateGrowthBubble();
    void confirmActivateZeniumLeak();
    // The page's countdown in its caption, every second until it runs out,
    // when the popup closes.
    void updateEventTime();
    int getCountdownSeconds() const { return countdownSeconds; }
    bool heartSoundPlaying() const { return heartLoopSoundId != 0; }

protected:
    void addHeartEventPage(int type);
    void addDailyHeartsPage();
    void addHeartResearchPage();
    void addDailyPetPage();
    void askToStartEvent(int type, void (BuildingInfo::*confirm)());
    void confirmStartEvent(int type);
    // A general alert of the city screen, translated.
    static void showAlert(const std::string& text);
    // A question banner on the city screen whose Yes runs `onYes` on this
    // popup; the menus are off until it is answered. False when none went up.
    bool askOnCity(const std::string& text, int background, void (BuildingInfo::*onYes)(), int z);

public:
    // ---- end of hearts ----

    // ---- spins (BuildingInfoSpins.cpp) ----
    static constexpr int COIN_SPIN_BOX_TAG = 406;
    static constexpr int SPIN_MARKER_TAG = 11;
    static constexpr int COST_LABEL_TAG = 402;
    // The arcade's and the casino's pages; false for any other type.
    bool addSpinPage(int type);
    // The arcade: the paid spin's question and its Yes, the daily free spin,
    // the flash, then the prize's packet.
    bool hasFreeSpin() const;
    void spinwheel(engine::Ref* sender = nullptr);
    void confirmSpinwheel();
    void confirmFreeSpinwheel(engine::Ref* sender = nullptr);
    void spinwheelCollectedAnimation();
    // The casino: the coin-spin box, SPIN and its question, the wheel's
    // turn, then the prize's packet; the loot table.
    void selectCasinoSpinType(engine::Ref* sender = nullptr);
    void startCasionSpin(engine::Ref* sender = nullptr);
    void confirmRegularSpin();
    void casinoSpinCollectedAnimation();
    void showLootTable(engine::Ref* sender = nullptr);
    // The coin-spin box's selection marker; null off the casino page.
    engine::Node* coinSpinMarker() const;

protected:
    void createArcadeUI();
    void createCasinoUI();
    // Opened on the city screen the popup was over, which it has left.
    static void callBlockForCollectArcadeSpinReward(CityScreen* city);
    static void callBlockForCollectCasinoSpinReward(CityScreen* city);

public:
    // ---- end of spins ----

    // ---- boosts and offers (BuildingInfoBoosts.cpp) ----
    static constexpr const char* COUNT_UP_TICK_KEY = "countUpEventTime";
    // The workaholic boost, the production figures, the land for Zenium,
    // the mine, the observatory, the daily formula, the raised harvest
    // limit and the event timer; false for any other type.
    bool addBoostPage(int type);
    void activateWorkaholic(engine::Ref* sender = nullptr);
    void confirmActivateWorkaholic();
    void increaseTreeZeniumCap(engine::Ref* sender = nullptr);
    void confirmIncreaseTreeZeniumCap();
    void expandTerrain(engine::Ref* sender = nullptr);
    void confirmExpandTerrain();
    // The city's next background.
    void observatory(engine::Ref* sender = nullptr);
    bool shouldEnableZeniumMineButton() const;
    // Today's gene formula, the same for the rest of the day.
    std::string getRandomFormula();
    // The event's time so far in the caption, every second.
    void countUpEventTime();

protected:
    void addWorkaholicPage();
    void addProductionPage();
    void addLandForZeniumPage();
    void addMinePage();
    void addObservatoryPage();
    void addDailyFormulaPage();
    void addHarvestPage();
    void addEventTimerPage();

public:
    // ---- end of boosts and offers ----
    // ---- the altar (BuildingInfoAltar.cpp) ----
    static constexpr int ALTAR_SUBJECT_TAG = 401;
    static constexpr int ALTAR_BALANCE_TAG = 402;
    static constexpr int ALTAR_CLONE_TAG = 301;
    // The altar's page: the Muzenium balance, the subject box with the
    // clone at the altar, MUTATE and the next level's price; false for any
    // other type.
    bool addAltarPage(int type);
    void createAltarUI();
    // The clone at the altar drawn in the subject box, its next level and
    // price under it; nothing without a clone.
    void refreshAltar(engine::Node* subjectBox);
    // The subject box: the altar clone page for the clone, or a notice.
    void clickHumanInAltar(engine::Ref* sender = nullptr);
    // MUTATE: the refusals, else the question; its Yes mutates.
    void increaseHumanLevel(engine::Ref* sender = nullptr);
    void confirmIncreaseHumanLevel();
    static int returnHumanLeveUpgradeCost(int level);
    // The formula of the day, drawn and stored; null when the jobs table
    // offers none.
    static engine::String* createNewRandomFormula();
    // The subject box of the altar's menu; null off the altar's page.
    engine::Node* altarSubjectBox() const;

protected:
    // The clone the MUTATE question was asked about: the Yes mutates only
    // that one, if it is still at the altar.
    engine::Retained<Human> altarSubject;
    // The alert or banner of a refused mutation.
    void showMutationRefusal(AltarRules::Mutation refusal);

public:
    // ---- end of the altar ----

    // A cell without building that has a page of its own: a tree, decor,
    // road, waterway or ground tiles.
    static bool holdsGroundContent(const Terrain* cell);
    // A table's or save's whole number, held as a number or as text; 0 for
    // anything else.
    static int wholeNumber(const engine::Ref* value);

protected:
    // The frame shared by the building pages: background, title, workers.
    void addFrame(int type);
    void addFlipSwitch(int type);
    void addPageTail(int type);
    void playBuildingSound(const std::string& category);
    void addEventItem(const std::string& event);
    // Removes the current centre panel and the upgrade block.
    void removePanels();
    // The middle button of the bottom row, as the cell's kind makes it.
    engine::MenuItem* createMiddleButton(const engine::Color3B& color);
    void setMenusTouchable(bool touchable);

    // Members, in the order the pages know them. Nodes are children of the
    // popup (weak) unless said otherwise.
    engine::Node* adsBridge = nullptr; // retained
    engine::Point cellLocation;
    engine::Menu* residentMenu = nullptr;
    engine::Menu* bottomMenu = nullptr;
    engine::Menu* speedUpMenu = nullptr;
    engine::LabelTTF* arrivalLabel = nullptr;
    engine::LabelTTF* stimulateTimerLabel = nullptr;
    engine::LabelTTF* discountLabel = nullptr;
    std::array<engine::Sprite*, 3> arrivalPlaceholders{};
    engine::Sprite* workStatusSprite = nullptr;
    engine::Sprite* coinSpinIcon = nullptr;
    std::array<engine::MenuItem*, 3> arrivalSlotNodes{};
    engine::Node* firstPageNode = nullptr;
    engine::Node* pagePanel = nullptr;
    engine::Node* upgradeBlock = nullptr;
    engine::MenuItem* giftButton = nullptr;
    std::string motto;
    bool hasEventItem = false;
    engine::Sprite* backgroundBox = nullptr;
    int currentPage = FIRST_PAGE;
    engine::Color3B themeColor{255, 255, 255};
    // Retained: a reload of the save frees the game state's cells while a
    // page may still be up, and the page's timers read its cell.
    Terrain* terrain = nullptr;
    bool deletable = false;
    engine::Menu* flipMenu = nullptr;
    engine::Menu* eventItemMenu = nullptr;
    int countdownSeconds = 0;
    // The heart press's looping sound; 0 when none plays.
    unsigned int heartLoopSoundId = 0;
    // The harvest window's seconds left at the last look of the tree page.
    int harvestSecondsShown = 0;
};
