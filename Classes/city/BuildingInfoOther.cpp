/*
 * Turns one map cell into a popup page in two stages. First describe reads the cell and the shared
 * game state into a plain Page value, without making sprites or labels; then createOtherPage lays
 * that value out and adds extra lines for trees and decor. The kind stored in the Page links the
 * stages: it picks the tint, the waterway overlay and the extra lines. The tint goes into
 * themeColor before anything is drawn, because the background, the box and the bottom button share
 * it. The box has to exist before the picture, which takes its place and size limit from it.
 */
#include "city/BuildingInfo.h"

#include "city/BuildingTypes.h"
#include "city/ExpandTerrainPlist.h"
#include "city/PageLabels.h"
#include "city/Terrain.h"
#include "city/TreeCollectiblePlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/render/FontDefinition.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// The page of a cell without building: a tree, a decor item, a road, a
// waterway or ground tiles. It names the content, shows it, explains it,
// gives the city's totals and says what the content still needs.

namespace {

using pagelabels::boxLabel;

// Building type handed to isBuildingBuild; the snow page shows its requirement line until that
// building stands.
constexpr int kSkiLodge = 124;
constexpr const char* kPng = ".png";
// In percent, and before the special event discount, which is added on top when the decor page
// prints its maximum.
constexpr float kMaxDecorDiscount = 50;
const engine::Color3B kTreeTint{255, 213, 0};
const engine::Color3B kDecorTint{255, 77, 6};
const engine::Color3B kGroundTint{85, 161, 245};
const engine::Color3B kHarvestColour{255, 255, 0};
const engine::Color3B kHarvestFullColour{0, 255, 0};

// Set by describe together with the texts, so that the layout code can branch on it without
// testing the cell's counters again.
enum class Kind { Tree, Decor, Road, Waterway, Grass, Water, Snow };

// An empty picture means that no sprite is made, and an empty requirement means that no warning
// line is added, so describe can leave either out without a separate flag.
struct Page {
    Kind kind = Kind::Grass;
    std::string title;
    std::string picture;
    // True puts the picture at the centre of the box and shrinks it to fit; false puts it 70 above
    // the page centre at its own size, as roads and waterways need.
    bool pictureHigh = true;
    std::string requirement;
    std::string description;
};

// The table is nested: group name first, then the id written as a decimal string, so tree 7 is
// found under "Tree" and then "7". A missing table, group or id, or a value of another type, gives
// null.
engine::Dictionary* landscapeEntry(const char* group, int id)
{
    engine::Dictionary* table = SharedData::getInstance()->getLandScapeDictionary();
    auto* section = table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey(group)) : nullptr;
    return section ? engine::dynamicCast<engine::Dictionary>(section->objectForKey(std::to_string(id))) : nullptr;
}

// Accepts the null that landscapeEntry may return. A missing key or a value that is not a string
// gives an empty string, so describe can chain the two calls without checks.
std::string entryText(engine::Dictionary* entry, const char* key)
{
    auto* text = entry ? engine::dynamicCast<engine::String>(entry->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

// Translates first and changes the case afterwards: the name as the table spells it is the
// translation key, and an upper-case copy would be a different key.
std::string upperTitle(const std::string& name)
{
    std::string shown = _(name.c_str());
    Utilities::toUpper(shown);
    return shown;
}

// The pattern must hold exactly one integer conversion, and so must its translations. With the
// value 3, "snow_tile_%i.png" becomes "snow_tile_3.png". Results longer than 511 bytes are cut to
// fit the buffer.
std::string format(const std::string& pattern, int value)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern.c_str(), value);
    return text;
}

// The counters are tested in a fixed order and the first positive one decides, so a cell with both
// a tree and grass is described as a tree. Snow is the fallback and is not tested. The cell must
// not be null.
Page describe(const Terrain* cell)
{
    SharedData* game = SharedData::getInstance();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    Page page;
    if (cell->getTree() > 0) {
        engine::Dictionary* entry = landscapeEntry("Tree", cell->getTree());
        page.kind = Kind::Tree;
        page.title = upperTitle(entryText(entry, "Display Name"));
        // A tree the table does not know shows no picture rather than a
        // missing one.
        engine::String* picture = entry ? SharedData::ReturnTreeSpriteName(cell->getTree()) : nullptr;
        page.picture = picture ? picture->getStdString() : std::string();
        if (!game->getIsNurseryBuilt()) {
            page.requirement = _("Requires Nursery");
        }
        page.description = _(entryText(entry, "More Description").c_str()) + "\n";
    } else if (cell->getLandscape() > 0) {
        engine::Dictionary* entry = landscapeEntry("Decor", cell->getLandscape());
        page.kind = Kind::Decor;
        page.title = upperTitle(entryText(entry, "Display Name"));
        const std::string name = entryText(entry, "Name");
        // The table keeps the name without its extension. An empty name stays empty instead of
        // becoming a bare ".png", which createOtherPage would take for a real picture.
        page.picture = name.empty() ? std::string() : name + kPng;
        if (!game->isParkBuilt()) {
            page.requirement = _("Requires Park");
        }
        char text[512];
        // The arguments follow the order of the conversions: three integers, then two decimals. A
        // translation has to keep that order and those types. The total spirit is rounded down, so
        // 12.7 is shown as 12, and a decor item without a table entry counts as 0.
        std::snprintf(text, sizeof text,
                      _("INCREASES CITY SPIRIT BY %i\n\nSpirit reduces Arrival Time, Construction Time and Expansion "
                        "Cost.\n\nCURRENT SPIRIT: %i/%i\nTIME DISCOUNT: %.1f%%\nEXPANSION DISCOUNT: %.1f%%")
                          .c_str(),
                      entry ? BuildingInfo::wholeNumber(entry->objectForKey("Spirit")) : 0,
                      static_cast<int>(std::floor(land ? land->getGameTotalSpirit() : 0.0f)), game->getMaxSpirit(),
                      static_cast<double>(game->getArrivalTimeDiscount()),
                      static_cast<double>(game->getLandExpansionDiscount()));
        page.description = text;
    } else if (cell->getRoad() > 0) {
        page.kind = Kind::Road;
        page.title = _("ROADWAYS");
        // The cell's own sprite name is used, so the page shows the same piece of road as the cell
        // and not a general picture.
        page.picture = cell->getSpriteFileName();
        page.pictureHigh = false;
        if (!game->isConstructionYardBuilt()) {
            page.requirement = _("Requires Construction Yard");
        }
        page.description = format(_("Roads are built on ultra light astro-glass instead of conventional mud and soil. "
                                    "They DO NOT count towards your Land Limit!\n\nTotal Roads: %d"),
                                  land ? land->getGameTotalRoad() : 0);
    } else if (cell->getRiver() > 0) {
        page.kind = Kind::Waterway;
        page.title = _("WATERWAYS");
        page.picture = cell->getSpriteFileName();
        page.pictureHigh = false;
        page.description = format(_("Waterways are built on ultra light astro-glass instead of conventional mud and "
                                    "soil. They DO NOT COUNT towards your Land Limit!\n\nTotal Waterways: %d"),
                                  land ? land->getGameTotalRiver() : 0);
    } else if (cell->getGrass() > 0) {
        page.kind = Kind::Grass;
        page.title = _("GRASS");
        page.picture = "GrassTerrain.png";
        page.description = _("Grass is built on ultra light astro-glass instead of conventional mud and soil. They "
                               "DO NOT count towards your Land Limit!");
    } else if (cell->getWater() > 0) {
        page.kind = Kind::Water;
        page.title = _("WATER");
        page.picture = "WaterTerrain.png";
        page.description = _("Water is built on ultra light astro-glass instead of conventional mud and soil. They "
                               "DO NOT count towards your Land Limit!");
    } else {
        page.kind = Kind::Snow;
        page.title = _("SNOW");
        // The snow value is part of the file name, so each value the map can hold needs a matching
        // sprite frame.
        page.picture = format("snow_tile_%i.png", cell->getSnow());
        if (!game->isBuildingBuild(kSkiLodge)) {
            page.requirement = _("Requires Ski Lodge");
        }
        page.description = _("Snow is built on ultra light astro-glass instead of conventional mud and soil. They "
                               "DO NOT count towards your Land Limit!");
    }
    return page;
}

// Roads, waterways, grass, water and snow share the ground tint through the default branch. A new
// Kind lands there too unless it gets its own case.
engine::Color3B tintOf(Kind kind)
{
    switch (kind) {
    case Kind::Tree:
        return kTreeTint;
    case Kind::Decor:
        return kDecorTint;
    default:
        return kGroundTint;
    }
}

// Scales a picture down (never up) to lie inside a box with a margin.
void fitInto(engine::Node* picture, const engine::Size& box)
{
    // The margin covers both sides together, which leaves 4 on each side of a centred picture.
    constexpr float kMargin = 8;
    const engine::Size size = picture->getContentSize();
    // An empty picture has no size to divide by, so it keeps its scale.
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    // The tightest limit wins. For a 184 x 72 picture in a 100 x 80 box, the width allows 92 / 184
    // = 0.5 and the height 72 / 72 = 1, so the scale is 0.5. The 1.0 in the list is what stops
    // small pictures from growing.
    const float scale = std::min({1.0f, (box.width - kMargin) / size.width, (box.height - kMargin) / size.height});
    if (scale < 1.0f) {
        // Multiplied onto the present scale, so a scale the sprite was created with is kept.
        picture->setScale(scale * picture->getScale());
    }
}

} // namespace

// Without a terrain it returns before adding anything, the bottom button included. Its nodes go on
// the popup itself and not on firstPageNode.
void BuildingInfo::createOtherPage()
{
    if (!terrain) {
        return;
    }
    SharedData* game = SharedData::getInstance();
    const engine::Point c = getCenter();
    const Page page = describe(terrain);
    themeColor = tintOf(page.kind);

    PixelatedSprite* background = PixelatedSprite::createWithSpriteFrameName("PlainBg.png");
    background->setColor(themeColor);
    background->setPosition(c);
    // The layers are fixed by z: the background at -1, the box at 0, the picture and the texts at
    // 1.
    addChild(background, -1);
    backgroundBox = PixelatedSprite::createWithSpriteFrameName("BusinessdescriptionBox.png");
    backgroundBox->setColor(themeColor);
    backgroundBox->setPosition(c + engine::Point(0, 77));
    addChild(backgroundBox, 0);

    PixelatedLabel* title = PixelatedLabel::create(page.title, constants::STD_FONT(), 16);
    title->setPosition(c + engine::Point(0, 171));
    addChild(title);

    // Trees, decor and ground sit in the middle of the box, made smaller
    // when they would stand out of it over the title.
    const engine::Point pictureAt = page.pictureHigh ? backgroundBox->getPosition() : c + engine::Point(0, 70);
    if (!page.picture.empty()) {
        PixelatedSprite* picture = PixelatedSprite::createWithSpriteFrameName(page.picture);
        picture->setPosition(pictureAt);
        if (page.pictureHigh) {
            fitInto(picture, backgroundBox->getContentSize());
        }
        addChild(picture, 1);
        // A waterway's picture is its plain piece; its summer water lies over it.
        const std::string plain = std::string("Plain") + kPng;
        // The size test must come first: for a shorter name the unsigned subtraction would wrap
        // round and compare would throw. "RiverPlain.png" has 14 characters and the ending 9, so
        // the comparison starts at 5 and the overlay becomes "River_summer.png".
        if (page.kind == Kind::Waterway && page.picture.size() > plain.size() &&
            page.picture.compare(page.picture.size() - plain.size(), plain.size(), plain) == 0) {
            PixelatedSprite* overlay = PixelatedSprite::createWithSpriteFrameName(
                page.picture.substr(0, page.picture.size() - plain.size()) + "_summer" + kPng);
            overlay->setPosition(pictureAt);
            addChild(overlay, 1);
        }
    }

    addChild(boxLabel(page.description, 13, engine::Size(210, 140), c + engine::Point(0, -80)), 1);
    // This line and the decor page's maximum discount use the same place at -155. They cannot
    // meet, because decor has a requirement only while the park is not built and shows the maximum
    // only once it is.
    if (!page.requirement.empty()) {
        PixelatedLabel* requirement = boxLabel(page.requirement, 13, engine::Size(200, 30), c + engine::Point(0, -155));
        requirement->setColor(textcolour::kWarning);
        addChild(requirement, 1);
    }

    if (page.kind == Kind::Tree) {
        ExpandTerrainPlist* land = game->getExpandTerrainPlist();
        TreeCollectiblePlist* trees = game->getTreeCollectiblePlist();
        const bool nursery = game->getIsNurseryBuilt();
        // Without a nursery the three lines move up, so that the last one, at -135, stays 20 clear
        // of the requirement at -155. With a nursery that line is absent and they can sit lower.
        const float ys[3] = {nursery ? -115.0f : -100.0f, nursery ? -130.0f : -120.0f, nursery ? -145.0f : -135.0f};
        PixelatedLabel* total = PixelatedLabel::create(format(_("Total Trees: %d"), land ? land->getGameTotalTree() : 0),
                                                       constants::STD_FONT(), 12);
        total->setColor(kHarvestColour);
        total->setPosition(c + engine::Point(0, ys[0]));
        addChild(total, 1);
        const int harvested = trees ? trees->getZeniumRewardLimit() : 0;
        const int limit = trees ? trees->getTotalZeniumLimit() : 0;
        char text[128];
        std::snprintf(text, sizeof text, _("Today's Harvest: %i/%i").c_str(), harvested, limit);
        PixelatedLabel* harvest = PixelatedLabel::create(text, constants::STD_FONT(), 12);
        // Reaching the limit already counts as full: 5/5 is green, 4/5 is yellow.
        harvest->setColor(harvested >= limit ? kHarvestFullColour : kHarvestColour);
        harvest->setPosition(c + engine::Point(0, ys[1]));
        addChild(harvest, 1);
        // The harvest-reset countdown fills this line every second.
        PixelatedLabel* reset = PixelatedLabel::create("", constants::STD_FONT(), 12);
        reset->setColor(kHarvestColour);
        reset->setPosition(c + engine::Point(0, ys[2]));
        addChild(reset, 1, CAPTION_TAG);
        // Called once the tagged label is in place, so that the countdown has a line to write to
        // from the start.
        startTreeTime();
    } else if (page.kind == Kind::Decor && game->isParkBuilt()) {
        char text[64];
        // With an event discount of 10 this prints 60%. The doubled percent sign in the pattern
        // prints a single one.
        std::snprintf(text, sizeof text, _("MAXIMUM DISCOUNT: %i%%").c_str(),
                      static_cast<int>(kMaxDecorDiscount) + game->getSpecialEventDiscount());
        PixelatedLabel* most = boxLabel(text, 13, engine::Size(200, 30), c + engine::Point(0, -155));
        most->setOpacity(DIMMED_OPACITY);
        addChild(most, 1);
    }

    createBottomMenuButton(themeColor);
}
