#pragma once

// Finished buildings drawn on the city screen's world layer, in play (more
// than a second after the start, the loop's first tick applied), with the
// city screen's banners found by tag and answered.

#include "BuildScreensTestSupport.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "ui/DropdownUI.h"
#include "ui/PopupSwitchTable.h"
#include "state/SharedData.h"

#include <string>
#include <vector>

namespace actiontest {

class BuildingActionsTest : public buildtest::BuildScreensTest {
protected:
    void SetUp() override
    {
        BuildScreensTest::SetUp();
        startPlaying();
        alertLog = popuptest::GeneralAlerts::start();
    }
    void TearDown() override
    {
        alertLog->stop();
        PopupSwitchTable::clearMakers();
        BuildScreensTest::TearDown();
    }

    // A finished building of `type` whose main cell is at (x, y), drawn,
    // with its footprint paired and a workplace's type counted.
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
            game()->getNumBuildingDict()->setObject(engine::Integer::create(standing(type)), std::to_string(type));
        }
        return cell;
    }
    // Main cells of the type in the city.
    int standing(int type) const
    {
        int n = 0;
        for (engine::Ref* object : *game()->getAllTerrain()) {
            auto* cell = engine::dynamicCast<Terrain>(object);
            n += cell && cell->getType() == type && cell->isMainCell() ? 1 : 0;
        }
        return n;
    }
    // The last general alert, or empty when none came.
    std::string lastAlert() const { return alertLog->messages.empty() ? std::string() : alertLog->messages.back(); }

    popuptest::GeneralAlerts* alertLog = nullptr;
};

} // namespace actiontest
