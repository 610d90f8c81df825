/*
 * Builds the small labels of the building pages and changes how existing nodes look or respond.
 * The label makers return a positioned label without adding it to a parent, so the caller must do
 * that. The other helpers work on nodes already made and skip the parts that are absent.
 */
#include "city/PageLabels.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/scene/Node.h"
#include "state/Constants.h"
#include "ui/PixelatedLabel.h"

namespace pagelabels {

PixelatedLabel* plainLabel(const std::string& text, float size, const engine::Point& at)
{
    PixelatedLabel* label = PixelatedLabel::create(text, constants::STD_FONT(), size);
    label->setPosition(at);
    return label;
}

PixelatedLabel* boxLabel(const std::string& text, float size, const engine::Size& box, const engine::Point& at)
{
    PixelatedLabel* label = PixelatedLabel::create(text, constants::STD_FONT(), size, box, engine::TextHAlignment::Center);
    label->setPosition(at);
    return label;
}

PixelatedLabel* headline(const std::string& text, float size, const engine::Point& at)
{
    PixelatedLabel* label = plainLabel(text, size, at);
    label->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    return label;
}

void blinkForEver(engine::Node* node, const engine::Color3B& low)
{
    // One round takes 1.2 seconds: 0.3 to reach white, 0.3 held, 0.3 to reach low, 0.3 held. The
    // action does not end by itself.
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::TintTo::create(0.3f, 255, 255, 255), engine::DelayTime::create(0.3f),
                                 engine::TintTo::create(0.3f, low.r, low.g, low.b), engine::DelayTime::create(0.3f))));
}

void setText(engine::Node* page, int tag, const std::string& text)
{
    // A null page, a tag without a child and a child that is not a LabelTTF are all passed over
    // silently.
    if (auto* label = page ? dynamic_cast<engine::LabelTTF*>(page->getChildByTag(tag)) : nullptr) {
        label->setString(text);
    }
}

void closeOffer(engine::MenuItemSprite* button, bool dimmed)
{
    // The pressed picture's grey, and half its opacity.
    constexpr int closedOpacity = 125;
    if (engine::Node* normal = button->getNormalImage()) {
        normal->setColor(engine::Color3B(124, 124, 124));
        if (dimmed) {
            normal->setOpacity(closedOpacity);
        }
    }
    // The empty callback is set even when there is no normal image to grey, so the offer is closed
    // in either case.
    button->setCallback(engine::MenuCallback());
}

} // namespace pagelabels
