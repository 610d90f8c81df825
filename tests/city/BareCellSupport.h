#pragma once

// Map cells for rule tests without a screen: a fresh game state in play
// (past its first second), the cells drawn on a world layer that no scene
// shows, no Director started, and the alerts the cells post recorded. The
// helpers (city/CellHelpers.h) are those of the cell tests over a running
// scene.

#include "../state/SharedDataTestSupport.h"
#include "shell/OffscreenShotSupport.h"
#include "shell/PopupTestSupport.h"
#include "city/CellHelpers.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "state/SharedData.h"

#include <string>

namespace barecell {

class CellTest : public celltest::CellHelpers<gftest::FreshGameTest> {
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
};

} // namespace barecell
