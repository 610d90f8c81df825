/*
 * Builds a modal alert as a small tree: the layer holds a backdrop and a body, and the body holds
 * the message, the title and the button menu. Both create overloads here lead to createAs, which
 * runs initWithTitle and yields null when a picture or button cannot be made. A tap goes from a
 * menu item to button1Callback or button2Callback and on to runSelector, which calls the stored
 * selector with the target and then takes the alert off its parent. Touch priorities decide who
 * sees a touch first, the alert or its menu, and setMenuPriority changes that order shortly after
 * opening.
 */
#include "ui/AlertView.h"

#include "ui/MenuItemPixelatedSprite.h"
#include "state/Constants.h"

#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/menu/Menu.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {

constexpr float kFontSize = 16;
constexpr std::uint8_t kBackdropOpacity = 150;
constexpr std::uint8_t kButtonOpacity = 180;
// Used twice: for the backdrop's fade and as the delay before the buttons take touches, so they
// come alive as the fade ends.
constexpr float kFadeSeconds = 0.1f;
constexpr float kButtonGap = 7;

// Returns null when the item cannot be created, which makes initWithTitle fail. The label is a
// child of the item, so it is placed in the item's own coordinates: its centre is half the item's
// size.
engine::MenuItem* makeButton(const std::string& text, const engine::MenuCallback& callback)
{
    auto* button =
        MenuItemPixelatedSprite::create(AlertView::BUTTON_UP_IMAGE_FILE, AlertView::BUTTON_DOWN_IMAGE_FILE, callback);
    if (!button) {
        return nullptr;
    }
    button->setOpacity(kButtonOpacity);
    auto* label = engine::LabelTTF::create(text, constants::STD_FONT(), kFontSize);
    const engine::Size size = button->getContentSize();
    label->setPosition({size.width / 2, size.height / 2});
    button->addChild(label);
    return button;
}

} // namespace

AlertView* AlertView::create(const std::string& title, const std::string& message, const std::string& firstButton,
                             const std::string& secondButton, engine::Ref* target,
                             const engine::MenuCallback& firstSelector, const engine::MenuCallback& secondSelector)
{
    return createAs<AlertView>(title, message, firstButton, secondButton, target, firstSelector, secondSelector);
}

AlertView* AlertView::create(const std::string& title, const std::string& message, const std::string& button,
                             engine::Ref* target, const engine::MenuCallback& selector)
{
    return create(title, message, button, "", target, selector, engine::MenuCallback());
}

// Gives back the reference taken in setObject. The target is not released, because initWithTitle
// never retained it.
AlertView::~AlertView()
{
    if (object_) {
        object_->release();
    }
}

bool AlertView::initWithTitle(const std::string& title, const std::string& message, const std::string& firstButton,
                              const std::string& secondButton, engine::Ref* target,
                              const engine::MenuCallback& firstSelector, const engine::MenuCallback& secondSelector)
{
    if (!Layer::init()) {
        return false;
    }
    target_ = target;
    firstSelector_ = firstSelector;
    secondSelector_ = secondSelector;
    setTouchMode(engine::TouchMode::OneByOne);
    // Initialisation runs after construction has finished, so a subclass's override of
    // getHandlerPriority is the one used here.
    setTouchPriority(getHandlerPriority());
    setSwallowsTouches(true);
    setTouchEnabled(true);

    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    setPosition({win.width / 2, win.height / 2});
    setContentSize(win);
    setZOrder(kZOrder);

    backdrop_ = engine::Sprite::create(BACKDROP_IMAGE_FILE);
    if (!backdrop_) {
        return false;
    }
    const engine::Size blank = backdrop_->getContentSize();
    // Stretches the picture over the whole window: a 10 by 10 picture in a 480 by 320 window is
    // scaled by 48 and 32. The test keeps an empty picture from dividing by zero.
    if (blank.width > 0 && blank.height > 0) {
        backdrop_->setScaleX(win.width / blank.width);
        backdrop_->setScaleY(win.height / blank.height);
    }
    backdrop_->setColor(engine::Color3B(0, 0, 0));
    // Starts fully transparent, so the fade to 150 of 255 is visible from its beginning.
    backdrop_->setOpacity(0);
    addChild(backdrop_, 1000);
    backdrop_->runAction(engine::FadeTo::create(kFadeSeconds, kBackdropOpacity));

    body_ = engine::Scale9Sprite::create(BODY_IMAGE_FILE);
    if (!body_) {
        return false;
    }
    // One step above the backdrop's 1000, so the dimming stays behind the body.
    addChild(body_, 1001);

    buttonMenu_ = engine::Menu::create();
    engine::MenuItem* first = makeButton(firstButton, engine::menuCallback(this, &AlertView::button1Callback));
    if (!first) {
        return false;
    }
    buttonMenu_->addChild(first);
    if (!secondButton.empty()) {
        engine::MenuItem* second = makeButton(secondButton, engine::menuCallback(this, &AlertView::button2Callback));
        if (!second) {
            return false;
        }
        buttonMenu_->addChild(second);
    }
    // Runs after the optional second button has been added, so that both are spread out with the
    // gap.
    buttonMenu_->alignItemsHorizontally(kButtonGap);
    const float buttonHeight = first->getContentSize().height;

    // The text wraps at the body picture's original width less 20, so a width of 200 leaves 180;
    // max keeps a narrow picture from giving a negative width. The message is measured before the
    // body is sized, because the body's height depends on it.
    auto* messageLabel =
        engine::LabelTTF::create(message, constants::STD_FONT(), kFontSize,
                                 engine::Size(std::max(body_->getOriginalSize().width - 20, 0.0f), 0), engine::TextHAlignment::Center);
    const float messageHeight = messageLabel->getContentSize().height;
    body_->addChild(messageLabel);

    // The height follows the message. With a message of 40 and buttons of 30 it is 40 + 30 + 100 =
    // 170: the message is placed at 85, the title at 145 and the menu at 85 - 20 - 32 = 33.
    const engine::Size bodySize(director->getVisibleSize().width - 5, messageHeight + buttonHeight + 100);
    body_->setPreferredSize(bodySize);
    messageLabel->setPosition({bodySize.width / 2, bodySize.height / 2});

    auto* titleLabel = engine::LabelTTF::create(title, constants::STD_FONT(), kFontSize);
    titleLabel->setPosition({bodySize.width / 2, bodySize.height - 25});
    body_->addChild(titleLabel);

    buttonMenu_->setPosition({bodySize.width / 2, bodySize.height / 2 - messageHeight / 2 - 32});
    body_->addChild(buttonMenu_);

    // Until then the alert takes even the touches on its buttons, so a tap
    // that opened it cannot answer it as well.
    scheduleOnce([this](float) { setMenuPriority(); }, "setMenuPriority", kFadeSeconds);
    // A bounce of 0.3 seconds in all; the buttons already answer after the first 0.1.
    body_->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.15f, 1.1f), engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.05f, 1.0f)}));
    return true;
}

void AlertView::registerWithTouchDispatcher()
{
    engine::Director::getInstance()->getTouchDispatcher().addTargetedDelegate(this, getHandlerPriority(), true);
}

bool AlertView::ccTouchBegan(engine::Touch*, engine::Event*)
{
    return true;
}

// A lower number is asked first, so with the default -130 the menu moves to -131 and sees a tap
// before the alert swallows it. The value is relative, so it also holds when a subclass overrides
// the priority.
void AlertView::setMenuPriority()
{
    buttonMenu_->setHandlerPriority(getHandlerPriority() - 1);
}

// The selector is a reference to a member of this alert, so the extra retain keeps the callback
// itself valid while it runs, as well as the alert. An empty selector simply closes the alert.
void AlertView::runSelector(const engine::MenuCallback& selector)
{
    // The selector may remove the alert's parent; the alert stays alive
    // until it has removed itself.
    retain();
    if (selector) {
        selector(target_);
    }
    cleanUpCallback();
    release();
}

void AlertView::button1Callback(engine::Ref*)
{
    runSelector(firstSelector_);
}

void AlertView::button2Callback(engine::Ref*)
{
    runSelector(secondSelector_);
}

void AlertView::cleanUpCallback()
{
    removeFromParentAndCleanup(true);
}

// The body exists only once initWithTitle has got that far, so call this on an alert that create
// has returned.
void AlertView::setBackgroundSpriteColor(const engine::Color3B& colour)
{
    body_->setColor(colour);
}

void AlertView::setObject(engine::Ref* object)
{
    engine::assignRetained(object_, object);
}
