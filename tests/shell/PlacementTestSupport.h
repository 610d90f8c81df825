#pragma once

// The city screen with cells of the test's own, far from the starter city,
// in play (more than a second after the start) and with the world layer's
// touch applied by the first tick of the loop.

#include "shell/MainGameLayerTestSupport.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "ui/DropdownUI.h"
#include "ui/PopupSwitchTable.h"
#include "state/SharedData.h"

#include <vector>

namespace placementtest {

class PlacementTest : public citytest::CityTest {
protected:
    void SetUp() override
    {
        CityTest::SetUp();
        startPlaying();
    }
    void TearDown() override
    {
        PopupSwitchTable::clearMakers();
        CityTest::TearDown();
    }

    // A cell with a finished building on it.
    Terrain* builtAt(float x, float y, int type)
    {
        Terrain* cell = cellAt(x, y);
        cell->setType(type);
        cell->setStatus(2);
        return cell;
    }

    static void setCoins(double coins)
    {
        const double now = game()->getMoney();
        if (coins > now) {
            game()->gainMoney(coins - now, false);
        } else if (coins < now) {
            game()->spendMoney(now - coins);
        }
    }

    // What the build confirmation leaves when it starts a building.
    void startBuilding(Terrain* cell, int type)
    {
        cell->setExpectedType(type);
        cell->setBuildTime(static_cast<float>(game()->ReturnBuildingTime(type)));
        cell->setBuildTimeCounter(0);
        game()->setLocation(cell->getLocation());
        game()->setBuildingAdjustment(201);
        city->AddBuildingConfirmation(0);
    }

    bool hasBannerWithTag(int tag) const { return city->getChildByTag(tag) != nullptr; }
    void pressYes()
    {
        ASSERT_NE(banner(), nullptr);
        banner()->clickedYesButton();
        step();
    }
    void pressNo()
    {
        ASSERT_NE(banner(), nullptr);
        banner()->clickedNoButton();
        step();
    }
    std::size_t selectionSize() const
    {
        engine::Array* selection = game()->getRoadShadowArray();
        return selection ? selection->count() : 0;
    }

    // Records the popups the switch is asked for (each id opens nothing).
    void recordPopups(std::initializer_list<PopupId> ids)
    {
        for (const PopupId id : ids) {
            PopupSwitchTable::setMaker(id, [this](const PopupSwitchTable::Row& row, engine::Ref*,
                                                  PopupUIBaseDelegate*) -> engine::Node* {
                popupsAsked.push_back(row.id);
                return nullptr;
            });
        }
    }

    std::vector<PopupId> popupsAsked;
};

} // namespace placementtest
