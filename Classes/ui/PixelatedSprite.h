#pragma once

#include "engine/render/Sprite.h"

#include <string>

namespace engine {
class FrameByName;
class SpriteFrame;
class Texture2D;
} // namespace engine

// The sprite of all HUD and popup art: pixel art stays pixel-sharp when
// scaled. Every creation path ends in the texture initialisation, which
// switches the texture to nearest-neighbour sampling; the texture is the
// shared one, so a whole sprite sheet turns sharp for every sprite drawn
// from it.
class PixelatedSprite : public engine::Sprite {
public:
    static PixelatedSprite* create();
    static PixelatedSprite* create(const std::string& fileName);
    // Null for a null frame.
    static PixelatedSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    // From the shared frame cache (a missing frame shows the placeholder).
    static PixelatedSprite* createWithSpriteFrameName(const std::string& frameName);
    static PixelatedSprite* createWithSpriteFrameName(engine::FrameByName& frame);

    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    using engine::Sprite::initWithTexture;
};
