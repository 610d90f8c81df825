/*
 * Turns taps on map cells into a preview, then into a paid placement or back into bare ground. The
 * state lives in SharedData: the adjustment mode, the location of the single preview cell, the
 * selection of tile cells, and each cell's "expected" values, which describe what is previewed but
 * not yet real. placementTap picks the handler for the mode, and the handler shifts those values
 * and sets the banner's Yes button. buildConfirmation prices the preview, checks the balance,
 * makes the expected values real, charges, and returns to idle. buildCancel instead clears the
 * expected values, and has nothing to refund because no charge is made before the confirmation.
 */
#include "shell/MainGameLayer.h"
#include "shell/GameLayer.h"
#include "shell/TutorialUI.h"

#include "city/BuildingAdjustment.h"
#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "progression/MissionSystem.h"
#include "progression/SpinRewardSystem.h"
#include "ui/DropdownUI.h"
#include "ui/NarratorFace.h"
#include "ui/PixelatedSprite.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Placing things on the map: what a tap does in each placement mode, the
// confirmation banner, the commit that charges for the placement and the
// cancel that undoes its preview.

namespace {

namespace mode = adjustment;

// Coin prices of one tile.
constexpr double kPathTilePrice = 1000;
// Price of a grass or water tile. Snow takes its price from SharedData::SnowCost in tilePrice.
constexpr double kGroundTilePrice = 10000;

// The holder children that show a tile's preview.
constexpr int kRoadPreviewTag = 1070;
// A river preview can use several children, so commitTiles tries each of these tags when it clears
// one cell.
constexpr int kRiverPreviewTags[] = {1100, 1101, 1102, 1103};
constexpr int kGrassPreviewTag = 1110;
constexpr int kWaterPreviewTag = 1120;
// Preview of snow kind 1; the other snow kinds use the flat snow tag below.
constexpr int kSnowPreviewTag = 1130;
constexpr int kFlatSnowPreviewTag = 1140;

constexpr int kArrivalCenter = building::ARRIVAL_CENTER;
constexpr int kAltar = building::ALTAR;

// Tutorial steps the placement knows.
constexpr int kTutorialFirstBuilding = 3;
constexpr int kTutorialMine = 14;
constexpr int kTutorialMineWait = 15;
constexpr int kTutorialStimulate = 21;
constexpr int kTutorialMineType = building::ZENIUM_MINE;
// The one cell that accepts the tap which starts the mine's preview during its tutorial step.
const engine::Point kTutorialMineCell{-2, -2};

// Marks the confirmation banner among the question banners.
char kPlacementBannerMark;

// Keeps a cell alive while the commit may take it out of the city.
struct Keep {
    // The object must not be null, since it is retained without a test. The retain is paired with
    // the release in the destructor, so it also holds on early returns.
    explicit Keep(engine::Ref* object) : object(object) { object->retain(); }
    ~Keep() { object->release(); }
    // A copy would release the object a second time without having retained it.
    Keep(const Keep&) = delete;
    Keep& operator=(const Keep&) = delete;
    engine::Ref* object;
};

bool holdsNothing(const Terrain* cell) { return MainGameLayer::cellHoldsNothing(cell); }

// Price of one tile for a mode, and 0 for a mode that does not lay tiles. Both tilePriceCheck and
// placementPrice use it, so the check made while tapping and the amount charged at the commit
// agree.
double tilePrice(int m)
{
    switch (m) {
    case mode::kRoads:
    case mode::kRivers:
        return kPathTilePrice;
    case mode::kGrass:
    case mode::kWater:
        return kGroundTilePrice;
    case mode::kSnow:
        return SharedData::SnowCost;
    default:
        return 0;
    }
}

// Reads a number that a table may hold either as text or as an Integer, so "1500" and 1500 both
// give 1500. A null record or a value of another kind gives 0, which callers cannot tell from a
// stored 0; for a price it means no charge in that currency.
int numberIn(engine::Dictionary* record, const char* key)
{
    if (!record) {
        return 0;
    }
    engine::Ref* value = record->objectForKey(key);
    if (auto* text = engine::dynamicCast<engine::String>(value)) {
        return text->intValue();
    }
    if (auto* number = engine::dynamicCast<engine::Integer>(value)) {
        return number->getValue();
    }
    return 0;
}

// The landscape table's record of an item in one group, or null.
engine::Dictionary* landscapeRecord(const char* group, int id)
{
    // Two lookups, first the group and then the id written as decimal text: group "Tree" with id 3
    // reads the entry "3" of the "Tree" section. Each step is cast and tested, so a missing
    // section gives null rather than a crash.
    engine::Dictionary* table = SharedData::getInstance()->getLandScapeDictionary();
    auto* section = table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey(group)) : nullptr;
    return section ? engine::dynamicCast<engine::Dictionary>(section->objectForKey(std::to_string(id))) : nullptr;
}

// The modes that lay several tiles at once and work on the selection. Their move counterparts are
// left out because a move has one preview cell at the location. buildConfirmation relies on this
// to accept a null cell in these modes.
bool isTileMode(int m)
{
    return m == mode::kRoads || m == mode::kRivers || m == mode::kGrass || m == mode::kWater || m == mode::kSnow;
}

void post(const char* name) { engine::NotificationCenter::getInstance().postNotification(name); }

// The cells of the selection, copied: the commit and the cancel change the
// cells while they walk them.
std::vector<Terrain*> selectionCells()
{
    // The copy holds plain pointers and does not retain the cells. commitTiles and buildCancel
    // clear the selection only after they have walked the copy.
    std::vector<Terrain*> cells;
    if (engine::Array* selection = SharedData::getInstance()->getRoadShadowArray()) {
        for (engine::Ref* object : *selection) {
            if (auto* cell = engine::dynamicCast<Terrain>(object)) {
                cells.push_back(cell);
            }
        }
    }
    return cells;
}

// Empties the list and nothing else. Shadows and expected values of the cells stay, so they have
// to be reset before this call, while the cells can still be found.
void clearSelection()
{
    if (engine::Array* selection = SharedData::getInstance()->getRoadShadowArray()) {
        selection->removeAllObjects();
    }
}

bool isSelected(Terrain* cell)
{
    engine::Array* selection = SharedData::getInstance()->getRoadShadowArray();
    return selection && selection->containsObject(cell);
}

// Adding is guarded against duplicates because the number of entries is the number of tiles
// charged: a cell listed twice would be paid for twice.
void select(Terrain* cell, bool on)
{
    engine::Array* selection = SharedData::getInstance()->getRoadShadowArray();
    if (!selection) {
        return;
    }
    if (on && !selection->containsObject(cell)) {
        selection->addObject(cell);
    } else if (!on) {
        selection->removeObject(cell);
    }
}

void removePreviewChild(Terrain* cell, int tag)
{
    if (engine::Node* holder = cell->getHolder()) {
        holder->removeChildByTag(tag);
    }
}

} // namespace

// Looks at what really stands on the cell, with 0 or less meaning none. Expected values are not
// counted, so a cell with a mere preview is still bare; this is what lets a second tap in
// toggleTile take a tile off again.
bool MainGameLayer::cellHoldsNothing(const Terrain* cell)
{
    return cell->getType() <= 0 && cell->getRoad() <= 0 && cell->getRiver() <= 0 && cell->getLandscape() <= 0 &&
           cell->getTree() <= 0 && cell->getGrass() <= 0 && cell->getWater() <= 0 && cell->getSnow() <= 0;
}

// Each axis is tested by itself and in either direction, so this is a square limit and not a
// distance. A movement of exactly kDragLimit is no longer small.
bool MainGameLayer::isSmallDrag() const
{
    return std::fabs(touchMoveX_) < kDragLimit && std::fabs(touchMoveY_) < kDragLimit;
}

// Returns the question banner, creating it if there is none. A banner that is already there comes
// back as it stands, with the state of its Yes button untouched. The result can be null when the
// creation fails, so callers test it.
DropdownUI* MainGameLayer::placementBanner()
{
    auto* banner = engine::dynamicCast<DropdownUI>(getChildByTag(kQuestionTag));
    if (banner) {
        return banner;
    }
    AddBuildingConfirmation(0);
    banner = engine::dynamicCast<DropdownUI>(getChildByTag(kQuestionTag));
    // A building preview whose banner went (or that started without a
    // city screen) gets the blocked test now.
    SharedData* game = SharedData::getInstance();
    const int adjustment = game->getBuildingAdjustment();
    if (banner && (adjustment == mode::kBuilding || adjustment == mode::kMoveBuilding)) {
        Terrain* preview = game->ReturnTerrainWithLocation(game->getLocation());
        // A true result means the ground is blocked, the same reading as in moveBuildingPreview.
        if (preview && game->CheckPairedTerrainsWithLocation(preview->getLocation(), preview->getExpectedType())) {
            banner->DisableYesButton();
        }
    }
    return banner;
}

// Replaces the current question with a fresh one and then limits its buttons. The first matching
// case decides and returns: a tutorial step or a free building loses No, a waiting prize loses
// both buttons. The tutorial count, free building and rewards are read once here, so they must be
// set before the banner is created. The int argument is not used.
void MainGameLayer::AddBuildingConfirmation(int)
{
    using namespace engine;
    SharedData* game = SharedData::getInstance();
    closeBannerWithTag(kQuestionTag);
    // A notice still down (a new job's, say) makes way for the question in
    // the same place.
    closeBannerWithTag(kNoticeTag);
    DropdownUI* banner = DropdownUI::createDropdownWithText(_("CONFIRM BUILD LOCATION"), DropdownUI::kQuestionType, 1,
                                                            false, this);
    if (!banner) {
        return;
    }
    addChild(banner, kBannerZ, kQuestionTag);
    // The address of the mark is what counts; its value is never read. isPlacementBannerAnswering
    // compares this pointer.
    banner->setUserData(&kPlacementBannerMark);

    const int step = game->getTutorialCount();
    if (step == kTutorialFirstBuilding || step == kTutorialMine) {
        banner->DisableNoButton();
        PixelatedSprite* hand = PixelatedSprite::createWithSpriteFrameName("Cursor.png");
        hand->setPosition(handPoint_);
        // Down 10 in 0.3 s and up 10 in 0.3 s: a cycle of 0.6 s that ends where it began, so the
        // repeated moves do not drift. The hand is a child of the banner and so goes away with it.
        hand->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.3f, Point(0, -10)), MoveBy::create(0.3f, Point(0, 10)))));
        banner->addChild(hand, DropdownUI::kButtonZ, kTutorialHandTag);
        return;
    }
    // A free building cannot be declined.
    if (game->getScheduledFreeBuilding() >= 1 || game->getFreeBuildingAtAdjustment() >= 1) {
        banner->DisableNoButton();
        return;
    }
    // Nor can a prize; the next valid preview shows Yes again.
    SpinRewardSystem* spins = game->getSpinRewardSys();
    MissionSystem* missions = game->getMissionSys();
    if ((spins && spins->hasArcadeReward()) || (missions && missions->hasReward())) {
        banner->DisableYesButton();
        banner->DisableNoButton();
    }
}

bool MainGameLayer::isPlacementBannerAnswering() const
{
    // A banner answers while it is still the tag-401 child.
    engine::Node* banner = getChildByTag(kQuestionTag);
    // The tag alone is not enough, because other questions use it too, such as the one of
    // showEndGameNarrator. Only AddBuildingConfirmation sets this mark.
    return banner && banner->getUserData() == &kPlacementBannerMark;
}

// ---- taps in the placement modes --------------------------------------------

MainGameLayer::TapOutcome MainGameLayer::placementTap(Terrain* cell)
{
    // The order of the tests matters: tutorial steps come first, then buildings waiting to be
    // placed for free, and the mode's own handling last. Done means the tap was used up here, Exit
    // that a tutorial step refuses it, and NotMine that the mode places nothing. The cell must not
    // be null.
    SharedData* game = SharedData::getInstance();
    const int adjustment = game->getBuildingAdjustment();
    const int step = game->getTutorialCount();

    // Holds until the mine's preview is up. Once the mode is kBuilding this block is skipped, and
    // the switch below answers Exit, so the mine cannot be moved off its cell.
    if (step == kTutorialMine && adjustment != mode::kBuilding) {
        if (!Utilities::pointEqualToPoint(cell->getLocation(), kTutorialMineCell)) {
            return TapOutcome::Exit;
        }
        if (engine::Sprite* fill = cell->getSelectionFill()) {
            fill->stopAllActions();
        }
        if (cell->getType() == 0 && cell->isMainCell() && !gameUIPopUp_) {
            // The location is about to be overwritten. An empty cell that still shows a shadow
            // there would keep it, with nothing left pointing at that cell.
            if (Terrain* previous = game->ReturnTerrainWithLocation(game->getLocation());
                previous && previous->getType() == 0) {
                previous->removeShadow();
            }
            if (engine::Node* world = getChildByTag(kWorldLayerTag)) {
                world->removeChildByTag(kTutorialHandTag);
            }
            // Stops what is still scheduled under this tag, such as the delayed hand that
            // commitBuilding starts after the first building.
            stopActionByTag(kTutorialActionTag);
            game->setLocation(kTutorialMineCell);
            cell->setBuildingTime(kTutorialMineType, this);
            game->setBuildingAdjustment(mode::kBuilding);
            // The box gives way to the placement banner, as at the residence.
            if (tut_) {
                tut_->CloseAlertPopup();
            }
        }
        return TapOutcome::Done;
    }
    // The commit of the mine advances the count from 14 to 15. While the adjustment is not 0 in
    // that step, taps are swallowed here without touching a cell.
    if (step == kTutorialMineWait && adjustment != 0) {
        return TapOutcome::Done;
    }
    if (step == kTutorialStimulate) {
        // Only the mine's stimulate icon reacts.
        if (cell->getType() == kTutorialMineType && cell->getIconEventStimulateAvailable()) {
            cell->removeIconEvent(Terrain::STIMULATE_ICON);
            cell->StartStimulateTimer();
        }
        return TapOutcome::Done;
    }
    // The schedule is cleared only once a preview has started. A tap on an occupied cell returns
    // false and leaves the building waiting for the next tap. From the start on, the type is kept
    // as the free building at adjustment, from where buildCancel can schedule it again.
    if (const int free = game->getScheduledFreeBuilding(); free > 0) {
        if (startFreePlacement(cell, free)) {
            game->setScheduledFreeBuilding(0);
        }
        return TapOutcome::Done;
    }
    // The idle test is needed because this schedule is not cleared when the preview starts.
    // Without it, each later tap would start another preview instead of moving the first one.
    if (const int special = game->getScheduledAstroFree(); special > 0 && adjustment == mode::kIdle) {
        // The special building stays scheduled until the commit.
        startFreePlacement(cell, special);
        return TapOutcome::Done;
    }

    switch (adjustment) {
    case mode::kBuilding:
    case mode::kMoveBuilding:
        // In these two steps the building stays on the cell where its preview began.
        if (step == kTutorialFirstBuilding || step == kTutorialMine) {
            return TapOutcome::Exit;
        }
        moveBuildingPreview(cell);
        return TapOutcome::Done;
    case mode::kRoads:
    case mode::kRivers:
    case mode::kGrass:
    case mode::kWater:
    case mode::kSnow:
        toggleTile(cell, adjustment);
        tilePriceCheck(adjustment);
        return TapOutcome::Done;
    // Buying a tree or a decor item is handled like a move: there is one preview cell, and a tap
    // shifts it. Only the commit treats the two differently.
    case mode::kMoveRoad:
    case mode::kMoveRiver:
    case mode::kMoveGrass:
    case mode::kMoveWater:
    case mode::kMoveSnow:
    case mode::kMoveTree:
    case mode::kTree:
    case mode::kMoveDecor:
    case mode::kDecor:
        moveItemPreview(cell, adjustment);
        return TapOutcome::Done;
    default:
        return TapOutcome::NotMine;
    }
}

// Starts the preview of a building that costs nothing, on an empty main cell; returns false
// without changing anything on other cells. The free type is stored first because
// AddBuildingConfirmation reads it to switch No off and placementPrice reads it to charge nothing.
// An older question is closed so that its buttons do not stay in use.
bool MainGameLayer::startFreePlacement(Terrain* cell, int type)
{
    SharedData* game = SharedData::getInstance();
    if (cell->getType() != 0 || !cell->isMainCell()) {
        return false;
    }
    game->setFreeBuildingAtAdjustment(type);
    game->setLocation(cell->getLocation());
    closeBannerWithTag(kQuestionTag);
    cell->setBuildingTime(type, this);
    game->setBuildingAdjustment(mode::kBuilding);
    return true;
}

void MainGameLayer::moveBuildingPreview(Terrain* cell)
{
    SharedData* game = SharedData::getInstance();
    Terrain* preview = game->ReturnTerrainWithLocation(game->getLocation());
    // Fetched before the early return, so that a tap on the preview's own cell still brings back a
    // banner that has gone.
    DropdownUI* banner = placementBanner();
    if (!preview || cell == preview) {
        return;
    }
    const int type = preview->getExpectedType();
    const bool single = std::string(SharedData::getBuildingSizeForBuildingType(type)) == "1";
    // A building of size "1" refuses an occupied cell outright. A larger one still moves there,
    // and the blocked test at the end only switches Yes off, so the player can carry it across
    // blocked ground.
    if (single && cell->getType() != 0) {
        return;
    }
    preview->removeShadow();
    // The location has to follow the preview, because the confirmation and the cancel find the
    // cell through it and nothing else.
    game->setLocation(cell->getLocation());
    // The type and both build times move together, and the old cell is set back to 0, so that just
    // one cell holds the pending building. The new shadow is added after the values are in place.
    cell->setExpectedType(type);
    cell->setBuildTime(preview->getBuildTime());
    cell->setBuildTimeCounter(preview->getBuildTimeCounter());
    preview->setExpectedType(0);
    preview->setBuildTime(0);
    preview->setBuildTimeCounter(0);
    cell->addShadow(this);
    if (!single && banner) {
        if (game->CheckPairedTerrainsWithLocation(cell->getLocation(), type)) {
            banner->DisableYesButton();
        } else {
            banner->EnableYesButton();
        }
    }
}

// Flips one tile of the selection. The first tap selects the cell, sets its expected value and
// shows the shadow; the second tap undoes the three. Selection and expected values must change
// together, since the price counts the selection while commitTiles skips cells whose expected
// value is 0.
void MainGameLayer::toggleTile(Terrain* cell, int adjustment)
{
    SharedData* game = SharedData::getInstance();
    // Only bare ground takes a tile.
    if (!holdsNothing(cell)) {
        return;
    }
    switch (adjustment) {
    case mode::kRoads:
        if (cell->getExpectedRoad() == 0) {
            select(cell, true);
            cell->setExpectedRoad(1);
            cell->AddRoadShadow(false);
        } else {
            select(cell, false);
            cell->RemoveRoadShadow(false);
            cell->setExpectedRoad(0);
        }
        break;
    case mode::kRivers:
        if (cell->getExpectedRiver() == 0) {
            select(cell, true);
            cell->setExpectedRiver(1);
            cell->AddRiverShadow(false);
        } else {
            select(cell, false);
            cell->RemoveRiverShadow(false);
            cell->setExpectedRiver(0);
        }
        break;
    case mode::kGrass:
    case mode::kWater:
    case mode::kSnow: {
        const int expected = adjustment == mode::kGrass   ? cell->getExpectedGrass()
                             : adjustment == mode::kWater ? cell->getExpectedWater()
                                                          : cell->getExpectedSnow();
        // The value the cell gets: 0 if it has a preview, else the new kind. Bare grass goes from
        // 0 to 1 and back to 0 on the next tap; with snow tile type 2 chosen, snow goes from 0 to
        // 2.
        const int value = expected > 0 ? 0 : (adjustment == mode::kSnow ? game->getSnowTileType() : 1);
        // The old shadow is removed while the old value is still set, and the new one below is
        // added once the new value is set.
        if (expected > 0) {
            select(cell, false);
            cell->removeShadow();
        }
        if (adjustment == mode::kGrass) {
            cell->setExpectedGrass(value);
        } else if (adjustment == mode::kWater) {
            cell->setExpectedWater(value);
        } else {
            cell->setExpectedSnow(value);
        }
        if (expected == 0) {
            select(cell, true);
            cell->addShadow(this);
        }
        break;
    }
    default:
        break;
    }
}

// Runs after each tile tap and compares the whole selection with the balance. With 11,500 coins,
// 12 roads cost 12,000, so Yes goes off and the alert shows; tapping one off leaves 11,000 and Yes
// comes back. The tile that was too much stays selected until the player removes it or cancels.
void MainGameLayer::tilePriceCheck(int adjustment)
{
    SharedData* game = SharedData::getInstance();
    engine::Array* selection = game->getRoadShadowArray();
    const double n = selection ? static_cast<double>(selection->count()) : 0.0;
    DropdownUI* banner = placementBanner();
    if (game->enoughMoney(n * tilePrice(adjustment))) {
        if (banner) {
            banner->EnableYesButton();
        }
        return;
    }
    if (banner) {
        banner->DisableYesButton();
    }
    notEnoughAlert(kNotEnoughCoins);
}

// Shifts the preview of a single item to another bare cell by handing over its expected value. In
// a move the real item stays at its origin until commitMove, so nothing is at risk while the
// preview wanders.
void MainGameLayer::moveItemPreview(Terrain* cell, int adjustment)
{
    SharedData* game = SharedData::getInstance();
    Terrain* preview = game->ReturnTerrainWithLocation(game->getLocation());
    if (!preview || cell == preview || !holdsNothing(cell)) {
        return;
    }
    // Called for its effect and not its result: it creates the banner again if it has gone.
    placementBanner();
    preview->removeShadow();
    game->setLocation(cell->getLocation());
    switch (adjustment) {
    case mode::kMoveRoad:
        cell->setExpectedRoad(preview->getExpectedRoad());
        preview->setExpectedRoad(0);
        break;
    case mode::kMoveRiver:
        cell->setExpectedRiver(preview->getExpectedRiver());
        preview->setExpectedRiver(0);
        break;
    case mode::kMoveGrass:
        cell->setExpectedGrass(preview->getExpectedGrass());
        preview->setExpectedGrass(0);
        break;
    case mode::kMoveWater:
        cell->setExpectedWater(preview->getExpectedWater());
        preview->setExpectedWater(0);
        break;
    case mode::kMoveSnow:
        cell->setExpectedSnow(preview->getExpectedSnow());
        preview->setExpectedSnow(0);
        break;
    case mode::kMoveTree:
    case mode::kTree:
        cell->setExpectedTree(preview->getExpectedTree());
        preview->setExpectedTree(0);
        break;
    default: // decor, placed or moved
        cell->setExpectedLandscape(preview->getExpectedLandscape());
        preview->setExpectedLandscape(0);
        break;
    }
    // The selection follows the preview, so that a cancel finds it.
    if (isSelected(preview)) {
        select(preview, false);
        select(cell, true);
    }
    cell->addShadow(this);
}

// ---- commit and cancel ------------------------------------------------------

namespace {

// What a placement costs, read before anything is committed.
struct Price {
    // The defaults mean free and known, which is why returning {} stands for a placement without
    // charge.
    double coins = 0;
    int zenium = 0;
    // A landscape item without a record has no price and is not placed.
    bool known = true;
};

// The first building of a type costs its table price in coins and zenium. From the second on, a
// type that is not a residence costs the flat duplicate price in zenium and no coins. Residences
// keep the table price however many stand.
Price buildingPrice(int type)
{
    SharedData* game = SharedData::getInstance();
    Price price;
    if (type >= 1 && !building::isResidence(type)) {
        auto* built = game->getNumBuildingDict()
                          ? engine::dynamicCast<engine::Integer>(game->getNumBuildingDict()->objectForKey(std::to_string(type)))
                          : nullptr;
        if (built && built->getValue() > 0) {
            price.zenium = SharedData::ReturnDuplicateBuildingCost();
            return price;
        }
    }
    auto* table = game->getBuildingDictionary();
    auto* record = table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(type))) : nullptr;
    // The key is matched letter for letter. One that the record does not have reads as 0, that is,
    // as no zenium price.
    price.zenium = numberIn(record, "Base Bulding Cost (zenium)");
    price.coins = game->ReturnBuildingCost(type);
    return price;
}

// A missing record is reported through known instead of as price 0; otherwise the item would pass
// as free. buildConfirmation cancels the placement on it.
Price landscapePrice(const char* group, int id)
{
    Price price;
    engine::Dictionary* record = landscapeRecord(group, id);
    if (!record) {
        price.known = false;
        return price;
    }
    price.coins = numberIn(record, "Base Building cost");
    price.zenium = numberIn(record, "Cost (zenium)");
    return price;
}

// Only reads state. The cell is used for buildings, decor and trees and must not be null there;
// the tile modes do not touch it, so it may be null for them.
Price placementPrice(int adjustment, Terrain* cell)
{
    SharedData* game = SharedData::getInstance();
    switch (adjustment) {
    case mode::kBuilding:
        // A free building stays free; the Arrival Center is never charged.
        if (game->getFreeBuildingAtAdjustment() > 0 || cell->getExpectedType() == kArrivalCenter) {
            return {};
        }
        return buildingPrice(cell->getExpectedType());
    case mode::kRoads:
    case mode::kRivers:
    case mode::kGrass:
    case mode::kWater:
    case mode::kSnow: {
        engine::Array* selection = game->getRoadShadowArray();
        Price price;
        // Five roads give 5 x 1,000 = 5,000 coins, three grass tiles 3 x 10,000 = 30,000. No
        // selection gives 0.
        price.coins = static_cast<double>(selection ? selection->count() : 0) * tilePrice(adjustment);
        return price;
    }
    case mode::kDecor:
        return landscapePrice("Decor", cell->getExpectedLandscape());
    case mode::kTree:
        return landscapePrice("Tree", cell->getExpectedTree());
    default: // moves cost nothing
        return {};
    }
}

// Gives each further cell of a larger building the location of the given cell, so that they refer
// back to it.
void addPairBuildings(Terrain* cell, engine::Node* world)
{
    SharedData* game = SharedData::getInstance();
    if (engine::Array* others = game->ReturnPairedTerrainsWithLocation(cell->getLocation(), world)) {
        for (engine::Ref* object : *others) {
            if (auto* other = engine::dynamicCast<Terrain>(object)) {
                other->AddPairBuilding(cell->getLocation());
            }
        }
    }
}

} // namespace

// Runs in a fixed order: price, balance check, commit, charge, then the clearing of the mode, the
// free building and the reward. Returns before the commit place and charge nothing. The mode is
// read once at the top, because the commit helpers may reset it on the way.
void MainGameLayer::buildConfirmation()
{
    using namespace engine;
    SharedData* game = SharedData::getInstance();
    const int adjustment = game->getBuildingAdjustment();
    // The tile modes commit their selection; every other mode the cell at
    // the location.
    Terrain* cell = game->ReturnTerrainWithLocation(game->getLocation());
    const bool tiles = isTileMode(adjustment);
    if ((!cell && !tiles) || adjustment == mode::kIdle || adjustment == 0) {
        game->setBuildingAdjustment(mode::kIdle);
        clearSelection();
        return;
    }
    // Must be read before the commit. commitBuilding raises the built count, so a price read later
    // would treat the first building of a type as a duplicate; it also clears the expected type
    // that the price depends on.
    const Price price = placementPrice(adjustment, cell);
    if (!price.known) {
        buildCancel();
        return;
    }
    // The price is checked again here: the balance may have changed since
    // the preview, and a charge that fails must leave nothing placed.
    if (!game->enoughMoney(price.coins) || !game->enoughBux(price.zenium)) {
        // The preview and the mode stay as they are, so the player can still cancel or change the
        // selection. Only Yes is switched off, on a new banner. If both currencies are short, the
        // alert names the coins.
        AddBuildingConfirmation(0);
        if (auto* banner = dynamicCast<DropdownUI>(getChildByTag(kQuestionTag))) {
            banner->DisableYesButton();
        }
        notEnoughAlert(!game->enoughMoney(price.coins) ? kNotEnoughCoins : kNotEnoughZenium);
        return;
    }
    // The commit may take the cell out of the city (a move replaces it).
    Keep keep(cell ? static_cast<Ref*>(cell) : this);
    Node* world = getChildByTag(kWorldLayerTag);
    if (cell) {
        cell->removeShadow();
    }

    switch (adjustment) {
    case mode::kBuilding:
        if (!commitBuilding(cell, world)) {
            return; // the Arrival Center ends its own commit
        }
        break;
    case mode::kRoads:
    case mode::kRivers:
    case mode::kGrass:
    case mode::kWater:
    case mode::kSnow:
        commitTiles(adjustment);
        break;
    case mode::kDecor: {
        const int decor = cell->getExpectedLandscape();
        logLandscape("Decor", 1);
        cell->changeLandScape(decor);
        // Ids 200 to 299, both included, count towards the shore decor achievement; 300 does not.
        if (decor >= 200 && decor <= 299) {
            if (AchievementSystem* achievements = game->getAchievementSys()) {
                achievements->addBuiltShoreDecorBy(1);
            }
        }
        cell->setExpectedLandscape(0);
        clearSelection();
        break;
    }
    case mode::kTree:
        logLandscape("Tree", 1);
        cell->changeTree(cell->getExpectedTree());
        cell->setExpectedTree(0);
        clearSelection();
        break;
    default:
        // On false the mode has already been set to idle by commitMove, and the charge, the
        // recount and the reward below must not run.
        if (!commitMove(cell, adjustment)) {
            return;
        }
        break;
    }

    // Depends on the numbering of the modes: those that cost something must lie below
    // kMoveBuilding. A paid mode added above it would be placed without being charged.
    if (adjustment < mode::kMoveBuilding) {
        if (price.zenium > 0) {
            game->spendBux(price.zenium);
        }
        if (price.coins > 0) {
            game->spendMoney(price.coins);
        }
    }
    game->setBuildingAdjustment(mode::kIdle);

    if (const int free = game->getFreeBuildingAtAdjustment(); free > 0) {
        // Takes the first character of the size text as a digit, so '4' gives 4. With 6 pending
        // cells 2 remain; with 3 pending the result would be -1 and is stored as 0.
        const int land = SharedData::getBuildingSizeForBuildingType(free)[0] - '0';
        const int pending = game->getPendingTerrainForFreeBuilding() - land;
        game->setPendingTerrainForFreeBuilding(pending < 1 ? 0 : pending);
        // The next waiting clone's discovery (queue event 19) comes with the
        // clone events.
        if (free == kAltar) {
            showEndGameNarrator();
        }
    }
    game->setFreeBuildingAtAdjustment(0);
    // The special building is taken off the schedule only here, after a commit, so a cancelled
    // placement can be started again with the next tap.
    if (game->getScheduledAstroFree() > 0) {
        game->setScheduledAstroFree(0);
        game->setCurrentUIPage(toInt(UIPage::City));
    }
    SpinRewardSystem* spins = game->getSpinRewardSys();
    MissionSystem* missions = game->getMissionSys();
    // One commit settles at most one reward, and the arcade reward goes before the mission's.
    if (spins && spins->hasArcadeReward()) {
        spins->activeArcadeRewardIndexDone();
    } else if (missions && missions->hasReward()) {
        missions->setRewardDone();
    }
    post("terrainCountChange");
    checkLandscapeAchievements(adjustment);
}

// After the land's recount of "terrainCountChange": the placed kind's
// totals against their achievements.
void MainGameLayer::checkLandscapeAchievements(int adjustment)
{
    // Two achievements can share a total: 16 and 17 both test the number of roads. Grass and water
    // have no case here because commitTiles adds them to their achievements directly, and moves
    // have none because they build nothing new.
    SharedData* game = SharedData::getInstance();
    AchievementSystem* achievements = game->getAchievementSys();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    if (!achievements || !land) {
        return;
    }
    switch (adjustment) {
    case mode::kRoads:
        achievements->checkCondition(16, land->getTotalRoadBuilt());
        achievements->checkCondition(17, land->getTotalRoadBuilt());
        break;
    case mode::kRivers:
        achievements->checkCondition(18, land->getTotalRiverBuilt());
        achievements->checkCondition(19, land->getTotalRiverBuilt());
        break;
    case mode::kDecor:
        achievements->checkCondition(14, land->getTotalDecorBuilt());
        achievements->checkCondition(15, land->getTotalDecorBuilt());
        break;
    case mode::kTree:
        achievements->checkCondition(20, land->getTotalTreeBuilt());
        break;
    default:
        break;
    }
}

// Makes the previewed building real. Returns true when buildConfirmation should go on with the
// charge and the clearing up, and false for the Arrival Center, which does its own and costs
// nothing.
bool MainGameLayer::commitBuilding(Terrain* cell, engine::Node* world)
{
    using namespace engine;
    SharedData* game = SharedData::getInstance();
    const int type = cell->getExpectedType();
    const engine::Point location = cell->getLocation();
    // The type turns from expected to real before AddBuilding, which is given no type of its own.
    cell->setType(type);
    cell->setExpectedType(0);

    if (type == kArrivalCenter) {
        game->setHaveArrivalCenter(true);
        addPairBuildings(cell, world);
        cell->AddBuilding();
        cell->setBuildableTerrain();
        Array* clones = game->getAllHuman();
        // Needs at least two clones, as the one at index 1 becomes the worker. With fewer, the
        // building is still completed, without a worker.
        if (auto* human = clones && clones->count() > 1 ? dynamicCast<Human>(clones->objectAtIndex(1)) : nullptr) {
            human->setWorkPlace(location);
            if (Dictionary* slots = cell->getHumanSlot()) {
                slots->setObject(human, 0);
            }
        }
        cell->setTotalProductionRate(cell->getTotalProductionRate() + 1);
        cell->setBaseIncomeValue(2);
        cell->setWorkerSlot(1);
        // Done here because returning false makes buildConfirmation stop before it reaches these
        // two steps.
        game->setBuildingAdjustment(mode::kIdle);
        post("terrainCountChange");
        return false;
    }

    const int step = game->getTutorialCount();
    if (step == kTutorialFirstBuilding) {
        // The narrator's box 2 s later, the hand at the site 3 s after it.
        // The box gives the map back, so its timer is not one the next
        // step's stop may cut.
        runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                           engine::CallFunc::create([this] { addTutorial3_2(); })));
        // Copied into the action by value, because the callback runs 5 s later, long after this
        // method has returned.
        const engine::Point site = cell->getLocation();
        engine::Action* hand = engine::Sequence::create(
            engine::DelayTime::create(5.0f), engine::CallFunc::create([this, site] { addTutorial3(site); }));
        // The tag lets placementTap stop the hand if the player starts the mine before it appears.
        hand->setTag(kTutorialActionTag);
        runAction(hand);
    } else if (step == kTutorialMine) {
        game->setTutorialCount(step + 1);
        if (gameLayer_) {
            gameLayer_->doTut13(cell->getLocation());
        }
    } else if (std::string(SharedData::getBuildingSizeForBuildingType(type)) != "1") {
        addPairBuildings(cell, world);
    }
    cell->AddBuilding();

    const std::string name = game->ReturnBuildingName(type, true)->getStdString();
    // Analytics of new buildings come with the analytics.

    Dictionary* misc = game->getMiscSaveDictionary();
    // A setting that is missing reads as 0, so a reminder needs the stored value 1. None is
    // scheduled during the tutorial.
    if (!game->getTutorialBOOL() && numberIn(misc, "constructionCompleteNotification") == 1) {
        Dictionary* request = Dictionary::create();
        request->setObject(Integer::create(static_cast<int>(cell->getBuildTime())), "time");
        char message[256];
        // Cuts the text at 255 characters plus the end mark if a translation and a name are longer
        // than the buffer.
        std::snprintf(message, sizeof message, _("Construction of %s is complete").c_str(), name.c_str());
        request->setObject(String::create(message), "message");
        Dictionary* userInfo = Dictionary::create();
        userInfo->setObject(String::create(reminderKey(type)), "uniqueKey");
        request->setObject(userInfo, "userinfo");
        Utilities::scheduleNotificationWithDictionary(request);
    }

    if (Dictionary* counts = game->getNumBuildingDict()) {
        auto* count = dynamicCast<Integer>(counts->objectForKey(std::to_string(type)));
        // Stores a new Integer instead of changing the old one: 2 becomes 3, and a type without an
        // entry starts at 1. buildingPrice reads this count, so it decides the price of the next
        // building of the type.
        counts->setObject(Integer::create(count ? count->getValue() + 1 : 1), std::to_string(type));
    }
    return true;
}

// Makes each selected tile real: the preview child goes, the tile is added, and the expected value
// returns to 0. Cells without an expected value are skipped. The loops run over a copy, since
// adding a tile may change the selection's cells.
void MainGameLayer::commitTiles(int adjustment)
{
    SharedData* game = SharedData::getInstance();
    const std::vector<Terrain*> cells = selectionCells();
    const int n = static_cast<int>(cells.size());
    AchievementSystem* achievements = game->getAchievementSys();
    switch (adjustment) {
    case mode::kRoads:
        logLandscape("Road", n);
        for (Terrain* cell : cells) {
            if (cell->getExpectedRoad() > 0) {
                removePreviewChild(cell, kRoadPreviewTag);
                cell->AddRoadWithReplacement(false, false);
                cell->setExpectedRoad(0);
            }
        }
        break;
    case mode::kRivers:
        logLandscape("River", n);
        for (Terrain* cell : cells) {
            if (cell->getExpectedRiver() > 0) {
                for (int tag : kRiverPreviewTags) {
                    removePreviewChild(cell, tag);
                }
                cell->AddRiverWithReplacement(false, false);
                cell->setExpectedRiver(0);
            }
        }
        break;
    case mode::kGrass:
        if (achievements) {
            achievements->addBuiltGrassTileBy(n);
        }
        for (Terrain* cell : cells) {
            if (cell->getExpectedGrass() > 0) {
                removePreviewChild(cell, kGrassPreviewTag);
                cell->addGrassTerrain(false);
                cell->setExpectedGrass(0);
            }
        }
        break;
    case mode::kWater:
        if (achievements) {
            achievements->addBuiltWaterTileBy(n);
        }
        for (Terrain* cell : cells) {
            if (cell->getExpectedWater() > 0) {
                removePreviewChild(cell, kWaterPreviewTag);
                cell->addWaterTerrain(false);
                cell->setExpectedWater(0);
            }
        }
        break;
    default: // snow
        for (Terrain* cell : cells) {
            // The kind is kept in a local because it picks both the preview tag to remove and the
            // snow to add.
            if (const int kind = cell->getExpectedSnow(); kind > 0) {
                removePreviewChild(cell, kind == 1 ? kSnowPreviewTag : kFlatSnowPreviewTag);
                cell->addSnowTerrain(false, kind);
                cell->setExpectedSnow(0);
            }
        }
        break;
    }
    if (adjustment == mode::kRoads || adjustment == mode::kRivers) {
        post("terrainCountChange");
    }
    // The next selection has to start empty, because its length is what gets priced.
    clearSelection();
}

// Moves what stands at the location to move over to the target, which is the preview's cell.
// Returns false when nothing was moved, and by then the mode is already back to idle.
bool MainGameLayer::commitMove(Terrain* target, int adjustment)
{
    SharedData* game = SharedData::getInstance();
    Terrain* origin = game->ReturnTerrainWithLocation(game->getLocationToMove());
    // Confirming a move onto its own cell moves nothing; deleting the origin
    // would lose what stands there.
    if (!origin || origin == target) {
        buildCancel();
        return false;
    }
    // The move or the deletion below may drop the city's hold on the origin while it is still in
    // use here.
    Keep keep(origin);
    switch (adjustment) {
    case mode::kMoveBuilding:
        target->setExpectedType(0);
        // The stored position has to follow the building; the type is read from the origin before
        // the move changes it.
        if (origin->getType() == building::TOWN_HALL) {
            game->setTownHallPosition(target->getLocation());
        }
        origin->moveBuildingToNewLocation(target->getLocation());
        // Leaves before the DeleteTerrain at the end, which serves the other kinds.
        return true;
    case mode::kMoveDecor:
        target->setExpectedLandscape(0);
        // The kind comes from the origin's real value, not from the preview, so the origin may
        // only be deleted afterwards. The same holds for trees and snow.
        target->changeLandScape(origin->getLandscape());
        break;
    case mode::kMoveTree:
        target->setExpectedTree(0);
        target->changeTree(origin->getTree());
        break;
    case mode::kMoveRoad:
        target->setExpectedRoad(0);
        target->AddRoadWithReplacement(false, false);
        break;
    case mode::kMoveRiver:
        target->setExpectedRiver(0);
        target->AddRiverWithReplacement(false, false);
        break;
    case mode::kMoveGrass:
        target->setExpectedGrass(0);
        target->addGrassTerrain(false);
        break;
    case mode::kMoveWater:
        target->setExpectedWater(0);
        target->addWaterTerrain(false);
        break;
    case mode::kMoveSnow:
        target->setExpectedSnow(0);
        target->addSnowTerrain(false, origin->getSnow());
        break;
    default:
        game->setBuildingAdjustment(mode::kIdle);
        return false;
    }
    origin->DeleteTerrain();
    return true;
}

// Takes back a preview in whichever mode is active and returns to idle. It changes shadows and
// expected values but not what really stands on the cells, so the origin of a cancelled move keeps
// its item. A missing cell at the location is tolerated.
void MainGameLayer::buildCancel()
{
    SharedData* game = SharedData::getInstance();
    const int adjustment = game->getBuildingAdjustment();
    Terrain* cell = game->ReturnTerrainWithLocation(game->getLocation());
    if (cell) {
        cell->removeShadow();
    }
    switch (adjustment) {
    case mode::kBuilding:
    case mode::kMoveBuilding:
        // A reminder is scheduled only by the commit, so this placement has
        // none; that of an earlier building of the type stays.
        if (cell) {
            cell->setExpectedType(0);
        }
        break;
    case mode::kRoads:
        for (Terrain* selected : selectionCells()) {
            if (selected->getExpectedRoad() > 0) {
                selected->RemoveRoadShadow(false);
                selected->setExpectedRoad(0);
            }
        }
        break;
    case mode::kRivers:
        for (Terrain* selected : selectionCells()) {
            if (selected->getExpectedRiver() > 0) {
                selected->RemoveRiverShadow(false);
                selected->setExpectedRiver(0);
            }
        }
        break;
    case mode::kGrass:
    case mode::kWater:
    case mode::kSnow:
    case mode::kDecor:
    case mode::kTree: {
        std::vector<Terrain*> cells = selectionCells();
        // The preview of a decor item or tree may stand at the location without being in the
        // selection, so that cell is added. The test keeps it from being handled twice.
        if (cell && !isSelected(cell)) {
            cells.push_back(cell);
        }
        for (Terrain* selected : cells) {
            selected->removeShadow();
            switch (adjustment) {
            case mode::kGrass: selected->setExpectedGrass(0); break;
            case mode::kWater: selected->setExpectedWater(0); break;
            case mode::kSnow: selected->setExpectedSnow(0); break;
            case mode::kDecor: selected->setExpectedLandscape(0); break;
            default: selected->setExpectedTree(0); break;
            }
        }
        break;
    }
    case mode::kMoveDecor:
    case mode::kMoveTree:
    case mode::kMoveRoad:
    case mode::kMoveRiver:
    case mode::kMoveGrass:
    case mode::kMoveWater:
    case mode::kMoveSnow:
        if (cell) {
            // One case serves these seven moves, so it clears each kind's expected value and need
            // not know which one was set.
            cell->setExpectedRoad(0);
            cell->setExpectedRiver(0);
            cell->setExpectedTree(0);
            cell->setExpectedLandscape(0);
            cell->setExpectedGrass(0);
            cell->setExpectedWater(0);
            cell->setExpectedSnow(0);
        }
        break;
    default:
        break;
    }
    clearSelection();
    // A free building that was not placed waits for its next tap again
    // rather than being lost (and holding every purchase back meanwhile).
    if (const int free = game->getFreeBuildingAtAdjustment(); free > 0) {
        // A special building is still on its own schedule at this point. Entering it as a
        // scheduled free building as well would offer it twice.
        if (game->getScheduledAstroFree() != free) {
            game->setScheduledFreeBuilding(free);
        }
        game->setFreeBuildingAtAdjustment(0);
    }
    game->setBuildingAdjustment(mode::kIdle);
}

// The key belongs to the type and not to a single building: two buildings of type 12 share
// "construct12".
std::string MainGameLayer::reminderKey(int type)
{
    return "construct" + std::to_string(type);
}

void MainGameLayer::logLandscape(const std::string&, int)
{
    // Landscape analytics come with the analytics.
}

// Called by buildConfirmation in the middle of a commit, after the altar was placed for free; the
// clearing of the free building and the reward goes on when this returns. The banner takes the
// question tag but not the placement mark, so isPlacementBannerAnswering gives false for it.
void MainGameLayer::showEndGameNarrator()
{
    using namespace engine;
    DropdownUI* banner = addBanner(
        _("WE'RE CLOSE TO DONE, BUT THERE IS SOMETHING STRANGE ABOUT THIS BUILDING. I WONDER WHAT HAPPENS NEXT?"),
        DropdownUI::kTutorialType, 4, false, nullptr, kBannerZ, kQuestionTag, true);
    if (banner) {
        // Replaces the answer to Yes, so that the tap goes to endGameTappedOk and not into a
        // placement.
        banner->updateYesSelector(CallFuncO::create([this](Node*, Ref*) { endGameTappedOk(); }, nullptr));
    }
    gameUIPopUp_ = true;
    disableTouch();
    NarratorFace::addTo(this, kBannerZ, kTutorialHandTag, kNarratorMouthTag);
}
