#include "city/CachedAnimation.h"

#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"

#include <cstdio>
#include <vector>

engine::Animation* cachedAnimation(const std::string& name, const char* pattern, std::initializer_list<int> numbers,
                                   float delay)
{
    auto& cache = engine::AnimationCache::getInstance();
    if (engine::Animation* kept = cache.animationByName(name)) {
        return kept;
    }
    std::vector<engine::SpriteFrame*> frames;
    for (int n : numbers) {
        char frameName[96];
        std::snprintf(frameName, sizeof frameName, pattern, n);
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(frameName)) {
            frames.push_back(frame);
        }
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay);
    cache.addAnimation(animation, name);
    return animation;
}
