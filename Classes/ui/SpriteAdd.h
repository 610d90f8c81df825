#pragma once

#include "engine/render/Sprite.h"

#include <string>

namespace engine {
class SpriteFrame;
} // namespace engine

// A sprite that adds its colour onto what lies below (glow art), whatever
// blend mode it is given.
class SpriteAdd : public engine::Sprite {
public:
    // Null for a null frame.
    static SpriteAdd* createWithSpriteFrame(engine::SpriteFrame* frame);
    static SpriteAdd* createWithSpriteFrameName(const std::string& frameName);

    void draw(engine::Renderer& renderer) override;
};
