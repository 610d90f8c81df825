#pragma once

// The building popup over the city screen: finished cells of the test's
// own, far from the starter city, opened through the popup switch as a tap
// opens them.

#include "BuildScreensTestSupport.h"

#include "city/BuildingInfo.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuItemToggle.h"
#include "ui/PopupSwitchTable.h"

namespace binfotest {

class BuildingInfoTest : public buildtest::BuildScreensTest {
protected:
    void SetUp() override
    {
        BuildScreensTest::SetUp();
        startPlaying();
    }

    // A cell with a finished building of the type on it.
    Terrain* builtAt(float x, float y, int type)
    {
        Terrain* cell = cellAt(x, y);
        cell->setType(type);
        cell->setStatus(2);
        return cell;
    }
    // A clone living or working in slot `slot` of the cell.
    static Human* putClone(Terrain* cell, int slot)
    {
        if (!cell->getHumanSlot()) {
            cell->setHumanSlot(engine::Dictionary::create());
        }
        Human* clone = Human::create();
        cell->getHumanSlot()->setObject(clone, slot);
        return clone;
    }
    static void setBuiltCount(int type, int count)
    {
        game()->getNumBuildingDict()->setObject(engine::Integer::create(count), std::to_string(type));
    }

    // The popup of the cell, opened as a tap on it opens it.
    BuildingInfo* openOn(Terrain* cell)
    {
        game()->setLocation(cell->getLocation());
        open(PopupId::BuildingInfo);
        return shown<BuildingInfo>();
    }

    static bool shownItem(const BuildingInfo* info, int tag)
    {
        const engine::MenuItem* button = info->bottomButton(tag);
        return button && shownOnScreen(button);
    }
    // The first toggle under a node, depth first; null when none.
    static engine::MenuItemToggle* toggleOn(engine::Node* root)
    {
        if (auto* toggle = dynamic_cast<engine::MenuItemToggle*>(root)) {
            return toggle;
        }
        for (engine::Node* child : root->getChildren()) {
            if (engine::MenuItemToggle* found = toggleOn(child)) {
                return found;
            }
        }
        return nullptr;
    }
    static std::string labelText(const engine::Node* label)
    {
        auto* text = dynamic_cast<const engine::LabelTTF*>(label);
        return text ? text->getString() : std::string();
    }
    // The popup of the cell, opened by the city's own tap on it; null when
    // the tap opened something else.
    BuildingInfo* tapOn(Terrain* cell)
    {
        step(0.2);
        city->handleTerrainTap(cell);
        step(0.2);
        return shown<BuildingInfo>();
    }
};

} // namespace binfotest
