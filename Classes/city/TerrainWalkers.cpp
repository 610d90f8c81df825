#include "city/Terrain.h"

#include "city/CellDelay.h"
#include "city/WalkAction.h"
#include "city/WalkerRules.h"
#include "clones/Human.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/render/Sprite.h"
#include "progression/HeartRewardSystem.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <cstdint>
#include <cstdio>

// Clones walking out of their workplaces and along the roads: decoration on
// the holder, drawn from the effects stream; only the walking flags are the
// cell's.

namespace {

constexpr float kLegStep = 0.55f;
constexpr int kWorkplaceTypes = 1000;
// The Arrival Center sends no one: its clones are on their pads.
constexpr int kNoWalkerType = 60;

engine::Random& walkRandom() { return engine::Random::effects(); }

engine::Sprite* walkerPart(engine::Node* walker, const std::string& frame, int tag)
{
    engine::Sprite* part = engine::Sprite::createWithSpriteFrameName(frame);
    walker->addChild(part, 0, tag);
    return part;
}

// Leg 66 is hidden first, leg 77 shown first: they take turns.
engine::Action* legLoop(bool hiddenFirst)
{
    using namespace engine;
    auto opacity = [](std::uint8_t value) { return CallFuncN::create([value](Node* leg) { leg->setOpacity(value); }); };
    Action* loop = hiddenFirst ? RepeatForever::create(Sequence::create(opacity(0), DelayTime::create(kLegStep),
                                                                        opacity(255), DelayTime::create(kLegStep)))
                               : RepeatForever::create(Sequence::create(DelayTime::create(kLegStep), opacity(0),
                                                                        DelayTime::create(kLegStep), opacity(255)));
    loop->setTag(Terrain::LEG_LOOP_TAG);
    return loop;
}

} // namespace

engine::Node* Terrain::walker() const { return holder ? holder->getChildByTag(WALKER_TAG) : nullptr; }

engine::Node* Terrain::createCitizen(const Human* clone)
{
    engine::Node* node = engine::Node::create();
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    const int job = clone->getProfession();
    const bool male = clone->getMale();
    if (!clone->getBody().empty()) {
        walkerPart(node, clone->getBody(), engine::kInvalidTag);
    }
    char picture[32];
    std::snprintf(picture, sizeof picture, male ? "%iM.png" : "%iF.png", job);
    walkerPart(node, picture, engine::kInvalidTag);
    std::snprintf(picture, sizeof picture, male ? "%iM_L.png" : "%iF_L.png", job);
    walkerPart(node, picture, WALKER_MIRRORED_LEG_TAG)->setScaleX(-1);
    walkerPart(node, picture, WALKER_LEG_TAG);
    return node;
}

void Terrain::AddCitizenToMove()
{
    engine::Random& random = walkRandom();
    const Human* clone = road >= 1 ? WalkerRules::roadWalker(SharedData::getInstance()->getAllHuman(), random)
                                   : WalkerRules::workplaceWalker(humanSlot, workerSlot, random);
    if (!clone || !holder) {
        isCitizenWalking = false;
        return;
    }
    using namespace engine;
    isCitizenWalking = true;
    Node* node = createCitizen(clone);
    node->setPosition(WalkerRules::START);
    holder->addChild(node, WALKER_Z, WALKER_TAG);

    // However long its steps, the walk ends by its cut-off.
    Action* walk = WalkAction::create(this, WalkerRules::plan(random));
    walk->setTag(WALK_ACTION_TAG);
    node->runAction(walk);
}

void Terrain::callBlockPauseScheduler(engine::Node* node)
{
    for (int tag : {WALKER_LEG_TAG, WALKER_MIRRORED_LEG_TAG}) {
        if (engine::Node* leg = node ? node->getChildByTag(tag) : nullptr) {
            leg->stopActionByTag(LEG_LOOP_TAG);
            leg->setOpacity(255);
        }
    }
}

void Terrain::callBlockResumeScheduler(engine::Node* node)
{
    callBlockPauseScheduler(node);
    if (engine::Node* leg = node ? node->getChildByTag(WALKER_MIRRORED_LEG_TAG) : nullptr) {
        leg->setOpacity(0);
        leg->runAction(legLoop(false));
    }
    if (engine::Node* leg = node ? node->getChildByTag(WALKER_LEG_TAG) : nullptr) {
        leg->runAction(legLoop(true));
    }
}

void Terrain::callBlockRemoveCitizen(engine::Node* node)
{
    // The cut-off and the walk's end both come here; the first ends it.
    if (node && node->getParent()) {
        node->stopAllActions();
        node->removeFromParentAndCleanup(true);
    }
    isCitizenWalking = false;
}

void Terrain::ResetWalkAnimation()
{
    isCitizenWalking = false;
    if (engine::Node* node = walker()) {
        node->removeFromParentAndCleanup(true);
    }
}

void Terrain::AddAnimalToMove() {}

// ---- the ambience ticks ----

void Terrain::RoadActivityTimer()
{
    if (!holder || !Utilities::isHighPerformingDevice()) {
        return;
    }
    engine::Random& random = walkRandom();
    holder->runAction(CellDelay::create(this, WalkerRules::nextRoadTick(random), &Terrain::RoadActivityTimer));
    // A walker taken off the map by other means (reduced animations) leaves
    // the flag behind.
    if (isCitizenWalking && !walker()) {
        isCitizenWalking = false;
    }
    // Off screen nobody would see it: a large city is mostly off screen.
    if (!isMainCell() || isCitizenWalking || !holder->isVisible() || !WalkerRules::startsWalk(random)) {
        return;
    }
    isCitizenWalking = true;
    AddCitizenToMove();
}

void Terrain::TreeActivityTimer()
{
    // Once an animal walk has started there is nothing more to start until
    // the next launch: the tick ends there.
    if (!holder || !Utilities::isHighPerformingDevice() || isAnimalWalking) {
        return;
    }
    engine::Random& random = walkRandom();
    holder->runAction(CellDelay::create(this, 1.0f, &Terrain::TreeActivityTimer));
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    if (!isMainCell() || !hearts || hearts->animalUnlockDictCount() <= 0 || !WalkerRules::startsWalk(random)) {
        return;
    }
    isAnimalWalking = true;
    AddAnimalToMove();
}

// The walker step of a workplace's one-second tick.
void Terrain::startWorkplaceWalker()
{
    if (type < 1 || type > kWorkplaceTypes || type == kNoWalkerType || !holder || workerSlot <= 0 || !humanSlot ||
        humanSlot->count() == 0 || !isMainCell() || !Utilities::isHighPerformingDevice()) {
        return;
    }
    if (isCitizenWalking && !walker()) {
        isCitizenWalking = false;
    }
    if (isCitizenWalking || !holder->isVisible() || !WalkerRules::startsWalk(walkRandom())) {
        return;
    }
    isCitizenWalking = true;
    AddCitizenToMove();
}
