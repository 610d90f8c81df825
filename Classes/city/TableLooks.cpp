/*
 * Turns the building and landscape tables into looks ready for drawing, one per building type or
 * decor item. Both public lookups go through lookOf, which reads the tables again or serves a kept
 * look, depending on the shared scope count. Scope objects raise and lower that count, and the
 * last to end empties both maps.
 */
#include "city/TableLooks.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/RecordContainers.h"
#include "state/SharedData.h"

namespace {

// While no scope stands, nothing is kept.
template <typename Look, typename Read>
Look& lookOf(int scopes, std::unordered_map<int, Look>& kept, int key, Read read)
{
    if (scopes == 0) {
        // There is one static per look type, so reading a building leaves the last decor look
        // intact. Assignment replaces the whole look, its Picture included, so a frame is reused
        // across calls only inside a scope.
        static Look fresh;
        fresh = read(key);
        return fresh;
    }
    auto found = kept.find(key);
    if (found == kept.end()) {
        // Later inserts may rehash the map but do not move its elements, so references handed out
        // earlier in the scope stay valid.
        found = kept.emplace(key, read(key)).first;
    }
    return found->second;
}

} // namespace

int TableLooks::scopes = 0;

std::unordered_map<int, TableLooks::Building>& TableLooks::buildings()
{
    static std::unordered_map<int, Building> looks;
    return looks;
}

std::unordered_map<int, TableLooks::Decor>& TableLooks::decors()
{
    static std::unordered_map<int, Decor> looks;
    return looks;
}

TableLooks::Scope::Scope() { ++scopes; }

TableLooks::Scope::~Scope()
{
    // Scopes may nest: an inner end takes the count from 2 to 1 and keeps the looks. At 0,
    // references to them dangle.
    if (--scopes == 0) {
        buildings().clear();
        decors().clear();
    }
}

engine::FrameByName& TableLooks::Picture::named(const std::string& pictureName)
{
    if (!frame_ || frame_->name() != pictureName) {
        frame_.emplace(pictureName);
    }
    return *frame_;
}

TableLooks::Building TableLooks::readBuilding(int type)
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* table = game->getBuildingDictionary();
    engine::Ref* object = table ? table->objectForKey(std::to_string(type)) : nullptr;
    auto* entry = engine::dynamicCast<engine::Dictionary>(object);
    Building look;
    look.inTable = object != nullptr;
    look.name = game->ReturnBuildingName(type, false)->getStdString();
    look.layer1 = engine::FrameByName(look.name + "_Layer1" + ".png");
    look.layer2 = engine::FrameByName(look.name + "_Layer2" + ".png");
    auto* floor = entry ? engine::dynamicCast<engine::String>(entry->objectForKey("Use Terrain Tile?")) : nullptr;
    // A missing or non-string value counts as yes.
    look.usesFloor = !floor || floor->getStdString() != "NO";
    look.multiplier = records::tableInt(entry, "Native Production Multiplier");
    return look;
}

TableLooks::Decor TableLooks::readDecor(int item)
{
    engine::Dictionary* land = SharedData::getInstance()->getLandScapeDictionary();
    auto* items = land ? engine::dynamicCast<engine::Dictionary>(land->objectForKey("Decor")) : nullptr;
    auto* entry = items ? engine::dynamicCast<engine::Dictionary>(items->objectForKey(std::to_string(item))) : nullptr;
    Decor look;
    // Unlike a building's, this entry must be a dictionary to count.
    look.inTable = entry != nullptr;
    auto* name = entry ? engine::dynamicCast<engine::String>(entry->objectForKey("Name")) : nullptr;
    look.name = name ? name->getStdString() : std::string();
    look.spirit = records::tableFloat(entry, "Spirit");
    return look;
}

TableLooks::Building& TableLooks::building(int type)
{
    return lookOf(scopes, buildings(), type, readBuilding);
}

TableLooks::Decor& TableLooks::decor(int item)
{
    return lookOf(scopes, decors(), item, readDecor);
}
