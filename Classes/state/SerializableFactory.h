#pragma once

#include <array>
#include <string>

class Serializable;

// Creates an empty saved object from its saved class name. The twelve names
// are matched byte for byte, odd spellings included: saved files hold them.
class SerializableFactory {
public:
    using Creator = Serializable* (*)();

    // In the order make() compares them.
    static constexpr std::array<const char*, 12> savedClassNames = {
        "com.quillmarsh.glimmerfolk.Terrain",
        "com.quillmarsh.glimmerfolk.Human",
        "com.quillmarsh.glimmerfolk.JobFound",
        "com.quillmarsh.glimmerfolk.HearRewardSystem",
        "com.quillmarsh.glimmerfolk.ExpandTerrainPlist",
        "com.quillmarsh.glimmerfolk.Queue",
        "com.quillmarsh.glimmerfolk.TreeCollectiblePlist",
        "com.quillmarsh.glimmerfolk",
        "com.quillmarsh.glimmerfolk.achievementsystem",
        "com.quillmarsh.glimmerfolk.vacationsystem",
        "com.quillmarsh.glimmerfolk.missionsystem",
        "com.quillmarsh.glimmerfolk.SpinRewardSystem",
    };

    // A new object in its initial state, autoreleased; null for a name no
    // class answers to.
    static Serializable* make(const std::string& className);

    // Gives a class name its creator. A saved class whose header the
    // factory includes needs no call (see the table in the .cpp); this is
    // for classes kept elsewhere, and for tests.
    static void registerClass(const std::string& className, Creator creator);
    static void unregisterClass(const std::string& className);
};

// The creator of a saved class with the usual autoreleasing create().
template <typename T>
Serializable* makeSerializable()
{
    return T::create();
}
