#pragma once

#include "engine/base/Geometry.h"
#include "state/Serializable.h"

#include <string>
#include <vector>

namespace engine {
class Array;
class Dictionary;
class Node;
}
class Deserializer;
class Terrain;
namespace saved {
struct FieldInfo;
}

// Hearts over residences, the heart stockpile and the daily heart tap, and
// the animal catalogue with the player's animal collection. The tables are
// "HeartCollectible.plist", "Animals.plist" and "AnimalsCategory.plist".
class HeartRewardSystem : public Serializable {
public:
    // Spelled so in every save: no t after Hear.
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk.HearRewardSystem";

    static constexpr const char* ANIMALUNLOCKDICT_KEY = "animalUnlockDict";
    static constexpr const char* HEARTLEVEL_KEY = "heartLevel";
    static constexpr const char* UNLOCKED_KEY = "unlocked";
    static constexpr const char* HEARTNO_KEY = "heartNo";
    static constexpr const char* YELLOWHEART_KEY = "yellowHeart";
    static constexpr const char* ISFIRSTHEART_KEY = "isFirstHeart";
    static constexpr const char* HASREWARD_KEY = "hasReward";
    static constexpr const char* TOTALHEARTPACKET_KEY = "totalHeartPacket";
    static constexpr const char* HEARTPRESSAMOUNT_KEY = "heartPressAmount";
    static constexpr const char* DAILYHEARTCOLLECTED_KEY = "dailyHeartCollected";
    static constexpr const char* TOTALANIMALFOUND_KEY = "totalAnimalFound";
    static constexpr const char* HAVENEWANIMAL_KEY = "haveNewAnimal";
    static constexpr const char* HASFREEANIMAL_KEY = "hasFreeAnimal";

    static constexpr const char* HEART_TABLE_FILE = "HeartCollectible.plist";
    static constexpr const char* ANIMAL_TABLE_FILE = "Animals.plist";
    static constexpr const char* ANIMAL_CATEGORY_FILE = "AnimalsCategory.plist";

    static constexpr int MAX_HEART = 11;
    static constexpr int MIN_HEART_LEVEL = 4;
    static constexpr int HEART_STOCKPILE_MAX = 1000;
    static constexpr int HEART_DAILY_PER_TAP = 10;
    static constexpr int MAX_HEART_DAILY_COLLECT = 400;
    static constexpr int HEART_SYSTEM_UNLOCK_AT_LAND_COUNT = 22;
    static constexpr bool ALL_GOLDEN_HEARTS = false;
    static constexpr int TIER_COUNT = 5;

    // Reads the three tables; a missing one is logged and read as empty, so
    // the game state always has this object.
    static HeartRewardSystem* create();
    // The same from tables already read; null reads as empty.
    static HeartRewardSystem* createWithTables(engine::Dictionary* heartTable, engine::Dictionary* animalTable,
                                               engine::Dictionary* categoryTable);

    ~HeartRewardSystem() override;

    virtual bool init();
    bool initWithTables(engine::Dictionary* heartTable, engine::Dictionary* animalTable,
                        engine::Dictionary* categoryTable);

    bool isHeartSystemUnlocked() const { return unlocked; }
    void unlockHeartReward() { unlocked = true; }

    // The heart timer, run by the city's one-second tick with its interval:
    // while unlocked and no heart is up, counts time and spawns the next
    // heart when it is due. A heart whose home no longer stands is dropped.
    void update(float dt);
    // Chooses when the next heart comes: 3 s after a start or load, 5 to 9 s
    // while the city never had a heart, else 25 to 79 s.
    void generateNextHeartTime();
    // With the timer at `elapsed`: past the next time, tries to spawn; when
    // no residence qualifies, tries again 3 s later. True when a heart
    // spawned.
    bool checkHeartStatusWithTime(float elapsed);
    // A random residence with more than one clone and a row whose clones
    // both work, or null. Walks only the game state's index of residences.
    Terrain* getEligibleResidence();
    // The rows (1 to 3) of a residence whose two clones both work: the
    // remembered row when there is one, else one row picked and remembered.
    std::vector<int> checkWhichResidenceRowIsEligible(Terrain* cell);
    int getRememberedRow() const { return rememberedRow; }
    void forgetRememberedRow() { rememberedRow = -1; }
    // Puts the heart on an eligible residence (icon event 6) and posts
    // "heartSpawned"; false when none qualifies.
    bool spawnHeart();
    // The heart the player held long enough: counted, combo when flagged; a
    // full set waits as a delivery ("runMaxHeartEvent"). Does nothing when
    // no heart is up, so a heart counts once.
    void collectHeart();
    // Flags the next heart as a combo heart when the row's two clones are
    // the parents of a job, in either order. True when flagged.
    bool isParentCombo(int row);
    bool isComboPending() const { return comboPending; }
    // Hearts a full set needs: MAX_HEART less the research level.
    int heartSetSize() const { return MAX_HEART - heartLevel; }

    // Research: the Zenium the next level costs, and whether one is left.
    int returnHeartUpgradeCost() const;
    bool canUpgradeHeart() const;

    // Deliveries. The roll, once per delivery: an index of "Heart", -1 for
    // the free adoption, -2 for the winter reindeer.
    int checkHeartReward();
    std::string getHeartRewardType(int index) const;
    // The "Heart" entry a roll of 0.0 to 100.0 pays: the first whose
    // cumulative "Chance" reaches it, else the last; -1 without entries.
    int rewardIndexForRoll(float roll) const;
    // The animal tier (1 to 5) a roll draws by "AnimalTier"; the last tier
    // when no chance reaches it.
    int animalTierForRoll(float roll) const;
    // Coins of an entry with the land level's bonus, doubled when golden,
    // capped.
    int getCoinReward(int index) const;
    int getZeniumReward(int index) const;
    // Draws a normal animal by the tier chances, adds it (two when golden)
    // and returns its record; null without any animal to draw.
    engine::Dictionary* getAnimalReward();
    bool getHasGoldenHeartReward() const { return hasGoldenHeartReward; }
    // The record of an animal id, normal or mutant; null when none.
    engine::Dictionary* animalRecord(int id) const;

    bool isHeartActive() const { return heartActive; }
    int HeartNo() const { return heartNo; }
    // Also clears the pending combo heart.
    void setHeartNo(int n);
    int HeartLevel() const { return heartLevel; }
    void setHeartLevelBy(int n) { heartLevel += n; }
    int getYellowHeart() const { return yellowHeart; }
    // The combo count the heart counter shows.
    int getShownComboCount() const { return shownComboCount; }
    bool getIsFirstHeart() const { return isFirstHeart; }
    void setIsFirstHeart(bool value) { isFirstHeart = value; }
    bool hasReward() const { return _hasReward; }
    void setHasReward(bool value) { _hasReward = value; }
    int getTotalHeartPacket() const { return totalHeartPacket; }
    void setTotalHeartPacket(int value) { totalHeartPacket = value; }
    int getHeartPressAmount() const { return heartPressAmount; }
    void setHeartPressAmount(int value) { heartPressAmount = value; }
    int getDailyHeartCollected() const { return dailyHeartCollected; }
    void setDailyHeartCollected(int value) { dailyHeartCollected = value; }
    int getTotalAnimalFound() const { return totalAnimalFound; }
    void setTotalAnimalFound(int value) { totalAnimalFound = value; }
    int getHaveNewAnimal() const { return haveNewAnimal; }
    void setHaveNewAnimal(int value) { haveNewAnimal = value; }
    bool getHasFreeAnimal() const { return hasFreeAnimal; }
    void setHasFreeAnimal() { hasFreeAnimal = true; }
    engine::Point getCurrentHeartLocation() const { return currentHeartLocation; }
    void setCurrentHeartLocation(engine::Point value) { currentHeartLocation = value; }
    float getInitialScale() const { return initialScale; }
    float getHeartScale() const { return heartScale; }

    // Stockpile: gains are capped at HEART_STOCKPILE_MAX.
    bool enoughHeartPress(int amount) const { return heartPressAmount >= amount; }
    void gainHeartPress(int n);
    // Empties the stockpile, whatever the amount.
    void spendHeartPress(int amount);
    // Above 999, or by kind: 0 above 950, 1 above 800, 2 above 600.
    bool isHeartStockMax(int kind) const;
    // The daily tap: 10 hearts into the stockpile, at most 400 a day; false
    // when today's are taken.
    bool collectDailyHeart();
    int dailyHeartLeft();
    void resetDailyHeart() { dailyHeartCollected = 0; }

    // Animal catalogue.
    engine::Dictionary* getAnimalDict() const { return animalDict; }
    engine::Dictionary* getMutantAnimalDict() const { return mutantAnimalDict; }
    engine::Dictionary* getAnimalCategoryDict() const { return animalCategoryDict; }
    // The normal animals of a tier (1 to 5), in the table's order; null
    // outside 1 to 5.
    engine::Array* getAnimalTierArray(int tier) const;
    // The size of a tier's list; 1 outside 1 to 5.
    int getAnimalTierCount(int tier) const;
    // The first tier whose list holds the id; 0 when none does.
    int getAnimalTierFromID(int id) const;
    // Different normal animals of a tier in the collection; 0 when none.
    int getCurrentTierUnlock(int tier) const;
    // Recounts the tier counts from the collection and the "Tier" of each
    // animal's record in "Normal".
    void updateTierUnlockAmount();

    // The colour of a tier's labels.
    static engine::Color3B getTierColor(int tier);
    // The id text of the animal whose "Display Name" matches (any case),
    // normal animals first; "-1" when none does.
    std::string getAnimalIDFromDispName(const std::string& name) const;

    // The collection: animal id -> integer quantity.
    engine::Dictionary* getAnimalUnlockDict() const { return animalUnlockDict; }
    void setAnimalUnlockDict(engine::Dictionary* value);
    // The sum of all quantities.
    int getAnimalQuantity() const;
    // Different animals held.
    int animalUnlockDictCount() const;
    // Adds `delta` to the quantity of `id` (0 when not held); a quantity
    // never drops below 0.
    void setAnimalQuantityBy(int delta, int id);
    void unlockAnimal(int id);
    void removeAnimalFromUnlockDict(int id);
    void clearAnimals();
    // One more of an animal from elsewhere (a trade): the tier counts are
    // rebuilt and a normal animal's tier achievement is checked.
    void addAnimalWithAchievementCheck(int id);

    // The next heart's full scale: the whole part of the "Scale" of the
    // "HeartScale" entry numbered heartNo + 1.
    void setHeartScalingParams();
    // A line of "ReleaseText" picked at random; empty without any.
    std::string getRandomReleaseText() const;

    // Drawing (HeartRewardSystemNodes.cpp). The head-up display's heart
    // counter, eleven hearts along the top (an empty node until the first
    // heart); the collected ones blink unless `noBlink`. Its row is this
    // far below the top of the window, just under the top bar.
    static constexpr float COUNTER_BELOW_TOP = 37.0f;
    engine::Node* updateHeartCounterUI(bool noBlink);
    // The full set's celebration, one node that removes its parts as they
    // end.
    engine::Node* runMaxHeartAnimation();

    // Saved objects.
    PlistDictionary toMap() override;
    void acceptVisitor(Deserializer& deserializer) override;
    // The saved keys' table (HeartRewardSystem.cpp).
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }

protected:
    HeartRewardSystem() = default;

    // The "Heart" entry at an index, or null.
    engine::Dictionary* heartEntry(int index) const;
    void reportTableFaults() const;
    // The heart's cell is still a residence.
    bool heartResidenceStands() const;

    // Saved.
    engine::Dictionary* animalUnlockDict = nullptr;
    int heartLevel = 0;
    bool unlocked = false;
    int heartNo = 0;
    int yellowHeart = 0;
    bool isFirstHeart = true;
    bool _hasReward = false;
    int totalHeartPacket = 0;
    int heartPressAmount = 0;
    int dailyHeartCollected = 0;
    int totalAnimalFound = 0;
    int haveNewAnimal = 0;
    bool hasFreeAnimal = false;

    // This run only.
    bool heartActive = false;
    bool comboPending = false;
    int shownComboCount = 0;
    bool firstHeartOfRun = true;
    bool hasGoldenHeartReward = false;
    engine::Point currentHeartLocation;
    float heartTimer = 0.0f;
    float nextHeartTime = 0.0f;
    int rememberedRow = -1;
    float heartScale = 0.0f;
    float initialScale = 0.0f;

    // Tables.
    engine::Array* heartRewardTable = nullptr;
    engine::Dictionary* heartScaleDict = nullptr;
    engine::Array* releaseTexts = nullptr;
    engine::Array* animalTierChances = nullptr;
    engine::Dictionary* animalDict = nullptr;
    engine::Dictionary* mutantAnimalDict = nullptr;
    engine::Dictionary* animalCategoryDict = nullptr;
    engine::Array* tierArrays[TIER_COUNT] = {};
    // Tier -> integer count of different normal animals held.
    engine::Dictionary* tierUnlockDict = nullptr;
};
