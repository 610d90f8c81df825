// The heart system's drawing: the head-up display's heart counter and the
// full set's celebration. The rules in HeartRewardSystem.cpp draw nothing.
#include "progression/HeartRewardSystem.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/services/AudioEngine.h"
#include "ui/PixelatedSprite.h"

#include <cmath>

namespace {

// The counter draws one picture for each heart a full set can hold, so the row's length follows
// MAX_HEART.
constexpr int COUNTER_SLOTS = HeartRewardSystem::MAX_HEART;

// The first matching test wins: permanent hearts, then combo hearts, then collected ones. Combo
// and collected are both counted from the end of the permanent hearts, so combo hearts cover
// collected ones instead of lengthening the row. With level 2, combo 1 and collected 3, slots 0
// and 1 show the upgrade picture, slot 2 the combo, slots 3 and 4 a plain heart, and slots from 5
// on are missing.
const char* counterPicture(int slot, int level, int combo, int collected)
{
    if (slot < level) {
        return "HUDHeartupgrade.png";
    }
    if (slot < level + combo) {
        return "HUDHeartCombo.png";
    }
    if (slot < level + collected) {
        return "HUDHeart.png";
    }
    return "HUDHeartmissing.png";
}

// Tinting to white gives the picture its own colours back, so a finished blink leaves no trace.
// One blink lasts 0.75 s, and the five that the counter runs last 3.75 s.
engine::ActionInterval* blinkOnce()
{
    using namespace engine;
    return Sequence::create(TintTo::create(0.25f, 128, 128, 128), TintTo::create(0.25f, 255, 255, 255),
                            DelayTime::create(0.25f));
}

PixelatedSprite* sprite(engine::Node* parent, const char* name, engine::Point at, int z = 0)
{
    PixelatedSprite* picture = PixelatedSprite::createWithSpriteFrameName(name);
    picture->setPosition(at);
    parent->addChild(picture, z);
    return picture;
}

} // namespace

// Builds a fresh node on each call and attaches it to nothing, so the caller has to place it in
// the scene. While isFirstHeart is set the node comes back empty rather than null.
engine::Node* HeartRewardSystem::updateHeartCounterUI(bool noBlink)
{
    using namespace engine;
    Node* counter = Node::create();
    if (isFirstHeart) {
        return counter;
    }
    const Size window = Director::getInstance()->getWinSize();
    counter->setPosition(Point(0.0f, window.height - COUNTER_BELOW_TOP));
    // The first heart sits 75.5 left of the middle: in a window 320 wide that is 84.5, and the
    // next heart is at 99.5.
    const float left = window.width / 2.0f - 82.5f + 7.0f;
    for (int i = 0; i < COUNTER_SLOTS; ++i) {
        PixelatedSprite* heart = PixelatedSprite::createWithSpriteFrameName(
            counterPicture(i, heartLevel, shownComboCount, heartNo));
        heart->setPosition(Point(left + 15.0f * static_cast<float>(i), 0.0f));
        // The slot number is also the child's tag, so a single heart can be found by its slot.
        counter->addChild(heart, 0, i);
        // Collected hearts blink even where the combo picture covers them; permanent and missing
        // ones stay still.
        if (!noBlink && i >= heartLevel && i < heartLevel + heartNo) {
            heart->runAction(Repeat::create(blinkOnce(), 5));
        }
    }
    return counter;
}

engine::Node* HeartRewardSystem::runMaxHeartAnimation()
{
    using namespace engine;
    const Size window = Director::getInstance()->getWinSize();
    const Point centre(window.width / 2.0f, window.height / 2.0f);
    Node* celebration = Node::create();

    LayerColor* flash = LayerColor::create(Color4B(255, 255, 255, 0), window.width, window.height);
    celebration->addChild(flash, 0);
    flash->runAction(Sequence::create(FadeTo::create(0.2f, 217), FadeTo::create(0.3f, 0), RemoveSelf::create()));

    PixelatedSprite* spinner = sprite(celebration, "LevelUp_Spinner.png", centre, 1);
    spinner->runAction(Sequence::create(Spawn::create(RotateBy::create(2.0f, 360.0f), FadeOut::create(2.0f)),
                                        RemoveSelf::create()));

    // Starts 100 left of the centre and ends 100 right of it. The three half-second pulses fill
    // the 1.5 s of the move exactly.
    PixelatedSprite* sparkle = sprite(celebration, "LevelUp_Sparkle.png", centre - Point(100.0f, 0.0f), 2);
    sparkle->runAction(Sequence::create(
        Spawn::create(MoveBy::create(1.5f, Point(200.0f, 0.0f)),
                      Repeat::create(Sequence::create(ScaleTo::create(0.25f, 1.4f), ScaleTo::create(0.25f, 1.0f)), 3)),
        FadeOut::create(0.3f), RemoveSelf::create()));

    // Three bursts of five stars, each burst turned a quarter further.
    for (int burst = 0; burst < 3; ++burst) {
        for (int star = 0; star < 5; ++star) {
            PixelatedSprite* spark = sprite(celebration, "LevelUp_Star.png", centre, 3);
            spark->setRotation(90.0f * static_cast<float>(burst));
            // Hidden until its delay is over; otherwise the waiting stars would show as a pile at
            // the centre.
            spark->setOpacity(0);
            // Five stars share the circle at 72 degrees each. Star 2 of burst 1 flies at 144 + 90
            // = 234 degrees, about 70.5 left and 97.1 down, after a wait of 0.3 + 0.18 = 0.48 s.
            const float angle = 72.0f * static_cast<float>(star) + 90.0f * static_cast<float>(burst);
            const float radians = angle * 3.14159265f / 180.0f;
            const Point reach(120.0f * std::cos(radians), 120.0f * std::sin(radians));
            spark->runAction(Sequence::create(DelayTime::create(0.3f * static_cast<float>(burst) + 0.09f * star),
                                              FadeTo::create(0.0f, 255),
                                              Spawn::create(MoveBy::create(0.6f, reach), FadeOut::create(0.6f)),
                                              RemoveSelf::create()));
        }
    }

    PixelatedSprite* title = sprite(celebration, "Surprise_Text.png", centre - Point(0.0f, 120.0f), 4);
    // The longest part, at 0.4 + 2.5 + 0.5 = 3.4 s. If it grows, the 3.5 s delay on the whole node
    // must grow too, or the title is cut off.
    title->runAction(Sequence::create(MoveTo::create(0.4f, centre), DelayTime::create(2.5f), FadeOut::create(0.5f),
                                      RemoveSelf::create()));

    // The node goes once its last part has.
    celebration->runAction(Sequence::create(DelayTime::create(3.5f), RemoveSelf::create()));
    AudioEngine::getInstance().playEffect("extra_09.mp3");
    return celebration;
}
