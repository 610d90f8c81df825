// The building popup's clone slots: a workplace's worker rows, a
// residence's beds, the Arrival Center's three pads with their countdown,
// the paid hurry, and what a tap on a slot opens.

#include "city/BuildingInfo.h"

#include "city/BuildingActionRules.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>

namespace {

const engine::Color3B kMarked{255, 0, 0};
const engine::Color3B kUnmarked{255, 255, 255};

// The packed colour holds red in its low byte, then green, then blue: 0x00FF80 gives red 128,
// green 255, blue 0. Bits above the third byte are dropped.
engine::Color3B levelColour(int level, int profession)
{
    const int packed = SharedData::returnCloneLevelColor(level, profession);
    return engine::Color3B(static_cast<std::uint8_t>(packed & 0xff), static_cast<std::uint8_t>((packed >> 8) & 0xff),
                           static_cast<std::uint8_t>((packed >> 16) & 0xff));
}

// Null means that no clone was found under the key, and callers in this file read it as a free
// slot. A missing dictionary gives the same answer.
Human* cloneIn(engine::Dictionary* slots, int key)
{
    return slots ? engine::dynamicCast<Human>(slots->objectForKey(key)) : nullptr;
}

// A missing dictionary or a value that is no Integer reads as 0, so a caller cannot tell a stored
// 0 from an absent one.
int intIn(engine::Dictionary* dictionary, int key)
{
    auto* value = dictionary ? engine::dynamicCast<engine::Integer>(dictionary->objectForKey(key)) : nullptr;
    return value ? value->getValue() : 0;
}

// An expected profession of 0 means no change is under way. Profession 0 with 3 expected is
// splicing; 3 with 3 expected is not. The clone is dereferenced at once, so callers must rule out
// null first.
bool isSplicing(const Human* clone)
{
    return clone->getExpectedProfession() != 0 && clone->getExpectedProfession() != clone->getProfession();
}

PixelatedSprite* part(engine::Node* slot, const std::string& picture, const engine::Point& at, float scale, int z,
                      int tag)
{
    PixelatedSprite* sprite = PixelatedSprite::createWithSpriteFrameName(picture);
    sprite->setPosition(at);
    sprite->setScale(scale);
    slot->addChild(sprite, z, tag);
    return sprite;
}


} // namespace

// Stacks up to four sprites on the slot: body, front, and one side picture used twice. They all
// carry layout.tag, which is how updateHumanArrival later sees that a pad already shows its clone.
void BuildingInfo::addClonePicture(engine::Node* slot, const Human* clone, const ClonePictureLayout& layout)
{
    const int job = clone->getProfession();
    char front[64];
    // The frame name is level prefix, job number, then M or F: an empty prefix with job 4 and a
    // male clone gives "4M.png". Anything past 63 characters would be cut and name another frame.
    std::snprintf(front, sizeof front, clone->getMale() ? "%s%iM.png" : "%s%iF.png",
                  SharedData::returnCloneLevelSpritePrefix(clone->getLevel()).c_str(), job);
    char side[32];
    std::snprintf(side, sizeof side, clone->getMale() ? "%iM_L.png" : "%iF_L.png", job);
    // A plainBody in the layout wins over the clone's own body. If the chosen name is empty, no
    // body is drawn and only the outfit shows.
    const std::string body = layout.plainBody ? layout.plainBody : clone->getBody();
    if (!body.empty()) {
        part(slot, body, layout.body, layout.scale, layout.bodyZ, layout.tag);
    }
    part(slot, front, layout.front, layout.scale, layout.outfitZ, layout.tag);
    part(slot, side, layout.side, layout.scale, layout.outfitZ, layout.tag);
    // The second side is the same picture at the same point, mirrored by a negative x scale. The y
    // scale set in part() stays positive, so it is not turned upside down.
    part(slot, side, layout.side, layout.scale, layout.outfitZ, layout.tag)->setScaleX(-layout.scale);
}

// Tints both the normal and the selected image, so that the colour does not change while the item
// is pressed. An item that is null or not a MenuItemSprite is left alone.
void BuildingInfo::tintSlotFrame(engine::MenuItem* item, const engine::Color3B& colour)
{
    auto* slot = dynamic_cast<engine::MenuItemSprite*>(item);
    if (!slot) {
        return;
    }
    // Only the frame takes the tint; the clone drawn on it keeps its colours.
    for (engine::Node* image : {slot->getNormalImage(), slot->getSelectedImage()}) {
        if (image) {
            image->setColor(colour);
        }
    }
}

// Builds one worker row. With a clone it shows job and name in a frame coloured by level; without
// one it shows the locked picture and a hint, and jobId is not used. Both kinds call viewHuman,
// which works out what the tap means.
engine::MenuItem* BuildingInfo::createCharacterJobButton(Human* human, int jobId, int index)
{
    engine::MenuItemImage* row = nullptr;
    if (human) {
        row = engine::MenuItemImage::create("CharacterJobBox.png", "CharacterJobBox.png",
                                            engine::menuCallback(this, &BuildingInfo::viewHuman));
        tintSlotFrame(row, levelColour(human->getLevel(), human->getProfession()));
        addClonePicture(row, human, {2, {24, 26}, {24, 26}, {20, 26}, 0, 0, -1});
        auto text = [&](const std::string& shown, float y) {
            PixelatedLabel* label = PixelatedLabel::create(shown, constants::STD_FONT(), 14, engine::Size(200, 30),
                                                           engine::TextHAlignment::Right);
            label->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
            label->setPosition(engine::Point(108, y));
            row->addChild(label, 1);
            return label;
        };
        engine::String* name = SharedData::getInstance()->ReturnJobName(jobId);
        // A job without a name passes an empty string on to the translation. Upper-casing comes
        // after it, so that the translated word is the one changed.
        std::string jobName = _(name ? name->getStdString() : std::string());
        Utilities::toUpper(jobName);
        text(jobName, 8);
        text(displayNameOf(human), 25)->setOpacity(200);
    } else {
        row = engine::MenuItemImage::create("CharacterJobBoxempty.png", "CharacterJobBoxempty.png",
                                            engine::menuCallback(this, &BuildingInfo::viewHuman));
        part(row, "BuildingJobCloneLocked.png", {30, 20}, 0.6f, 0, -1);
        part(row, "jobhint.png", {180, 20}, 1, 0, -1);
    }
    // The tag is one above the zero-based index, and viewHuman takes that one off again to get the
    // slot key. Changing either side alone would open the wrong slot.
    row->setTag(index + 1);
    // Rows stand 48 apart going down from 124 above the centre: index 0 lies at 124, index 1 at
    // 76, index 2 at 28.
    row->setPosition(getCenter() + engine::Point(0, 124.0f - 48.0f * index));
    return row;
}

// The name is looked up by profession and sex, not stored on the clone, so two clones of the same
// sex and profession show the same name. The entry may be null here and is passed on as it is.
std::string BuildingInfo::displayNameOf(const Human* clone)
{
    engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
    auto* entry =
        jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(clone->getProfession())))
             : nullptr;
    const char* first = clone->getMale() ? "MALE PRIORITY FIRST NAME" : "FEMALE PRIORITY FIRST NAME";
    const char* last = clone->getMale() ? "MALE PRIORITY LAST NAME" : "FEMALE PRIORITY LAST NAME";
    return Utilities::getValueSafely(entry, first) + " " + Utilities::getValueSafely(entry, last);
}

// Slots count from 1 to 6, left to right in two columns and then down, with rows 77 apart. Slot 4
// takes offsets[3], which is (10, 18). A number outside the range falls back to the first place.
engine::Point BuildingInfo::residenceSlotPosition(int slot) const
{
    static const engine::Point offsets[] = {{-75, 95}, {10, 95}, {-75, 18}, {10, 18}, {-75, -59}, {10, -59}};
    const int index = slot >= 1 && slot <= 6 ? slot - 1 : 0;
    return getCenter() + offsets[index];
}

engine::MenuItem* BuildingInfo::createResidenceImageWithHuman(Human* human, int slot)
{
    engine::MenuItemImage* bed = engine::MenuItemImage::create(
        "CharacterSplicebox.png", "CharacterSplicebox.png", engine::menuCallback(this, &BuildingInfo::viewHuman));
    // The tag is the slot number itself, counted from 1, so the dictionary key is one less.
    // markResidenceSlot relies on this when it finds a bed again by key + 1.
    bed->setTag(slot);
    bed->setPosition(residenceSlotPosition(slot));
    if (human) {
        tintSlotFrame(bed, levelColour(human->getLevel(), human->getProfession()));
        addClonePicture(bed, human, {3, {35, 35}, {35, 35}, {35, 35}, 0, 0, -1});
    } else {
        part(bed, "BuildingJobCloneLocked.png", {35, 35}, 0.8f, 0, -1);
    }
    return bed;
}

bool BuildingInfo::arrivalHurryOffered() const
{
    return BuildingActionRules::arrivalHurryOffered(*SharedData::getInstance(), terrain);
}

// Shows or hides the hurry button together with its discount label. Hiding also withdraws a
// payment question that is still open.
void BuildingInfo::showArrivalHurry(bool shown)
{
    if (speedUpMenu) {
        speedUpMenu->setVisible(shown);
    }
    if (discountLabel) {
        discountLabel->setVisible(shown);
    }
    // hurryAsked restricts this to a question raised by SpeedUpButton. Other banners can sit under
    // the same tag and must not be closed from here.
    if (!shown && hurryAsked) {
        // The question asked for a hurry that would now buy nothing.
        hurryAsked = false;
        if (CityScreen* layer = getCityScreen()) {
            if (auto* question = dynamic_cast<DropdownUI*>(layer->cityLayer()->getChildByTag(CityScreen::kQuestionTag))) {
                question->closeSelf();
            }
        }
        // Undoes the DisableMenu from SpeedUpButton. It runs even if the question is no longer
        // found, or the popup would stay dead to taps.
        EnableMenu();
    }
}

// Redraws the countdown and the three pads, moves the tutorial on, then books its own next run.
// Without a terrain or label it returns before booking, which ends the cycle.
void BuildingInfo::updateHumanArrival()
{
    if (!terrain || !arrivalLabel) {
        return;
    }
    SharedData* game = SharedData::getInstance();
    // Besides choosing the headline, this number is used up below, one for each empty pad that
    // gets a coming clone.
    int vacancy = game->checkResidenceVacancy();
    engine::Dictionary* slots = terrain->getHumanSlot();
    const bool padsFull = cloneIn(slots, 1) && cloneIn(slots, 2) && cloneIn(slots, 3);
    // Lack of housing is tested before full pads, so when both hold the player is told to build
    // houses. Neither case offers a hurry.
    if (vacancy <= 0) {
        arrivalLabel->setString(_("BUILD MORE HOUSES!"));
        showArrivalHurry(false);
    } else if (padsFull) {
        arrivalLabel->setString(_("ARRIVAL CENTER IS FULL"));
        showArrivalHurry(false);
    } else {
        const int left = terrain->getEventTime();
        char text[96];
        engine::String* time = SharedData::ConvertTimeToString(left < 1 ? 0 : left);
        std::snprintf(text, sizeof text, _("CLONE ARRIVAL IN : %s").c_str(),
                      time ? time->getStdString().c_str() : "");
        arrivalLabel->setString(text);
        showArrivalHurry(arrivalHurryOffered());
    }

    // The slot dictionary counts pads from 1, while the two member arrays count from 0.
    for (int pad = 1; pad <= 3; ++pad) {
        engine::MenuItem* box = arrivalSlotNodes[pad - 1];
        if (!box) {
            continue;
        }
        // A reference to the array entry, so setting it to null below clears the member and leaves
        // no pointer to a removed sprite.
        engine::Sprite*& placeholder = arrivalPlaceholders[pad - 1];
        Human* clone = cloneIn(slots, pad);
        if (!clone) {
            if (placeholder) {
                placeholder->removeFromParentAndCleanup(true);
                placeholder = nullptr;
            }
            const bool coming = vacancy > 0;
            // An empty pad gets a fresh picture on each refresh, since the vacancy may have
            // changed. With a vacancy of 2 and three empty pads, the first two show a coming clone
            // and the third asks for houses. viewHuman reads the tag given here to decide on its
            // alert.
            placeholder = part(box, coming ? "SplicingClone.png" : "build-moar-house.png", {35 + 2, 38 - 5}, 1,
                               ARRIVAL_PICTURE_Z, coming ? COMING_CLONE_TAG : MORE_HOUSES_TAG);
            if (coming) {
                --vacancy;
            }
            continue;
        }
        if (isSplicing(clone)) {
            if (placeholder) {
                placeholder->removeFromParentAndCleanup(true);
                placeholder = nullptr;
            }
            // The old mark is taken off before a new one goes on; otherwise every refresh would
            // stack another copy.
            box->removeChildByTag(SPLICING_MARK_TAG);
            // The tag test lets this branch run only until the clone is drawn. Later refreshes
            // find the picture and skip it, so sprites do not pile up and the banner is not hidden
            // again.
            part(box, "SplicinginSpaceport.png", {35, 38 - 2}, 1, 0, SPLICING_MARK_TAG);
        } else if (!box->getChildByTag(ARRIVED_CLONE_TAG)) {
            if (CityScreen* layer = getCityScreen()) {
                if (engine::Node* banner = layer->cityLayer()->getChildByTag(CityScreen::kQuestionTag)) {
                    banner->setVisible(false);
                    // During the tutorial the menu is left as it is, so that an arrival does not
                    // open taps the tutorial may be holding back.
                    if (!game->getTutorialBOOL()) {
                        EnableMenu();
                    }
                }
            }
            if (placeholder) {
                placeholder->removeFromParentAndCleanup(true);
                placeholder = nullptr;
            }
            tintSlotFrame(box, levelColour(clone->getLevel(), clone->getProfession()));
            addClonePicture(box, clone, {3, {35, 38}, {35, 38}, {35, 38}, ARRIVAL_PICTURE_Z, ARRIVAL_PICTURE_Z + 1,
                                         ARRIVED_CLONE_TAG});
        }
        if (clone->getProfession() == 0) {
            if (engine::Node* blink = box->getChildByTag(BLANK_BLINK_TAG)) {
                // Toggled once per refresh, so a full blink lasts two refresh periods.
                blink->setVisible(!blink->isVisible());
            }
        }
    }

    // These tutorial steps wait for a clone on the first pad; the other two pads do not count.
    if (cloneIn(slots, 1)) {
        switch (game->getTutorialCount()) {
        case 5:
        case 16:
            if (CityScreen* layer = getCityScreen()) {
                layer->clearTutorial();
                layer->doTutorial();
            }
            if (speedUpMenu) {
                speedUpMenu->setTouchEnabled(false);
            }
            // Steps 5 and 16 end with the popup closed. The return matters: going on would book
            // another refresh for a page that is closing.
            closeSelf();
            return;
        case 9:
            EnableMenu();
            if (CityScreen* layer = getCityScreen()) {
                layer->clearTutorial();
                layer->doTutorial();
            }
            if (speedUpMenu) {
                speedUpMenu->setTouchEnabled(false);
            }
            break;
        default:
            break;
        }
    }

    // Drops a refresh still waiting, so a call from outside the timer replaces it instead of
    // starting a second chain beside the first.
    arrivalLabel->stopActionByTag(ARRIVAL_REFRESH_TAG);
    engine::Action* next = engine::Sequence::create(engine::DelayTime::create(ARRIVAL_REFRESH_SECONDS),
                                                    engine::CallFunc::create([this] { updateHumanArrival(); }));
    next->setTag(ARRIVAL_REFRESH_TAG);
    arrivalLabel->runAction(next);
}

// Only puts the question; the hurry itself happens in SpeedUpNow. The offer is tested again
// because the button may still be showing from the last refresh after the offer has lapsed.
void BuildingInfo::SpeedUpButton(engine::Ref*)
{
    if (!arrivalHurryOffered()) {
        return;
    }
    CityScreen* layer = getCityScreen();
    if (!layer) {
        return;
    }
    if (auto* banner = dynamic_cast<DropdownUI*>(layer->cityLayer()->getChildByTag(CityScreen::kQuestionTag))) {
        banner->closeSelf();
    }
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    layer->addZeniumMessage(1, SharedData::ReturnBuxCostForArrivalSpeedUp());
    // Lets showArrivalHurry withdraw the question if the offer ends before it is answered.
    hurryAsked = true;
    DisableMenu();
}

void BuildingInfo::SpeedUpNow()
{
    // Only the Arrival Center's page offers a hurry; the city calls this
    // after any Zenium payment made while the popup is open.
    if (!speedUpMenu || !terrain || !arrivalLabel) {
        return;
    }
    // Cleared before the refresh below, which may hide the hurry: with the flag still set,
    // showArrivalHurry would treat the answered question as open.
    hurryAsked = false;
    engine::AudioEngine::getInstance().playEffect("recharge_05.mp3");
    // The "SpeedUpArrival" analytics event goes here once analytics are
    // built.
    arrivalLabel->stopAllActions();
    BuildingActionRules::hurryArrival(terrain);
    // Must follow hurryArrival to show its result at once. It also books the next refresh,
    // replacing the one stopped above.
    updateHumanArrival();
    EnableMenu();
}

// One handler for every slot. A clone in the slot comes first; after that a free bed is marked, a
// free workplace slot opens a hint, and an empty arrival pad may explain that houses are needed.
void BuildingInfo::viewHuman(engine::Ref* sender)
{
    auto* button = dynamic_cast<engine::MenuItem*>(sender);
    if (!button || !terrain) {
        return;
    }
    const int tag = button->getTag();
    const int key = tag - 1;
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    SharedData* game = SharedData::getInstance();
    if (Human* clone = cloneIn(terrain->getHumanSlot(), key)) {
        // While the tutorial count is above 0, occupied slots tagged 1 and 3 do not open. The tap
        // sound has already played by then.
        if (game->getTutorialCount() > 0 && (tag == 1 || tag == 3)) {
            return;
        }
        if (CityScreen* layer = getCityScreen()) {
            layer->switchPopupLayers(isSplicing(clone) ? PopupId::HumanSplicing : PopupId::HumanInfo, clone);
        }
        return;
    }
    if (terrain->isResidence()) {
        markResidenceSlot(button, key);
        return;
    }
    if (terrain->getType() != Terrain::ARRIVAL_CENTER_TYPE) {
        if (CityScreen* layer = getCityScreen()) {
            // The hint gets the job number stored for this slot, or 0 if none is stored.
            layer->switchPopupLayers(PopupId::HintInfo, engine::Integer::create(intIn(terrain->getHumanSlotJob(), key)));
        }
        return;
    }
    // Only a pad marked by updateHumanArrival as lacking houses raises the alert. A pad with a
    // clone on its way does nothing more.
    if (button->getChildByTag(MORE_HOUSES_TAG)) {
        auto* info = engine::Dictionary::create();
        info->setObject(engine::String::create(_("NEW CLONES REQUIRE MORE HOUSES")), "message");
        engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", info);
    }
}

void BuildingInfo::markResidenceSlot(engine::MenuItem* button, int key)
{
    // The rule changes the mark first and reports what happened; the code below only brings the
    // frames into line. If the tap left the bed unmarked, its frame goes back to white and nothing
    // else changes.
    const BuildingActionRules::BedTap tap = BuildingActionRules::tapFreeBed(terrain, key);
    if (!tap.marked) {
        tintSlotFrame(button, kUnmarked);
        return;
    }
    // A negative unmarkedHere means no other bed on this page lost its mark. Otherwise it is a
    // key, and the bed's tag is one higher: key 4 is the item tagged 5.
    if (tap.unmarkedHere >= 0 && residentMenu) {
        if (auto* old = dynamic_cast<engine::MenuItem*>(residentMenu->getChildByTag(tap.unmarkedHere + 1))) {
            tintSlotFrame(old, kUnmarked);
        }
    }
    tintSlotFrame(button, kMarked);
}

void BuildingInfo::humanRefresh()
{
    // Posted before the city is looked up, so the check is asked for even when there is no screen
    // to show the banner on.
    engine::NotificationCenter::getInstance().postNotification("checkBadlySpliceClone");
    CityScreen* layer = getCityScreen();
    if (!layer) {
        return;
    }
    if (DropdownUI* banner =
            DropdownUI::createDropdownWithText(_("ALL SYSTEMS FUNCTIONAL"), DropdownUI::kLongNoticeType, 1, true, nullptr)) {
        layer->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kNoticeTag);
    }
}
