/*
 * Builds and runs the page of one clone: its portrait and job, then one of three lower halves, the
 * progress of a running splice, the workplaces it could take, or the offer to splice it. The entry
 * points differ only in a mode, which later tells the relocate rules whether the clone comes from
 * the city, the hotel or the altar. Taps either change the clone through its own methods and the
 * rule helpers or first ask through a banner, with the page's menus off until the answer. A change
 * then ends in a closed page, a switch to another popup or RefreshStats, which tears the content
 * down and builds it again. The page holds a reference to the clone for its whole life, but the
 * splice itself runs outside it and is only displayed here.
 */
#include "clones/HumanInfo.h"

#include "city/Terrain.h"
#include "clones/HintRules.h"
#include "clones/Human.h"
#include "clones/RelocateRules.h"
#include "clones/SpliceRules.h"
#include "progression/AchievementSystem.h"
#include "engine/actions/CallFunc.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/PopupSwitchTable.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr int kLabZ = 5;
constexpr const char* kTap = "tap_03.mp3";
constexpr const char* kRecharge = "recharge_05.mp3";
// Category colours of the relocate rows.
constexpr int kHotelCategory = 3;
constexpr int kMothershipCategory = 4;
constexpr int kAltarCategory = 1;
// Beside the clone and under the frame's close button: our back and close
// buttons are drawn wider than the toggle's place beside them would allow.
const engine::Point kRelocateToggleOffset{80, 128};
// Background tint for a clone without a job; one with a job takes the colour of its level instead.
const engine::Color3B kBlankTint{110, 110, 110};
// For workplace rows that are neither free nor the clone's own; kDisabledRow does the same for
// relocate rows and also tints the pressed speed-up button.
const engine::Color3B kGreyed{128, 128, 128};
const engine::Color3B kDisabledRow{124, 124, 124};
const engine::Color3B kSpliceMeTint{0, 255, 255};
const engine::Color3B kSuccessColour{198, 137, 81};

SharedData* game() { return SharedData::getInstance(); }
void play(const char* sound) { engine::AudioEngine::getInstance().playEffect(sound); }

// A static inside the function is built on first use, so a maker can be set at any point of
// start-up. Until setSpliceLabMaker has run it is empty, and calling an empty std::function
// throws, hence the test in Splice.
HumanInfo::SpliceLabMaker& spliceLabMaker()
{
    static HumanInfo::SpliceLabMaker maker;
    return maker;
}

// The packed colour has red in its lowest byte, then green, then blue: 0x0080FF gives red 255,
// green 128, blue 0. Bits above the lowest 24 are ignored.
engine::Color3B unpack(int packed)
{
    return {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
            static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
}

using placed::label;

using placed::boxed;

using placed::picture;

std::string upper(std::string text)
{
    Utilities::toUpper(text);
    return text;
}

// Alerts go out as a notification with the text under "message", so the page needs no pointer to
// whatever shows them and can close right after posting.
void postAlert(const std::string& message)
{
    auto* item = engine::Dictionary::create();
    item->setObject(engine::String::create(message), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", item);
}

// Jobs are keyed by their number as decimal text, job 12 under "12". The result is null when there
// is no jobs dictionary, or when the entry is absent or not a dictionary.
engine::Dictionary* jobEntry(int job)
{
    engine::Dictionary* jobs = game()->getJobsDictionary();
    return jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
}

// The job's own first and last name for a gender, "%s %s".
std::string priorityName(int job, bool male)
{
    engine::Dictionary* entry = jobEntry(job);
    const char* first = male ? "MALE PRIORITY FIRST NAME" : "FEMALE PRIORITY FIRST NAME";
    const char* last = male ? "MALE PRIORITY LAST NAME" : "FEMALE PRIORITY LAST NAME";
    return Utilities::getValueSafely(entry, first) + " " + Utilities::getValueSafely(entry, last);
}

} // namespace

// ---- creation ----

HumanInfo* HumanInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    return createInitialised<HumanInfo>(type, showBack, delegate, clone);
}

HumanInfo* HumanInfo::createVacationPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    return madeWith<HumanInfo>(&HumanInfo::initVacationPopup, type, showBack, delegate, clone);
}

HumanInfo* HumanInfo::createAltarPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    return madeWith<HumanInfo>(&HumanInfo::initAltarPopup, type, showBack, delegate, clone);
}

HumanInfo::~HumanInfo()
{
    // Gives back the reference taken in initWithMode. When init failed before that point there is
    // none to give back.
    if (clone_) {
        clone_->release();
    }
}

void HumanInfo::registerInSwitch()
{
    // Pages opened through the switch table are in the normal mode; the hotel and altar pages have
    // their own create functions. A switch that brings no Human as its object gets no page.
    PopupSwitchTable::setMaker(PopupId::HumanInfo, [](const PopupSwitchTable::Row& row, engine::Ref* object,
                                              PopupUIBaseDelegate* delegate) -> engine::Node* {
        auto* clone = engine::dynamicCast<Human>(object);
        return clone ? createPopup(row.type, row.showBack, delegate, clone) : nullptr;
    });
}

void HumanInfo::setSpliceLabMaker(SpliceLabMaker maker) { spliceLabMaker() = std::move(maker); }

bool HumanInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    if (!initWithMode(type, showBack, delegate, clone, Mode::Normal)) {
        return false;
    }
    // Comes after initWithMode, because the button's set-up refreshes the progress box that
    // createJobUI has just made. Only the normal page gets the button on opening.
    if (isBeingSpliced()) {
        addSpeedUpButton();
    }
    // The portrait the tutorial pointed at is open: its next box.
    if (const int step = game()->getTutorialCount(); step == 10 || step == 18) {
        if (CityScreen* layer = getCityScreen()) {
            layer->clearTutorial();
            layer->doTutorial();
        }
    }
    return true;
}

bool HumanInfo::initVacationPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    return initWithMode(type, showBack, delegate, clone, Mode::Vacation);
}

bool HumanInfo::initAltarPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    return initWithMode(type, showBack, delegate, clone, Mode::Altar);
}

bool HumanInfo::initWithMode(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone, Mode mode)
{
    // The clone is retained only once nothing can fail any more, so a false return leaves no
    // reference behind.
    if (!clone || !PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    clone->retain();
    clone_ = clone;
    // Both flags must be set before createJobUI: its relocate rows depend on from(), which reads
    // them. Normal mode leaves both false.
    vacationMode_ = mode == Mode::Vacation;
    altarMode_ = mode == Mode::Altar;
    createJobUI();
    return true;
}

bool HumanInfo::isBeingSpliced() const { return SpliceRules::isSplicing(clone_); }

// ---- the page ----

void HumanInfo::createJobUI()
{
    SharedData* state = game();
    const engine::Point c = getCenter();
    const int job = clone_->getProfession();
    const bool hasJob = job > 0;
    const int level = clone_->getLevel();

    PixelatedSprite* background = picture("JobAvailableBG.png", c);
    background->setColor(hasJob ? unpack(SharedData::returnCloneLevelColor(level, 0)) : kBlankTint);
    addChild(background, -1);
    addChild(picture("JobAvailableBG2.png", c + engine::Point(0, -40)), -2);

    // A little above the name line, which our taller figure would touch.
    const engine::Point figure = c + engine::Point(0, 150);
    // A clone with no body picture stored falls back to the plain one of its gender.
    PixelatedSprite* body = picture(clone_->getBody().empty() ? std::string(clone_->getMale() ? "Male1.png" : "Female1.png")
                                                             : clone_->getBody(),
                                   figure);
    body->setScale(3);
    addChild(body, 2);
    const bool male = clone_->getMale();
    char frame[64];
    // The clothes depend on level, job and gender: the level's prefix, then for job 12 "12M.png"
    // or "12F.png". The legs below leave the level out, giving "12M_L.png".
    std::snprintf(frame, sizeof frame, male ? "%s%iM.png" : "%s%iF.png", SharedData::returnCloneLevelSpritePrefix(level).c_str(), job);
    PixelatedSprite* clothes = picture(frame, figure);
    clothes->setScale(3);
    addChild(clothes, 3);
    std::snprintf(frame, sizeof frame, male ? "%iM_L.png" : "%iF_L.png", job);
    PixelatedSprite* leg = picture(frame, figure);
    leg->setScale(3);
    addChild(leg, 4);
    // There is one leg picture per job and gender; the second leg is the same frame mirrored by a
    // negative horizontal scale.
    PixelatedSprite* otherLeg = picture(frame, figure);
    otherLeg->setScaleX(-3);
    otherLeg->setScaleY(3);
    addChild(otherLeg, 4);

    engine::String* jobName = state->ReturnJobName(job);
    jobLabel_ = label(hasJob ? upper(_(jobName->getStdString())) : _("FOREVER A CLONE"), 16, c + engine::Point(0, 85));
    addChild(jobLabel_, 2);
    // With a job, the name shown comes from the job's table entry for the clone's gender, not from
    // the clone's own name, which only a jobless clone shows.
    nameLabel_ = label(upper(hasJob ? priorityName(job, clone_->getMale()) : clone_->getName()), 16, c + engine::Point(0, 100));
    addChild(nameLabel_, 2);

    // Shows the two parents the job is spliced from. Jobs 1 and 2 get no formula line, nor does a
    // clone without a job. An empty parent name is not sent through the translation.
    if (job > 2) {
        const HintRules::Parents parents = HintRules::formulaParents(job);
        const std::string first = parents.first.empty() ? std::string() : upper(_(parents.first));
        const std::string second = parents.second.empty() ? std::string() : upper(_(parents.second));
        addChild(boxed(first + " + " + second, 12, {200, 40}, c + engine::Point(0, 48)), 3);
    }

    // The header and the quote carry tags because setRelocateShown finds them again by tag to
    // retitle the one and hide the other.
    PixelatedLabel* header = label(_("POSSIBLE WORKPLACES:"), 12, c + engine::Point(0, 31));
    textcolour::mute(header);
    addChild(header, 2, kHeaderTag);
    char productivity[64];
    // The level is the clone's output, so level 3 reads "PRODUCTIVITY: 3 CPS" in the untranslated
    // text. The buffer keeps at most 63 bytes of a translation.
    std::snprintf(productivity, sizeof productivity, "%s", Utilities::fillFormat(_("PRODUCTIVITY: %i CPS"), {std::to_string(level)}).c_str());
    addChild(label(productivity, 12, c + engine::Point(0, -108)), 2);
    addChild(picture("Coin.png", c + engine::Point(75, -107)), 2);
    const std::string quote = Utilities::getValueSafely(jobEntry(job), "Quote on Discovery");
    PixelatedLabel* quoteLabel = boxed(quote.empty() ? std::string() : upper(_(quote)), 12, {200, 50}, c + engine::Point(2, -160));
    textcolour::mute(quoteLabel);
    addChild(quoteLabel, 3, kQuoteTag);

    // The menu sits at the origin so that its items can be placed in the page's own coordinates.
    // It has to exist before the workplace and relocate rows, which are added to it.
    menu_ = engine::Menu::create();
    menu_->setPosition(0, 0);
    addChild(menu_, 4);

    // On a rebuild RefreshStats has already removed the old nodes, so these pointers would dangle.
    // updateProgressBar and SpeedUpButton take null to mean that the part is not on the page. The
    // lists are emptied together with the row count, since row numbers index them.
    locations_.clear();
    offers_.clear();
    rowCount_ = 0;
    splicingLabel_ = nullptr;
    timeLabel_ = nullptr;
    progressBar_ = nullptr;
    speedUpMenu_ = nullptr;
    spliceMeMenu_ = nullptr;
    // The splice is tested first, so a clone in a running splice shows its progress whatever its
    // profession is. Only a clone with a job and no splice gets workplaces and the relocate
    // button.
    if (isBeingSpliced()) {
        addProgressBox();
    } else if (hasJob) {
        DisplayFreeWorkPlace();
        createRelocateButton();
    } else {
        DisplaySpliceMe();
    }
}

void HumanInfo::addProgressBox()
{
    const engine::Point c = getCenter();
    // Over the productivity line and the quote, which a splice has none of.
    addChild(picture("SpliceBox.png", c + engine::Point(0, -60)), 3);
    PixelatedLabel* success = label(_("SUCCESS!"), 16, c + engine::Point(0, 10));
    success->setColor(kSuccessColour);
    addChild(success, 3);
    addChild(label(_("GENETIC MATCH FOUND"), 10, c + engine::Point(0, -10)), 3);
    addChild(picture("Splicingframe.png", c + engine::Point(0, -90)), 3);
    splicingLabel_ = label(_("SPLICING ..."), 16, c + engine::Point(0, -60));
    addChild(splicingLabel_, 3);
    timeLabel_ = label(_("TIME REMAINING : "), 10, c + engine::Point(0, -100));
    addChild(timeLabel_, 3);
    progressBar_ = picture("Spliceloadingbar.png", c + engine::Point(-80, -80));
    // Anchored at its left edge, the bar grows to the right when updateProgressBar scales it,
    // instead of from its middle.
    progressBar_->setAnchorPoint({0, 0.5f});
    addChild(progressBar_, 4);
    // Filled at once so the box does not wait for its first tick. The key given to schedule is the
    // one updateProgressBar and RefreshStats use to stop it.
    updateProgressBar();
    schedule([this](float) { updateProgressBar(); }, "updateProgressBar", 1);
}

// The box only shows the splice: it is finished by the city's clone events,
// which also name the clone and reveal the job. Once they have, the page is
// the working clone's.
void HumanInfo::updateProgressBar()
{
    // Also called from the speed-up code, not just from the timer, so it must cope with a page
    // that has no progress box.
    if (!clone_ || !progressBar_) {
        return;
    }
    const float buildTime = clone_->getBuildTime();
    // A build time of zero or less means the splice is over. Returning here also keeps the
    // division below from having a zero divisor.
    if (buildTime <= 0) {
        unschedule("updateProgressBar");
        // Out of this tick's call: the page is rebuilt under it.
        scheduleOnce([this](float) { RefreshStats(); }, "refreshAfterSplice", 0);
        return;
    }
    const float counter = clone_->getBuildTimeCounter();
    if (counter >= buildTime && speedUpMenu_) {
        // Nothing left to speed up: the city's clone events end it.
        speedUpMenu_->setEnabled(false);
        speedUpMenu_->setVisible(false);
    }
    // Clamped because the counter can run past the build time, for instance after offline
    // catch-up. 30 of 120 seconds gives a quarter of the bar and 90 seconds left; 150 of 120 gives
    // a full bar and 0 left, not -30.
    const float fraction = std::min(1.0f, std::max(0.0f, counter / buildTime));
    progressBar_->setScaleX(fraction);
    const int left = std::max(0, static_cast<int>(buildTime - counter));
    engine::String* time = SharedData::ConvertTimeToString(left);
    timeLabel_->setString(_("TIME REMAINING : ") + (time ? time->getStdString() : std::string()));
}

void HumanInfo::addSpeedUpButton()
{
    const engine::Point c = getCenter();
    PixelatedSprite* normal = PixelatedSprite::createWithSpriteFrameName("SpeedUpbutton.png");
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("SpeedUpbutton.png");
    pressed->setColor(kDisabledRow);
    engine::MenuItemSprite* button = engine::MenuItemSprite::create(normal, pressed, engine::menuCallback(this, &HumanInfo::SpeedUpButton));
    const engine::Size size = normal->getContentSize();
    button->addChild(label(_("SPEED UP"), 10, {size.width / 2, size.height / 2}), 1);
    // The button has a menu of its own, so it can be hidden and disabled alone when nothing is
    // left to speed up. RefreshStats removes it with the rest of the content and adds it again if
    // the splice still runs.
    speedUpMenu_ = engine::Menu::createWithItem(button);
    speedUpMenu_->setPosition(c + engine::Point(0, -137));
    addChild(speedUpMenu_, 9);
    // Hides the new button straight away when the splice is already due, rather than leaving it up
    // until the next tick.
    updateProgressBar();
}

void HumanInfo::DisplaySpliceMe()
{
    const engine::Point c = getCenter();
    PixelatedSprite* normal = PixelatedSprite::createWithSpriteFrameName("humanInfoBar.png");
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("humanInfoBar.png");
    normal->setColor(kSpliceMeTint);
    pressed->setColor(kSpliceMeTint);
    pressed->setOpacity(128);
    engine::MenuItemSprite* bar = engine::MenuItemSprite::create(normal, pressed, engine::menuCallback(this, &HumanInfo::Splice));
    bar->addChild(label(_("SPLICE ME!"), 24, {110, 18}), 1, kRowLabelTag);
    // A separate menu from menu_, so that Splice can switch it off; DisableMenu does not reach it.
    spliceMeMenu_ = engine::Menu::createWithItem(bar);
    spliceMeMenu_->setPosition(c + engine::Point(1, 1));
    addChild(spliceMeMenu_, 3);
}

void HumanInfo::Splice(engine::Ref*)
{
    play(kTap);
    CityScreen* layer = getCityScreen();
    if (!spliceLabMaker() || !layer) {
        // The splicing lab opens here once it is built.
        return;
    }
    // The lab gets this page's delegate. Everything that can fail comes before the page is
    // disabled and hidden, so a lab that could not be made leaves the page usable.
    engine::Node* lab = spliceLabMaker()(getDelegate());
    if (!lab) {
        return;
    }
    // The lab splices for the building this page was opened from.
    handTargetTo(dynamic_cast<PopupUIBase*>(lab));
    if (spliceMeMenu_) {
        spliceMeMenu_->setEnabled(false);
    }
    // The page is hidden, not closed: SetHumanJob makes it visible again once a job has been
    // chosen.
    DisableMenu();
    setVisible(false);
    // The tag is how SetHumanJob finds the lab to remove it when the splice has begun.
    layer->cityLayer()->addChild(lab, kLabZ, CityScreen::kSpliceScreenTag);
}

// ---- the workplaces ----

void HumanInfo::DisplayFreeWorkPlace()
{
    rowCount_ = 0;
    // Rows keep the order of listWorkplaces, one per workplace type that has slots for the clone's
    // job.
    for (const Human::WorkplaceOffer& offer : clone_->listWorkplaces()) {
        AddWorkToList(offer);
    }
}

void HumanInfo::AddWorkToList(const Human::WorkplaceOffer& offer)
{
    using State = Human::WorkplaceState;
    const State state = offer.state;
    // Counted up before use, so row numbers start at 1 and row n belongs to locations_[n - 1]. The
    // number is also the row's tag, by which SetWorkPlace and setRelocateShown know it; 0 stays
    // free to mean no row.
    ++rowCount_;
    locations_.push_back(offer.location);
    offers_.push_back(offer);

    const engine::Point c = getCenter();
    PixelatedSprite* normal = PixelatedSprite::createWithSpriteFrameName("humanInfoBar.png");
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("humanInfoBar.png");
    pressed->setOpacity(128);
    engine::MenuItemSprite* row = engine::MenuItemSprite::create(normal, pressed, engine::menuCallback(this, &HumanInfo::SetWorkPlace));
    row->setTag(rowCount_);
    // Rows stand 40 apart going down: row 1 is 1 above the centre, row 3 is 79 below it.
    row->setPosition(c + engine::Point(1, 1 - 40.0f * static_cast<float>(rowCount_ - 1)));
    engine::String* name = game()->ReturnBuildingName(offer.type, true);
    PixelatedLabel* text = label(upper(_(name ? name->getStdString() : std::string())), 14, {110, 20});
    row->addChild(text, 1, kRowLabelTag);
    if (state == State::Employed) {
        row->addChild(picture("CurrentlyEmployed.png", {220, 20}), 2, kRowMarkerTag);
    } else if (state == State::UnderConstruction) {
        row->addChild(picture("UnderConstruction.png", {220, 20}), 2, kRowMarkerTag);
    }
    // The clone's present workplace is coloured like a free one, though it cannot be tapped. Full,
    // unfinished and missing workplaces are grey with faded text.
    if (state == State::Free || state == State::Employed) {
        const engine::Color3B colour = unpack(game()->ReturnBuildingColorCode(offer.type));
        normal->setColor(colour);
        pressed->setColor(colour);
    } else {
        normal->setColor(kGreyed);
        pressed->setColor(kGreyed);
        text->setOpacity(128);
    }
    // Only a free slot can be taken; where the clone already works, a tap would have nothing to
    // do.
    row->setEnabled(state == State::Free);
    menu_->addChild(row);
}

// Null when there is no menu yet or no menu item with that tag.
engine::MenuItem* HumanInfo::getRow(int number) const
{
    return menu_ ? dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(number)) : nullptr;
}

void HumanInfo::SetWorkPlace(engine::Ref* sender)
{
    auto* row = dynamic_cast<engine::Node*>(sender);
    const int number = row ? row->getTag() : 0;
    // Rejects a sender that is not a node, which counts as 0, and a number beyond the rows made.
    // The first test must come first, as the cast would turn a negative number into a huge one.
    if (number < 1 || static_cast<std::size_t>(number) > locations_.size()) {
        return;
    }
    play(kTap);
    // The rows are a snapshot from when the page was built. The cell is therefore looked up afresh
    // by its location, and moveToWorkplace checks again that a slot is free before it leaves the
    // old job.
    Terrain* cell = game()->ReturnTerrainWithLocation(locations_[static_cast<std::size_t>(number - 1)]);
    if (!clone_->moveToWorkplace(cell)) {
        // Taken since the list was made: nothing moves.
        RefreshStats();
        return;
    }
    if (game()->getTutorialBOOL()) {
        if (CityScreen* layer = getCityScreen()) {
            layer->doTutorial();
        }
    }
    AchievementSystem* achievements = game()->getAchievementSys();
    engine::Dictionary* slots = cell ? cell->getHumanSlot() : nullptr;
    // Looked at after the move, so the clone just placed counts. It takes a workplace with exactly
    // six worker slots, all filled: one with four slots does not qualify even when full. The flag
    // keeps the achievement from being set twice.
    if (achievements && !achievements->getFullyOccupyOnce() && slots && cell->getWorkerSlot() == 6 &&
        slots->count() >= 6) {
        achievements->setFullyOccupyOnce();
    }
    closeSelf();
}

// ---- relocation ----

void HumanInfo::createRelocateButton()
{
    const engine::Point c = getCenter();
    // Two buttons share one spot and only one is visible at a time: the first opens the relocate
    // rows, the second closes them. Each has its own tag and action, so no open or closed state
    // needs to be stored.
    auto toggle = [&](int tag, void (HumanInfo::*action)(engine::Ref*)) {
        PixelatedSprite* normal = PixelatedSprite::createWithSpriteFrameName("EvacuateButton.png");
        PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("EvacuateButton_Pressed.png");
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, pressed, engine::menuCallback(this, action));
        item->setTag(tag);
        item->setPosition(c + kRelocateToggleOffset);
        menu_->addChild(item);
        return item;
    };
    toggle(kOpenRelocateTag, &HumanInfo::toggleOnRelocateMenu);
    toggle(kCloseRelocateTag, &HumanInfo::toggleOffRelocateMenu)->setVisible(false);

    // Builds one relocate row, hidden until the toggle is tapped. A row that cannot be used is
    // still shown then, grey and faded, so the player sees that the choice exists.
    auto row = [&](int tag, float y, const std::string& text, int category, bool enabled,
                   void (HumanInfo::*action)(engine::Ref*)) {
        PixelatedSprite* normal = PixelatedSprite::createWithSpriteFrameName("humanInfoBar.png");
        PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("humanInfoBar.png");
        normal->setColor(enabled ? unpack(SharedData::GetCategoryColor(category)) : kDisabledRow);
        pressed->setColor(enabled ? unpack(SharedData::GetCategoryHalfColor(category)) : kDisabledRow);
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, pressed, engine::menuCallback(this, action));
        item->setTag(tag);
        item->setPosition(c + engine::Point(1, 1 + y));
        PixelatedLabel* caption = label(text, 16, {110, 20});
        if (!enabled) {
            caption->setOpacity(128);
        }
        item->addChild(caption, 1, kRowLabelTag);
        item->setEnabled(enabled);
        item->setVisible(false);
        menu_->addChild(item);
    };
    // What is offered depends on where the clone is now, which from() derives from the page's
    // mode.
    const RelocateRules::Offers offers = RelocateRules::offersFor(from());
    const bool hotel = offers.hotelBuilt;
    const bool altar = offers.altarBuilt;
    // The offsets match the workplace rows these replace: the mothership takes the place of row 1,
    // the hotel of row 2, the altar of row 3.
    row(kHotelRowTag, -40, _("HOTEL (1u)"), kHotelCategory, offers.hotel, &HumanInfo::goVacation);
    row(kMothershipRowTag, 0, _("MOTHERSHIP (1u)"), kMothershipCategory, offers.mothership, &HumanInfo::evacuate);
    row(kAltarRowTag, -80, _("ALTAR"), kAltarCategory, offers.altar, &HumanInfo::sendToAltar);

    // The wording follows whether the building stands, not whether the row is enabled, so a hotel
    // that is built but not offered still has its effect explained.
    const std::string text = _("MOTHERSHIP: DELETES CLONE FOREVER\n") +
                             (hotel ? _("HOTEL: VACATES CLONE FROM HOUSE & JOB\n") : _("HOTEL: TO BE DISCOVERED!\n")) +
                             (altar ? _("ALTAR: VACATES CLONE TO BE UPGRADED") : _("ALTAR: TO BE DISCOVERED!"));
    PixelatedLabel* explanation = boxed(text, 11, {280, 50}, c + engine::Point(2, -160));
    textcolour::mute(explanation);
    explanation->setVisible(false);
    addChild(explanation, 3, kExplanationTag);
}

void HumanInfo::setRelocateShown(bool shown)
{
    // Passes over tags that have no node, so the loops below need not know how many rows this
    // clone has.
    auto show = [this](int tag, bool visible) {
        if (engine::Node* node = menu_->getChildByTag(tag)) {
            node->setVisible(visible);
        }
    };
    show(kOpenRelocateTag, !shown);
    show(kCloseRelocateTag, shown);
    // Workplace rows are tagged 1 upwards. Only the first kRowsUnderRelocate of them are hidden;
    // their enabled state is untouched, so they come back as they were.
    for (int number = 1; number <= kRowsUnderRelocate; ++number) {
        show(number, !shown);
    }
    for (int tag : {kHotelRowTag, kMothershipRowTag, kAltarRowTag}) {
        show(tag, shown);
    }
    if (auto* header = dynamic_cast<PixelatedLabel*>(getChildByTag(kHeaderTag))) {
        header->setString(shown ? _("RELOCATE TO:") : _("POSSIBLE WORKPLACES: "));
    }
    if (engine::Node* quote = getChildByTag(kQuoteTag)) {
        quote->setVisible(!shown);
    }
    if (engine::Node* explanation = getChildByTag(kExplanationTag)) {
        explanation->setVisible(shown);
    }
}

void HumanInfo::toggleOnRelocateMenu(engine::Ref*) { setRelocateShown(true); }

void HumanInfo::toggleOffRelocateMenu(engine::Ref*) { setRelocateShown(false); }

void HumanInfo::askWithBanner(const std::string& text, std::function<void()> yes)
{
    CityScreen* layer = getCityScreen();
    if (!layer) {
        return;
    }
    // Switched off before the banner appears, so the page cannot be tapped while the question is
    // open. Each way out that leaves the page standing must call EnableMenu: here when no banner
    // could be made, otherwise in the answer's handler.
    DisableMenu();
    DropdownUI* banner = DropdownUI::createDropdownWithText(text, DropdownUI::kQuestionType, 0, false, nullptr);
    if (!banner) {
        EnableMenu();
        return;
    }
    // The question is the page's: it goes with the page and never answers
    // into one that has gone.
    adoptBanner(banner);
    // The answer's action is moved into the callback, which must own it because it runs after this
    // method has returned.
    banner->updateYesSelector(
        engine::CallFuncO::create([yes = std::move(yes)](engine::Node*, engine::Ref*) { yes(); }, nullptr));
    banner->updateNoSelector(engine::CallFuncO::create([this](engine::Node*, engine::Ref*) { dropdownNo(); }, nullptr));
    // Clears an earlier question with the same tag first, so two banners do not stand over each
    // other.
    layer->cityLayer()->removeChildByTag(CityScreen::kQuestionTag);
    layer->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kQuestionTag);
}

RelocateRules::From HumanInfo::from() const
{
    using From = RelocateRules::From;
    return vacationMode_ ? From::Hotel : altarMode_ ? From::Altar : From::City;
}

void HumanInfo::goVacation(engine::Ref*)
{
    // Room and money are checked here only to spare a pointless question. Nothing is reserved or
    // paid yet, and checkIn reports again on both after the Yes, since either may have changed
    // meanwhile.
    if (!RelocateRules::hotelHasRoom()) {
        postAlert(_("HOTEL FULLY OCCUPIED"));
        return;
    }
    play(kTap);
    if (!game()->enoughBux(kHotelPrice)) {
        if (CityScreen* layer = getCityScreen()) {
            layer->notEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        return;
    }
    askWithBanner(_("SPEND 1u TO VACATE?"), [this] { dropdownYes(); });
}

// The hotel's Yes: paid first, and only a paid stay checks in.
void HumanInfo::dropdownYes()
{
    using Outcome = RelocateRules::Outcome;
    switch (RelocateRules::checkIn(clone_, from())) {
    case Outcome::Done:
        postAlert(_("HOTEL CHECK-IN SUCCESSFUL"));
        // A successful stay returns with the page closed. The other outcomes fall through to
        // EnableMenu below, without which the page would stay dead after the banner.
        closeSelf();
        return;
    case Outcome::NotEnoughZenium:
        if (CityScreen* layer = getCityScreen()) {
            layer->notEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        break;
    // Any outcome other than done or too little money is reported as a full hotel.
    default:
        postAlert(_("HOTEL FULLY OCCUPIED"));
        break;
    }
    EnableMenu();
}

void HumanInfo::dropdownNo() { EnableMenu(); }

void HumanInfo::sendToAltar(engine::Ref*)
{
    // Sending to the altar has no price check, only whether the place is taken, and that counts
    // again once the player has confirmed.
    if (RelocateRules::altarTaken()) {
        postAlert(_("ALTAR IS CURRENTLY OCCUPIED"));
        return;
    }
    askWithBanner(_("SEND TO ALTAR?"), [this] { confirmSendToAltar(); });
}

void HumanInfo::confirmSendToAltar()
{
    if (RelocateRules::sendToAltar(clone_, from()) != RelocateRules::Outcome::Done) {
        postAlert(_("ALTAR IS CURRENTLY OCCUPIED"));
        EnableMenu();
        return;
    }
    // Unlike the hotel and the mothership, which close the page, the altar leads back to the
    // building's page.
    backToPrevScreen();
}

void HumanInfo::evacuate(engine::Ref*)
{
    // Checked before the question and again through the outcome in confirmEvacuate, as the money
    // may have been spent in between.
    if (!game()->enoughBux(kMothershipPrice)) {
        if (CityScreen* layer = getCityScreen()) {
            layer->notEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        return;
    }
    askWithBanner(_("SPEND 1U TO DELETE?"), [this] { confirmEvacuate(); });
}

void HumanInfo::confirmEvacuate()
{
    using Outcome = RelocateRules::Outcome;
    switch (RelocateRules::sendToMothership(clone_)) {
    case Outcome::Done:
        postAlert(_("CLONE HAS RETURNED TO MOTHERSHIP"));
        // The clone has left the city at this point, so the page closes without rebuilding itself
        // from it. Both failures leave it open and fall through to EnableMenu.
        closeSelf();
        return;
    case Outcome::NotEnoughZenium:
        if (CityScreen* layer = getCityScreen()) {
            layer->notEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        break;
    default:
        postAlert(_("ERROR IN EVACUTING"));
        break;
    }
    EnableMenu();
}

// ---- splicing ----

int HumanInfo::spliceSeconds(int job) { return SpliceRules::spliceSeconds(job); }

int HumanInfo::spliceSecondsFor(float minutes, float discountPercent)
{
    return SpliceRules::spliceSecondsFor(minutes, discountPercent);
}

void HumanInfo::SetHumanJob(int job)
{
    // When the splice cannot begin, nothing changes here and the page stays hidden behind the lab.
    if (!SpliceRules::beginSplice(clone_, job)) {
        return;
    }
    // Copied into a local because the switch below takes this page away, and clone_ with it.
    Human* clone = clone_;
    CityScreen* layer = getCityScreen();
    // The page was hidden by Splice. It is shown and rebuilt before the switch, so it is in order
    // even when there is no city screen to switch on.
    setVisible(true);
    RefreshStats();
    if (!layer) {
        return;
    }
    // The switch replaces this page: nothing of it is touched after.
    layer->switchedPopupToFalse();
    // A job that differs from the expected one means the splice is still running: with job 0 and
    // expected job 12 the lab is removed and the splicing popup opens, if one is registered. With
    // equal jobs or no expected job, this page is opened afresh for the clone.
    if (clone->getProfession() != clone->getExpectedProfession() && clone->getExpectedProfession() != 0) {
        layer->cityLayer()->removeChildByTag(CityScreen::kSpliceScreenTag);
        if (PopupSwitchTable::maker(PopupId::HumanSplicing)) {
            layer->switchPopupLayers(PopupId::HumanSplicing, clone);
        }
        return;
    }
    layer->switchPopupLayers(PopupId::HumanInfo, clone);
}

void HumanInfo::RefreshStats()
{
    // Stopped before the bar is removed, so no tick works on a deleted node. createJobUI schedules
    // it again if the splice is still running.
    unschedule("updateProgressBar");
    // The dimmed layer, panel and two buttons belong to the popup's frame and survive; every other
    // child is content that createJobUI makes anew.
    const std::vector<const engine::Node*> frame{getDimLayer(), getPanel(),
                                                 getCloseBtn(), getBackBtn()};
    // Collected first and removed afterwards, because removing a child while looping over the list
    // of children would invalidate the loop.
    std::vector<engine::Node*> page;
    for (engine::Node* child : getChildren()) {
        if (std::find(frame.begin(), frame.end(), child) == frame.end()) {
            page.push_back(child);
        }
    }
    for (engine::Node* child : page) {
        removeChild(child, true);
    }
    createJobUI();
    // createJobUI makes the progress box but not its button, so the button is added here, after
    // the box it updates.
    if (isBeingSpliced()) {
        addSpeedUpButton();
        if (game()->getTutorialCount() == 12) {
            if (CityScreen* layer = getCityScreen()) {
                layer->clearTutorial();
                layer->doTutorial();
            }
        }
    }
}

// Free, and once: a second tap would give the time again.
void HumanInfo::SpeedUpButton(engine::Ref*)
{
    // The splice may have ended since the button was drawn; such a tap gives no time and plays no
    // sound.
    if (!isBeingSpliced()) {
        return;
    }
    // Hidden before the time is given, so one button grants it once.
    if (speedUpMenu_) {
        speedUpMenu_->setEnabled(false);
        speedUpMenu_->setVisible(false);
    }
    SpliceRules::speedUp(clone_, kFreeSpeedUpSeconds);
    play(kRecharge);

    if (game()->getTutorialCount() == 13) {
        // The tutorial's splice is finished at once and shown on its card.
        SpliceRules::finishTutorialSplice(clone_);
        // As in SetHumanJob, the clone is kept in a local and the method returns right after the
        // switch, since the page may no longer exist.
        Human* clone = clone_;
        if (CityScreen* layer = getCityScreen()) {
            layer->clearTutorial();
            layer->doTutorial();
            layer->switchedPopupToFalse();
            layer->switchPopupLayers(PopupId::SplicePopUp, clone);
        }
        return;
    }
    // Shows the gained time at once rather than at the next tick.
    updateProgressBar();
}

// ---- frame ----

void HumanInfo::backToPrevScreen()
{
    // The base class does its part first; then the city screen opens the building's page, which is
    // passed no object.
    PopupUIBase::backToPrevScreen();
    Utilities::setBuildingSFXOnce(true);
    if (CityScreen* layer = getCityScreen()) {
        layer->switchedPopupToFalse();
        layer->switchPopupLayers(PopupId::BuildingInfo, nullptr);
    }
}

void HumanInfo::DisableMenu()
{
    // Only touch is switched off and the items keep their enabled state, so a row that was greyed
    // before a question is still greyed after it. Menus that are null are skipped.
    for (engine::Menu* menu : {menu_, getBackBtn(), getCloseBtn()}) {
        if (menu) {
            menu->setTouchEnabled(false);
        }
    }
}

void HumanInfo::EnableMenu()
{
    // Later, so the touch that answered the banner does not reach them.
    scheduleOnce([this](float) { enableMenusNow(); }, "enableMenu", kReenableSeconds);
}

// Must cover the same three menus as DisableMenu, or one of them would stay dead after a banner.
void HumanInfo::enableMenusNow()
{
    for (engine::Menu* menu : {menu_, getBackBtn(), getCloseBtn()}) {
        if (menu) {
            menu->setTouchEnabled(true);
        }
    }
}
