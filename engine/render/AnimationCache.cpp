/*
 * Keeps one retained animation per name in a single process-wide map. Lookups hand out the pointer
 * without taking a reference, so a caller that needs it after its removal or replacement must
 * retain it.
 */
#include "engine/render/AnimationCache.h"

#include "engine/render/Animation.h"

namespace engine {

AnimationCache& AnimationCache::getInstance()
{
    static AnimationCache cache;
    return cache;
}

AnimationCache::~AnimationCache()
{
    removeAllAnimations();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    if (!animation) {
        return;
    }
    // Retained before the old entry is released, so adding the same animation again under its name
    // cannot destroy it in between.
    animation->retain();
    auto it = animations_.find(name);
    if (it != animations_.end()) {
        it->second->release();
        it->second = animation;
    } else {
        animations_[name] = animation;
    }
}

Animation* AnimationCache::animationByName(const std::string& name) const
{
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimationByName(const std::string& name)
{
    auto it = animations_.find(name);
    if (it != animations_.end()) {
        it->second->release();
        animations_.erase(it);
    }
}

void AnimationCache::removeAllAnimations()
{
    for (auto& [name, animation] : animations_) {
        animation->release();
    }
    animations_.clear();
}

} // namespace engine
