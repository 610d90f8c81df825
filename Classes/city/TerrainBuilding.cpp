// The map cell's buildings: placement preview, construction countdown and
// completion, the building's picture, delete and move.

#include "city/Terrain.h"

#include "city/CachedAnimation.h"
#include "city/CellHolder.h"
#include "city/TableLooks.h"
#include "city/TreeCollectiblePlist.h"
#include "clones/Human.h"
#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "progression/AchievementSystem.h"
#include "progression/HeartRewardSystem.h"
#include "progression/NewsFeedSystem.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedSprite.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/ValueBox.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr engine::Color3B WHITE{255, 255, 255};
// Tag under which addShadow() looks for an open YES/NO banner on the city layer.
constexpr int CONFIRM_BANNER_TAG = 401;

// One construction sound per placement, however many cells it covers;
// growth of the area arms it again.
bool constructionSoundArmed = true;

SharedData* game()
{
    return SharedData::getInstance();
}

std::string sizeCodeOf(int type)
{
    return SharedData::getBuildingSizeForBuildingType(type);
}

engine::Dictionary* buildingEntry(int type)
{
    // The building table is keyed by the type number as text. The result is null when the table or
    // the entry is missing, and entryText() accepts that null.
    engine::Dictionary* table = game()->getBuildingDictionary();
    return table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(type))) : nullptr;
}

std::string entryText(engine::Dictionary* entry, const char* key)
{
    // A missing entry, a missing key and a value that is not text all give an empty string, so
    // callers need just one test.
    if (!entry) {
        return {};
    }
    if (auto* text = engine::dynamicCast<engine::String>(entry->objectForKey(key))) {
        return text->getStdString();
    }
    return {};
}

// AddBuilding() lays the road ground by this test and DeleteCurrentTerrain() puts the plain ground
// back by it, so a type added here is handled in both directions.
bool usesRoadGround(int type)
{
    return type > 1100 || type == 96 || type == 109;
}

bool hasWinterArt(int type)
{
    // The listed types get "_winter" added to their picture name, so each needs a picture of that
    // name. Types not listed keep their usual picture in winter.
    switch (type) {
    case 1001: case 36: case 47: case 93: case 87: case 62: case 110: case 91: case 95: case 67: case 69:
    case 32: case 70: case 56: case 58: case 90: case 6: case 33: case 15: case 43: case 116:
        return true;
    default:
        return false;
    }
}

bool isIgloo(int type)
{
    return type >= 1104 && type <= 1119;
}

bool townHallOnline()
{
    auto& defaults = engine::UserDefault::getInstance();
    return defaults.getBoolForKey("isLoggedIn") && !defaults.getBoolForKey("isTempOfflineMode");
}

engine::Sprite* frameSprite(const std::string& frame)
{
    return PixelatedSprite::createWithSpriteFrameName(frame);
}

void setFrame(engine::Sprite* sprite, const std::string& frameName)
{
    // If the cache has no such frame, the sprite keeps the picture it has.
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(frameName)) {
        sprite->setDisplayFrame(frame);
    }
}

engine::Animation* constructionAnimation()
{
    return cachedAnimation("constructionAnimation", "ConstructionYard_%i.png", {1, 2, 2, 3, 3, 4, 4, 5, 5, 1, 1}, 0.1f);
}

} // namespace

// Gives the offset of the picture's foot within the cell holder, and is meant for sprites anchored
// at the middle of their bottom edge. The preview and the finished building both use it, so they
// line up. An unknown size code gives the holder's origin.
engine::Point Terrain::getBuildingLocationForBuildingType(int buildingType)
{
    const std::string code = sizeCodeOf(buildingType);
    if (code == "1") {
        return {0, -30};
    }
    if (code == "2a" || code == "2b" || code == "3b" || code == "4") {
        return {0, -71};
    }
    if (code == "3a") {
        return {60, -101};
    }
    return {0, 0};
}

// ---- Placement ----

void Terrain::setBuildingTime(int buildingType, CityScreen* city)
{
    // There are two ways on from here. Once more than one second of game time has elapsed, the
    // cell shows just a preview that the player has to confirm; before that, the building is put
    // up at once.
    expectedType = buildingType;
    // A build time of 0 with a counter of 0 makes AddBuilding() treat the Arrival Center as
    // finished straight away, with no construction phase.
    buildTime = buildingType == ARRIVAL_CENTER_TYPE ? 0.0f : static_cast<float>(game()->ReturnBuildingTime(buildingType));
    buildTimeCounter = 0;
    const bool single = sizeCodeOf(buildingType) == "1";
    if (game()->getTimeElapsed() > 1) {
        addShadow(city);
        game()->setBuildingAdjustment(PLACE_BUILDING_MODE);
        // The pending free building is cleared by the commit, once the
        // placement is paid for: a cancelled preview keeps it.
        return;
    }
    // The type and build time must be set before the other cells are paired, because
    // AddPairBuilding() copies both from this cell.
    setType(expectedType);
    if (!single) {
        engine::Array* others = game()->ReturnPairedTerrainsWithLocation(location, getWorldLayer());
        for (engine::Ref* object : *others) {
            if (auto* cell = engine::dynamicCast<Terrain>(object)) {
                cell->AddPairBuilding(location);
            }
        }
    }
    AddBuilding();
    if (single) {
        game()->setScheduledFreeBuilding(0);
    }
}

bool Terrain::isPreviewBlocked() const
{
    // A building is tested over its whole footprint. The other things that can be placed cover one
    // cell, and there anything already on the cell blocks them.
    if (expectedType >= 1) {
        return game()->CheckPairedTerrainsWithLocation(location, expectedType);
    }
    return type != 0 || road != 0 || river != 0 || landscape != 0 || tree != 0 || grass != 0 || water != 0 ||
           snow != 0;
}

std::string Terrain::previewImageName(engine::Point& position) const
{
    // The first expected kind that is set decides the picture, with buildings before decorations,
    // trees and ground tiles. position is written on every path, while an empty name means there
    // is no picture and makes addShadow() use an empty sprite.
    position = engine::Point(0, -30);
    if (expectedType >= 1) {
        position = getBuildingLocationForBuildingType(expectedType);
        return game()->ReturnBuildingName(expectedType, false)->getStdString() + ".png";
    }
    if (expectedLandscape >= 1) {
        position = expectedLandscape == 14 ? engine::Point(0, -10)
                   : (expectedLandscape == 9 || expectedLandscape == 10) ? engine::Point(0, -15)
                                                                          : engine::Point(0, -30);
        engine::Dictionary* table = game()->getLandScapeDictionary();
        auto* decor = table ? engine::dynamicCast<engine::Dictionary>(table->objectForKey("Decor")) : nullptr;
        auto* entry = decor ? engine::dynamicCast<engine::Dictionary>(
                                  decor->objectForKey(std::to_string(expectedLandscape)))
                            : nullptr;
        const std::string name = entryText(entry, "Name");
        return name.empty() ? std::string() : name + ".png";
    }
    if (expectedTree >= 1) {
        return getTreeSpriteImageName(expectedTree);
    }
    if (expectedRoad >= 1) {
        return "IslandPlainR.png";
    }
    if (expectedRiver >= 1) {
        return "IslandPlain.png";
    }
    if (expectedGrass >= 1) {
        return "GrassTerrain.png";
    }
    if (expectedWater > 0) {
        return "WaterTerrain.png";
    }
    if (expectedSnow > 0) {
        return "snow_tile_" + std::to_string(expectedSnow) + ".png";
    }
    return {};
}

void Terrain::addShadow(CityScreen* city)
{
    if (!holder) {
        return;
    }
    // Removing the old preview first lets this be called again and again, with one preview at a
    // time under the tag.
    holder->removeChildByTag(PREVIEW_TAG, true);
    engine::Point position;
    const std::string picture = previewImageName(position);
    engine::Sprite* preview = picture.empty() ? PixelatedSprite::create() : frameSprite(picture);
    preview->setAnchorPoint({0.5f, 0});
    preview->setPosition(position);
    preview->setOpacity(125);
    holder->addChild(preview, 99, PREVIEW_TAG);

    // The preview comes with its YES/NO banner, so a placement can be
    // answered (or backed out of) from its first preview on.
    auto* banner = city ? engine::dynamicCast<DropdownUI>(city->cityLayer()->getChildByTag(CONFIRM_BANNER_TAG)) : nullptr;
    if (city && !banner) {
        city->AddBuildingConfirmation(expectedType);
        // Looked up a second time because AddBuildingConfirmation() has just been asked to open
        // it. Without a city screen banner stays null and just the picture is shown.
        banner = engine::dynamicCast<DropdownUI>(city->cityLayer()->getChildByTag(CONFIRM_BANNER_TAG));
    }
    const bool blocked = isPreviewBlocked();
    // The tint and the YES button follow the same test, so a red preview cannot be confirmed
    // through the banner.
    preview->setColor(blocked ? engine::Color3B(255, 0, 0) : WHITE);
    if (banner) {
        if (blocked) {
            banner->DisableYesButton();
        } else {
            banner->EnableYesButton();
        }
    }
}

void Terrain::removeShadow()
{
    removeHolderChild(PREVIEW_TAG);
}

// ---- Putting a building on its cells ----

void Terrain::AddPairBuilding(engine::Point mainCell)
{
    // Makes this cell a secondary part of the building at mainCell. It copies the main cell's type
    // and build time, so the main cell must already have both; if it is not found, the cell keeps
    // its own values but is still marked as paired.
    pairedTerrain = mainCell;
    isPairedCell = true;
    showAsActiveLand();
    status = 2;
    if (Terrain* main = game()->ReturnTerrainWithLocation(mainCell)) {
        buildTime = main->getBuildTime();
        setType(main->getType());
    }
    if (type > 1100 || type == 109) {
        setGroundImage(ROAD_GROUND);
    }
    if (buildTime > 0) {
        runBuildingConstructionAnimation();
    }
    if (holder) {
        // The short delay lets the main cell go first: setBuildingTime() runs its AddBuilding()
        // after pairing the others. callBlockCountDownTimer() then does nothing if there is no
        // construction to count.
        holder->runAction(engine::Sequence::create(engine::DelayTime::create(0.15f),
                                                   engine::CallFunc::create(this, &Terrain::callBlockCountDownTimer)));
    }
}

std::string Terrain::getBuildingImageName() const
{
    return buildingImageName(type, TableLooks::building(type).name);
}

std::string Terrain::buildingImageName(int type, std::string name)
{
    // The online name is chosen before the season is looked at, so a winter suffix would be added
    // to it as well.
    if (name == "Town Hall" && townHallOnline()) {
        name = "TownHall_Online";
    }
    if (game()->getCurrentSeason() == 4) {
        // The igloo test comes first and replaces the name outright. In season 4 type 1110 becomes
        // "Igloo_Replacement.png", while type 36 with the name "Barn" would become
        // "Barn_winter.png".
        if (isIgloo(type)) {
            name = "Igloo_Replacement";
        } else if (hasWinterArt(type)) {
            name += "_winter";
        }
    }
    return name + ".png";
}

void Terrain::AddBuilding()
{
    // Runs both at the start and at the end of a construction, and the counter decides which. The
    // first call starts the site and the countdown and returns; CountDownTimer() calls it again
    // when the time is up, and that call goes on to the finished building. Buildings without a
    // build time go straight through.
    if (usesRoadGround(type)) {
        setGroundImage(ROAD_GROUND);
    }
    if (type < 1) {
        return;
    }
    status = 2;
    showGroundSprite(SQUARE, false);
    showGroundSprite(FILL, false);
    // A building saved in its last second of construction (the counter at
    // its build time) still completes, with its alert and flags.
    const bool lastSecondSaved = game()->getLoadGame() && buildTime > 0 && buildTimeCounter == buildTime;
    // With a build time of 60, a counter of 0 starts construction. A counter of 60 counts as
    // finished in normal play, but while loading it goes through CountDownTimer() once more, which
    // lifts it to 61 so that the second pass falls through.
    if (buildTimeCounter < buildTime || lastSecondSaved) {
        runBuildingConstructionAnimation();
        CountDownTimer();
        return;
    }
    // With both at zero the test above fails from now on, so later calls redraw the finished
    // building without a new construction.
    buildTime = 0;
    buildTimeCounter = 0;
    // Until now the sprite was the construction site. The other cells of the footprint show sites
    // of their own, which have to go too because the finished picture covers them all.
    if (building) {
        removeSprite(building);
        engine::Array* others = game()->ReturnMyPairedTerrains(this);
        for (engine::Ref* object : *others) {
            if (auto* cell = engine::dynamicCast<Terrain>(object)) {
                cell->removeConstructionImage();
            }
        }
    }
    showBuildingImage();

    const TableLooks::Building& look = TableLooks::building(type);
    showGroundSprite(FLOOR, look.usesFloor);
    baseIncomeValue = look.multiplier;
    // The new sprite starts unmirrored. Passing false applies the stored direction without
    // changing it, and this has to follow showBuildingImage(), which creates the sprite.
    flipOrSetBuilding(false);
    addBuildingAnimation();

    if (!isResidence()) {
        // Income and arrivals tick once a second; a move keeps the running
        // tick.
        startActivityTimer();
        engine::Dictionary* built = game()->getBuiltDict();
        if (built && !built->objectForKey(type)) {
            built->setObject(ValueBox::valueWithValue(location), type);
        }
        engine::Dictionary* counts = game()->getNumBuildingDict();
        // Fills in a missing count and leaves an existing one alone, so running AddBuilding()
        // again after a move does not raise it.
        if (counts && !counts->objectForKey(std::to_string(type))) {
            counts->setObject(engine::Integer::create(1), std::to_string(type));
        }
        addTypeIcons();
    }
    if (!game()->getLoadGame()) {
        CreateHumanSlot(game()->getBuildingDictionary());
    }
}

// Steps of AddBuilding that draw: the image, the paint layers of a
// residence and the holder's new z order.
void Terrain::showBuildingImage(bool reorder)
{
    if (!holder) {
        return;
    }
    // While pictures are held back, buildingWaits just records that one is owed. Methods that need
    // the sprites call drawPictures() first for this reason.
    if (picturesPending) {
        buildingWaits = true;
        return;
    }
    const engine::Point position = getBuildingLocationForBuildingType(type);
    TableLooks::Building& look = TableLooks::building(type);
    if (isResidence()) {
        removeSprite(buildingOverlay1);
        removeSprite(buildingOverlay2);
        // The residences' sheet draws both layers of every residence name.
        buildingOverlay1 = PixelatedSprite::createWithSpriteFrameName(look.layer1);
        buildingOverlay2 = PixelatedSprite::createWithSpriteFrameName(look.layer2);
        // White stands for unpainted, and the first colour decides for both layers. Unpainted
        // layers are created all the same but hidden, so paintResidence() can show them without
        // building sprites.
        const bool painted = !(overlay1Color == WHITE);
        for (auto [layer, colour] : {std::pair{buildingOverlay1, overlay1Color}, std::pair{buildingOverlay2, overlay2Color}}) {
            layer->setPosition(position);
            layer->setAnchorPoint({0.5f, 0});
            layer->setColor(colour);
            layer->setVisible(painted);
            addPicture(layer, 3, layer->getTag());
        }
    }
    building = PixelatedSprite::createWithSpriteFrameName(look.picture.named(buildingImageName(type, look.name)));
    building->setPosition(position);
    building->setAnchorPoint({0.5f, 0});
    building->setColor(WHITE);
    addPicture(building, 2, building->getTag());
    engine::Node* layer = getWorldLayer();
    const int z = SharedData::calculateTerrainZIndex(this);
    // Reordering is skipped when the z order already fits, unless the caller asks for it.
    if (layer && (reorder || holder->getZOrder() != z)) {
        layer->reorderChild(holder, z);
    }

}

// ---- Construction ----

void Terrain::runBuildingConstructionAnimation()
{
    if (!holder) {
        return;
    }
    // The first cell of a placement plays the sound and disarms it, so the other cells of the same
    // footprint stay silent.
    if (constructionSoundArmed) {
        constructionSoundArmed = false;
        engine::AudioEngine::getInstance().playEffect("Construction_sound.mp3");
    }
    using namespace engine;
    Sprite* beam = frameSprite("white_beam.png");
    beam->setPosition({0, 61});
    beam->setScaleX(0.17f);
    holder->addChild(beam, 997);
    beam->runAction(Sequence::create(ScaleTo::create(0.4f, 1.0f, 1.0f), ScaleTo::create(0.3f, 0.3f, 1.0f),
                                     RemoveSelf::create()));

    const Point origin(0, 66);
    for (Point corner : {Point(-59, 67), Point(59, 67), Point(0, 94), Point(0, 38)}) {
        const float dx = corner.x - origin.x;
        const float dy = corner.y - origin.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        Sprite* laser = frameSprite("laser_beam.png");
        // Each laser starts two units from the centre in the direction of its corner. For (-59,
        // 67) the distance is (-59, 1) with length about 59, so it starts near (-2, 66). No corner
        // equals the centre, so the length is not zero.
        laser->setPosition({origin.x + 2 * dx / length, origin.y + 2 * dy / length});
        laser->setVisible(false);
        holder->addChild(laser, 993);
        laser->runAction(Sequence::create(DelayTime::create(0.3f), Show::create(), DelayTime::create(0.3f),
                                          MoveTo::create(0.3f, corner), FadeOut::create(0.5f), RemoveSelf::create()));
    }

    // Drops a ground sprite into place: it starts small and 15 units too high, then falls and
    // grows to full size in 0.3 s while its flash colour fades to white over 0.8 s. Earlier
    // actions are stopped so that they do not pull at the same properties.
    auto drop = [](Sprite* ground, bool fromBlack) {
        ground->stopAllActions();
        ground->setVisible(false);
        ground->setPosition({0, 29 + 15});
        ground->setScale(0.13f);
        ground->setColor(Terrain::flashColor);
        // A tint of zero length turns the floor black at the moment it appears, so it brightens
        // from black and not from the flash colour.
        FiniteTimeAction* show = fromBlack ? static_cast<FiniteTimeAction*>(Spawn::create(
                                                 Show::create(), TintTo::create(0, 0, 0, 0)))
                                           : static_cast<FiniteTimeAction*>(Show::create());
        ground->runAction(Sequence::create(
            DelayTime::create(0.5f), show,
            Spawn::create(MoveTo::create(0.3f, Point(0, 29)), ScaleTo::create(0.3f, 1.0f),
                          TintTo::create(0.8f, 255, 255, 255))));
    };
    if (Sprite* ground = getTerrain()) {
        drop(ground, false);
    }
    if (Sprite* floorSprite = getFloor()) {
        drop(floorSprite, true);
    }

    // The same member holds the site now and the finished picture later. An existing sprite is
    // reused, which is why its frame, order, anchor, place, colour and opacity are all set again.
    if (!building) {
        building = frameSprite("ConstructionYard_1.png");
        holder->addChild(building, 1);
    } else {
        building->stopAllActions();
        setFrame(building, "ConstructionYard_1.png");
        holder->reorderChild(building, 1);
    }
    // The site stands by its centre, not by its foot as a building's image
    // does; a reused sprite may still carry that.
    building->setAnchorPoint({0.5f, 0.5f});
    // Starts high above the cell; the move by -680 below brings the site down to y = 35.
    building->setPosition({3, 715});
    building->setColor(WHITE);
    building->setOpacity(0);
    building->setVisible(false);
    // Gives 0.00 to 0.49 s, so sites that start together do not run their loops in step.
    const float wait = static_cast<float>(Random::instance().arc4random() % 50) / 100.0f;
    building->runAction(Sequence::create(
        DelayTime::create(0.9f), Show::create(),
        Spawn::create(FadeIn::create(0.5f), MoveBy::create(0.6f, Point(0, -680))), DelayTime::create(wait),
        CallFunc::create(this, &Terrain::loopConstructionAnimation)));

    // The area around the building grows one second later. The action runs on the holder, so
    // deleting the cell within that second cancels it through stopAllActions().
    holder->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create(this, &Terrain::setBuildableTerrain)));
}

void Terrain::loopConstructionAnimation()
{
    // The call is delayed, so the sprite is tested again before it is used.
    if (building) {
        building->runAction(engine::RepeatForever::create(engine::Animate::create(constructionAnimation())));
    }
}

namespace {

// Whether the cell's running countdown is the one counting.
bool countdownCalling(const Terrain* cell)
{
    return celltimers::callingTag(cell) == Terrain::COUNTDOWN_ACTION_TAG;
}

} // namespace

void Terrain::scheduleCountDown()
{
    // A second counted by the running countdown: it runs on.
    if (!holder || countdownCalling(this)) {
        return;
    }
    celltimers::start(this, COUNTDOWN_ACTION_TAG, &celltimers::call<&Terrain::CountDownTimer>,
                      CityClock::Seconds::MadeAgain);
}

void Terrain::callBlockCountDownTimer()
{
    // A secondary cell of a building without construction time stops here and does not count.
    if (buildTimeCounter < buildTime) {
        CountDownTimer();
    }
}

void Terrain::CountDownTimer()
{
    // Counts one second of construction. A running site is scheduled for the next second; a
    // finished secondary cell just ends its timer; a finished main cell stops the countdown, calls
    // AddBuilding() for the final picture and sends out the alert and news.
    keepAliveForThisCall();
    if (isMainCell()) {
        buildTimeCounter += 1;
    } else {
        Terrain* main = game()->ReturnTerrainWithLocation(pairedTerrain);
        if (main && game()->getTimeElapsed() > 1) {
            // Copying the main cell's counter keeps the footprint together even if a timer starts
            // late. In the first second of game time, or when the main cell is missing, the cell
            // counts for itself.
            buildTimeCounter = main->getBuildTimeCounter();
        } else {
            buildTimeCounter += 1;
        }
    }
    if (!isBuilt()) {
        scheduleCountDown();
        return;
    }
    // The main cell speaks for the whole building, so the tutorial step, alert and news are not
    // repeated for each cell. It also removes this cell's site picture through AddBuilding().
    if (!isMainCell()) {
        // The chain's last second.
        if (countdownCalling(this) && holder) {
            celltimers::stopCalling();
        }
        return;
    }
    if (building) {
        building->stopAllActions();
    }
    if (holder) {
        celltimers::stop(this, COUNTDOWN_ACTION_TAG);
    }
    SharedData* state = game();
    // Step 4 is moved on to 5 before the notification goes out, so whoever receives it reads the
    // new step. Step 16 is announced without being changed here.
    if (state->getTutorialBOOL() && state->getTutorialCount() == 4) {
        state->setTutorialCount(5);
        engine::NotificationCenter::getInstance().postNotification("addTutorial");
    } else if (state->getTutorialBOOL() && state->getTutorialCount() == 16) {
        engine::NotificationCenter::getInstance().postNotification("addTutorial");
    }
    const int builtType = type;
    AddBuilding();
    if (!state->getTutorialBOOL() && holder) {
        // The name goes in by hand: a catalogue's text is no format to trust.
        std::string text = _("BUILDING COMPLETED: %s");
        const std::string name = _(state->ReturnBuildingName(builtType, true)->getStdString());
        // Only the first "%s" is replaced, giving for example "BUILDING COMPLETED: Barn". A
        // translation without the marker is shown as it stands.
        if (const std::size_t at = text.find("%s"); at != std::string::npos) {
            text.replace(at, 2, name);
        }
        // The alert is posted 0.3 s later, so the text is captured by value. It runs on the holder
        // and is dropped if the cell is deleted before then.
        holder->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::CallFunc::create([text] {
            engine::Dictionary* payload = engine::Dictionary::create();
            payload->setObject(engine::String::create(text), "message");
            engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", payload);
        })));
    }
    // The building's own news line goes to the ticker, in the tutorial too.
    if (NewsFeedSystem* news = state->getNewsFeed()) {
        if (const std::string line = entryText(buildingEntry(builtType), "Newsfeed contribution once it's built");
            !line.empty()) {
            news->addNewsFeedStory(_(line));
        }
    }
    if (!isResidence()) {
        buildingIsComplete();
    }
}

void Terrain::removeConstructionImage()
{
    // Called by the main cell on its secondary cells when the building is finished. Their own
    // countdown is stopped here too, so none of them goes on counting.
    if (holder) {
        celltimers::stop(this, COUNTDOWN_ACTION_TAG);
    }
    removeSprite(building);
}

void Terrain::buildingIsComplete()
{
    SharedData* state = game();
    // The flag is set before the season updates run, so they already find the building marked as
    // built.
    state->setBuiltFlagForType(type);
    switch (type) {
    case 44: state->updateRoadSeason(); break;
    case 57: state->updateRiverSeason(); break;
    // The city's playlist takes the concert hall's track next.
    case 80: engine::NotificationCenter::getInstance().postNotification("setNextBackgroundMusic"); break;
    // 99 and 100: the visit and trade tutorials come with online play.
    default: break;
    }
}

void Terrain::updateBuildingSprite()
{
    // A held-back building has no sprite yet, so the pictures are drawn before the null test. Type
    // 67 uses "Name" in offline mode and the others "Name2"; if no such frame exists, setFrame()
    // leaves the old picture.
    drawPictures();
    if (!building) {
        return;
    }
    engine::Dictionary* entry = buildingEntry(type);
    std::string name = entryText(entry, "Name2");
    if (type == 67 && engine::UserDefault::getInstance().getBoolForKey("isTempOfflineMode")) {
        name = entryText(entry, "Name");
    }
    setFrame(building, name + ".png");
    addBuildingAnimation();
}

// With true the cell turns round; with false the stored direction is put onto a sprite that may be
// new. Buildings, decorations and trees share this, and the first kind present on the cell is the
// one turned.
void Terrain::flipOrSetBuilding(bool toggle)
{
    if (!holder) {
        return;
    }
    if (toggle) {
        // The flip needs the picture it turns.
        drawPictures();
    }
    engine::Node* target = nullptr;
    if (type > 0) {
        const std::string code = sizeCodeOf(type);
        // Sizes "2a" and "2b" are left out, so they have no target. The method then returns before
        // isFlipped changes, and the stored direction stays true to the picture.
        if (code == "1" || code == "3a" || code == "3b" || code == "4") {
            target = building;
        }
    } else if (landscape > 0) {
        target = holder->getChildByTag(DECOR_TAG);
    } else if (tree > 0) {
        target = holder->getChildByTag(TREE_TAG);
    }
    if (!target) {
        return;
    }
    if (toggle) {
        isFlipped = !isFlipped;
    }
    // Nothing needs doing when the cell faces the normal way and the sprite does too. A sprite
    // still at -1 after turning back goes on and is set to 1.
    if (!isFlipped && target->getScaleX() >= 0) {
        return;
    }
    const float scaleX = isFlipped ? -1.0f : 1.0f;
    target->setScaleX(scaleX);
    // Sprites that lie over the building have to turn with it, or they would no longer match its
    // picture.
    if (idleAnimationSprite) {
        idleAnimationSprite->setScaleX(scaleX);
    }
    if (isResidence() && type > 0) {
        if (buildingOverlay1) {
            buildingOverlay1->setScaleX(scaleX);
        }
        if (buildingOverlay2) {
            buildingOverlay2->setScaleX(scaleX);
        }
    }
    if (type == 109) {
        if (engine::Node* beam = holder->getChildByTag(BEACON_BEAM_TAG)) {
            // The beam is moved and not mirrored: its x position is set by hand for each
            // direction.
            beam->setPosition(isFlipped ? engine::Point(-8, 358) : engine::Point(-1, 358));
        }
    }
}

void Terrain::paintResidence()
{
    // The layers must exist before they are coloured. The colours are also kept in the cell,
    // because showBuildingImage() creates new layers and colours them from there.
    drawPictures();
    game()->setTotalPaintClick(game()->getTotalPaintClick() + 1);
    // The mask keeps the lowest eight bits, so each colour part lies between 0 and 255.
    auto byte = [] { return static_cast<std::uint8_t>(engine::Random::instance().arc4random() & 0xFF); };
    const std::uint8_t r1 = byte(), g1 = byte(), b1 = byte();
    const std::uint8_t r2 = byte(), g2 = byte(), b2 = byte();
    overlay1Color = engine::Color3B(r1, g1, b1);
    overlay2Color = engine::Color3B(r2, g2, b2);
    for (auto [layer, colour] : {std::pair{buildingOverlay1, overlay1Color}, std::pair{buildingOverlay2, overlay2Color}}) {
        if (layer) {
            layer->setColor(colour);
            layer->setVisible(true);
        }
    }
}

void Terrain::resetResidencePaint()
{
    drawPictures();
    // White is the stored sign for no paint, so the layers stay hidden the next time
    // showBuildingImage() makes them.
    overlay1Color = WHITE;
    overlay2Color = WHITE;
    for (engine::Sprite* layer : {buildingOverlay1, buildingOverlay2}) {
        if (layer) {
            layer->setVisible(false);
            layer->setColor(WHITE);
        }
    }
}

// ---- Delete and move ----

void Terrain::DeleteTerrain()
{
    keepAliveForThisCall();
    engine::AudioEngine::getInstance().playEffect("recharge_04.mp3");
    SharedData* state = game();
    // The list of paired cells is fetched before anything is cleared, since DeleteCurrentTerrain()
    // wipes the type and pairing of each cell it is called on.
    engine::Array* others = state->getPairedTerrainFromLocation(location);
    for (engine::Ref* object : *others) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        if (cell && cell != this) {
            cell->DeleteCurrentTerrain();
        }
    }
    // Kept because DeleteCurrentTerrain() sets the type to 0, while the counts and the shrinking
    // of the area below still need it.
    const int deletedType = type;
    DeleteCurrentTerrain();

    const int mode = state->getBuildingAdjustment();
    if (mode == DELETE_MODE) {
        engine::NotificationCenter::getInstance().postNotification("terrainCountChange");
        // The counts are kept for types 1 to 1000. Higher types, and cells without a building,
        // leave them alone.
        if (deletedType <= 1000 && deletedType > 0) {
            const std::string key = std::to_string(deletedType);
            engine::Dictionary* counts = state->getNumBuildingDict();
            int left = -1;
            if (counts) {
                auto* count = engine::dynamicCast<engine::Integer>(counts->objectForKey(key));
                left = count ? count->getValue() - 1 : 0;
                counts->setObject(engine::Integer::create(left), key);
            }
            // Example: a count of 2 falls to 1 and the built entry stays; the next deletion brings
            // it to 0 and removes the entry. Without a count table left is still -1, so the entry
            // goes as well.
            if (left < 1 && state->getBuiltDict()) {
                state->getBuiltDict()->removeObjectForKey(deletedType);
            }
        }
        AchievementSystem* achievements = state->getAchievementSys();
        if (achievements && !achievements->getDeleteTerrainOnce()) {
            achievements->setDeleteTerrainOnce();
        }
    } else if (mode >= 500) {
        // A move takes the building down here and puts it up elsewhere.
        AchievementSystem* achievements = state->getAchievementSys();
        if (achievements && !achievements->getMoveTerrainOnce()) {
            achievements->setMoveTerrainOnce();
        }
    }
    // Has to come after all cells of the building are cleared. A cell whose status is not 0 would
    // hold the ring around it, and nothing would shrink.
    resetBuildableTerrain(deletedType);
}

void Terrain::DeleteCurrentTerrain()
{
    // Clears this one cell and leaves it as an empty placeholder in the city. DeleteTerrain()
    // handles the rest of the footprint, the counts and the shrinking. The branches exclude each
    // other, so the first kind of content found decides what is removed.
    keepAliveForThisCall();
    if (holder) {
        // Also cancels delayed steps such as the growth started by the construction animation,
        // which would otherwise mark the emptied cell as active again.
        holder->stopAllActions();
        celltimers::stopAll(this);
        holder->removeChildByTag(PREVIEW_TAG, true);
    }
    ResetWalkAnimation();
    if (landscape >= 1) {
        removeHolderChild(DECOR_TAG);
        if (landscape >= 101 && landscape <= 199) {
            setGroundImage(PLAIN_GROUND);
        }
    } else if (type >= 1) {
        removeSprite(idleAnimationSprite);
        removeHolderChild(BEACON_BEAM_TAG);
        removeSprite(building);
        // A slot kept for a clone away cannot be in a house that is gone.
        clearResidenceSlotMarkOfThisCell();
        if (humanSlot) {
            humanSlot->removeAllObjects();
        }
        if (humanSlotJob) {
            humanSlotJob->removeAllObjects();
        }
        if (isResidence()) {
            removeSprite(buildingOverlay1);
            removeSprite(buildingOverlay2);
        }
        if (usesRoadGround(type)) {
            setGroundImage(PLAIN_GROUND);
        }
        // Comes last in this branch because isResidence() and usesRoadGround() above still need
        // the old type.
        setType(0);
    } else if (road >= 1) {
        removeHolderChild(ROAD_TAG);
        road = 0;
        AddRoadWithReplacement(false, true);
    } else if (river >= 1) {
        for (int tag : {RIVER_TAG, RIVER_OVERLAY_TAG, RIVER_WATER_TAG}) {
            removeHolderChild(tag);
        }
        river = 0;
        AddRiverWithReplacement(false, true);
    } else if (grass >= 1) {
        removeHolderChild(GRASS_TAG);
        addGrassTerrain(true);
        grass = 0;
    } else if (water >= 1) {
        removeHolderChild(WATER_TAG);
        addWaterTerrain(true);
        water = 0;
    } else if (snow >= 1) {
        removeHolderChild(snow == 1 ? SNOW1_TAG : SNOW2_TAG);
        // The snow kind is passed on as an argument, so it must be read before it is cleared on
        // the next line.
        addSnowTerrain(true, snow);
        snow = 0;
    } else if (tree >= 1) {
        removeIconEvent(TREE_REWARD_ICON);
        dropRaisedHolder();
        removeHolderChild(TREE_TAG);
        if (tree > 100) {
            setGroundImage(PLAIN_GROUND);
        }
        tree = 0;
        rewardIndex = -1;
    }
    // Common to all branches. Status 0 marks the cell as a placeholder, which is what lets
    // resetBuildableTerrain() remove it when no active cell is near.
    buildTime = 0;
    buildTimeCounter = 0;
    pairedTerrain = NO_LOCATION;
    isPairedCell = false;
    status = 0;
    showAsPlaceholder();
    landscape = 0;
    spirit = 0;
}

void Terrain::moveBuildingToNewLocation(engine::Point target)
{
    keepAliveForThisCall();
    SharedData* state = game();
    engine::Node* layer = getWorldLayer();
    if (holder) {
        // The cell already at the target has to leave before this one takes its location, or two
        // cells would share one place and a look-up by location could find the wrong one.
        if (Terrain* there = state->ReturnTerrainWithLocation(target); there && there != this) {
            there->keepAliveForThisCall();
            if (there->getHolder()) {
                there->getHolder()->removeFromParentAndCleanup(true);
            }
            state->removeTerrainAtLocation(target);
        }
    }
    const engine::Point old = location;
    // The slot kept for a clone away was marked at the old place.
    clearResidenceSlotMarkOfThisCell();
    if (HeartRewardSystem* hearts = state->getHeartReward()) {
        const engine::Point heart = hearts->getCurrentHeartLocation();
        if (heart.x == old.x && heart.y == old.y) {
            hearts->setCurrentHeartLocation(target);
        }
    }
    if (engine::Array* clones = state->getAllHuman()) {
        for (engine::Ref* object : *clones) {
            auto* clone = engine::dynamicCast<Human>(object);
            // Clones store their workplace as a location and not as a pointer, so each one working
            // here must be given the new location.
            if (clone && clone->getWorkPlace().x == old.x && clone->getWorkPlace().y == old.y) {
                clone->setWorkPlace(target);
            }
        }
    }
    // Zero times make AddBuilding() draw the finished building at once. The paired cells copy the
    // build time below, so they show no construction either.
    buildTime = 0;
    buildTimeCounter = 0;
    setLocation(target);
    if (holder) {
        celltimers::stop(this, COUNTDOWN_ACTION_TAG);
        holder->setPosition(holderPositionFor(target));
        if (raised) {
            raised->setPosition(holder->getPosition());
        }
        if (layer) {
            layer->reorderChild(holder, SharedData::calculateTerrainZIndex(this));
        }
    }
    if (sizeCodeOf(type) != "1") {
        // Done after setLocation(), because AddPairBuilding() looks up the main cell at the target
        // to copy its type.
        engine::Array* others = state->ReturnPairedTerrainsWithLocation(target, layer);
        for (engine::Ref* object : *others) {
            if (auto* cell = engine::dynamicCast<Terrain>(object)) {
                cell->AddPairBuilding(target);
            }
        }
    }
    // With the old sprite gone, AddBuilding() skips its removal of construction sites and draws a
    // fresh picture.
    removeSprite(building);
    removeSprite(idleAnimationSprite);
    AddBuilding();
    if (isResidence() && humanSlot) {
        for (const auto& element : *humanSlot) {
            if (auto* clone = engine::dynamicCast<Human>(element.object)) {
                // Residents also hold their home as a location, so it is updated for each bed that
                // is taken.
                clone->setResidence(target);
            }
        }
    }
    if (Terrain* placeholder = Terrain::createWithNumber(old)) {
        placeholder->setType(type);
        if (layer && placeholder->getHolder()) {
            layer->addChild(placeholder->getHolder(), SharedData::calculateTerrainZIndex(placeholder));
        }
        SharedData::addTerrainToAllTerrainArray(placeholder);
        placeholder->DeleteTerrain();
    }
    // Grows the ring at the new place without a construction phase. Cells that already exist there
    // are kept.
    setBuildableTerrain();
}

// Called from setBuildableTerrain(), about a second after a construction starts. By then all cells
// of that footprint have begun, so the next sound belongs to the next placement.
void Terrain::armConstructionSound()
{
    constructionSoundArmed = true;
}
