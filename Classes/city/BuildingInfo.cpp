/*
 * Opens the information popup of one map cell and fills its first page from that cell's state.
 * initPopup resolves the selected place to its main cell, retains it, and then takes one of three
 * ways: bare buttons without a cell, the ground page for ground content without a building, or
 * addFrame followed by addPageTail. That order matters, because addFrame sets up residentMenu and
 * addPageTail attaches it to the first page. Content for particular types comes from
 * createSpecialPage, which tries page builders that answer whether the type was theirs. These
 * steps share terrain, firstPageNode and themeColor, so initPopup sets those beforehand.
 */
#include "city/BuildingInfo.h"

#include "city/BuildingActionRules.h"
#include "city/BuildingTypes.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupSwitchTable.h"
#include "ui/Placed.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr int kArrivalCenter = 60;
// Types up to and including this number are workplaces with worker rows; larger ones are
// residences.
constexpr int kLastWorkplace = 1000;
constexpr int kTitleSize = 16;
constexpr int kSmallestTitleSize = 12;
constexpr float kTitleGap = 4;
constexpr int kMottoSize = 10;
// A long motto steps down to this size to stay clear of the close button.
constexpr int kSmallestMottoSize = 8;
constexpr float kMottoRoom = 172;

// The width a title centred at `cx` has between the back button and the
// close button opposite it.
float titleRoom(const PopupUIBase& popup, float cx)
{
    engine::Menu* back = popup.getBackBtn();
    engine::Node* item = back ? back->getChildByTag(PopupUIBase::kBackItemTag) : nullptr;
    if (!item) {
        // Without a back button nothing stands beside the title, so a fixed width is used.
        return 320;
    }
    // A centred title spreads equally to both sides, so its room is twice the free distance on the
    // button's side. With the centre at 160 and the button ending at 56, that is 2 * (160 - 56 -
    // 4) = 200.
    return 2 * (cx - item->boundingBox().getMaxX() - kTitleGap);
}

// Special buildings whose page sits in the description box instead of the
// business panel.
constexpr int kDescriptionBoxTypes[] = {2,  4,  8,  11, 13, 16, 17, 22, 23, 27,  30,  31,  32,  34,  35,  36,  37,  38, 40,
                                        41, 42, 44, 45, 47, 50, 51, 54, 56, 57,  60,  67,  68,  72,  74,  75,  76,  77, 79,
                                        80, 85, 90, 91, 92, 93, 94, 95, 96, 97,  99,  100, 102, 103, 107, 112, 114, 115};

bool usesDescriptionBox(int type)
{
    // The search is linear, so the list does not have to stay sorted when a type is added.
    return std::find(std::begin(kDescriptionBoxTypes), std::end(kDescriptionBoxTypes), type) !=
           std::end(kDescriptionBoxTypes);
}

const std::map<std::string, const char*>& categorySounds()
{
    // Built on the first call and kept. The keys have to match the table's "Category" text
    // exactly, capitals included; a category that is not listed has no sound.
    static const std::map<std::string, const char*> sounds = {
        {"Residential", "residential_03.mp3"},
        {"Administration", "administration_05.mp3"},
        {"Arts", "tap_03.mp3"},
        {"Business", "business_02.mp3"},
        {"Creative", "creative_02.mp3"},
        {"Entertainment", "entertainment_01.mp3"},
        {"F&B", "recreation_03.mp3"},
        {"Media", "media_01.mp3"},
        {"Natural", "natural_04.mp3"},
        {"Recreation", "recreation_02.mp3"},
        {"Research", "media_02.mp3"},
        {"Retail", "retail_05.mp3"},
        {"Services", "services_01.mp3"},
        {"Transport", "Research_05.mp3"},
        {"Science", "research_01.mp3"},
        {"Unique", "services_01.mp3"},
    };
    return sounds;
}

engine::Dictionary* buildingEntry(int type)
{
    engine::Dictionary* table = SharedData::getInstance()->getBuildingDictionary();
    if (!table) {
        return nullptr;
    }
    // The table is keyed by the type as decimal text, so type 42 is found under "42". Sixteen
    // bytes hold a 32-bit number with its sign and terminator.
    char key[16];
    std::snprintf(key, sizeof key, "%i", type);
    return engine::dynamicCast<engine::Dictionary>(table->objectForKey(key));
}

std::string entryText(engine::Dictionary* entry, const char* key)
{
    if (!entry) {
        return {};
    }
    auto* text = engine::dynamicCast<engine::String>(entry->objectForKey(key));
    // A missing row, a missing key and a value that is not text all end as an empty string, so
    // addPageTail uses the results unchecked.
    return text ? text->getStdString() : std::string();
}

} // namespace

bool BuildingInfo::holdsGroundContent(const Terrain* cell)
{
    return BuildingActionRules::holdsGroundContent(cell);
}

int BuildingInfo::wholeNumber(const engine::Ref* value)
{
    // A null value fails both casts and gives 0, which is how a worker slot without a stored job
    // comes out as job 0.
    if (auto* number = dynamic_cast<const engine::Integer*>(value)) {
        return number->getValue();
    }
    if (auto* text = dynamic_cast<const engine::String*>(value)) {
        return text->intValue();
    }
    return 0;
}

BuildingInfo::BuildingInfo() = default;

BuildingInfo::~BuildingInfo()
{
    if (adsBridge) {
        adsBridge->release();
        adsBridge = nullptr;
    }
    // Gives up the hold on the cell that initPopup took.
    engine::assignRetained(terrain, static_cast<Terrain*>(nullptr));
    // The notification centre must not be left with a pointer to a popup that is gone.
    engine::NotificationCenter::getInstance().removeAllObservers(this);
}

BuildingInfo* BuildingInfo::createPopup(int type, bool showBack)
{
    return createPopup(type, showBack, nullptr);
}

BuildingInfo* BuildingInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<BuildingInfo>(type, showBack, delegate);
}

BuildingInfo* BuildingInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, CityScreen* city,
                                        const engine::Point& location)
{
    return createInitialisedFor<BuildingInfo>(city, location, type, showBack, delegate);
}

void BuildingInfo::registerInSwitch()
{
    using Row = PopupSwitchTable::Row;
    // Has to run before the switch is asked for PopupId::BuildingInfo, as the construction page
    // does when its building is finished. The type and the back button come from the table's row;
    // the delegate, city and place come from the single opening.
    PopupSwitchTable::setMaker(PopupId::BuildingInfo, [](const Row& row, const PopupOpening& opening) {
        return static_cast<engine::Node*>(
            BuildingInfo::createPopup(row.type, row.showBack, opening.delegate, opening.city, opening.location));
    });
}

bool BuildingInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    currentPage = FIRST_PAGE;
    SharedData* game = SharedData::getInstance();
    cellLocation = getTargetLocation();
    Terrain* cell = game->ReturnTerrainWithLocation(cellLocation);
    // A side cell of a larger building leads to its main cell, and the page then works on that
    // one. cellLocation changes only when the main cell is really found, so the place and the cell
    // keep matching; otherwise the side cell itself is shown.
    if (cell && !cell->isMainCell()) {
        if (Terrain* main = game->ReturnTerrainWithLocation(cell->getPairedTerrain())) {
            cellLocation = cell->getPairedTerrain();
            cell = main;
        }
    }
    engine::assignRetained(terrain, cell);
    // Rows and motto hang on this node and not on the popup, so hiding it hides them together
    // while the title and background stay for the panel that takes their place.
    firstPageNode = engine::Node::create();
    addChild(firstPageNode, FIRST_PAGE_Z);
    if (!terrain) {
        // The selected place holds no cell: only the frame's buttons show.
        return true;
    }
    const int buildingType = terrain->getType();
    themeColor = Utilities::unpackColor(game->ReturnBuildingColorCode(buildingType));
    addFlipSwitch(buildingType);
    // The ground page needs both conditions. A cell with neither a building nor ground content
    // goes on to the common frame.
    if (buildingType <= 0 && holdsGroundContent(terrain)) {
        createOtherPage();
        return true;
    }
    addFrame(buildingType);
    addPageTail(buildingType);
    return true;
}

void BuildingInfo::addFlipSwitch(int type)
{
    SharedData* game = SharedData::getInstance();
    if (!game->getIsSchMagicBuilt()) {
        return;
    }
    // A building gets the switch unless its size text starts with '2'; a null or empty text does
    // not count as that. A cell without a building needs a tree or a landscape, otherwise there is
    // nothing to flip.
    if (type > 0) {
        const char* size = SharedData::getBuildingSizeForBuildingType(type);
        if (size && size[0] == '2') {
            return;
        }
    } else if (terrain->getTree() <= 0 && terrain->getLandscape() <= 0) {
        return;
    }
    engine::MenuItem* off = engine::MenuItemImage::create("FlipButton.png", "FlipButton.png");
    engine::MenuItem* on = engine::MenuItemImage::create("FlipButton_Pressed.png", "FlipButton_Pressed.png");
    engine::MenuItemToggle* toggle =
        engine::MenuItemToggle::createWithCallback(engine::menuCallback(this, &BuildingInfo::toggleBuildingFlip), {off, on});
    // The index follows the order of the items above: 0 is the plain button and 1 the pressed one.
    // Setting it here makes the switch open in the cell's stored state.
    toggle->setSelectedIndex(terrain->getIsFlipped() ? 1 : 0);
    toggle->setPosition(getCenter() + engine::Point(-105, 170));
    flipMenu = engine::Menu::createWithItem(toggle);
    flipMenu->setPosition(engine::Point(0, 0));
    addChild(flipMenu, FLIP_Z);
}

void BuildingInfo::addFrame(int type)
{
    SharedData* game = SharedData::getInstance();
    const engine::Point c = getCenter();
    PixelatedSprite* background = PixelatedSprite::createWithSpriteFrameName("PlainBg.png");
    background->setColor(themeColor);
    background->setPosition(c);
    addChild(background, -1);
    // Residences skip this step, which leaves backgroundBox null for them, so code that uses the
    // box has to allow for that.
    if (type <= kLastWorkplace) {
        const bool box = usesDescriptionBox(type);
        backgroundBox = PixelatedSprite::createWithSpriteFrameName(box ? "BusinessdescriptionBox.png" : "BusinessBg.png");
        backgroundBox->setPosition(box ? c + engine::Point(0, 77) : c);
        backgroundBox->setColor(themeColor);
        addChild(backgroundBox, 0);
    }

    engine::String* name = game->ReturnBuildingName(type, true);
    std::string title = _(name ? name->getStdString().c_str() : "");
    Utilities::toUpper(title);
    // A long name steps down in size to stay clear of the back button that
    // a help page or the casino's odds show beside it.
    PixelatedLabel* titleLabel =
        placed::fitted(title, kTitleSize, kSmallestTitleSize, titleRoom(*this, c.x), c + engine::Point(0, 175));
    titleLabel->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    addChild(titleLabel);

    // Zero means the count has not been filled in yet. It is written to the cell and not just used
    // here, and it must be set before the worker loop below, which runs up to it.
    if (terrain->getWorkerSlot() == 0) {
        terrain->setWorkerSlot(game->ReturnBuildingWorkerSlot(type));
    }
    if (type > kLastWorkplace) {
        createResidencePage();
        // The residence page may have made the menu itself. If it did not, an empty one takes its
        // place, so both branches leave addPageTail a menu to attach.
        if (!residentMenu) {
            residentMenu = engine::Menu::create();
            residentMenu->setPosition(engine::Point(0, 0));
        }
    } else {
        residentMenu = engine::Menu::create();
        residentMenu->setPosition(engine::Point(0, 0));
        if (type == kArrivalCenter) {
            createArrivalCenterPage();
        } else {
            engine::Dictionary* humans = terrain->getHumanSlot();
            engine::Dictionary* jobs = terrain->getHumanSlotJob();
            // The slot number is the key in both dictionaries, so the clone and the job under key
            // 2 belong together. An empty slot still asks for a row, with a null clone, and a slot
            // for which no row comes back is left out.
            for (int i = 0; i < terrain->getWorkerSlot(); ++i) {
                Human* human = humans ? engine::dynamicCast<Human>(humans->objectForKey(i)) : nullptr;
                if (engine::MenuItem* row = createCharacterJobButton(human, jobs ? wholeNumber(jobs->objectForKey(i)) : 0, i)) {
                    residentMenu->addChild(row);
                }
            }
        }
        // Runs after the worker rows exist, and for workplaces only; the residence branch does not
        // come here.
        createSpecialPage(type);
    }
}

void BuildingInfo::addPageTail(int type)
{
    SharedData* game = SharedData::getInstance();
    const engine::Point c = getCenter();
    // A node can have just one parent, so a menu that a page builder has already attached is left
    // where it is.
    if (residentMenu && !residentMenu->getParent()) {
        firstPageNode->addChild(residentMenu);
    }
    const int step = game->getTutorialCount();
    // Step 7 applies to whatever type is open, step 17 to the Arrival Center alone. The call is
    // scheduled so that it arrives after the page is complete.
    if (step == 7 || (step == 17 && type == kArrivalCenter)) {
        scheduleOnce([this](float) { delayInitCall(); }, "delayInitCall", 0);
    }
    // A type without a table row gets the frame and the bottom row only.
    engine::Dictionary* entry = buildingEntry(type);
    motto = entryText(entry, "Motto");
    PixelatedLabel* mottoLabel =
        placed::fitted(_(motto.c_str()), kMottoSize, kSmallestMottoSize, kMottoRoom, c + engine::Point(0, 160));
    // The tag lets other pages find the label later. It is added even when the motto is empty.
    firstPageNode->addChild(mottoLabel, 0, MOTTO_TAG);
    createBottomMenuButton(themeColor);
    playBuildingSound(entryText(entry, "Category"));
    if (game->getHaveEasterEvent()) {
        addEventItem(entryText(entry, "Event"));
    }
}

void BuildingInfo::playBuildingSound(const std::string& category)
{
    // The flag works once: it silences this opening and is cleared, so the next opening plays its
    // sound again.
    if (Utilities::getBuildingSFXOnce()) {
        // Back from a clone of this building: its sound has played already.
        Utilities::setBuildingSFXOnce(false);
        return;
    }
    const auto& sounds = categorySounds();
    auto found = sounds.find(category);
    if (found != sounds.end()) {
        engine::AudioEngine::getInstance().playEffect(found->second);
    }
}

void BuildingInfo::addEventItem(const std::string& event)
{
    const std::optional<int> item = BuildingActionRules::eventItemToShow(*SharedData::getInstance(), event);
    // This asks whether there is an item at all, not whether its number is nonzero: item 0 would
    // still show, as Egg_0.png.
    if (!item) {
        return;
    }
    hasEventItem = true;
    // The frames have to be loaded before the item below asks for its picture by name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("EasterEgg.plist", "EasterEgg.pvr.ccz");
    char picture[32];
    std::snprintf(picture, sizeof picture, "Egg_%i.png", *item);
    engine::MenuItemImage* egg =
        engine::MenuItemImage::create(picture, picture, engine::menuCallback(this, &BuildingInfo::collectEventItem));
    egg->setTag(terrain->getType());
    egg->setScale(2.0f);
    egg->setPosition(getCenter() + engine::Point(-68, 170));
    eventItemMenu = engine::Menu::createWithItem(egg);
    eventItemMenu->setPosition(engine::Point(0, 0));
    addChild(eventItemMenu, 2);
}

void BuildingInfo::fbPostSuccess()
{
    // The social pages answer a successful post here once they are built.
}

void BuildingInfo::refreshGame()
{
    // The social pages rebuild after a log-in here once they are built.
}

void BuildingInfo::onAdFinished()
{
    // The advertising page rewards a watched ad here once it is built.
}

void BuildingInfo::beforeClose()
{
    // A looping sound does not end by itself when the page goes. Zero stands for no sound, so
    // resetting the id makes a second call do nothing.
    if (heartLoopSoundId != 0) {
        engine::AudioEngine::getInstance().stopEffect(heartLoopSoundId);
        heartLoopSoundId = 0;
    }
}

void BuildingInfo::createSpecialPage(int type)
{
    // There is no return here: the town hall still passes through the builders below.
    if (type == building::TOWN_HALL) {
        createTownHallPage();
    }
    // The special buildings' own content (hotel, altar, mothership, town
    // hall and the rest) joins the first page here as each is built.
    // Ten seconds on the Financial Center's page count for its achievement,
    // whichever page it shows.
    startFinancialCenterVisit(type);
    // A builder adds its content and returns true when the type is its own. A match here ends the
    // method, so such a type gets nothing from the two chains below.
    if (addBoostPage(type) || addAltarPage(type)) {
        return;
    }
    // The first builder to claim the type stops the chain, and addShortcutPage is tried when none
    // did. The chain after this one runs regardless of the outcome, so a type may take content
    // from both.
    if (!addHeartPage(type) && !addSpinPage(type) && !addNewsPage(type) && !addTradingPage(type)) {
        addShortcutPage(type);
    }
    // Announcements, the support address, the switches and the social and
    // advertising panels.
    if (!addAnnouncementPage(type) && !addSupportPage(type) && !addSwitchPage(type) && !addTelephonePage(type)) {
        addAdvertisingPage(type);
    }
}

void BuildingInfo::collectEventItem(engine::Ref*)
{
    using BuildingActionRules::EventItem;
    // The item goes once tapped, found or not.
    if (BuildingActionRules::collectEventItem(*SharedData::getInstance(), terrain) != EventItem::Nothing &&
        eventItemMenu) {
        // The menu is hidden and not removed, which keeps it in place while its own tap is still
        // being handled.
        eventItemMenu->setVisible(false);
    }
}
