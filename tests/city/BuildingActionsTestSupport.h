#pragma once

// Finished buildings drawn on the city screen's world layer, in play (more
// than a second after the start, the loop's first tick applied), with the
// city screen's banners found by tag and answered.

#include "BuildScreensTestSupport.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "shell/DropdownUI.h"
#include "shell/PopupSwitchTable.h"
#include "state/SharedData.h"

#include <string>

namespace actiontest {

class BuildingActionsTest : public buildtest::BuildScreensTest {
protected:
    void SetUp() override
    {
        BuildScreensTest::SetUp();
        game()->setTimeElapsed(10);
        step(1.1);
    }
    void TearDown() override
    {
        PopupSwitchTable::clearMakers();
        BuildScreensTest::TearDown();
    }

    static SharedData* game() { return SharedData::getInstance(); }
    engine::Node* world() const { return city->getChildByTag(MainGameLayer::kWorldLayerTag); }

    // The cell at a grid point, drawn on the world layer; made when missing.
    Terrain* cellAt(float x, float y)
    {
        Terrain* cell = game()->ReturnTerrainWithLocation(engine::Point(x, y));
        return cell ? cell : game()->CreateTerrain(engine::Point(x, y), world());
    }
    // A finished building of `type` whose main cell is at (x, y), drawn,
    // with its footprint paired and counted as the commit counts it.
    Terrain* builtAt(float x, float y, int type)
    {
        Terrain* cell = cellAt(x, y);
        cell->setType(type);
        cell->setStatus(2);
        cell->setBuildTime(0);
        cell->setBuildTimeCounter(0);
        engine::Array* others = game()->ReturnPairedTerrainsWithLocation(cell->getLocation(), world());
        for (engine::Ref* object : *others) {
            engine::dynamicCast<Terrain>(object)->AddPairBuilding(cell->getLocation());
        }
        cell->AddBuilding();
        if (type <= Terrain::LAST_WORKPLACE_TYPE) {
            engine::Dictionary* counts = game()->getNumBuildingDict();
            counts->setObject(engine::Integer::create(builtCount(type) + 1), std::to_string(type));
        }
        return cell;
    }
    int builtCount(int type) const
    {
        engine::Dictionary* counts = game()->getNumBuildingDict();
        auto* count = counts ? engine::dynamicCast<engine::Integer>(counts->objectForKey(std::to_string(type))) : nullptr;
        return count ? count->getValue() : 0;
    }

    DropdownUI* banner(int tag = MainGameLayer::kQuestionTag) const
    {
        return engine::dynamicCast<DropdownUI>(city->getChildByTag(tag));
    }
    bool yesShown() const
    {
        DropdownUI* shown = banner();
        engine::Node* yes = shown && shown->getButtonMenu() ? shown->getButtonMenu()->getChildByTag(DropdownUI::kYesTag)
                                                           : nullptr;
        return yes && yes->isVisible();
    }
};

} // namespace actiontest
