#pragma once

// Cells as a load leaves them, for the catch-up tests with and without a
// screen: in the city, not drawn yet.

#include "city/Terrain.h"
#include "state/SharedData.h"

namespace savedcells {

inline Terrain* savedCell(const engine::Point& location, int type)
{
    Terrain* cell = Terrain::create();
    cell->setLocation(location);
    cell->setType(type);
    cell->setStatus(2);
    SharedData::addTerrainToAllTerrainArray(cell);
    return cell;
}

// The clones waiting on an Arrival Center's pads.
inline int padsTaken(Terrain* centre)
{
    int taken = 0;
    for (int pad = Terrain::FIRST_ARRIVAL_PAD; pad <= Terrain::LAST_ARRIVAL_PAD; ++pad) {
        taken += centre->getArrivalPadHuman(pad) ? 1 : 0;
    }
    return taken;
}

} // namespace savedcells
