// Building types: names and records, categories and colours, footprints,
// costs, construction and arrival times, spirit discounts, work cycles,
// the land check and the special buildings that stand.

#include "state/SharedData.h"

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "state/ValueBox.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Looks up building facts by numeric type and turns them into values the rest of the game can use.
// Texts and numbers come from the string records that buildingRecord returns, read through small
// helpers that fall back to empty or zero, while sizes and colours come from tables in the code.
// Times pass through pure static formulas, and thin wrappers feed these the current jobsFound,
// spirit and upgrade level. One spirit discount drives construction, arrival and land expansion
// alike. The last methods compare land use with the limit and query builtDict and the saved
// marker.
constexpr const char* MINISTRY_OF_LOVE_UNDER_CONSTRUCTION = "ministryofloveunderconstruction";

// A static string, so that methods returning a reference have something that outlives the call.
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

const engine::String* recordText(engine::Dictionary* record, const char* key)
{
    return record ? engine::dynamicCast<engine::String>(record->objectForKey(key)) : nullptr;
}

// Numbers are stored as text in the records. A missing record or entry gives 0, so callers cannot
// tell "absent" from a real zero.
int recordInt(engine::Dictionary* record, const char* key)
{
    const engine::String* text = recordText(record, key);
    return text ? text->intValue() : 0;
}

float recordFloat(engine::Dictionary* record, const char* key)
{
    const engine::String* text = recordText(record, key);
    return text ? text->floatValue() : 0.0f;
}

// Red goes in the lowest byte and blue in the third: (255, 246, 0) becomes 0x00F6FF. Each part
// must lie in 0 to 255, or it spills into its neighbour.
int packColor(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

struct CategoryColor {
    int full[3];
    int half[3];
};

// Indexes 1 to 14.
constexpr std::array<CategoryColor, 14> categoryColors = {{
    {{0, 246, 255}, {0, 118, 128}},
    {{255, 246, 0}, {128, 118, 0}},
    {{192, 255, 0}, {96, 128, 0}},
    {{255, 0, 115}, {128, 0, 78}},
    {{255, 156, 0}, {128, 78, 0}},
    {{235, 217, 12}, {118, 108, 6}},
    {{9, 223, 165}, {4, 111, 83}},
    {{70, 178, 65}, {35, 88, 33}},
    {{105, 105, 236}, {52, 52, 118}},
    {{226, 76, 80}, {113, 38, 40}},
    {{154, 103, 232}, {77, 51, 116}},
    {{189, 94, 179}, {94, 47, 89}},
    {{223, 113, 70}, {111, 57, 35}},
    {{179, 163, 30}, {89, 81, 15}},
}};

} // namespace

engine::String* SharedData::ReturnBuildingName(int type, bool display) const
{
    engine::Dictionary* record = buildingRecord(type);
    const char* key = display ? "Display Name" : "Name";
    // These three carry the name of their upgraded form.
    if (!display && (type == building::ZENIUM_MINE || type == building::OVERTIME_WORKS || type == building::ANIMAL_SHELTER)) {
        key = "Name2";
    }
    const engine::String* text = recordText(record, key);
    return engine::String::create(text ? text->getStdString() : std::string());
}

int SharedData::ReturnBuildingWorkerSlot(int type) const
{
    return recordInt(buildingRecord(type), "Maximum Occupancy");
}

// The reference points into the record's own text, so copy it if it must outlive the record.
const std::string& SharedData::ReturnBuildingCategoryName(int type) const
{
    const engine::String* text = recordText(buildingRecord(type), "Category");
    return text ? text->getStdString() : emptyText();
}

// The position in the list is the category number and also the index into the colour table, so
// reordering names changes colours. The match is exact; an unknown or empty category gives 0,
// which GetCategoryColor turns into 0 as well.
int SharedData::ReturnBuildingCategoryInt(const std::string& category)
{
    static const char* const names[] = {"Residential", "Administration", "Business", "Creative", "Entertainment",
                                        "F&B",         "Science",        "Services", "Unique"};
    for (int i = 0; i < 9; ++i) {
        if (category == names[i]) {
            return i + 1;
        }
    }
    return 0;
}

int SharedData::GetCategoryColor(int index)
{
    if (index < 1 || index > 14) {
        return 0;
    }
    const auto& c = categoryColors[index - 1].full;
    return packColor(c[0], c[1], c[2]);
}

int SharedData::GetCategoryHalfColor(int index)
{
    if (index < 1 || index > 14) {
        return 0;
    }
    const auto& c = categoryColors[index - 1].half;
    return packColor(c[0], c[1], c[2]);
}

int SharedData::ReturnBuildingColorCode(int type) const
{
    return GetCategoryColor(ReturnBuildingCategoryInt(ReturnBuildingCategoryName(type))) & 0xFFFFFF;
}

engine::String* SharedData::ReturnTreeSpriteName(int n)
{
    return engine::String::createWithFormat("Tree%i_summer.png", n);
}

// Splits the text at dashes and returns either exactly three parts or none. Empty parts are
// skipped and extras dropped: "5--7-9-2" gives 5, 7, 9, while "5-7" gives an empty vector.
std::vector<std::string> SharedData::ReturnBuildingEvent(int type) const
{
    const engine::String* text = recordText(buildingRecord(type), "Event");
    if (!text) {
        return {};
    }
    std::vector<std::string> parts;
    const std::string& value = text->getStdString();
    std::size_t start = 0;
    while (start < value.size()) {
        const std::size_t dash = value.find('-', start);
        const std::size_t end = dash == std::string::npos ? value.size() : dash;
        if (end > start) {
            parts.push_back(value.substr(start, end - start));
        }
        start = end + 1;
    }
    if (parts.size() < 3) {
        return {};
    }
    parts.resize(3);
    return parts;
}

double SharedData::ReturnBuildingCost(int type) const
{
    if (building::isResidence(type)) {
        return ReturnBuildingCostForResidence(type);
    }
    // The key has to match the records letter for letter; one that is not found makes the cost 0.
    return recordInt(buildingRecord(type), "Base Buidling Cost (coins)");
}

double SharedData::ReturnBuildingCostForResidence(int type) const
{
    return recordInt(buildingRecord(type), "Base Buidling Cost (coins)");
}

// Piecewise linear, with each piece starting where the last one ends: 0.0045 at 20, 0.06 at 43,
// 0.34 at 89 and 1 at 102. Changing one slope or limit means adjusting the next start, or the
// factor jumps.
float SharedData::constructionFactor(int n)
{
    if (n <= 7) {
        return 0.001f;
    }
    if (n <= 20) {
        return 0.001f + static_cast<float>(n - 7) * 0.0002692308f;
    }
    if (n <= 43) {
        return 0.0045f + static_cast<float>(n - 20) * 0.0024130435f;
    }
    if (n <= 89) {
        return 0.06f + static_cast<float>(n - 43) * 0.0060869567f;
    }
    if (n <= 102) {
        return 0.34f + static_cast<float>(n - 89) * 0.0507692322f;
    }
    return 1.0f;
}

// The result is in seconds. With 60 minutes, 43 jobs and a discount of 50, a non-residence takes
// 3600 * 0.06 * 0.5 = 108. Residences skip the job factor.
int SharedData::buildingTimeFor(int type, float minutes, int jobs, float discount)
{
    float t = minutes * 60.0f;
    if (!building::isResidence(type)) {
        t *= constructionFactor(jobs);
    }
    t *= static_cast<float>((100.0 - static_cast<double>(discount)) / 100.0);
    // The floor comes after the discount, so even a 100 percent discount, or a type with no
    // record, leaves 45 seconds.
    if (t < 45.0f) {
        t = 45.0f;
    }
    return static_cast<int>(t);
}

int SharedData::ReturnBuildingTime(int type) const
{
    return buildingTimeFor(type, recordFloat(buildingRecord(type), "Base Construction Time (min)"), jobsFound,
                           getBuildingTimeDiscount());
}

int SharedData::arrivalTimeFor(int n, float discount)
{
    int b = 0;
    if (n <= 2) {
        b = 2 * (n + 28);
    } else if (n <= 21) {
        b = 3 * n + 17;
    } else if (n <= 49) {
        b = 15 * n - 230;
    } else {
        b = 12 * n - 4;
    }
    const float x = static_cast<float>((100.0 - static_cast<double>(discount)) / 100.0);
    // Both the cap and the base time are discounted, so the cap shrinks too. At n = 49 and
    // discount 50, 505 becomes 252; from n = 151 the cap of 1800 decides.
    return std::min(static_cast<int>(1800.0f * x), static_cast<int>(static_cast<float>(b) * x));
}

int SharedData::ReturnArrivalTime() const
{
    return arrivalTimeFor(jobsFound, getArrivalTimeDiscount());
}

// The pieces meet at their limits: level 10 gives 30, level 20 gives 60 and level 30 gives 120.
int SharedData::maxSpiritForLevel(int level)
{
    if (level <= 10) {
        return 2 * (level + 5);
    }
    if (level <= 20) {
        return 3 * level;
    }
    if (level <= 30) {
        return 6 * level - 60;
    }
    return 12 * level - 240;
}

int SharedData::getMaxSpirit() const
{
    return maxSpiritForLevel(expandTerrainPlist ? expandTerrainPlist->getCurrentUpgradeLevel() : 0);
}

// Returns a percentage that grows linearly with spirit up to maxSpirit. Spirit 15 of 30 without a
// bonus gives 25; a full 30 with a bonus of 20 gives 70.
float SharedData::spiritDiscountFor(float totalSpirit, int maxSpirit, int eventBonus)
{
    // Also keeps the division by maxSpirit below from meeting zero.
    if (totalSpirit == 0 || maxSpirit <= 0) {
        return 0;
    }
    const float m = static_cast<float>(maxSpirit);
    const float s = std::min(totalSpirit, m);
    const float discount = s * ((1.0f / m) * static_cast<float>(eventBonus + 50));
    // A large event bonus must not turn times and prices negative.
    return std::clamp(discount, 0.0f, 100.0f);
}

float SharedData::getBuildingTimeDiscount() const
{
    const float spirit = expandTerrainPlist ? static_cast<float>(expandTerrainPlist->getGameTotalSpirit()) : 0.0f;
    return spiritDiscountFor(spirit, getMaxSpirit(), specialEventDiscount);
}

float SharedData::getArrivalTimeDiscount() const
{
    return getBuildingTimeDiscount();
}

float SharedData::getLandExpansionDiscount() const
{
    return getBuildingTimeDiscount();
}

int SharedData::ReturnBaseStimulateTimerForBuildingType(int type) const
{
    return recordInt(buildingRecord(type), "Base Working Time (min)") * 120;
}

// Scales with level: a base time of 5 at level 3 gives 5 * 120 * 3 = 1800.
int SharedData::ReturnStimulateTimerForTerrain(Terrain* cell) const
{
    if (!cell) {
        return 0;
    }
    return ReturnBaseStimulateTimerForBuildingType(cell->getType()) * cell->getBuildingLevel();
}

// The digit is the number of cells covered and the letter picks the shape that footprintOffsets
// lays out. The digit must stay first, because enoughTerrainForBuildingType reads only that
// character. Types in no list take one cell.
const char* SharedData::getBuildingSizeForBuildingType(int type)
{
    static constexpr int four[] = {1,  14, 27, 31, 47, 60,  62,  67,  70,  75,  77,  84,  86,  91,  92, 93,
                                   94, 98, 102, 103, 105, 109, 110, 114, 115, 119, 121, 122, 125, 126, 127};
    static constexpr int threeB[] = {69, 79, 123, 133, 134, 1103};
    static constexpr int threeA[] = {36, 83, 87, 1003};
    static constexpr int twoA[] = {17, 28, 33, 34, 39, 41, 45, 64, 80, 1002, 1005, 1102};
    // Most cells of a city hold no building: they are asked about too.
    if (type <= 0) {
        return "1";
    }
    auto in = [type](const auto& ids) { return std::find(std::begin(ids), std::end(ids), type) != std::end(ids); };
    if (in(four)) {
        return "4";
    }
    if (in(threeB)) {
        return "3b";
    }
    if (in(threeA)) {
        return "3a";
    }
    if (type == building::COLONY_AUTHORITY) {
        return "2b";
    }
    if (in(twoA)) {
        return "2a";
    }
    return "1";
}

bool SharedData::enoughTerrainForBuildingType(int type) const
{
    return enoughTerrainForTileSize(getBuildingSizeForBuildingType(type)[0] - '0');
}

bool SharedData::enoughTerrainForTileSize(int n) const
{
    if (!expandTerrainPlist) {
        return false;
    }
    // The land in use at the last recount plus the land held for the
    // workplaces that running splices will unlock.
    const int future = expandTerrainPlist->getTotalLandUse() + pendingTerrainForFreeBuilding;
    // Filling the land exactly is allowed: 95 in use, 3 pending and 2 wanted pass against a limit
    // of 100.
    return future + n <= expandTerrainPlist->getMaxNumberOfTerrainAllowed();
}

bool SharedData::isBuildingBuild(int type) const
{
    return builtDict && builtDict->objectForKey(type) != nullptr;
}

// Gives noLocation() when the type has no entry or the entry is not a ValueBox, so check for that
// before using the point.
engine::Point SharedData::findFirstBuildingLocationOfType(int type) const
{
    auto* box = builtDict ? engine::dynamicCast<ValueBox>(builtDict->objectForKey(type)) : nullptr;
    return box ? box->getValue() : noLocation();
}

// Passing false does nothing. The reader tests only whether the key is present, so storing 0 would
// not clear the marker.
void SharedData::setMinistryLoveInConstruction(bool underConstruction)
{
    // Once set, the marker stays: the building is then built or being built.
    if (underConstruction && miscSaveDictionary) {
        miscSaveDictionary->setObject(engine::Integer::create(1), MINISTRY_OF_LOVE_UNDER_CONSTRUCTION);
    }
}

bool SharedData::isMinistryLoveInConstruction() const
{
    return miscSaveDictionary && miscSaveDictionary->objectForKey(MINISTRY_OF_LOVE_UNDER_CONSTRUCTION) != nullptr;
}

// Also true while construction is still running, so it cannot serve as a sign of completion.
bool SharedData::isMinistryLoveBuilt() const
{
    return isMinistryLoveInConstruction() || isBuildingBuild(building::MINISTRY_OF_LOVE);
}
