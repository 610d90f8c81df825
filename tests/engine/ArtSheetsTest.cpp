// The drawn art: every sheet loads through the sprite-frame cache with each
// frame inside its texture, no frame name is in two sheets, and the sheets
// the loading screen loads hold every picture the city builds a name for
// from the data tables (buildings, clones, animals, trees, decor, roads).

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The loading screen's sheets, in its order.
const std::vector<std::string> kStartUpSheets = {
    "RoadSS", "ResidenceSS", "BuildingSS", "Building2SS", "CharacterSS", "LevelUpAnim", "LandscapeRiverTree",
    "stimulate", "AlwaysOnScreen", "popups", "AnimalSS", "AchievementSS"};

// What the generator says it drew: picture name -> sheet ("-" for a file).
std::map<std::string, std::string> readManifest()
{
    std::map<std::string, std::string> sheetOf;
    std::ifstream in(std::string(GF_RESOURCES_DIR) + "/art-manifest.txt");
    std::string line;
    // Each useful line is a name, a tab and a sheet, so "narrator_box.png", tab, "narrator" maps
    // the picture to that sheet. Lines without a tab are skipped, and a name listed twice keeps
    // its last sheet. If the file can't be opened the loop never runs and the map comes back
    // empty, which SetUp checks.
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        if (tab != std::string::npos) {
            sheetOf[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    return sheetOf;
}

// Gives an empty string when the object is not a String, so callers can test for an optional entry
// such as "Name2" with empty().
std::string text(Ref* node)
{
    auto* s = dynamicCast<String>(node);
    return s ? s->getCString() : "";
}

// Points the shared FileUtils at the built resources for the length of one test and reads the
// manifest afresh. Some tests only compare names with the manifest, while others load the sheets,
// tables or pictures themselves.
class ArtSheetsTest : public ::testing::Test {
protected:
    FileUtils& files = FileUtils::getInstance();
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    // Tests also read this with operator[], which adds an empty entry for an unknown name. The
    // empty string equals neither a sheet name nor "-", so such a name fails its comparison.
    std::map<std::string, std::string> sheetOf;

    void SetUp() override
    {
        // The old root and paths must be saved before the setters below replace them, as TearDown
        // puts these values back.
        savedRoot = files.getResourceRoot();
        savedPaths = files.getSearchPaths();
        files.setResourceRoot(GF_RESOURCES_DIR);
        files.setSearchPaths({});
        sheetOf = readManifest();
        // A fatal failure in SetUp keeps the test body from running, so an empty manifest can't
        // let the loops over it pass without checking anything.
        ASSERT_FALSE(sheetOf.empty()) << "no art-manifest.txt in the built resources";
    }
    void TearDown() override
    {
        // Both caches outlive the test. Emptying them makes the next test load its sheets again
        // instead of finding those left by this one, and the drain lets go of what the test left
        // in the pool.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::current().drain();
        files.setResourceRoot(savedRoot);
        files.setSearchPaths(savedPaths);
    }

    // Turns the manifest round, leaving out pictures kept as single files. The result is a
    // separate copy, so a test may add entries to sheetOf through operator[] while it walks the
    // groups.
    std::map<std::string, std::vector<std::string>> namesBySheet() const
    {
        std::map<std::string, std::vector<std::string>> bySheet;
        for (const auto& [name, sheet] : sheetOf) {
            if (sheet != "-") {
                bySheet[sheet].push_back(name);
            }
        }
        return bySheet;
    }

    // Callers assert that the result is not null before they read from it.
    Dictionary* table(const std::string& name) { return files.dictionaryWithContentsOfFile(name); }

    // Fails for each name not drawn into one of the start-up sheets.
    void expectAtStartUp(const std::vector<std::string>& names, const std::string& why)
    {
        for (const auto& name : names) {
            // Uses find so that a missing name is not added to the map, and so that "not drawn"
            // and "drawn into another sheet" give different messages. Neither failure is fatal, so
            // one run reports every bad name in the list. A picture kept as a single file fails
            // the second check, because "-" is not a start-up sheet.
            auto it = sheetOf.find(name);
            if (it == sheetOf.end()) {
                ADD_FAILURE() << why << ": \"" << name << "\" is not drawn";
            } else {
                EXPECT_NE(std::find(kStartUpSheets.begin(), kStartUpSheets.end(), it->second), kStartUpSheets.end())
                    << why << ": \"" << name << "\" is in " << it->second << ", which is not loaded at start-up";
            }
        }
    }
};

TEST_F(ArtSheetsTest, EverySheetLoadsWithEachFrameInsideItsTexture)
{
    auto& cache = SpriteFrameCache::getInstance();
    auto bySheet = namesBySheet();
    for (const auto& sheet : kStartUpSheets) {
        // Sheets are grouped from the manifest, so a start-up sheet with no pictures would have no
        // group and the loop below would never visit it.
        EXPECT_TRUE(bySheet.count(sheet)) << sheet << " is not drawn";
    }
    for (const auto& [sheet, names] : bySheet) {
        // As the game asks: the frame file with the ".pvr.ccz" texture name.
        ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet + ".plist", sheet + ".pvr.ccz")) << sheet;
        for (const auto& name : names) {
            // Stops at a missing name before the frame is fetched and used.
            ASSERT_TRUE(cache.hasSpriteFrame(name)) << name << " of " << sheet;
            SpriteFrame* frame = cache.spriteFrameByName(name);
            Texture2D* texture = frame->getTexture();
            // The size checks below mean something only for the sheet's own picture, so a
            // placeholder ends the test here.
            ASSERT_FALSE(texture->isPlaceholder()) << sheet;
            EXPECT_LE(texture->getPixelsWide(), 2048) << sheet;
            EXPECT_LE(texture->getPixelsHigh(), 2048) << sheet;
            Rect r = frame->getRectInPixels();
            EXPECT_GT(r.size.width, 0) << name;
            EXPECT_GE(r.origin.x, 0) << name;
            EXPECT_GE(r.origin.y, 0) << name;
            // The far edges may touch the texture's edge but not cross it: a frame at x 2000 that
            // is 48 wide ends at 2048 and still fits a texture 2048 wide.
            EXPECT_LE(r.getMaxX(), texture->getPixelsWide()) << name;
            EXPECT_LE(r.getMaxY(), texture->getPixelsHigh()) << name;
            // A trimmed frame still stands for the whole picture.
            EXPECT_GE(frame->getOriginalSize().width, r.size.width) << name;
        }
    }
    // Each lookup above was for a name the cache had just said it holds, so none should have been
    // noted as missing.
    EXPECT_TRUE(cache.getMissingNames().empty());
}

// Compares the frame files with the manifest in both directions. Every frame in a sheet's file
// must be listed under that sheet, and the counts must be equal; as names don't repeat on either
// side, the two lists then hold the same names.
TEST_F(ArtSheetsTest, EachFrameNameIsInOneSheetOnlyAndTheManifestListsItThere)
{
    std::map<std::string, std::string> found;
    for (const auto& [sheet, names] : namesBySheet()) {
        Dictionary* root = table(sheet + ".plist");
        ASSERT_NE(root, nullptr) << sheet;
        auto* frames = dynamicCast<Dictionary>(root->objectForKey("frames"));
        ASSERT_NE(frames, nullptr) << sheet;
        EXPECT_EQ(frames->count(), names.size()) << sheet;
        for (const auto& element : *frames) {
            // emplace leaves an existing entry alone and returns it, so on a repeated name
            // it->second is still the sheet that had it first, and the message can name both.
            auto [it, fresh] = found.emplace(element.strKey, sheet);
            EXPECT_TRUE(fresh) << element.strKey << " is in both " << it->second << " and " << sheet;
            EXPECT_EQ(sheetOf[element.strKey], sheet) << element.strKey;
        }
    }
}

TEST_F(ArtSheetsTest, PicturesShownFromFilesAreFilesThatLoad)
{
    for (const auto& [name, sheet] : sheetOf) {
        if (sheet == "-") {
            // A picture without a sheet is loaded by its own name, which is therefore also its
            // path under the resource root.
            Texture2D* texture = TextureCache::getInstance().addImage(name);
            ASSERT_NE(texture, nullptr) << name;
            EXPECT_FALSE(texture->isPlaceholder()) << name;
        }
    }
    // The loop above would pass if the manifest listed no single files at all, so a few are asked
    // for by name.
    for (const char* name : {"bg1.png", "bg6.png", "GroundTile_1autumn.png", "AE-Splash.png", "visit-splash.png"}) {
        EXPECT_EQ(sheetOf[name], "-") << name;
    }
}

// None of these sheets is among the start-up ones, so the names are compared with the one sheet
// expected to hold them. Only the manifest is read here; no texture is loaded.
TEST_F(ArtSheetsTest, SheetsLoadedByOneScreenHoldThatScreensFrames)
{
    const std::map<std::string, std::vector<std::string>> expected = {
        {"narrator", {"narrator_box.png", "mouth_shape_1.png", "mouth_shape_2.png", "mouth_shape_5.png"}},
        {"EasterEgg", {"Egg_1.png", "Egg_9.png", "EggLocked.png"}},
        {"FireworkSS", {"fw_1_1_upper.png", "fw_3_5_below.png", "fw_mayor_6.png", "fw_mayor_start_3.png",
                        "fw_mayor_end_3.png", "blinking star_1.png", "blinking star_5.png"}},
        {"galleryspritesheet", {"Card_Scroll_button.png", "Gallery_New_Banner.png", "Gallery_Close_Button.png"}},
        {"CreditSS", {"Credit_Director.png"}},
        {"CityHintInfo", {"Hint_Residence.png", "Hint_Footer_Home.png"}},
    };
    for (const auto& [sheet, names] : expected) {
        for (const auto& name : names) {
            EXPECT_EQ(sheetOf[name], sheet) << name;
        }
    }
}

// These names are written out by hand because they don't come from the data tables. They must
// match the manifest exactly, including capitals and the spaces in names such as "Dance
// Studio_8.png".
TEST_F(ArtSheetsTest, TheScreensFixedPicturesAreLoadedAtStartUp)
{
    expectAtStartUp({"Yes.png", "YesPressed.png", "No.png", "NoPressed.png", "GetMore.png", "GetMorePressed.png",
                     "CloseButton.png", "CloseButton_Pressed.png", "BackButton.png", "BackButton_Pressed.png",
                     "AddStructure_Bg.png", "PlainBg.png", "TerrainBG.png", "BusinessBg.png", "NotificationBar.png",
                     "ConfirmationBar.png", "TutorialBox.png", "Cursor.png", "white-square-md.png",
                     "big_spinner.png", "Special Building Button2 centred.png", "Coin.png", "Zenium.png",
                     "Muzenium.png", "GroundTileBig.png", "GroundTileRoad.png", "GroundTileBig_1.png",
                     "GroundTileBig_2.png", "GrassTerrain.png", "WaterTerrain.png", "snow_tile_1.png",
                     "snow_tile_2.png", "SelectionSquare.png", "SelectionSquareFill.png", "Igloo_Replacement.png",
                     "Winter_Replacement_5.png", "ConstructionYard_5.png", "Beacon_Beam.png", "coin_004.png",
                     "arrival_lights_003.png", "sparkle_002.png", "startile_10.png", "snowflake_6.png",
                     "LevelUp_Text.png", "NewJobDiscovered_lvl3.png", "Male1.png", "Female1.png", "Neutral1.png",
                     "1001.png", "1024.png", "AnimalSilhouette.png", "status_star.png", "status_lock.png"},
                    "a fixed picture");
    // Idle animations, first and last frames.
    expectAtStartUp({"Aquarium_2.png", "Aquarium_7.png", "Arcade_12.png", "Bar_1.png", "Dance Studio_8.png",
                     "NewzeniumMine_1.png", "ZenoniumMine_8.png", "Spa_10.png", "SpacePort_4.png", "Beacon_6.png",
                     "Winter Park_6.png", "IT Services_1.png", "SpaceAdministration_2.png"},
                    "an idle animation");
}

// Builds picture names from each data table in turn and checks them against the start-up sheets.
// The list is cleared between groups, so that each failure message names the right kind of
// picture. A new row in a table is covered without a change here, except for the winter buildings,
// which are listed by number.
TEST_F(ArtSheetsTest, TheStartUpSheetsHoldEveryPictureNamedFromTheTables)
{
    std::vector<std::string> names;
    Dictionary* buildings = table("Building.plist");
    ASSERT_NE(buildings, nullptr);
    for (const auto& element : *buildings) {
        auto* entry = dynamicCast<Dictionary>(element.object);
        ASSERT_NE(entry, nullptr);
        // An entry without a name gives ".png", which then has to be found in the manifest like
        // any other name.
        std::string name = text(entry->objectForKey("Name"));
        names.push_back(name + ".png");
        if (!text(entry->objectForKey("Name2")).empty()) {
            names.push_back(text(entry->objectForKey("Name2")) + ".png");
        }
        // Buildings numbered above 1000 need two layer pictures besides the main one; number 1000
        // itself does not.
        if (std::stoi(element.strKey) > 1000) {
            names.push_back(name + "_Layer1.png");
            names.push_back(name + "_Layer2.png");
        }
    }
    // The buildings with winter art.
    for (int type : {1001, 36, 47, 93, 87, 62, 110, 91, 95, 67, 69, 32, 70, 56, 58, 90, 6, 33, 15, 43, 116}) {
        // The table's keys are strings, so the number is converted before the lookup. A number no
        // longer in the table stops the test and is printed.
        auto* entry = dynamicCast<Dictionary>(buildings->objectForKey(std::to_string(type)));
        ASSERT_NE(entry, nullptr) << type;
        names.push_back(text(entry->objectForKey("Name")) + "_winter.png");
    }
    expectAtStartUp(names, "a building");

    // Clones: every job's outfit for each level prefix and sex, and its legs.
    names.clear();
    Dictionary* jobs = table("Jobs.plist");
    ASSERT_NE(jobs, nullptr);
    // Job 0 is checked even if the table has no row for it, and the set keeps it from being
    // checked twice if there is one.
    std::set<int> numbers = {0};
    for (const auto& element : *jobs) {
        numbers.insert(std::stoi(element.strKey));
    }
    // Each number gives eight names, four per sex. For 3 and "M" they are "3M.png", "lvl2_3M.png",
    // "lvl3_3M.png" and "3M_L.png"; the legs have no level prefix, so one picture serves all
    // levels.
    for (int n : numbers) {
        for (const char* sex : {"M", "F"}) {
            for (const char* prefix : {"", "lvl2_", "lvl3_"}) {
                names.push_back(prefix + std::to_string(n) + sex + ".png");
            }
            names.push_back(std::to_string(n) + sex + "_L.png");
        }
    }
    expectAtStartUp(names, "a clone");

    // Animals by their file name, which is also "<id>A".
    names.clear();
    Dictionary* animals = table("Animals.plist");
    ASSERT_NE(animals, nullptr);
    for (const char* group : {"Normal", "Mutant"}) {
        auto* records = dynamicCast<Dictionary>(animals->objectForKey(group));
        ASSERT_NE(records, nullptr) << group;
        // Both names must be drawn for each animal: a record with key "5" needs "5A.png" as well
        // as the picture given by its "Filename".
        for (const auto& element : *records) {
            auto* entry = dynamicCast<Dictionary>(element.object);
            names.push_back(text(entry->objectForKey("Filename")) + ".png");
            names.push_back(element.strKey + "A.png");
        }
    }
    expectAtStartUp(names, "an animal");

    // Trees in every season and decor with its winter art.
    names.clear();
    Dictionary* land = table("LandScape.plist");
    ASSERT_NE(land, nullptr);
    // The key becomes part of the name, so tree "1" needs "Tree1_summer.png" and three more, one
    // for each other season.
    for (const auto& element : *dynamicCast<Dictionary>(land->objectForKey("Tree"))) {
        for (const char* season : {"summer", "autumn", "spring", "winter"}) {
            names.push_back("Tree" + element.strKey + "_" + season + ".png");
        }
    }
    for (const auto& element : *dynamicCast<Dictionary>(land->objectForKey("Decor"))) {
        int id = std::stoi(element.strKey);
        std::string name = text(dynamicCast<Dictionary>(element.object)->objectForKey("Name"));
        names.push_back(name + ".png");
        // Both ends of each range are included, so 209 and 250 need a winter picture while 210
        // needs only the plain one.
        if ((id >= 200 && id <= 209) || (id >= 250 && id <= 259) || id == 220 || id == 221) {
            names.push_back(name + "_winter.png");
        }
    }
    expectAtStartUp(names, "a tree or decor");

    // Achievements, locked and unlocked.
    names.clear();
    Dictionary* achievements = table("Achievement.plist");
    ASSERT_NE(achievements, nullptr);
    // The picture for locked achievements is a single entry at the top of the table, next to the
    // records.
    names.push_back(text(achievements->objectForKey("Locked Image")) + ".png");
    for (const auto& element : *achievements) {
        // The cast passes over top-level entries that are not records, such as "Locked Image".
        if (auto* entry = dynamicCast<Dictionary>(element.object)) {
            names.push_back(text(entry->objectForKey("Image")) + ".png");
        }
    }
    expectAtStartUp(names, "an achievement");
}

// Trimmed frames must put their pixels back where they were drawn: trees keep
// 30 points of room below their foot (the map stands them 30 below the
// cell's centre), a four-cell building 41 (it stands 71 below), and a
// button fills its picture.
TEST_F(ArtSheetsTest, TrimmedFramesKeepTheirPlaceInTheWholePicture)
{
    auto& cache = SpriteFrameCache::getInstance();
    // Sprites below are made from frame names alone, so the sheets holding those frames have to be
    // in the cache first.
    for (const char* sheet : {"LandscapeRiverTree", "BuildingSS", "popups", "RoadSS"}) {
        ASSERT_TRUE(cache.addSpriteFramesWithFile(std::string(sheet) + ".plist", std::string(sheet) + ".pvr.ccz"));
    }
    struct Case {
        const char* frame;
        // Expected gap, in points, between the bottom of the whole picture and the lowest drawn
        // part.
        float lowestPixelAbove;
        // Least width of the whole picture; 0 leaves the width unchecked.
        float widthAtLeast;
    };
    Dictionary* buildings = table("Building.plist");
    ASSERT_NE(buildings, nullptr);
    // Kept in a named variable because the case below holds only a pointer to its characters,
    // which must stay valid through the loop.
    std::string spire = text(dynamicCast<Dictionary>(buildings->objectForKey("1"))->objectForKey("Name")) + ".png";
    for (const Case& c : {Case{"Tree1_summer.png", 30, 0}, Case{"Tree7_winter.png", 30, 0}, Case{"ParkBench.png", 30, 0},
                          Case{spire.c_str(), 41, 240}, Case{"Yes.png", 0, 70}, Case{"GrassTerrain.png", 0, 120}}) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_FALSE(sprite->isPlaceholder()) << c.frame;
        // The quad is the part left after trimming, placed within the sprite's full content size.
        // If the trim offset were lost, the quad would sit at a different height from the one the
        // picture was drawn at.
        Rect quad = sprite->getQuadRect();
        // One point of slack is allowed either way, so a tree's gap may be 29 to 31 and the
        // building's 40 to 42.
        EXPECT_GE(quad.origin.y, c.lowestPixelAbove - 1) << c.frame;
        EXPECT_LE(quad.origin.y, c.lowestPixelAbove + 1) << c.frame;
        EXPECT_GE(sprite->getContentSize().width, c.widthAtLeast) << c.frame;
        // The trimmed part must also stay inside the whole picture on its other sides.
        EXPECT_GE(quad.origin.x, 0) << c.frame;
        EXPECT_LE(quad.getMaxX(), sprite->getContentSize().width) << c.frame;
        EXPECT_LE(quad.getMaxY(), sprite->getContentSize().height) << c.frame;
    }
}

// Builds names from a piece and a suffix: those ending in "R" are for roads and the rest for
// rivers, so "IslandPlainR.png" is a road and "IslandPlain.png" a river. Sixteen road pieces with
// four suffixes and sixteen river pieces with six make 160 names.
TEST_F(ArtSheetsTest, EveryRoadAndRiverPieceIsDrawnForEverySeason)
{
    std::vector<std::string> names;
    for (const char* piece : {"Island", "EndBottomRight", "EndTopLeft", "StraightLeftRight", "EndBottomLeft",
                              "TurnBottomLeftRight", "TurnTopBottomLeft", "TjuncBottomLeft", "EndTopRight",
                              "TurnTopBottomRight", "TurnTopRightLeft", "TjuncTopRight", "StraightTopBottom",
                              "TjuncBottomRight", "TjuncTopLeft", "CrossRoad", "CrossRiver"}) {
        std::string p = piece;
        // The two crossings have a name of their own for each kind, so "CrossRiver" is left out of
        // the roads and "CrossRoad" out of the rivers. The other fifteen pieces are needed for
        // both.
        if (p != "CrossRiver") {
            for (const char* suffix : {"PlainR", "_summerR", "_autumnR", "_winterR"}) {
                names.push_back(p + suffix + ".png");
            }
        }
        if (p != "CrossRoad") {
            // Rivers have no autumn picture but have three animation pictures, so this list
            // differs from the one for roads.
            for (const char* suffix : {"Plain", "_summer", "_winter", "_anim1", "_anim2", "_anim3"}) {
                names.push_back(p + suffix + ".png");
            }
        }
    }
    expectAtStartUp(names, "a road or river piece");
}

} // namespace
