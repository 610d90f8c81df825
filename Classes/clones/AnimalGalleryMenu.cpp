/*
 * Shows the animals as a paged grid of tiles, normal ones first and mutants after a page break,
 * and opens a card or the splicing lab from them. init makes every tile at once but leaves the
 * pictures and counts of collected animals to a queue, which is drained in batches so that opening
 * does not draw them all together. A tile's tag tells the tap handlers which animal it stands for,
 * in a form that depends on the kind of tile. updateArrows decides from the current page and the
 * altar which of the arrows and Muzenium controls are visible, so it has to run after anything
 * that shows or hides them.
 */
#include "clones/AnimalGalleryMenu.h"

#include "clones/AnimalGalleryRules.h"
#include "clones/AnimalSpliceInfo.h"
#include "clones/AnimalSpliceRules.h"
#include "clones/GalleryJobCard.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/services/AudioEngine.h"
#include "progression/HeartRewardSystem.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/PopupSwitchTable.h"
#include "ui/SlidingMenuGrid.h"
#include "ui/TextColours.h"
#include "ui/UtilitiesNodes.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>

namespace {

// Tag of a plain silhouette, which has no tap callback.
constexpr int kNoTap = -1;
// The room a picture takes under the count, from the tile's foot.
constexpr float kPictureTop = 44;
// Stands in for the table's tier when a mutant's colour is chosen.
constexpr int kMutantTier = 5;
const engine::Color3B kPressedTint{124, 124, 124};

// The menu pointers are null until init has made the menus, hence the test.
void setTouch(engine::Menu* menu, bool enabled)
{
    if (menu) {
        menu->setTouchEnabled(enabled);
    }
}

// Gives a tier that getTierColor can be asked for. Mutants skip the table; for the others a value
// outside 1 to TIER_COUNT, such as 0, is logged and becomes 1, so a bad entry still gets a
// coloured tile.
int tierOf(int animal)
{
    if (AnimalSpliceRules::isMutant(animal)) {
        return kMutantTier;
    }
    const int tier = Utilities::intKey(Utilities::getValueSafely(AnimalSpliceRules::entryOf(animal), "Tier"));
    if (tier < 1 || tier > HeartRewardSystem::TIER_COUNT) {
        std::fprintf(stderr, "AnimalGalleryMenu: animal %d has tier %d; shown as tier 1\n", animal, tier);
        return 1;
    }
    return tier;
}

SharedData* game() { return SharedData::getInstance(); }

} // namespace

void AnimalGalleryMenu::registerInSwitch() { registerGallery<AnimalGalleryMenu>(kPopupId); }

AnimalGalleryMenu* AnimalGalleryMenu::create() { return createGallery<AnimalGalleryMenu>(); }

bool AnimalGalleryMenu::initBackground(const std::string&, const std::string&, const std::string&) { return true; }

bool AnimalGalleryMenu::init()
{
    // Qualified on purpose: the override above would answer true without building a frame.
    if (!GalleryMenu::initBackground("Gallery_BG_tile.png", "Gallery_Arrow_button.png", "Gallery_Arrow_pressed.png")) {
        return false;
    }
    // The "AnimalCollectionMenuAccessed" analytics event with the player's level goes here once analytics are built.
    if (engine::Node* background = getBackground()) {
        background->setColor({255, 200, 150});
    }
    const engine::Point c = centre;
    items = engine::Array::create();
    // Must exist before the first createTile call, which appends collected tiles to it.
    unfilled = engine::Array::create();

    for (int animal : AnimalGalleryRules::normalAnimals()) {
        items->addObject(createTile(animal));
    }
    // The marker is an entry of the array but not a tile. It makes the mutants start on a fresh
    // page, and isMutantPage relies on the grid's count of such markers.
    items->addObject(engine::Integer::create(SlidingMenuGrid::kPageBreak));
    for (int animal : AnimalGalleryRules::mutantAnimals()) {
        items->addObject(createTile(animal));
    }

    Utilities::setScale(items, kItemScale);
    grid = SlidingMenuGrid::menuWithArray(items, kColumns, kRows, c + engine::Point(-98, 148), engine::Point(65, 65));
    grid->setDelegate(this);
    addChild(grid, 2);

    pageLabel = PixelatedLabel::create("", constants::STD_FONT(), 24);
    pageLabel->setShadow(engine::Size(0, -2), {0, 0, 0});
    pageLabel->setPosition(c + engine::Point(0, -205));
    addChild(pageLabel, 2);
    updatePageNo();

    auto* humans = engine::MenuItemImage::create("Human-Button.png", "Human-Button-Pressed.png",
                                                 [this](engine::Ref*) { humanGallery(); });
    humans->setPosition(c + engine::Point(-109, -200));
    humanButtonMenu = menuOf(humans);
    addChild(humanButtonMenu, 2);
    // Moves the close button to the right end of the bottom row, mirroring the human button at
    // -109.
    if (engine::MenuItem* close = firstItem(closeMenu)) {
        close->setPosition(c + engine::Point(109, -200));
    }
    createMuzeniumIcon();
    // Needs the grid and the Muzenium controls, which createMuzeniumIcon leaves hidden until this
    // call decides about them.
    updateArrows();

    engine::Dictionary* misc = game()->getMiscSaveDictionary();
    // The key in the save marks the message as shown, so it appears once per save. Without a save
    // dictionary there is no message.
    if (misc && !misc->objectForKey(FIRST_OPEN_KEY)) {
        showInformation(_("AH! YOU FOUND IT! THIS IS WHERE ALL THE ANIMAL SPECIMENS ARE KEPT, FOR ADMIRATION AND RESEARCH."), this);
        misc->setObject(engine::Integer::create(1), FIRST_OPEN_KEY);
    }

    // The first page is drawn now; the rest follow a page a frame, off screen.
    fillNextPage(0);
    // Skipped when the first batch emptied the queue. With 45 collected animals, 20 are drawn by
    // the call above, 20 on the first tick and 5 on the second, which also ends the schedule.
    if (unfilled->count() > 0) {
        schedule([this](float dt) { fillNextPage(dt); }, "fillNextPage");
    }
    return true;
}

engine::MenuItem* AnimalGalleryMenu::createTile(int animal)
{
    const AnimalGalleryRules::Tile kind = AnimalGalleryRules::tileOf(animal);
    engine::MenuCallback tap;
    int tag = kNoTap;
    // The kind settles both the callback and the meaning of the tag. For animal 12, a collected
    // tile carries kAnimalBase + 12, which fillTile turns back into 12, while a spliceable one
    // carries plain 12, which openAnimalSplice hands on as it is. Changing either form means
    // changing its reader too.
    switch (kind) {
    case AnimalGalleryRules::Tile::Collected:
        tap = [this](engine::Ref* sender) { itemClick(sender); };
        tag = GalleryJobCard::kAnimalBase + animal;
        break;
    case AnimalGalleryRules::Tile::Spliceable:
        tap = [this](engine::Ref* sender) { openAnimalSplice(sender); };
        tag = animal;
        break;
    case AnimalGalleryRules::Tile::Silhouette:
        break;
    }
    auto* tile = engine::MenuItemImage::create("CharacterSplicebox.png", "CharacterSplicebox.png", tap);
    tile->setTag(tag);
    // Silhouettes are finished here and return without joining the queue, so fillTile deals with
    // collected animals only.
    if (kind != AnimalGalleryRules::Tile::Collected) {
        PixelatedSprite* silhouette = PixelatedSprite::createWithSpriteFrameName("AnimalSilhouette.png");
        silhouette->setPosition(35, 35);
        tile->addChild(silhouette, 3);
        return tile;
    }
    const engine::Color3B colour = HeartRewardSystem::getTierColor(tierOf(animal));
    // Both states use the same box picture, so both need the colour; otherwise the tile would lose
    // its tier colour while pressed.
    for (engine::Node* image : {tile->getNormalImage(), tile->getSelectedImage()}) {
        if (image) {
            image->setColor(colour);
        }
    }
    // The count is set right now, whenever its label is drawn.
    AnimalGalleryRules::settledCount(animal);
    // Appended in the order of creation, so the queue's front holds the earliest tiles and those
    // are drawn first.
    unfilled->addObject(tile);
    return tile;
}

void AnimalGalleryMenu::fillTile(engine::MenuItem* tile) const
{
    if (!tile) {
        return;
    }
    // Undoes the offset createTile added for collected animals; a tile tagged any other way would
    // give a wrong animal here.
    const int animal = tile->getTag() - GalleryJobCard::kAnimalBase;
    // The picture stands below the count, in the tile's lower part.
    const std::string frame = Utilities::getValueSafely(AnimalSpliceRules::entryOf(animal), "Filename") + ".png";
    PixelatedSprite* picture = PixelatedSprite::createWithSpriteFrameName(frame);
    // 44 / 2 + 2 puts the picture at height 24, leaving the upper part of the tile to the count.
    picture->setPosition(35, kPictureTop / 2 + 2);
    picture->setScale(placed::scaleWithin(frame, kPictureScale, kPictureTop));
    tile->addChild(picture, 3);

    // Room enough for a 32-bit int: "x-2147483648" is 12 characters and the terminator makes 13.
    char count[16];
    std::snprintf(count, sizeof count, "x%i", AnimalGalleryRules::settledCount(animal));
    PixelatedLabel* label =
        PixelatedLabel::create(count, constants::STD_FONT(), 16, engine::Size(40, 40), engine::TextHAlignment::Right);
    label->setPosition(43, 43);
    // Written on the tile in its tier's colour.
    label->setColor(textcolour::forFill(HeartRewardSystem::getTierColor(tierOf(animal))));
    if (AnimalSpliceRules::isMutant(animal)) {
        label->setShadow(engine::Size(0, -2), {0, 0, 0});
    }
    tile->addChild(label, 4);
}

void AnimalGalleryMenu::fillNextPage(float)
{
    // A page's worth of the grid's entries: the collected ones among them
    // get their pictures.
    int drawn = 0;
    // Each round removes the front entry, even when fillTile returned early on a null tile, so the
    // loop cannot get stuck on it. The limit counts collected tiles and not grid cells: where
    // silhouettes lie between them, one batch reaches beyond a single page.
    while (unfilled && unfilled->count() > 0 && drawn < kTilesPerPage) {
        fillTile(engine::dynamicCast<engine::MenuItem>(unfilled->objectAtIndex(0)));
        unfilled->removeObjectAtIndex(0);
        ++drawn;
    }
    // The tick stops itself once the queue is empty. init and fillAllPages call this directly too,
    // so it can come here with no tick scheduled.
    if (!unfilled || unfilled->count() == 0) {
        unschedule("fillNextPage");
    }
}

void AnimalGalleryMenu::fillAllPages()
{
    // Runs batch after batch until nothing waits; the last one also unschedules the tick. With an
    // empty queue it does nothing.
    while (unfilled && unfilled->count() > 0) {
        fillNextPage(0);
    }
}

void AnimalGalleryMenu::createMuzeniumIcon()
{
    const engine::Point c = centre;
    // The pressed state gets a sprite of its own, because tinting a shared one would darken the
    // normal state as well.
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("Muzenium.png");
    pressed->setColor(kPressedTint);
    auto* icon = engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName("Muzenium.png"), pressed,
                                                [this](engine::Ref*) { muzeniumIconClick(); });
    icon->setScale(2);
    icon->setPosition(c + engine::Point(60, -200));
    muzeniumMenu = menuOf(icon);
    muzeniumMenu->setVisible(false);
    addChild(muzeniumMenu, 2);

    engine::String* balance = SharedData::FormatCost(game()->getMuzenium());
    // The balance is written into the label once, here; updateArrows merely shows or hides it. A
    // null result from FormatCost reads as "0Mu".
    PixelatedLabel* counter =
        PixelatedLabel::create((balance ? balance->getStdString() : std::string("0")) + "Mu", constants::STD_FONT(), 16,
                               engine::Size(200, 20), engine::TextHAlignment::Center);
    counter->setShadow(engine::Size(0, -2), {0, 0, 0});
    counter->setPosition(c + engine::Point(60, -230));
    counter->setVisible(false);
    // Kept by tag instead of in a member: getMuzeniumCounter looks it up among the children.
    addChild(counter, 2, kMuzeniumCounterTag);
}

engine::Node* AnimalGalleryMenu::getMuzeniumCounter() const { return getChildByTag(kMuzeniumCounterTag); }

bool AnimalGalleryMenu::isMutantPage(int page) const
{
    // Counts back from the end: with a page count of 5 and one marker, page 4 and later are mutant
    // pages. Without a grid no page is.
    return grid && page >= grid->getPageCount() - grid->getMarkerCount();
}

// Sets both arrows itself and does not call the base's version, so a change to the arrow rules in
// GalleryMenu does not reach this gallery.
void AnimalGalleryMenu::updateArrows()
{
    // Without a grid there is no current page to decide by, and the controls stay as they are.
    if (!grid) {
        return;
    }
    const int page = grid->getCurrentPage();
    // Both conditions are needed: before the altar is built, the mutant page shows neither the
    // Muzenium nor its message.
    const bool offered = isMutantPage(page) && game()->isAltarBuilt();
    if (offered) {
        engine::Dictionary* misc = game()->getMiscSaveDictionary();
        if (misc && !misc->objectForKey(FIRST_SECRET_PAGE_KEY)) {
            showInformation(_("OH WHAT'S THIS? ARE THERE MORE ANIMALS WE CAN CREATE? TAP ON EACH SQUARE AND TRY TO "
                              "SPLICE SOME FANTASTICAL CREATURES!"),
                            this);
            // Noted in the save so that later visits to the page, in this opening or another, pass
            // without the message.
            misc->setObject(engine::Integer::create(1), FIRST_SECRET_PAGE_KEY);
        }
    }
    if (muzeniumMenu) {
        muzeniumMenu->setVisible(offered);
    }
    if (engine::Node* counter = getMuzeniumCounter()) {
        counter->setVisible(offered);
    }
    // The Muzenium stands where the next arrow would; past the last page
    // there is nothing to go to.
    if (nextArrowMenu) {
        nextArrowMenu->setVisible(!offered && page < grid->getPageCount());
    }
    if (previousArrowMenu) {
        previousArrowMenu->setVisible(page > 0);
    }
}

void AnimalGalleryMenu::DisableMenu()
{
    GalleryMenu::DisableMenu();
    // These two menus belong to this class, so they are switched here beside the base's. They come
    // back in confirmEnableMenu, not in EnableMenu.
    setTouch(humanButtonMenu, false);
    setTouch(muzeniumMenu, false);
}

void AnimalGalleryMenu::EnableMenu() { GalleryMenu::EnableMenu(); }

void AnimalGalleryMenu::confirmEnableMenu()
{
    GalleryMenu::confirmEnableMenu();
    setTouch(humanButtonMenu, true);
    setTouch(muzeniumMenu, true);
    // Back from a card or the lab.
    setFrameControlsShown(true, {humanButtonMenu});
    // The Muzenium icon and counter are missing from the list above on purpose: hideFrameControls
    // hid them too, but whether they return depends on the page and the altar, which is settled
    // here.
    updateArrows();
}

void AnimalGalleryMenu::closeSelf() { closeThroughCity(); }

void AnimalGalleryMenu::itemClick(engine::Ref* sender)
{
    auto* item = engine::dynamicCast<engine::MenuItem>(sender);
    if (!item) {
        return;
    }
    // The card is made before anything is disabled, so a null card leaves the gallery working with
    // nothing to undo.
    GalleryJobCard* card = GalleryJobCard::createPopup(-1, false, nullptr, item);
    if (!card) {
        return;
    }
    // The card gets the city before it joins the gallery, so the link is there from its first
    // moment on screen.
    card->setCityScreen(getCityScreen());
    DisableMenu();
    addChild(card, kCardZ);
    hideFrameControls();
}

void AnimalGalleryMenu::openAnimalSplice(engine::Ref* sender)
{
    auto* item = engine::dynamicCast<engine::MenuItem>(sender);
    if (!item) {
        return;
    }
    // Here the menu is disabled before the lab is tried, so the failure branch has to enable it
    // again.
    DisableMenu();
    // A spliceable tile's tag is the animal's number itself, with no offset to remove.
    if (!AnimalSpliceInfo::openOver(this, item->getTag())) {
        EnableMenu();
        return;
    }
    hideFrameControls();
}

void AnimalGalleryMenu::hideFrameControls()
{
    // Hides the counter as well as the menus; confirmEnableMenu is the counterpart that brings the
    // controls back.
    setFrameControlsShown(false, {humanButtonMenu, muzeniumMenu, getMuzeniumCounter()});
}

void AnimalGalleryMenu::humanGallery()
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    // The switch waits kEnableDelay after the tap instead of replacing this gallery from inside
    // its own button's callback.
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(kEnableDelay),
                                                     engine::CallFunc::create(this, &AnimalGalleryMenu::callBlockToSwitchPopUp)));
}

void AnimalGalleryMenu::callBlockToSwitchPopUp()
{
    // The city is asked for when the delay has run out, not at the tap; without one the gallery
    // simply stays open.
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(kJobsGalleryId, nullptr);
    }
}

void AnimalGalleryMenu::muzeniumIconClick()
{
    if (CityScreen* city = getCityScreen()) {
        // A tap on the icon spends nothing and just brings up the city's explanation.
        city->showExplaination(CityScreen::kNotEnoughMuzenium);
    }
}

void AnimalGalleryMenu::sortStringsNumerically(std::vector<std::string>& numbers)
{
    // Forwards to the rules, where the ordering itself is done; the vector is sorted in place.
    AnimalGalleryRules::sortStringsNumerically(numbers);
}
