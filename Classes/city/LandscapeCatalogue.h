#pragma once

#include "engine/base/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Dictionary;
}

// What the landscape catalogue lists and what its items cost, read from the
// landscape table ("LandScape.plist": "Tree", "Decor" and the path entries
// "1001" to "1005"), apart from the screens that show it.
class LandscapeCatalogue {
public:
    // The kinds of item the build confirmation takes besides buildings.
    static constexpr int KIND_BUILDING = 1;
    static constexpr int KIND_TREE = 2;
    static constexpr int KIND_DECOR = 3;
    static constexpr int KIND_RIVER = 1001;
    static constexpr int KIND_ROAD = 1002;
    static constexpr int KIND_GRASS = 1003;
    static constexpr int KIND_WATER = 1004;
    static constexpr int KIND_SNOW = 1005;

    // Trees with a higher key are rewards, never sold.
    static constexpr int LAST_SOLD_TREE = 100;

    // Page states of the catalogue that hold a decor list.
    static constexpr int BASIC = 10;
    static constexpr int INSPIRING = 12;
    static constexpr int SPECTACULAR = 13;
    static constexpr int MAGNIFICENT = 14;
    static constexpr int FLAT_EDGES = 16;
    static constexpr int TAPERED = 17;
    static constexpr int OFFSHORE = 18;
    static constexpr int SNOW_DECOR = 20;
    static constexpr int SNOW_FLAT_EDGES = 22;
    static constexpr int SNOW_TAPERED = 23;

    // One row of a list: the item's "ID" and its display name as the table
    // writes it (untranslated).
    struct Row {
        int id = 0;
        std::string name;
        bool operator==(const Row& other) const { return id == other.id && name == other.name; }
    };

    // What the build confirmation shows of an item and what it costs.
    struct Item {
        std::string name;
        std::string description;
        std::string picture;
        double coins = 0;
        int zenium = 0;
        // Decor only: the town spirit it gives.
        int spirit = 0;
    };

    // The trees for sale (keys up to LAST_SOLD_TREE), in the table's order.
    static std::vector<Row> trees(engine::Dictionary* landscape);
    // The pieces of a decor list state, in the order the state reads them;
    // empty for a state without a list. The spirit classes list only pieces
    // with a price; the numbered ranges list every piece up to the first gap.
    static std::vector<Row> decorPieces(engine::Dictionary* landscape, int state);
    // The rows sorted by name (the first of equal names first).
    static void sortByName(std::vector<Row>& rows);
    // The tint of a decor list's rows; white for a state without a list.
    static engine::Color3B tintForState(int state);

    // The picture, texts and price of a tree, decor piece or path tile
    // (for snow, `id` is the tile variant 1 or 2). Nothing for a building,
    // an unknown kind or an id the table does not hold: such an item has no
    // price and cannot be placed.
    static std::optional<Item> item(engine::Dictionary* landscape, int kind, int id);

    // A table record's number (its texts are read as numbers; 0 when the
    // key is missing or holds something else) and text ("" likewise).
    static double recordNumber(engine::Dictionary* record, const char* key);
    static std::string recordText(engine::Dictionary* record, const char* key);
};
