/*
 * Runs a recycled pool of snowflakes. start begins a chain in which createSnow launches a free
 * flake and schedules its own next call, while update moves the flakes in use. A flake that has
 * faded marks itself free, which is how createSnow finds it again. end breaks the chain but leaves
 * update running, so flakes in the air finish.
 */
#include "shell/SnowEffect.h"

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "state/Utilities.h"

#include <algorithm>
#include <string>

namespace {

// lrand48 as a fraction: 0 <= f < 1.
float unitRoll() { return static_cast<float>(engine::Random::effects().lrand48()) / 2147483648.0f; }

} // namespace

Snow* Snow::create()
{
    auto* snow = new Snow();
    if (!snow->init()) {
        delete snow;
        return nullptr;
    }
    snow->autorelease();
    return snow;
}

bool Snow::init()
{
    if (!Node::init()) {
        return false;
    }
    // The remainder is 0 to 5, so the picture number is 1 to 6: a roll of 13 gives 1 + 1 = 2.
    const long kind = engine::Random::effects().lrand48() % kFlakeKinds + 1;
    flake_ = engine::Sprite::createWithSpriteFrameName("snowflake_" + std::to_string(kind) + ".png");
    if (flake_) {
        addChild(flake_);
    }
    return true;
}

void Snow::setMovementParameter(float stopHeight, float fallSpeed)
{
    stopHeight_ = stopHeight;
    fallSpeed_ = fallSpeed;
}

// Falls while above the stop height, then fades in place. A frame of 0.1 s takes 63.75 off the
// opacity. The fraction is kept in opacity_, since the sprite holds whole numbers only.
void Snow::step(float dt)
{
    engine::Point at = getPosition();
    if (at.y > stopHeight_) {
        // The drift is by frame, the fall by time.
        at.x -= getScale() * 0.5f;
        at.y -= dt * fallSpeed_;
        setPosition(at);
        rotationSum_ += dt * 50.0f;
        setRotation(rotationSum_);
        return;
    }
    opacity_ = std::max(0.0f, opacity_ - dt * kFadeRate);
    if (flake_) {
        flake_->setOpacity(static_cast<std::uint8_t>(opacity_));
    }
    if (opacity_ <= 0.0f) {
        actionFinish();
    }
}

// Opacity is restored here because the next launch does not set it.
void Snow::actionFinish()
{
    opacity_ = 255.0f;
    if (flake_) {
        flake_->setOpacity(255);
    }
    setVisible(false);
    inUse_ = false;
}

SnowEffect* SnowEffect::create()
{
    auto* effect = new SnowEffect();
    if (!effect->init()) {
        delete effect;
        return nullptr;
    }
    effect->autorelease();
    return effect;
}

bool SnowEffect::init()
{
    if (!Layer::init()) {
        return false;
    }
    setAnchorPoint(engine::Point(0, 0));
    setPosition(engine::Point(0, 0));
    flakes_.reserve(kFlakeCount);
    for (int i = 0; i < kFlakeCount; ++i) {
        Snow* flake = Snow::create();
        flake->setVisible(false);
        addChild(flake);
        flakes_.push_back(flake);
    }
    scheduleUpdate();
    return true;
}

// The stopped_ test keeps a second call from starting a second chain, which would double the rate
// of flakes.
void SnowEffect::start()
{
    if (!Utilities::isHighPerformingDevice() || !stopped_) {
        return;
    }
    stopped_ = false;
    createSnow();
}

void SnowEffect::end()
{
    stopped_ = true;
    stopActionByTag(kNextFlakeTag);
}

void SnowEffect::createSnow()
{
    if (stopped_) {
        return;
    }
    auto free = std::find_if(flakes_.begin(), flakes_.end(), [](const Snow* flake) { return !flake->isInUse(); });
    if (free != flakes_.end()) {
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        Snow* flake = *free;
        // At least 1, because the remainder below cannot divide by zero.
        const long width = std::max(1L, static_cast<long>(window.width));
        flake->setVisible(true);
        flake->setInUse(true);
        flake->setPosition(static_cast<float>(engine::Random::effects().lrand48() % width), window.height);
        const float s = unitRoll();
        flake->setScale(s);
        // Small flakes fall slower but stop higher, so each fall takes height / 50 seconds. At
        // height 320 and scale 0.5, a flake stops at 160 after falling 160 points at 25 a second:
        // 6.4 s.
        flake->setMovementParameter((1.0f - s) * window.height, 50.0f * s);
    }
    // Scheduled even when no flake was free, or the chain would end with the first full pool.
    auto* next = engine::Sequence::create(engine::DelayTime::create(unitRoll()),
                                          engine::CallFunc::create([this] { createSnow(); }));
    next->setTag(kNextFlakeTag);
    runAction(next);
}

void SnowEffect::update(float dt)
{
    for (Snow* flake : flakes_) {
        if (flake->isInUse()) {
            flake->step(dt);
        }
    }
}

int SnowEffect::flakesInUse() const
{
    return static_cast<int>(std::count_if(flakes_.begin(), flakes_.end(), [](const Snow* flake) { return flake->isInUse(); }));
}
