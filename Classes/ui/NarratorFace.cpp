/*
 * Shows the narrator on a screen: a dimming banner with the text, and a face whose mouth moves for
 * about two seconds. speak builds the banner, then a separate node for the face; addTo loads the
 * sheet, places box and mouth on that node and calls talk, which queues the mouth's shapes as one
 * action sequence.
 */
#include "ui/NarratorFace.h"

#include "engine/actions/Actions.h"
#include "engine/actions/CallFunc.h"
#include "engine/base/Clock.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedSprite.h"

#include <string>
#include <vector>

namespace NarratorFace {

namespace {

// The narrator's banner: the tutorial's box with its Next.
constexpr int kBannerKind = 4;
// The box sits this far below the screen's top; the mouth is drawn onto
// the face inside it.
constexpr float kBoxX = 45;
constexpr float kBoxBelowTop = 110;
// Added to the box's position, since the mouth is the box's sibling and not its child: in a view
// 480 high the box is at (45, 370) and the mouth at (53, 356).
const engine::Point kMouthOffset(8, -14);

void showShape(engine::Sprite* mouth, const std::string& name)
{
    mouth->setSpriteFrame(engine::SpriteFrameCache::getInstance().spriteFrameByName(name));
}

} // namespace

engine::Sprite* addTo(engine::Node* parent, int z, int boxTag, int mouthTag)
{
    // Must come before the sprites below, which look their frames up by name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    const float height = engine::Director::getInstance()->getVisibleSize().height;
    PixelatedSprite* box = PixelatedSprite::createWithSpriteFrameName("narrator_box.png");
    box->setPosition(kBoxX, height - kBoxBelowTop);
    parent->addChild(box, z, boxTag);
    PixelatedSprite* mouth = PixelatedSprite::createWithSpriteFrameName(kRestingMouth);
    mouth->setPosition(box->getPosition() + kMouthOffset);
    parent->addChild(mouth, z, mouthTag);
    talk(mouth);
    return mouth;
}

void talk(engine::Sprite* mouth)
{
    using namespace engine;
    // Each shape is followed by a wait: 12 shapes of 0.17 seconds take 2.04 seconds, and the
    // closing return to rest makes 25 actions.
    std::vector<FiniteTimeAction*> frames;
    int last = 0;
    for (int i = 0; i < kTalkFrames; ++i) {
        int shape = 0;
        // Shapes run from 1 to 5, so the starting 0 lets the first draw through at once. The loop
        // needs at least two shapes; with one it would not end on the second pass.
        do {
            shape = static_cast<int>(Random::instance().arc4random() % kMouthShapes) + 1;
        } while (shape == last);
        last = shape;
        const std::string name = "mouth_shape_" + std::to_string(shape) + ".png";
        // The name is captured by copy because the local string is gone by the time the action
        // runs.
        frames.push_back(CallFunc::create([mouth, name] { showShape(mouth, name); }));
        frames.push_back(DelayTime::create(kFrameSeconds));
    }
    frames.push_back(CallFunc::create([mouth] { showShape(mouth, kRestingMouth); }));
    mouth->runAction(Sequence::create(frames));
}

engine::Node* speak(engine::Node* screen, const std::string& text, int z, int bannerTag, int boxTag, int mouthTag,
                    std::function<void()> next, DropdownUIDelegate* delegate)
{
    DropdownUI* banner =
        DropdownUI::createDropdownWithText(text, DropdownUI::kTutorialType, kBannerKind, false, delegate);
    // Without a banner the face is still added, but `next` is dropped and the screen is not
    // dimmed.
    if (banner) {
        banner->updateYesSelector(
            engine::CallFuncO::create([next = std::move(next)](engine::Node*, engine::Ref*) { next(); }, nullptr));
        // The narrator talks over the top of the screen: it waits dimmed
        // beneath until the talk is done.
        banner->dimScreen();
        screen->addChild(banner, z, bannerTag);
    }
    engine::Node* narrator = engine::Node::create();
    screen->addChild(narrator, z);
    // Both tags belong to children of the returned node, so look them up there and not on the
    // screen. Removing that node takes box and mouth away together.
    addTo(narrator, 0, boxTag, mouthTag);
    return narrator;
}

} // namespace NarratorFace
