// The map cell registry: finding, creating and removing cells, footprints,
// drawing order, culling and the city-wide totals.

#include "state/SharedData.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float GRID_EPSILON = 1.1920929e-7f;

bool sameLocation(const engine::Point& a, const engine::Point& b)
{
    return std::fabs(a.x - b.x) <= GRID_EPSILON && std::fabs(a.y - b.y) <= GRID_EPSILON;
}

bool isMainCell(Terrain* cell)
{
    return sameLocation(cell->getPairedTerrain(), SharedData::noLocation());
}

// Content that keeps a building off a cell. Snow and a building still
// waiting for placement do not.
bool isBlocking(Terrain* cell)
{
    return cell && (cell->getType() != 0 || cell->getRoad() != 0 || cell->getTree() != 0 ||
                    cell->getLandscape() != 0 || cell->getRiver() != 0 || cell->getGrass() != 0 ||
                    cell->getWater() != 0);
}

template <typename Visit>
void forEachCell(engine::Array* cells, Visit visit)
{
    if (!cells) {
        return;
    }
    for (engine::Ref* object : *cells) {
        if (auto* cell = engine::dynamicCast<Terrain>(object)) {
            visit(cell);
        }
    }
}

} // namespace

engine::Point SharedData::convertGridToWorldPos(const engine::Point& grid)
{
    return engine::Point(60 * grid.x - 60 * grid.y, 30 * grid.x + 30 * grid.y);
}

std::vector<engine::Point> SharedData::footprintOffsets(const std::string& code)
{
    if (code == "2a") {
        return {{0, 1}};
    }
    if (code == "2b") {
        return {{1, 0}};
    }
    if (code == "3a") {
        return {{1, 0}, {1, -1}};
    }
    if (code == "3b") {
        return {{1, 0}, {0, 1}};
    }
    if (code == "4") {
        return {{1, 0}, {0, 1}, {1, 1}};
    }
    return {};
}

Terrain* SharedData::ReturnTerrainWithLocation(const engine::Point& location) const
{
    if (!allTerrain) {
        return nullptr;
    }
    for (engine::Ref* object : *allTerrain) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        if (cell && sameLocation(cell->getLocation(), location)) {
            return cell;
        }
    }
    return nullptr;
}

bool SharedData::removeTerrainAtLocation(const engine::Point& location)
{
    Terrain* cell = ReturnTerrainWithLocation(location);
    if (!cell) {
        return false;
    }
    allTerrain->removeObject(cell);
    return true;
}

void SharedData::addTerrainToAllTerrainArray(Terrain* cell)
{
    SharedData* state = getInstance();
    if (!cell) {
        return;
    }
    if (!state->allTerrain) {
        state->setAllTerrain(engine::Array::create());
    }
    state->allTerrain->addObject(cell);
}

Terrain* SharedData::CreateTerrain(const engine::Point& location, engine::Node* layer)
{
    Terrain* cell = Terrain::createWithNumber(location);
    if (!cell) {
        return nullptr;
    }
    if (layer && cell->getHolder()) {
        layer->addChild(cell->getHolder(), calculateTerrainZIndex(cell));
    }
    if (!allTerrain) {
        setAllTerrain(engine::Array::create());
    }
    allTerrain->addObject(cell);
    return cell;
}

int SharedData::calculateTerrainZIndex(Terrain* cell) const
{
    if (!cell) {
        return 0;
    }
    const float holderY = cell->getHolder() ? cell->getHolder()->getPositionY() : 0.0f;
    int z = static_cast<int>(cell->getLocation().y - holderY);
    // Larger footprints reach further down the screen and draw above.
    const char* code = getBuildingSizeForBuildingType(cell->getType());
    if (std::strcmp(code, "2b") == 0) {
        z -= 1;
    } else if (std::strcmp(code, "3b") == 0) {
        z -= 3;
    } else if (std::strcmp(code, "4") == 0) {
        z -= 5;
    }
    return z;
}

engine::Array* SharedData::ReturnMyPairedTerrains(Terrain* cell) const
{
    engine::Array* cells = engine::Array::create();
    if (!cell) {
        return cells;
    }
    const engine::Point origin = cell->getLocation();
    for (const engine::Point& offset : footprintOffsets(getBuildingSizeForBuildingType(cell->getType()))) {
        if (Terrain* other = ReturnTerrainWithLocation(origin + offset)) {
            cells->addObject(other);
        }
    }
    return cells;
}

engine::Array* SharedData::getPairedTerrainFromLocation(const engine::Point& location) const
{
    Terrain* main = ReturnTerrainWithLocation(location);
    engine::Array* cells = engine::Array::create();
    const int type = main ? main->getType() : 0;
    for (const engine::Point& offset : footprintOffsets(getBuildingSizeForBuildingType(type))) {
        if (Terrain* other = ReturnTerrainWithLocation(location + offset)) {
            cells->addObject(other);
        }
    }
    return cells;
}

engine::Array* SharedData::ReturnPairedTerrainsWithLocation(const engine::Point& location, engine::Node* layer)
{
    Terrain* main = ReturnTerrainWithLocation(location);
    engine::Array* cells = engine::Array::create();
    const int type = main ? main->getType() : 0;
    for (const engine::Point& offset : footprintOffsets(getBuildingSizeForBuildingType(type))) {
        Terrain* other = ReturnTerrainWithLocation(location + offset);
        if (!other) {
            other = CreateTerrain(location + offset, layer);
        }
        if (other && other->isEmptyTerrain()) {
            cells->addObject(other);
        }
    }
    return cells;
}

bool SharedData::CheckPairedTerrainsWithLocation(const engine::Point& location, int type) const
{
    Terrain* main = ReturnTerrainWithLocation(location);
    if (type == 0 && main) {
        type = main->getType() != 0 ? main->getType() : main->getExpectedType();
    }
    if (isBlocking(main)) {
        return true;
    }
    for (const engine::Point& offset : footprintOffsets(getBuildingSizeForBuildingType(type))) {
        if (isBlocking(ReturnTerrainWithLocation(location + offset))) {
            return true;
        }
    }
    return false;
}

bool SharedData::pointInPolygon(const std::vector<engine::Point>& points, const engine::Point& point)
{
    bool inside = false;
    const std::size_t n = points.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const engine::Point& a = points[i];
        const engine::Point& b = points[j];
        if ((a.y < point.y && point.y <= b.y) || (b.y < point.y && point.y <= a.y)) {
            if (a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x) < point.x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

engine::Point SharedData::visibilityMargins(float scale)
{
    if (scale >= 0.5f && scale < 1.0f) {
        return {90, 70};
    }
    if (scale >= 1.0f && scale < 1.5f) {
        return {190, 170};
    }
    if (scale <= 2.5f) {
        return {370, 500};
    }
    return {750, 960};
}

void SharedData::updateTerrainVisibilityAccordingTo(float scale)
{
    const engine::Point margin = visibilityMargins(scale);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Rect visible(-margin.x, -margin.y, window.width + 2 * margin.x, window.height + 2 * margin.y);
    forEachCell(allTerrain, [&](Terrain* cell) {
        engine::Node* holder = cell->getHolder();
        const bool shown = holder && holder->getParent() &&
                           visible.containsPoint(holder->getParent()->convertToWorldSpace(holder->getPosition()));
        cell->setVisibility(shown);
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

double SharedData::getTotalCoinProductionRate() const
{
    double total = 0;
    // The arrival centre may report income, but it earns nothing.
    forEachCell(allTerrain, [&](Terrain* cell) {
        if (cell->getType() != 60) {
            total += cell->getIncomePerSecond();
        }
    });
    return total;
}

double SharedData::getCurrentCoinProductionRate() const
{
    double total = 0;
    forEachCell(allTerrain, [&](Terrain* cell) {
        if (cell->getStimulateTimer() >= 1) {
            total += cell->getIncomePerSecond();
        }
    });
    return total;
}

int SharedData::getTotalPopulation() const
{
    int residents = 0;
    forEachCell(allTerrain, [&](Terrain* cell) {
        if (cell->getType() > 1000 && cell->getHumanSlot()) {
            residents += static_cast<int>(cell->getHumanSlot()->count());
        }
    });
    return residents;
}

engine::Array* SharedData::getTownStatsInfo() const
{
    int capacity = 0;
    int residences = 0;
    forEachCell(allTerrain, [&](Terrain* cell) {
        if (cell->getType() > 1000 && isMainCell(cell)) {
            capacity += cell->getWorkerSlot();
            ++residences;
        }
    });
    engine::Array* info = engine::Array::create();
    info->addObject(engine::Integer::create(getTotalPopulation()));
    info->addObject(engine::Integer::create(capacity));
    info->addObject(engine::Integer::create(residences));
    return info;
}

int SharedData::checkResidenceVacancy() const
{
    int free = 0;
    forEachCell(allTerrain, [&](Terrain* cell) {
        if (cell->getType() > 1000 && isMainCell(cell) && cell->getBuildTimeCounter() >= cell->getBuildTime()) {
            const int residents = cell->getHumanSlot() ? static_cast<int>(cell->getHumanSlot()->count()) : 0;
            free += cell->getWorkerSlot() - residents;
        }
    });
    // One bed is held for the clone being placed.
    if (markResidenceSlotArray && markResidenceSlotArray->count() > 0) {
        free -= 1;
    }
    return free;
}

void SharedData::updateRoadSeason()
{
    forEachCell(allTerrain, [](Terrain* cell) {
        if (cell->getRoad() != 0) {
            cell->changeRoadSeason();
        }
    });
}

void SharedData::updateRiverSeason()
{
    forEachCell(allTerrain, [](Terrain* cell) {
        if (cell->getRiver() != 0) {
            cell->changeRiverSeason();
        }
    });
}

void SharedData::updateBuildingSprite(int type)
{
    auto* placed = numBuildingDict ? engine::dynamicCast<engine::Integer>(numBuildingDict->objectForKey(std::to_string(type))) : nullptr;
    int remaining = placed ? placed->getValue() : 0;
    if (!allTerrain) {
        return;
    }
    for (engine::Ref* object : *allTerrain) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        if (!cell || cell->getType() != type) {
            continue;
        }
        cell->updateBuildingSprite();
        --remaining;
        if (remaining <= 0) {
            break;
        }
    }
}
