// The save map's keys and held types, the bytes of the save file, reading it
// with an independent property-list reader, and writing that never harms the
// previous save.

#include "SaveCity.h"
#include "SaveTestSupport.h"

#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "engine/base/Array.h"
#include "progression/SpinRewardSystem.h"
#include "progression/NewsFeedSystem.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Compares the exact held type, with no conversion: an int where a float is expected fails, and so
// does a missing key.
template <typename T>
bool holds(const PlistDictionary& map, const char* key)
{
    auto found = map.find(key);
    return found != map.end() && found->second.type() == typeid(T);
}

// Holds a pointer because std::type_info cannot be copied; typeid results live until the program
// ends, so the addresses stay valid. Compare the objects and not the pointers, since one type may
// have more than one type_info object.
struct HeldType {
    const char* key;
    const std::type_info* type;
};

// Keys written by every save, with the type each holds.
const HeldType kAlwaysWritten[] = {
    {"OBJECT_ID_KEY", &typeid(long long)},
    {"allTerrain", &typeid(PlistArray)},
    {"allHuman", &typeid(PlistArray)},
    {"queueNewHuman", &typeid(PlistDictionary)},
    {"townHallPosition", &typeid(PlistDictionary)},
    {"lastGameLayerPosition", &typeid(PlistDictionary)},
    {"lastGameLayerScale", &typeid(float)},
    {"friendsVisited", &typeid(PlistArray)},
    {"money", &typeid(double)},
    {"bux", &typeid(int)},
    {"muzenium", &typeid(int)},
    {"lifeTimeMuzeniumGain", &typeid(int)},
    {"lifeTimeMuzeniumSpent", &typeid(int)},
    {"lifeTimeBuxGain", &typeid(int)},
    {"lifeTimeBuxSpend", &typeid(int)},
    {"lifeTimeBuxPurchased", &typeid(int)},
    {"lifeTimeMoneyGain", &typeid(double)},
    {"lifeTimeMoneySpent", &typeid(double)},
    {"lifeTimeMoneyPurchased", &typeid(double)},
    {"versionList", &typeid(PlistArray)},
    {"buildingUnlockDic", &typeid(PlistDictionary)},
    {"numBuildingDict", &typeid(PlistDictionary)},
    {"jobsUnlockDic", &typeid(PlistDictionary)},
    {"allJobsSpliceAvailablity", &typeid(PlistArray)},
    {"jobsCategoryAvailablity", &typeid(PlistArray)},
    {"jobsCategoryUnlockArray", &typeid(PlistArray)},
    {"buildingInCategory", &typeid(PlistArray)},
    {"unlockMutant", &typeid(bool)},
    {"dateGiftSet", &typeid(int)},
    {"mCitizen", &typeid(int)},
    {"fCitizen", &typeid(int)},
    {"jobsFound", &typeid(int)},
    {"visitTreeBonusZenium", &typeid(int)},
    {"miscSaveDictionary", &typeid(PlistDictionary)},
    {"creditsRewardDict", &typeid(PlistDictionary)},
    {"residenceUnlockDict", &typeid(PlistDictionary)},
    {"totalHeartPacketBoost", &typeid(int)},
    {"totalPaintClick", &typeid(int)},
    {"totalTreeRewardCollected", &typeid(int)},
    {"totalCasinoSpin", &typeid(int)},
    {"currentBG", &typeid(int)},
    {"tutorialBOOL", &typeid(bool)},
    {"visitTutorialState", &typeid(int)},
    {"tradeTutorialState", &typeid(int)},
    {"pendingTerrainForFreeBuilding", &typeid(int)},
    {"scheduledFreeBuilding", &typeid(int)},
    {"freeBuildingAtAdjustment", &typeid(int)},
    {"scheduledAstroFree", &typeid(int)},
    {"timeDiff", &typeid(double)},
    {"emergencyNewsTime", &typeid(float)},
    {"emergencyNewsShown", &typeid(bool)},
    {"currentSeason", &typeid(int)},
    {"heartReward", &typeid(PlistDictionary)},
    {"treeCollectiblePlist", &typeid(PlistDictionary)},
    {"newsFeed", &typeid(PlistDictionary)},
    {"expandTerrainPlist", &typeid(PlistDictionary)},
    {"achievementSys", &typeid(PlistDictionary)},
    {"missionSys", &typeid(PlistDictionary)},
    {"vacationSys", &typeid(PlistDictionary)},
    {"spinRewardSys", &typeid(PlistDictionary)},
};

// Together with kAlwaysWritten this is the full list of root keys the first test accepts, so a new
// root key must be added to one of the two. A key belongs here if some state leaves it out of the
// save.
const char* const kConditional[] = {"haveNewHuman",  "humanInAltar",  "markResidenceSlotArray",
                                    "tutorialCount", "haveEasterEvent", "haveWinterEvent",
                                    "useHeartForStimulate", "truncateMoney", "owner", "ownerName"};

// Adds two ways of looking at a save to the common fixture: its XML text with the changing ids
// taken out, and its contents as Python's plistlib sees and edits them.
class SaveFileTest : public SaveTest {
protected:
    // The XML text of a save map without the object ids, which a load draws
    // anew for every object it does not track.
    static std::string withoutObjectIds(const PlistDictionary& map)
    {
        // Relies on the writer putting a key on one line and its value on the next: the line
        // naming an object id is dropped, and skipNext drops the value after it. Two maps that
        // differ in nothing but ids then give equal text.
        std::string text;
        Plist::writePlistXML(text, map, Plist::kSavePrecision);
        std::istringstream lines(text);
        std::string line;
        std::string out;
        bool skipNext = false;
        while (std::getline(lines, line)) {
            if (skipNext) {
                skipNext = false;
                continue;
            }
            if (line.find(Serializable::OBJECTID_KEY) != std::string::npos ||
                line.find(SharedData::OBJECTID_KEY) != std::string::npos) {
                skipNext = true;
                continue;
            }
            out += line + "\n";
        }
        return out;
    }

    // Runs `body` on the main save as Python's plistlib reads it (as `m`,
    // unscrambled), then writes `m` back scrambled alike; what it printed.
    std::string editSaveInPython(const std::string& body)
    {
        // XOR with the same mask undoes itself, so one `mix` serves both to unscramble and to
        // scramble. The body is pasted in front of the writing line, so it must end with a
        // newline, and what it prints becomes the return value.
        const std::string script =
            "import plistlib, sys\n"
            "key = int(sys.argv[2])\n"
            "mix = lambda data: bytes(b ^ ((key + i) & 0xff) for i, b in enumerate(data))\n"
            "m = plistlib.loads(mix(open(sys.argv[1], \"rb\").read()))\n" +
            body + "open(sys.argv[1], \"wb\").write(mix(plistlib.dumps(m)))\n";
        // Under `python -c` the script's own arguments begin at sys.argv[1]: first the path, then
        // the key in decimal.
        return runPython(script, mainSave() + " " + std::to_string(SharedData::encryptionKey));
    }

    // Runs the Python interpreter of the build on a script; its output.
    static std::string runPython(const std::string& script, const std::string& args)
    {
        // The script goes to the shell inside single quotes, so it must not contain one itself;
        // the scripts here use double quotes throughout. The arguments are not quoted, so a path
        // among them must hold no spaces or shell characters.
        const std::string command = std::string(GF_PYTHON) + " -c '" + script + "' " + args;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            return std::string();
        }
        std::string out;
        char buffer[4096];
        // fread returns 0 at the end of the output, which ends the loop. The count is passed to
        // append because the buffer has no terminating null.
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
            out.append(buffer, n);
        }
        // A script that raises, for instance through a failed assert, exits with a non-zero
        // status. The prefix then makes the caller's comparison fail, and the message shows what
        // had been printed up to that point.
        return ::pclose(pipe) == 0 ? out : "python failed: " + out;
    }
};

// Checks the root of the map in both directions: the expected keys are there with their exact
// types, and no key outside the two tables is.
TEST_F(SaveFileTest, ANewGameWritesEveryAlwaysKeyWithItsTypeAndNoConditionalOneButTheTutorialStep)
{
    const PlistDictionary map = state()->toMap();
    for (const HeldType& held : kAlwaysWritten) {
        auto found = map.find(held.key);
        // Has to be an ASSERT: the next line reads through `found`, which must not be the end
        // iterator.
        ASSERT_NE(found, map.end()) << held.key;
        EXPECT_TRUE(found->second.type() == *held.type) << held.key << " holds " << found->second.type().name();
    }
    for (const char* key : kConditional) {
        // The one conditional key a new game does write, since the tutorial has begun; it is left
        // out once the count is -1, as the next test shows.
        if (std::string(key) == "tutorialCount") {
            EXPECT_TRUE(holds<int>(map, key)) << "a new game is at tutorial step 1";
        } else {
            EXPECT_EQ(map.count(key), 0u) << key;
        }
    }
    // Nothing else is written at the root.
    std::set<std::string> known;
    for (const HeldType& held : kAlwaysWritten) {
        known.insert(held.key);
    }
    known.insert(std::begin(kConditional), std::end(kConditional));
    for (const auto& entry : map) {
        EXPECT_TRUE(known.count(entry.first)) << "unexpected key " << entry.first;
    }
}

// Uses 12 clones because build() fills the announced and altar roles only from eight upwards; with
// fewer, haveNewHuman and humanInAltar would not be set by the city.
TEST_F(SaveFileTest, ConditionalKeysAreWrittenOnceTheirFieldIsSet)
{
    SharedData* s = state();
    savecity::build(s, 20, 12);
    s->setHaveEasterEvent(true);
    s->setHaveWinterEvent(true);
    s->setUseHeartForStimulate(true);
    s->setTruncateMoney(true);
    SharedData::setOwner("uid-1");
    SharedData::setOwnerName("Ada");
    PlistDictionary map = s->toMap();
    EXPECT_TRUE(holds<PlistDictionary>(map, "haveNewHuman"));
    EXPECT_TRUE(holds<PlistDictionary>(map, "humanInAltar"));
    EXPECT_TRUE(holds<PlistArray>(map, "markResidenceSlotArray"));
    for (const char* flag : {"haveEasterEvent", "haveWinterEvent", "useHeartForStimulate", "truncateMoney"}) {
        // The type is asserted first because any_cast to another type throws, which would hide
        // which flag was wrong.
        ASSERT_TRUE(holds<bool>(map, flag)) << flag;
        EXPECT_TRUE(boost::any_cast<bool>(map[flag])) << flag;
    }
    EXPECT_TRUE(holds<std::string>(map, "owner"));
    EXPECT_TRUE(holds<std::string>(map, "ownerName"));
    // The current mark only: a point, then its slot index.
    const auto& marks = boost::any_cast<const PlistArray&>(map["markResidenceSlotArray"]);
    // build() put ten marks, twenty entries, into the array, so a size of two shows that the rest
    // were left out. The ASSERT also guards the two index accesses after it.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_TRUE(marks[0].type() == typeid(PlistDictionary));
    EXPECT_TRUE(marks[1].type() == typeid(int));

    // A finished tutorial (-1) is not written.
    s->setTutorialCount(-1);
    EXPECT_EQ(s->toMap().count("tutorialCount"), 0u);
}

// A saved position of (0, 0) stands for the centre of the map. The test follows it both ways: the
// centre is written as zero, and zero read from the file becomes the centre again.
TEST_F(SaveFileTest, ATownHallAtTheCentreIsSavedAsZeroWithoutMovingIt)
{
    SharedData* s = state();
    const engine::Point centre = s->getCenterPoint();
    // If the centre were itself (0, 0), the checks for zero below would hold without any
    // translation, so the test first makes sure the two differ.
    ASSERT_NE(centre, engine::Point(0, 0));
    ASSERT_EQ(s->getTownHallPosition(), centre);
    const PlistDictionary map = s->toMap();
    const auto& saved = boost::any_cast<const PlistDictionary&>(map.at("townHallPosition"));
    EXPECT_DOUBLE_EQ(boost::any_cast<double>(saved.at("x")), 0.0);
    EXPECT_DOUBLE_EQ(boost::any_cast<double>(saved.at("y")), 0.0);
    // Saving does not change the game.
    EXPECT_EQ(s->getTownHallPosition(), centre);

    ASSERT_TRUE(Utilities::saveGame());
    ASSERT_TRUE(Utilities::loadGame(""));
    // Asks for the state again after the load instead of using `s` from before it.
    EXPECT_EQ(state()->getTownHallPosition(), state()->getCenterPoint());
}

// Rebuilds the expected bytes from the live state and compares them one by one with the file,
// first for a small city and then for one written over an existing save.
TEST_F(SaveFileTest, TheFileIsTheScrambledXmlOfTheSaveMapAndNothingElse)
{
    // An ASSERT inside a lambda returns from the lambda only, so after a failure here the test
    // goes on with its next step. The map is taken after the write, which works because saving
    // leaves the state unchanged.
    const auto expectTheScrambledMap = [&](const char* city) {
        std::vector<char> text;
        Plist::writePlistXML(text, state()->toMap(), Plist::kSavePrecision);
        const std::vector<char> stored = readBytes(mainSave());
        ASSERT_EQ(stored.size(), text.size()) << city;
        // The mask is the low byte of key plus position, so it rises by one per byte and repeats
        // after 256. XOR keeps the length, which is why the sizes can be compared before the
        // contents.
        const auto mask = [](std::size_t i) {
            return static_cast<char>((SharedData::encryptionKey + static_cast<int>(i)) & 0xff);
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            ASSERT_EQ(stored[i], static_cast<char>(text[i] ^ mask(i))) << city << ", byte " << i;
        }
        EXPECT_EQ(std::string(text.begin(), text.begin() + 5), "<?xml") << city;
    };
    savecity::build(state(), 60, 30);
    ASSERT_TRUE(state()->writeSaveFile(mainSave().c_str()));
    expectTheScrambledMap("a small city");
    // No temporary file is left behind.
    EXPECT_EQ(filesStartingWith("SharedData.plist").size(), 1u);

    // Cells and clones enough to be made and written in parts, over the first
    // save; the save replaced stays beside it, for the next save to write over.
    SharedData::forceKill();
    // The state was dropped just before, so this city starts from an empty one and does not stack
    // on the 60 cells above.
    savecity::build(state(), 700, 300);
    ASSERT_TRUE(state()->writeSaveFile(mainSave().c_str()));
    expectTheScrambledMap("a city written in parts");
    EXPECT_EQ(filesStartingWith("SharedData.plist").size(), 2u);
}

// Shows that the save is a standard property list under the mask, readable without the game's own
// parser.
TEST_F(SaveFileTest, PythonsPlistReaderReadsTheUnscrambledSave)
{
    SharedData* s = state();
    savecity::build(s, 50, 20);
    ASSERT_TRUE(s->gainMoney(500.25, false));
    ASSERT_TRUE(Utilities::saveGame());

    // Reads values of several kinds at several depths: numbers at the root, lengths of arrays, a
    // name inside the first clone, a coordinate, a flag and a value within a saved system.
    const std::string script =
        "import plistlib, sys\n"
        "data = open(sys.argv[1], \"rb\").read()\n"
        "key = int(sys.argv[2])\n"
        "plain = bytes(b ^ ((key + i) & 0xff) for i, b in enumerate(data))\n"
        "m = plistlib.loads(plain)\n"
        "print(repr(m[\"money\"]), m[\"bux\"], m[\"muzenium\"], len(m[\"allTerrain\"]), len(m[\"allHuman\"]),\n"
        "      m[\"allHuman\"][0][\"name\"], m[\"townHallPosition\"][\"x\"], m[\"tutorialBOOL\"],\n"
        "      sorted(m[\"jobsUnlockDic\"])[0], m[\"spinRewardSys\"][\"spinType\"])\n";
    const std::string out = runPython(script, mainSave() + " " + std::to_string(SharedData::encryptionKey));
    std::ostringstream expected;
    // A new game has 19500 money, and 500.25 more gives 20000.25. The rest follows from the city:
    // 50 cells, 20 clones, the first named \"Clone 0\", and spin type 2. The town hall is at the
    // centre, so its x is 0.0. The job key 0 does not come from build(), whose own keys start at
    // 2.
    expected << "20000.25 " << s->getBux() << " " << s->getMuzenium() << " 50 20 Clone 0 0.0 True 0 2\n";
    EXPECT_EQ(out, expected.str());
}

// Sets the fields through the system's own methods, reads them in Python, changes two there and
// loads the result. The changed values prove that the load takes them from the file and not from
// what was still in memory.
TEST_F(SaveFileTest, TheHeartSystemRoundTripsThroughTheFileAndPythonsPlistReader)
{
    SharedData* s = state();
    savecity::build(s, 30, 6);
    HeartRewardSystem* hearts = s->getHeartReward();
    hearts->unlockHeartReward();
    hearts->setHeartLevelBy(3);
    // The city had set 9 hearts, 4 packets and 2 collected; this and the settings below replace
    // those, so the expected text depends on this test's own numbers.
    hearts->setHeartNo(6);
    hearts->setHasReward(true);
    hearts->setTotalHeartPacket(9);
    hearts->setHeartPressAmount(0);
    // Goes past the limit on purpose: 1200 presses are gained from 0, and both the file and the
    // loaded system show 1000.
    hearts->gainHeartPress(1200);
    hearts->setDailyHeartCollected(0);
    ASSERT_TRUE(hearts->collectDailyHeart());
    hearts->clearAnimals();
    // The amount comes first and the animal's id second: the file shows 12 with 3 and 95 with 1.
    hearts->setAnimalQuantityBy(3, 12);
    hearts->setAnimalQuantityBy(1, 95);
    hearts->setTotalAnimalFound(4);
    hearts->setHasFreeAnimal();
    ASSERT_TRUE(Utilities::saveGame());

    // The file as another reader sees it; the reader then changes the set's
    // count and an animal and writes it back, scrambled alike.
    const std::string out = editSaveInPython(
        "h = m[\"heartReward\"]\n"
        "print(h[\"com.quillmarsh.glimmerfolk.classname\"], h[\"unlocked\"], h[\"heartLevel\"], h[\"heartNo\"], h[\"hasReward\"],\n"
        "      h[\"totalHeartPacket\"], h[\"heartPressAmount\"], h[\"dailyHeartCollected\"],\n"
        "      sorted(h[\"animalUnlockDict\"].items()), h[\"totalAnimalFound\"], h[\"hasFreeAnimal\"], h[\"isFirstHeart\"])\n"
        "h[\"heartNo\"] = 2\n"
        "h[\"animalUnlockDict\"][\"40\"] = 5\n");
    EXPECT_EQ(out, "com.quillmarsh.glimmerfolk.HearRewardSystem True 3 6 True 9 1000 10 [('12', 3), ('95', 1)] 4 "
                   "True True\n");

    ASSERT_TRUE(Utilities::loadGame(""));
    HeartRewardSystem* loaded = state()->getHeartReward();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isHeartSystemUnlocked());
    EXPECT_EQ(loaded->HeartLevel(), 3);
    EXPECT_EQ(loaded->HeartNo(), 2);
    EXPECT_EQ(loaded->heartSetSize(), 8);
    EXPECT_TRUE(loaded->hasReward());
    EXPECT_EQ(loaded->getTotalHeartPacket(), 9);
    EXPECT_EQ(loaded->getHeartPressAmount(), 1000);
    EXPECT_EQ(loaded->getDailyHeartCollected(), 10);
    // 3 of animal 12, 1 of animal 95 and the 5 of animal 40 added by the reader make 9 animals of
    // 3 kinds.
    EXPECT_EQ(loaded->getAnimalQuantity(), 9);
    EXPECT_EQ(loaded->animalUnlockDictCount(), 3);
    EXPECT_EQ(loaded->getCurrentTierUnlock(loaded->getAnimalTierFromID(40)) > 0, true);
    EXPECT_TRUE(loaded->getHasFreeAnimal());
    // Nothing of the run is saved: no heart is up after a load.
    EXPECT_FALSE(loaded->isHeartActive());
    EXPECT_EQ(loaded->getCurrentHeartLocation(), engine::Point(0, 0));
}

// Covers a pending arcade prize next to a finished gift. A flag that is not set has no key in the
// file, so the script asks whether hasgiftReward is present instead of reading it, which would
// raise.
TEST_F(SaveFileTest, TheSpinSystemRoundTripsThroughTheFileAndPythonsPlistReader)
{
    SharedData* s = state();
    savecity::build(s, 30, 6);
    SpinRewardSystem* spins = s->getSpinRewardSys();
    spins->setArcadeReward(true);
    spins->setActiveArcadeRewardIndex(3);
    // The city left gift index 4 active; this call ends that gift, which the file shows as index
    // -1 and no hasgiftReward key.
    spins->activeGiftRewardIndexDone();
    spins->setSpinType(2);
    spins->setActiveCasinoRewardIndex(4);
    spins->setRegularSpinTime(250);
    ASSERT_TRUE(Utilities::saveGame());

    // Another reader sees the pending arcade prize and the wait, and no gift
    // flag; it then ends the wait and writes the file back, scrambled alike.
    const std::string out = editSaveInPython(
        "h = m[\"spinRewardSys\"]\n"
        "print(h[\"com.quillmarsh.glimmerfolk.classname\"], h[\"hasReward\"], \"hasgiftReward\" in h,\n"
        "      h[\"activeRewardIndex\"], h[\"activeGiftRewardIndex\"], h[\"spinType\"], h[\"activeCasinoRewardIndex\"],\n"
        "      h[\"regularSpinTime\"])\n"
        "h[\"regularSpinTime\"] = 0\n"
        "h[\"hasgiftReward\"] = True\n");
    EXPECT_EQ(out, "com.quillmarsh.glimmerfolk.SpinRewardSystem True False 3 -1 2 4 250\n");

    ASSERT_TRUE(Utilities::loadGame(""));
    SpinRewardSystem* loaded = state()->getSpinRewardSys();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->hasArcadeReward());
    EXPECT_EQ(loaded->getActiveArcadeRewardIndex(), 3);
    // The flag and the index load independently: the reader switched the gift on but left its
    // index at -1, and both come back just so.
    EXPECT_TRUE(loaded->hasGiftReward());
    EXPECT_EQ(loaded->getActiveGiftRewardIndex(), -1);
    EXPECT_EQ(loaded->getSpinType(), 2);
    EXPECT_EQ(loaded->getActiveCasinoRewardIndex(), 4);
    EXPECT_EQ(loaded->getRegularSpinTime(), 0);
    // The tables are the game's, not the save's.
    EXPECT_GT(loaded->getCasinoRewardArray()->count(), 0u);
}

// Follows progress, rewards waiting to be claimed and counters through the file. Ids are numbers
// in the game and decimal text in the file, so achievement 22 is read in Python as \"22\".
TEST_F(SaveFileTest, TheAchievementSystemRoundTripsThroughTheFileAndPythonsPlistReader)
{
    SharedData* s = state();
    savecity::build(s, 30, 6);
    AchievementSystem* achievements = s->getAchievementSys();
    // Clears progress, claims and the spin counter first. The city had set 11 spins, so without
    // the reset the two added below would give 13 and not the 2 of 5 that makes 40 percent.
    achievements->resetAchievement();
    achievements->getRewardClaimDict()->removeAllObjects();
    achievements->setArcadeSpinAmount(0);
    achievements->setDeleteTerrainOnce();       // unlocked, its reward waiting
    achievements->addArcadeSpinAmountBy(2);     // 2 of 5: 40 percent
    achievements->addSkyFireworkTimeBy(61.5f);  // kept whole; unlocks 62, its reward waiting too
    achievements->setCasinoChurchProProgress(true);
    achievements->setGcID(engine::String::create("gc-29"));
    ASSERT_TRUE(Utilities::saveGame());

    // Another reader sees ids as decimal keys; it changes a percent and a
    // counter and writes the file back, scrambled alike.
    const std::string out = editSaveInPython(
        "a = m[\"achievementSys\"]\n"
        "p = a[\"achievementProgressDict\"]\n"
        "print(a[\"com.quillmarsh.glimmerfolk.classname\"], p[\"22\"], p[\"49\"], p[\"62\"],\n"
        "      sorted(a[\"rewardClaimDict\"].items()), a[\"arcadeSpinAmount\"], a[\"skyFireworksTime\"],\n"
        "      a[\"casinoChurchProProgress\"], a[\"gcID\"])\n"
        "p[\"23\"] = 100\n"
        "a[\"numTradeDone\"] = 4\n");
    EXPECT_EQ(out, "com.quillmarsh.glimmerfolk.achievementsystem 100 40 100 [('22', 'n'), ('62', 'n')] 2 61 True gc-29\n");

    ASSERT_TRUE(Utilities::loadGame(""));
    AchievementSystem* loaded = state()->getAchievementSys();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isAchievementUnlock(22));
    EXPECT_TRUE(loaded->isAchievementUnlock(23));
    EXPECT_FALSE(loaded->isAchievementUnlock(49));
    EXPECT_FALSE(loaded->isRewardClaim(22));
    // The one-time flags come back from the progress, the reader's too.
    EXPECT_TRUE(loaded->getDeleteTerrainOnce());
    // Achievement 23 was set to 100 by the reader alone, so this flag can only have been worked
    // out from the progress on load.
    EXPECT_TRUE(loaded->getMoveTerrainOnce());
    EXPECT_EQ(loaded->getArcadeSpinAmount(), 2);
    EXPECT_EQ(loaded->getSkyFireworksTime(), 61);
    EXPECT_EQ(loaded->getNumTradeDone(), 4);
    EXPECT_TRUE(loaded->getCasinoChurchProProgress());
}

// Exercises dictionaries nested in dictionaries, with outer keys given as ints and inner keys both
// as text (the cells) and as ints (the marks). In the file all of them are text, and after the
// load the lookups with the original kind of key must still work.
TEST_F(SaveFileTest, TheMissionSystemRoundTripsThroughTheFileAndPythonsPlistReader)
{
    SharedData* s = state();
    savecity::build(s, 30, 6);
    MissionSystem* missions = s->getMissionSys();
    missions->getMissionShownDict()->setObject(engine::Integer::create(5), 1);
    missions->getMissionShownDict()->setObject(engine::Integer::create(-1), 5);
    missions->getUniqueDoneDict()->setObject(engine::Integer::create(1), 7);
    auto* cells = engine::Dictionary::create();
    cells->setObject(engine::Integer::create(19), "1");
    missions->getMissionReqDoneDict()->setObject(cells, 5);
    missions->getSlotSkipMissionDict()->setObject(engine::Integer::create(2929), 4);
    auto* marks = engine::Dictionary::create();
    marks->setObject(engine::Integer::create(25), 3);
    missions->getMarkDict()->setObject(marks, 4);
    // The city had set 17 missions done, so the counter goes back to 0 before two are added; the
    // reader then sees 2.
    missions->setTotalMissionDone(0);
    missions->addTotalMissionDoneBy(2);
    missions->setActualRewardString("TR12");
    ASSERT_TRUE(Utilities::saveGame());

    // Another reader sees ids and cells as decimal keys; it records a second
    // cell and a third mission done and writes the file back.
    const std::string out = editSaveInPython(
        "ms = m[\"missionSys\"]\n"
        "print(ms[\"com.quillmarsh.glimmerfolk.classname\"], sorted(ms[\"missionShownDict\"].items()),\n"
        "      ms[\"uniqueDoneDict\"], ms[\"missionReqDoneDict\"], ms[\"slotSkipMissionDict\"], ms[\"markDict\"],\n"
        "      ms[\"totalMissionDone\"], ms[\"actualRewardString\"])\n"
        "ms[\"missionReqDoneDict\"][\"5\"][\"2\"] = 20\n"
        "ms[\"totalMissionDone\"] = 3\n");
    EXPECT_EQ(out, "com.quillmarsh.glimmerfolk.missionsystem [('1', 5), ('5', -1)] {'7': 1} {'5': {'1': 19}} "
                   "{'4': 2929} {'4': {'3': 25}} 2 TR12\n");

    ASSERT_TRUE(Utilities::loadGame(""));
    MissionSystem* loaded = state()->getMissionSys();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->hasReward());
    EXPECT_EQ(loaded->getTotalMissionDone(), 4);
    auto* done = engine::dynamicCast<engine::Dictionary>(loaded->getMissionReqDoneDict()->objectForKey(5));
    ASSERT_NE(done, nullptr);
    // Cell \"2\" was added by the reader, so finding it shows that the inner dictionary was read
    // from the file.
    EXPECT_NE(done->objectForKey("2"), nullptr);
    auto* loadedMarks = engine::dynamicCast<engine::Dictionary>(loaded->getMarkDict()->objectForKey(4));
    ASSERT_NE(loadedMarks, nullptr);
    EXPECT_NE(loadedMarks->objectForKey(3), nullptr);
    EXPECT_NE(loaded->getMissionShownDict()->objectForKey(1), nullptr);
    // A save without a pending reward has no reward key.
    loaded->setRewardDone();
    EXPECT_EQ(loaded->toMap().count(MissionSystem::ACTUALREWARDSTRING_KEY), 0u);
}

// Tests the switch in both directions: off in the file and turned on by the reader, then off again
// through an ordinary save and load.
TEST_F(SaveFileTest, TheNewsTickersSwitchRoundTripsThroughTheFileAndPythonsPlistReader)
{
    SharedData* s = state();
    savecity::build(s, 30, 6);
    NewsFeedSystem* news = s->getNewsFeed();
    // The city has already switched the ticker off. Enabling it first gives the toggle a known
    // start, so one toggle ends at off.
    news->enableNewsFeed();
    news->addNewsFeedStory("A STORY NOT SAVED");
    news->toogleNewsFeed();
    ASSERT_FALSE(news->isEnabled());
    ASSERT_TRUE(Utilities::saveGame());

    // The reader sees the bare class name and the one key; it switches the
    // ticker on again and writes the file back, scrambled alike.
    const std::string out = editSaveInPython(
        "n = m[\"newsFeed\"]\n"
        "print(sorted(k for k in n if not k.endswith(\".objectid\")), n[\"com.quillmarsh.glimmerfolk.classname\"], n[\"isenabled\"])\n"
        "n[\"isenabled\"] = True\n");
    EXPECT_EQ(out, "['com.quillmarsh.glimmerfolk.classname', 'isenabled'] com.quillmarsh.glimmerfolk False\n");

    ASSERT_TRUE(Utilities::loadGame(""));
    NewsFeedSystem* loaded = state()->getNewsFeed();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isEnabled());
    // Nothing else is saved: the queue starts empty.
    EXPECT_TRUE(loaded->isNewsFeedEmpty());

    loaded->disableNewsFeed();
    ASSERT_TRUE(Utilities::saveGame());
    ASSERT_TRUE(Utilities::loadGame(""));
    EXPECT_FALSE(state()->getNewsFeed()->isEnabled());
}

// Loads the same save twice, once as XML and once as a binary list, and compares the two resulting
// states.
TEST_F(SaveFileTest, AScrambledBinaryPropertyListLoadsLikeTheXmlForm)
{
    SharedData* s = state();
    savecity::build(s, 80, 40);
    ASSERT_TRUE(s->spendBux(3));
    Utilities::setFirstRun(true);
    ASSERT_TRUE(s->writeSaveFile(mainSave().c_str()));

    // plistlib writes the same tree as a binary property list, scrambled alike.
    const std::string binary = dir_.path() + "binary-save";
    // The output path is the second argument here, so the key moves to the third. The XML save is
    // left as it is and the binary form goes to a file of its own.
    const std::string script =
        "import plistlib, sys\n"
        "key = int(sys.argv[3])\n"
        "mix = lambda data: bytes(b ^ ((key + i) & 0xff) for i, b in enumerate(data))\n"
        "m = plistlib.loads(mix(open(sys.argv[1], \"rb\").read()))\n"
        "out = plistlib.dumps(m, fmt=plistlib.FMT_BINARY)\n"
        "assert out.startswith(b\"bplist00\")\n"
        "open(sys.argv[2], \"wb\").write(mix(out))\n";
    // The script prints nothing, so any text at all means failure, including the prefix
    // runPython() adds when the assert on the binary header does not hold.
    ASSERT_EQ(runPython(script, mainSave() + " " + binary + " " + std::to_string(SharedData::encryptionKey)), "");

    ASSERT_TRUE(Utilities::loadGame(""));
    const std::string fromXml = withoutObjectIds(SharedData::getInstance()->toMap());
    ASSERT_TRUE(Utilities::loadGame(binary));
    // Object ids are taken out because untracked objects get new ones on each load. EXPECT_TRUE on
    // the comparison keeps a failure from printing two whole save files.
    EXPECT_TRUE(withoutObjectIds(state()->toMap()) == fromXml) << "the binary form loads another state";
    // The city does not touch the bux, so a new game's 25 less the 3 spent leaves 22.
    EXPECT_EQ(state()->getBux(), 22);
    EXPECT_EQ(state()->getAllTerrain()->count(), 80u);
}

// Files that must not load, each leaving a new game behind.
struct Unloadable {
    // Becomes the last part of the test's name, so it must be unique in the table and consist of
    // letters and digits.
    const char* name;
    // Gets the plain XML of a good save and returns the exact bytes to put in the file, scrambled
    // or not as the case needs. A plain function pointer is enough because the lambdas below
    // capture nothing.
    std::vector<char> (*bytes)(const std::vector<char>& plainXml);
};

const Unloadable kUnloadable[] = {
    {"UnscrambledXml", [](const std::vector<char>& xml) { return xml; }},
    {"Empty", [](const std::vector<char>&) { return std::vector<char>(); }},
    {"CutInHalf",
     [](const std::vector<char>& xml) {
         // Cut before scrambling, so the mask is right for each byte and it is the property list
         // itself that breaks off.
         std::vector<char> cut(xml.begin(), xml.begin() + static_cast<std::ptrdiff_t>(xml.size() / 2));
         return EncryptXOR::encryptXOR(cut.data(), SharedData::encryptionKey, static_cast<unsigned int>(cut.size()));
     }},
    {"ScrambledWithAnotherKey",
     [](const std::vector<char>& xml) {
         // With the key one too high, each byte is masked with its neighbour's value. Two
         // successive masks differ at least in the lowest bit, so not one byte unscrambles to the
         // right character.
         return EncryptXOR::encryptXOR(xml.data(), SharedData::encryptionKey + 1, static_cast<unsigned int>(xml.size()));
     }},
    {"ScrambledGarbage",
     [](const std::vector<char>&) {
         // Unscrambles correctly to 4000 letters, which are no property list: the mask is right
         // and the content is wrong.
         std::vector<char> junk(4000, 'q');
         return EncryptXOR::encryptXOR(junk.data(), SharedData::encryptionKey, static_cast<unsigned int>(junk.size()));
     }},
};

class SaveUnloadableTest : public SaveTest, public ::testing::WithParamInterface<Unloadable> {};

// A file that is there but cannot be read replaces the running game with a new one, unlike a
// missing file, which leaves it alone.
TEST_P(SaveUnloadableTest, DoesNotLoadAndLeavesANewGame)
{
    SharedData* s = state();
    savecity::build(s, 30, 10);
    ASSERT_TRUE(s->gainMoney(1000, false));
    std::vector<char> xml;
    Plist::writePlistXML(xml, s->toMap(), Plist::kSavePrecision);
    const std::string path = dir_.path() + "odd-save";
    writeBytes(GetParam().bytes(xml), path);

    EXPECT_FALSE(state()->loadSharedDataFromFile(path.c_str()));
    // Before the load the state had 20500 money, 30 cells and 10 clones. Back at 19500 with empty
    // lists, it keeps nothing of the old city.
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19500.0);
    EXPECT_EQ(state()->getAllTerrain()->count(), 0u);
    EXPECT_EQ(state()->getAllHuman()->count(), 0u);
}

// Uses each entry's name in place of a number, so a failing case shows up as, for example,
// Files/SaveUnloadableTest.DoesNotLoadAndLeavesANewGame/Empty.
INSTANTIATE_TEST_SUITE_P(Files, SaveUnloadableTest, ::testing::ValuesIn(kUnloadable),
                         [](const ::testing::TestParamInfo<Unloadable>& info) { return std::string(info.param.name); });

TEST_F(SaveFileTest, AFileLargerThanAnySaveIsNotRead)
{
    const std::string path = dir_.path() + "huge-save";
    {
        std::ofstream file(path, std::ios::binary);
        // Seeking past the end and writing one byte makes a file of 300 MiB and one byte without
        // writing the rest. The enclosing block closes the file before it is loaded.
        file.seekp(300LL * 1024 * 1024);
        file.put('x');
    }
    EXPECT_FALSE(state()->loadSharedDataFromFile(path.c_str()));
    std::filesystem::remove(path);
}

// The 5 added money is the marker: 19505 after the attempt shows that the state was neither reset
// nor replaced. Loading the main save, which does not exist here either, returns false and raises
// no alert.
TEST_F(SaveFileTest, AMissingFileIsNotALoadAndChangesNothing)
{
    ASSERT_TRUE(state()->gainMoney(5, false));
    EXPECT_FALSE(state()->loadSharedDataFromFile((dir_.path() + "nothing-here").c_str()));
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19505.0);
    EXPECT_FALSE(Utilities::loadGame(""));
    EXPECT_TRUE(alerts_.empty());
}

// Makes the write fail in two ways and checks that the earlier file keeps its bytes and that the
// caller is told through the return value.
TEST_F(SaveFileTest, AFailedWriteKeepsThePreviousSaveAndSaysSo)
{
    ASSERT_TRUE(Utilities::saveGame());
    const std::vector<char> before = readBytes(mainSave());
    ASSERT_FALSE(before.empty());

    // The temporary file cannot be created: a directory stands in its way.
    std::filesystem::create_directory(mainSave() + ".tmp");
    // Changes the state so that a save that did go through would give other bytes; otherwise the
    // comparison with `before` could not tell a kept file from a rewritten one.
    ASSERT_TRUE(state()->gainMoney(777, false));
    EXPECT_FALSE(Utilities::saveGame());
    EXPECT_EQ(readBytes(mainSave()), before);
    std::filesystem::remove(mainSave() + ".tmp");

    // A directory that does not exist.
    EXPECT_FALSE(Utilities::save(dir_.path() + "no-such-dir/save"));
    // Once the way is clear the save goes through again.
    EXPECT_TRUE(Utilities::saveGame());
    // The 777 gained during the failed attempt is now in the file, so its bytes must differ from
    // the first save.
    EXPECT_NE(readBytes(mainSave()), before);
}

// Takes the map before and after two saves. The ids stay in the text here, so a save that drew new
// ids for the objects would show up too.
TEST_F(SaveFileTest, SavingLeavesTheGameStateAsItWas)
{
    SharedData* s = state();
    savecity::build(s, 40, 20);
    std::string first;
    Plist::writePlistXML(first, s->toMap(), Plist::kSavePrecision);
    ASSERT_TRUE(s->writeSaveFile(mainSave().c_str()));
    ASSERT_TRUE(s->writeSaveFile(dailyCopy().c_str()));
    std::string second;
    Plist::writePlistXML(second, s->toMap(), Plist::kSavePrecision);
    EXPECT_TRUE(first == second);
    // The two files were written one after the other from the same state, so equal bytes mean that
    // the first write left nothing behind that changes the second.
    EXPECT_EQ(readBytes(mainSave()), readBytes(dailyCopy()));
}

// The autosave goes to the daily copy alone and does not create the main save. Loading the copy by
// its path gives 19542, the 19500 of a new game and the 42 gained.
TEST_F(SaveFileTest, TheDailyCopyIsASaveOfTheSameForm)
{
    ASSERT_TRUE(state()->gainMoney(42, false));
    ASSERT_TRUE(Utilities::autosaveGame());
    ASSERT_TRUE(std::filesystem::exists(dailyCopy()));
    EXPECT_FALSE(std::filesystem::exists(mainSave()));
    ASSERT_TRUE(Utilities::loadGame(dailyCopy()));
    EXPECT_DOUBLE_EQ(state()->getMoney(), 19542.0);
}

} // namespace
