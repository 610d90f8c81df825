// The map cell's drawing and life cycle: the holder node and its sprites,
// visibility and the touch-down feedback.

#include "city/Terrain.h"

#include "city/CellHolder.h"
#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/render/FrameByName.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "ui/PixelatedSprite.h"
#include "state/SharedData.h"

#include <iterator>

namespace {

constexpr engine::Color3B WHITE{255, 255, 255};
constexpr engine::Color3B BLACK{0, 0, 0};

constexpr std::uint8_t shownBit(int which)
{
    return static_cast<std::uint8_t>(1u << which);
}

// The outlines' colour from the city screen's land count, and how many
// times it was given: an outline made later takes it if it was given after
// its cell was drawn, as it would have been had the outline been made then.
engine::Color3B squareColour = WHITE;
unsigned squareColourings = 0;

constexpr const char* SQUARE_FILL = "SelectionSquareFill.png";
constexpr const char* SQUARE_OUTLINE = "SelectionSquare.png";
constexpr const char* SUMMER_FLOOR = "GroundTileBig_1.png";
constexpr const char* WINTER_FLOOR = "GroundTileBig_2.png";

// Every cell's ground is drawn from these few frames: each is looked up by
// name once, not for each of the city's thousands of cells.
PixelatedSprite* groundArt(const char* name)
{
    static engine::FrameByName art[] = {
        engine::FrameByName(Terrain::PLAIN_GROUND), engine::FrameByName(Terrain::ROAD_GROUND),
        engine::FrameByName(SQUARE_FILL),          engine::FrameByName(SQUARE_OUTLINE),
        engine::FrameByName(SUMMER_FLOOR),         engine::FrameByName(WINTER_FLOOR)};
    static const char* const names[] = {Terrain::PLAIN_GROUND, Terrain::ROAD_GROUND, SQUARE_FILL,
                                        SQUARE_OUTLINE,        SUMMER_FLOOR,         WINTER_FLOOR};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (names[i] == name) {
            return PixelatedSprite::createWithSpriteFrameName(art[i]);
        }
    }
    return PixelatedSprite::createWithSpriteFrameName(name);
}

} // namespace

engine::Sprite*& Terrain::groundSpriteSlot(GroundSprite which) const
{
    switch (which) {
    case GROUND:
        return terrain;
    case FILL:
        return selectionFill;
    case SQUARE:
        return selectionSquare;
    default:
        return floor;
    }
}

engine::Sprite* Terrain::groundSprite(GroundSprite which) const
{
    engine::Sprite*& slot = groundSpriteSlot(which);
    if (slot || groundArrival == 0 || !holder) {
        return slot;
    }
    struct Look {
        engine::Point position;
        int z;
        std::uint8_t opacity;
    };
    static constexpr Look looks[GROUND_SPRITES] = {
        {{0, 29}, -1, 255}, {{0, 0}, 1, 0}, {{0, 0}, 1, 51}, {{0, 29}, 1, 255}};
    static const char* const frames[GROUND_SPRITES] = {nullptr, SQUARE_FILL, SQUARE_OUTLINE, nullptr};
    const char* frame = which == GROUND ? groundFrame : which == FLOOR ? floorFrame : frames[which];
    engine::Sprite* sprite = groundArt(frame);
    const Look& look = looks[which];
    sprite->setPosition(look.position);
    sprite->setColor(which == SQUARE && squareColouring < squareColourings ? squareColour : WHITE);
    sprite->setOpacity(look.opacity);
    sprite->setVisible((groundShown & shownBit(which)) != 0);
    holder->addChildArrivedAt(sprite, look.z, groundArrival + which);
    slot = sprite;
    return sprite;
}

void Terrain::showGroundSprite(GroundSprite which, bool visible)
{
    if (engine::Sprite* sprite = groundSpriteSlot(which)) {
        sprite->setVisible(visible);
        return;
    }
    if (groundArrival == 0) {
        return;
    }
    groundShown = static_cast<std::uint8_t>(visible ? groundShown | shownBit(which) : groundShown & ~shownBit(which));
    // Waiting pictures are made when the holder is shown.
    if (visible && which != FILL && !picturesPending) {
        groundSprite(which);
    }
}

void Terrain::colourSelectionSquares(engine::Array* cells, engine::Color3B colour)
{
    squareColour = colour;
    ++squareColourings;
    if (!cells) {
        return;
    }
    for (engine::Ref* object : *cells) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        engine::Sprite* square = cell ? cell->madeSelectionSquare() : nullptr;
        if (square && square->getColor() != colour) {
            square->setColor(colour);
        }
    }
}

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
    if (groundArrival != 0) {
        return (groundShown & shownBit(SQUARE)) != 0;
    }
    return status == 0;
}

engine::Node* Terrain::getWorldLayer() const
{
    return holder ? holder->getParent() : nullptr;
}

engine::Node* Terrain::raisedHolder()
{
    engine::Node* layer = getWorldLayer();
    if (!layer) {
        return holder;
    }
    engine::Node* over = layer->getChildByTag(RAISED_LAYER_TAG);
    if (!over) {
        over = engine::Node::create();
        layer->addChild(over, RAISED_LAYER_Z, RAISED_LAYER_TAG);
    }
    if (!raised) {
        engine::assignRetained(raised, engine::Node::create());
    }
    if (raised->getParent() != over) {
        raised->removeFromParentAndCleanup(true);
        // Among themselves the raised holders keep the cells' order.
        over->addChild(raised, holder->getZOrder());
    }
    raised->setPosition(holder->getPosition());
    raised->setVisible(holder->isVisible());
    return raised;
}

void Terrain::dropRaisedHolder()
{
    if (!raised) {
        return;
    }
    if (incomeLabel && incomeLabel->getParent() == raised) {
        incomeLabel = nullptr;
    }
    raised->removeFromParentAndCleanup(true);
    engine::assignRetained(raised, static_cast<engine::Node*>(nullptr));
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
        if (auto* old = dynamic_cast<CellHolder*>(holder)) {
            old->forgetCell();
        }
        // The income label was a child of the old holder, and the ground
        // sprites not made yet were the old holder's to make.
        incomeLabel = nullptr;
        dropRaisedHolder();
        groundArrival = 0;
        picturesPending = false;
        buildingWaits = false;
        keptPictureArrival = 0;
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
// (and the fill that flashes on it). The holder's own visibility is the
// view's culling and is left to it: a cell out of view stays hidden.
void Terrain::showLandSprites(bool active)
{
    for (GroundSprite which : {GROUND, FLOOR}) {
        showGroundSprite(which, active);
    }
    for (GroundSprite which : {SQUARE, FILL}) {
        showGroundSprite(which, !active);
    }
}

void Terrain::CreateTerrain(Drawing drawing)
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
    engine::Node* node = CellHolder::create(this);
    node->setPosition(holderPositionFor(location));
    setHolder(node);
    building = nullptr;
    buildingOverlay1 = nullptr;
    buildingOverlay2 = nullptr;
    idleAnimationSprite = nullptr;

    // The ground, fill, outline and floor take their places in the holder's
    // draw order now; each is made when first shown. So do the waiting
    // pictures, right after them, where they would have been drawn.
    terrain = selectionFill = selectionSquare = floor = nullptr;
    groundArrival = engine::Node::reserveArrivals(GROUND_SPRITES);
    if (drawing == Drawing::WHEN_SHOWN) {
        node->setVisible(false);
        picturesPending = true;
        keptPictureArrival = engine::Node::reserveArrivals(KEPT_PICTURE_ARRIVALS);
        keptPicturesUsed = 0;
    }
    groundFrame = PLAIN_GROUND;
    const bool winter = SharedData::getInstance()->getCurrentSeason() == 4;
    floorFrame = winter ? WINTER_FLOOR : SUMMER_FLOOR;
    squareColouring = squareColourings;
    groundShown = shownBit(GROUND) | shownBit(FILL) | shownBit(SQUARE) | shownBit(FLOOR);
    if (status == 0) {
        groundShown = shownBit(FILL) | shownBit(SQUARE);
    } else if (status == 1 || status == 2) {
        groundShown = shownBit(GROUND) | shownBit(FLOOR);
    }
    if (!picturesPending) {
        for (GroundSprite which : {GROUND, SQUARE, FLOOR}) {
            if (groundShown & shownBit(which)) {
                groundSprite(which);
            }
        }
    }

    if (type > 0) {
        if (!isMainCell()) {
            AddPairBuilding(pairedTerrain);
        } else {
            // A finished Town Hall starts its hint checks in AddBuilding.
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
        if (visible) {
            drawPictures();
        }
        holder->setVisible(visible);
    }
    if (raised) {
        raised->setVisible(visible);
    }
}

void Terrain::drawPictures()
{
    if (!picturesPending || !holder) {
        return;
    }
    picturesPending = false;
    for (GroundSprite which : {GROUND, SQUARE, FLOOR}) {
        if (groundShown & shownBit(which)) {
            groundSprite(which);
        }
    }
    keptPicturesUsed = 0;
    drawTilePicture();
    if (buildingWaits) {
        buildingWaits = false;
        if (type > 0 && !building) {
            // The holder keeps the place it was given with this picture's
            // type: it was drawn with it in the city.
            showBuildingImage(false);
            flipOrSetBuilding(false);
            addBuildingAnimation();
        }
    }
    keptPictureArrival = 0;
}

void Terrain::addPicture(engine::Node* picture, int z, int tag)
{
    if (!holder || !picture) {
        return;
    }
    if (keptPictureArrival != 0 && keptPicturesUsed < KEPT_PICTURE_ARRIVALS) {
        picture->setTag(tag);
        holder->addChildArrivedAt(picture, z, keptPictureArrival + keptPicturesUsed++);
        return;
    }
    holder->addChild(picture, z, tag);
}

void Terrain::setGroundImage(const std::string& frameName)
{
    if (!terrain && groundArrival != 0) {
        // The two usual grounds are only noted for a ground not made yet.
        for (const char* usual : {PLAIN_GROUND, ROAD_GROUND}) {
            if (frameName == usual) {
                groundFrame = usual;
                return;
            }
        }
    }
    engine::Sprite* ground = getTerrain();
    if (!ground) {
        return;
    }
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(frameName)) {
        ground->setDisplayFrame(frame);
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
    drawPictures();
    makeTintActions();
    if (isEmptyTerrain()) {
        engine::Sprite* fill = getSelectionFill();
        if (!fill) {
            return;
        }
        fill->stopAllActions();
        fill->setVisible(true);
        fill->setOpacity(51);
        fill->setColor(BLACK);
        fill->runAction(engine::Sequence::create(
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
            target = water > 0 ? holder->getChildByTag(WATER_TAG) : getFloor();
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
    }
    showGroundSprite(FILL, false);
}

void Terrain::flashBuilding()
{
    if (!building) {
        return;
    }
    building->stopAllActions();
    building->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::TintTo::create(0.3f, 255, 100, 255), engine::TintTo::create(0.3f, 255, 255, 255),
        engine::DelayTime::create(0.6f))));
}

void Terrain::flashSelectionSquare()
{
    engine::Sprite* fill = getSelectionFill();
    if (!fill) {
        return;
    }
    showGroundSprite(FILL, true);
    fill->stopAllActions();
    fill->setOpacity(51);
    fill->setColor(BLACK);
    fill->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::TintTo::create(0.3f, 255, 100, 255), engine::TintTo::create(0.3f, 0, 0, 0), engine::DelayTime::create(0.6f))));
}

void Terrain::stopSelectionSquareFlash()
{
    if (engine::Sprite* fill = getSelectionFill()) {
        fill->stopAllActions();
    }
    showGroundSprite(FILL, false);
}
