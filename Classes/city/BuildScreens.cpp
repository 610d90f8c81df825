#include "city/BuildScreens.h"

#include "city/BuildMenu.h"
#include "city/BuildingConstructingInfo.h"
#include "city/BuildingSelectionMenu.h"
#include "city/BuildingTypes.h"
#include "city/Terrain.h"
#include "ui/PopupSwitchTable.h"
#include "state/SharedData.h"

namespace BuildScreens {

namespace {

using Row = PopupSwitchTable::Row;

// The telephone company and the pet shop show their construction only once
// their network tutorial has started.
bool constructionMayOpen(const Terrain* site)
{
    SharedData* game = SharedData::getInstance();
    const int type = site ? site->getType() : 0;
    if (type == building::TELEPHONE_COMPANY) {
        return game->getVisitTutorialState() != 0;
    }
    if (type == building::PET_SHOP) {
        return game->getTradeTutorialState() != 0;
    }
    return true;
}

} // namespace

void registerPopups()
{
    PopupSwitchTable::setMaker(PopupId::BuildMenu, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) -> engine::Node* {
        return BuildMenu::createPopup(row.type, row.showBack, delegate);
    });
    PopupSwitchTable::setMaker(PopupId::BuildingSelectionMenu, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) -> engine::Node* {
        return BuildingSelectionMenu::createPopup(row.type, row.showBack, delegate);
    });
    PopupSwitchTable::setMaker(PopupId::BuildingConstructingInfo, [](const Row& row, const PopupOpening& opening) -> engine::Node* {
        if (!constructionMayOpen(opening.cell)) {
            return nullptr;
        }
        return BuildingConstructingInfo::createPopup(row.type, row.showBack, opening.delegate, opening.city,
                                                     opening.location);
    });
}

} // namespace BuildScreens
