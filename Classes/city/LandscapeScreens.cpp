/*
 * Registers, in one call, the makers that let the popup switch build the landscape pages. Each
 * maker takes the type and back flag from the switch's row, passes the delegate on and ignores the
 * Ref argument.
 */
#include "city/LandscapeScreens.h"

#include "city/LandScapeSelectionMenu.h"
#include "city/PathSelectionMenu.h"
#include "ui/PopupSwitchTable.h"

namespace LandscapeScreens {

namespace {
} // namespace

void registerInSwitch()
{
    using Row = PopupSwitchTable::Row;
    PopupSwitchTable::setMaker(PopupId::LandScapeSelectionMenu, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) {
        return static_cast<engine::Node*>(LandScapeSelectionMenu::createPopup(row.type, row.showBack, delegate));
    });
    // PathSelectionMenu serves two popup ids; the factory called, not the class, decides which
    // page appears, so the ids must keep their own makers.
    PopupSwitchTable::setMaker(PopupId::PathSelectionMenu, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) {
        return static_cast<engine::Node*>(PathSelectionMenu::createPopup(row.type, row.showBack, delegate));
    });
    PopupSwitchTable::setMaker(PopupId::PathSelectionTerrain, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) {
        return static_cast<engine::Node*>(PathSelectionMenu::createPopupTerrain(row.type, row.showBack, delegate));
    });
}

} // namespace LandscapeScreens
