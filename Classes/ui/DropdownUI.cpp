/*
 * Builds a banner above the top edge of the screen and slides it down into view. The type chooses
 * the text style, buttons, sound and slide distance, while the kind chooses the background picture
 * and whether the screen is dimmed at once. Taps and the back key end in answer, which runs the
 * stored action for that button or, without one, calls the delegate, and then closes the banner. A
 * popup acting as delegate adopts the banner during initialisation and is told to forget it after
 * an answer; openerGone cuts the ties from the other side.
 */
#include "ui/DropdownUI.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "ui/DropdownUIDelegate.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupUIBase.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

namespace {

constexpr const char* kArrivalSound = "extra_03.mp3";
constexpr const char* kNotEnoughSound = "nega tap_02.mp3";
constexpr const char* kNoSound = "tap_01.mp3";
constexpr float kSoundDelay = 0.1f;
constexpr float kFontSize = 12;
const engine::Color3B kCyan(0, 226, 255);
const engine::Color3B kWhite(255, 255, 255);

// The screen's edges the banner is laid out against.
struct Edges {
    float top;
    float right;
    float cx;
};

// Top and right are the visible origin plus the visible size, so an origin of 0 and a height of
// 480 put the top at 480. Offsets added to the top therefore lie off screen until the banner has
// slid in.
Edges screenEdges()
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Point origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    return {origin.y + size.height, origin.x + size.width, SharedData::getInstance()->getCenterPoint().x};
}

// The tag is how setButtonVisible finds the button again later.
engine::MenuItemImage* imageItem(const char* normal, const char* pressed, engine::MenuCallback action, int tag)
{
    engine::MenuItemImage* item = engine::MenuItemImage::create(normal, pressed, std::move(action));
    item->setTag(tag);
    return item;
}

} // namespace

DropdownUI* DropdownUI::createDropdownWithText(engine::String* text, int type, int kind, bool autoDismiss,
                                               DropdownUIDelegate* delegate)
{
    return createDropdownWithText(text ? text->getCString() : std::string(), type, kind, autoDismiss, delegate);
}

DropdownUI* DropdownUI::createDropdownWithText(const std::string& text, int type, int kind, bool autoDismiss,
                                               DropdownUIDelegate* delegate)
{
    auto* banner = new DropdownUI();
    if (!banner->initDropdownWithText(text, type, kind, autoDismiss, delegate)) {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

// Passing null to assignRetained gives back the references held on the two actions.
DropdownUI::~DropdownUI()
{
    engine::assignRetained(yesAction_, static_cast<engine::CallFuncO*>(nullptr));
    engine::assignRetained(noAction_, static_cast<engine::CallFuncO*>(nullptr));
}

// The boxed notices of a new building and of a new job come further down,
// so their box and the arrival's first line clear the city's top bar (28
// points).
float DropdownUI::slideInDistance(int type)
{
    if (type == kTutorialType) {
        return 120.0f;
    }
    // The larger distance makes up for the lower starting point of these texts and then some: a
    // label at top + 65 ends at 65 - 116 = 51 below the top, while a usual one at top + 70 ends at
    // 70 - 105 = 35 below it.
    return type == kArrivalType || type == kJobFoundType ? 116.0f : 105.0f;
}

const char* DropdownUI::backgroundPictureForKind(int kind)
{
    switch (kind) {
    case 0:
        return "ConfirmationBar.png";
    case 3:
        return "Building-Notification-Box.png";
    case 4:
        return "TutorialBox.png";
    default: // 1, 2, and any unknown kind: the plain bar
        return "NotificationBar.png";
    }
}

// Type and kind are independent choices by the caller. The only failing path comes before the
// popup adopts the banner, so a popup is never left holding a banner that the factory then
// deletes.
bool DropdownUI::initDropdownWithText(const std::string& text, int type, int kind, bool autoDismiss,
                                      DropdownUIDelegate* delegate)
{
    if (!BackButtonHandlerNode::init()) {
        return false;
    }
    delegate_ = delegate;
    // A delegate need not be a popup; for any other delegate, or null, the cast gives null and no
    // one adopts the banner.
    if (auto* popup = dynamic_cast<PopupUIBase*>(delegate)) {
        popup->adoptBanner(this);
    }
    engine::assignRetained(yesAction_, static_cast<engine::CallFuncO*>(nullptr));
    engine::assignRetained(noAction_, static_cast<engine::CallFuncO*>(nullptr));
    yesObject_ = nullptr;
    noObject_ = nullptr;
    type_ = type;
    // A notice that only tells (and goes by itself) leaves the back key to
    // the screen under it: taking it, it made the key do nothing there.
    if (type == kCyanNoticeType || type == kLongNoticeType || type == kNoticeType || type == kJobFoundType) {
        setRegisterDelegateOnEnter(false);
    }

    const Edges edges = screenEdges();
    // These kinds dim the screen whatever they are shown on. Other kinds may still be dimmed in
    // onEnter, once the parent is known.
    if (kind == 0 || kind == 2) {
        dimScreen();
    }

    // These warnings sound at once. Other types, apart from a found job, which plays nothing here,
    // play the arrival sound after a short delay.
    if (type == kNotEnoughCoinsType || type == kNotEnoughZeniumType || type == kNotEnoughLandType) {
        engine::AudioEngine::getInstance().playEffect(kNotEnoughSound);
    } else if (type != kJobFoundType) {
        // Kept in a member because the delayed call to playStoredSound carries no argument.
        sound_ = kArrivalSound;
        runAction(engine::Sequence::create(engine::DelayTime::create(kSoundDelay),
                                           engine::CallFunc::create(this, &DropdownUI::playStoredSound)));
    }

    background_ = PixelatedSprite::createWithSpriteFrameName(backgroundPictureForKind(kind));
    // Must come before the dismissal sequence below, because addLabel may lengthen holdTime_,
    // which that sequence reads.
    addLabel(text);
    if (background_) {
        // The notice box is centred on its texts, which stand a little lower.
        background_->setPosition(edges.cx, edges.top + (kind == 3 ? 63 : 68));
        addChild(background_, 0);
    }

    addButtons();
    // Types without buttons leave the menu null.
    if (buttonMenu_) {
        addChild(buttonMenu_, kButtonZ);
    }

    // Moves the banner itself, so the children keep their places relative to each other. A
    // question's label, laid out at top + 70, comes to rest at top - 35.
    runAction(engine::MoveBy::create(kSlideTime, {0, -slideInDistance(type)}));
    if (autoDismiss) {
        // Runs alongside the slide-in rather than after it, so the hold time includes the time
        // spent sliding in. The last step removes the banner without giving any answer.
        runAction(engine::Sequence::create(engine::DelayTime::create(holdTime_),
                                           engine::MoveBy::create(kSlideTime, {0, kSlideOut}),
                                           engine::CallFunc::create(this, &DropdownUI::closeSelf)));
    }
    return true;
}

// Adds the dark layer at most once, so both initialisation and onEnter may ask for it. Its z order
// of -1 puts it behind the background at 0 and the label at 1, and an opacity of 125 out of 255 is
// roughly half black.
void DropdownUI::dimScreen()
{
    if (dimLayer_) {
        return;
    }
    const float width = engine::Director::getInstance()->getWinSize().width;
    dimLayer_ = engine::LayerColor::create({0, 0, 0, 125}, width, screenEdges().top + 60);
    dimLayer_->setOpacity(125);
    dimLayer_->setPosition(0, 0);
    addChild(dimLayer_, -1);
}

void DropdownUI::onEnter()
{
    // The base call comes first and registers the banner for the back key, unless initialisation
    // turned that off.
    BackButtonHandlerNode::onEnter();
    if (dimLayer_ || type_ == kTutorialType) {
        return;
    }
    // Over a popup: added to one, or to a screen showing one (a page of a
    // second level stands in for its hidden first).
    engine::Node* parent = getParent();
    // Checked here because the banner has no parent yet while it is being initialised.
    bool overPopup = engine::dynamicCast<PopupUIBase>(parent) != nullptr;
    if (parent && !overPopup) {
        for (engine::Node* child : parent->getChildren()) {
            // Only visible popups count, so one that is hidden beside the banner does not cause
            // dimming.
            if (child != this && child->isVisible() && engine::dynamicCast<PopupUIBase>(child)) {
                overPopup = true;
                break;
            }
        }
    }
    if (overPopup) {
        dimScreen();
    }
}

// Places the text where it stands before the slide-in. Only the tutorial text is given a box to
// wrap in; the other types get a label without a size, so their line breaks must come with the
// text.
void DropdownUI::addLabel(const std::string& text)
{
    const Edges edges = screenEdges();
    const std::string font = constants::STD_FONT();
    if (type_ == kTutorialType) {
        label_ = PixelatedLabel::create(text, font, kFontSize, engine::Size(260, 300), engine::TextHAlignment::Left);
        label_->setPosition(edges.cx, edges.top - 57);
    } else {
        label_ = PixelatedLabel::create(text, font, kFontSize);
        switch (type_) {
        case kArrivalType:
        case kCyanNoticeType:
            label_->setColor(kCyan);
            label_->setPosition(edges.cx, edges.top + 65);
            break;
        case kLongNoticeType:
            label_->setPosition(edges.cx, edges.top + 70);
            // The only type that changes the hold time here; it has an effect only when the banner
            // dismisses itself.
            holdTime_ = kLongNoticeHoldTime;
            break;
        case kNoticeType:
            label_->setPosition(edges.cx, edges.top + 70);
            break;
        case kJobFoundType:
            label_->setColor(kWhite);
            label_->setPosition(edges.cx, edges.top + 65);
            break;
        default:
            label_->setColor(kWhite);
            label_->setPosition(edges.cx, edges.top + 70);
            break;
        }
    }
    addChild(label_, 1);
}

// Fills buttonMenu_ for the types that can be answered and leaves it null for the rest, so code
// that uses the menu has to test it first.
void DropdownUI::addButtons()
{
    switch (type_) {
    case kTutorialType:
        addNextButton();
        break;
    case kQuestionType:
        addQuestionButtons();
        break;
    // An arrival has no buttons but a second, wrapped text. It starts at top - 70 and rests at top
    // - 186 after the slide of 116.
    case kArrivalType: {
        const Edges edges = screenEdges();
        engine::String* arrival = Utilities::getAlertText(1, -1);
        PixelatedLabel* second =
            PixelatedLabel::create(arrival ? arrival->getCString() : std::string(), constants::STD_FONT(),
                                   kFontSize, engine::Size(310, 305), engine::TextHAlignment::Center);
        second->setPosition(edges.cx, edges.top - 70);
        addChild(second, 1);
        break;
    }
    case kNotEnoughCoinsType:
    case kNotEnoughLandType:
    case kNotEnoughMuzeniumType:
        createNotEnoughButtons(false);
        break;
    case kNotEnoughZeniumType:
        createNotEnoughButtons(engine::UserDefault::getInstance().getBoolForKey("DisableFlurryAds"));
        break;
    default:
        break;
    }
}

// Next answers as Yes does, through clickedYesButton. It is given no tag, unlike the other
// buttons, which are looked up by theirs.
void DropdownUI::addNextButton()
{
    const Edges edges = screenEdges();
    engine::Sprite* normal = PixelatedSprite::createWithSpriteFrameName("TutorialNextbtn_normal.png");
    engine::Sprite* pressed = PixelatedSprite::createWithSpriteFrameName("TutorialNextbtn_pressed.png");
    // Blinks until pressed, so the player sees where the story goes on.
    normal->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::TintTo::create(0.25f, 145, 145, 200),
                                 engine::TintTo::create(0.25f, 255, 255, 255), engine::DelayTime::create(0.25f))));
    engine::MenuItemSprite* next =
        engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref*) { clickedYesButton(); });
    next->setPosition(edges.right - 21, edges.top + 25);
    buttonMenu_ = engine::Menu::createWithItem(next);
    // With the menu at the origin, the item's position is in the banner's own coordinates.
    buttonMenu_->setPosition(0, 0);
}

void DropdownUI::addQuestionButtons()
{
    const Edges edges = screenEdges();
    engine::MenuItemImage* no = imageItem("No.png", "NoPressed.png", [this](engine::Ref*) { clickedNoButton(); }, kNoTag);
    engine::MenuItemImage* yes =
        imageItem("Yes.png", "YesPressed.png", [this](engine::Ref*) { clickedYesButton(); }, kYesTag);
    buttonMenu_ = engine::Menu::create({no, yes});
    // Lines the two up around the menu's position, No on the left. With buttons of 60 by 30 the
    // menu stands at right - 60, so the centres fall at right - 90 and right - 30 and the pair
    // ends exactly at the screen's edge.
    buttonMenu_->alignItemsHorizontally(0);
    const engine::Size size = no->getContentSize();
    buttonMenu_->setPosition(edges.right - size.width, edges.top + 80 - size.height);
    // Without this flag clickedNoButton ignores both the tap and the back key.
    noEnabled_ = true;
}

// GetMore answers as Yes. The optional Free button answers as No, so it ends in noAction_ or
// dropdownNo, and since it sets noEnabled_ the back key gives the same answer.
void DropdownUI::createNotEnoughButtons(bool withFree)
{
    const Edges edges = screenEdges();
    engine::MenuItemImage* getMore =
        imageItem("GetMore.png", "GetMorePressed.png", [this](engine::Ref*) { clickedYesButton(); }, kYesTag);
    const engine::Size size = getMore->getContentSize();
    // Half the width in from the right edge, so a button 60 wide has its centre at right - 30 and
    // touches the edge.
    getMore->setPosition(edges.right - size.width / 2, edges.top + 80 - size.height);
    if (withFree) {
        engine::MenuItemImage* free =
            imageItem("Free.png", "FreePressed.png", [this](engine::Ref*) { clickedNoButton(); }, kNoTag);
        free->setPosition(edges.cx + 103, edges.top + 30);
        noEnabled_ = true;
        buttonMenu_ = engine::Menu::create({free, getMore});
    } else {
        buttonMenu_ = engine::Menu::create({getMore});
    }
    buttonMenu_->setPosition(0, 0);
}

void DropdownUI::playStoredSound()
{
    if (!sound_.empty()) {
        engine::AudioEngine::getInstance().playEffect(sound_);
    }
}

// The action is retained, while its object is only noted as a plain pointer. An action set here
// takes the place of the delegate's dropdownYes; passing null puts the delegate back in charge.
void DropdownUI::updateYesSelector(engine::CallFuncO* action)
{
    engine::assignRetained(yesAction_, action);
    yesObject_ = action ? action->getObject() : nullptr;
}

void DropdownUI::updateNoSelector(engine::CallFuncO* action)
{
    engine::assignRetained(noAction_, action);
    noObject_ = action ? action->getObject() : nullptr;
}

// Does nothing when the banner has no menu or the menu has no button with that tag.
void DropdownUI::setButtonVisible(int tag, bool visible)
{
    if (!buttonMenu_) {
        return;
    }
    if (engine::Node* button = buttonMenu_->getChildByTag(tag)) {
        button->setVisible(visible);
    }
}

void DropdownUI::DisableYesButton() { setButtonVisible(kYesTag, false); }
void DropdownUI::EnableYesButton() { setButtonVisible(kYesTag, true); }

// Hiding the button is not enough, because the back key calls clickedNoButton directly; clearing
// the flag stops that way too.
void DropdownUI::DisableNoButton()
{
    setButtonVisible(kNoTag, false);
    noEnabled_ = false;
}

// A stored action takes precedence and the delegate is asked only when there is none, so an answer
// is never given twice. The banner closes in either case, even when neither is set.
void DropdownUI::answer(engine::CallFuncO* action, void (DropdownUIDelegate::*delegateAnswer)())
{
    // The answer may drop the opener's hold on the banner, and close the
    // opener, which lets go of the banner's actions.
    retain();
    if (action) {
        // Held separately from the banner's own reference, which openerGone or a new selector may
        // drop while the action is running.
        action->retain();
        action->execute();
        action->release();
    } else if (delegate_) {
        (delegate_->*delegateAnswer)();
    }
    closeSelf();
    // Read only after the action has run, since openerGone may have cleared it in the meantime.
    if (opener_) {
        opener_->forgetBanner(this);
    }
    release();
}

// Clears every pointer that could lead back to the opener before closing, so no later tap or key
// press can call into it. A banner with no parent is already off the screen and needs no removal.
void DropdownUI::openerGone()
{
    opener_ = nullptr;
    delegate_ = nullptr;
    engine::assignRetained(yesAction_, static_cast<engine::CallFuncO*>(nullptr));
    engine::assignRetained(noAction_, static_cast<engine::CallFuncO*>(nullptr));
    yesObject_ = nullptr;
    noObject_ = nullptr;
    if (getParent()) {
        // Kept last because removal may drop the final reference to the banner.
        closeSelf();
    }
}

void DropdownUI::clickedYesButton() { answer(yesAction_, &DropdownUIDelegate::dropdownYes); }

// The flag is tested before the sound, so a back key press that has no No to answer stays silent.
void DropdownUI::clickedNoButton()
{
    if (!noEnabled_) {
        return;
    }
    engine::AudioEngine::getInstance().playEffect(kNoSound);
    answer(noAction_, &DropdownUIDelegate::dropdownNo);
}

void DropdownUI::onBackTap()
{
    // A narration's Next is its only answer: the back key gives it, as it
    // does on the tutorial's own boxes, rather than leave the player's key
    // without effect while the narrator talks.
    if (type_ == kTutorialType) {
        engine::Node* next =
            buttonMenu_ && !buttonMenu_->getChildren().empty() ? buttonMenu_->getChildren().front() : nullptr;
        // The key counts only when Next could be tapped: hiding the button or its whole menu
        // disables the key as well.
        if (next && next->isVisible() && buttonMenu_->isVisible()) {
            clickedYesButton();
        }
        return;
    }
    // For the other types the key means No, and clickedNoButton drops it while noEnabled_ is off.
    clickedNoButton();
}

// Removal may destroy the banner, so callers that go on using it, as answer does, must hold a
// reference first.
void DropdownUI::closeSelf() { removeFromParentAndCleanup(true); }
