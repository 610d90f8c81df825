// The map cell's roads, rivers, ground tiles, trees and decor, and the
// seasons' art.
//
// Roads and rivers are strips: each piece is chosen from which of the four
// grid neighbours carry the same thing, so placing or clearing one re-tiles
// the neighbours (one level deep: their own neighbours do not change).

#include "city/CellDelay.h"
#include "city/TableLooks.h"
#include "city/Terrain.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/FrameByName.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "ui/PixelatedSprite.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <unordered_map>

namespace {

constexpr const char* kPng = ".png";

// Content sprites stand by their bottom centre this far below the holder.
constexpr float kContentY = -30.0f;
constexpr int kPlaced = 255;
constexpr int kPreview = 128;

// Pieces by neighbour flags read as a binary number, top right the highest
// bit: top right, bottom left, top left, bottom right. The river art swaps
// the two single ends 0010 and 1000 and has its own crossing.
constexpr std::array<const char*, 16> kRoadPieces = {
    "Island",          "EndBottomRight",    "EndTopLeft",       "StraightLeftRight",
    "EndBottomLeft",   "TurnBottomLeftRight", "TurnTopBottomLeft", "TjuncBottomLeft",
    "EndTopRight",     "TurnTopBottomRight", "TurnTopRightLeft", "TjuncTopRight",
    "StraightTopBottom", "TjuncBottomRight", "TjuncTopLeft",     "CrossRoad",
};
constexpr std::array<const char*, 16> kRiverPieces = {
    "Island",          "EndBottomRight",    "EndTopRight",      "StraightLeftRight",
    "EndBottomLeft",   "TurnBottomLeftRight", "TurnTopBottomLeft", "TjuncBottomLeft",
    "EndTopLeft",      "TurnTopBottomRight", "TurnTopRightLeft", "TjuncTopRight",
    "StraightTopBottom", "TjuncBottomRight", "TjuncTopLeft",     "CrossRiver",
};

int pieceIndex(bool topRight, bool bottomLeft, bool topLeft, bool bottomRight)
{
    return (topRight ? 8 : 0) | (bottomLeft ? 4 : 0) | (topLeft ? 2 : 0) | (bottomRight ? 1 : 0);
}

bool isStraight(int piece)
{
    return piece == 0b0011 || piece == 0b1100;
}

int currentSeason()
{
    return SharedData::getInstance()->getCurrentSeason();
}

// Roads wear plain verges until the Nursery stands; then the season's.
constexpr std::array<const char*, 4> kVerges = {"PlainR", "_winterR", "_autumnR", "_summerR"};

std::size_t vergeOf(int piece, int season, bool nurseryBuilt)
{
    if (!nurseryBuilt) {
        return 0;
    }
    if (season == Terrain::WINTER) {
        return 1;
    }
    return season == Terrain::AUTUMN && !isStraight(piece) ? 2 : 3;
}

// The frame of each road piece in each verge, looked up once: a city has a
// thousand road cells.
engine::FrameByName& roadArt(int piece, int season, bool nurseryBuilt)
{
    static std::array<std::unique_ptr<engine::FrameByName>, kRoadPieces.size() * kVerges.size()> art;
    const std::size_t verge = vergeOf(piece, season, nurseryBuilt);
    std::unique_ptr<engine::FrameByName>& kept = art[static_cast<std::size_t>(piece) * kVerges.size() + verge];
    if (!kept) {
        kept = std::make_unique<engine::FrameByName>(std::string(kRoadPieces[static_cast<std::size_t>(piece)]) +
                                                     kVerges[verge] + kPng);
    }
    return *kept;
}

std::string riverWaterFrameName(const std::string& piece, int frame)
{
    char name[96];
    std::snprintf(name, sizeof name, "%s_anim%i.png", piece.c_str(), frame);
    return name;
}

// The water loop of a river piece, built once and kept under the name of
// its first frame.
engine::Animation* riverWaterAnimation(const std::string& piece)
{
    const std::string first = riverWaterFrameName(piece, 1);
    auto& cache = engine::AnimationCache::getInstance();
    if (engine::Animation* animation = cache.animationByName(first)) {
        return animation;
    }
    std::vector<engine::SpriteFrame*> frames;
    for (int frame = 1; frame <= 3; ++frame) {
        frames.push_back(engine::SpriteFrameCache::getInstance().spriteFrameByName(riverWaterFrameName(piece, frame)));
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, 0.25f);
    cache.addAnimation(animation, first);
    return animation;
}

engine::Sprite* contentSprite(const std::string& picture)
{
    return picture.empty() ? PixelatedSprite::create() : PixelatedSprite::createWithSpriteFrameName(picture);
}

engine::Sprite* contentSprite(engine::FrameByName& picture)
{
    return picture.name().empty() ? PixelatedSprite::create() : PixelatedSprite::createWithSpriteFrameName(picture);
}

// Puts a content picture on the holder in place of any with the same tag,
// so a cell never shows two pieces of one kind. An empty name gives an
// empty sprite (a decor item the table does not know). Nothing while the
// cell's pictures wait to be drawn.
template <typename Picture>
engine::Sprite* addContentSprite(Terrain& cell, Picture&& picture, int z, int tag, int opacity)
{
    engine::Node* holder = cell.pictureHolder();
    if (!holder) {
        return nullptr;
    }
    holder->removeChildByTag(tag, true);
    engine::Sprite* sprite = contentSprite(picture);
    sprite->setAnchorPoint({0.5f, 0.0f});
    sprite->setPosition({0.0f, kContentY});
    sprite->setColor({255, 255, 255});
    sprite->setOpacity(static_cast<std::uint8_t>(opacity));
    cell.addPicture(sprite, z, tag);
    return sprite;
}

// The four grid neighbours in flag order; null where no cell is.
std::array<Terrain*, 4> neighboursOf(const Terrain& cell)
{
    const engine::Point at = cell.getLocation();
    SharedData* state = SharedData::getInstance();
    return {state->ReturnTerrainWithLocation({at.x + 1, at.y}), state->ReturnTerrainWithLocation({at.x - 1, at.y}),
            state->ReturnTerrainWithLocation({at.x, at.y + 1}), state->ReturnTerrainWithLocation({at.x, at.y - 1})};
}

template <typename Has>
std::array<bool, 4> neighbourFlags(const std::array<Terrain*, 4>& cells, Has has)
{
    std::array<bool, 4> flags{};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        flags[i] = cells[i] && has(*cells[i]);
    }
    return flags;
}

// What tells roads and rivers apart; the rest of their rules is the same.
struct Strip {
    int (Terrain::*built)() const;
    void (Terrain::*setBuilt)(int);
    int (Terrain::*preview)() const;
    void (Terrain::*setPreview)(int);
    // Draws the piece (a river its overlay and water too).
    void (*draw)(Terrain&, int opacity, const std::array<bool, 4>& flags);
    // Takes every picture of the strip off the cell.
    void (*clear)(Terrain&);
};

const Strip kRoad{
    &Terrain::getRoad, &Terrain::setRoad, &Terrain::getExpectedRoad, &Terrain::setExpectedRoad,
    [](Terrain& cell, int opacity, const std::array<bool, 4>& f) { cell.addRoadImageOpacity(opacity, f[0], f[1], f[2], f[3]); },
    [](Terrain& cell) { cell.removeHolderChild(Terrain::ROAD_TAG); },
};

const Strip kRiver{
    &Terrain::getRiver, &Terrain::setRiver, &Terrain::getExpectedRiver, &Terrain::setExpectedRiver,
    [](Terrain& cell, int opacity, const std::array<bool, 4>& f) {
        cell.addRiverImageOpacity(opacity, f[0], f[1], f[2], f[3]);
        cell.addRiverOverlayOpacity(opacity, f[0], f[1], f[2], f[3]);
    },
    [](Terrain& cell) {
        cell.removeHolderChild(Terrain::RIVER_TAG);
        cell.removeHolderChild(Terrain::RIVER_OVERLAY_TAG);
        cell.removeHolderChild(Terrain::RIVER_WATER_TAG);
    },
};

bool carries(const Terrain& cell, const Strip& strip) { return (cell.*strip.built)() > 0; }
bool previews(const Terrain& cell, const Strip& strip) { return (cell.*strip.preview)() > 0; }

std::array<bool, 4> builtFlags(const std::array<Terrain*, 4>& cells, const Strip& strip)
{
    return neighbourFlags(cells, [&](const Terrain& next) { return carries(next, strip); });
}

std::array<bool, 4> previewFlags(const std::array<Terrain*, 4>& cells, const Strip& strip)
{
    return neighbourFlags(cells, [&](const Terrain& next) { return previews(next, strip); });
}

// The placed piece joined to the neighbours as they are now.
void drawPlacedPiece(Terrain& cell, const Strip& strip)
{
    strip.draw(cell, kPlaced, builtFlags(neighboursOf(cell), strip));
}

// Places (both flags false), re-tiles or clears a strip piece; true when a
// new piece was placed, which then grows the area.
bool placeStrip(Terrain& cell, const Strip& strip, bool neighbourUpdate, bool removal)
{
    if (!neighbourUpdate && !removal) {
        (cell.*strip.setBuilt)(1);
        cell.setGroundImage(Terrain::ROAD_GROUND);
    }
    if (!carries(cell, strip) && !removal) {
        return false;
    }
    // A city being loaded has every piece's field set before any is drawn,
    // so each piece is right when drawn: its neighbours need no re-tiling.
    // Otherwise a neighbour not drawn yet joins this piece when it is drawn.
    const bool retile = !neighbourUpdate && !SharedData::getInstance()->getLoadGame();
    // A piece whose picture waits looks at its neighbours when it is drawn.
    const bool draws = !removal && cell.pictureHolder();
    const auto neighbours = draws || retile ? neighboursOf(cell) : std::array<Terrain*, 4>{};
    if (removal) {
        // The caller has taken the pictures away and cleared the field.
        cell.setGroundImage(Terrain::PLAIN_GROUND);
    } else if (draws) {
        strip.draw(cell, kPlaced, builtFlags(neighbours, strip));
    }
    if (retile) {
        for (Terrain* next : neighbours) {
            if (next && next->getHolder() && carries(*next, strip)) {
                strip.clear(*next);
                placeStrip(*next, strip, true, false);
            }
        }
    }
    // A re-tiled neighbour was placed before: it grows nothing and keeps
    // the one ambience tick it has.
    if (removal || neighbourUpdate) {
        return false;
    }
    cell.setBuildableTerrain();
    return true;
}

// Previews join only other previews, never built strips.
void showStripPreview(Terrain& cell, const Strip& strip, bool neighbourUpdate)
{
    if (!neighbourUpdate) {
        (cell.*strip.setPreview)(1);
    }
    if (!previews(cell, strip)) {
        return;
    }
    const auto neighbours = neighboursOf(cell);
    strip.draw(cell, kPreview, previewFlags(neighbours, strip));
    if (neighbourUpdate) {
        return;
    }
    for (Terrain* next : neighbours) {
        if (next && previews(*next, strip)) {
            strip.clear(*next);
            showStripPreview(*next, strip, true);
        }
    }
}

void hideStripPreview(Terrain& cell, const Strip& strip, bool neighbourUpdate)
{
    strip.clear(cell);
    (cell.*strip.setPreview)(0);
    // A built piece under the preview is drawn again.
    if (carries(cell, strip)) {
        drawPlacedPiece(cell, strip);
    }
    if (neighbourUpdate) {
        return;
    }
    for (Terrain* next : neighboursOf(cell)) {
        if (next && previews(*next, strip) && !carries(*next, strip)) {
            showStripPreview(*next, strip, true);
        }
    }
}

// The ambience tick of a placed road, tree or ground tile starts after 3
// to 7 seconds.
void startAmbienceTimer(Terrain& cell, void (Terrain::*tick)())
{
    engine::Node* holder = cell.getHolder();
    if (!holder) {
        return;
    }
    const auto wait = static_cast<float>(3 + engine::Random::instance().lrand48() % 5);
    holder->runAction(CellDelay::create(&cell, wait, tick));
}

bool hasOwnWinterArt(int decor)
{
    return (decor >= 200 && decor <= 209) || (decor >= 250 && decor <= 259) || decor == 220 || decor == 221;
}

bool keepsArtInWinter(int decor)
{
    return (decor >= 300 && decor <= 306) || decor >= 500;
}

bool isRoadGroundDecor(int decor)
{
    return decor >= 101 && decor <= 199;
}

// Empty when the item has no name to draw.
std::string decorImageName(int decor, const std::string& name, int season)
{
    if (season == Terrain::WINTER) {
        if (hasOwnWinterArt(decor)) {
            return name.empty() ? name : name + "_winter" + kPng;
        }
        if (!keepsArtInWinter(decor)) {
            return "Winter_Replacement_5.png";
        }
    }
    return name.empty() ? name : name + kPng;
}

void reportUnknownDecor(int decor)
{
    static std::set<int> reported;
    if (reported.insert(decor).second) {
        std::fprintf(stderr, "Terrain: decor %d is not in the landscape table; its cell shows nothing\n", decor);
    }
}

} // namespace

// ---- pieces -----------------------------------------------------------

void Terrain::addRoadImageOpacity(int opacity, bool topRight, bool bottomLeft, bool topLeft, bool bottomRight)
{
    if (!pictureHolder()) {
        return;
    }
    engine::FrameByName& picture = roadArt(pieceIndex(topRight, bottomLeft, topLeft, bottomRight), currentSeason(),
                                           SharedData::getInstance()->getIsNurseryBuilt());
    addContentSprite(*this, picture, 1, ROAD_TAG, opacity);
    spriteFileName = picture.name();
}

void Terrain::addRiverImageOpacity(int opacity, bool topRight, bool bottomLeft, bool topLeft, bool bottomRight)
{
    if (!pictureHolder()) {
        return;
    }
    const std::string picture =
        std::string(kRiverPieces[static_cast<std::size_t>(pieceIndex(topRight, bottomLeft, topLeft, bottomRight))]) +
        "Plain" + kPng;
    addContentSprite(*this, picture, 1, RIVER_TAG, opacity);
    spriteFileName = picture;
}

void Terrain::addRiverOverlayOpacity(int opacity, bool topRight, bool bottomLeft, bool topLeft, bool bottomRight)
{
    if (!pictureHolder()) {
        return;
    }
    const std::string piece = kRiverPieces[static_cast<std::size_t>(pieceIndex(topRight, bottomLeft, topLeft, bottomRight))];
    // Flowers line the banks once the Flower Shop stands.
    if (SharedData::getInstance()->getIsFlowerShopBuilt()) {
        const char* season = currentSeason() == WINTER ? "_winter" : "_summer";
        addContentSprite(*this, piece + season + kPng, 3, RIVER_OVERLAY_TAG, opacity);
    }
    if (Utilities::isHighPerformingDevice()) {
        engine::Sprite* water = addContentSprite(*this, riverWaterFrameName(piece, 1), 2, RIVER_WATER_TAG, kPlaced);
        water->runAction(engine::RepeatForever::create(engine::Animate::create(riverWaterAnimation(piece))));
    }
}

// ---- roads and rivers -------------------------------------------------

void Terrain::AddRoadWithReplacement(bool neighbourUpdate, bool removal)
{
    if (placeStrip(*this, kRoad, neighbourUpdate, removal)) {
        startAmbienceTimer(*this, &Terrain::RoadActivityTimer);
    }
}

void Terrain::AddRiverWithReplacement(bool neighbourUpdate, bool removal)
{
    placeStrip(*this, kRiver, neighbourUpdate, removal);
}

void Terrain::AddRoadShadow(bool neighbourUpdate)
{
    showStripPreview(*this, kRoad, neighbourUpdate);
}

void Terrain::RemoveRoadShadow(bool neighbourUpdate)
{
    hideStripPreview(*this, kRoad, neighbourUpdate);
}

void Terrain::AddRiverShadow(bool neighbourUpdate)
{
    showStripPreview(*this, kRiver, neighbourUpdate);
}

void Terrain::RemoveRiverShadow(bool neighbourUpdate)
{
    hideStripPreview(*this, kRiver, neighbourUpdate);
}

// ---- ground tiles -----------------------------------------------------

namespace {

std::string grassImageName(int season)
{
    return season == Terrain::WINTER ? "snow_tile_2.png" : "GrassTerrain.png";
}

std::string snowImageName(int kind)
{
    char name[32];
    std::snprintf(name, sizeof name, "snow_tile_%i.png", kind);
    return name;
}

// The frames of the ground tiles, looked up once for all the city's tiles.
engine::FrameByName& grassArt(int season)
{
    static engine::FrameByName summer(grassImageName(Terrain::SUMMER));
    static engine::FrameByName winter(grassImageName(Terrain::WINTER));
    return season == Terrain::WINTER ? winter : summer;
}

engine::FrameByName& waterArt()
{
    static engine::FrameByName water("WaterTerrain.png");
    return water;
}

engine::FrameByName& snowArt(int kind)
{
    static engine::FrameByName bumpy(snowImageName(1));
    static engine::FrameByName flat(snowImageName(2));
    return kind == 1 ? bumpy : flat;
}

enum class GroundTile { GRASS, WATER, SNOW };

// The tile's picture. Bumpy (1) and flat (2) snow; another kind from a save
// holds the cell without a picture.
void drawGroundTilePicture(Terrain& cell, GroundTile tile)
{
    switch (tile) {
    case GroundTile::GRASS:
        addContentSprite(cell, grassArt(currentSeason()), 1, Terrain::GRASS_TAG, kPlaced);
        break;
    case GroundTile::WATER:
        addContentSprite(cell, waterArt(), 1, Terrain::WATER_TAG, kPlaced);
        break;
    case GroundTile::SNOW:
        if (const int snow = cell.getSnow(); snow == 1 || snow == 2) {
            addContentSprite(cell, snowArt(snow), 1, snow == 1 ? Terrain::SNOW1_TAG : Terrain::SNOW2_TAG, kPlaced);
        }
        break;
    }
}

// A grass, water or snow tile on road ground.
void placeGroundTile(Terrain& cell, GroundTile tile)
{
    cell.setGroundImage(Terrain::ROAD_GROUND);
    drawGroundTilePicture(cell, tile);
    cell.setBuildableTerrain();
    startAmbienceTimer(cell, &Terrain::TreeActivityTimer);
}

} // namespace

void Terrain::addGrassTerrain(bool removal)
{
    if (removal) {
        // The caller takes the tile away and clears the field.
        setGroundImage(PLAIN_GROUND);
        return;
    }
    grass = 1;
    placeGroundTile(*this, GroundTile::GRASS);
}

void Terrain::addWaterTerrain(bool removal)
{
    if (removal) {
        setGroundImage(PLAIN_GROUND);
        return;
    }
    water = 1;
    placeGroundTile(*this, GroundTile::WATER);
}

void Terrain::addSnowTerrain(bool removal, int kind)
{
    if (removal) {
        setGroundImage(PLAIN_GROUND);
        return;
    }
    snow = kind;
    placeGroundTile(*this, GroundTile::SNOW);
}

// ---- trees and decor --------------------------------------------------

std::string Terrain::getTreeSpriteImageName(int treeId) const
{
    const char* word = "summer";
    switch (currentSeason()) {
    case AUTUMN:
        // Evergreens keep their summer leaves.
        word = (treeId >= 5 && treeId <= 7) ? "summer" : "autumn";
        break;
    case SPRING:
        word = (treeId == 1 || treeId == 2) ? "spring" : "summer";
        break;
    case WINTER:
        word = "winter";
        break;
    default:
        break;
    }
    return "Tree" + std::to_string(treeId) + "_" + word + kPng;
}

namespace {

// The frame of each tree in each season, looked up once: a city has a
// thousand trees.
engine::FrameByName& treeArt(const Terrain& cell, int treeId)
{
    static std::unordered_map<std::uint64_t, engine::FrameByName> art;
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(treeId)) << 32) |
                              static_cast<std::uint32_t>(currentSeason());
    auto found = art.find(key);
    if (found == art.end()) {
        found = art.emplace(key, engine::FrameByName(cell.getTreeSpriteImageName(treeId))).first;
    }
    return found->second;
}

// The tree's picture for the season, mirrored as the cell is.
void drawTreePicture(Terrain& cell)
{
    addContentSprite(cell, treeArt(cell, cell.getTree()), 1, Terrain::TREE_TAG, kPlaced);
    cell.flipOrSetBuilding(false);
}

// The decor item's picture for the season, mirrored as the cell is.
void drawDecorPicture(Terrain& cell, TableLooks::Decor& look)
{
    const int decor = cell.getLandscape();
    addContentSprite(cell, look.picture.named(decorImageName(decor, look.name, currentSeason())), 1,
                     Terrain::DECOR_TAG, kPlaced);
    cell.flipOrSetBuilding(false);
}

} // namespace

void Terrain::changeTree(int treeId)
{
    tree = treeId;
    if (treeId > 100) {
        setGroundImage(ROAD_GROUND);
    }
    drawTreePicture(*this);
    setBuildableTerrain();
    startAmbienceTimer(*this, &Terrain::TreeActivityTimer);
    startTreeRewardGen();
}

void Terrain::changeLandScape(int decorId)
{
    landscape = decorId;
    if (isRoadGroundDecor(decorId)) {
        setGroundImage(ROAD_GROUND);
    }
    TableLooks::Decor& look = TableLooks::decor(decorId);
    if (!look.inTable) {
        reportUnknownDecor(decorId);
    }
    spirit = look.spirit;
    drawDecorPicture(*this, look);
    setBuildableTerrain();
}

// What CreateTerrain would have drawn for what the cell holds, in the same
// order of precedence; roads and rivers join the neighbours as they are now.
void Terrain::drawTilePicture()
{
    if (type > 0) {
        return;
    }
    if (tree > 0) {
        drawTreePicture(*this);
    } else if (road > 0) {
        drawPlacedPiece(*this, kRoad);
    } else if (river > 0) {
        drawPlacedPiece(*this, kRiver);
    } else if (landscape > 0) {
        drawDecorPicture(*this, TableLooks::decor(landscape));
    } else if (grass > 0) {
        drawGroundTilePicture(*this, GroundTile::GRASS);
    } else if (water > 0) {
        drawGroundTilePicture(*this, GroundTile::WATER);
    } else if (snow > 0) {
        drawGroundTilePicture(*this, GroundTile::SNOW);
    }
}

// ---- seasons ----------------------------------------------------------

void Terrain::changeRoadSeason()
{
    if (road < 1) {
        return;
    }
    kRoad.clear(*this);
    drawPlacedPiece(*this, kRoad);
}

void Terrain::changeRiverSeason()
{
    if (river < 1) {
        return;
    }
    kRiver.clear(*this);
    drawPlacedPiece(*this, kRiver);
}

void Terrain::changeTreeSeason()
{
    if (tree < 1) {
        return;
    }
    // A mirrored tree stays mirrored.
    drawTreePicture(*this);
}

void Terrain::changeLandscapeSeason()
{
    if (landscape < 1) {
        return;
    }
    removeHolderChild(DECOR_TAG);
    changeLandScape(landscape);
}

void Terrain::changeGrassSeason()
{
    if (grass < 1) {
        return;
    }
    // Only the picture: the tile is placed already, its area grown and its
    // ambience running.
    drawGroundTilePicture(*this, GroundTile::GRASS);
}

void Terrain::changeBuildingSeason()
{
    // A construction site keeps its yard (completion draws the season's
    // art), and a secondary cell has no picture of its own.
    if (!holder || !building || isPairedCell || !isBuilt()) {
        return;
    }
    // Only the types with winter art (and igloos) change; they are drawn as
    // a building just put up would be.
    const std::string picture = getBuildingImageName();
    if (building->getPictureName() == picture) {
        return;
    }
    holder->removeChild(building, true);
    building = PixelatedSprite::createWithSpriteFrameName(picture);
    building->setPosition(getBuildingLocationForBuildingType(type));
    building->setAnchorPoint({0.5f, 0.0f});
    building->setColor({255, 255, 255});
    holder->addChild(building, 2);
    flipOrSetBuilding(false);
}

void Terrain::changeFloorSeason()
{
    if (!getFloor()) {
        return;
    }
    const int season = currentSeason();
    if (season == AUTUMN) {
        // The autumn floor is a picture of its own, not a sheet's frame.
        const std::string file = "GroundTile_1autumn.png";
        engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(file);
        engine::SpriteFrame* frame =
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(engine::Point(), texture->getContentSize()));
        frame->setName(file);
        floor->setDisplayFrame(frame);
        return;
    }
    floor->setDisplayFrame(engine::SpriteFrameCache::getInstance().spriteFrameByName(
        season == WINTER ? "GroundTileBig_2.png" : "GroundTileBig_1.png"));
}

void Terrain::changeSeason()
{
    if (tree > 0) {
        changeTreeSeason();
    } else if (road >= 1) {
        changeRoadSeason();
    } else if (river >= 1) {
        changeRiverSeason();
    } else if (landscape >= 1) {
        changeLandscapeSeason();
    } else if (grass > 0) {
        changeGrassSeason();
    } else if (type > 0) {
        changeBuildingSeason();
    }
    changeFloorSeason();
}
