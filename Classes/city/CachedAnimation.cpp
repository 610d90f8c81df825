/*
 * Builds a frame animation once per name and hands the cached one back on later calls. Both public
 * overloads go through cachedFrames, which asks the cache first and otherwise turns each number or
 * name into a frame name, gathers the frames found and stores the result.
 */
#include "city/CachedAnimation.h"

#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"

#include <cstdio>
#include <type_traits>
#include <vector>

namespace {

template <typename Numbers>
engine::Animation* cachedFrames(const std::string& name, const char* pattern, const Numbers& numbers, float delay)
{
    auto& cache = engine::AnimationCache::getInstance();
    // A hit ignores the pattern, numbers and delay, so one name must stand for one set of frames.
    if (engine::Animation* kept = cache.animationByName(name)) {
        return kept;
    }
    std::vector<engine::SpriteFrame*> frames;
    for (const auto& n : numbers) {
        char frameName[96];
        // A printf-style call cannot take a std::string, and an int has no c_str(), so the branch
        // is chosen at compile time.
        if constexpr (std::is_same_v<std::decay_t<decltype(n)>, std::string>) {
            std::snprintf(frameName, sizeof frameName, pattern, n.c_str());
        } else {
            std::snprintf(frameName, sizeof frameName, pattern, n);
        }
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(frameName)) {
            frames.push_back(frame);
        }
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay);
    cache.addAnimation(animation, name);
    return animation;
}

} // namespace

engine::Animation* cachedAnimation(const std::string& name, const char* pattern, std::initializer_list<int> numbers,
                                   float delay)
{
    return cachedFrames(name, pattern, numbers, delay);
}

engine::Animation* cachedAnimation(const std::string& name, const std::vector<std::string>& frameNames, float delay)
{
    return cachedFrames(name, "%s", frameNames, delay);
}
