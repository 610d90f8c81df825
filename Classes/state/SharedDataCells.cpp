// The map cell registry: finding, adding and removing cells, footprints,
// the blocking test and the city-wide housing and production totals.

#include "state/SharedData.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/base/Retained.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr float GRID_EPSILON = 1.1920929e-7f;

bool sameLocation(const engine::Point& a, const engine::Point& b)
{
    return std::fabs(a.x - b.x) <= GRID_EPSILON && std::fabs(a.y - b.y) <= GRID_EPSILON;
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

// The array is only ever appended to, removed from, or has a cell moved
// to another grid point (which Terrain counts), so its size, its ends and
// that count tell whether the index still describes it.
//
// A city is a compact patch of grid points, so the index is a grid over
// the cells' bounds (one array index per point, a margin left for the land
// to grow into): the roads' neighbour look-ups and the index's own making
// then touch no hash table. Cells spread too thinly for that (a save
// edited by hand) are kept in a hash map instead. Where several cells share
// a grid point, the first in the array is the one found, either way.
struct SharedData::CellIndex {
    static constexpr std::uint32_t NONE = 0xFFFFFFFFu;
    static constexpr std::int64_t MARGIN = 8;

    const engine::Array* array = nullptr;
    std::size_t count = 0;
    const engine::Ref* first = nullptr;
    const engine::Ref* last = nullptr;
    unsigned long long moves = 0;
    bool dense = false;
    std::int64_t minX = 0;
    std::int64_t minY = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint32_t> grid;
    std::unordered_map<std::uint64_t, std::uint32_t> at;

    struct GridPoint {
        std::int64_t x;
        std::int64_t y;
    };
    // Cells stand on whole grid points: those need no rounding call.
    static std::int64_t rounded(float v)
    {
        if (std::fabs(v) < 2.0e9f) {
            const auto whole = static_cast<std::int32_t>(v);
            if (static_cast<float>(whole) == v) {
                return whole;
            }
        }
        return static_cast<std::int32_t>(std::lround(v));
    }
    static GridPoint gridPoint(const engine::Point& p) { return {rounded(p.x), rounded(p.y)}; }
    static std::uint64_t key(GridPoint g)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(g.x)) << 32) |
               static_cast<std::uint32_t>(g.y);
    }
    std::uint32_t* slot(GridPoint g)
    {
        const std::int64_t col = g.x - minX;
        const std::int64_t row = g.y - minY;
        if (col < 0 || row < 0 || col >= width || row >= height) {
            return nullptr;
        }
        return &grid[static_cast<std::size_t>(row * width + col)];
    }
    // False when the point is outside the grid, which must then be made
    // again over wider bounds.
    bool add(GridPoint g, std::uint32_t index)
    {
        if (!dense) {
            at.emplace(key(g), index);
            return true;
        }
        std::uint32_t* place = slot(g);
        if (!place) {
            return false;
        }
        if (*place == NONE) {
            *place = index;
        }
        return true;
    }
    long find(const engine::Point& p)
    {
        const GridPoint g = gridPoint(p);
        if (dense) {
            const std::uint32_t* place = slot(g);
            return place && *place != NONE ? static_cast<long>(*place) : -1;
        }
        const auto found = at.find(key(g));
        return found == at.end() ? -1 : static_cast<long>(found->second);
    }
    bool describes(const engine::Array* cells) const
    {
        const std::size_t n = cells->count();
        return array == cells && count == n && moves == Terrain::locationChanges() &&
               first == (n ? cells->objectAtIndex(0) : nullptr) && last == (n ? cells->objectAtIndex(n - 1) : nullptr);
    }
    // Cells only appended since the index was made (a completed building's
    // new ground, a placement) are added rather than the whole index made
    // again: with no removal, the old last cell is still where it was.
    bool extend(const engine::Array* cells)
    {
        const std::size_t n = cells->count();
        if (array != cells || moves != Terrain::locationChanges() || count == 0 || n <= count ||
            first != cells->objectAtIndex(0) || last != cells->objectAtIndex(count - 1)) {
            return false;
        }
        for (std::size_t i = count; i < n; ++i) {
            if (auto* cell = engine::dynamicCast<Terrain>(cells->objectAtIndex(i))) {
                if (!add(gridPoint(cell->getLocation()), static_cast<std::uint32_t>(i))) {
                    return false;
                }
            }
        }
        count = n;
        last = cells->objectAtIndex(n - 1);
        return true;
    }
    void rebuild(const engine::Array* cells)
    {
        array = cells;
        count = cells->count();
        first = count ? cells->objectAtIndex(0) : nullptr;
        last = count ? cells->objectAtIndex(count - 1) : nullptr;
        moves = Terrain::locationChanges();
        std::vector<std::pair<GridPoint, std::uint32_t>> points;
        points.reserve(count);
        std::int64_t lowX = 0, lowY = 0, highX = -1, highY = -1;
        for (std::size_t i = 0; i < count; ++i) {
            if (auto* cell = engine::dynamicCast<Terrain>(cells->objectAtIndex(i))) {
                const GridPoint g = gridPoint(cell->getLocation());
                if (points.empty()) {
                    lowX = highX = g.x;
                    lowY = highY = g.y;
                } else {
                    lowX = std::min(lowX, g.x);
                    highX = std::max(highX, g.x);
                    lowY = std::min(lowY, g.y);
                    highY = std::max(highY, g.y);
                }
                points.emplace_back(g, static_cast<std::uint32_t>(i));
            }
        }
        minX = lowX - MARGIN;
        minY = lowY - MARGIN;
        width = highX - lowX + 1 + 2 * MARGIN;
        height = highY - lowY + 1 + 2 * MARGIN;
        // At most a few grid points per cell (and a small city's margin).
        dense = width * height <= std::max<std::int64_t>(4096, 8 * static_cast<std::int64_t>(points.size()));
        grid.clear();
        at.clear();
        if (dense) {
            grid.assign(static_cast<std::size_t>(width * height), NONE);
        } else {
            at.reserve(points.size());
        }
        for (const auto& [g, index] : points) {
            add(g, index);
        }
    }
};

Terrain* SharedData::ReturnTerrainWithLocation(const engine::Point& location) const
{
    const long at = indexOfTerrainWithLocation(location);
    return at < 0 ? nullptr : static_cast<Terrain*>(allTerrain->objectAtIndex(static_cast<std::size_t>(at)));
}

long SharedData::indexOfTerrainWithLocation(const engine::Point& location) const
{
    if (!allTerrain) {
        return -1;
    }
    if (!std::isfinite(location.x) || !std::isfinite(location.y) || std::fabs(location.x) > 1e9f ||
        std::fabs(location.y) > 1e9f) {
        return indexOfCellByWalk(location);
    }
    if (!cellIndex_) {
        cellIndex_ = std::make_shared<CellIndex>();
    }
    if (!cellIndex_->describes(allTerrain) && !cellIndex_->extend(allTerrain)) {
        cellIndex_->rebuild(allTerrain);
    }
    const long found = cellIndex_->find(location);
    if (found < 0) {
        return -1;
    }
    auto* cell = engine::dynamicCast<Terrain>(allTerrain->objectAtIndex(static_cast<std::size_t>(found)));
    if (cell && sameLocation(cell->getLocation(), location)) {
        return found;
    }
    // Off-grid places sharing a grid point: the array decides.
    return indexOfCellByWalk(location);
}

long SharedData::indexOfCellByWalk(const engine::Point& location) const
{
    for (std::size_t i = 0; i < allTerrain->count(); ++i) {
        auto* cell = engine::dynamicCast<Terrain>(allTerrain->objectAtIndex(i));
        if (cell && sameLocation(cell->getLocation(), location)) {
            return static_cast<long>(i);
        }
    }
    return -1;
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

int SharedData::getTotalPopulation() const
{
    int residents = 0;
    forEachCell(allTerrain, [&](Terrain* cell) {
        if (building::isResidence(cell->getType()) && cell->getHumanSlot()) {
            residents += static_cast<int>(cell->getHumanSlot()->count());
        }
    });
    return residents;
}

int SharedData::getTotalCoinProductionRate() const
{
    int total = 0;
    forEachCell(allTerrain, [&](Terrain* cell) {
        if (cell->getType() != Terrain::ARRIVAL_CENTER_TYPE) {
            total += cell->getIncomePerSecond();
        }
    });
    return total;
}

int SharedData::getCurrentCoinProductionRate() const
{
    int total = 0;
    forEachCell(allTerrain, [&](Terrain* cell) {
        if (cell->getStimulateTimer() >= 1) {
            total += cell->getIncomePerSecond();
        }
    });
    return total;
}

engine::Array* SharedData::getTownStatsInfo() const
{
    int capacity = 0;
    int residences = 0;
    forEachCell(allTerrain, [&](Terrain* cell) {
        if (building::isResidence(cell->getType()) && cell->isMainCell()) {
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

// The cells whose type is a residence. A cell joins or leaves the list only
// when the array changes or a cell's type is set, which the array's and
// Terrain's change counts tell; everything else a bed count reads (main
// cell, construction, beds, residents) is read afresh on every count. The
// array is held, so that its address cannot come back as another array's.
struct SharedData::ResidenceIndex {
    engine::Retained<engine::Array> array;
    unsigned long long arrayChanges = 0;
    unsigned long long typeChanges = 0;
    std::vector<Terrain*> residences;

    ResidenceIndex() = default;
    ResidenceIndex(const ResidenceIndex&) = delete;
    ResidenceIndex& operator=(const ResidenceIndex&) = delete;

    bool describes(const engine::Array* cells) const
    {
        return array.get() == cells && arrayChanges == cells->changes() && typeChanges == Terrain::typeChanges();
    }
    void rebuild(engine::Array* cells)
    {
        array = cells;
        arrayChanges = cells->changes();
        typeChanges = Terrain::typeChanges();
        residences.clear();
        forEachCell(cells, [&](Terrain* cell) {
            if (building::isResidence(cell->getType())) {
                residences.push_back(cell);
            }
        });
    }
};

const std::vector<Terrain*>& SharedData::residenceCells() const
{
    static const std::vector<Terrain*> none;
    if (!allTerrain) {
        return none;
    }
    if (!residenceIndex_) {
        residenceIndex_ = std::make_shared<ResidenceIndex>();
    }
    if (!residenceIndex_->describes(allTerrain)) {
        residenceIndex_->rebuild(allTerrain);
    }
    return residenceIndex_->residences;
}

int SharedData::checkResidenceVacancy() const
{
    int free = 0;
    if (allTerrain) {
        for (Terrain* cell : residenceCells()) {
            // The type again: a cell made over in place stops counting at once.
            if (building::isResidence(cell->getType()) && cell->isMainCell() &&
                cell->getBuildTimeCounter() >= cell->getBuildTime()) {
                const engine::Dictionary* residents = cell->getHumanSlot();
                free += cell->getWorkerSlot() - (residents ? static_cast<int>(residents->count()) : 0);
            }
        }
    }
    // One bed is held for the clone being placed.
    if (markResidenceSlotArray && markResidenceSlotArray->count() > 0) {
        free -= 1;
    }
    return free;
}

void SharedData::setBuiltFlagForType(int type)
{
    switch (type) {
    case building::BANK: isBankBuild = true; break;
    case building::HEART_PRESS: storeHeartPress = true; break;
    case building::GREEN_HOUSE: isGreenHouseBuilt = true; break;
    case building::HOTEL: isHotelBuilt = true; break;
    case building::NURSERY: isNurseryBuilt = true; break;
    case building::FLOWER_SHOP: isFlowerShopBuilt = true; break;
    case building::SCHOOL_OF_MAGIC: isSchMagicBuilt = true; break;
    case building::CONCERT_HALL: isConcertHallBuilt = true; break;
    case building::BEACH_HOUSE: isBeachHouseBuilt = true; break;
    case building::SECRET_HIDEOUT: isSecretHideoutBuilt = true; break;
    case building::DOCK: isDockBuilt = true; break;
    case building::OUTDOOR_STAGE: isOutdoorStageBuilt = true; break;
    default: break; // types without a flag
    }
}
