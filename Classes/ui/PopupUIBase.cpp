/*
 * Builds and tears down the shared frame of a modal popup. initPopup finds the centre, lays the
 * dim layer, buttons and panel around it, and raises the shared popup flag last. The closing
 * variants differ in the four switches they pass to close, which takes the popup off its parent
 * before it tells the delegate. The two buttons and the back key end in the virtual closeSelf and
 * backToPrevScreen, so a derived popup can change what they do. Adopted banners are retained here
 * until they are forgotten, or closed when the popup exits or is destroyed.
 */
#include "ui/PopupUIBase.h"

#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/AudioEngine.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupUIBaseDelegate.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cstdio>

namespace {

// The city queue's kind for "the next waiting event".
constexpr int kNextQueuedEvent = 19;

constexpr const char* kTapSound = "tap_03.mp3";
// The dim layer reaches past the window's top so a sliding popup never
// uncovers the city.
constexpr float kDimOverhang = 200;
// Out of 255, so the city shows through at about half strength.
constexpr std::uint8_t kDimOpacity = 125;
// Added to the popup's centre: close sits up and to the right, back mirrors it on the left.
const engine::Point kCloseOffset(105, 170);
const engine::Point kBackOffset(-105, 170);

struct PanelStyle {
    const char* picture;
    bool tinted;
    engine::Color3B tint;
};

// Type 15's tint is drawn fresh at every opening, outside this table.
PanelStyle panelStyle(int type)
{
    // A style with tinted false keeps the picture's own colours. Type 15 is marked so because
    // addPanel colours it itself.
    switch (type) {
    case 0:
        return {"TerrainBG.png", true, {159, 208, 9}};
    case 1:
    case 2:
    case 3:
    case 4:
        return {"AddStructure_Bg.png", false, {}};
    case 7:
        return {"PlainBg.png", true, {124, 124, 124}};
    case 8:
        return {"CharacterSplicebg.png", false, {}};
    case 10:
        return {"CharacterSplicingBG2.png", true, {0, 200, 229}};
    case 11:
        return {"CharacterSplicingBG2.png", true, {115, 115, 115}};
    case 12:
        return {"TerrainBG.png", true, {100, 100, 200}};
    case 13:
    case 14:
        return {"PlainBg.png", true, {51, 122, 188}};
    case 15:
        return {"PlainBg.png", false, {}};
    case 16:
        return {"PlainBg.png", true, {200, 100, 100}};
    default: // 5, 6, 9 and anything else: no panel
        return {nullptr, false, {}};
    }
}

// Where the tutorial hand points, relative to the popup's centre; false
// for a combination without a place.
bool tutorialHandOffset(int type, int step, engine::Point& offset)
{
    struct Entry {
        int type;
        int step;
        engine::Point offset;
    };
    static const Entry entries[] = {
        {3, 1, {0, -70}},   {3, 2, {0, 90}},    {3, 3, {0, -180}},  {11, 1, {-60, 0}},
        {12, 1, {-60, -30}}, {12, 2, {60, -30}}, {12, 3, {60, -30}}, {12, 4, {0, 80}},
        {13, 1, {110, 150}},
    };
    // The offset is written only on a match: type 3, step 2 gives {0, 90}, while type 11, step 2
    // returns false and leaves the caller's point as it was.
    for (const Entry& entry : entries) {
        if (entry.type == type && entry.step == step) {
            offset = entry.offset;
            return true;
        }
    }
    return false;
}

// Wraps one image item in its own menu. The menu stands at (0, 0), so the item's position counts
// directly in the coordinates of the node the menu is added to. Passing kInvalidTag leaves the
// item's tag alone.
engine::Menu* buttonMenu(const char* normal, const char* pressed, const engine::MenuCallback& action,
                         const engine::Point& position, int itemTag)
{
    engine::MenuItemImage* item = engine::MenuItemImage::create(normal, pressed, action);
    item->setPosition(position);
    if (itemTag != engine::kInvalidTag) {
        item->setTag(itemTag);
    }
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setPosition(0, 0);
    return menu;
}

void playEffect(const char* file) { engine::AudioEngine::getInstance().playEffect(file); }

} // namespace

PopupUIBase* PopupUIBase::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<PopupUIBase>(type, showBack, delegate);
}

PopupUIBase::~PopupUIBase()
{
    // onExit has normally emptied the list already; this covers a popup destroyed without having
    // left a stage.
    closeBanners();
    engine::assignRetained(otherUI_, static_cast<engine::Node*>(nullptr));
    engine::assignRetained(closeBtn_, static_cast<engine::Menu*>(nullptr));
    engine::assignRetained(backBtn_, static_cast<engine::Menu*>(nullptr));
}

void PopupUIBase::setOtherUI(engine::Node* node) { engine::assignRetained(otherUI_, node); }
void PopupUIBase::setCloseBtn(engine::Menu* menu) { engine::assignRetained(closeBtn_, menu); }
void PopupUIBase::setBackBtn(engine::Menu* menu) { engine::assignRetained(backBtn_, menu); }

std::string PopupUIBase::panelPictureForType(int type)
{
    // Types without a panel carry a null picture, which must not reach the std::string
    // constructor.
    const char* picture = panelStyle(type).picture;
    return picture ? picture : "";
}

bool PopupUIBase::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!BackButtonHandlerLayer::init()) {
        return false;
    }
    delegate_ = delegate;
    // A city handed over before the set-up, as createInitialisedFor does, takes precedence. The
    // cast gives null when the delegate is some other kind of receiver.
    if (!cityScreen_) {
        // A popup answering to the city screen was opened over it.
        cityScreen_ = dynamic_cast<CityScreen*>(delegate);
    }
    center_ = Utilities::getCenterScreenPoint();

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    dimLayer_ = engine::LayerColor::create({0, 0, 0, 255}, window.width, window.height + kDimOverhang);
    dimLayer_->setPosition(0, 0);
    dimLayer_->setOpacity(0);
    addChild(dimLayer_, -1);

    // In the tutorial every type but 9 goes without buttons. closeBtn_ and backBtn_ then stay
    // null, so code using them has to check first.
    if (!SharedData::getInstance()->getTutorialBOOL() || type == kTutorialButtonsType) {
        addButtons(showBack);
    }
    addPanel(type);

    setTouchEnabled(true);
    dimLayer_->setOpacity(kDimOpacity);
    SharedData::getInstance()->setIsPopup(true);
    return true;
}

void PopupUIBase::addButtons(bool showBack)
{
    addCloseButton();
    // The back button is built even when it is not wanted and then hidden, so that showBackBtn can
    // reveal it later.
    addBackButton();
    if (!showBack) {
        hideBackBtn();
    }
}

void PopupUIBase::addCloseButton()
{
    engine::Menu* close = buttonMenu("CloseButton.png", "CloseButton_Pressed.png",
                                     engine::menuCallback(this, &PopupUIBase::onCloseItem), center_ + kCloseOffset,
                                     engine::kInvalidTag);
    setCloseBtn(close);
    addChild(close, kButtonZ);
}

void PopupUIBase::addBackButton()
{
    engine::Menu* back = buttonMenu("BackButton.png", "BackButton_Pressed.png",
                                    engine::menuCallback(this, &PopupUIBase::onBackItem), center_ + kBackOffset,
                                    kBackItemTag);
    setBackBtn(back);
    addChild(back, kButtonZ);
}

void PopupUIBase::addPanel(int type)
{
    const PanelStyle style = panelStyle(type);
    // panel_ stays null here, and also when the sprite frame is not found, so getPanel can return
    // null on a popup that was set up successfully.
    if (!style.picture) {
        return;
    }
    panel_ = PixelatedSprite::createWithSpriteFrameName(style.picture);
    if (!panel_) {
        return;
    }
    if (type == 15) {
        // The remainder keeps each channel within 0 to 255; a draw of 300, for example, becomes
        // 44.
        auto channel = [] { return static_cast<std::uint8_t>(engine::Random::instance().lrand48() % 256); };
        const std::uint8_t r = channel();
        const std::uint8_t g = channel();
        const std::uint8_t b = channel();
        panel_->setColor({r, g, b});
    } else if (style.tinted) {
        panel_->setColor(style.tint);
    }
    panel_->setPosition(center_);
    addChild(panel_, -1);
}

void PopupUIBase::onCloseItem(engine::Ref*) { closeSelf(); }
void PopupUIBase::onBackItem(engine::Ref*) { backToPrevScreen(); }

// Shared path of the closing variants. The order matters: the hook runs while the popup is still
// in place, and the delegate is told only after it has been removed.
void PopupUIBase::close(const CloseSteps& steps)
{
    // Keeps the popup alive through the delegate's call, which may drop the
    // last other reference to it.
    retain();
    setTouchEnabled(false);
    Utilities::setBuildingSFXOnce(false);
    // Derived popups get their turn before the removal, while the parent and the running actions
    // are still there.
    beforeClose();
    if (steps.stopActions) {
        stopAllActions();
    }
    // For a popup on the stage this leads to onExit, so its banners are closed before the delegate
    // hears of the closing.
    removeFromParentAndCleanup(true);
    if (steps.audio) {
        playEffect(kTapSound);
    }
    SharedData* state = SharedData::getInstance();
    // Resetting the page before the delegate's call keeps any page the delegate sets for a
    // following popup from being overwritten with 0.
    if (steps.resetUIPage) {
        state->setCurrentUIPage(0);
    }
    if (delegate_) {
        delegate_->didClosePopupUI();
    }
    if (steps.clearPopupFlag) {
        state->setIsPopup(false);
    }
    // Balances the retain above, but defers the release so that callers further up, such as the
    // menu item's callback, can still return through a live object.
    autorelease();
}

void PopupUIBase::adoptBanner(DropdownUI* banner)
{
    // A second adoption is ignored, so each listed banner carries exactly one retain from this
    // popup.
    if (!banner || std::find(banners_.begin(), banners_.end(), banner) != banners_.end()) {
        return;
    }
    banner->retain();
    banners_.push_back(banner);
    banner->setOpener(this);
}

void PopupUIBase::forgetBanner(DropdownUI* banner)
{
    // A banner that is not listed, null included, is left untouched, so calling this twice cannot
    // release twice.
    auto it = std::find(banners_.begin(), banners_.end(), banner);
    if (it == banners_.end()) {
        return;
    }
    banners_.erase(it);
    banner->setOpener(nullptr);
    banner->release();
}

void PopupUIBase::closeBanners()
{
    std::vector<DropdownUI*> banners;
    // Emptying the member first means that a forgetBanner call made during openerGone finds
    // nothing: it neither releases the banner a second time nor disturbs the vector being walked.
    banners.swap(banners_);
    for (DropdownUI* banner : banners) {
        banner->openerGone();
        banner->release();
    }
}

engine::Point PopupUIBase::getTargetLocation() const
{
    return hasTargetLocation_ ? targetLocation_ : SharedData::noLocation();
}

void PopupUIBase::handTargetTo(PopupUIBase* other) const
{
    if (!other) {
        return;
    }
    other->setCityScreen(cityScreen_);
    // setTargetLocation marks the receiver as having a place, so nothing is passed on when this
    // popup has none itself.
    if (hasTargetLocation_) {
        other->setTargetLocation(targetLocation_);
    }
}

void PopupUIBase::onExit()
{
    // Its questions stand on the city screen, not on the popup: left there
    // they would stay touchable and answer into a popup that is gone.
    closeBanners();
    BackButtonHandlerLayer::onExit();
}

// The switches are, in order: stop actions, play the tap sound, reset the UI page, clear the popup
// flag. closeSelfNoAudio, for example, stops actions and resets the page but leaves the flag set,
// while the last variant does none of the four.
void PopupUIBase::closeSelf() { close({true, true, true, true}); }
void PopupUIBase::closeSelfNoAudio() { close({true, false, true, false}); }
void PopupUIBase::closeSelfWithoutResetUIPage() { close({false, true, false, false}); }
void PopupUIBase::closeSelfWithoutResetUIPageNoAudio() { close({false, false, false, false}); }

void PopupUIBase::closeSelfAndShowNextEvent()
{
    // The close may release the popup: keep what is needed after it.
    CityScreen* city = cityScreen_;
    retain();
    // The qualified call runs the base close even if a derived popup overrides closeSelf.
    PopupUIBase::closeSelf();
    if (city) {
        city->checkQueueEvent(kNextQueuedEvent);
    }
    release();
}

void PopupUIBase::backToPrevScreen() { playEffect(kTapSound); }

void PopupUIBase::onBackTap()
{
    if (!isUIEnabled()) {
        return;
    }
    // The key acts as the back button while that is visible and enabled, and otherwise as the
    // close button. With neither usable, as in most tutorial popups, it does nothing.
    if (backBtn_ && backBtn_->isVisible() && backBtn_->isTouchEnabled()) {
        backToPrevScreen();
    } else if (closeBtn_ && closeBtn_->isTouchEnabled()) {
        closeSelf();
    }
}

void PopupUIBase::showBackBtn()
{
    if (backBtn_) {
        backBtn_->setVisible(true);
    }
}

void PopupUIBase::hideBackBtn()
{
    if (backBtn_) {
        backBtn_->setVisible(false);
    }
}

void PopupUIBase::showLayer()
{
    if (dimLayer_) {
        dimLayer_->setVisible(true);
    }
}

void PopupUIBase::hideLayer()
{
    if (dimLayer_) {
        dimLayer_->setVisible(false);
    }
}

void PopupUIBase::recreateBtn(bool withBack)
{
    if (SharedData::getInstance()->getTutorialBOOL()) {
        return;
    }
    // Adds new menus and points the fields at them; earlier menus still on the popup are not
    // removed here.
    addCloseButton();
    if (withBack) {
        addBackButton();
    }
}

void PopupUIBase::setMenuEnabled(bool enabled, engine::Node* node)
{
    if (!node) {
        return;
    }
    if (auto* menu = dynamic_cast<engine::Menu*>(node)) {
        menu->setEnabled(enabled);
    }
    // Descends through the whole subtree, so menus nested inside other nodes are reached too.
    for (engine::Node* child : node->getChildren()) {
        setMenuEnabled(enabled, child);
    }
}

void PopupUIBase::setUIEnabled(bool enabled)
{
    // Touch, menus and the back key are switched together, since onBackTap checks the flag set
    // last. Earlier states are not remembered: enabling also turns on menus that had been disabled
    // one by one.
    setTouchEnabled(enabled);
    setMenuEnabled(enabled, this);
    uiEnabled_ = enabled;
}

void PopupUIBase::AddHandForTutorialNum(int type, int step)
{
    engine::Point offset;
    const bool placed = tutorialHandOffset(type, step, offset);
    // Only type 13 goes without a hand when the step has no place; other types still get one, left
    // at the sprite's default position.
    if (!placed && type == 13) {
        return;
    }
    engine::Sprite* hand = PixelatedSprite::createWithSpriteFrameName("Cursor.png");
    if (!hand) {
        return;
    }
    if (placed) {
        hand->setPosition(center_ + offset);
    }
    addChild(hand, kButtonZ, kTutorialHandTag);
    // Ten down and ten up cancel out, so the hand bobs every 0.6 seconds without drifting.
    hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(0.3f, {0, -10}), engine::MoveBy::create(0.3f, {0, 10}))));
}

void PopupUIBase::addTerrainCountHeader(int used, int maximum, const engine::Color3B& maximumColour)
{
    const std::string font = constants::STD_FONT();
    PixelatedLabel* header = PixelatedLabel::create(_("LAND USAGE:"), font, 14);
    const engine::Point headerPosition = center_ + engine::Point(0, 187);
    header->setPosition(headerPosition);
    addChild(header, 3);

    char text[32];
    std::snprintf(text, sizeof text, "%i/", used);
    PixelatedLabel* usedLabel =
        PixelatedLabel::create(text, font, 16, engine::Size(50, 20), engine::TextHAlignment::Right);
    // The two boxes, each 50 wide, meet one unit left of the centre: this one ends there aligned
    // right, the next begins there aligned left. With 12 and 40 the row therefore reads "12/40".
    usedLabel->setPosition(center_.x - 26, headerPosition.y - 13);
    addChild(usedLabel, 0);

    std::snprintf(text, sizeof text, "%i", maximum);
    PixelatedLabel* maxLabel =
        PixelatedLabel::create(text, font, 16, engine::Size(50, 20), engine::TextHAlignment::Left);
    maxLabel->setPosition(center_.x + 24, headerPosition.y - 13);
    maxLabel->setColor(maximumColour);
    addChild(maxLabel, 0);
}
