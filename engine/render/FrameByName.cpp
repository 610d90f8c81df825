/*
 * Keeps the last frame found for a name and looks it up again when none was found or the cache's
 * change count has moved.
 */
#include "engine/render/FrameByName.h"

#include "engine/render/SpriteFrameCache.h"

#include <utility>

namespace engine {

FrameByName::FrameByName(std::string name) : name_(std::move(name)) {}

SpriteFrame* FrameByName::frame()
{
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    if (!frame_ || seen_ != cache.changes()) {
        frame_ = cache.spriteFrameByName(name_);
        seen_ = cache.changes();
    }
    return frame_;
}

} // namespace engine
