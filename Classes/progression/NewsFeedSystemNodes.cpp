// The news ticker's drawing: the label that scrolls one story along the
// bar. The rules in NewsFeedSystem.cpp draw nothing.
#include "progression/NewsFeedSystem.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "ui/PixelatedLabel.h"

engine::Node* NewsFeedSystem::createNextNewsFeed()
{
    return createNextNewsFeed(engine::Director::getInstance()->getWinSize().width);
}

engine::Node* NewsFeedSystem::createNextNewsFeed(float windowWidth)
{
    const std::optional<std::string> story = takeNextStory();
    if (!story) {
        return nullptr;
    }
    // The text is rendered once, here; the move only changes the position.
    PixelatedLabel* label = PixelatedLabel::create(*story, constants::STD_FONT(), kFontSize);
    const float width = label->getContentSize().width;
    label->setAnchorPoint(engine::Point(1.0f, 0.5f));
    label->setPosition(engine::Point(width + windowWidth, kLabelY));
    // A new game or a load replaces the system while a label may still
    // scroll: only the system that made the label is told it is done.
    NewsFeedSystem* maker = this;
    label->runAction(engine::Sequence::create(
        engine::MoveBy::create(scrollSeconds(width), engine::Point(-(windowWidth + width), 0.0f)),
        engine::CallFunc::create([maker] {
            if (SharedData::getInstance()->getNewsFeed() == maker) {
                maker->setCurrentlyShowingNewsFeedToNo();
            }
        }),
        engine::RemoveSelf::create()));
    return label;
}
