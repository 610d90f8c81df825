/*
 * Runs a looping fireworks show out of timed actions on one batch node, and puts the snow layer on
 * the city screen. createFireworkAnimation makes fireworkNode_ when there is none. That node
 * carries both the firework sprites and the tagged action whose steps call the star volleys and
 * the mayor finale. Both of those return at once when the node is null, and removeFireworkShow
 * clears it, so the next request loads the frames and builds the node again. The animations are
 * kept by name in the shared AnimationCache and reused from volley to volley.
 */
#include "shell/MainGameLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"
#include "shell/SnowEffect.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <cstdio>
#include <string>
#include <vector>

// The city's decorative effects: the fireworks show of the fireworks event
// and the snow of winter. The blinking stars live with the backgrounds.

namespace {

constexpr const char* kFireworkFrames = "FireworkSS.plist";
constexpr const char* kFireworkSheet = "FireworkSS.pvr.ccz";
constexpr unsigned int kFireworkCapacity = 29;
constexpr int kFireworkShowTag = 2123;
constexpr int kVolleySize = 5;
// These follow the opening volley, so one round has ten.
constexpr int kVolleysBeforeFinale = 9;
constexpr float kVolleyPause = 5.0f;
constexpr float kFrameTime = 0.2f;

// A pattern with a single %i uses only `a`; printf ignores the spare argument.
// "fw_%i_%i_upper.png" with 2 and 3 gives "fw_2_3_upper.png". Names are cut at 63 characters.
std::string frameName(const char* pattern, int a, int b = 0)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

// The cached animation of the name, else one built from the frames (missing
// frames are left out) and cached.
engine::Animation* animationOf(const std::string& name, const std::vector<std::string>& frames)
{
    using namespace engine;
    // A hit ignores `frames`, so one name must stand for one list of frames. The sheet has to be
    // loaded before a name is first asked for, because whatever is found then is what gets cached.
    if (Animation* cached = AnimationCache::getInstance().animationByName(name)) {
        return cached;
    }
    std::vector<SpriteFrame*> found;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    for (const std::string& frame : frames) {
        if (cache.hasSpriteFrame(frame)) {
            found.push_back(cache.spriteFrameByName(frame));
        }
    }
    Animation* animation = Animation::createWithSpriteFrames(found, kFrameTime);
    AnimationCache::getInstance().addAnimation(animation, name);
    return animation;
}

// Falls back to an empty sprite, so callers can set it up and run actions on it without a null
// check.
engine::Sprite* fireworkSprite(const std::string& frame)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : engine::Sprite::create();
}

// Remainders 0 and 4 share the default, so fw_sound1 comes up twice as often as each of the
// others. A roll of 7 leaves 2 and gives fw_sound3.
const char* volleySound(std::uint32_t roll)
{
    switch (roll % 5) {
    case 1: return "fw_sound2.mp3";
    case 2: return "fw_sound3.mp3";
    case 3: return "fw_sound4.mp3";
    default: return "fw_sound1.mp3";
    }
}

} // namespace

void MainGameLayer::createFireworkAnimation()
{
    using namespace engine;
    if (!fireworkNode_) {
        SpriteFrameCache& frames = SpriteFrameCache::getInstance();
        // The frames must be loaded before the lookup below, which takes the texture from one of
        // them.
        frames.addSpriteFramesWithFile(kFireworkFrames, kFireworkSheet);
        // The batch draws the sheet its frames were cut from.
        SpriteFrame* first = frames.hasSpriteFrame("fw_1_1_upper.png") ? frames.spriteFrameByName("fw_1_1_upper.png")
                                                                         : nullptr;
        SpriteBatchNode* node = first && first->getTexture()
                                    ? SpriteBatchNode::createWithTexture(first->getTexture(), kFireworkCapacity)
                                    : SpriteBatchNode::create(kFireworkSheet, kFireworkCapacity);
        // fireworkNode_ is still null here, so a later request tries again from the start.
        if (!node) {
            return;
        }
        node->setPosition(Point(0, 0));
        addChild(node, kFireworkZ);
        fireworkNode_ = node;
    }
    // One show at a time however often the event asks for it.
    if (fireworkNode_->getActionByTag(kFireworkShowTag)) {
        return;
    }
    // The show runs on a child, which goes before the screen: the steps
    // need not (and must not, or the screen would keep itself) hold it.
    auto volley = [this] { return CallFunc::create([this] { runFireworkStarAnimation(); }); };
    // volley() is called anew for each place in the list, so each step is an action object of its
    // own.
    std::vector<FiniteTimeAction*> show{volley()};
    // Volleys start at 0, 5, 10 and so on up to 45 s. The mayor follows at 51 s, and the next
    // round begins at 55 s.
    for (int i = 0; i < kVolleysBeforeFinale; ++i) {
        show.push_back(DelayTime::create(kVolleyPause));
        show.push_back(volley());
    }
    show.push_back(DelayTime::create(6.0f));
    show.push_back(CallFunc::create([this] { runFireworkMayorAnimation(); }));
    show.push_back(DelayTime::create(4.0f));
    // The show repeats until the event ends.
    Action* forever = RepeatForever::create(Sequence::create(show));
    // The check for a running show finds the action by this tag; without it each request would
    // start another show on the same node.
    forever->setTag(kFireworkShowTag);
    fireworkNode_->runAction(forever);
}

void MainGameLayer::runFireworkStarAnimation()
{
    using namespace engine;
    if (!fireworkNode_) {
        return;
    }
    Random& random = Random::effects();
    const Size window = Director::getInstance()->getWinSize();
    // Both ranges are kept at 1 or more because they are divisors in the % below. The band limits
    // how far down a star may appear: with a window 320 high and a centre y of 160 it is 80, which
    // puts y between 211 and 290.
    const auto width = static_cast<std::uint32_t>(window.width > 1 ? window.width : 1);
    const auto band = static_cast<std::uint32_t>(screenCentre_.y * 0.5f > 1 ? screenCentre_.y * 0.5f : 1);
    for (int i = 0; i < kVolleySize; ++i) {
        const int v = static_cast<int>(random.arc4random() % 3) + 1;
        std::vector<std::string> upperFrames;
        std::vector<std::string> belowFrames;
        // Picture 1 is the sprite's own starting frame, so the animation goes on from 2 to 5: four
        // frames of 0.2 s, 0.8 s in all.
        for (int f = 2; f <= 5; ++f) {
            upperFrames.push_back(frameName("fw_%i_%i_upper.png", v, f));
            belowFrames.push_back(frameName("fw_%i_%i_below.png", v, f));
        }
        Animation* upperAnimation = animationOf(frameName("fireworkStarAnimUpper%i", v), upperFrames);
        Animation* belowAnimation = animationOf(frameName("fireworkStarAnimBelow%i", v), belowFrames);

        const auto scale = static_cast<float>((random.arc4random() & 3) + 1);
        Sprite* upper = fireworkSprite(frameName("fw_%i_1_upper.png", v));
        Sprite* below = fireworkSprite(frameName("fw_%i_1_below.png", v));
        const int c1 = static_cast<int>(random.arc4random() & 7);
        int c2 = static_cast<int>(random.arc4random() & 7);
        // Draws again until the numbers differ, so the two halves of a star get different colour
        // numbers.
        while (c2 == c1) {
            c2 = static_cast<int>(random.arc4random() & 7);
        }
        // Whole seconds from 1 to 5, which spreads the five stars of a volley over the pause
        // before the next one.
        const float delay = static_cast<float>(random.arc4random() % 5 + 1);
        const Point at(static_cast<float>(random.arc4random() % width),
                       window.height - static_cast<float>(random.arc4random() % band) - 30.0f);
        const std::string sound = volleySound(random.arc4random());
        for (auto [sprite, colour, z] : {std::tuple{upper, c1, 1}, std::tuple{below, c2, 0}}) {
            sprite->setScale(scale);
            sprite->setColor(Utilities::generateFireworkColor(colour));
            // Hidden until its launch: it waits at the origin.
            sprite->setVisible(false);
            fireworkNode_->addChild(sprite, z);
        }
        // Both halves share the delay and the point, so they launch as one star. Place comes
        // before Show, or the sprite would flash up at the origin. Only the upper half plays the
        // sound, so it is heard once per star.
        upper->runAction(Sequence::create(DelayTime::create(delay), Place::create(at), Show::create(),
                                          CallFunc::create([this, sound] { callBlockForFireworkStarAnimation(sound); }),
                                          Animate::create(upperAnimation), RemoveSelf::create()));
        below->runAction(Sequence::create(DelayTime::create(delay), Place::create(at), Show::create(),
                                          Animate::create(belowAnimation), RemoveSelf::create()));
    }
}

void MainGameLayer::callBlockForFireworkStarAnimation(const std::string& name)
{
    engine::AudioEngine::getInstance().playEffect(name);
}

void MainGameLayer::runFireworkMayorAnimation()
{
    using namespace engine;
    if (!fireworkNode_) {
        return;
    }
    const Point at(screenCentre_.x, screenCentre_.y + 100.0f);
    // All three sprites are stacked on one point from the start; the body and the burst stay
    // transparent until their step comes.
    Sprite* body = fireworkSprite("fw_mayor_1.png");
    Sprite* launch = fireworkSprite("fw_mayor_start_1.png");
    Sprite* burst = fireworkSprite("fw_mayor_end_1.png");
    for (Sprite* sprite : {body, launch, burst}) {
        sprite->setPosition(at);
        sprite->setScale(3.0f);
        fireworkNode_->addChild(sprite, 2);
    }
    body->setOpacity(0);
    burst->setOpacity(0);
    std::vector<std::string> bodyFrames;
    for (int f = 2; f <= 6; ++f) {
        bodyFrames.push_back(frameName("fw_mayor_%i.png", f));
    }
    Animation* bodyAnimation = animationOf("mayorAnim", bodyFrames);
    Animation* launchAnimation = animationOf("mayorStartAnim", {"fw_mayor_start_2.png", "fw_mayor_start_3.png"});
    Animation* burstAnimation = animationOf("mayorEndAnim", {"fw_mayor_end_2.png", "fw_mayor_end_3.png"});
    AudioEngine::getInstance().playEffect("fw_sound_mayor.mp3");
    // The launch, then the rocket's body for 3.8 s, then its burst.
    auto burstStep = [burst, burstAnimation] {
        // The burst has no action before this step, so it is still a child of the node when the
        // body's sequence reaches it.
        burst->setOpacity(255);
        burst->runAction(Sequence::create(Animate::create(burstAnimation), RemoveSelf::create()));
    };
    auto bodyStep = [body, bodyAnimation, burstStep] {
        body->runAction(RepeatForever::create(Animate::create(bodyAnimation)));
        body->setOpacity(255);
        // The looping animation has no end of its own; it stops when RemoveSelf takes the body
        // away. The burst is started first, so there is no gap between the two.
        body->runAction(Sequence::create(DelayTime::create(3.8f), CallFunc::create(burstStep), RemoveSelf::create()));
    };
    // Each part starts the next: launch 0.4 s, body 3.8 s, burst 0.4 s, about 4.6 s with all
    // frames present. The show waits only 4 s after the finale, so the burst runs a little into
    // the next round's first volley.
    launch->runAction(Sequence::create(Animate::create(launchAnimation), CallFunc::create(bodyStep), RemoveSelf::create()));
}

// The event is over: the show and everything in the air go at once.
void MainGameLayer::removeFireworkShow()
{
    if (!fireworkNode_) {
        return;
    }
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kFireworkFrames);
    fireworkNode_->stopAllActions();
    fireworkNode_->removeFromParentAndCleanup(true);
    // The volley, finale and create methods all test this pointer, so it must not outlive the
    // node.
    fireworkNode_ = nullptr;
}

// --- snow ---------------------------------------------------------------

void MainGameLayer::addSnowEffect()
{
    // The layer is kept and added in any season; only winter starts it here.
    SnowEffect* snow = SnowEffect::create();
    if (!snow) {
        return;
    }
    snowEffect_ = snow;
    if (SharedData::getInstance()->getCurrentSeason() == kWinterSeason) {
        snow->start();
        // The call is harmless if the winter icon is already up, since
        // createSpecialEventIcon(kind) keeps just one.
        if (!isVisiting_) {
            createSpecialEventIcon(kWinterEventId);
        }
    }
    addChild(snow, kSnowZ);
}
