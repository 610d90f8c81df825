#pragma once

#include "engine/base/Geometry.h"
#include "engine/menu/MenuItem.h"
#include "ui/PopupUIBase.h"

#include <string>
#include <vector>

namespace engine {
class Array;
class MenuItem;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
} // namespace engine

class NoSwallowMenu;
class PixelatedLabel;
class PointArrayAdd;

// The splicing lab: the player picks a known job on each side, from a
// column of job categories and then the category's job list, and the lab
// shows what the two genes make, whether it can be spliced now and the land
// its free workplace will need. The splice button reserves that land and
// starts the splice on the clone whose popup opened the lab.
//
// The four lists are scrolled by hand: the city screen feeds a one-finger
// drag into MoveLeftMenu1 .. MoveRightMenu2 and the release into
// BounceLeftMenu1 .. BounceRightMenu2 while this is UI page 7. A drag of
// more than 10 points makes the next row tap only end the drag.
//
// The lab is always the child with tag 45 of the node holding it. The
// animal and mission labs derive from it.
class SpliceInfo : public PopupUIBase {
public:
    static constexpr int kUIPage = toInt(UIPage::SpliceLab);
    static constexpr int kDerivedUIPage = toInt(UIPage::DerivedSpliceLab);
    static constexpr int kCloneInfoPage = toInt(UIPage::CloneInfo);
    static constexpr int kRowLabelTag = 8888;
    static constexpr int kSelectedMarkerZ = 6;
    // Rows, in the lists' own space.
    static constexpr int kRowPitch = 28;
    static constexpr int kTopRowY = 248;
    static constexpr int kBandLow = 65;
    static constexpr int kBandHigh = 280;
    // Drags beyond this many points turn the next tap into the drag's end.
    static constexpr int kTapSlack = 10;
    static constexpr float kFlingTick = 0.03f;
    static constexpr float kSnapSeconds = 0.2f;
    static constexpr int kHandActionTag = 1600;
    static constexpr int kTutorialLayerTag = 20002;
    static constexpr int kTutorialOpenStep = 11;
    static constexpr int kTutorialPickStep = 12;
    static constexpr const char* kAlreadySplicing = "ALREADY SPLICING THIS JOB";

    static SpliceInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    // The clone popup's SPLICE ME! opens the lab through this.
    static void registerLab();
    ~SpliceInfo() override;

    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    virtual bool initCustomPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    virtual void createGenericUI();
    void backToPrevScreen() override;

    virtual engine::Sprite* getSpliceSprite() const { return spliceSprite; }
    virtual void setSpliceSprite(engine::Sprite* sprite);
    virtual int getSpliceOK() const { return spliceOK; }
    virtual void setSpliceOK(int job) { spliceOK = job; }
    virtual engine::Sprite* getLeftSelectedSprite() const { return leftSelectedSprite; }
    virtual void setLeftSelectedSprite(engine::Sprite* sprite);
    virtual engine::Sprite* getRightSelectedSprite() const { return rightSelectedSprite; }
    virtual void setRightSelectedSprite(engine::Sprite* sprite);
    virtual int getLeftBox() const { return leftBox; }
    virtual void setLeftBox(int job) { leftBox = job; }
    virtual int getRightBox() const { return rightBox; }
    virtual void setRightBox(int job) { rightBox = job; }
    virtual int getLeftCount() const { return leftCount; }
    virtual void setLeftCount(int rows) { leftCount = rows; }
    virtual int getRigthCount() const { return rightCount; }
    virtual void setRightCount(int rows) { rightCount = rows; }
    virtual int getTouchMove() const { return touchMove; }
    virtual void setTouchMove(int points) { touchMove = points; }
    virtual bool getDisableScrollTouch() const { return disableScrollTouch; }
    virtual void setDisableScrollTouch(bool disabled) { disableScrollTouch = disabled; }
    virtual NoSwallowMenu* getMenu1() const { return menu1; }
    virtual NoSwallowMenu* getMenu2() const { return menu2; }
    virtual const std::vector<int>& getLeftMenu2JobNumber() const { return leftMenu2JobNumber; }
    virtual const std::vector<int>& getRightMenu2JobNumber() const { return rightMenu2JobNumber; }
    virtual int getCategoryCount() const { return categoryCount; }
    virtual void setCategoryCount(int rows) { categoryCount = rows; }
    virtual PointArrayAdd* getLeftMenu2Position() const { return leftMenu2Position; }
    virtual PointArrayAdd* getRightMenu2Position() const { return rightMenu2Position; }
    virtual PointArrayAdd* getMenu1Position() const { return menu1Position; }
    virtual int getLeftCurrentState() const { return leftCurrentState; }
    virtual void setLeftCurrentState(int state) { leftCurrentState = state; }
    virtual int getRightCurrentState() const { return rightCurrentState; }
    virtual void setRightCurrentState(int state) { rightCurrentState = state; }

    // Side 0 is the left column or list, 1 the right.
    virtual void addCategoryButtonToMenu(int side);
    virtual engine::MenuItemSprite* createCategoryButton(int category, int side);
    virtual engine::MenuItemSprite* createJobButtonWithMenu(int side, int job, const engine::Color3B& colour);
    virtual void ChangeCategory(engine::Ref* sender);
    virtual void SpliceButton(engine::Ref* sender);
    virtual void Splice();
    // The rows in ascending byte order of their labels' texts.
    virtual void sort(std::vector<engine::MenuItemSprite*>& rows);
    virtual void SetSelectedProfession(int job, bool left, const engine::Color3B& colour);

    void getAvailableJob();
    void LeftBoxClick(engine::Ref* sender);
    void RightBoxClick(engine::Ref* sender);
    void LeftBoxBack(engine::Ref* sender);
    void RightBoxBack(engine::Ref* sender);

    // Scrolling, from the city screen: only the delta's y is used; the
    // release's float is not.
    void MoveLeftMenu1(const engine::Point& delta);
    void MoveLeftMenu2(const engine::Point& delta);
    void MoveRightMenu1(const engine::Point& delta);
    void MoveRightMenu2(const engine::Point& delta);
    void BounceLeftMenu1(float, int speed);
    void BounceLeftMenu2(float, int speed);
    void BounceRightMenu1(float, int speed);
    void BounceRightMenu2(float, int speed);
    void UpdateLeftMenu1(float dt);
    void UpdateLeftMenu2(float dt);
    void UpdateRightMenu1(float dt);
    void UpdateRightMenu2(float dt);
    void SwitchLeftMenu1Visible(float dt);
    void SwitchLeftMenu2Visible(float dt);
    void SwitchRightMenu1Visible(float dt);
    void SwitchRightMenu2Visible(float dt);
    void UnscheduleSwitchLeftMenu1();
    void UnscheduleSwitchLeftMenu2();
    void UnscheduleSwitchRightMenu1();
    void UnscheduleSwitchRightMenu2();

    void notEnoughTerrainAnimation();
    static bool isSpecialJob(int job);
    static std::string getSpecialCloneImage(int job);

    // The first-run tutorial's steps.
    void delayInitAction();
    void CheckBlackLayer(float dt);
    void DelayTutorialAction10();
    void tutorialDelayAction1();
    void tutorialDelayAction2();
    void tutorialDelayAction3();
    void tutorialDelayAction4();

    // What the lab shows, for the city screen and tests.
    NoSwallowMenu* getLeftCategoryMenu() const { return leftCategoryMenu; }
    NoSwallowMenu* getRightCategoryMenu() const { return rightCategoryMenu; }
    engine::Node* getLeftPortrait() const { return leftPortrait; }
    engine::Node* getRightPortrait() const { return rightPortrait; }
    engine::Sprite* getLeftBody() const { return leftBody; }
    engine::Sprite* getRightBody() const { return rightBody; }
    engine::MenuItemSprite* getSpliceButtonItem() const { return spliceButton; }
    PixelatedLabel* getLandLabel() const { return landLabel; }
    const engine::Color3B& getLandColor() const { return landColor; }
    int getLandRequired() const { return landRequired; }
    bool getNeedsLand() const { return needsLand; }
    bool getEnoughLand() const { return enoughLand; }
    int getLeftMenu1Offset() const { return leftMenu1Offset; }
    int getLeftMenu2Offset() const { return leftMenu2Offset; }
    int getRightMenu1Offset() const { return rightMenu1Offset; }
    int getRightMenu2Offset() const { return rightMenu2Offset; }
    float getLeftMenu2Speed() const { return leftMenu2Speed; }
    // The rows of a list, by row tag (top first); side 0 or 1, categories
    // or jobs.
    std::vector<engine::MenuItemSprite*> rowsOf(int side, bool jobs) const;

protected:
    // One of the four hand-scrolled lists.
    enum class List { LeftCategories, LeftJobs, RightCategories, RightJobs };
    struct ListState {
        NoSwallowMenu* menu;
        int* offset;
        float* speed;
        PointArrayAdd* base;
        int rows;
        bool left;
    };
    ListState listState(List list);
    static const char* listKey(List list);
    void moveList(List list, const engine::Point& delta);
    void bounceList(List list, int speed);
    void flingTick(List list);
    void snapList(List list, int target, float refreshSeconds);
    void refreshVisible(List list);
    void stopRefresh(List list);
    float refreshSeconds(List list) const;
    // A consumed tap: ends the drag and reports it.
    bool consumeDraggedTap();
    void boxClicked(engine::Ref* sender, bool left);
    void boxBack(bool left);
    // Lays the rows out from row index `firstIndex` down, each tagged with its
    // index, its number (the row's user data) and position recorded; returns
    // the index after the last.
    int layOutRows(NoSwallowMenu* menu, const std::vector<engine::MenuItemSprite*>& rows, int firstIndex,
                   PointArrayAdd* positions, std::vector<int>* jobNumbers);
    // A category tap's list, emptied and shown with its BACK row in the
    // category's colour; returns the list.
    NoSwallowMenu* startList(bool left, const engine::Color3B& colour);
    // The list of `rows` rows (BACK included) replaces the side's column.
    void showList(bool left, int rows);
    // The lab's rows: the picture tinted, a label, the picked row's marker.
    static engine::MenuItemSprite* rowItem(const engine::MenuCallback& action, const engine::Color3B& tint);
    static PixelatedLabel* rowLabel(engine::Node* row, const std::string& text, const engine::Point& at, float size = 12);
    static engine::Sprite* addMarker(engine::Node* row);
    static engine::Color3B rowColour(const engine::MenuItemSprite* row);
    void showLandLabel(const engine::Color3B& colour, int land);
    // A side's portrait emptied, with a new frame in the pick's colour;
    // returns its holder.
    engine::Node* freshPortrait(bool left, const engine::Color3B& colour);
    // The hand again after a while, placed by `action`.
    void showHandLater(void (SpliceInfo::*action)());
    void resetPositionArrays();
    bool inTutorialStep(int step) const;

    NoSwallowMenu* leftCategoryMenu = nullptr; // children
    NoSwallowMenu* rightCategoryMenu = nullptr;
    engine::Sprite* leftBody = nullptr; // inside the portraits
    engine::Sprite* rightBody = nullptr;
    engine::Node* leftPortrait = nullptr; // children
    engine::Node* rightPortrait = nullptr;
    engine::Sprite* leftFrame = nullptr;
    engine::Sprite* rightFrame = nullptr;
    engine::MenuItemSprite* spliceButton = nullptr;
    int leftMenu1Offset = 0;
    int rightMenu1Offset = 0;
    int leftMenu2Offset = 0;
    int rightMenu2Offset = 0;
    float leftMenu1Speed = 0;
    float leftMenu2Speed = 0;
    float rightMenu1Speed = 0;
    float rightMenu2Speed = 0;
    bool enoughLand = false;
    bool needsLand = false;
    PixelatedLabel* landLabel = nullptr;
    engine::Color3B landColor{255, 255, 255};
    int landRequired = 0;
    engine::Sprite* spliceSprite = nullptr; // retained
    int spliceOK = -1;
    engine::Sprite* leftSelectedSprite = nullptr; // retained
    engine::Sprite* rightSelectedSprite = nullptr;
    int leftBox = 0;
    int rightBox = 0;
    int leftCount = 0;
    int rightCount = 0;
    int touchMove = 0;
    bool disableScrollTouch = false;
    NoSwallowMenu* menu1 = nullptr; // children
    NoSwallowMenu* menu2 = nullptr;
    std::vector<int> leftMenu2JobNumber;
    std::vector<int> rightMenu2JobNumber;
    int categoryCount = 0;
    PointArrayAdd* leftMenu2Position = nullptr; // retained
    PointArrayAdd* rightMenu2Position = nullptr;
    PointArrayAdd* menu1Position = nullptr;
    int leftCurrentState = 1;
    int rightCurrentState = 1;
};
