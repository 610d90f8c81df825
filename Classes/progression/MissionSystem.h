#pragma once

#include "state/Serializable.h"

#include <string>
#include <vector>

namespace engine {
class Dictionary;
}
class CityScreen;
class Deserializer;
namespace saved {
struct FieldInfo;
}

// Mission pools from "Mission.plist" (rebuilt from the file every time, never
// saved) and the player's mission progress (saved): the mission shown in
// each of the six slots, unique missions done, requirement cells met, skip
// marks, animals reserved for cells, the count of other missions done and a
// structure reward waiting to be placed.
class MissionSystem : public Serializable {
public:
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk.missionsystem";

    static constexpr const char* UNIQUEDONEDICT_KEY = "uniqueDoneDict";
    static constexpr const char* MISSIONSHOWNDICT_KEY = "missionShownDict";
    static constexpr const char* MISSIONREQDONEDICT_KEY = "missionReqDoneDict";
    static constexpr const char* SLOTSKIPMISSIONDICT_KEY = "slotSkipMissionDict";
    static constexpr const char* ACTUALREWARDSTRING_KEY = "actualRewardString";
    static constexpr const char* MARKDICT_KEY = "markDict";
    static constexpr const char* TOTALMISSIONDONE_KEY = "totalMissionDone";

    static constexpr const char* TABLE_FILE = "Mission.plist";

    // A missing catalogue gives empty pools.
    static MissionSystem* create();
    // The same from a catalogue already read; null is an empty catalogue.
    static MissionSystem* createWithTable(engine::Dictionary* catalogue);

    ~MissionSystem() override;

    virtual bool init();
    bool initWithTable(engine::Dictionary* catalogue);

    // A structure reward ("DE", "TR" or "RE" and a number) waits.
    bool hasReward() const { return !actualRewardString.empty(); }
    const std::string& getActualRewardString() const { return actualRewardString; }
    void setActualRewardString(std::string reward) { actualRewardString = std::move(reward); }
    void setRewardDone() { actualRewardString.clear(); }
    // Starts placing the pending structure on the city (MissionSystemNodes.cpp):
    // a tree or decor previewed on the chosen cell, or a residence scheduled
    // for free with the select-location banner. The reward stays pending until
    // the city commits the placement. A reward that does not parse, or names a
    // structure the tables lack, is logged and dropped. False when nothing
    // started.
    bool giveStructure(CityScreen* city);

    // Moves the event and secret missions between the locked and unique
    // pools by their conditions now, and takes the unique missions done out
    // of the unique pool. Run each time mission control opens.
    void removeDoneMission();
    // The same with the conditions handed in: the Easter event on, and the
    // number of secret jobs discovered (0 without the hideout).
    void removeDoneMission(bool easterOn, int secretJobsFound);
    // Discovered secret jobs that unlock the hideout's missions; 0 unless
    // the hideout is built.
    static int secretJobsFound();

    // Non-unique missions done plus the unique missions done.
    int getTotalMissionDone() const;
    // Counts n more non-unique missions done and lets the mission
    // achievements see the new total.
    void addTotalMissionDoneBy(int n);
    void setTotalMissionDone(int n) { totalMissionDone = n; }
    int getInitialUniqueCount() const { return initialUniqueCount; }

    // Saved objects.
    PlistDictionary toMap() override;
    void acceptVisitor(Deserializer& deserializer) override;
    // The saved keys' table (MissionSystem.cpp).
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }

    // Pools: mission id text -> catalogue record.
    virtual engine::Dictionary* getLockedMissionDict() const { return lockedMissionDict; }
    virtual void setLockedMissionDict(engine::Dictionary* value);
    virtual engine::Dictionary* getUniqueMissionDict() const { return uniqueMissionDict; }
    virtual void setUniqueMissionDict(engine::Dictionary* value);
    virtual engine::Dictionary* getCoinRewardMissionDict() const { return coinRewardMissionDict; }
    virtual void setCoinRewardMissionDict(engine::Dictionary* value);
    virtual engine::Dictionary* getZeniumRewardMissionDict() const { return zeniumRewardMissionDict; }
    virtual void setZeniumRewardMissionDict(engine::Dictionary* value);
    virtual engine::Dictionary* getMuzeniumRewardMissionDict() const { return muzeniumRewardMissionDict; }
    virtual void setMuzeniumRewardMissionDict(engine::Dictionary* value);
    virtual engine::Dictionary* getPremiumMissionDict() const { return premiumMissionDict; }
    virtual void setPremiumMissionDict(engine::Dictionary* value);
    // Progress, integer keys.
    // Slot 1 to 6 -> integer mission id; -1 shows no mission.
    virtual engine::Dictionary* getMissionShownDict() const { return missionShownDict; }
    virtual void setMissionShownDict(engine::Dictionary* value);
    // Unique mission id -> integer 1.
    virtual engine::Dictionary* getUniqueDoneDict() const { return uniqueDoneDict; }
    virtual void setUniqueDoneDict(engine::Dictionary* value);
    // Mission id -> {cell number text "1".."9" -> integer}.
    virtual engine::Dictionary* getMissionReqDoneDict() const { return missionReqDoneDict; }
    virtual void setMissionReqDoneDict(engine::Dictionary* value);
    // Slot -> integer 2929 once skipped.
    virtual engine::Dictionary* getSlotSkipMissionDict() const { return slotSkipMissionDict; }
    virtual void setSlotSkipMissionDict(engine::Dictionary* value);
    // Slot -> {cell number -> animal id}, integer keys on both levels.
    virtual engine::Dictionary* getMarkDict() const { return markDict; }
    virtual void setMarkDict(engine::Dictionary* value);

protected:
    MissionSystem() = default;

    engine::Dictionary* lockedMissionDict = nullptr;
    engine::Dictionary* uniqueMissionDict = nullptr;
    engine::Dictionary* coinRewardMissionDict = nullptr;
    engine::Dictionary* zeniumRewardMissionDict = nullptr;
    engine::Dictionary* muzeniumRewardMissionDict = nullptr;
    engine::Dictionary* premiumMissionDict = nullptr;
    engine::Dictionary* missionShownDict = nullptr;
    engine::Dictionary* uniqueDoneDict = nullptr;
    engine::Dictionary* missionReqDoneDict = nullptr;
    engine::Dictionary* slotSkipMissionDict = nullptr;
    engine::Dictionary* markDict = nullptr;
    std::string actualRewardString;
    int totalMissionDone = 0;
    int initialUniqueCount = 0;
};
