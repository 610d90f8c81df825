#pragma once

// The clone popup over the city screen, with a small city of our own: the
// cells and clones a test makes, the alerts posted recorded, and the popup
// opened through the switch as a tapped clone opens it.

#include "city/BuildScreensTestSupport.h"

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

    // A finished building of `type` at (x, y) with the table's slots.
    Terrain* building(int type, float x, float y)
    {
        Terrain* cell = Terrain::create();
        cell->setLocation({x, y});
        cell->setType(type);
        cell->setStatus(2);
        cell->CreateHumanSlot(game->getBuildingDictionary());
        game->getAllTerrain()->addObject(cell);
        return cell;
    }
    // A clone of `job` (0: blank) living in slot 0 of `home` when given.
    Human* clone(int job, const std::string& name, Terrain* home = nullptr, int level = 1)
    {
        Human* made = Human::createWithLocation(home ? home->getLocation() : Human::NO_LOCATION);
        made->setProfession(job);
        made->setName(name);
        made->setLevel(level);
        made->setJobTypeAmount(job > 0 ? 1 : 0);
        if (home) {
            for (int slot = 0;; ++slot) {
                if (!home->getHumanSlot()->objectForKey(slot)) {
                    home->getHumanSlot()->setObject(made, slot);
                    break;
                }
            }
        }
        return made;
    }
    // Puts the clone to work in a slot, as the slot rules do.
    static void employ(Human* worker, Terrain* cell, int slot)
    {
        cell->getHumanSlot()->setObject(worker, slot);
        cell->setTotalProductionRate(cell->getTotalProductionRate() + worker->getLevel());
        worker->setWorkPlace(cell->getLocation());
    }
    // The slot index of the table's n-th slot (from 0) that asks for `job`.
    static int slotFor(Terrain* cell, int job, int nth = 0)
    {
        for (int slot = 0; slot < cell->getWorkerSlot(); ++slot) {
            auto* asked = engine::dynamicCast<engine::Integer>(cell->getHumanSlotJob()->objectForKey(slot));
            if (asked && asked->getValue() == job && nth-- == 0) {
                return slot;
            }
        }
        return -1;
    }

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
    JobFound* discover(int job, int mainIndex)
    {
        JobFound* record = JobFound::createWithJobFound(job, mainIndex);
        record->setDuplicatedJobArray(engine::Array::create());
        game->jobsUnlockDic->setObject(record, job - 1);
        return record;
    }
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
