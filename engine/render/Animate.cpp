#include "engine/render/Animate.h"

#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

#include <cmath>

namespace engine {

Animate::~Animate()
{
    if (animation_) {
        animation_->release();
    }
    if (originalFrame_) {
        originalFrame_->release();
    }
}

Animate* Animate::create(Animation* animation)
{
    return createWith<Animate, Animation*>(&Animate::initWithAnimation, animation);
}

bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation) {
        return false;
    }
    assignRetained(animation_, animation);
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

Animate* Animate::clone() const
{
    Animate* copy = create(animation_);
    copy->setTag(getTag());
    return copy;
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    currentFrame_ = -1;
    shownAt_ = -1;
    sprite_ = dynamic_cast<Sprite*>(target);
    SpriteFrame* original = nullptr;
    if (sprite_ && animation_->getRestoreOriginalFrame()) {
        original = sprite_->displayFrame();
    }
    assignRetained(originalFrame_, original);
}

void Animate::stop()
{
    if (sprite_ && getTarget() && originalFrame_ && animation_->getRestoreOriginalFrame()) {
        sprite_->setDisplayFrame(originalFrame_);
    }
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t)
{
    updateTime(static_cast<double>(t) * duration_);
}

void Animate::updateTime(double localTime)
{
    const auto& frames = animation_->getFrames();
    Sprite* sprite = getTarget() ? sprite_ : nullptr;
    if (frames.empty() || !sprite) {
        return;
    }
    shownAt_ = localTime;
    const int count = static_cast<int>(frames.size());
    const double delay = animation_->getDelayPerUnit();
    int index = count - 1;
    if (delay > 0 && localTime + kActionTimeEpsilon < duration_) {
        // The epsilon puts a frame boundary reached by summed frame times on
        // the frame that starts there.
        auto unit = static_cast<long long>(std::floor((localTime + kActionTimeEpsilon) / delay));
        index = static_cast<int>(unit % count);
    }
    if (index != currentFrame_) {
        currentFrame_ = index;
        sprite->setDisplayFrame(frames[static_cast<std::size_t>(index)]);
    }
}

double Animate::quietFrom(double localTime) const
{
    const double delay = animation_->getDelayPerUnit();
    // Restarted and not moved since, the sprite still shows the frame of
    // before: the next step changes it.
    if (!sprite_ || currentFrame_ < 0 || localTime != shownAt_ || animation_->getFrames().empty() || delay <= 0) {
        return 0;
    }
    // The next frame starts at the next multiple of the delay, as
    // `updateTime` counts it; a little is kept back for the division's
    // rounding.
    const double unit = std::floor((localTime + kActionTimeEpsilon) / delay);
    return (unit + 1) * delay - kActionTimeEpsilon - localTime - kActionTimeEpsilon;
}

} // namespace engine
