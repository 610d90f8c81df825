// The building popup of a cell without building: trees, decor, roads,
// waterways and ground tiles, each with its title, picture, tint and what it
// still needs, and the bottom row that lets it be moved or deleted.

#include "BuildingInfoTestSupport.h"

#include "city/BuildingTypes.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/render/Sprite.h"
#include "ui/TextColours.h"
#include "state/ValueBox.h"

#include <string>

namespace {

using binfotest::BuildingInfoTest;

constexpr int kSkiLodge = 124;

// One entry for each kind of content a cell can hold here; contentCell turns it into the matching
// setter.
enum class Content { Tree, Decor, Road, River, Grass, Water, Snow };

// One row is a whole page: what lies on the cell, whether the building it needs stands, and what
// the popup must then show.
struct OtherCase {
    const char* name;
    Content content;
    int id;
    // The building the content needs, built or not (0: needs none).
    int needs;
    // Only read when a building is needed at all; with needs at 0 nothing is changed.
    bool needsBuilt;
    const char* title;
    const char* picture;
    float pictureY; // above the centre: the box's middle, or the road's place
    const char* requirement; // "" for none shown
    engine::Color3B tint;
};

class OtherPageTest : public BuildingInfoTest, public ::testing::WithParamInterface<OtherCase> {
protected:
    // Exactly one kind of content is put on the cell, as the popup's page depends on which one it
    // finds.
    Terrain* contentCell(const OtherCase& param)
    {
        Terrain* cell = cellAt(20, 20);
        cell->setStatus(2);
        switch (param.content) {
        case Content::Tree: cell->setTree(param.id); break;
        case Content::Decor: cell->setLandscape(param.id); break;
        // Roads and waterways also get a sprite file name. The road's page shows that very
        // picture, whereas the waterway is set to IslandPlain.png and its page is expected to show
        // Island_summer.png.
        case Content::Road: cell->setRoad(param.id); cell->setSpriteFileName("IslandPlainR.png"); break;
        case Content::River: cell->setRiver(param.id); cell->setSpriteFileName("IslandPlain.png"); break;
        case Content::Grass: cell->setGrass(param.id); break;
        case Content::Water: cell->setWater(param.id); break;
        case Content::Snow: cell->setSnow(param.id); break;
        }
        return cell;
    }
    // The nursery is recorded twice, by a flag of its own and in the dictionary of built types,
    // and both are kept in step here. For the other types the dictionary entry alone says that
    // they stand; its value is just some location.
    static void setBuilt(int type, bool built)
    {
        if (type == building::NURSERY) {
            game()->setIsNurseryBuilt(built);
        }
        if (built) {
            game()->getBuiltDict()->setObject(ValueBox::valueWithValue({3, 3}), type);
        } else {
            game()->getBuiltDict()->removeObjectForKey(type);
        }
    }
    // Only the popup's direct children are searched, by file name. Null means that the picture is
    // not there.
    static engine::Sprite* picture(BuildingInfo* info, const std::string& name)
    {
        for (engine::Node* child : info->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getPictureName() == name) {
                return sprite;
            }
        }
        return nullptr;
    }
};

TEST_P(OtherPageTest, ThePageNamesShowsAndTintsTheContent)
{
    const OtherCase& param = GetParam();
    // This has to come before the popup opens, because the requirement line is checked on the page
    // as it was first built.
    if (param.needs > 0) {
        setBuilt(param.needs, param.needsBuilt);
    }
    BuildingInfo* info = openOn(contentCell(param));
    ASSERT_NE(info, nullptr);
    const engine::Point c = info->getCenter();
    engine::LabelTTF* title = findText(info, param.title);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPosition(), c + engine::Point(0, 171));
    engine::Sprite* shown = picture(info, param.picture);
    ASSERT_NE(shown, nullptr) << param.picture;
    EXPECT_EQ(shown->getPosition(), c + engine::Point(0, param.pictureY));
    // One tint has to reach the theme colour, the description box, the plain background and,
    // further down, the buttons of the bottom row.
    EXPECT_EQ(info->getThemeColor(), param.tint);
    ASSERT_NE(info->getBackgroundBox(), nullptr);
    EXPECT_EQ(info->getBackgroundBox()->getPictureName(), "BusinessdescriptionBox.png");
    EXPECT_EQ(info->getBackgroundBox()->getColor(), param.tint);
    ASSERT_NE(picture(info, "PlainBg.png"), nullptr);
    EXPECT_EQ(picture(info, "PlainBg.png")->getColor(), param.tint);

    // All four possible lines are looked for, not just the expected one, so a page that asks for
    // the wrong building fails too. For a case with "" none of the four matches, and each must be
    // absent.
    for (const char* requirement :
         {"Requires Nursery", "Requires Park", "Requires Construction Yard", "Requires Ski Lodge"}) {
        engine::LabelTTF* line = findText(info, requirement);
        // Making a string of one side compares the text; two plain character pointers would
        // compare addresses.
        if (std::string(requirement) == param.requirement) {
            ASSERT_NE(line, nullptr) << requirement;
            EXPECT_EQ(line->getColor(), textcolour::kWarning);
            EXPECT_EQ(line->getPosition(), c + engine::Point(0, -155));
        } else {
            EXPECT_EQ(line, nullptr) << requirement;
        }
    }
    // No motto, no building sound; the row offers DELETE where STATS stood,
    // and MOVE.
    EXPECT_EQ(info->getFirstPageNode()->getChildByTag(BuildingInfo::MOTTO_TAG), nullptr);
    EXPECT_EQ(info->getMotto(), "");
    EXPECT_TRUE(info->isDeletable());
    EXPECT_FALSE(shownItem(info, BuildingInfo::STATS_TAG));
    EXPECT_TRUE(shownItem(info, BuildingInfo::DELETE_TAG));
    EXPECT_TRUE(shownItem(info, BuildingInfo::MOVE_TAG));
    // The tint is read from the button's normal image, since the menu item itself is not what
    // carries the colour here.
    auto* row = dynamic_cast<engine::MenuItemImage*>(info->bottomButton(BuildingInfo::MOVE_TAG));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getNormalImage()->getColor(), param.tint);
}

// Trees and decor each have a colour of their own, while roads, waterways and ground tiles share
// the third.
const engine::Color3B kTreeTint{255, 213, 0};
const engine::Color3B kDecorTint{255, 77, 6};
const engine::Color3B kGroundTint{85, 161, 245};

// Tree and road appear with and without their building to show the requirement come and go. Ids
// are part of some picture names: tree 1 gives Tree1_summer.png and snow 2 gives snow_tile_2.png.
// The last argument names each test after its case, so those names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Contents, OtherPageTest,
    ::testing::Values(
        OtherCase{"TreeWithoutNursery", Content::Tree, 1, building::NURSERY, false, "MOONLEAF OAK", "Tree1_summer.png",
                  77, "Requires Nursery", kTreeTint},
        OtherCase{"TreeWithNursery", Content::Tree, 1, building::NURSERY, true, "MOONLEAF OAK", "Tree1_summer.png", 77,
                  "", kTreeTint},
        OtherCase{"DecorWithoutPark", Content::Decor, 1, building::PARK, false, "PARK BENCH", "ParkBench.png", 77,
                  "Requires Park", kDecorTint},
        OtherCase{"RoadWithoutYard", Content::Road, 1, building::CONSTRUCTION_YARD, false, "ROADWAYS",
                  "IslandPlainR.png", 70, "Requires Construction Yard", kGroundTint},
        OtherCase{"RoadWithYard", Content::Road, 1, building::CONSTRUCTION_YARD, true, "ROADWAYS", "IslandPlainR.png",
                  70, "", kGroundTint},
        OtherCase{"Waterway", Content::River, 1, 0, false, "WATERWAYS", "Island_summer.png", 70, "", kGroundTint},
        OtherCase{"Grass", Content::Grass, 1, 0, false, "GRASS", "GrassTerrain.png", 77, "", kGroundTint},
        OtherCase{"Water", Content::Water, 1, 0, false, "WATER", "WaterTerrain.png", 77, "", kGroundTint},
        OtherCase{"SnowWithoutLodge", Content::Snow, 2, kSkiLodge, false, "SNOW", "snow_tile_2.png", 77,
                  "Requires Ski Lodge", kGroundTint}),
    [](const ::testing::TestParamInfo<OtherCase>& info) { return std::string(info.param.name); });

TEST_F(BuildingInfoTest, ATreesLinesSitLowerWithANurseryAndTheHarvestTurnsGreenAtItsLimit)
{
    TreeCollectiblePlist* trees = game()->getTreeCollectiblePlist();
    ASSERT_NE(trees, nullptr);
    // Putting the harvest at its limit makes the line read the same number on both sides of the
    // slash, which is the case that turns it green.
    trees->setZeniumRewardLimit(trees->getTotalZeniumLimit());
    const std::string harvest = "Today's Harvest: " + std::to_string(trees->getTotalZeniumLimit()) + "/" +
                                std::to_string(trees->getTotalZeniumLimit());
    // Without a nursery the requirement line takes the place at -155, and the three lines stand
    // higher, at -100, -120 and -135. With one they move down to -115, -130 and -145.
    for (const bool nursery : {false, true}) {
        game()->setIsNurseryBuilt(nursery);
        Terrain* cell = cellAt(20, 20);
        cell->setStatus(2);
        cell->setTree(1);
        BuildingInfo* info = openOn(cell);
        ASSERT_NE(info, nullptr);
        const engine::Point c = info->getCenter();
        engine::LabelTTF* total =
            findText(info, "Total Trees: " + std::to_string(game()->getExpandTerrainPlist()->getGameTotalTree()));
        engine::LabelTTF* today = findText(info, harvest);
        ASSERT_NE(total, nullptr);
        ASSERT_NE(today, nullptr);
        EXPECT_EQ(total->getPosition(), c + engine::Point(0, nursery ? -115 : -100)) << nursery;
        EXPECT_EQ(today->getPosition(), c + engine::Point(0, nursery ? -130 : -120)) << nursery;
        EXPECT_EQ(today->getColor(), engine::Color3B(0, 255, 0));
        // On a tree's page the lowest of the three lines carries the caption tag and is found by
        // it, so its changing text does not matter.
        engine::Node* reset = info->getChildByTag(BuildingInfo::CAPTION_TAG);
        ASSERT_NE(reset, nullptr);
        EXPECT_EQ(reset->getPosition(), c + engine::Point(0, nursery ? -145 : -135)) << nursery;
        // The next round uses the same cell, so this popup has to be closed before another can be
        // opened on it.
        info->closeSelf();
        step(0.2);
    }
}

TEST_F(BuildingInfoTest, ContentTheLandscapeTableDoesNotKnowStillOpensItsPage)
{
    // The unknown id 999 is tried first as a tree and then as decor. The other kind is set to 0
    // each time, because the cell is reused and must not keep the content of the round before.
    for (const bool tree : {true, false}) {
        Terrain* cell = cellAt(20, 20);
        cell->setStatus(2);
        cell->setTree(tree ? 999 : 0);
        cell->setLandscape(tree ? 0 : 999);
        BuildingInfo* info = openOn(cell);
        ASSERT_NE(info, nullptr) << tree;
        for (engine::Node* child : info->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
                // A picture name put together from the unknown id, or from an empty name, would
                // point to a file that does not exist, so neither may appear on the page.
                EXPECT_NE(sprite->getPictureName(), "Tree999_summer.png");
                EXPECT_NE(sprite->getPictureName(), ".png");
            }
        }
        // The player must still be able to remove such content.
        EXPECT_TRUE(shownItem(info, BuildingInfo::DELETE_TAG)) << tree;
        info->closeSelf();
        step(0.2);
    }
}

} // namespace
