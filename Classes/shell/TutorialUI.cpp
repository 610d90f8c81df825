/*
 * Places a tutorial box's parts around the top edge of the screen, slides them down, and turns the
 * player's answer into the step's action on the city screen. createTutorialText makes the box and
 * initTutorialText fills it, with the Next button and the narrator where they are wanted. A tap on
 * Next and the back key both end in Close, which asks TutorialRules what follows step_ and calls
 * layer_ accordingly. nextMenu_ stays null in a box without Next, so code outside addNextButton
 * checks it first.
 */
#include "shell/TutorialUI.h"

#include "engine/actions/Actions.h"
#include "engine/base/Dictionary.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"
#include "shell/MainGameLayer.h"
#include "shell/TutorialRules.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "ui/NarratorFace.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"

namespace {

constexpr float kTextSize = 12;
const engine::Size kTextBox(266, 300);
constexpr float kSlideSeconds = 0.2f;

} // namespace

TutorialUI* TutorialUI::createTutorialText(int step, bool showNext, MainGameLayer* layer)
{
    auto* box = new TutorialUI();
    if (!box->initTutorialText(step, showNext, layer)) {
        delete box;
        return nullptr;
    }
    // From here the autorelease pool owns the box, so the caller must add it to a parent, or
    // retain it, to keep it.
    box->autorelease();
    return box;
}

std::string TutorialUI::getTutorialText(int step)
{
    engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
    return TutorialRules::text(step, jobs ? jobs->count() : 0);
}

bool TutorialUI::initTutorialText(int step, bool showNext, MainGameLayer* layer)
{
    if (!BackButtonHandlerNode::init()) {
        return false;
    }
    step_ = step;
    layer_ = layer;
    engine::AudioEngine::getInstance().playEffect("extra_08.mp3");

    const engine::Director* director = engine::Director::getInstance();
    const engine::Point origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    const float left = origin.x;
    const float right = origin.x + size.width;
    const float top = origin.y + size.height;
    const float x = SharedData::getInstance()->getCenterPoint().x;

    PixelatedSprite* background = PixelatedSprite::createWithSpriteFrameName("TutorialBox.png");
    // Heights here are those before the slide of 120: the background starts at top + 68 and rests
    // at top - 52, the text goes from top - 62 to top - 182.
    background->setPosition(x, top + 68);
    addChild(background, 0);
    if (showNext) {
        addNextButton(right, top);
    }
    if (TutorialRules::hasNarrator(step)) {
        addNarrator(left, top);
    }
    PixelatedLabel* text = PixelatedLabel::create(getTutorialText(step), constants::STD_FONT(), kTextSize, kTextBox,
                                                  engine::TextHAlignment::Left);
    // Its first line clears the head-up display's top bar.
    text->setPosition(x, top - 62);
    addChild(text, 1);
    runAction(engine::MoveBy::create(kSlideSeconds, engine::Point(0, -kSlideDistance)));
    return true;
}

void TutorialUI::addNextButton(float right, float top)
{
    using namespace engine;
    Sprite* normal = PixelatedSprite::createWithSpriteFrameName("TutorialNextbtn_normal.png");
    Sprite* pressed = PixelatedSprite::createWithSpriteFrameName("TutorialNextbtn_pressed.png");
    // One round takes 0.75 s: a quarter to darken, a quarter to return to white, a quarter at
    // rest. Only the unpressed picture pulses.
    normal->runAction(RepeatForever::create(Sequence::create(TintTo::create(0.25f, 145, 145, 200),
                                                             TintTo::create(0.25f, 255, 255, 255),
                                                             DelayTime::create(0.25f))));
    MenuItemSprite* next = MenuItemSprite::create(normal, pressed, [this](Ref* sender) { Close(sender); });
    next->setPosition(right - 21, top + 20);
    nextMenu_ = Menu::createWithItem(next);
    nextMenu_->setPosition(0, 0);
    // While hidden, the menu also keeps the back key from dismissing the box, since onBackTap
    // checks isVisible.
    nextMenu_->setVisible(false);
    addChild(nextMenu_, kNextMenuZ, kNextMenuTag);
    // Shown once the text has had time to be read.
    Menu* menu = nextMenu_;
    // The delay runs on the box, the parent of the menu, so removing the box with cleanup ends it
    // before it can reach a menu that is gone.
    runAction(Sequence::create(DelayTime::create(kNextDelay), CallFunc::create([menu] { menu->setVisible(true); })));
}

void TutorialUI::addNarrator(float left, float top)
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(NarratorFace::kSheet);
    PixelatedSprite* face = PixelatedSprite::createWithSpriteFrameName("narrator_box.png");
    face->setPosition(left + 45, top + 4);
    addChild(face, 3);
    PixelatedSprite* mouth = PixelatedSprite::createWithSpriteFrameName(NarratorFace::kRestingMouth);
    // The mouth is a sibling of the face, not its child, so its place is worked out from the face:
    // left + 53, top - 10.
    mouth->setPosition(face->getPosition() + engine::Point(8, -14));
    addChild(mouth, 4);
    NarratorFace::talk(mouth);
}

void TutorialUI::Close(engine::Ref*)
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    MainGameLayer* layer = layer_;
    if (!layer) {
        return;
    }
    // The step's action may replace this box: it stays alive to the end.
    retain();
    // Each case has to leave by break: a return would skip the release below and the box would
    // never be freed.
    switch (TutorialRules::nextOf(step_)) {
    case TutorialRules::Next::Interactive:
        layer->interactiveTutorial(step_);
        break;
    case TutorialRules::Next::ShowNext:
        layer->addTutorial();
        break;
    case TutorialRules::Next::RemoveOverlay:
        // The box and its text stay up; what goes is the mouth on the layer and the Next menu.
        layer->removeChildByTag(MainGameLayer::kNarratorMouthTag);
        // Read and dismissed: the lab below takes the player's taps.
        if (nextMenu_) {
            nextMenu_->setVisible(false);
        }
        break;
    case TutorialRules::Next::Finish:
        layer->finishTutorial();
        break;
    case TutorialRules::Next::None:
        break;
    }
    release();
}

// The cleanup also stops actions still running on the box, such as the slide or the delay before
// Next shows.
void TutorialUI::RemoveSelf() { removeFromParentAndCleanup(true); }

void TutorialUI::CloseAlertPopup() { removeFromParentAndCleanup(true); }

void TutorialUI::EnableYesButton()
{
    if (nextMenu_) {
        if (engine::Node* button = nextMenu_->getChildByTag(kButtonTag)) {
            button->setVisible(true);
        }
    }
}

void TutorialUI::DisableYesButton()
{
    if (nextMenu_) {
        if (engine::Node* button = nextMenu_->getChildByTag(kButtonTag)) {
            button->setVisible(false);
        }
    }
}

// The back key stands in for Next only while Next shows: during the first 2.5 s, and in a box
// without Next, it does nothing.
void TutorialUI::onBackTap()
{
    if (nextMenu_ && nextMenu_->isVisible()) {
        Close(nullptr);
    }
}
