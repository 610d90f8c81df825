#pragma once

#include "state/Serializable.h"

#include <string>
#include <vector>

namespace engine {
class Array;
class Dictionary;
class Ref;
}
class Deserializer;
namespace saved {
struct FieldInfo;
}

// The prize wheels' state: the four prize tables of "CasinoReward.plist",
// the prizes won and not yet paid, the casino spin being paid and the
// regular-spin wait timer.
class SpinRewardSystem : public Serializable {
public:
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk.SpinRewardSystem";

    static constexpr const char* HASARCADEREWARD_KEY = "hasReward";
    static constexpr const char* HASGIFTREWARD_KEY = "hasgiftReward";
    static constexpr const char* ACTIVEREWARDINDEX_KEY = "activeRewardIndex";
    static constexpr const char* ACTIVEGIFTREWARDINDEX_KEY = "activeGiftRewardIndex";
    static constexpr const char* SPINTYPE_KEY = "spinType";
    static constexpr const char* ACTIVECASINOREWARDINDEX_KEY = "activeCasinoRewardIndex";
    static constexpr const char* REGULARSPINTIME_KEY = "regularSpinTime";

    static constexpr const char* TABLE_FILE = "CasinoReward.plist";
    // Seconds a regular spin waits before the next.
    static constexpr int REGULAR_SPIN_WAIT = 14400;

    // Reads the table; a missing one is logged and read as empty lists.
    static SpinRewardSystem* create();
    // The same from a table already read; null reads as empty.
    static SpinRewardSystem* createWithTable(engine::Dictionary* table);

    ~SpinRewardSystem() override;

    virtual bool init();
    bool initWithTable(engine::Dictionary* table);

    // Casino: 0 none, 1 VIP, 2 regular.
    virtual int getSpinType() const { return spinType; }
    void setSpinType(int value) { spinType = value; }
    bool hasCasinoReward() const { return spinType > 0; }
    int getActiveCasinoRewardIndex() const { return activeCasinoRewardIndex; }
    void setActiveCasinoRewardIndex(int value) { activeCasinoRewardIndex = value; }
    void activeCasinoRewardIndexDone();

    bool hasArcadeReward() const { return arcadeReward; }
    void setArcadeReward(bool value) { arcadeReward = value; }
    int getActiveArcadeRewardIndex() const { return activeArcadeRewardIndex; }
    void setActiveArcadeRewardIndex(int value) { activeArcadeRewardIndex = value; }
    void activeArcadeRewardIndexDone();

    // Marks that the next reward card is the visit gift's.
    void prepGiftReward() { giftReward = true; }
    bool hasGiftReward() const { return giftReward; }
    void setGiftReward(bool value) { giftReward = value; }
    int getActiveGiftRewardIndex() const { return activeGiftRewardIndex; }
    void setActiveGiftRewardIndex(int value) { activeGiftRewardIndex = value; }
    void activeGiftRewardIndexDone();

    // 0 means a regular spin is available; it runs from 1 to above the wait.
    virtual int getRegularSpinTime() const { return regularSpinTime; }
    void setRegularSpinTime(int value) { regularSpinTime = value; }
    int getRegularSpinTimeLeft() const { return REGULAR_SPIN_WAIT - regularSpinTime; }
    // Adding 1 after a regular spin starts the wait.
    void addRegularSpinTimeBy(int seconds) { regularSpinTime += seconds; }
    // While the wait runs, it advances by whole seconds; past the wait a
    // regular spin is available again.
    void timeTick(float dt);
    // The same for the seconds the game was closed; a negative time away
    // counts as none.
    void minusOfflineTiming(double seconds);

    // The rolls. Each walks its list adding the chances and stops at the
    // first record whose running sum reaches the roll; a roll past every sum
    // stays on the last record. An empty list rolls nothing: no prize is
    // marked pending and false is returned.
    bool collectArcadeSpinReward();
    bool collectCasinoSpinReward();
    // From gift list 1 or 2 (2 for anything but 1).
    bool collectGiftSpinReward(int list);

    // A roll of 0.0 to 100.0 in steps of 0.1 from the game's random source.
    static float percentRoll();
    // The index a roll picks from records of percent "Chance"s; -1 for none.
    static int pickByPercent(engine::Array* list, float roll);
    // The same for the casino's "a:b" chances (a / b of all spins).
    static int pickByRatio(engine::Array* list, float roll);
    // A casino "Chance" as a percent; a text without both numbers counts 0.
    static double ratioPercent(engine::Ref* chance, bool* readable = nullptr);
    // The coins of a gift "Coins" prize: Prize hundredths of the next land
    // expansion, at least 100,000.
    static long long giftCoins(int prize, double nextUpgradeCost);
    static constexpr long long GIFT_COINS_MINIMUM = 100000;

    // The record at an index, or null when there is none.
    engine::Dictionary* getArcadePrizeDict(int i) const;
    engine::Dictionary* getCasinoPrizeDict(int i) const;
    engine::Dictionary* getGiftPrizeDict(int i, int list) const;

    engine::Array* getArcadeRewardArray() const { return arcadeList; }
    engine::Array* getCasinoRewardArray() const { return casinoList; }
    // List 1 for 1, list 2 otherwise.
    engine::Array* getGiftRewardArray(int list) const { return list == 1 ? giftList1 : giftList2; }

    // Saved objects.
    PlistDictionary toMap() override;
    void acceptVisitor(Deserializer& deserializer) override;
    // The saved keys' table (SpinRewardSystem.cpp).
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }

protected:
    SpinRewardSystem() = default;

    bool arcadeReward = false;
    int activeArcadeRewardIndex = -1;
    int activeCasinoRewardIndex = 0;
    bool giftReward = false;
    int activeGiftRewardIndex = -1;
    engine::Array* arcadeList = nullptr;
    engine::Array* casinoList = nullptr;
    engine::Array* giftList1 = nullptr;
    engine::Array* giftList2 = nullptr;
    int spinType = 0;
    int regularSpinTime = 0;
};
