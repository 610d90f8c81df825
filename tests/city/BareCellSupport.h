#pragma once

// Map cells for rule tests without a screen: a fresh game state in play
// (past its first second), the cells drawn on a world layer that no scene
// shows, no Director started, and the alerts the cells post recorded. The
// helpers are those of the cell tests over a running scene.

#include "../state/SharedDataTestSupport.h"
#include "shell/OffscreenShotSupport.h"
#include "shell/PopupTestSupport.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "state/SharedData.h"

#include <string>

namespace barecell {

class CellTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        if (engine::SpriteFrameCache::getInstance().spriteFrameByName("GroundTileBig.png")->isPlaceholder()) {
            shottest::loadBuiltSheets();
        }
        game = state;
        game->setTimeElapsed(100);
        game->setAllTerrain(engine::Array::create());
        world = engine::Layer::create();
        world->retain();
        alerts = popuptest::GeneralAlerts::start();
    }
    void TearDown() override
    {
        alerts->stop();
        world->removeFromParentAndCleanup(true);
        world->release();
        FreshGameTest::TearDown();
    }

    Terrain* cellAt(float x, float y) { return game->CreateTerrain(engine::Point(x, y), world); }
    Terrain* find(float x, float y) const { return game->ReturnTerrainWithLocation(engine::Point(x, y)); }
    int cellCount() const { return static_cast<int>(game->getAllTerrain()->count()); }

    // A building of `type` committed on the cell as the city screen commits
    // it.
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

} // namespace barecell
