/*
 * Creates sprites whose textures are sampled without smoothing. The factories differ just in the
 * initialiser they pass to the autorelease helper; the sampling is set in one place, the
 * initWithTexture override, so a new factory needs no code for it as long as its initialiser ends
 * there.
 */
#include "ui/PixelatedSprite.h"

#include "ui/Autoreleased.h"

#include "engine/render/FrameByName.h"
#include "engine/render/Texture2D.h"

PixelatedSprite* PixelatedSprite::create()
{
    return shell::autoreleased<PixelatedSprite>([](PixelatedSprite& s) { return s.init(); });
}

PixelatedSprite* PixelatedSprite::create(const std::string& fileName)
{
    return shell::autoreleased<PixelatedSprite>([&](PixelatedSprite& s) { return s.initWithFile(fileName); });
}

PixelatedSprite* PixelatedSprite::createWithSpriteFrame(engine::SpriteFrame* frame)
{
    return shell::autoreleased<PixelatedSprite>([&](PixelatedSprite& s) { return s.initWithSpriteFrame(frame); });
}

PixelatedSprite* PixelatedSprite::createWithSpriteFrameName(const std::string& frameName)
{
    return shell::autoreleased<PixelatedSprite>([&](PixelatedSprite& s) { return s.initWithSpriteFrameName(frameName); });
}

PixelatedSprite* PixelatedSprite::createWithSpriteFrameName(engine::FrameByName& frame)
{
    return shell::autoreleased<PixelatedSprite>([&](PixelatedSprite& s) { return s.initWithSpriteFrameName(frame); });
}

bool PixelatedSprite::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated)
{
    // The base goes first, and a failure returns before the shared texture is touched.
    if (!engine::Sprite::initWithTexture(texture, rect, rotated)) {
        return false;
    }
    // A null texture is no failure here: if the base accepts it, the sprite counts as initialised
    // and there is nothing to switch.
    if (texture) {
        texture->setAliasTexParameters();
    }
    return true;
}
