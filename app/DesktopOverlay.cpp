/*
 * Provides what the overlays share: a dimmed backdrop with a centred panel, capture of touches and
 * keys, helpers for text and buttons, and closing. A subclass must call initWithPanel() first,
 * because addText() and addButton() use the panel and menu it creates. present() then adds the
 * overlay to a scene, and onEnter() captures the keys. dismiss() hides it at once and gives the
 * keys back, while the node itself is removed by an action.
 */
#include "DesktopOverlay.h"

#include "engine/actions/ActionInstant.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

#include <climits>

namespace app {

const engine::Color3B DesktopOverlay::BUTTON_COLOUR{58, 110, 190};
const engine::Color3B DesktopOverlay::BUTTON_PRESSED_COLOUR{34, 66, 120};

namespace {

// The first to hear a touch; the overlay's menu registers later at the same
// priority, so it hears it first of all.
constexpr int kTouchPriority = INT_MIN;

engine::Node* buttonFace(const engine::Color3B& colour, const std::string& caption)
{
    auto* face = engine::LayerColor::create({colour.r, colour.g, colour.b, 255}, 112, 34);
    engine::LabelTTF* label = engine::LabelTTF::create(caption, DesktopOverlay::FONT, 14);
    // Half of the 112 by 34 face, which centres the caption.
    label->setPosition({56, 17});
    face->addChild(label);
    return face;
}

} // namespace

bool DesktopOverlay::initWithPanel(const engine::Size& panelSize)
{
    if (!engine::Layer::init()) {
        return false;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create({0, 0, 0, 160}, win.width, win.height));
    panel_ = engine::LayerColor::create({36, 40, 56, 255}, panelSize.width, panelSize.height);
    // Centres the panel: 290 wide in a window 320 wide, it starts at x = 15.
    panel_->setPosition({(win.width - panelSize.width) / 2, (win.height - panelSize.height) / 2});
    addChild(panel_);
    menu_ = engine::Menu::create();
    // With the menu at the panel's origin, the centres given to addButton() are panel coordinates.
    menu_->setPosition({0, 0});
    menu_->setHandlerPriority(kTouchPriority);
    panel_->addChild(menu_);

    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void DesktopOverlay::onEnter()
{
    engine::Layer::onEnter();
    engine::Director::getInstance()->getKeypadDispatcher().capture(this);
}

void DesktopOverlay::onExit()
{
    // Repeats the release made in dismiss(), for an overlay that leaves with its scene without
    // having been dismissed.
    engine::Director::getInstance()->getKeypadDispatcher().releaseCapture(this);
    engine::Layer::onExit();
}

bool DesktopOverlay::ccTouchBegan(engine::Touch*, engine::Event*)
{
    // After dismissal the touch is declined, so the hidden overlay does not block the screen while
    // it waits to be removed.
    return !dismissed_; // nothing under the overlay may be touched
}

void DesktopOverlay::dismiss()
{
    if (dismissed_) {
        return;
    }
    dismissed_ = true;
    setVisible(false);
    menu_->setEnabled(false);
    engine::Director::getInstance()->getKeypadDispatcher().releaseCapture(this);
    // dismiss() is reached from the overlay's own button callbacks and key handlers; removing the
    // node directly could destroy it while they are still running.
    runAction(engine::RemoveSelf::create());
}

bool DesktopOverlay::present()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // A screen asks for its overlay as it enters, which under a transition
    // is before the transition ends: the overlay belongs to the scene that
    // stays, not to the transition that is about to go with it.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene); transition && transition->getInScene()) {
        scene = transition->getInScene();
    }
    // Without a scene the overlay gets no parent, and false tells the caller's show() that nothing
    // is on screen.
    if (!scene) {
        return false;
    }
    scene->addChild(this, Z_ORDER);
    return true;
}

engine::LabelTTF* DesktopOverlay::addText(const std::string& text, float size, float y, const engine::Color3B& colour)
{
    // Leaves a margin of 12 on each side, so a panel 290 wide gives text 266 wide.
    const float width = panel_->getContentSize().width - 24;
    engine::LabelTTF* label = engine::LabelTTF::create(text, FONT, size, {width, 0}, engine::TextHAlignment::Center);
    label->setColor(colour);
    label->setPosition({panel_->getContentSize().width / 2, y});
    panel_->addChild(label);
    return label;
}

engine::MenuItem* DesktopOverlay::addButton(const std::string& caption, const engine::Point& centre,
                                            const engine::MenuCallback& callback)
{
    // Each state gets a face of its own, since a node can have only one parent.
    auto* item = engine::MenuItemSprite::create(buttonFace(BUTTON_COLOUR, caption),
                                                buttonFace(BUTTON_PRESSED_COLOUR, caption), callback);
    item->setPosition(centre);
    menu_->addChild(item);
    return item;
}

// Recolours the normal face only; the pressed one keeps its colour. A null button, or an item of
// another kind, fails the cast and is left alone.
void DesktopOverlay::setButtonColour(engine::MenuItem* button, const engine::Color3B& colour)
{
    if (auto* sprite = dynamic_cast<engine::MenuItemSprite*>(button)) {
        if (auto* face = dynamic_cast<engine::LayerColor*>(sprite->getNormalImage())) {
            face->setColor(colour);
        }
    }
}

} // namespace app
