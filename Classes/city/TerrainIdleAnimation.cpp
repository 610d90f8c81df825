/*
 * Gives a building its looping or blinking overlay. The old overlay and beam are removed first,
 * then the building type is looked up in a fixed table, and a matching row yields a sprite added
 * to the cell's holder beside the building's picture. The row alone decides between a frame loop
 * and a blink. The mine has two rows, and the shared game state settles which one applies, so the
 * overlay has to be made anew when that answer changes.
 */
#include "city/Terrain.h"

#include "city/CachedAnimation.h"
#include "engine/actions/Actions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/render/Animate.h"
#include "engine/render/Sprite.h"
#include "state/SharedData.h"
#include "state/Utilities.h"
#include "ui/PixelatedSprite.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

// The idle animations of the buildings: an overlay over the building's
// picture looping its frames, or blinking.

namespace {

constexpr float kFrameDelay = 0.25f;
// Counted from one blink to the next with the blink itself included: 1.25 s of waiting plus a
// blink of 0.25 s.
constexpr float kBlinkEvery = 1.5f;
constexpr int kOverlayZ = 4;
// The beam lies below the overlay, which sits at 4 on the same holder.
constexpr int kBeamZ = 3;
constexpr int kMineType = 40;
constexpr int kBeaconType = 109;

struct IdleLoop {
    int type;
    const char* stem;
    // The loop's frames, first to last; 0 for last: the first blinks.
    int first;
    int last;
    // The frame the overlay is made with, when not the first.
    int image = 0;
};

// Apart from the mine, a type has one row. RadioStation shows the optional last value: its overlay
// is made with frame 1, then loops frames 2 to 6.
constexpr std::array<IdleLoop, 29> kLoops{{
    {3, "Aquarium", 2, 7},          {4, "Arcade", 2, 12},         {9, "Bar", 1, 0},
    {18, "Dance Studio", 2, 8},     {20, "Diner", 1, 0},          {27, "FinancialCenter", 2, 5},
    {31, "Genepool", 1, 4},         {33, "Hospital", 1, 0},       {34, "Hotel", 2, 9},
    {35, "IT Services", 1, 0},      {36, "Lake", 2, 9},           {38, "Library", 1, 0},
    {kMineType, "NewzeniumMine", 1, 5}, {kMineType, "ZenoniumMine", 2, 8}, {47, "Park", 2, 6},
    {48, "Pharmacy", 2, 0},         {53, "RadioStation", 2, 6, 1}, {58, "Spa", 2, 10, 1},
    {59, "SpaceAdministration", 2, 0}, {60, "SpacePort", 1, 4},   {62, "Stadium", 1, 3},
    {65, "Tavern", 2, 4},           {76, "Dating Agency", 2, 5},  {77, "MissionControl", 1, 7},
    {78, "Disco", 1, 4},            {79, "Casino", 1, 4},         {84, "Winter Park", 1, 6},
    {94, "Carnival", 1, 5},         {kBeaconType, "Beacon", 1, 6},
}};

// The mine shows its upgraded form once the upgrade is the name the city
// draws it by.
bool upgradedMineOwned()
{
    SharedData* game = SharedData::getInstance();
    engine::String* drawn = game->ReturnBuildingName(kMineType, false);
    // A missing dictionary, entry or name ends in false, which selects the mine's basic form.
    engine::Dictionary* entry = game->getBuildingDictionary()
                                    ? engine::dynamicCast<engine::Dictionary>(
                                          game->getBuildingDictionary()->objectForKey(std::to_string(kMineType)))
                                    : nullptr;
    auto* upgraded = entry ? engine::dynamicCast<engine::String>(entry->objectForKey("Name2")) : nullptr;
    return drawn && upgraded && drawn->getStdString() == upgraded->getStdString();
}

std::string frameOf(const char* stem, int number)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s_%i.png", stem, number);
    return name;
}

const IdleLoop* loopOf(int type)
{
    const bool upgraded = type == kMineType && upgradedMineOwned();
    for (const IdleLoop& loop : kLoops) {
        if (loop.type != type) {
            continue;
        }
        // Skips the mine row that doesn't fit. With upgraded false, NewzeniumMine gives true !=
        // false and is passed over, while ZenoniumMine gives false != false and is returned.
        if (type == kMineType && (std::string(loop.stem) == "NewzeniumMine") != upgraded) {
            continue;
        }
        return &loop;
    }
    return nullptr;
}

} // namespace

void Terrain::addBuildingAnimation()
{
    removeSprite(idleAnimationSprite);
    if (holder) {
        holder->removeChildByTag(BEACON_BEAM_TAG, true);
    }
    // Tested only after the removals above, so a cell that no longer qualifies doesn't keep its
    // old beam.
    if (!holder || !building || !Utilities::isHighPerformingDevice()) {
        return;
    }
    const IdleLoop* loop = loopOf(type);
    if (!loop) {
        return;
    }
    using namespace engine;
    idleAnimationSprite =
        PixelatedSprite::createWithSpriteFrameName(frameOf(loop->stem, loop->image ? loop->image : loop->first));
    idleAnimationSprite->setAnchorPoint({0.5f, 0});
    idleAnimationSprite->setPosition(building->getPosition());
    // Taking over the horizontal scale keeps the overlay in line with a building mirrored by a
    // negative scale.
    idleAnimationSprite->setScaleX(building->getScaleX());
    holder->addChild(idleAnimationSprite, kOverlayZ, IDLE_OVERLAY_TAG);
    Action* looping = nullptr;
    if (loop->last == 0) {
        looping = RepeatForever::create(
            Sequence::create(DelayTime::create(kBlinkEvery - kFrameDelay), Blink::create(kFrameDelay, 1)));
    } else {
        std::vector<std::string> frames;
        for (int n = loop->first; n <= loop->last; ++n) {
            frames.push_back(frameOf(loop->stem, n));
        }
        // The key uses the stem, not the type, because both mine forms share type 40 and need
        // separate frames.
        looping = RepeatForever::create(
            Animate::create(cachedAnimation(std::string("idle ") + loop->stem, frames, kFrameDelay)));
    }
    looping->setTag(IDLE_LOOP_TAG);
    idleAnimationSprite->runAction(looping);

    if (type == kBeaconType) {
        Sprite* beam = PixelatedSprite::createWithSpriteFrameName("Beacon_Beam.png");
        beam->setPosition(isFlipped ? Point(-8, 358) : Point(-1, 358));
        holder->addChild(beam, kBeamZ, BEACON_BEAM_TAG);
    }
}
