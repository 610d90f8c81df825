#pragma once

#include "engine/base/DataVisitor.h"
#include "engine/base/Geometry.h"
#include "state/Plist.h"
#include "state/SaveLimits.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace engine {
class Ref;
class Array;
class Dictionary;
}
class Terrain;
class Human;
class HeartRewardSystem;
class ExpandTerrainPlist;
class TreeCollectiblePlist;
class NewsFeedSystem;
class AchievementSystem;
class VacationSystem;
class MissionSystem;
class SpinRewardSystem;

class JobFound;
class Queue;
struct TerrainFields;
struct HumanFields;

// Saved classes with a loader. Adding one takes a forward declaration here,
// one visit overload below, the loader's definition beside the class (its
// table of saved fields read, state/SavedFields.h) and the class's row in
// SerializableFactory.

// Rebuilds saved objects from value-tree dictionaries by double dispatch:
// deserializeObject() creates the object its dictionary names, the object's
// acceptVisitor() calls the visit overload of its class, and that loader
// reads `objectMap`. One object id gives one instance per load (see
// SerializedObjectsTracker).
class Deserializer : public engine::DataVisitor {
public:
    Deserializer() : objectMap(ownedMap_), arrayItems(ownedItems_) {}
    // Reads the caller's dictionary or array in place; it must outlive the
    // loader. A whole city is thousands of these, so nothing is copied.
    explicit Deserializer(const PlistDictionary& map) : objectMap(map), arrayItems(ownedItems_) {}
    explicit Deserializer(PlistDictionary&& map)
        : ownedMap_(std::move(map)), objectMap(ownedMap_), arrayItems(ownedItems_)
    {
    }
    explicit Deserializer(const PlistArray& items) : objectMap(ownedMap_), arrayItems(items) {}
    explicit Deserializer(PlistArray&& items)
        : ownedItems_(std::move(items)), objectMap(ownedMap_), arrayItems(ownedItems_)
    {
    }
    Deserializer(const Deserializer&) = delete;
    Deserializer& operator=(const Deserializer&) = delete;
    ~Deserializer() override = default;

    // The value under `key` in objectMap, or an empty value when absent.
    const boost::any& entry(const std::string& key) const;

    // Plain objects carry nothing to load.
    void visitObject(engine::Ref* object) override;
    using engine::DataVisitor::visit;

    // A saved object whose class has no loader of its own.
    virtual void visit(engine::Ref* object);
    // Appends the object of each element of arrayItems.
    void visit(engine::Array* array) override;
    // Fills the dictionary with the object of each entry of objectMap, under
    // the key text or its integer value.
    virtual void visit(engine::Dictionary* dict, bool intKeys);
    void visitIntDict(engine::Dictionary* dict) { visit(dict, true); }
    void visitStringDict(engine::Dictionary* dict) { visit(dict, false); }
    virtual void visit(engine::Point* point);
    virtual void visit(engine::Color3B* color);
    // Saved classes; each loader is defined beside its class.
    virtual void visit(Terrain* cell);
    virtual void visit(Human* human);
    virtual void visit(HeartRewardSystem* hearts);
    virtual void visit(ExpandTerrainPlist* land);
    virtual void visit(TreeCollectiblePlist* trees);
    virtual void visit(NewsFeedSystem* news);
    virtual void visit(AchievementSystem* achievements);
    virtual void visit(VacationSystem* hotel);
    virtual void visit(MissionSystem* missions);
    virtual void visit(SpinRewardSystem* spins);
    virtual void visit(JobFound* job);
    virtual void visit(Queue* queue);

    // The object `m` describes, or null (no class name and an id not seen
    // in this load, or a class name no saved class answers to).
    static engine::Ref* deserializeObject(const PlistDictionary& m);
    // Where `m` holds a saved object's class name and its id (end() for
    // either when absent). Touches no engine object.
    static std::pair<PlistDictionary::const_iterator, PlistDictionary::const_iterator>
    findClassAndId(const PlistDictionary& m);
    // The same for a saved clone whose fields were read already
    // (readHuman(m)): a clone not made yet takes them instead of reading
    // `m` again.
    static engine::Ref* deserializeClone(const PlistDictionary& m, const HumanFields& read);
    // `v` holds an array of object dictionaries; a new autoreleased array.
    static engine::Array* deserializeArray(const boost::any& v);
    // `v` holds a dictionary of object dictionaries; a new autoreleased one.
    static engine::Dictionary* deserializeDict(const boost::any& v, bool intKeys);
    static engine::Dictionary* deserializeIntDict(const boost::any& v) { return deserializeDict(v, true); }
    static engine::Dictionary* deserializeStringDict(const boost::any& v) { return deserializeDict(v, false); }

    // A cell's loader in two steps: reading its dictionary, which touches no
    // engine object and may run on any thread, and making the cell from what
    // was read, on the main thread. visit(Terrain*) is the two in turn.
    static TerrainFields readTerrain(const PlistDictionary& map);
    // What every cell of one building type takes from the type's entry in
    // the building table, worked out when a load meets the type's first
    // cell: the entry (null for none), its slot count, a workplace's job
    // number of each slot (each cell gets a copy) and its income multiplier.
    struct CellType {
        CellType() = default;
        CellType(const CellType&) = delete;
        CellType& operator=(const CellType&) = delete;
        ~CellType();
        engine::Dictionary* entry = nullptr;
        int workerSlot = 0;
        int baseIncome = 0;
        // Held; null but for a workplace with an entry.
        engine::Dictionary* slotJobs = nullptr;
    };
    // `entries`, when given, keeps each type met, for a city's thousands of
    // cells of a few dozen types. One load's only: the tables may change
    // between loads.
    using BuildingEntries = std::unordered_map<int, CellType>;
    static void applyTerrain(Terrain* cell, const TerrainFields& fields, BuildingEntries* entries = nullptr);

    // A clone's loader in the same two steps; visit(Human*) is the two in
    // turn. A clone read fails as the visit does, but leaves the clone as
    // it was.
    static HumanFields readHuman(const PlistDictionary& map);
    static void applyHuman(Human* human, const HumanFields& fields);

    // `v` holds an array of integers; a new autoreleased array of Integer
    // objects, each keeping the low 32 bits.
    static engine::Array* deserializeHintUnlockStatus(const boost::any& v);

    // `v` holds {"x": real, "y": real}.
    static engine::Point toPoint(const boost::any& v);
    // `v` holds {"r", "g", "b"} integers; each component keeps its low 8 bits.
    static engine::Color3B toColor3B(const boost::any& v);

    // The value under `key` checked to be exactly the held type S, converted
    // to R: a value of another held type throws boost::bad_any_cast, which
    // fails the load, as does an int or a float beyond its type; an absent
    // key gives R's zero. In use: <float, double>, <long long, long long>,
    // <int, long long>, <bool, bool>.
    // (Utilities::valueOrZero never throws.)
    template <typename R, typename S>
    static R checkedValue(const PlistDictionary& map, const std::string& key)
    {
        const auto it = map.find(key);
        if (it == map.end()) {
            return R();
        }
        const S& held = boost::any_cast<const S&>(it->second);
        if constexpr (std::is_same_v<R, int> && std::is_same_v<S, long long>) {
            return savelimits::toInt(held);
        } else if constexpr (std::is_same_v<R, float> && std::is_same_v<S, double>) {
            return savelimits::toFloat(held);
        } else {
            return static_cast<R>(held);
        }
    }

    template <typename R, typename S>
    R checkedValue(const std::string& key) const
    {
        return checkedValue<R, S>(objectMap, key);
    }

    // Strings the same way: another held type throws, absent gives the
    // empty string.
    static std::string checkedValue(const PlistDictionary& map, const std::string& key);
    std::string checkedValue(const std::string& key) const { return checkedValue(objectMap, key); }

    // For each (name, slot) of `sorted` (in name order), the entry of that
    // key in `map` into at[slot], found in one walk of the map (its keys are
    // sorted too); the slots of absent keys are left as they are.
    template <typename Sorted, typename Slots>
    static void findInOneWalk(const PlistDictionary& map, const Sorted& sorted, Slots& at)
    {
        auto it = map.begin();
        for (const auto& [name, slot] : sorted) {
            int order = -1;
            while (it != map.end() && (order = compareKeys(it->first, name)) < 0) {
                ++it;
            }
            if (it == map.end()) {
                break;
            }
            if (order == 0) {
                at[slot] = &it->second;
            }
        }
    }

    // Byte order, as the dictionary sorts its keys. Most keys of one
    // dictionary differ in their first byte, which then settles it without
    // a call (a load walks thousands of dictionaries).
    static int compareKeys(std::string_view a, std::string_view b)
    {
        if (!a.empty() && !b.empty() && a[0] != b[0]) {
            return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]) ? -1 : 1;
        }
        return a.compare(b);
    }

private:
    static engine::Ref* makeObject(const PlistDictionary& m, const HumanFields* read);
    static void describeCellType(CellType& cellType, int type, engine::Dictionary* buildingTable);

    // Only when the loader was given a temporary, or nothing.
    PlistDictionary ownedMap_;
    PlistArray ownedItems_;

public:
    const PlistDictionary& objectMap;
    const PlistArray& arrayItems;
};
