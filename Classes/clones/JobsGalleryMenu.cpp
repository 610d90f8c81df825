/*
 * Shows the jobs as a paged grid of boxes, regular jobs first and secret ones on pages of their
 * own, and opens a job's card over it. init makes the boxes with their tint and banner but without
 * figures, and queues them; the figures are drawn for a first batch at once and for the others by
 * a scheduled step. The list of items fixes the order of the grid and is also what the card
 * buttons walk, so its page markers and locked boxes have to be skipped there. While a card is up,
 * the frame's controls are hidden and the two card buttons shown.
 */
#include "clones/JobsGalleryMenu.h"

#include "clones/GalleryJobCard.h"
#include "clones/GalleryRules.h"
#include "clones/Human.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/services/AudioEngine.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/PopupSwitchTable.h"
#include "ui/SlidingMenuGrid.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/JobFound.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"

#include <cstdio>

namespace {

// Marks the background's tint so that a running one can be found and stopped before the next
// starts.
constexpr int kTintActionTag = 0x6a12;
constexpr float kTintSeconds = 0.5f;
constexpr int kCycleZ = 10;

int jobCount()
{
    engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
    return jobs ? static_cast<int>(jobs->count()) : 0;
}

// The item list mixes menu items with Integers that tell the grid where pages break.
bool isMarker(engine::Ref* object) { return engine::dynamicCast<engine::Integer>(object) != nullptr; }

} // namespace

void JobsGalleryMenu::registerInSwitch() { registerGallery<JobsGalleryMenu>(kPopupId); }

JobsGalleryMenu* JobsGalleryMenu::create() { return createGallery<JobsGalleryMenu>(); }

JobsGalleryMenu::~JobsGalleryMenu()
{
    // Balances the retain taken in init, which can return before the arrays are made.
    if (items) {
        items->release();
    }
    if (unfilled) {
        unfilled->release();
    }
}

bool JobsGalleryMenu::isSecretJob(int job) { return GalleryRules::isSecretJob(job); }

JobFound* JobsGalleryMenu::recordOf(int job) { return Human::jobRecord(job); }

Human* JobsGalleryMenu::mainCloneOf(const JobFound* record) { return Human::mainCloneOf(record); }

Human* JobsGalleryMenu::shownCloneOf(const JobFound* record) { return GalleryRules::shownCloneOf(record); }

// Reports success without drawing anything. init calls GalleryMenu's version by its qualified
// name, with this gallery's own pictures.
bool JobsGalleryMenu::initBackground(const std::string&, const std::string&, const std::string&) { return true; }

bool JobsGalleryMenu::init()
{
    if (!GalleryMenu::initBackground("Gallery_BG_tile.png", "Gallery_Arrow_button.png", "Gallery_Arrow_pressed.png")) {
        return false;
    }
    // The "JobCollectionMenuAccessed" analytics event with the player's level goes here once analytics are built.
    const engine::Point c = centre;
    items = engine::Array::create();
    // Both arrays are used after init returns, by the card buttons and the scheduled fill, so they
    // are retained here and released in the destructor.
    items->retain();
    unfilled = engine::Array::create();
    unfilled->retain();

    const int jobs = jobCount();
    for (int job = 1; job <= jobs; ++job) {
        // Secret jobs are left to the second loop, which places them after the page break.
        if (isSecretJob(job)) {
            continue;
        }
        switch (GalleryRules::slotOf(job)) {
        case GalleryRules::Slot::Locked:
            items->addObject(createLockedItem());
            break;
        case GalleryRules::Slot::Card:
            // A regular job with no clone to show gets no box at all, unlike a secret one, which
            // falls back to a locked box.
            if (engine::MenuItem* card = createJobItem(job, recordOf(job))) {
                items->addObject(card);
            }
            break;
        case GalleryRules::Slot::None:
            break;
        }
    }
    items->addObject(engine::Integer::create(SlidingMenuGrid::kPageBreak));

    int sinceMarker = 0;
    for (const auto& range : GalleryRules::kSecretRanges) {
        for (int job = range[0]; job <= range[1]; ++job) {
            // The check comes before the box is added, so a marker goes in only when another box
            // follows. A last page that is exactly full is not followed by an empty one.
            if (sinceMarker >= kCardsPerPage) {
                items->addObject(engine::Integer::create(SlidingMenuGrid::kPageRestart));
                sinceMarker = 0;
            }
            // A found secret job whose clone is gone keeps its place, locked.
            engine::MenuItem* card = createJobItem(job, recordOf(job));
            items->addObject(card ? card : createLockedItem());
            ++sinceMarker;
        }
    }

    Utilities::setScale(items, kItemScale);
    grid = SlidingMenuGrid::menuWithArray(items, kColumns, kRows, c + engine::Point(-98, 148), engine::Point(65, 65));
    grid->setDelegate(this);
    addChild(grid, 2);

    pageLabel = PixelatedLabel::create("", constants::STD_FONT(), 24);
    pageLabel->setPosition(c + engine::Point(0, -205));
    addChild(pageLabel, 2);
    updatePageNo();
    // The base version is called by name, so opening the gallery neither tints the background nor
    // shows the secret page banner.
    GalleryMenu::updateArrows();

    // The animal gallery is offered only once it can open.
    if (PopupSwitchTable::maker(kAnimalGalleryId)) {
        auto* animals = engine::MenuItemImage::create("Animal_Button.png", "Animal_Button_Pressed.png",
                                                      [this](engine::Ref*) { animalGallery(); });
        animals->setPosition(c + engine::Point(-109, -200));
        // Stays unset when the animal gallery has no maker, which is why later uses check it for
        // null.
        animalButtonMenu = menuOf(animals);
        addChild(animalButtonMenu, 2);
    }
    // The close button makes room for the animal button on the left.
    if (engine::MenuItem* close = firstItem(closeMenu)) {
        close->setPosition(c + engine::Point(109, -200));
    }

    engine::Dictionary* misc = SharedData::getInstance()->getMiscSaveDictionary();
    if (misc && !misc->objectForKey(FIRST_OPEN_KEY)) {
        showBanner(_("WELCOME TO THE GALLERY! IT KEEPS TRACK OF ALL THE JOBS FOUND SO FAR, AND HOW YOU CREATED "
                     "THEM. FEEL FREE TO TELL YOUR FRIENDS!"),
                   true);
        // Only the presence of the key is tested, so the stored value has no meaning. Setting it
        // keeps the welcome from showing on later openings.
        misc->setObject(engine::Integer::create(1), FIRST_OPEN_KEY);
    }
    createCardCycleButtons();

    // The first page is drawn now; the rest follow a page a frame, off screen.
    for (int i = 0; i < kCardsPerPage && unfilled->count() > 0; ++i) {
        fillJobItem(engine::dynamicCast<engine::MenuItem>(unfilled->objectAtIndex(0)));
        unfilled->removeObjectAtIndex(0);
    }
    if (unfilled->count() > 0) {
        // The name given here is the one fillNextPage uses to stop itself; the two must match.
        schedule([this](float dt) { fillNextPage(dt); }, "fillNextPage");
    }
    return true;
}

// The box has no callback, so tapping it opens no card. stepCard passes over tags below 0, and
// kLockedTag must be one of them for locked boxes to be skipped.
engine::MenuItem* JobsGalleryMenu::createLockedItem() const
{
    auto* box = engine::MenuItemImage::create("CharacterSplicebox.png", "CharacterSplicebox.png");
    box->setTag(kLockedTag);
    PixelatedSprite* lock = PixelatedSprite::createWithSpriteFrameName("BuildingJobCloneLocked.png");
    lock->setPosition(35, 35);
    box->addChild(lock, 1);
    return box;
}

// Makes the box, its tint and its banner, and queues it for fillJobItem to add the figure and
// count later. Returns null, with nothing queued, when the record gives no clone to show.
engine::MenuItem* JobsGalleryMenu::createJobItem(int job, const JobFound* record)
{
    Human* shown = shownCloneOf(record);
    if (!shown) {
        return nullptr;
    }
    auto* box = engine::MenuItemImage::create("CharacterSplicebox.png", "CharacterSplicebox.png",
                                              [this](engine::Ref* sender) { itemClick(sender); });
    // The tag carries the job number, from which fillJobItem finds the record again and itemClick
    // finds the box's place in the list.
    box->setTag(job);
    // Only the box takes the level's tint, not the figure inside it.
    if (engine::Node* image = box->getNormalImage()) {
        image->setColor(Utilities::unpackColor(SharedData::returnCloneLevelColor(shown->getLevel(), 0)));
    }
    // The pressed picture gets the same tint, so the box keeps its level's colour while it is
    // touched.
    if (engine::Node* image = box->getSelectedImage()) {
        image->setColor(Utilities::unpackColor(SharedData::returnCloneLevelColor(shown->getLevel(), 0)));
    }
    // Opening the gallery clears the unseen jobs right after: the NEW
    // banner cannot wait for the item's page to be drawn.
    if (GalleryRules::isNew(job)) {
        PixelatedSprite* banner = PixelatedSprite::createWithSpriteFrameName("Gallery_New_Banner.png");
        banner->setPosition(36.5f, 61);
        box->addChild(banner, 4);
    }
    // Boxes are queued in the order they are made, so filling from the front follows the order of
    // the pages.
    unfilled->addObject(box);
    return box;
}

// Looks up the record and clone afresh from the tag, since frames may have passed since the box
// was made. If there is no clone to show by then, the box stays without a figure.
void JobsGalleryMenu::fillJobItem(engine::MenuItem* item) const
{
    if (!item) {
        return;
    }
    const int job = item->getTag();
    const JobFound* record = recordOf(job);
    Human* shown = shownCloneOf(record);
    if (!shown) {
        return;
    }
    // The figure stands inside its box, its head and hat too.
    const float scale = placed::scaleWithin(GalleryJobCard::bodyPictureFor(shown, GalleryJobCard::jobEntry(job)),
                                            kLookScale, item->getContentSize().height - kBoxMargin);
    GalleryJobCard::addCloneLook(item, engine::Point(35, 35), scale, shown, job, -1);
    if (!isSecretJob(job)) {
        // Room for the x, the longest int with its sign (11 characters) and the closing null.
        char count[16];
        std::snprintf(count, sizeof count, "x%i", GalleryRules::copiesOf(record));
        PixelatedLabel* label = PixelatedLabel::create(count, constants::STD_FONT(), 14, engine::Size(40, 40),
                                                       engine::TextHAlignment::Right);
        label->setPosition(43, 43);
        // Written on the box in its level's colour.
        label->setColor(textcolour::forFill(Utilities::unpackColor(SharedData::returnCloneLevelColor(shown->getLevel(), 0))));
        item->addChild(label, 4);
    }
}

// Takes one batch from the front of the queue per call and unschedules itself once the queue is
// empty.
void JobsGalleryMenu::fillNextPage(float)
{
    for (int i = 0; i < kCardsPerPage && unfilled && unfilled->count() > 0; ++i) {
        fillJobItem(engine::dynamicCast<engine::MenuItem>(unfilled->objectAtIndex(0)));
        unfilled->removeObjectAtIndex(0);
    }
    if (!unfilled || unfilled->count() == 0) {
        unschedule("fillNextPage");
    }
}

void JobsGalleryMenu::fillAllPages()
{
    // Draws what is left at once instead of over several frames. The last pass empties the queue
    // and so also ends the scheduled step.
    while (unfilled && unfilled->count() > 0) {
        fillNextPage(0);
    }
}

void JobsGalleryMenu::showBanner(const std::string& text, bool withDelegate)
{
    showInformation(text, withDelegate ? this : nullptr);
}

// Adds to the base's arrow update what depends on the page: the secret pages' tint and a banner
// the first time one is reached. The base call stands outside the grid check, so it runs even
// without a grid.
void JobsGalleryMenu::updateArrows()
{
    if (grid) {
        const int page = grid->getCurrentPage();
        engine::Node* background = getBackground();
        if (isSecretPage(page)) {
            engine::Dictionary* misc = SharedData::getInstance()->getMiscSaveDictionary();
            if (misc && !misc->objectForKey(FIRST_SECRET_PAGE_KEY)) {
                showBanner(_("A SECRET PAGE! WITH SECRET JOBS! MAYBE THE SECRET HIDEOUT WILL HELP YOU FIND THEM?"),
                           false);
                misc->setObject(engine::Integer::create(1), FIRST_SECRET_PAGE_KEY);
            }
            if (background) {
                // Two tints running together would both set the background's colour, so the
                // earlier one is stopped first.
                background->stopActionByTag(kTintActionTag);
                engine::Action* tint = engine::TintTo::create(kTintSeconds, 255, 150, 255);
                tint->setTag(kTintActionTag);
                background->runAction(tint);
            }
        } else if (page == regularPageCount() - 1 && background) {
            // Pages count from 0: with 6 regular pages this is page 5, next to the secret ones.
            // The colour returns to white here; other regular pages leave it as it is.
            background->stopActionByTag(kTintActionTag);
            engine::Action* tint = engine::TintTo::create(kTintSeconds, 255, 255, 255);
            tint->setTag(kTintActionTag);
            background->runAction(tint);
        }
    }
    GalleryMenu::updateArrows();
}

void JobsGalleryMenu::DisableMenu()
{
    GalleryMenu::DisableMenu();
    // The animal button sits in a menu of this class's own, so it is switched here alongside the
    // base's menus.
    if (animalButtonMenu) {
        animalButtonMenu->setTouchEnabled(false);
    }
}

// Does not touch the animal button, which takes touches again in confirmEnableMenu.
void JobsGalleryMenu::EnableMenu() { GalleryMenu::EnableMenu(); }

void JobsGalleryMenu::confirmEnableMenu()
{
    GalleryMenu::confirmEnableMenu();
    if (animalButtonMenu) {
        animalButtonMenu->setTouchEnabled(true);
    }
}

void JobsGalleryMenu::closeSelf() { closeThroughCity(); }

void JobsGalleryMenu::createCardCycleButtons()
{
    const engine::Point c = centre;
    auto* next = engine::MenuItemImage::create("Card_Scroll_button.png", "Card_Scroll_pressed.png",
                                               [this](engine::Ref*) { goNextCard(); });
    next->setPosition(c + engine::Point(103, 0));
    nextCardMenu = menuOf(next);
    // Both card buttons start hidden and appear when itemClick opens a card.
    nextCardMenu->setVisible(false);
    addChild(nextCardMenu, kCycleZ);

    auto* previous = engine::MenuItemImage::create("Card_Scroll_button.png", "Card_Scroll_pressed.png",
                                                   [this](engine::Ref*) { goPreviousCard(); });
    // The left button is the right one's picture mirrored.
    previous->setScaleX(-1);
    previous->setPosition(c + engine::Point(-103, 0));
    previousCardMenu = menuOf(previous);
    previousCardMenu->setVisible(false);
    addChild(previousCardMenu, kCycleZ);
}

// Undoes what itemClick did to the controls: the card buttons go and the frame's controls return.
void JobsGalleryMenu::hideCardCycleButtons()
{
    if (nextCardMenu) {
        nextCardMenu->setVisible(false);
    }
    if (previousCardMenu) {
        previousCardMenu->setVisible(false);
    }
    showFrameControls(true);
}

void JobsGalleryMenu::showFrameControls(bool shown)
{
    setFrameControlsShown(shown, {animalButtonMenu});
    if (shown) {
        // Which arrows belong on screen depends on the page, so they are worked out again. The
        // base version is enough, as the page has not changed and its tint and banner need no
        // update.
        GalleryMenu::updateArrows();
    }
}

void JobsGalleryMenu::itemClick(engine::Ref* sender)
{
    auto* item = engine::dynamicCast<engine::MenuItem>(sender);
    if (!item || !items) {
        return;
    }
    // The card is made before anything else changes, so if none can be made the gallery stays
    // usable as it was.
    GalleryJobCard* card = GalleryJobCard::createPopup(-1, false, nullptr, item);
    if (!card) {
        return;
    }
    DisableMenu();
    addChild(card, kCardZ, kCardTag);
    showFrameControls(false);
    // Finds the box's position in the list by its tag, as the starting point for stepCard. Page
    // markers fail the cast and are passed over.
    for (int i = 0; i < static_cast<int>(items->count()); ++i) {
        auto* candidate = engine::dynamicCast<engine::MenuItem>(items->objectAtIndex(i));
        if (candidate && candidate->getTag() == item->getTag()) {
            currentCardIndex = i;
            break;
        }
    }
    if (nextCardMenu) {
        nextCardMenu->setVisible(true);
    }
    if (previousCardMenu) {
        previousCardMenu->setVisible(true);
    }
}

// Builds the new card before removing the old one, so a failure leaves the old card up. Both use
// the same tag, which is how the next change finds the card to remove.
void JobsGalleryMenu::updateCard(engine::MenuItem* item)
{
    if (!item) {
        return;
    }
    GalleryJobCard* card = GalleryJobCard::createPopup(-1, false, nullptr, item);
    if (!card) {
        return;
    }
    removeChildByTag(kCardTag);
    addChild(card, kCardZ, kCardTag);
}

// Moves to the nearest box with a job in the given direction, going round at both ends of the
// list.
void JobsGalleryMenu::stepCard(int direction)
{
    const int count = items ? static_cast<int>(items->count()) : 0;
    if (count == 0) {
        return;
    }
    int index = currentCardIndex;
    // At most one full round, so a list without job boxes cannot loop forever. With a single job
    // box, the last try comes back to it.
    for (int tried = 0; tried < count; ++tried) {
        // The added count is for stepping left, since % keeps the sign: from index 0 of 10, -1 %
        // 10 is -1, and (-1 + 10) % 10 gives 9.
        index = ((index + direction) % count + count) % count;
        engine::Ref* object = items->objectAtIndex(index);
        auto* item = engine::dynamicCast<engine::MenuItem>(object);
        if (isMarker(object) || !item || item->getTag() < 0) {
            continue;
        }
        currentCardIndex = index;
        updateCard(item);
        return;
    }
}

void JobsGalleryMenu::goNextCard() { stepCard(1); }

void JobsGalleryMenu::goPreviousCard() { stepCard(-1); }

void JobsGalleryMenu::animalGallery()
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    // The switch to the other gallery waits for kEnableDelay after the tap sound starts.
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(kEnableDelay),
                                                     engine::CallFunc::create(this, &JobsGalleryMenu::callMainGameLayer)));
}

void JobsGalleryMenu::callMainGameLayer()
{
    // Without a city screen the tap has no further effect.
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(kAnimalGalleryId, nullptr);
    }
}
