/*
 * Shows the hidden jobs as two pages that share one set of fourteen row labels, and runs the
 * narrator's introduction until it has been heard once. initPopup fills page 1, builds the arrows
 * and page label, and on a first opening locks the arrows and sets narrationWaits; onChildEnter
 * then starts the narration. From there addTutorial and tapOk call each other until endTutorial
 * saves the first-time key and gives the controls back. The page handlers rewrite the rows in
 * place, with rowNumber carrying the printed number from row to row.
 */
#include "clones/SecretJobInfo.h"

#include "clones/SecretJobRules.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/render/SpriteFrameCache.h"
#include "ui/CityScreen.h"
#include "ui/NarratorFace.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/PopupSwitchTable.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>

namespace {

constexpr int kHideoutType = 95;
// The UI pages while the narrator talks and while the list shows.
constexpr int kTutorialUIPage = toInt(UIPage::Rewards);
constexpr int kListUIPage = toInt(UIPage::SecretJob);
// The city processes its next queued clone of this kind once the list is
// free.
constexpr int kNewCloneQueue = toInt(PopupId::NewHumanPopUp);
constexpr float kRowPitch = 23;
const engine::Size kRowBox(180, 30);
const engine::Color3B kDiscovered{0, 255, 0};
const engine::Color3B kWhite{255, 255, 255};

const char* const kTutorialTexts[] = {
    "THE HIDEOUT CONTAINS A LIST OF HIDDEN JOBS THAT WE NEVER KNEW EXISTED.",
    "THEIR FORMULAS WILL NEVER LIGHT UP DURING SPLICING, SO YOU'LL HAVE TO GUESS THE COMBOS YOURSELF.",
    "CAN YOU FIGURE OUT HOW TO SPLICE THESE JOBS? MORE OF THESE CAN BE UNCOVERED VIA MISSIONS.",
};

using placed::label;

// The left arrow is the right one's image flipped by a scale of -1. The menu sits at the origin so
// that the arrow's position counts directly in the popup's coordinates.
engine::Menu* arrowMenu(const engine::MenuCallback& action, const engine::Point& at, bool mirrored)
{
    engine::MenuItemImage* arrow =
        engine::MenuItemImage::create("Gallery_Arrow_button.png", "Gallery_Arrow_pressed.png", action);
    if (mirrored) {
        arrow->setScaleX(-1);
    }
    arrow->setPosition(at);
    engine::Menu* menu = engine::Menu::createWithItem(arrow);
    menu->setPosition(0, 0);
    return menu;
}

} // namespace

SecretJobInfo* SecretJobInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<SecretJobInfo>(type, showBack, delegate);
}

void SecretJobInfo::registerInSwitch()
{
    using Row = PopupSwitchTable::Row;
    // The table row supplies the type and the back flag; the Ref argument is not used by this
    // popup. The maker has to be set before the switch is asked for this popup id.
    PopupSwitchTable::setMaker(kPopupId, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) {
        return static_cast<engine::Node*>(SecretJobInfo::createPopup(row.type, row.showBack, delegate));
    });
}

bool SecretJobInfo::isJobRevealed(int job) { return SecretJobRules::isJobRevealed(job); }

bool SecretJobInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    SharedData* game = SharedData::getInstance();
    const engine::Point c = getCenter();
    backgroundColour = Utilities::unpackColor(game->ReturnBuildingColorCode(kHideoutType));
    PixelatedSprite* background = PixelatedSprite::createWithSpriteFrameName("PlainBg.png");
    background->setColor(backgroundColour);
    background->setPosition(c);
    addChild(background, -1);

    PixelatedLabel* title = label(_("SECRET HIDEOUT"), 16, c + engine::Point(0, 174));
    title->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    addChild(title);
    addChild(label(_("SECRET JOB LIST"), 12, c + engine::Point(0, 160)));

    currentPage = 1;
    generateFirstPage();

    nextPageMenu = arrowMenu(engine::menuCallback(this, &SecretJobInfo::goNextPage), c + engine::Point(65, -195), false);
    addChild(nextPageMenu, 2);
    previousPageMenu =
        arrowMenu(engine::menuCallback(this, &SecretJobInfo::goPreviousPage), c + engine::Point(-65, -195), true);
    // The list opens on page 1, so there is nothing to go back to; goNextPage shows this arrow.
    previousPageMenu->setVisible(false);
    addChild(previousPageMenu, 2);
    PixelatedLabel* page = label("", 16, c + engine::Point(0, -185));
    page->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    addChild(page, 2);
    pageLabel = page;
    updatePageLabel();

    engine::Dictionary* misc = game->getMiscSaveDictionary();
    // A missing dictionary counts as a first opening too. In that case endTutorial has nowhere to
    // store the key, so the narrator speaks again at the next opening.
    if (!misc || !misc->objectForKey(kFirstTimeKey)) {
        game->setCurrentUIPage(kTutorialUIPage);
        if (engine::Menu* close = getCloseBtn()) {
            close->setVisible(false);
        }
        tutorialStep = 1;
        lastTutorialStep = kLastTutorialStep;
        // Needs both arrow menus to exist, which is why the tutorial is set up after them.
        DisableMenu();
        narrationWaits = true;
    }
    return true;
}

void SecretJobInfo::onChildEnter()
{
    PopupUIBase::onChildEnter();
    if (narrationWaits) {
        // Cleared before the banner is made, so entering the scene again does not start a second
        // narration.
        narrationWaits = false;
        addTutorial();
    }
}

engine::LabelTTF* SecretJobInfo::rowLabel(int k) const
{
    return k >= 1 && k <= kRows ? rows[static_cast<std::size_t>(k - 1)] : nullptr;
}

engine::LabelTTF* SecretJobInfo::makeRow(int k)
{
    // A reference into the array, so that the new label is stored for reuse when the page changes.
    // k is not checked here and must be 1 to 14; the label also carries k as its tag.
    engine::LabelTTF*& row = rows[static_cast<std::size_t>(k - 1)];
    if (!row) {
        row = PixelatedLabel::create("", constants::STD_FONT(), 15, kRowBox, engine::TextHAlignment::Left);
        // Row 1 sits at 150 - 23 = 127 above the centre and row 14 at 150 - 322 = -172, just over
        // the page label at -185.
        row->setPosition(getCenter() + engine::Point(0, 150 - kRowPitch * static_cast<float>(k)));
        addChild(row, 0, k);
    }
    return row;
}

void SecretJobInfo::setJobRow(int k, int job, bool revealed, const std::string& name)
{
    engine::LabelTTF* row = makeRow(k);
    // Colour and opacity are set each time because the label may still have those of the other
    // page's job. The two are independent: a discovered job whose name is locked shows as a faint
    // green "LOCKED".
    row->setColor(SecretJobRules::isDiscovered(job) ? kDiscovered : kWhite);
    char text[160];
    // snprintf cuts a name that is too long for the buffer and still ends the text properly.
    std::snprintf(text, sizeof text, "%i. %s", rowNumber, revealed ? name.c_str() : _("LOCKED").c_str());
    row->setString(text);
    row->setOpacity(revealed ? 255 : kLockedOpacity);
    // The page generators set the starting number, so rows have to be filled from top to bottom.
    ++rowNumber;
}

void SecretJobInfo::generateFirstPage()
{
    SharedData* game = SharedData::getInstance();
    rowNumber = 1;
    // Jobs 227 to 240 are exactly fourteen, so job 227 lands in row 1, job 240 in row 14, and no
    // row is left over from page 2.
    for (int job = kFirstPageJob; job <= kLastFirstPageJob; ++job) {
        engine::String* name = game->ReturnJobName(job);
        std::string shown = _(name->getStdString());
        Utilities::toUpper(shown);
        setJobRow(job - kFirstPageJob + 1, job, isJobRevealed(job), shown);
    }
}

void SecretJobInfo::generateSecondPage()
{
    SharedData* game = SharedData::getInstance();
    // Page 2 goes on from page 1's last number.
    rowNumber = kRows + 1;
    int k = 1;
    // Jobs 260 to 264 take rows 1 to 5 and are numbered 15 to 19.
    for (int job = kSecondPageJob; job <= kLastSecondPageJob; ++job, ++k) {
        std::string shown = game->ReturnJobName(job)->getStdString();
        Utilities::toUpper(shown);
        setJobRow(k, job, isJobRevealed(job), shown);
    }
    // Rows 6 to 14 would otherwise keep showing page 1's jobs.
    for (; k <= kRows; ++k) {
        makeRow(k)->setString("");
    }
}

void SecretJobInfo::updatePageLabel()
{
    char text[16];
    std::snprintf(text, sizeof text, "%i/%i", currentPage, kPages);
    pageLabel->setString(text);
}

void SecretJobInfo::goNextPage(engine::Ref*)
{
    if (currentPage < kPages) {
        ++currentPage;
    }
    // A further call on the last page just fills the same rows again, since currentPage does not
    // go past kPages.
    if (currentPage == kPages) {
        generateSecondPage();
        previousPageMenu->setVisible(true);
        nextPageMenu->setVisible(false);
    }
    updatePageLabel();
}

void SecretJobInfo::goPreviousPage(engine::Ref*)
{
    if (currentPage > 1) {
        --currentPage;
    }
    if (currentPage == 1) {
        generateFirstPage();
        previousPageMenu->setVisible(false);
        nextPageMenu->setVisible(true);
    }
    updatePageLabel();
}

void SecretJobInfo::DisableMenu()
{
    // Affects the arrows alone; the close button is hidden and shown separately by the tutorial.
    // Both menus must have been built.
    nextPageMenu->setTouchEnabled(false);
    previousPageMenu->setTouchEnabled(false);
}

void SecretJobInfo::EnableMenu()
{
    nextPageMenu->setTouchEnabled(true);
    previousPageMenu->setTouchEnabled(true);
}

void SecretJobInfo::onBackTap()
{
    if (narrator) {
        return;
    }
    PopupUIBase::onBackTap();
}

void SecretJobInfo::addTutorial()
{
    // Steps 1 to 3 speak texts 0 to 2, and step 4 ends the tutorial. The limit must stay at most
    // one above the number of texts, or the index runs past the array.
    if (tutorialStep >= lastTutorialStep) {
        endTutorial();
        return;
    }
    narrator = NarratorFace::speak(this, _(kTutorialTexts[tutorialStep - 1]), kBannerZ, kBannerTag, kNarratorBoxTag,
                                   kNarratorMouthTag, [this] { tapOk(); });
}

void SecretJobInfo::tapOk()
{
    ++tutorialStep;
    if (narrator) {
        // The old banner is removed before the next is made, as both use the same tags. With
        // narrator null again after the last one, the back key works normally.
        narrator->removeFromParentAndCleanup(true);
        narrator = nullptr;
    }
    addTutorial();
}

void SecretJobInfo::endTutorial()
{
    SharedData* game = SharedData::getInstance();
    if (engine::Menu* close = getCloseBtn()) {
        close->setVisible(true);
    }
    if (engine::Dictionary* misc = game->getMiscSaveDictionary()) {
        // Stored at the end and not at the opening, so a tutorial that was broken off starts over
        // next time.
        misc->setObject(engine::Bool::create(true), kFirstTimeKey);
    }
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(NarratorFace::kSheet);
    game->setCurrentUIPage(kListUIPage);
    EnableMenu();
    // Comes last, so that whatever the queued clone opens finds the list's UI page set and the
    // arrows working.
    if (CityScreen* city = getCityScreen()) {
        city->checkQueueEvent(kNewCloneQueue);
    }
}
