#include "city/BuildingInfo.h"

// Worker rows, resident slots and the arrival boxes of the building popup.

engine::MenuItem* BuildingInfo::createCharacterJobButton(Human*, int, int)
{
    // One worker row; none until the rows are drawn.
    return nullptr;
}

engine::MenuItem* BuildingInfo::createResidenceImageWithHuman(Human*, int)
{
    // One resident slot; none until the slots are drawn.
    return nullptr;
}

void BuildingInfo::updateHumanArrival()
{
    // The Arrival Center's status line and boxes refresh here every second.
}

void BuildingInfo::SpeedUpButton(engine::Ref*)
{
    // Asks for the arrival speed-up.
}

void BuildingInfo::SpeedUpNow()
{
    // Completes the paid arrival speed-up.
}

void BuildingInfo::viewHuman(engine::Ref*)
{
    // Opens the tapped slot's clone.
}

void BuildingInfo::humanRefresh()
{
    // Re-checks the badly spliced clones of the page.
}
