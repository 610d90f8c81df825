/*
 * Prices the item a player picked and tests whether the city can take it at this moment. make
 * looks a building up in the building table and hands other kinds to LandscapeCatalogue, then
 * stamps kind and type on the result. shortfall relies on those two fields and the prices, but
 * reads balances and land from SharedData afresh, so its answer can change between calls on the
 * same offer.
 */
#include "city/BuildOffer.h"

#include "city/LandscapeCatalogue.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "ui/CityScreen.h"
#include "state/SharedData.h"

#include <cmath>

namespace {

engine::Dictionary* buildingEntry(int type)
{
    engine::Dictionary* table = SharedData::getInstance()->getBuildingDictionary();
    return table ? dynamic_cast<engine::Dictionary*>(table->objectForKey(std::to_string(type))) : nullptr;
}

std::optional<BuildOffer> buildingOffer(int type)
{
    engine::Dictionary* entry = buildingEntry(type);
    // A type without a table entry stops here, before its name, picture and price are asked for.
    if (!entry) {
        return std::nullopt;
    }
    SharedData* game = SharedData::getInstance();
    BuildOffer offer;
    offer.name = game->ReturnBuildingName(type, true)->getStdString();
    offer.picture = game->ReturnBuildingName(type, false)->getStdString() + ".png";
    offer.description = LandscapeCatalogue::recordText(entry, "Building Description in Build Menu");
    // A repeated workplace takes its Zenium price from the duplicate cost, not from its own entry,
    // and gets no coin price here.
    if (BuildOffer::isRepeatedWorkplace(type)) {
        offer.zenium = SharedData::ReturnDuplicateBuildingCost();
    } else {
        offer.coins = game->ReturnBuildingCost(type);
        offer.zenium = static_cast<int>(LandscapeCatalogue::recordNumber(entry, "Base Bulding Cost (zenium)"));
    }
    return offer;
}

} // namespace

bool BuildOffer::isRepeatedWorkplace(int type)
{
    // Type 1000 can still count as repeated; 1001 cannot, however many stand.
    if (type > LAST_WORKPLACE) {
        return false;
    }
    engine::Dictionary* counts = SharedData::getInstance()->getNumBuildingDict();
    return counts && LandscapeCatalogue::recordNumber(counts, std::to_string(type).c_str()) > 0;
}

std::optional<BuildOffer> BuildOffer::make(int kind, int type)
{
    std::optional<BuildOffer> offer;
    if (kind == LandscapeCatalogue::KIND_BUILDING) {
        offer = buildingOffer(type);
    } else if (auto item = LandscapeCatalogue::item(SharedData::getInstance()->getLandScapeDictionary(), kind, type)) {
        offer = BuildOffer();
        // Only the Item part is copied, so kind and type stay 0 until they are set below.
        static_cast<LandscapeCatalogue::Item&>(*offer) = *item;
    }
    if (offer) {
        offer->kind = kind;
        offer->type = type;
    }
    return offer;
}

int BuildOffer::shortfall() const
{
    SharedData* game = SharedData::getInstance();
    if (!game->enoughMoney(coins)) {
        return CityScreen::kNotEnoughCoins;
    }
    if (!game->enoughBux(zenium)) {
        return CityScreen::kNotEnoughZenium;
    }
    // Kinds other than building, tree and decor keep this true and are never refused for land.
    bool land = true;
    if (kind == LandscapeCatalogue::KIND_BUILDING) {
        land = game->enoughTerrainForBuildingType(type);
    } else if (kind == LandscapeCatalogue::KIND_TREE || kind == LandscapeCatalogue::KIND_DECOR) {
        land = game->enoughTerrainForTileSize(1);
    }
    return land ? 0 : CityScreen::kNotEnoughLand;
}
