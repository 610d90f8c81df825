/*
 * Turns a class name read from a save into a new, empty object. One table of name and creator rows
 * serves both look-up and registration: make() scans it from the top and calls the creator of the
 * first match, while registerClass() rewrites a row or appends one. The built-in rows are filled
 * in on first use, so registration needs no set-up call before it.
 */
#include "state/SerializableFactory.h"

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "city/VacationSystem.h"
#include "clones/Human.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "progression/NewsFeedSystem.h"
#include "progression/SpinRewardSystem.h"
#include "state/JobFound.h"
#include "state/Queue.h"
#include "state/Serializable.h"

#include <vector>

// Saved classes are added here as they are built: include the header and
// put `&makeSerializable<Class>` in the class's row of builtInCreators.

namespace {

struct Registration {
    std::string name;
    SerializableFactory::Creator creator;
};

std::vector<Registration>& registrations()
{
    // One row per saved class name, in make()'s order, then any others.
    static std::vector<Registration> table = [] {
        // Paired with savedClassNames by index alone, so both lists must change together. Index 7,
        // the name with no class suffix, thus creates a NewsFeedSystem. A creator left off the end
        // would be null, and make() would return null for that name.
        const SerializableFactory::Creator builtInCreators[SerializableFactory::savedClassNames.size()] = {
            &makeSerializable<Terrain>, // Terrain
            &makeSerializable<Human>, // Human
            &makeSerializable<JobFound>, // JobFound
            &makeSerializable<HeartRewardSystem>, // HeartRewardSystem
            &makeSerializable<ExpandTerrainPlist>, // ExpandTerrainPlist
            &makeSerializable<Queue>, // Queue
            &makeSerializable<TreeCollectiblePlist>, // TreeCollectiblePlist
            &makeSerializable<NewsFeedSystem>, // NewsFeedSystem
            &makeSerializable<AchievementSystem>, // AchievementSystem
            &makeSerializable<VacationSystem>, // VacationSystem
            &makeSerializable<MissionSystem>, // MissionSystem
            &makeSerializable<SpinRewardSystem>, // SpinRewardSystem
        };
        std::vector<Registration> rows;
        for (std::size_t i = 0; i < SerializableFactory::savedClassNames.size(); ++i) {
            rows.push_back({SerializableFactory::savedClassNames[i], builtInCreators[i]});
        }
        return rows;
    }();
    return table;
}

} // namespace

Serializable* SerializableFactory::make(const std::string& className)
{
    for (const auto& row : registrations()) {
        if (row.name == className) {
            // A null creator marks a name that is known but switched off; it gives the same result
            // as an unknown name.
            return row.creator ? row.creator() : nullptr;
        }
    }
    return nullptr;
}

void SerializableFactory::registerClass(const std::string& className, Creator creator)
{
    // Replacing in place keeps names unique. A second row for the same name would never be
    // reached, since make() stops at the first.
    for (auto& row : registrations()) {
        if (row.name == className) {
            row.creator = creator;
            return;
        }
    }
    registrations().push_back({className, creator});
}

void SerializableFactory::unregisterClass(const std::string& className)
{
    // The row stays, with a null creator, so a later registerClass() fills it again at the same
    // position.
    registerClass(className, nullptr);
}
