#pragma once

// Map cells on a bare world layer over a running scene: the built sheets
// loaded so that sprites keep the names of what they show, the game in
// play (past its first second), and the alerts the cells post recorded.

#include "shell/OffscreenShotSupport.h"
#include "shell/PopupTestSupport.h"
#include "city/CellHelpers.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Layer.h"
#include "engine/services/NotificationCenter.h"
#include "state/SharedData.h"

#include <string>
#include <vector>

namespace celltest {

class CellTest : public celltest::CellHelpers<popuptest::PopupTest> {
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        if (engine::SpriteFrameCache::getInstance().spriteFrameByName("GroundTileBig.png")->isPlaceholder()) {
            shottest::loadBuiltSheets();
        }
        game = SharedData::getInstance();
        game->setTimeElapsed(100);
        game->setAllTerrain(engine::Array::create());
        world = engine::Layer::create();
        scene->addChild(world);
        alerts = popuptest::GeneralAlerts::start();
    }
    void TearDown() override
    {
        alerts->stop();
        world->removeFromParentAndCleanup(true);
        PopupTest::TearDown();
    }
};

} // namespace celltest
