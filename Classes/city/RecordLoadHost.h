#pragma once

namespace engine {
class Array;
class Dictionary;
}

// What the loaders of the saved records need of the game state: the
// building table (a cell's slots and income), the flags that a loaded
// arrival centre or finished building sets, and the list of all clones (the
// hotel's guests must be among them). The game state answers by default; a
// test or a tool may install its own host for the length of a load.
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

    // The installed host, or the game state's.
    static RecordLoadHost* current();
    // Null goes back to the game state's.
    static void install(RecordLoadHost* host);
};
