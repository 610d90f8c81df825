// The land level-up's celebration on the city screen: a white flash, the
// title rising into place with its sparkle and spinner, fans of stars and a
// shower of star dust; the level-up packet opens three seconds in.

#include "shell/MainGameLayer.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/base/Clock.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/AudioEngine.h"
#include "state/SharedData.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupId.h"

namespace {

using namespace engine;

// The layers count down from here: title, sparkle and flash at 999, the spinner one below, then
// the star fans, the dust stars and, lowest, their trails.
constexpr int kCelebrationZ = 999;
constexpr float kPacketAfter = 3.0f;
// How long the title stays: the other parts are timed from it.
constexpr float kTitleSeconds = 6.1f;

// Parts start fully transparent, so the caller's actions must raise the opacity or the part stays
// unseen.
PixelatedSprite* part(Node* parent, const char* frame, const Point& at, int z)
{
    PixelatedSprite* sprite = PixelatedSprite::createWithSpriteFrameName(frame);
    sprite->setPosition(at);
    sprite->setOpacity(0);
    parent->addChild(sprite, z);
    return sprite;
}

// The steps add up to 0.3 + 0.3 + 0.4 + 0.2 + 0.2 + 0.2 + 4.0 + 0.5 = 6.1 s, which is
// kTitleSeconds; change one and the other must follow. Measured from the centre, the title goes
// from -30 to 87, overshoots to 152, dips to 133, and settles by way of 138 at 135.
void runTitle(Node* parent, const Point& c)
{
    PixelatedSprite* title = part(parent, "LevelUp_Text.png", c - Point(0, 30), kCelebrationZ);
    const Point rest = c + Point(0, 135);
    title->runAction(Sequence::create(
        {DelayTime::create(0.3f), CallFunc::create([title] {
             title->setOpacity(51);
             title->setScaleX(0.93f);
         }),
         Spawn::create({ScaleTo::create(0.3f, 0.13f, 1.0f), MoveBy::create(0.3f, Point(0, 117)), FadeTo::create(0.3f, 255)}),
         Spawn::create({ScaleTo::create(0.4f, 1.05f, 1.0f), MoveTo::create(0.4f, rest + Point(0, 17))}),
         Spawn::create({ScaleTo::create(0.2f, 1.02f, 1.0f), MoveTo::create(0.2f, rest - Point(0, 2))}),
         Spawn::create({ScaleTo::create(0.2f, 1.0f, 1.0f), MoveBy::create(0.2f, Point(0, 5))}),
         MoveTo::create(0.2f, rest), DelayTime::create(4.0f), FadeTo::create(0.5f, 0), RemoveSelf::create()}));
}

void runSparkleAndSpinner(Node* parent, const Point& c)
{
    PixelatedSprite* sparkle = part(parent, "LevelUp_Sparkle.png", c + Point(-100, 165), kCelebrationZ);
    // The pulse runs beside the timed sequence below and ends when that sequence removes the
    // sprite.
    sparkle->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 2.0f), ScaleTo::create(0.5f, 1.0f))));
    // The move takes what the other steps leave: 6.1 - 1.3 - 2.0 = 2.8 s, where 2.0 is the wait
    // and fade after it. The sparkle thus goes away together with the title.
    sparkle->runAction(Sequence::create({DelayTime::create(1.3f), FadeTo::create(0, 255),
                                         MoveBy::create(kTitleSeconds - 1.3f - 2.0f, Point(200, 0)),
                                         DelayTime::create(1.5f), FadeTo::create(0.5f, 0), RemoveSelf::create()}));
    PixelatedSprite* spinner = part(parent, "LevelUp_Spinner.png", c + Point(-30, 140), kCelebrationZ - 1);
    // A Spawn lasts as long as its longest part, so the first one takes 2 s although the fade is
    // done after 0.7. The whole run is 6 s, just short of the title's.
    spinner->runAction(Sequence::create({DelayTime::create(1.0f),
                                         Spawn::create(FadeTo::create(0.7f, 128), RotateBy::create(2.0f, 360)),
                                         RotateBy::create(2.0f, 360),
                                         Spawn::create(RotateBy::create(1.0f, 180), FadeTo::create(1.0f, 0)),
                                         RemoveSelf::create()}));
}

void createLevelUpStar(Node* parent, int opacity, float rotation, const Point& at)
{
    PixelatedSprite* star = PixelatedSprite::createWithSpriteFrameName("LevelUp_Star.png");
    // The star turns about its top left corner, so stars set at the same point with different
    // rotations open out like a fan.
    star->setAnchorPoint(Point(0, 1));
    star->setPosition(at);
    star->setOpacity(static_cast<std::uint8_t>(opacity));
    star->setRotation(rotation);
    star->setScale(0.6f);
    parent->addChild(star, kCelebrationZ - 2);
    // One round takes 0.9 s and runs four times; with the opening 0.7 s and the fade, a star lives
    // 4.8 s.
    auto* settle = Sequence::create(ScaleTo::create(0.3f, 1.07f), ScaleTo::create(0.3f, 1.03f), ScaleTo::create(0.3f, 1.0f));
    star->runAction(Sequence::create({ScaleTo::create(0.3f, 1.16f), ScaleTo::create(0.4f, 1.0f), Repeat::create(settle, 4),
                                      FadeTo::create(0.5f, 0), RemoveSelf::create()}));
}

// Five stars a little apart in time, turned about `angle`.
void runStarFan(Node* parent, float delay, float angle, const Point& at)
{
    static constexpr int opacities[] = {191, 255, 255, 255, 191};
    // Not in order of angle, so the stars appear scattered over the fan rather than sweeping round
    // it. One fan covers 80 degrees, and callers pass angles 90 apart to set fans side by side.
    static constexpr float turns[] = {20, 0, 80, 40, 60};
    for (int i = 0; i < 5; ++i) {
        const int opacity = opacities[i];
        const float turn = angle + turns[i];
        // The timers run on the parent because the stars do not exist yet. With a delay of 1 s the
        // fifth star comes at 1.36 s.
        parent->runAction(Sequence::create(DelayTime::create(delay + 0.09f * static_cast<float>(i)),
                                           CallFunc::create([parent, opacity, turn, at] {
                                               createLevelUpStar(parent, opacity, turn, at);
                                           })));
    }
}

// One falling star with its trail, diving across the screen at 45 degrees.
void createLevelUpStarDust(Node* parent, const Size& window, int index)
{
    auto& random = Random::instance();
    // Index 1 starts at x -180 to -161 and index 10 at 90 to 109; each index also starts 10 higher
    // than the one before, from 40 below the top edge to 50 above it.
    const float x = static_cast<float>(index * 30 + static_cast<int>(random.arc4random() % 20) - 210);
    const float y = static_cast<float>(index * 10 - 50) + window.height;
    // From 1.0 to 2.4 s in tenths.
    const float seconds = static_cast<float>(random.arc4random() % 15 + 10) / 10.0f;
    // 0.7071 is the sine and cosine of 45 degrees, so the dive is 2.5 window widths long, down and
    // to the right.
    const Point dive(2.5f * window.width * 0.7071f, -2.5f * window.width * 0.7071f);
    PixelatedSprite* star = PixelatedSprite::createWithSpriteFrameName("Levelup_stardust_star.png");
    star->setPosition(Point(x, y));
    parent->addChild(star, kCelebrationZ - 3);
    PixelatedSprite* trail = PixelatedSprite::createWithSpriteFrameName("Levelup_stardust_line.png");
    // Anchored at its lower end and turned by -45, the stretched trail reaches back up along the
    // path the star has come down.
    trail->setAnchorPoint(Point(0.5f, 0));
    trail->setPosition(Point(x + 7, y - 7));
    trail->setRotation(-45);
    trail->setOpacity(128);
    trail->setScaleY(12);
    parent->addChild(trail, kCelebrationZ - 4);
    for (Node* node : {static_cast<Node*>(star), static_cast<Node*>(trail)}) {
        // Star and trail get the same steps and so stay together. Slower ones also start later,
        // after half their flight time. The wait after the dive is 4.6 s less the flight, at least
        // 2.2 s, so it cannot go negative.
        node->runAction(Sequence::create({DelayTime::create(seconds * 0.5f), MoveBy::create(seconds, dive),
                                          DelayTime::create(kTitleSeconds - seconds - 1.5f), FadeTo::create(0.5f, 0),
                                          RemoveSelf::create()}));
    }
}

} // namespace

void MainGameLayer::runLevelUpAnimation(float delay)
{
    // With a delay, the page and the popup flag are set only once it has passed, not at the call.
    if (delay <= 0) {
        runLevelUpAnimation();
        return;
    }
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this] { runLevelUpAnimation(); })));
}

void MainGameLayer::runLevelUpAnimation()
{
    // Set at once, though the packet opens later: while the page is Rewards, checkBadlySpliceClone
    // does not call up the next queued clone.
    SharedData::getInstance()->setCurrentUIPage(toInt(UIPage::Rewards));
    gameUIPopUp_ = true;
    runAction(Sequence::create(DelayTime::create(kPacketAfter), CallFunc::create([this] { callBlockSwitchPopUp(); })));

    const Size window = Director::getInstance()->getVisibleSize();
    // Starts with alpha 0, peaks at 217 after 0.2 s and is gone at 0.5 s, before the title has
    // risen far.
    LayerColor* flash = LayerColor::create(Color4B(255, 255, 255, 0), window.width, window.height);
    flash->setPosition(Point(0, 0));
    flash->runAction(Sequence::create(FadeTo::create(0.2f, 217), FadeTo::create(0.3f, 0), RemoveSelf::create()));
    addChild(flash, kCelebrationZ);

    const Point c = screenCentre_;
    runTitle(this, c);
    runSparkleAndSpinner(this, c);
    runStarFan(this, 1.0f, 0, c + Point(-20, 135));
    runStarFan(this, 1.0f, 90, c + Point(-60, 140));
    runStarFan(this, 1.0f, 180, c + Point(-20, 140));
    for (int i = 1; i <= 10; ++i) {
        createLevelUpStarDust(this, window, i);
    }
    AudioEngine::getInstance().playEffect("extra_09.mp3");
}
