#pragma once

#include <string>
#include <vector>

class SharedData;

// What the building catalogue offers: which categories show, which
// buildings each lists and in what order, and which residences the land
// limit still locks. Kept apart from the screen so the rules can be read
// against a game state alone.
namespace BuildingCatalogue {

constexpr int kCategoryCount = 8;

struct Category {
    int number;
    const char* rowText;  // shown, through _()
    const char* name;     // "Category" of Building.plist
};

// Categories 1 to 8 in the catalogue's order.
const std::vector<Category>& categories();
// The table name of a category; empty outside 1 to 8 (matches no building).
std::string categoryName(int number);
// The row text of a category; empty outside 1 to 8.
std::string categoryRowText(int number);

// Whether entry `number` of the unlocked-category list holds 1.
bool isCategoryUnlocked(const SharedData& game, int number);
// The category numbers that get a row, top to bottom.
std::vector<int> shownCategories(const SharedData& game, bool buildingFirmBuilt);

// Residences the land limit does not allow yet (and every residence type
// the catalogue does not know); workplaces are never locked.
bool isResidenceTypeLock(int type, int landLimit);

// Types that are built once and never bought from the catalogue.
bool isNeverOffered(int type);

struct Offer {
    int type;
    std::string name; // "Display Name", or "Name" when there is none; untranslated
};

// The buildings category `number` offers, top row first.
std::vector<Offer> offers(const SharedData& game, int number, bool buildingFirmBuilt, int landLimit);

} // namespace BuildingCatalogue
