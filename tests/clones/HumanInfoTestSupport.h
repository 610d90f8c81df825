#pragma once

// The clone popup over the city screen, with a small city of our own: the
// cells and clones a test makes, the alerts posted recorded, and the popup
// opened through the switch as a tapped clone opens it.

#include "city/BuildScreensTestSupport.h"

#include "CloneCitySupport.h"
#include "JobRecordSupport.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "clones/HumanInfo.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/services/NotificationCenter.h"
#include "ui/DropdownUI.h"
#include "shell/GameLayer.h"
#include "state/JobFound.h"
#include "state/SharedData.h"

#include <string>
#include <vector>

namespace humaninfotest {

class HumanInfoTest : public buildtest::BuildScreensTest {
protected:
    void SetUp() override
    {
        BuildScreensTest::SetUp();
        game = SharedData::getInstance();
        game->setAllTerrain(engine::Array::create());
        game->setAllHuman(engine::Array::create());
        alerts = popuptest::GeneralAlerts::start();
        scientist = game->ReturnJobTypeNumber("Scientist");
    }
    void TearDown() override
    {
        HumanInfo::setSpliceLabMaker({});
        alerts->stop();
        BuildScreensTest::TearDown();
    }

    // The city's records (CloneCitySupport.h).
    Terrain* building(int type, float x, float y) { return clonecity::building(type, x, y); }
    Human* clone(int job, const std::string& name, Terrain* home = nullptr, int level = 1)
    {
        return clonecity::clone(job, name, home, level);
    }
    static void employ(Human* worker, Terrain* cell, int slot) { clonecity::employ(worker, cell, slot); }
    static int slotFor(Terrain* cell, int job, int nth = 0) { return clonecity::slotFor(cell, job, nth); }

    HumanInfo* openFor(Human* who)
    {
        city->switchPopupLayers(PopupId::HumanInfo, who);
        step(0.2);
        return shown<HumanInfo>();
    }
    DropdownUI* question() const
    {
        return dynamic_cast<DropdownUI*>(city->getChildByTag(MainGameLayer::kQuestionTag));
    }
    // Answers the open question once it has slid down.
    void answer(int buttonTag)
    {
        DropdownUI* banner = question();
        ASSERT_NE(banner, nullptr);
        step(1);
        press(banner->getButtonMenu()->getChildByTag(buttonTag));
        step(0.1);
    }
    bool said(const std::string& message) const
    {
        for (const std::string& m : alerts->messages) {
            if (m == message) {
                return true;
            }
        }
        return false;
    }
    engine::MenuItem* menuItem(HumanInfo* info, int tag) const
    {
        return dynamic_cast<engine::MenuItem*>(info->getMenu()->getChildByTag(tag));
    }
    JobFound* discover(int job, int mainIndex) { return jobtest::discover(job, mainIndex); }
    int indexOf(Human* who) const { return static_cast<int>(game->getAllHuman()->indexOfObject(who)); }

    SharedData* game = nullptr;
    popuptest::GeneralAlerts* alerts = nullptr;
    int scientist = 0;

    // A finished building drawn on the city's world layer, as placing and
    // finishing it leaves it.
    Terrain* standing(int type, float x, float y)
    {
        Terrain* cell = game->CreateTerrain({x, y}, city->getGameLayer());
        cell->setType(type);
        cell->setBuildTime(0);
        cell->setBuildTimeCounter(0);
        for (engine::Ref* object : *game->ReturnPairedTerrainsWithLocation(cell->getLocation(), city->getGameLayer())) {
            engine::dynamicCast<Terrain>(object)->AddPairBuilding(cell->getLocation());
        }
        cell->AddBuilding();
        return cell;
    }
};

} // namespace humaninfotest
