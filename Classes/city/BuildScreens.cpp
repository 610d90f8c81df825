/*
 * Tells PopupSwitchTable how to create three popups, each maker stored under its PopupId and
 * taking the type and back button from the table's row.
 */
#include "city/BuildScreens.h"

#include "city/BuildMenu.h"
#include "city/BuildingConstructingInfo.h"
#include "city/BuildingSelectionMenu.h"
#include "city/ConstructionRules.h"
#include "city/Terrain.h"
#include "ui/PopupSwitchTable.h"
#include "state/SharedData.h"

namespace BuildScreens {

namespace {

using Row = PopupSwitchTable::Row;

} // namespace

void registerPopups()
{
    PopupSwitchTable::setMaker(PopupId::BuildMenu, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) -> engine::Node* {
        return BuildMenu::createPopup(row.type, row.showBack, delegate);
    });
    PopupSwitchTable::setMaker(PopupId::BuildingSelectionMenu, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) -> engine::Node* {
        return BuildingSelectionMenu::createPopup(row.type, row.showBack, delegate);
    });
    // This maker takes the whole opening, because the page needs the cell, city and location as
    // well as the delegate.
    PopupSwitchTable::setMaker(PopupId::BuildingConstructingInfo, [](const Row& row, const PopupOpening& opening) -> engine::Node* {
        // The rules are asked before the page is created; when they refuse the cell, the null
        // result means no page exists to clean up.
        if (!ConstructionRules::pageMayOpen(*SharedData::getInstance(), opening.cell)) {
            return nullptr;
        }
        return BuildingConstructingInfo::createPopup(row.type, row.showBack, opening.delegate, opening.city,
                                                     opening.location);
    });
}

} // namespace BuildScreens
