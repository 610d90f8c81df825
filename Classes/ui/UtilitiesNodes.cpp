/*
 * Small helpers for scaling nodes, making crisp labels, delaying a call and bobbing an icon. Those
 * that take a node, a list or a call do nothing when it is null or empty.
 */
#include "ui/UtilitiesNodes.h"

#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/base/Array.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace Utilities {

void setScaleAboveScreenHeight(engine::Node* node, float height, float scale)
{
    // Strictly taller: at exactly this height the scale stays as it was.
    if (node && engine::Director::getInstance()->getFrameSize().height > height) {
        node->setScale(scale);
    }
}

void setScale(engine::Array* nodes, float scale)
{
    if (!nodes) {
        return;
    }
    for (engine::Ref* object : *nodes) {
        if (auto* node = engine::dynamicCast<engine::Node>(object)) {
            node->setScale(scale);
        }
    }
}

engine::LabelBMFont* makeAliasedLabelBMFont(const std::string& text, const std::string& fontFile)
{
    engine::LabelBMFont* label = engine::LabelBMFont::create(text, fontFile);
    if (label && label->getTexture()) {
        label->getTexture()->setAliasTexParameters();
    }
    return label;
}

void performSelector(engine::Node* node, std::function<void()> call, float delay)
{
    // The call runs as an action on the node, so stopping the node's actions before the delay is
    // over drops it.
    if (node && call) {
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                 engine::CallFunc::create(std::move(call))));
    }
}

engine::Action* makeIconAnimation()
{
    // Up 10 and down 10 cancel out, so the icon does not drift; with the pause a round takes 2
    // seconds.
    auto* bob = engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Point(0, 10)),
                                         engine::MoveBy::create(0.5f, engine::Point(0, -10)),
                                         engine::DelayTime::create(1.0f));
    engine::Action* action = engine::RepeatForever::create(bob);
    action->setTag(ICON_ANIMATION_TAG);
    return action;
}

} // namespace Utilities
