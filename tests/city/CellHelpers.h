#pragma once

// What the cell tests over a running scene and those without one share:
// cells made on a world layer, looked up and counted, a building committed
// as the city screen commits it, and the alerts the cells post recorded.
// `Base` is the fixture that starts the game (with or without a screen).

#include "shell/PopupTestSupport.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "state/SharedData.h"

#include <string>

namespace celltest {

template <class Base>
class CellHelpers : public Base {
protected:
    // A placeholder at the point, in the city and on the world layer.
    Terrain* cellAt(float x, float y) { return game->CreateTerrain(engine::Point(x, y), world); }
    // A cell in the city that is not drawn: the rules run without art.
    Terrain* undrawnCell(int type, float x, float y)
    {
        Terrain* cell = Terrain::create();
        cell->setLocation({x, y});
        cell->setType(type);
        cell->setStatus(2);
        SharedData::addTerrainToAllTerrainArray(cell);
        return cell;
    }
    Terrain* find(float x, float y) const { return game->ReturnTerrainWithLocation(engine::Point(x, y)); }
    int cellCount() const { return static_cast<int>(game->getAllTerrain()->count()); }

    // A building of `type` committed on the cell as the city screen commits
    // it: the preview's type becomes the cell's, the other footprint cells
    // are paired, and the main cell shows it.
    Terrain* commitBuilding(int type, float x, float y, float buildTime)
    {
        Terrain* cell = find(x, y) ? find(x, y) : cellAt(x, y);
        cell->setType(type);
        cell->setBuildTime(buildTime);
        cell->setBuildTimeCounter(0);
        engine::Array* others = game->ReturnPairedTerrainsWithLocation(cell->getLocation(), world);
        for (engine::Ref* object : *others) {
            engine::dynamicCast<Terrain>(object)->AddPairBuilding(cell->getLocation());
        }
        cell->AddBuilding();
        return cell;
    }

    static std::string picture(const engine::Node* node)
    {
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        return sprite ? sprite->getPictureName() : std::string();
    }

    SharedData* game = nullptr;
    engine::Layer* world = nullptr;
    popuptest::GeneralAlerts* alerts = nullptr;
};

} // namespace celltest
