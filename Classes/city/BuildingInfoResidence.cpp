#include "city/BuildingInfo.h"

// The first pages of the residences and of the Arrival Center.

void BuildingInfo::createResidencePage()
{
    // The resident slots and the heart row are drawn here.
}

void BuildingInfo::createArrivalCenterPage()
{
    // The worker row, the three arrival boxes, the countdown and the speed-up
    // are drawn here.
}
