/*
 * Builds the hotel's room list as a menu of rows and, on a first opening, runs a short narrated
 * talk over it. initPopup makes the rows from the guests in room order, and each row carries its
 * room number as its tag, which viewHuman later turns back into a guest. The talk is a small state
 * machine: initPopup arms it, onChildEnter starts it, and tapOk and addTutorial step through the
 * banners until endTutorial unlocks the menus and notes that it was shown. The menus are locked
 * meanwhile, so they have to be built before the talk is armed.
 */
#include "city/GuestList.h"

#include "city/BuildingInfo.h"
#include "city/HotelRules.h"
#include "city/VacationSystem.h"
#include "clones/Human.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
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
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTap = "tap_03.mp3";
// The UI pages while the narrator talks and while the list shows.
constexpr int kTutorialUIPage = toInt(UIPage::Rewards);
constexpr int kListUIPage = toInt(UIPage::GuestList);
// The city shows a waiting new clone once the narrator is done.
constexpr int kNewCloneQueue = toInt(PopupId::NewHumanPopUp);
// Room 1 sits 124 above the centre and each later room 48 lower, so room 6 is at 124 - 48 x 5 =
// -116, still above the bottom menu at -175.
constexpr float kRowPitch = 48;
constexpr float kFirstRowY = 124;
constexpr int kLabelSize = 14;
const engine::Size kLabelBox(200, 30);
const engine::Point kUpperLine(108, 20);
const engine::Point kLowerLine(108, 5);
constexpr std::uint8_t kUpperLineOpacity = 200;
constexpr std::uint8_t kBottomMenuOpacity = 224;
constexpr float kBottomMenuY = -175;
constexpr float kBottomButtonGap = 2;
const engine::Color3B kGuestTint{90, 223, 90};
const engine::Color3B kVacantTint{243, 33, 128};
constexpr float kReenableSeconds = 0.05f;

// Step n speaks entry n - 1. kLastTutorialStep is one more than the number of texts: steps 1 to 3
// speak and step 4 ends the talk. Adding or removing a text means changing that constant too, or a
// text is skipped or the array is read past its end.
const char* const kTutorialTexts[] = {
    "YOU CAN SEND PEOPLE TO THE HOTEL VIA THEIR NEW 'VACATION' BUTTON, ONLY IF THERE ARE ROOMS AVAILABLE.",
    "GUESTS HERE NO LONGER OCCUPY THEIR HOUSES OR JOBS. TO RETURN THEM TO WORK, JUST SELECT A WORKPLACE.",
    "JUST MAKE SURE YOU HAVE A HOUSE AND JOB READY, BEFORE YOU SEND THEM BACK TO WORK.",
};

using placed::label;

std::string upper(std::string text)
{
    Utilities::toUpper(text);
    return text;
}

PixelatedLabel* rowLabel(const std::string& text, const engine::Point& at)
{
    return placed::boxed(text, kLabelSize, kLabelBox, at, engine::TextHAlignment::Right);
}

// Adds one piece of the portrait to the row. The height is fixed at twice the picture's, while
// scaleX is left to the caller because a negative value mirrors the piece.
PixelatedSprite* portraitPart(engine::Node* row, const std::string& frame, const engine::Point& at, float scaleX)
{
    PixelatedSprite* part = PixelatedSprite::createWithSpriteFrameName(frame);
    part->setPosition(at);
    part->setScaleX(scaleX);
    part->setScaleY(2);
    row->addChild(part, 0);
    return part;
}

// The guest drawn twice its size: body, the level's outfit and both legs.
void addPortrait(engine::Node* row, const Human* guest)
{
    const int job = guest->getProfession();
    const bool male = guest->getMale();
    const engine::Point at(24, 26);
    // A guest without a body picture of its own gets the default one for male or female, so no
    // sprite is requested with an empty name.
    portraitPart(row, guest->getBody().empty() ? std::string(male ? "Male1.png" : "Female1.png") : guest->getBody(),
                 at, 2);
    char frame[64];
    // The name is the level's prefix, the job number and M or F: a prefix "A" with job 5 gives
    // "A5M.png" for a male. The buffer is reused for the legs below, which works because each
    // portraitPart call gets a std::string built from its content at that moment.
    std::snprintf(frame, sizeof frame, male ? "%s%iM.png" : "%s%iF.png",
                  SharedData::returnCloneLevelSpritePrefix(guest->getLevel()).c_str(), job);
    portraitPart(row, frame, at, 2);
    std::snprintf(frame, sizeof frame, male ? "%iM_L.png" : "%iF_L.png", job);
    portraitPart(row, frame, engine::Point(20, 26), 2);
    // One leg picture serves both sides: it is drawn plain at x 20 and flipped at x 24 by the
    // negative scale.
    portraitPart(row, frame, at, -2);
}

} // namespace

GuestList* GuestList::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<GuestList>(type, showBack, delegate);
}

void GuestList::registerInSwitch()
{
    using Row = PopupSwitchTable::Row;
    PopupSwitchTable::setMaker(kPopupId, [](const Row& row, engine::Ref*, PopupUIBaseDelegate* delegate) {
        // The switch's Ref argument is ignored, as the list takes its guests from the game state.
        // The cast makes the lambda return the general node type.
        return static_cast<engine::Node*>(GuestList::createPopup(row.type, row.showBack, delegate));
    });
}

bool GuestList::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    SharedData* game = SharedData::getInstance();
    const engine::Point c = getCenter();
    // Kept in a member because addBottomMenu tints its buttons with it as well, so it must be set
    // before that call.
    hotelColor = Utilities::unpackColor(game->ReturnBuildingColorCode(kHotelType));
    for (const auto& [frame, z] : {std::pair{"PlainBg.png", -1}, std::pair{"BusinessBg.png", 0}}) {
        PixelatedSprite* background = placed::picture(frame, c);
        background->setColor(hotelColor);
        addChild(background, z);
    }
    PixelatedLabel* title = label(_("HOTEL ZENARA"), 16, c + engine::Point(0, 174));
    title->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    addChild(title, 1);
    addChild(label(_("GUEST LIST"), 12, c + engine::Point(0, 160)), 1);

    roomMenu = engine::Menu::create();
    roomMenu->setPosition(0, 0);
    addChild(roomMenu, 2);
    // The rooms are read once: the rows do not change while the list shows.
    const std::vector<Human*> guests = HotelRules::guestsByRoom();
    // The index gives the room: entry 0 is room 1. A null entry is a room without a guest and
    // still gets its row.
    for (std::size_t i = 0; i < guests.size(); ++i) {
        roomMenu->addChild(makeRoomRow(static_cast<int>(i) + 1, guests[i]));
    }
    addBottomMenu();

    engine::Dictionary* misc = game->getMiscSaveDictionary();
    // Only the presence of the key counts, not its value. Without a save dictionary the talk runs
    // at every opening, since there is nowhere to note that it was heard.
    if (!misc || !misc->objectForKey(kFirstTimeKey)) {
        game->setCurrentUIPage(kTutorialUIPage);
        // Must come after both menus are made: DisableMenu skips null ones, and a menu created
        // later would stay open to touches during the talk.
        DisableMenu();
        if (engine::Menu* close = getCloseBtn()) {
            close->setVisible(false);
        }
        tutorialLastStep = kLastTutorialStep;
        tutorialStep = 1;
        // This only arms the talk; the first banner is made in onChildEnter.
        narrationWaits = true;
    }
    return true;
}

// Makes the row of one room; a null guest gives the vacant look. Both states of the item use the
// same picture and tint, so a press does not change the row's look.
engine::MenuItem* GuestList::makeRoomRow(int room, Human* guest)
{
    const char* frame = guest ? "CharacterJobBox.png" : "CharacterJobBoxempty.png";
    PixelatedSprite* normal = PixelatedSprite::createWithSpriteFrameName(frame);
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName(frame);
    const engine::Color3B tint = guest ? kGuestTint : kVacantTint;
    normal->setColor(tint);
    pressed->setColor(tint);
    // A vacant row gets an empty callback, so tapping it does not reach viewHuman.
    engine::MenuItemSprite* row = engine::MenuItemSprite::create(
        normal, pressed, guest ? engine::menuCallback(this, &GuestList::viewHuman) : engine::MenuCallback());
    // The tag is the link back to the room: viewHuman and roomRow both depend on it being the room
    // number.
    row->setTag(room);
    row->setPosition(getCenter() + engine::Point(0, kFirstRowY - kRowPitch * static_cast<float>(room - 1)));
    PixelatedLabel* lower = nullptr;
    PixelatedLabel* upperLine = nullptr;
    if (guest) {
        addPortrait(row, guest);
        // The job name can be null, in which case an empty text stands in for it instead of a null
        // being read.
        engine::String* job = SharedData::getInstance()->ReturnJobName(guest->getProfession());
        lower = rowLabel(upper(_(job ? job->getStdString() : std::string())), kLowerLine);
        // The job's own names, as the building page's rows show them.
        upperLine = rowLabel(upper(BuildingInfo::displayNameOf(guest)), kUpperLine);
    } else {
        lower = rowLabel(_("VACANT"), kLowerLine);
        lower->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
        char number[32];
        std::snprintf(number, sizeof number, "%i", room);
        // The text is translated with its placeholder still in place, so one translation serves
        // every room; room 3 then reads "ROOM 103".
        upperLine = rowLabel(Utilities::fillFormat(_("ROOM 10%i"), {number}), kUpperLine);
    }
    upperLine->setOpacity(kUpperLineOpacity);
    row->addChild(lower, 1, kRowLabelTag);
    row->addChild(upperLine, 1, kRowNoteTag);
    return row;
}

void GuestList::addBottomMenu()
{
    const std::pair<const char*, const char*> pictures[] = {{"Movebtn_pressed.png", "Movebtn.png"},
                                                            {"Customizebtn_pressed.png", "Customizebtn.png"},
                                                            {"Deletebtn_pressed.png", "Deletebtn.png"}};
    std::vector<engine::MenuItem*> buttons;
    // The "_pressed" picture is the resting look here and the plain one the selected look.
    for (const auto& [normalName, selectedName] : pictures) {
        PixelatedSprite* normal = PixelatedSprite::createWithSpriteFrameName(normalName);
        PixelatedSprite* selected = PixelatedSprite::createWithSpriteFrameName(selectedName);
        normal->setColor(hotelColor);
        selected->setColor(hotelColor);
        // Shown as on the building page; on this screen they do nothing.
        buttons.push_back(engine::MenuItemSprite::create(normal, selected));
    }
    bottomMenu = engine::Menu::createWithItems(buttons);
    bottomMenu->alignItemsHorizontally(kBottomButtonGap);
    bottomMenu->setPosition(getCenter() + engine::Point(0, kBottomMenuY));
    bottomMenu->setOpacity(kBottomMenuOpacity);
    addChild(bottomMenu, 2);
}

engine::MenuItem* GuestList::roomRow(int room) const
{
    // Gives null before the menu exists and for a number that has no row.
    return roomMenu ? dynamic_cast<engine::MenuItem*>(roomMenu->getChildByTag(room)) : nullptr;
}

void GuestList::viewHuman(engine::Ref* sender)
{
    auto* row = dynamic_cast<engine::Node*>(sender);
    VacationSystem* hotel = SharedData::getInstance()->getVacationSys();
    // The guest is looked up in the hotel at the moment of the tap, not remembered from when the
    // row was built. A missing row, hotel or guest all end as null, and then the tap sound is the
    // only effect.
    Human* guest = row && hotel ? hotel->guestIn(row->getTag()) : nullptr;
    engine::AudioEngine::getInstance().playEffect(kTap);
    CityScreen* city = getCityScreen();
    if (!guest || !city) {
        return;
    }
    city->switchedPopupToFalse();
    city->switchPopupLayers(PopupId::VacationPopup, guest);
}

void GuestList::backToPrevScreen()
{
    // Fetched before the base class leaves the screen, so the lookup does not depend on what that
    // call does to this popup.
    CityScreen* city = getCityScreen();
    PopupUIBase::backToPrevScreen();
    Utilities::setBuildingSFXOnce(true);
    if (city) {
        city->switchedPopupToFalse();
        city->switchPopupLayers(PopupId::BuildingInfo, nullptr);
    }
}

void GuestList::DisableMenu()
{
    // The list mixes this popup's own menus with the base class's buttons; any of them may be
    // absent, hence the check. enableMenusNow must name the same four, or one would stay locked
    // after the talk.
    for (engine::Menu* menu : {roomMenu, bottomMenu, getCloseBtn(), getBackBtn()}) {
        if (menu) {
            menu->setTouchEnabled(false);
        }
    }
}

// Takes effect only after kReenableSeconds, so the menus are still locked when this returns.
void GuestList::EnableMenu()
{
    // Later, so the touch that answered a banner does not reach them.
    scheduleOnce([this](float) { enableMenusNow(); }, "enableMenu", kReenableSeconds);
}

void GuestList::enableMenusNow()
{
    for (engine::Menu* menu : {roomMenu, bottomMenu, getCloseBtn(), getBackBtn()}) {
        if (menu) {
            menu->setTouchEnabled(true);
        }
    }
}

void GuestList::dropdownNo() { EnableMenu(); }

void GuestList::onBackTap()
{
    // narrator is set only while a banner is up, so it doubles as the sign that the talk is
    // running.
    if (narrator) {
        return;
    }
    PopupUIBase::onBackTap();
}

void GuestList::onChildEnter()
{
    PopupUIBase::onChildEnter();
    if (narrationWaits) {
        // Cleared before the talk starts, so that a later entry into the scene does not start it
        // again.
        narrationWaits = false;
        addTutorial();
    }
}

void GuestList::addTutorial()
{
    // Tested before the text is read, which keeps the index within kTutorialTexts: the step is at
    // most 3 when a banner is made.
    if (tutorialStep >= tutorialLastStep) {
        endTutorial();
        return;
    }
    narrator = NarratorFace::speak(this, _(kTutorialTexts[tutorialStep - 1]), kBannerZ, kBannerTag, kNarratorBoxTag,
                                   kNarratorMouthTag, [this] { tapOk(); }, this);
}

// Answers the banner's button. The old banner goes and its pointer is cleared before addTutorial
// runs, so two are not up at once and the back key works again once the talk ends. From step 1
// this leads to the second text, from step 3 to endTutorial.
void GuestList::tapOk()
{
    ++tutorialStep;
    if (narrator) {
        narrator->removeFromParentAndCleanup(true);
        narrator = nullptr;
    }
    addTutorial();
}

void GuestList::endTutorial()
{
    SharedData* game = SharedData::getInstance();
    if (engine::Menu* close = getCloseBtn()) {
        close->setVisible(true);
    }
    EnableMenu();
    if (engine::Dictionary* misc = game->getMiscSaveDictionary()) {
        // Written at the end of the talk rather than at its start, so one that is cut short is
        // given again at the next opening.
        misc->setObject(engine::Integer::create(1), kFirstTimeKey);
    }
    // The last banner has already been removed by tapOk at this point, so the narrator's frames
    // can leave the cache.
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(NarratorFace::kSheet);
    game->setCurrentUIPage(kListUIPage);
    if (CityScreen* city = getCityScreen()) {
        city->checkQueueEvent(kNewCloneQueue);
    }
}
