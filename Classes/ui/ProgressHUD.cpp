/*
 * Shows a busy panel in the middle of the window and takes it away again. The text form of init
 * makes a label and passes it to the content form, which builds the background, the content and
 * the turning spinner. getHUD reuses a panel already on the running scene, and hiding means
 * removal from the parent, so a caller that did not retain the HUD should not use it afterwards.
 */
#include "ui/ProgressHUD.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <vector>

ProgressHUD* ProgressHUD::create()
{
    return create("Loading...");
}

ProgressHUD* ProgressHUD::create(const std::string& text)
{
    auto* hud = new ProgressHUD();
    // Until autorelease is called the object belongs to this function alone, so a refused set-up
    // is deleted directly.
    if (!hud->init(text)) {
        delete hud;
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

ProgressHUD* ProgressHUD::create(engine::Node* content)
{
    auto* hud = new ProgressHUD();
    if (!hud->init(content)) {
        delete hud;
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

ProgressHUD* ProgressHUD::getHUD()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        return nullptr;
    }
    // Looking first keeps repeated calls on one HUD. The result is null without a running scene or
    // when creation fails.
    if (ProgressHUD* hud = HUDForNode(scene)) {
        return hud;
    }
    ProgressHUD* hud = create();
    if (hud) {
        scene->addChild(hud);
    }
    return hud;
}

ProgressHUD* ProgressHUD::HUDForNode(engine::Node* node)
{
    if (!node) {
        return nullptr;
    }
    // Only direct children are searched, and the first match wins.
    for (engine::Node* child : node->getChildren()) {
        if (auto* hud = dynamic_cast<ProgressHUD*>(child)) {
            return hud;
        }
    }
    return nullptr;
}

int ProgressHUD::hideAllHUDs(engine::Node* node, bool)
{
    if (!node) {
        return 0;
    }
    // Collected first because hide(0) removes the HUD from the very child list being walked.
    std::vector<ProgressHUD*> huds;
    for (engine::Node* child : node->getChildren()) {
        if (auto* hud = dynamic_cast<ProgressHUD*>(child)) {
            huds.push_back(hud);
        }
    }
    for (ProgressHUD* hud : huds) {
        hud->hide(0);
    }
    return static_cast<int>(huds.size());
}

bool ProgressHUD::init(const std::string& text)
{
    // Scaled by a half below, the 360 wide text box takes up 180, which fits the 200 wide
    // background.
    engine::LabelTTF* label = engine::LabelTTF::create(text, "Arial", 32, {360, 0}, engine::TextHAlignment::Center);
    if (!label) {
        return false;
    }
    label->setColor({255, 255, 255});
    label->setScale(0.5f);
    return init(label);
}

bool ProgressHUD::init(engine::Node* content)
{
    if (!engine::Node::init() || !content) {
        return false;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setPosition({win.width / 2, win.height / 2});

    // The picture is optional: without it the content and spinner are still placed.
    engine::Scale9Sprite* background = engine::Scale9Sprite::create(BACKGROUND_IMAGE);
    if (background) {
        background->setOpacity(200);
        background->setColor({0, 0, 0});
        background->setPreferredSize({200, 170});
        addChild(background);
    }

    content->setPosition({0, -55});
    addChild(content);

    spinner_ = engine::Sprite::create(SPINNER_IMAGE);
    if (spinner_) {
        spinner_->setScale(0.35f);
        // Puts the spinner 15 below the midpoint between the content's top and the background's
        // upper edge at 85. A label 40 high at half scale has its top at -45, which gives -45 - 15
        // + 130 / 2 = 5.
        const float top = content->getPositionY() + content->getContentSize().height * content->getScaleY() / 2;
        const float backgroundY = background ? background->getPositionY() : 0;
        spinner_->setPosition({0, top - 15 + (backgroundY + 85 - top) / 2});
        addChild(spinner_);
        // At 120 degrees a second, a full turn takes three seconds.
        spinner_->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 120)));
    }

    mode_ = ProgressHUDModeIndeterminate;
    // Null for content that is not a label, in which case setLabelText does nothing.
    label_ = dynamic_cast<engine::LabelTTF*>(content);
    return true;
}

void ProgressHUD::setLabelText(const std::string& text)
{
    if (label_) {
        label_->setString(text);
    }
}

void ProgressHUD::setMode(int mode)
{
    mode_ = mode;
    if (spinner_) {
        if (mode == ProgressHUDModeIndeterminate) {
            spinner_->setVisible(true);
        } else if (mode == ProgressHUDModeText) {
            // Hidden rather than removed, so mode 0 can bring it back.
            spinner_->setVisible(false);
        }
    }
}

void ProgressHUD::hide(float delay)
{
    // Zero or a negative delay removes the HUD within this call; otherwise an action on the HUD
    // itself removes it later.
    if (delay <= 0) {
        removeFromParent();
        return;
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::RemoveSelf::create()));
}
