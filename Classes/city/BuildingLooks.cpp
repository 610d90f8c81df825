/*
 * Reads what drawing needs to know about a building type and hands it out by reference from one of
 * two stores. While a Scope stands, of() fills a map on first use; otherwise it rewrites one
 * static slot. The count of standing scopes decides which, and nothing is locked.
 */
#include "city/BuildingLooks.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/RecordContainers.h"
#include "state/SharedData.h"

int BuildingLooks::scopes = 0;

std::unordered_map<int, BuildingLooks::Look>& BuildingLooks::kept()
{
    static std::unordered_map<int, Look> looks;
    return looks;
}

BuildingLooks::Scope::Scope() { ++scopes; }

BuildingLooks::Scope::~Scope()
{
    // Scopes may nest; only the last one to end clears the map, and with it every reference handed
    // out from it.
    if (--scopes == 0) {
        kept().clear();
    }
}

BuildingLooks::Look BuildingLooks::read(int type)
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* table = game->getBuildingDictionary();
    engine::Ref* object = table ? table->objectForKey(std::to_string(type)) : nullptr;
    auto* entry = engine::dynamicCast<engine::Dictionary>(object);
    Look look;
    look.inTable = object != nullptr;
    look.name = game->ReturnBuildingName(type, false)->getStdString();
    look.layer1 = engine::FrameByName(look.name + "_Layer1" + ".png");
    look.layer2 = engine::FrameByName(look.name + "_Layer2" + ".png");
    auto* floor = entry ? engine::dynamicCast<engine::String>(entry->objectForKey("Use Terrain Tile?")) : nullptr;
    // Only an explicit "NO" turns the floor off; a missing entry or key leaves it on.
    look.usesFloor = !floor || floor->getStdString() != "NO";
    look.multiplier = records::tableInt(entry, "Native Production Multiplier");
    return look;
}

engine::FrameByName& BuildingLooks::Look::picture(const std::string& pictureName)
{
    // Rebuilt only when the name changes, so repeated draws reuse the frame.
    if (!picture_ || picture_->name() != pictureName) {
        picture_.emplace(pictureName);
    }
    return *picture_;
}

BuildingLooks::Look& BuildingLooks::of(int type)
{
    if (scopes == 0) {
        // One slot for all types: after of(3) and of(5) both references show type 5.
        static Look fresh;
        fresh = read(type);
        return fresh;
    }
    auto& looks = kept();
    auto found = looks.find(type);
    if (found == looks.end()) {
        // References into an unordered_map survive later insertions, so looks of several types can
        // be held together.
        found = looks.emplace(type, read(type)).first;
    }
    return found->second;
}
