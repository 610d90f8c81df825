#pragma once

// The hint screens over the city screen: a hint table of the test's own
// (or the real one), the city's land use set by hand, and workplaces whose
// vacant slots wait for the jobs a test names.

#include "HintTableSupport.h"
#include "HumanInfoTestSupport.h"

#include "city/BuildingInfo.h"
#include "city/BuildingTypes.h"
#include "city/ExpandTerrainPlist.h"
#include "clones/CityHintInfo.h"
#include "clones/HintInfo.h"
#include "clones/HintRules.h"
#include "clones/HintsPlist.h"
#include "engine/render/Sprite.h"
#include "shell/PopupScreens.h"
#include "ui/PopupSwitchTable.h"

#include <initializer_list>
#include <string>

namespace hintstest {

class HintsTest : public humaninfotest::HumanInfoTest {
protected:
    void TearDown() override
    {
        HumanInfoTest::TearDown();
        // A test may stand in screens of its own for those not built yet.
        PopupSwitchTable::clearMakers();
        PopupScreens::registerAll();
    }

    static HintsPlist* useTable(std::initializer_list<std::pair<int, int>> indexAndTrigger)
    {
        return hinttable::useTable(indexAndTrigger);
    }
    static void setLandUse(int used) { SharedData::getInstance()->getExpandTerrainPlist()->setTotalLandUse(used); }
    static HintsPlist* hints() { return SharedData::getInstance()->getHintsPlist(); }

    Terrain* townHall() { return standing(building::TOWN_HALL, 4, 4); }
    // A finger on the cell, the camera brought over it first.
    void tapOnMap(Terrain* cell)
    {
        const engine::Point world = MainGameLayer::worldPointOfCell(cell->getLocation());
        city->panCameraToLocation(world);
        step(1);
        const engine::Point screen = city->getGameLayer()->convertToWorldSpace(world);
        tap(screen.x, screen.y);
        step(0.2);
    }
    // A workplace, tappable on the map, whose first slot is vacant and waits for `job`.
    Terrain* workplaceWaitingFor(int job, float x, float y)
    {
        Terrain* cell = standing(1, x, y);
        cell->getHumanSlotJob()->setObject(engine::Integer::create(job), 0);
        return cell;
    }
    HintInfo* openHintAt(Terrain* cell, int job)
    {
        game->setLocation(cell->getLocation());
        city->switchPopupLayers(PopupId::HintInfo, engine::Integer::create(job));
        step(0.2);
        return shown<HintInfo>();
    }
    CityHintInfo* openViewer(int page)
    {
        city->switchPopupLayers(PopupId::CityHintInfo, engine::Integer::create(page));
        step(0.2);
        return shown<CityHintInfo>();
    }
    BuildingInfo* openPage(Terrain* cell)
    {
        game->setLocation(cell->getLocation());
        city->switchPopupLayers(PopupId::BuildingInfo, nullptr);
        step(0.2);
        return shown<BuildingInfo>();
    }
    void closeShown()
    {
        if (auto* popup = dynamic_cast<PopupUIBase*>(city->getPopupLayer())) {
            popup->closeSelf();
        }
        step(0.5);
    }
    static bool revealShown(const HintInfo* info)
    {
        const engine::MenuItem* button = info->getRevealButton();
        return button && shownOnScreen(button);
    }
    // The pictures the node and its children show, in drawing order.
    static std::vector<std::string> picturesIn(const engine::Node* node)
    {
        std::vector<std::string> names;
        for (engine::Node* child : node->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && !dynamic_cast<engine::LabelTTF*>(child)) {
                names.push_back(sprite->getPictureName());
            }
        }
        return names;
    }
    static std::vector<std::string> textsIn(const engine::Node* node) { return popuptest::textsIn(node); }
};

} // namespace hintstest
