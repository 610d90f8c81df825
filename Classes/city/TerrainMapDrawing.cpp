// The game state's map operations that need drawn cells: creating a cell on
// the world layer, z order, culling, the footprint cells of a placement and
// the city-wide art refreshes. They live beside the cells' drawing so that
// the state itself draws nothing.

#include "state/SharedData.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <string>
#include <string_view>

namespace {

template <typename Visit>
void forEachCell(engine::Array* cells, Visit visit)
{
    if (!cells) {
        return;
    }
    // A copy: a visit may add or remove cells.
    std::vector<Terrain*> snapshot;
    for (engine::Ref* object : *cells) {
        if (auto* cell = engine::dynamicCast<Terrain>(object)) {
            snapshot.push_back(cell);
        }
    }
    for (Terrain* cell : snapshot) {
        visit(cell);
    }
}

} // namespace

Terrain* SharedData::CreateTerrain(const engine::Point& location, engine::Node* layer)
{
    Terrain* cell = Terrain::createWithNumber(location);
    if (!cell) {
        return nullptr;
    }
    if (layer && cell->getHolder()) {
        layer->addChild(cell->getHolder(), calculateTerrainZIndex(cell));
    }
    addTerrainToAllTerrainArray(cell);
    return cell;
}

int SharedData::calculateTerrainZIndex(Terrain* cell)
{
    if (!cell) {
        return 0;
    }
    const float holderY = cell->getHolder() ? cell->getHolder()->getPositionY()
                                            : Terrain::holderPositionFor(cell->getLocation()).y;
    int z = static_cast<int>(cell->getLocation().y - holderY);
    const std::string_view code = getBuildingSizeForBuildingType(cell->getType());
    if (code == "2b") {
        z -= 1;
    } else if (code == "3b") {
        z -= 3;
    } else if (code == "4") {
        z -= 5;
    }
    return z;
}

engine::Array* SharedData::ReturnPairedTerrainsWithLocation(const engine::Point& location, engine::Node* layer)
{
    auto* result = engine::Array::create();
    Terrain* main = ReturnTerrainWithLocation(location);
    if (!main) {
        return result;
    }
    for (const engine::Point& offset : footprintOffsets(getBuildingSizeForBuildingType(main->getType()))) {
        const engine::Point point(location.x + offset.x, location.y + offset.y);
        Terrain* cell = ReturnTerrainWithLocation(point);
        if (!cell) {
            cell = CreateTerrain(point, layer);
        }
        if (cell && cell->isEmptyTerrain()) {
            result->addObject(cell);
        }
    }
    return result;
}

void SharedData::updateTerrainVisibilityAccordingTo(float scale)
{
    const engine::Point margin = visibilityMargins(scale);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Rect visible(-margin.x, -margin.y, window.width + 2 * margin.x, window.height + 2 * margin.y);
    // The holders share their parent (the world layer): its transform is
    // worked out once, not once for each of a city's thousands of cells.
    const engine::Node* transformed = nullptr;
    engine::AffineTransform toWorld;
    forEachCell(allTerrain, [&](Terrain* cell) {
        engine::Node* holder = cell->getHolder();
        if (!holder) {
            return;
        }
        const engine::Node* parent = holder->getParent();
        if (parent && parent != transformed) {
            toWorld = parent->nodeToWorldTransform();
            transformed = parent;
        }
        const engine::Point world = parent ? toWorld.apply(holder->getPosition()) : holder->getPosition();
        cell->setVisibility(visible.containsPoint(world));
    });
}

void SharedData::showAllTerrain()
{
    forEachCell(allTerrain, [](Terrain* cell) { cell->setVisibility(true); });
}

void SharedData::hideAllTerrain()
{
    forEachCell(allTerrain, [](Terrain* cell) { cell->setVisibility(false); });
}

void SharedData::updateRoadSeason()
{
    forEachCell(allTerrain, [](Terrain* cell) {
        if (cell->getRoad() > 0) {
            cell->changeRoadSeason();
        }
    });
}

void SharedData::updateRiverSeason()
{
    forEachCell(allTerrain, [](Terrain* cell) {
        if (cell->getRiver() > 0) {
            cell->changeRiverSeason();
        }
    });
}

void SharedData::updateBuildingSprite(int type)
{
    int left = 0;
    if (numBuildingDict) {
        if (auto* count = engine::dynamicCast<engine::Integer>(numBuildingDict->objectForKey(std::to_string(type)))) {
            left = count->getValue();
        }
    }
    // The count is checked after each refresh, so at least the first cell
    // of the type is redrawn.
    std::vector<Terrain*> ofType;
    forEachCell(allTerrain, [&](Terrain* cell) {
        if (cell->getType() == type) {
            ofType.push_back(cell);
        }
    });
    for (Terrain* cell : ofType) {
        cell->updateBuildingSprite();
        if (--left <= 0) {
            break;
        }
    }
}
