#pragma once

#include <string>

namespace engine {
class Array;
class Dictionary;
}

// What the loaders of the saved records need of the game state: the
// building table (a cell's slots and income), the flags that a loaded
// arrival centre or finished building sets, and the list of all clones (the
// hotel's guests must be among them). The game state installs its host
// when it is made; a test or a tool may install its own for a while and put
// the previous one back.
class RecordLoadHost {
public:
    virtual ~RecordLoadHost() = default;

    // "Building.plist" keyed by the type in decimal; null when not loaded.
    virtual engine::Dictionary* buildingTable() = 0;
    // The city has its arrival centre.
    virtual void arrivalCenterLoaded() = 0;
    // A finished building of `type`: sets the built flag of the types that
    // have one; other types set nothing. Flags are never cleared here.
    virtual void finishedBuildingLoaded(int type) = 0;
    // The clones read so far from the save's list of all clones.
    virtual engine::Array* allHuman() = 0;
    // The 1-based number of the job of that name (any case) in the jobs
    // table; 0 for none. A host without a jobs table knows none.
    virtual int jobNumber(const std::string&) { return 0; }

    // The installed host; before any is installed, one without a game
    // state: no building table, no clones, flags ignored.
    static RecordLoadHost* current();
    // Returns the host installed before.
    static RecordLoadHost* install(RecordLoadHost* host);
};
