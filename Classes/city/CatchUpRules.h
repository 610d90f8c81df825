#pragma once

#include <functional>

class Terrain;

// The catch-up of a saved city after the time away, the model's part of
// rebuilding it: the trees' timers, each cell's construction and work cycle
// (Terrain::minusOfflineTiming, which starts the cell's timers on the city
// clock again), the arrivals once every cell has caught up, the emergency
// news time and the spins. The world layer draws each cell around its own
// catch-up, in the one pass over the cells.
class CatchUpRules {
public:
    // What the world layer does with each cell: `before` its catch-up
    // (its drawing made), `after` it (its holder placed). Either may be
    // empty.
    struct CellDrawing {
        std::function<void(Terrain*)> before;
        std::function<void(Terrain*)> after;
    };

    // Catches the whole city up on the seconds since it was saved, as the
    // game state works them out; returns those seconds.
    static double catchUpSavedCity(const CellDrawing& drawing);

    // A saved cell whose building type the table no longer has keeps its
    // place on the map as an empty cell: its building is cleared.
    static void clearUnknownBuilding(Terrain* cell);
};
