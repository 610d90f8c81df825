/*
 * Turns the landscape table into plain rows and items for the screens, keeping no state of its
 * own: each call reads the table it is given. A list starts from a page state, which selects a
 * spirit class or a numbered key range, and the matching records become rows of id and name. An
 * item starts from its kind and id, which select a table record or a fixed path tile. Reads are
 * tolerant: a missing table, key or value of the wrong type ends as an empty list, no item, 0 or
 * an empty text.
 */
#include "city/LandscapeCatalogue.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "state/SharedData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTreeGroup = "Tree";
constexpr const char* kDecorGroup = "Decor";
constexpr const char* kIdKey = "ID";
constexpr const char* kDisplayNameKey = "Display Name";
constexpr const char* kNameKey = "Name";
constexpr const char* kDescriptionKey = "Preview Description";
constexpr const char* kSpiritKey = "Spirit";
constexpr const char* kCoinsKey = "Base Building cost";
constexpr const char* kZeniumKey = "Cost (zenium)";

// Gives null both for a null table and for an entry that is not itself a dictionary, so callers
// need one test before they use the group.
engine::Dictionary* group(engine::Dictionary* table, const std::string& key)
{
    return table ? dynamic_cast<engine::Dictionary*>(table->objectForKey(key)) : nullptr;
}

// Table values are texts; numbers written by hand into a table are taken too.
double number(engine::Dictionary* record, const char* key)
{
    engine::Ref* value = record ? record->objectForKey(key) : nullptr;
    double result = 0;
    if (auto* text = dynamic_cast<engine::String*>(value)) {
        result = text->doubleValue();
    } else if (auto* integer = dynamic_cast<engine::Integer*>(value)) {
        result = integer->getValue();
    } else if (auto* real = dynamic_cast<engine::Double*>(value)) {
        result = real->getValue();
    } else if (auto* single = dynamic_cast<engine::Float*>(value)) {
        result = single->getValue();
    }
    // Infinity and NaN become 0 here. NaN would pass both range checks in whole() and reach a cast
    // to int that has no defined result.
    return std::isfinite(result) ? result : 0;
}

// Fractions are cut toward zero, so 2.9 gives 2. Values beyond the int range are held at its ends
// before the cast, which would be undefined for them: 3000000000 gives 2147483647.
int whole(engine::Dictionary* record, const char* key)
{
    const double value = number(record, key);
    if (value >= 2147483647.0) {
        return 2147483647;
    }
    if (value <= -2147483648.0) {
        // The lowest int is written as a difference because 2147483648 does not fit an int, so its
        // negation would have a wider type.
        return -2147483647 - 1;
    }
    return static_cast<int>(value);
}

// Unlike number(), this takes text values only: a name stored as an integer reads as empty.
std::string text(engine::Dictionary* record, const char* key)
{
    auto* value = record ? dynamic_cast<engine::String*>(record->objectForKey(key)) : nullptr;
    return value ? value->getStdString() : std::string();
}

LandscapeCatalogue::Row rowOf(engine::Dictionary* record)
{
    return {whole(record, kIdKey), text(record, kDisplayNameKey)};
}

// A dictionary holds its keys either as ints or as texts, and only the field of the matching type
// is meaningful. Text keys are converted so that both sorts compare as numbers.
int elementKey(const engine::Dictionary& table, const engine::Dictionary::Element& element)
{
    return table.getKeyType() == engine::Dictionary::KeyType::Int ? element.intKey
                                                                  : engine::intFromText(element.strKey);
}

// Either currency is enough. A piece with neither has no price and is left out of the spirit
// classes.
bool hasPrice(engine::Dictionary* record) { return number(record, kZeniumKey) != 0 || number(record, kCoinsKey) != 0; }

// The spirit class a state lists: exactly `spirit`, or at least it for the top class.
struct SpiritClass {
    int state;
    int spirit;
    bool orMore;
};
// Only the last class is open upwards: a piece of spirit 6 is listed under MAGNIFICENT, one of
// spirit 2 under INSPIRING alone, and one of spirit 0 under none.
constexpr SpiritClass kSpiritClasses[] = {
    {LandscapeCatalogue::BASIC, 1, false},
    {LandscapeCatalogue::INSPIRING, 2, false},
    {LandscapeCatalogue::SPECTACULAR, 3, false},
    {LandscapeCatalogue::MAGNIFICENT, 4, true},
};

// A numbered range: its first key and the last key it may reach.
struct Range {
    int state;
    int first;
    int last;
};
// Ranges may overlap, and the first missing key decides where a list ends. FLAT_EDGES starts at
// 200 and would run on into the TAPERED pieces from 250 if every key between were filled; with 212
// missing it stops at 211.
constexpr Range kRanges[] = {
    {LandscapeCatalogue::FLAT_EDGES, 200, 299},      {LandscapeCatalogue::TAPERED, 250, 299},
    {LandscapeCatalogue::OFFSHORE, 300, 399},        {LandscapeCatalogue::SNOW_DECOR, 500, 599},
    {LandscapeCatalogue::SNOW_FLAT_EDGES, 520, 599}, {LandscapeCatalogue::SNOW_TAPERED, 530, 599},
};

struct StateTint {
    int state;
    engine::Color3B tint;
};
const StateTint kTints[] = {
    {LandscapeCatalogue::BASIC, {255, 145, 55}},       {LandscapeCatalogue::INSPIRING, {255, 115, 55}},
    {LandscapeCatalogue::SPECTACULAR, {255, 85, 55}},  {LandscapeCatalogue::MAGNIFICENT, {255, 55, 55}},
    {LandscapeCatalogue::FLAT_EDGES, {55, 255, 155}},  {LandscapeCatalogue::TAPERED, {55, 255, 155}},
    {LandscapeCatalogue::OFFSHORE, {55, 100, 255}},    {LandscapeCatalogue::SNOW_DECOR, {55, 100, 255}},
    {LandscapeCatalogue::SNOW_FLAT_EDGES, {55, 100, 255}}, {LandscapeCatalogue::SNOW_TAPERED, {55, 100, 255}},
};

// The path tiles: fixed price and picture, texts from their entry.
struct PathTile {
    int kind;
    const char* picture;
    double coins;
};
// Snow is absent because its picture depends on the id; item() handles it in a case of its own.
constexpr PathTile kPathTiles[] = {
    {LandscapeCatalogue::KIND_RIVER, "IslandPlain.png", 1000},
    {LandscapeCatalogue::KIND_ROAD, "IslandPlainR.png", 1000},
    {LandscapeCatalogue::KIND_GRASS, "GrassTerrain.png", 10000},
    {LandscapeCatalogue::KIND_WATER, "WaterTerrain.png", 10000},
};

} // namespace

double LandscapeCatalogue::recordNumber(engine::Dictionary* record, const char* key) { return number(record, key); }

std::string LandscapeCatalogue::recordText(engine::Dictionary* record, const char* key) { return text(record, key); }

std::vector<LandscapeCatalogue::Row> LandscapeCatalogue::trees(engine::Dictionary* landscape)
{
    std::vector<Row> rows;
    engine::Dictionary* table = group(landscape, kTreeGroup);
    if (!table) {
        return rows;
    }
    for (const auto& element : *table) {
        auto* record = dynamic_cast<engine::Dictionary*>(element.object);
        // The limit is checked against the key in the table, while the row carries the record's
        // own "ID" value.
        if (record && elementKey(*table, element) <= LAST_SOLD_TREE) {
            rows.push_back(rowOf(record));
        }
    }
    return rows;
}

std::vector<LandscapeCatalogue::Row> LandscapeCatalogue::decorPieces(engine::Dictionary* landscape, int state)
{
    std::vector<Row> rows;
    engine::Dictionary* table = group(landscape, kDecorGroup);
    if (!table) {
        return rows;
    }
    // No state stands in both tables, so the order of the two searches does not matter. The first
    // match returns, even with an empty list.
    for (const SpiritClass& spiritClass : kSpiritClasses) {
        if (spiritClass.state != state) {
            continue;
        }
        // The entry count serves as the upper bound of the keys tried, and keys without a record
        // are skipped. With keys 1 to 40 and 200 to 219 the count is 60, so 41 to 60 are tried in
        // vain and the 200s are not reached.
        const int count = static_cast<int>(table->count());
        for (int key = 1; key <= count; ++key) {
            auto* record = dynamic_cast<engine::Dictionary*>(table->objectForKey(std::to_string(key)));
            if (!record || !hasPrice(record)) {
                continue;
            }
            const int spirit = whole(record, kSpiritKey);
            if (spirit == spiritClass.spirit || (spiritClass.orMore && spirit > spiritClass.spirit)) {
                rows.push_back(rowOf(record));
            }
        }
        return rows;
    }
    for (const Range& range : kRanges) {
        if (range.state != state) {
            continue;
        }
        for (int key = range.first; key <= range.last; ++key) {
            auto* record = dynamic_cast<engine::Dictionary*>(table->objectForKey(std::to_string(key)));
            if (!record) {
                // A gap ends the list here, whereas the spirit classes step over it. A new piece
                // must therefore take the next free number of its range to be shown.
                break;
            }
            rows.push_back(rowOf(record));
        }
        return rows;
    }
    return rows;
}

void LandscapeCatalogue::sortByName(std::vector<Row>& rows)
{
    // Names compare by character code, not by language rules, so capitals come before small
    // letters. The stable sort keeps the incoming order of equal names.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
}

engine::Color3B LandscapeCatalogue::tintForState(int state)
{
    for (const StateTint& entry : kTints) {
        if (entry.state == state) {
            return entry.tint;
        }
    }
    return {255, 255, 255};
}

std::optional<LandscapeCatalogue::Item> LandscapeCatalogue::item(engine::Dictionary* landscape, int kind, int id)
{
    Item item;
    // Stays null for path tiles and snow, which is how the common end of the function knows that
    // their texts still have to be looked up.
    engine::Dictionary* record = nullptr;
    switch (kind) {
    case KIND_TREE:
    case KIND_DECOR: {
        engine::Dictionary* table = group(landscape, kind == KIND_TREE ? kTreeGroup : kDecorGroup);
        record = table ? dynamic_cast<engine::Dictionary*>(table->objectForKey(std::to_string(id))) : nullptr;
        if (!record) {
            return std::nullopt;
        }
        // Coins stay a double, so a price above the int range survives; zenium goes through
        // whole() and is held within it.
        item.coins = std::floor(number(record, kCoinsKey));
        item.zenium = whole(record, kZeniumKey);
        if (kind == KIND_TREE) {
            item.picture = SharedData::ReturnTreeSpriteName(id)->getStdString();
        } else {
            item.picture = text(record, kNameKey) + ".png";
            item.spirit = whole(record, kSpiritKey);
        }
        break;
    }
    case KIND_SNOW:
        // The id is part of the picture's name, so other values are refused. The remaining path
        // tiles ignore the id.
        if (id != 1 && id != 2) {
            return std::nullopt;
        }
        item.picture = "snow_tile_" + std::to_string(id) + ".png";
        item.coins = SharedData::SnowCost;
        break;
    default: {
        const auto tile = std::find_if(std::begin(kPathTiles), std::end(kPathTiles),
                                       [kind](const PathTile& entry) { return entry.kind == kind; });
        if (tile == std::end(kPathTiles)) {
            return std::nullopt;
        }
        item.picture = tile->picture;
        item.coins = tile->coins;
        break;
    }
    }
    // Trees and decor already have their record. For the others the kind itself is the key, for
    // example "1003" for grass, and without that entry there is no item although price and picture
    // are fixed.
    if (!record) {
        record = group(landscape, std::to_string(kind));
        if (!record) {
            return std::nullopt;
        }
    }
    item.name = text(record, kDisplayNameKey);
    item.description = text(record, kDescriptionKey);
    return item;
}
