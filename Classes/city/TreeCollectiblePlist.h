#pragma once

#include "state/Serializable.h"

#include <string>
#include <vector>

namespace engine {
class Array;
class Dictionary;
}
class Deserializer;
namespace saved {
struct FieldInfo;
}

// What the city's trees and the timed city events share: the tree-reward
// table of "TreeCollectible.plist", today's tree-Zenium window and its
// limit, and the timers of the raised harvest limit, the Zenium leak, the
// growth bubble, high spirit and the firework.
//
// An event's elapsed time is 0 exactly while it is not running (starting one
// sets it to 1 s), so the saved timers are enough to know after a load which
// events run; the active flags and the current daily limit are not saved and
// are settled by the load catch-up.
class TreeCollectiblePlist : public Serializable {
public:
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk.TreeCollectiblePlist";

    static constexpr const char* TOTALTIMELIMIT_KEY = "totalTimeLimit";
    static constexpr const char* ZENIUMREWARDLIMIT_KEY = "zeniumRewardLimit";
    static constexpr const char* INCREASEZENIUMCAPTIME_KEY = "increaseZeniumCapTime";
    static constexpr const char* ZENIUMLEAKTIME_KEY = "zeniumLeakTime";
    static constexpr const char* ZENIUMLEAKTIMELIMIT_KEY = "zeniumLeakTimeLimit";
    static constexpr const char* GROWTHBUBBLETIME_KEY = "growthBubbleTime";
    static constexpr const char* GROWTHBUBBLETIMELIMIT_KEY = "growthBubbleTimeLimit";
    static constexpr const char* HIGHSPIRITTIME_KEY = "highSpiritTime";
    static constexpr const char* HIGHSPIRITTIMELIMIT_KEY = "highSpiritTimeLimit";
    static constexpr const char* FIREWORKTIME_KEY = "fireworkTime";
    static constexpr const char* FIREWORKTIMELIMIT_KEY = "fireworkTimeLimit";
    static constexpr const char* BLACKMARKETTIME_KEY = "blackMarketTime";

    static constexpr const char* TABLE_FILE = "TreeCollectible.plist";

    // Reads the table; a missing table is logged and read as empty (no
    // reward rows, zero limits), so the game state always has this object.
    static TreeCollectiblePlist* create();
    // The same from a table already read; null reads as empty.
    static TreeCollectiblePlist* createWithTable(engine::Dictionary* table);

    ~TreeCollectiblePlist() override;

    virtual bool init();
    bool initWithTable(engine::Dictionary* table);

    // The daily window restarts at the next local midnight.
    void setTotalTimeLimit();
    float getTotalTimeLimit() const { return totalTimeLimit; }

    // Tree rewards, asked by a tree's reward cycle.
    // Seconds a tree waits before its next roll: 4 for the first tree to ask
    // after start-up, then a draw from "TreeMinTime" to "TreeMaxTime".
    int getTreeRewardTime();
    // Whether a tree whose wait is over grows a reward.
    bool isRollSuccess() const;
    // The reward row a roll picks; -1 without rows.
    int checkTreeReward() const;
    // A row's coins and Zenium, doubled during a Zenium leak; 0 for a row
    // that does not exist.
    int getTreeRewardCoin(int row) const;
    int getTreeRewardZenium(int row) const;
    // Paying `amount` more Zenium would pass today's limit.
    bool isZeniumLimit(int amount) const { return amount + zeniumRewardLimit > totalZeniumLimit; }

    // The raised harvest limit until the next local midnight: the daily
    // limit doubles.
    void increaseZeniumCap();
    // Starting events: a length in whole minutes, elapsed time 1 s.
    void activateZeniumLeak(int minutes);
    void activateGrowthBubble(int minutes);
    void activateHighSpirit(int minutes);
    void activateFirework(int minutes);

    // One main-loop tick: the daily window, then each running event; an
    // event that runs out posts "removeSpecialEventIcon" {"eventID"}.
    void treeRewardTimeTick(float dt);
    // The catch-up of a loaded city for the seconds it was closed: restarts
    // the running events from their saved timers (a negative time away
    // counts as none; high spirit gives the land its bonus again), sets the
    // season, then ends whatever ran out.
    void minusOfflineTiming(double seconds);

    // Seconds left, truncated toward zero.
    int getZeniumCapTimeLeft() const { return static_cast<int>(increaseZeniumCapTime); }
    int getZeniumLeakTimeLeft() const { return static_cast<int>(zeniumLeakTimeLimit - zeniumLeakTime); }
    int getGrowthBubbleTimeLeft() const { return static_cast<int>(growthBubbleTimeLimit - growthBubbleTime); }
    int getHighSpiritTimeLeft() const { return static_cast<int>(highSpiritTimeLimit - highSpiritTime); }
    int getFireworkTimeLeft() const { return static_cast<int>(fireworkTimeLimit - fireworkTime); }
    int getDoomTime() const { return static_cast<int>(doomTime); }

    // Table values.
    int getTreeRollChance() const { return treeRollChance; }
    int getTreeMinTime() const { return treeMinTime; }
    // "TreeMaxTime" + 1: the exclusive bound of a tree's wait.
    int getTreeMaxTime() const { return treeMaxTime; }
    int getBaseZeniumLimit() const { return baseZeniumLimit; }
    engine::Array* getTreeTable() const { return treeTable; }
    bool isFirstRewardPending() const { return firstRewardPending; }

    // Saved objects.
    PlistDictionary toMap() override;
    void acceptVisitor(Deserializer& deserializer) override;
    // The saved keys' table (TreeCollectiblePlist.cpp).
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }

    virtual int getTotalZeniumLimit() const { return totalZeniumLimit; }
    // Zenium taken from trees in the current window (a running total).
    virtual int getZeniumRewardLimit() const { return zeniumRewardLimit; }
    virtual void setZeniumRewardLimit(int value) { zeniumRewardLimit = value; }
    virtual bool getZeniumCapActive() const { return zeniumCapActive; }
    virtual bool getZeniumLeakActive() const { return zeniumLeakActive; }
    virtual void setZeniumLeakActive(bool value) { zeniumLeakActive = value; }
    virtual bool getGrowthBubbleActive() const { return growthBubbleActive; }
    virtual bool getHighSpiritActive() const { return highSpiritActive; }
    virtual bool getFireworkActive() const { return fireworkActive; }
    virtual float getTreeRewardLifetime() const { return treeRewardLifetime; }
    virtual void setTreeRewardLifetime(float value) { treeRewardLifetime = value; }
    virtual float getIncreaseZeniumCapTime() const { return increaseZeniumCapTime; }
    virtual void setIncreaseZeniumCapTime(float value) { increaseZeniumCapTime = value; }
    virtual float getZeniumLeakTime() const { return zeniumLeakTime; }
    virtual void setZeniumLeakTime(float value) { zeniumLeakTime = value; }
    virtual float getZeniumLeakTimeLimit() const { return zeniumLeakTimeLimit; }
    virtual void setZeniumLeakTimeLimit(float value) { zeniumLeakTimeLimit = value; }
    virtual float getGrowthBubbleTime() const { return growthBubbleTime; }
    virtual void setGrowthBubbleTime(float value) { growthBubbleTime = value; }
    virtual float getGrowthBubbleTimeLimit() const { return growthBubbleTimeLimit; }
    virtual void setGrowthBubbleTimeLimit(float value) { growthBubbleTimeLimit = value; }
    virtual float getHighSpiritTime() const { return highSpiritTime; }
    virtual void setHighSpiritTime(float value) { highSpiritTime = value; }
    virtual float getHighSpiritTimeLimit() const { return highSpiritTimeLimit; }
    virtual void setHighSpiritTimeLimit(float value) { highSpiritTimeLimit = value; }
    virtual float getFireworkTime() const { return fireworkTime; }
    virtual void setFireworkTime(float value) { fireworkTime = value; }
    virtual float getFireworkTimeLimit() const { return fireworkTimeLimit; }
    virtual void setFireworkTimeLimit(float value) { fireworkTimeLimit = value; }
    virtual float getBlackMarketTime() const { return blackMarketTime; }
    virtual void setBlackMarketTime(float value) { blackMarketTime = value; }

protected:
    TreeCollectiblePlist() = default;

    int treeRollChance = 0;
    float totalTimeLimit = 0.0f;
    int baseZeniumLimit = 0;
    int treeMaxTime = 0;
    int treeMinTime = 0;
    engine::Array* treeTable = nullptr;
    bool firstRewardPending = true;
    float doomTime = 0.0f;
    int totalZeniumLimit = 0;
    int zeniumRewardLimit = 0;
    bool zeniumCapActive = false;
    bool zeniumLeakActive = false;
    bool growthBubbleActive = false;
    bool highSpiritActive = false;
    bool fireworkActive = false;
    float treeRewardLifetime = 0.0f;
    float increaseZeniumCapTime = 0.0f;
    float zeniumLeakTime = 0.0f;
    float zeniumLeakTimeLimit = 0.0f;
    float growthBubbleTime = 0.0f;
    float growthBubbleTimeLimit = 0.0f;
    float highSpiritTime = 0.0f;
    float highSpiritTimeLimit = 0.0f;
    float fireworkTime = 0.0f;
    float fireworkTimeLimit = 0.0f;
    // Restored when a save holds it; not part of the save map.
    float blackMarketTime = 0.0f;
};
