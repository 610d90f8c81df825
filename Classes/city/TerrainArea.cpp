// The map area around active land: growth and shrink.

#include "city/Terrain.h"

#include "engine/base/Array.h"
#include "engine/scene/Node.h"
#include "state/SharedData.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Inclusive cell offsets from a building's main cell. The defaults, -2 to 2 on both axes, span 5 x
// 5 = 25 cells; type 0 and any size code without a branch below keep them.
struct Window {
    int iMin = -2, iMax = 2, jMin = -2, jMax = 2;
};

// Two cells of room around every cell of a building's footprint.
Window windowFor(int type)
{
    Window w;
    if (type == 0) {
        return w;
    }
    const std::string code = SharedData::getBuildingSizeForBuildingType(type);
    // Each extra cell of footprint widens one side by one. "2a" gives j from -2 to 3, so 5 x 6 =
    // 30 cells; "3b" and "4" give 6 x 6 = 36.
    if (code == "2a") {
        w.jMax = 3;
    } else if (code == "2b") {
        w.iMax = 3;
    } else if (code == "3a") {
        w.iMax = 3;
        w.jMin = -3;
    } else if (code == "3b" || code == "4") {
        w.iMax = 3;
        w.jMax = 3;
    }
    return w;
}

// Takes the cell out of the scene and then out of the city's array. The cell may lose its last
// owner here, so resetBuildableTerrain calls keepAliveForThisCall() on it first.
void removeFromCity(Terrain* cell)
{
    if (cell->getHolder()) {
        cell->getHolder()->removeFromParentAndCleanup(true);
    }
    engine::Array* cells = SharedData::getInstance()->getAllTerrain();
    if (cells) {
        cells->removeObject(cell);
    }
}

} // namespace

void Terrain::setBuildableTerrain()
{
    SharedData* state = SharedData::getInstance();
    if (state->getLoadGame()) {
        return;
    }
    status = 2;
    showAsActiveLand();
    armConstructionSound();
    // A secondary cell stops once it is marked active. The main cell's window already spans the
    // whole footprint, so it makes the ring for all of them.
    if (isPairedCell) {
        return;
    }
    const Window w = windowFor(type);
    engine::Node* layer = getWorldLayer();
    for (int i = w.iMin; i <= w.iMax; ++i) {
        for (int j = w.jMin; j <= w.jMax; ++j) {
            if (i == 0 && j == 0) {
                continue;
            }
            const engine::Point point(location.x + static_cast<float>(i), location.y + static_cast<float>(j));
            // Cells that exist are left as they are, so a repeated call adds just the missing
            // ones.
            if (state->ReturnTerrainWithLocation(point)) {
                continue;
            }
            Terrain* placeholder = Terrain::createWithNumber(point);
            if (!placeholder || !holder) {
                // A cell without a holder makes the placeholder and adds it nowhere.
                continue;
            }
            if (layer) {
                layer->addChild(placeholder->getHolder(), SharedData::calculateTerrainZIndex(placeholder));
            }
            SharedData::addTerrainToAllTerrainArray(placeholder);
        }
    }
}

// Takes the deleted type as an argument because the cell's own type is already 0 when
// DeleteTerrain calls this.
void Terrain::resetBuildableTerrain(int deletedType)
{
    keepAliveForThisCall();
    SharedData* state = SharedData::getInstance();
    const Window w = windowFor(deletedType);
    // Tests the 24 cells around a centre. A placeholder at (5, 5) is held by an active cell at (7,
    // 7), but not by one at (8, 5).
    auto hasActiveNeighbour = [state](const engine::Point& centre) {
        for (int i = -2; i <= 2; ++i) {
            for (int j = -2; j <= 2; ++j) {
                if (i == 0 && j == 0) {
                    continue;
                }
                Terrain* other = state->ReturnTerrainWithLocation(
                    engine::Point(centre.x + static_cast<float>(i), centre.y + static_cast<float>(j)));
                // Any status but a placeholder's holds its ring.
                if (other && other->getStatus() != 0) {
                    return true;
                }
            }
        }
        return false;
    };
    std::vector<Terrain*> candidates;
    bool selfIsCandidate = false;
    for (int i = w.iMin; i <= w.iMax; ++i) {
        for (int j = w.jMin; j <= w.jMax; ++j) {
            const engine::Point point(location.x + static_cast<float>(i), location.y + static_cast<float>(j));
            Terrain* cell = state->ReturnTerrainWithLocation(point);
            if (!cell || cell->getStatus() != 0 || hasActiveNeighbour(point)) {
                continue;
            }
            if (cell == this) {
                selfIsCandidate = true;
            } else {
                cell->keepAliveForThisCall();
                candidates.push_back(cell);
            }
        }
    }
    for (Terrain* cell : candidates) {
        removeFromCity(cell);
    }
    // This cell goes last, after the work on the others is finished.
    if (selfIsCandidate) {
        removeFromCity(this);
    }
}
