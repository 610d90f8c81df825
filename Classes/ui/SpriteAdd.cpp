/*
 * Draws a sprite additively by swapping blend_ for the length of each draw and then putting it
 * back, so a mode set from outside is kept but not drawn with.
 */
#include "ui/SpriteAdd.h"

#include "ui/Autoreleased.h"

SpriteAdd* SpriteAdd::createWithSpriteFrame(engine::SpriteFrame* frame)
{
    return shell::autoreleased<SpriteAdd>([&](SpriteAdd& s) { return s.initWithSpriteFrame(frame); });
}

SpriteAdd* SpriteAdd::createWithSpriteFrameName(const std::string& frameName)
{
    return shell::autoreleased<SpriteAdd>([&](SpriteAdd& s) { return s.initWithSpriteFrameName(frameName); });
}

void SpriteAdd::draw(engine::Renderer& renderer)
{
    const engine::BlendMode held = blend_;
    blend_ = engine::BlendMode::Additive;
    engine::Sprite::draw(renderer);
    blend_ = held;
}
