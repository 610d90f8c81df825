// The map cell's drawing and life cycle: the holder node and its sprites,
// visibility and the touch-down feedback.

#include "city/Terrain.h"

#include "engine/actions/Actions.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "shell/PixelatedSprite.h"
#include "state/SharedData.h"

namespace {

constexpr engine::Color3B WHITE{255, 255, 255};
constexpr engine::Color3B BLACK{0, 0, 0};

engine::Sprite* addSprite(engine::Node* holder, const char* frame, engine::Point position, int z,
                          std::uint8_t opacity = 255)
{
    engine::Sprite* sprite = PixelatedSprite::createWithSpriteFrameName(frame);
    sprite->setPosition(position);
    sprite->setColor(WHITE);
    sprite->setOpacity(opacity);
    holder->addChild(sprite, z);
    return sprite;
}

} // namespace

Terrain* Terrain::createWithNumber(engine::Point point)
{
    auto* cell = new Terrain();
    if (!cell->initWithNumber(point)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool Terrain::initWithNumber(engine::Point point)
{
    type = 0;
    setLocation(point);
    status = 0;
    initVariables();
    CreateTerrain();
    return true;
}

engine::Point Terrain::holderPositionFor(engine::Point gridPoint)
{
    return engine::Point(60 * gridPoint.x - 60 * gridPoint.y, 30 * gridPoint.x + 30 * gridPoint.y);
}

bool Terrain::isEmptyTerrain() const
{
    if (selectionSquare) {
        return selectionSquare->isVisible();
    }
    return status == 0;
}

engine::Node* Terrain::getWorldLayer() const
{
    return holder ? holder->getParent() : nullptr;
}

void Terrain::keepAliveForThisCall()
{
    retain();
    autorelease();
}

void Terrain::removeSprite(engine::Sprite*& sprite)
{
    if (sprite) {
        sprite->stopAllActions();
        sprite->removeFromParentAndCleanup(true);
        sprite = nullptr;
    }
}

void Terrain::setHolder(engine::Node* value)
{
    if (value != holder) {
        // The income label was a child of the old holder.
        incomeLabel = nullptr;
    }
    engine::assignRetained(holder, value);
}

void Terrain::makeTintActions()
{
    // Made on first use rather than with each of the thousands of cells a
    // city draws.
    if (!flashTint) {
        engine::assignRetained(flashTint, static_cast<engine::Action*>(engine::TintTo::create(0.3f, 255, 100, 255)));
    }
    if (!restoreTint) {
        engine::assignRetained(restoreTint, static_cast<engine::Action*>(engine::TintTo::create(0.3f, 255, 255, 255)));
    }
}

void Terrain::showAsPlaceholder()
{
    showLandSprites(false);
}

void Terrain::showAsActiveLand()
{
    showLandSprites(true);
}

// Active land shows its ground and floor; a placeholder only its outline
// (and the fill that flashes on it).
void Terrain::showLandSprites(bool active)
{
    if (holder) {
        holder->setVisible(true);
    }
    for (engine::Sprite* sprite : {terrain, floor}) {
        if (sprite) {
            sprite->setVisible(active);
        }
    }
    for (engine::Sprite* sprite : {selectionSquare, selectionFill}) {
        if (sprite) {
            sprite->setVisible(!active);
        }
    }
}

void Terrain::CreateTerrain()
{
    isPairedCell = false;
    iconEventStimulateAvailable = false;
    iconEventHintAvailable = false;
    iconEventHeartAvailable = false;
    iconEventMailAvailable = false;
    iconEventGiftAvailable = false;
    rewardIndex = -1;

    if (holder) {
        // Drawn again: the old holder leaves the world layer with its timers.
        holder->removeFromParentAndCleanup(true);
    }
    engine::Node* node = engine::Node::create();
    node->setPosition(holderPositionFor(location));
    setHolder(node);
    building = nullptr;
    buildingOverlay1 = nullptr;
    buildingOverlay2 = nullptr;
    idleAnimationSprite = nullptr;

    terrain = addSprite(holder, PLAIN_GROUND, {0, 29}, -1);
    selectionFill = addSprite(holder, "SelectionSquareFill.png", {0, 0}, 1, 0);
    selectionSquare = addSprite(holder, "SelectionSquare.png", {0, 0}, 1, 51);
    const bool winter = SharedData::getInstance()->getCurrentSeason() == 4;
    floor = addSprite(holder, winter ? "GroundTileBig_2.png" : "GroundTileBig_1.png", {0, 29}, 1);

    if (status == 0) {
        showAsPlaceholder();
    } else if (status == 1 || status == 2) {
        showAsActiveLand();
    }

    if (type > 0) {
        if (!isMainCell()) {
            AddPairBuilding(pairedTerrain);
        } else {
            // Type 67's hint observer comes with the cell icons.
            AddBuilding();
        }
        tree = road = river = landscape = grass = water = snow = 0;
        spirit = 0;
    } else if (tree > 0) {
        changeTree(tree);
    } else if (road > 0) {
        AddRoadWithReplacement(false, false);
    } else if (river > 0) {
        AddRiverWithReplacement(false, false);
    } else if (landscape > 0) {
        changeLandScape(landscape);
    } else if (grass > 0) {
        addGrassTerrain(false);
    } else if (water > 0) {
        addWaterTerrain(false);
    } else if (snow > 0) {
        addSnowTerrain(false, snow);
    }
}

void Terrain::setVisibility(bool visible)
{
    if (holder) {
        holder->setVisible(visible);
    }
}

void Terrain::setGroundImage(const std::string& frameName)
{
    if (!terrain) {
        return;
    }
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(frameName)) {
        terrain->setDisplayFrame(frame);
    }
}

void Terrain::removeHolderChild(int tag)
{
    if (holder) {
        holder->removeChildByTag(tag, true);
    }
}

void Terrain::runBuildingSelectedAnimation()
{
    if (!holder) {
        return;
    }
    makeTintActions();
    if (isEmptyTerrain()) {
        if (!selectionFill) {
            return;
        }
        selectionFill->stopAllActions();
        selectionFill->setVisible(true);
        selectionFill->setOpacity(51);
        selectionFill->setColor(BLACK);
        selectionFill->runAction(engine::Sequence::create(
            static_cast<engine::FiniteTimeAction*>(restoreTint), engine::TintTo::create(0.3f, 0, 0, 0),
            engine::CallFunc::create(this, &Terrain::callBlockSelectionSquareFlash)));
        return;
    }
    engine::Node* target = nullptr;
    if (type > 0) {
        target = building;
        if (target && isBuilt()) {
            target->stopAllActions();
        }
    } else {
        for (int tag : {ROAD_TAG, DECOR_TAG, RIVER_TAG, TREE_TAG, GRASS_TAG}) {
            if ((target = holder->getChildByTag(tag))) {
                break;
            }
        }
        if (!target) {
            target = water > 0 ? holder->getChildByTag(WATER_TAG) : floor;
        }
    }
    if (target) {
        target->runAction(engine::Sequence::create(static_cast<engine::FiniteTimeAction*>(flashTint),
                                                   static_cast<engine::FiniteTimeAction*>(restoreTint)));
    }
}

void Terrain::callBlockSelectionSquareFlash()
{
    if (selectionFill) {
        selectionFill->setOpacity(0);
        selectionFill->setVisible(false);
    }
}
