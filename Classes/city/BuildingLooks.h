#pragma once

#include "engine/render/FrameByName.h"

#include <optional>
#include <string>
#include <unordered_map>

// What drawing a building reads from the building table for its type: the
// name its pictures are named after, the paint layers of a residence,
// whether it stands on a floor tile, and its income multiplier. While a
// saved city is drawn (a Scope stands) each type is read once for all its
// cells; otherwise the table is read afresh on every call, so a table
// changed in play is seen at once. No translated text is kept.
class BuildingLooks {
public:
    struct Look {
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

        // The frame of the picture named so (the name changes with the
        // season and, for the Town Hall, with being online).
        engine::FrameByName& picture(const std::string& pictureName);

    private:
        std::optional<engine::FrameByName> picture_;
    };

    // Keeps each type's look from its first use until the last scope ends.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Outside a scope the look is valid until the next call.
    static Look& of(int type);

private:
    static Look read(int type);
    static int scopes;
    static std::unordered_map<int, Look>& kept();
};
