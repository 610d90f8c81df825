#pragma once

#include "clones/MissionSpliceTarget.h"
#include "progression/MissionSlotRules.h"
#include "ui/DropdownUIDelegate.h"
#include "ui/PopupUIBase.h"
#include "ui/PopupUIBaseDelegate.h"

#include <functional>
#include <string>

namespace engine {
class Menu;
class MenuItem;
class Node;
class Ref;
} // namespace engine
class MissionSystem;

// Mission control (popup 25): the six mission slots, and the page of a
// mission with its nine requirement cells and SKIP, COMPLETE and BUYOUT.
// What a slot offers and what completing takes are the rules'
// (MissionSlotRules, MissionCellRules); the screen shows what they decide.
class MissionMenu : public PopupUIBase,
                    public DropdownUIDelegate,
                    public PopupUIBaseDelegate,
                    public MissionSpliceTarget {
public:
    static constexpr int kBannerTag = 401;
    static constexpr int kFirstTimeBannerZ = 99;
    static constexpr int kHighlightTag = 405;
    static constexpr int kReservedBoxTag = 406;
    static constexpr int kLockTag = 410;
    static constexpr int kStarTag = 415;
    static constexpr int kCloneTag = 301;
    static constexpr int kLabelTag = 400;
    static constexpr int kSpliceTag = 45;
    // Over the page and the cells, under the first-time banners.
    static constexpr int kSpliceZ = 50;
    static constexpr float kEnableDelay = 0.05f;

    enum State { kSlotList = 1, kMissionPage = 2, kSplicing = 3 };

    static MissionMenu* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    using PopupUIBase::initPopup;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    ~MissionMenu() override;

    // Joins the popup switch as popup 25.
    static void registerInSwitch();

    // The slot list, and the page of a slot's mission.
    void showMissionMenu();
    void viewMission(int slot);
    // The page's buttons and the questions they ask.
    void skipMission();
    void confirmSkip();
    void completeMission();
    void confirmCompleteMission();
    void buyout();
    void confirmBuyout(int price);
    // Taps on the cells.
    void openSplice(int cell);
    void animalFeedback(int cell);
    void markOrUnmarkAnimal(int cell);

    void backToPrevScreen() override;
    void EnableMenu() override;
    void DisableMenu() override;
    void dropdownNo() override;
    void dropdownYes() override {}
    void didClosePopupUI() override {}
    void refreshSlotWithClone(int job, int cell) override;

    int getScreenState() const { return screenState; }
    int getCurrentSlot() const { return currentSlot; }
    int getCurrentMissionId() const { return currentMissionId; }
    const MissionCellRules::Page& getPage() const { return page_; }
    // What the slot list shows of a slot: its mission, or -1 for the empty
    // card or no card.
    int cardMission(int slot) const;
    engine::Menu* getCardMenu() const { return cardMenu_; }
    engine::Menu* getCellMenu() const { return cellMenu_; }
    engine::Menu* getBottomMenu() const { return bottomMenu_; }
    // The tag of a bottom button (0 SKIP, 1 COMPLETE, 2 BUYOUT); negative
    // when it does nothing.
    int bottomTag(int button) const;
    static std::string getEggName(int egg);

private:
    void createMissionMenu();
    engine::MenuItem* createCard(int slot);
    void createMissionInfo();
    engine::MenuItem* createCell(const MissionCellRules::Cell& cell);
    void drawJob(engine::Node* item, int job, bool met);
    void drawAnimal(engine::Node* item, const MissionCellRules::Cell& cell, bool met);
    void drawCurrency(engine::Node* item, const MissionCellRules::Cell& cell);
    void drawEgg(engine::Node* item, const MissionCellRules::Cell& cell);
    void addHighlight(engine::Node* item);
    void addCellLabel(engine::Node* item, const std::string& text);
    void createBottomMenu();
    void rebuildPage();
    void giveReward(const MissionSlotRules::Reward& reward);
    void askQuestion(const std::string& text, const std::function<void()>& yes);
    void showFirstTimeBanner(const char* key, const std::string& text);
    void openMissionSplice(int job, int cell);
    void alert(const std::string& text);
    void setMenusEnabled(bool enabled);

    MissionSystem* missions_ = nullptr;
    int screenState = kSlotList;
    int currentSlot = -1;
    int currentMissionId = -1;
    MissionCellRules::Page page_;
    int cardMissions_[7] = {-1, -1, -1, -1, -1, -1, -1};
    engine::Node* listNode_ = nullptr;   // children
    engine::Node* pageNode_ = nullptr;
    engine::Menu* cardMenu_ = nullptr;
    engine::Menu* cellMenu_ = nullptr;
    engine::Menu* bottomMenu_ = nullptr;
    engine::MenuItem* cellItems_[MissionCellRules::kCells] = {};
    int bottomTags_[3] = {-1, -1, -1};
    bool easterSheet_ = false;
};
