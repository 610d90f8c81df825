/*
 * Makes labels and sprites already positioned, and puts together the tinted card that popups
 * share. Apart from addCardFrame, which adds to the parent it is given, the functions leave adding
 * the result to the caller.
 */
#include "ui/Placed.h"

#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"

namespace placed {

PixelatedLabel* label(const std::string& text, float size, const engine::Point& at)
{
    PixelatedLabel* made = PixelatedLabel::create(text, constants::STD_FONT(), size);
    made->setPosition(at);
    return made;
}

PixelatedLabel* fitted(const std::string& text, float size, float smallest, float width, const engine::Point& at)
{
    PixelatedLabel* made = label(text, size, at);
    // Each step builds a new label. From 20 with a smallest of 17.5 it tries 20, 19 and 18, then
    // stops, since 17 would be too small; the last label is returned even if it is still too wide.
    while (made->getContentSize().width > width && size - 1 >= smallest) {
        size -= 1;
        made = label(text, size, at);
    }
    return made;
}

PixelatedLabel* boxed(const std::string& text, float size, const engine::Size& box, const engine::Point& at,
                      engine::TextHAlignment alignment)
{
    PixelatedLabel* made = PixelatedLabel::create(text, constants::STD_FONT(), size, box, alignment);
    made->setPosition(at);
    return made;
}

PixelatedSprite* picture(const std::string& frame, const engine::Point& at)
{
    PixelatedSprite* made = PixelatedSprite::createWithSpriteFrameName(frame);
    made->setPosition(at);
    return made;
}

CardFrame addCardFrame(engine::Node* parent, const engine::Point& centre, const engine::Color3B& backgroundTint,
                       const engine::Color3B& frameTint)
{
    CardFrame card{picture("CharacterSplicingBG2.png", centre), picture("CharacterSplicingFrame.png", centre)};
    card.background->setColor(backgroundTint);
    // Content the popup adds at z 0 lies between this background and the frame at z 1.
    parent->addChild(card.background, -1);
    card.frame->setColor(frameTint);
    parent->addChild(card.frame, 1);
    parent->addChild(picture("ZenaraCorp.png", centre + engine::Point(2, 165)), 2);
    return card;
}

float scaleWithin(const std::string& frame, float scale, float room)
{
    // Made just to read the frame's height; it is not added to a parent.
    const PixelatedSprite* sized = PixelatedSprite::createWithSpriteFrameName(frame);
    const float height = sized ? sized->getContentSize().height : 0;
    // A height of 200 at scale 1.5 is 300; with room for 240 the result is 240 / 200 = 1.2. A
    // height of 0 keeps `scale` for any room from 0 up, so nothing is divided by zero.
    return height * scale > room ? room / height : scale;
}

} // namespace placed
