// The lab's frame: creation, the layout, the way back to the clone popup
// and the first-run tutorial's steps on opening.

#include "clones/SpliceInfo.h"

#include "city/NoSwallowMenu.h"
#include "clones/HumanInfo.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/PointArrayAdd.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"

namespace {

constexpr int kLabType = 8;
constexpr int kPortraitZ = 4;
constexpr int kTextZ = 4;
constexpr float kTipWidth = 280;
constexpr int kSpliceButtonZ = 99;
constexpr int kTutorialLayerZ = 29;
constexpr std::uint8_t kTutorialLayerOpacity = 124;
constexpr float kHandDelay = 5;
constexpr float kBlackLayerCheck = 0.5f;
constexpr std::size_t kPositionsCapacity = 32;

SharedData* game() { return SharedData::getInstance(); }

using placed::label;

// Z 0 places the lists behind the frame picture, which createGenericUI adds at 1.
NoSwallowMenu* listMenu(engine::Node* parent, const engine::Point& at)
{
    NoSwallowMenu* menu = NoSwallowMenu::create();
    menu->setPosition(at);
    parent->addChild(menu, 0);
    return menu;
}

} // namespace

SpliceInfo* SpliceInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<SpliceInfo>(type, showBack, delegate);
}

void SpliceInfo::registerLab()
{
    // Hands the clone popup a maker function, so it can open the lab as a plain node without
    // naming this class. The type and the back button are fixed here; only the delegate comes from
    // the caller.
    HumanInfo::setSpliceLabMaker([](PopupUIBaseDelegate* delegate) -> engine::Node* {
        return createPopup(kLabType, true, delegate);
    });
}

// Gives back the references taken through assignRetained. An entry is null when it was never set,
// for instance after a failed init or when no row was picked. The other node pointers are
// children, released with the node tree, so they must not be added here, while a new retained
// member must.
SpliceInfo::~SpliceInfo()
{
    const std::initializer_list<engine::Ref*> held{spliceSprite, leftSelectedSprite, rightSelectedSprite,
                                                   leftMenu2Position, rightMenu2Position, menu1Position};
    for (engine::Ref* object : held) {
        if (object) {
            object->release();
        }
    }
}

// The extra reference keeps the sprite valid even after it is removed from its parent, so the
// pointer can still be used when the picture is swapped.
void SpliceInfo::setSpliceSprite(engine::Sprite* sprite) { engine::assignRetained(spliceSprite, sprite); }
void SpliceInfo::setLeftSelectedSprite(engine::Sprite* sprite) { engine::assignRetained(leftSelectedSprite, sprite); }
void SpliceInfo::setRightSelectedSprite(engine::Sprite* sprite) { engine::assignRetained(rightSelectedSprite, sprite); }

bool SpliceInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    // The page number is what makes the city screen send its drags to this lab, so it is set as
    // soon as the base popup stands.
    game()->setCurrentUIPage(kUIPage);
    createGenericUI();
    const engine::Point c = getCenter();

    // Wide enough for one line: two would reach into the lists' band above
    // or the frame below.
    PixelatedLabel* tip = PixelatedLabel::create(_("TIP: TRY SPLICING TWO OF THE SAME TYPE OF GENE"), constants::STD_FONT(),
                                                 12, {kTipWidth, 50}, engine::TextHAlignment::Center,
                                                 engine::TextVAlignment::Center);
    tip->setPosition(c + engine::Point(-3, -190));
    textcolour::mute(tip);
    addChild(tip, kTextZ);
    landLabel = label(_("LAND REQUIRED:"), 12, c + engine::Point(-3, 63));
    landLabel->setVisible(false);
    addChild(landLabel, kTextZ);

    // Both columns are locked while the opening step runs; CheckBlackLayer later unlocks the left
    // one. The lists must already exist here, so this stays after createGenericUI. The zero delay
    // moves the tutorial out of init to a later tick.
    if (inTutorialStep(kTutorialOpenStep)) {
        leftCategoryMenu->setTouchEnabled(false);
        rightCategoryMenu->setTouchEnabled(false);
        scheduleOnce([this](float) { delayInitAction(); }, "delayInitAction", 0);
    }
    needsLand = false;
    return true;
}

// Entry for the derived labs: the same widgets under another UI page, but without the tip, the
// land label or the opening tutorial. As landLabel is created only in initPopup, it is still null
// after this one.
bool SpliceInfo::initCustomPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    game()->setCurrentUIPage(kDerivedUIPage);
    createGenericUI();
    return true;
}

void SpliceInfo::createGenericUI()
{
    const engine::Point c = getCenter();
    PixelatedSprite* background = PixelatedSprite::createWithSpriteFrameName("CharacterSplicebg_frame.png");
    background->setPosition(c);
    addChild(background, 1);

    // The holder places the whole portrait, so its frame and body are positioned relative to it.
    // The two holders stand 75 points either side of the centre.
    leftPortrait = engine::Node::create();
    leftPortrait->setPosition(c + engine::Point(-75, 110));
    addChild(leftPortrait, kPortraitZ);
    leftFrame = PixelatedSprite::createWithSpriteFrameName("CharacterSplicebox.png");
    leftPortrait->addChild(leftFrame, 2);
    rightPortrait = engine::Node::create();
    rightPortrait->setPosition(c + engine::Point(75, 110));
    addChild(rightPortrait, kPortraitZ);
    rightFrame = PixelatedSprite::createWithSpriteFrameName("CharacterSplicebox.png");
    rightPortrait->addChild(rightFrame, 2);

    const engine::Point leftLists = c + engine::Point(-60, -240);
    const engine::Point rightLists = c + engine::Point(60, -240);
    // A side's category column and job list share one position, so just one of them may be visible
    // at a time. The columns start visible, and menu1 (left) and menu2 (right) start hidden.
    leftCategoryMenu = listMenu(this, leftLists);
    menu1 = listMenu(this, leftLists);
    rightCategoryMenu = listMenu(this, rightLists);
    menu2 = listMenu(this, rightLists);
    menu1->setVisible(false);
    menu2->setVisible(false);

    spliceButton = engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName("Splice_normal.png"),
                                                  PixelatedSprite::createWithSpriteFrameName("Splice_pressed.png"),
                                                  engine::menuCallback(this, &SpliceInfo::SpliceButton));
    engine::Menu* buttonMenu = engine::Menu::createWithItem(spliceButton);
    buttonMenu->setPosition(c + engine::Point(0, 100));
    addChild(buttonMenu, kSpliceButtonZ);
    PixelatedSprite* preview = PixelatedSprite::createWithSpriteFrameName("Splice_NoCombo.png");
    preview->setPosition({28, 27});
    spliceButton->addChild(preview, 1);
    // The preview is a child of the button and is also retained here, so that it can be replaced
    // later through the setter.
    setSpliceSprite(preview);

    addChild(label(_("SELECT GENETIC MATERIAL"), 16, c + engine::Point(2, 44)), kTextZ);
    PixelatedLabel* watermark = label(_("ZENARA CORP."), 24, c + engine::Point(5, 165));
    watermark->setOpacity(25);
    addChild(watermark, kTextZ);

    // No result yet, in step with the preview picture set above; -1 is also the member's initial
    // value.
    spliceOK = -1;
    leftCurrentState = 1;
    rightCurrentState = 1;
    leftMenu2JobNumber.clear();
    rightMenu2JobNumber.clear();
    resetPositionArrays();
    // The rows come on the next frame, once the lab stands on the screen.
    scheduleOnce([this](float) { getAvailableJob(); }, "getAvailableJob", 0);
}

// Swaps in three empty arrays and drops the references to the old ones, so a pointer obtained
// earlier from a position getter should not be kept across this call.
void SpliceInfo::resetPositionArrays()
{
    engine::assignRetained(leftMenu2Position, PointArrayAdd::create(kPositionsCapacity));
    engine::assignRetained(rightMenu2Position, PointArrayAdd::create(kPositionsCapacity));
    engine::assignRetained(menu1Position, PointArrayAdd::create(kPositionsCapacity));
}

// Runs after init has returned and goes through a virtual method, so a derived lab can fill the
// two columns with its own rows.
void SpliceInfo::getAvailableJob()
{
    addCategoryButtonToMenu(0);
    addCategoryButtonToMenu(1);
}

// Restores the popup beneath the lab. A clone popup is shown, has its stats refreshed and its menu
// enabled; another kind of popup is just made visible. The UI page changes in either case, even
// with no city screen.
void SpliceInfo::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    game()->setCurrentUIPage(kCloneInfoPage);
    if (CityScreen* layer = getCityScreen()) {
        if (auto* clonePopup = dynamic_cast<HumanInfo*>(layer->getPopupLayer())) {
            clonePopup->setVisible(true);
            clonePopup->RefreshStats();
            clonePopup->EnableMenu();
        } else if (engine::Node* popup = layer->getPopupLayer()) {
            popup->setVisible(true);
        }
    }
    // Stays last: removal can drop the final reference to the lab, so no member may be touched
    // after it.
    removeFromParentAndCleanup(true);
}

// ---- the first-run tutorial ----

bool SpliceInfo::inTutorialStep(int step) const { return game()->getTutorialCount() == step; }

// Redraws the tutorial and dims the city with a black layer of opacity 124 out of 255, a little
// under half. The layer is found again by its tag, and its disappearance is the signal
// CheckBlackLayer polls for.
void SpliceInfo::delayInitAction()
{
    CityScreen* layer = getCityScreen();
    if (!layer) {
        return;
    }
    layer->clearTutorial();
    layer->doTutorial();
    engine::LayerColor* black = engine::LayerColor::create({0, 0, 0, kTutorialLayerOpacity});
    layer->cityLayer()->addChild(black, kTutorialLayerZ, kTutorialLayerTag);
    schedule([this](float dt) { CheckBlackLayer(dt); }, "CheckBlackLayer", kBlackLayerCheck);
}

void SpliceInfo::CheckBlackLayer(float)
{
    CityScreen* layer = getCityScreen();
    // While the layer is still there, wait for the next poll; its removal is therefore noticed up
    // to half a second late. A missing city screen also ends the polling.
    if (layer && layer->cityLayer()->getChildByTag(kTutorialLayerTag)) {
        return;
    }
    unschedule("CheckBlackLayer");
    showHandLater(&SpliceInfo::DelayTutorialAction10);
    leftCategoryMenu->setTouchEnabled(true);
    if (layer) {
        layer->addSpliceTutorial(101);
    }
}

// Keeps at most one hand pending or on show: the waiting action and the present hand are both
// removed before a new wait begins. Called at 0 seconds and again at 3, the first wait is
// cancelled and the hand comes at 8, not at 5.
void SpliceInfo::showHandLater(void (SpliceInfo::*action)())
{
    stopActionByTag(kHandActionTag);
    removeChildByTag(kTutorialHandTag);
    engine::Action* later = engine::Sequence::create(engine::DelayTime::create(kHandDelay), engine::CallFunc::create(this, action));
    // Without this tag the next call could not find the waiting action to stop it.
    later->setTag(kHandActionTag);
    runAction(later);
}

// CallFunc takes a method without arguments, so each pair of step and hand position needs its own
// small method to pass to showHandLater.
void SpliceInfo::DelayTutorialAction10() { AddHandForTutorialNum(11, 1); }
void SpliceInfo::tutorialDelayAction1() { AddHandForTutorialNum(kTutorialPickStep, 1); }
void SpliceInfo::tutorialDelayAction2() { AddHandForTutorialNum(kTutorialPickStep, 2); }
void SpliceInfo::tutorialDelayAction3() { AddHandForTutorialNum(kTutorialPickStep, 3); }
void SpliceInfo::tutorialDelayAction4() { AddHandForTutorialNum(kTutorialPickStep, 4); }
