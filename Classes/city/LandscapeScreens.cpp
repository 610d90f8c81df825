#include "city/LandscapeScreens.h"

#include "city/LandScapeSelectionMenu.h"
#include "city/PathSelectionMenu.h"
#include "ui/PopupSwitchTable.h"

namespace LandscapeScreens {

namespace {
constexpr int kLandscapeCatalogue = 2;
constexpr int kRoadwaysPage = 3;
constexpr int kGroundPage = 4;
} // namespace

void registerInSwitch()
{
    using Row = PopupSwitchTable::Row;
    PopupSwitchTable::setMaker(kLandscapeCatalogue, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) {
        return static_cast<engine::Node*>(LandScapeSelectionMenu::createPopup(row.type, row.showBack, delegate));
    });
    PopupSwitchTable::setMaker(kRoadwaysPage, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) {
        return static_cast<engine::Node*>(PathSelectionMenu::createPopup(row.type, row.showBack, delegate));
    });
    PopupSwitchTable::setMaker(kGroundPage, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) {
        return static_cast<engine::Node*>(PathSelectionMenu::createPopupTerrain(row.type, row.showBack, delegate));
    });
}

} // namespace LandscapeScreens
