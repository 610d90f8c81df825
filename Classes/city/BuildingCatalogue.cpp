/*
 * Turns the city's unlock state into the rows of the building catalogue. shownCategories picks the
 * category numbers; offers takes one number, maps it to the name used in the building table, and
 * walks the unlocked buildings, dropping the excluded ones before it sorts the rest. Only the
 * category table is kept between calls, so results follow the current SharedData. The caller
 * supplies the land limit and whether the building firm stands.
 */
#include "city/BuildingCatalogue.h"

#include "city/BuildingTypes.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>

namespace BuildingCatalogue {

namespace {

constexpr int kResidential = 1;
constexpr int kAdministration = 2;

std::string textEntry(engine::Dictionary* record, const char* key)
{
    auto* text = record ? engine::dynamicCast<engine::String>(record->objectForKey(std::string(key))) : nullptr;
    return text ? text->getStdString() : std::string();
}

} // namespace

const std::vector<Category>& categories()
{
    static const std::vector<Category> table = {
        {1, "RESIDENTIAL", "Residential"},     {2, "ADMINISTRATION", "Administration"},
        {3, "BUSINESS", "Business"},           {4, "CREATIVE", "Creative"},
        {5, "ENTERTAINMENT", "Entertainment"}, {6, "F&B", "F&B"},
        {7, "SCIENCE", "Science"},             {8, "SERVICES", "Services"},
    };
    return table;
}

std::string categoryName(int number)
{
    // Numbers start at 1 and the vector at 0, so category 8 reads index 7. This holds only while
    // the table stays in number order without gaps.
    return number >= 1 && number <= kCategoryCount ? categories()[number - 1].name : "";
}

std::string categoryRowText(int number)
{
    return number >= 1 && number <= kCategoryCount ? categories()[number - 1].rowText : "";
}

bool isCategoryUnlocked(const SharedData& game, int number)
{
    engine::Array* unlocked = game.getBuildingInCategory();
    // The list is indexed by the category number itself, without subtracting 1. With 8 entries the
    // last index is 7, so category 8 would count as locked.
    if (!unlocked || number < 0 || static_cast<std::size_t>(number) >= unlocked->count()) {
        return false;
    }
    auto* entry = engine::dynamicCast<engine::Integer>(unlocked->objectAtIndex(static_cast<std::size_t>(number)));
    return entry && entry->getValue() == 1;
}

std::vector<int> shownCategories(const SharedData& game, bool buildingFirmBuilt)
{
    std::vector<int> shown;
    for (const Category& category : categories()) {
        bool show = false;
        if (category.number == kResidential) {
            show = true;
        } else if (category.number == kAdministration) {
            // Without the firm, offers lets only the Arrival Center through, and only while the
            // city has none. Once it has one, the row would open an empty list, so it stays hidden
            // until the firm is built.
            show = buildingFirmBuilt || !game.getHaveArrivalCenter();
        } else {
            show = buildingFirmBuilt && isCategoryUnlocked(game, category.number);
        }
        if (show) {
            shown.push_back(category.number);
        }
    }
    return shown;
}

bool isResidenceTypeLock(int type, int landLimit)
{
    if (!building::isResidence(type)) {
        return false;
    }
    // At a land limit of 70, types 1004 and 1005 open while 1006 stays locked until 110. A new
    // residence type needs its own case here, or it is never offered.
    switch (type) {
    case 1001:
    case 1002:
    case 1003:
        return false;
    case 1004:
    case 1005:
        return landLimit < 70;
    case 1006:
        return landLimit < 110;
    default:
        return true;
    }
}

bool isNeverOffered(int type)
{
    switch (type) {
    case building::TOWN_HALL:
    case building::HOTEL:
    case 77: // mission control
    case building::ZENIUM_MINE:
    case building::SECRET_HIDEOUT:
    case building::BEACON:
    case building::TELEPHONE_COMPANY:
    case building::PET_SHOP:
        return true;
    default:
        return false;
    }
}

std::vector<Offer> offers(const SharedData& game, int number, bool buildingFirmBuilt, int landLimit)
{
    std::vector<Offer> found;
    const std::string name = categoryName(number);
    engine::Dictionary* unlocked = game.getBuildingUnlockDic();
    engine::Dictionary* table = game.getBuildingDictionary();
    if (name.empty() || !unlocked || !table) {
        return found;
    }
    for (const auto& entry : *unlocked) {
        // An entry can be keyed by text or by integer; an empty text key means the integer one
        // applies.
        const int type = entry.strKey.empty() ? entry.intKey : Utilities::intKey(entry.strKey);
        if (number == kAdministration) {
            // The Arrival Center depends only on whether the city already has one, even after the
            // firm is built.
            const bool allowed = type == building::ARRIVAL_CENTER ? !game.getHaveArrivalCenter() : buildingFirmBuilt;
            if (!allowed) {
                continue;
            }
        }
        // Being unlocked is not enough: these types are skipped even when the unlock dictionary
        // holds them.
        if (isNeverOffered(type)) {
            continue;
        }
        auto* record = engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(type)));
        // The category must match exactly. A record without one reads as empty text and cannot
        // match, since an empty name has already returned above.
        if (!record || textEntry(record, "Category") != name || isResidenceTypeLock(type, landLimit)) {
            continue;
        }
        std::string shown = textEntry(record, "Display Name");
        if (shown.empty()) {
            shown = textEntry(record, "Name");
        }
        found.push_back({type, shown});
    }
    if (number == kResidential) {
        // The largest residence heads the list.
        std::sort(found.begin(), found.end(), [](const Offer& a, const Offer& b) { return a.type > b.type; });
    } else {
        // By name; buildings of the same name keep the order of their ids.
        std::sort(found.begin(), found.end(), [](const Offer& a, const Offer& b) {
            // std::sort does not preserve the order of equal elements, so the type settles equal
            // names and keeps the list the same on every opening.
            return a.name != b.name ? a.name < b.name : a.type < b.type;
        });
    }
    return found;
}

} // namespace BuildingCatalogue
