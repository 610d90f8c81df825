#include "city/BuildingInfo.h"

// Move, delete, paint, flip and upgrade from the building popup.

void BuildingInfo::moveButton(engine::Ref*)
{
    // Starts moving the cell's content.
}

void BuildingInfo::deleteButton(engine::Ref*)
{
    // Asks whether to remove the cell's content.
}

void BuildingInfo::dropdownYes()
{
    // The removal banner's Yes.
}

void BuildingInfo::dropdownNo()
{
    EnableMenu();
}

void BuildingInfo::callBlockForDropdownYes()
{
    // The delayed removal.
}

void BuildingInfo::paintButton(engine::Ref*)
{
    // Opens the paint popup.
}

void BuildingInfo::toggleBuildingFlip(engine::Ref*)
{
    // Mirrors the cell's content.
}

void BuildingInfo::addBuildingUpgradeInfo()
{
    // Draws the upgrade block.
}

void BuildingInfo::buildingUpgrade(engine::Ref*)
{
    // Asks for the upgrade.
}

void BuildingInfo::confirmBuildingUpgrade()
{
    // Performs the upgrade.
}
