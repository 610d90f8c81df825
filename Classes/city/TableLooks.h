#pragma once

#include "engine/render/FrameByName.h"

#include <optional>
#include <string>
#include <unordered_map>

// What drawing a cell reads from the tables for what stands on it. For a
// building type: the name its pictures are named after, the paint layers
// of a residence, whether it stands on a floor tile, its income multiplier.
// For a decor item: its name and spirit. While a saved city is drawn (a
// Scope stands) each type is read once for all its cells; otherwise the
// tables are read afresh on every call, so a table changed in play is seen
// at once. No translated text is kept.
class TableLooks {
public:
    // The frame of a picture named after a table's name (the name changes
    // with the season and, for the Town Hall, with being online).
    class Picture {
    public:
        engine::FrameByName& named(const std::string& pictureName);

    private:
        std::optional<engine::FrameByName> frame_;
    };

    struct Building {
        // The table has an entry (of any kind) for the type.
        bool inTable = false;
        // The name its pictures are named after (SharedData::ReturnBuildingName).
        std::string name;
        // The residences' two paint layers.
        engine::FrameByName layer1{std::string()};
        engine::FrameByName layer2{std::string()};
        // "Use Terrain Tile?" is not "NO".
        bool usesFloor = true;
        // "Native Production Multiplier".
        int multiplier = 0;
        Picture picture;
    };

    struct Decor {
        // The landscape table's "Decor" has an entry for the item.
        bool inTable = false;
        // "Name" (empty when the entry has none) and "Spirit".
        std::string name;
        float spirit = 0.0f;
        Picture picture;
    };

    // Keeps each type's look from its first use until the last scope ends.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Outside a scope a look is valid until the next call of its kind.
    static Building& building(int type);
    static Decor& decor(int item);

private:
    static Building readBuilding(int type);
    static Decor readDecor(int item);
    static int scopes;
    static std::unordered_map<int, Building>& buildings();
    static std::unordered_map<int, Decor>& decors();
};
