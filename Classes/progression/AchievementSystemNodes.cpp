// The achievement unlock's breaking-news banner: two bars roll in along the
// bottom of the screen, a box with the achievement's badge and name rises
// under them, and all of it leaves after five seconds.

#include "progression/AchievementSystem.h"

#include "engine/actions/Actions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/services/AudioEngine.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"

namespace {

// The picture joins root at once, so it moves and goes with the banner. A picture whose place
// depends on its own size is first given a zero point and is moved by the caller once its content
// size can be read.
PixelatedSprite* part(engine::Node* root, const std::string& name, engine::Point at, int z)
{
    PixelatedSprite* picture = PixelatedSprite::createWithSpriteFrameName(name);
    picture->setPosition(at);
    root->addChild(picture, z);
    return picture;
}

// One beat takes 0.3 seconds and ends at scale 1.0, where the next begins, so the beats can be
// repeated without a jump. Each call builds a new action, since a running action holds its own
// target and progress.
engine::ActionInterval* pulse()
{
    using namespace engine;
    return Sequence::create(ScaleTo::create(0.15f, 1.3f), ScaleTo::create(0.15f, 1.0f));
}

// The table is keyed by the id as text, so achievement 22 is looked up as "22". A null table, an
// absent entry or a value of another type gives an empty string.
std::string entryText(engine::Dictionary* table, int id, const char* key)
{
    auto* entry = table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(id))) : nullptr;
    const auto* text = entry ? engine::dynamicCast<engine::String>(entry->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

} // namespace

// Builds the banner under one root node and returns it unattached, for the caller to add to the
// screen; null comes back when no id has been recorded as unlocked. The parts are kept in step
// only by their delays: the bars take 0.4 + 4.8 + 0.5 = 5.7 seconds, the box, text and badge 0.4 +
// 0.6 + 4.1 + 0.5 = 5.6. A change to one sequence has to be matched in the others and in root's
// own delay.
engine::Node* AchievementSystem::runAchievementUnlockAnimation()
{
    using namespace engine;
    if (lastUnlockedId == 0) {
        return nullptr;
    }
    const int id = lastUnlockedId;
    const float cx = SharedData::getInstance()->getCenterPoint().x;
    Node* root = Node::create();

    PixelatedSprite* upper = part(root, "breaking_news_1.png", Point(), 3);
    // This one size places both bars, so the two pictures need equal dimensions. The upper bar
    // rests one bar height up and leaves by two, ending at minus one height, just below the
    // screen's bottom edge.
    const Size bar = upper->getContentSize();
    upper->setAnchorPoint(Point(0.0f, 0.0f));
    upper->setPosition(Point(-bar.width, bar.height));
    upper->runAction(Sequence::create(MoveBy::create(0.4f, Point(bar.width, 0.0f)), DelayTime::create(4.8f),
                                      MoveBy::create(0.5f, Point(0.0f, -2.0f * bar.height)), RemoveSelf::create()));

    PixelatedSprite* lower = part(root, "breaking_news_2.png", Point(), 3);
    lower->setAnchorPoint(Point(0.0f, 0.0f));
    lower->setPosition(Point(bar.width, 0.0f));
    lower->runAction(Sequence::create(MoveBy::create(0.4f, Point(-bar.width, 0.0f)), DelayTime::create(4.8f),
                                      MoveBy::create(0.5f, Point(0.0f, -2.0f * bar.height)), RemoveSelf::create()));

    // The two heights are the middle lines of the bars: with bars 40 high, 60 for the upper and 20
    // for the lower.
    for (const float y : {bar.height * 1.5f, bar.height * 0.5f}) {
        PixelatedSprite* sparkle = part(root, "LevelUp_Sparkle.png", Point(cx, y), 3);
        sparkle->runAction(Sequence::create(DelayTime::create(0.1f), MoveBy::create(2.4f, Point(-bar.width, 0.0f))));
        // The pulse runs beside the drift as a second action, because an endless action has no
        // duration and cannot be a step of a sequence.
        sparkle->runAction(RepeatForever::create(pulse()));
    }

    PixelatedSprite* box = part(root, "TutorialBox.png", Point(), 1);
    const Size boxSize = box->getContentSize();
    // With its centre here the box starts with its top edge at zero, out of sight. A box 100 high
    // starts at -50 and rises by 120 to rest at 70.
    const float boxY = -boxSize.height / 2.0f;
    box->setRotation(180.0f);
    box->setPosition(Point(cx, boxY));
    box->runAction(Sequence::create(DelayTime::create(0.4f), MoveBy::create(0.6f, Point(0.0f, 1.2f * boxSize.height)),
                                    DelayTime::create(4.1f), MoveBy::create(0.5f, Point(0.0f, -boxSize.height)),
                                    RemoveSelf::create()));

    // The name is translated before it is put in capitals, because the table's own spelling is the
    // translation key.
    const std::string name = Utilities::toUpperCopy(_(entryText(achievementDict, id, "Name")));
    PixelatedLabel* text = PixelatedLabel::create(_("ACHIEVEMENT UNLOCKED\n") + name, constants::STD_FONT(), 12.0f,
                                                  Size(320.0f, 100.0f), TextHAlignment::Center);
    // The text's closing call comes at 5.6 seconds, ahead of root's removal at 5.7. A shorter
    // delay on root would take the text away before the call is made.
    text->setPosition(Point(cx + 20.0f, boxY - 15.0f));
    root->addChild(text, 1);
    // The system that showed the banner may have been replaced by a load
    // before it ends: the end is told to the one the game holds then.
    text->runAction(Sequence::create(DelayTime::create(0.4f), MoveBy::create(0.6f, Point(0.0f, boxSize.height)),
                                     DelayTime::create(4.1f), MoveBy::create(0.5f, Point(0.0f, -boxSize.height)),
                                     CallFunc::create([] {
                                         if (AchievementSystem* now = SharedData::getInstance()->getAchievementSys()) {
                                             now->callBlock();
                                         }
                                     }),
                                     RemoveSelf::create()));

    PixelatedSprite* badge = part(root, entryText(achievementDict, id, "Image") + ".png", Point(), 1);
    const Size badgeSize = badge->getContentSize();
    const float badgeX = cx - boxSize.width / 2.0f + 15.0f;
    badge->setAnchorPoint(Point(0.0f, 0.0f));
    // The badge is anchored at its lower left corner and rises by its height plus 36, so it rests
    // at 36 whatever its size.
    badge->setPosition(Point(badgeX, -badgeSize.height));
    badge->runAction(Sequence::create(DelayTime::create(0.4f),
                                      MoveBy::create(0.6f, Point(0.0f, badgeSize.height + 36.0f)),
                                      DelayTime::create(4.1f),
                                      MoveBy::create(0.5f, Point(0.0f, -(badgeSize.height + 36.0f))),
                                      RemoveSelf::create()));

    PixelatedSprite* glint = part(root, "LevelUp_Sparkle.png", Point(badgeX, 1.54f * badgeSize.height), 3);
    // Hidden until 1.8 seconds, when the badge, which stops rising at 1.0, is already at rest.
    glint->setVisible(false);
    glint->runAction(Sequence::create(DelayTime::create(1.8f), Show::create(),
                                      MoveBy::create(0.7f, Point(badgeSize.width / 2.0f, 0.0f)),
                                      FadeOut::create(0.5f), RemoveSelf::create()));

    // The bar sparkles pulse for ever: the banner goes as a whole once its
    // text has finished, so no part of it stays on the scene.
    root->runAction(Sequence::create(DelayTime::create(5.7f), RemoveSelf::create()));

    if (!newsSoundPlayed) {
        // Set before the delayed call is queued, so another banner built in the meantime queues no
        // second sound.
        newsSoundPlayed = true;
        Node* host = Director::getInstance()->getRunningScene();
        (host ? host : root)->runAction(Sequence::create(DelayTime::create(0.01f), CallFunc::create([] {
            if (AchievementSystem* now = SharedData::getInstance()->getAchievementSys()) {
                now->playNewsSfx();
            }
        })));
    }
    return root;
}

void AchievementSystem::playNewsSfx()
{
    engine::AudioEngine::getInstance().playEffect("Broadcast News Short.caf");
}
