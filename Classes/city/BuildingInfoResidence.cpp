// The first pages of the building popup that show clones instead of worker
// rows: a residence's beds, and the Arrival Center's mechanic, pads,
// countdown and hurry.

#include "city/BuildingInfo.h"

#include "city/MenuFullScreen.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "progression/HeartRewardSystem.h"
#include "ui/MenuItemSpriteWithFeedback.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cstdio>

namespace {

const engine::Color3B kHeartDull{239, 41, 100};
const engine::Color3B kHeartBright{255, 215, 0};
const engine::Color3B kMarked{255, 0, 0};
const engine::Color3B kDiscountGreen{0, 255, 0};

// An empty slot, a missing dictionary and a value that is not a clone all give null, so callers
// can treat each of them as a vacant slot.
Human* cloneIn(engine::Dictionary* slots, int key)
{
    return slots ? engine::dynamicCast<Human>(slots->objectForKey(key)) : nullptr;
}

} // namespace

// The rule lives in BuildingActionRules. Its result is compared with the zero-based bed index, so
// a value outside the range of beds shown marks nothing.
int BuildingInfo::markedSlotHere() const
{
    return BuildingActionRules::markedBed(terrain);
}

// Adds hearts only when the current heart location is this building's cell; on other buildings the
// page is left as it was. The menu is added to firstPageNode, so that node must exist before the
// call.
void BuildingInfo::addHeartRow()
{
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    if (!hearts || !Utilities::pointEqualToPoint(hearts->getCurrentHeartLocation(), cellLocation)) {
        return;
    }
    MenuFullScreen* menu = MenuFullScreen::create();
    if (!menu) {
        return;
    }
    menu->setPosition(engine::Point(0, 0));
    // A held heart whose touch is taken away is let go: the menus the press
    // turned off come back, and a heart not yet full shrinks away.
    menu->setReleasesOnCancel(true);
    firstPageNode->addChild(menu, 2, HEART_MENU_TAG);
    const engine::Point c = getCenter();
    for (int row : eligibleHeartRows()) {
        // Rows count from 1 and lie 75 apart: row 1 is 95 above the centre, row 2 is 20 above it
        // and row 3 is 55 below it.
        const engine::Point p = c + engine::Point(82, 95 - 75.0f * (row - 1));
        PixelatedSprite* back = PixelatedSprite::createWithSpriteFrameName("HeartBG.png");
        back->setPosition(p);
        firstPageNode->addChild(back, 0, HEART_MENU_TAG + 10 * row);
        PixelatedSprite* glow = PixelatedSprite::createWithSpriteFrameName("notif-heart-dull.png");
        glow->setColor(kHeartDull);
        glow->setPosition(p);
        // One second up and one second back make a two-second pulse. The glow was set to the dull
        // colour above, so the first run starts without a jump, and each run ends where the next
        // begins.
        glow->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::TintTo::create(1.0f, kHeartBright.r, kHeartBright.g, kHeartBright.b),
                                     engine::TintTo::create(1.0f, kHeartDull.r, kHeartDull.g, kHeartDull.b))));
        firstPageNode->addChild(glow, 1, HEART_MENU_TAG + 20 * row);
        // The touch-down starts the heart growing, the release (wherever the
        // finger is by then) decides whether it was held long enough.
        MenuItemSpriteWithFeedback* heart = MenuItemSpriteWithFeedback::create(
            "HeartFG.png", "HeartFGPressed.png", engine::menuCallback(this, &BuildingInfo::endHeartSystem));
        heart->updateTouchBeginTarget(this, &BuildingInfo::startHeartSystem);
        // The hearts share the same two callbacks, so the row number in the tag is what tells them
        // apart.
        heart->setTag(row);
        heart->setPosition(p + engine::Point(0, -7));
        menu->addChild(heart);
    }
}

// Gives an empty list when there is no heart system or no terrain, so the loop in addHeartRow
// simply does not run.
std::vector<int> BuildingInfo::eligibleHeartRows() const
{
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    return hearts && terrain ? hearts->checkWhichResidenceRowIsEligible(terrain) : std::vector<int>{};
}

// Needs a terrain, which is used here without a check. The hearts are added first, then one menu
// item for each bed, occupied or not.
void BuildingInfo::createResidencePage()
{
    addHeartRow();
    residentMenu = engine::Menu::create();
    residentMenu->setPosition(engine::Point(0, 0));
    const int marked = markedSlotHere();
    engine::Dictionary* slots = terrain->getHumanSlot();
    // The cap holds the page to the number of beds it has room for, even if the terrain reports
    // more worker slots.
    const int count = std::min(terrain->getWorkerSlot(), MAX_RESIDENCE_SLOTS);
    for (int i = 0; i < count; ++i) {
        // Two numberings meet here: slots and the marked bed count from 0, while the number handed
        // on counts from 1. The clone in slot 0 becomes bed 1.
        engine::MenuItem* bed = createResidenceImageWithHuman(cloneIn(slots, i), i + 1);
        if (i == marked) {
            tintSlotFrame(bed, kMarked);
        }
        residentMenu->addChild(bed);
    }
    const char* hint = SharedData::getInstance()->getIsHotelBuilt()
                           ? "TAP ON AN EMPTY SLOT TO RESERVE IT FOR SOMEONE RETURNING FROM VACATION"
                           : "HOME IS WHERE THE HEART IS";
    PixelatedLabel* line = PixelatedLabel::create(_(hint), constants::STD_FONT(), 12, engine::Size(200, 200),
                                                  engine::TextHAlignment::Center);
    line->setPosition(getCenter() + engine::Point(0, -210));
    textcolour::mute(line);
    firstPageNode->addChild(line);
}

// Slot 0 holds the mechanic and slots 1 to 3 the pads. Unlike the residence page this one does not
// create residentMenu, so the menu has to exist before the call. A vacancy of 0 changes both the
// countdown text and the hurry button.
void BuildingInfo::createArrivalCenterPage()
{
    SharedData* game = SharedData::getInstance();
    const int vacancy = game->checkResidenceVacancy();
    const engine::Point c = getCenter();
    engine::Dictionary* jobs = terrain->getHumanSlotJob();
    auto* jobValue = jobs ? engine::dynamicCast<engine::Integer>(jobs->objectForKey(0)) : nullptr;
    // A centre saved without its slot's job shows the row as a blank job.
    const int job = jobValue ? jobValue->getValue() : 0;
    Human* mechanic = cloneIn(terrain->getHumanSlot(), 0);
    // The profession is written only when the slot really has a stored job. Otherwise the stand-by
    // value 0 used for the row would overwrite the clone's own profession.
    if (mechanic && jobValue) {
        mechanic->setProfession(job);
    }
    residentMenu->addChild(createCharacterJobButton(mechanic, job, 0));

    for (int pad = 1; pad <= 3; ++pad) {
        engine::MenuItemImage* box = engine::MenuItemImage::create(
            "BusinessCharacterbox.png", "BusinessCharacterbox.png", engine::menuCallback(this, &BuildingInfo::viewHuman));
        // Pads 1, 2 and 3 land at -80, 0 and 80 from the centre.
        box->setPosition(c + engine::Point(-80.0f + 80.0f * (pad - 1), -40));
        // The tag is one more than the slot key, so pads 1 to 3 carry tags 2 to 4. viewHuman is
        // shared by the three boxes and needs the tag to tell them apart.
        box->setTag(pad + 1);
        PixelatedSprite* blink = PixelatedSprite::createWithSpriteFrameName("CharacterSpliceboxBlink.png");
        blink->setPosition(engine::Point(35, 35));
        blink->setVisible(false);
        box->addChild(blink, 2, BLANK_BLINK_TAG);
        residentMenu->addChild(box);
        // The array counts from 0 and the pads from 1, so pad 1 is kept at index 0.
        arrivalSlotNodes[pad - 1] = box;
    }

    const int left = terrain->getEventTime();
    char text[96];
    // A time that has already run out can be negative; it is shown as zero and not as a negative
    // countdown.
    engine::String* time = SharedData::ConvertTimeToString(left > 0 ? left : 0);
    std::snprintf(text, sizeof text, _("CLONE ARRIVAL IN : %s").c_str(), time ? time->getStdString().c_str() : "");
    // With no free residence the countdown gives way to the reason. The label is created in both
    // cases, so arrivalLabel is set either way.
    arrivalLabel = PixelatedLabel::create(vacancy == 0 ? _("MORE RESIDENCES REQUIRED") : std::string(text),
                                           constants::STD_FONT(), 12);
    textcolour::mute(arrivalLabel);
    arrivalLabel->setPosition(c + engine::Point(0, -93));
    firstPageNode->addChild(arrivalLabel, 3);

    const float discount = game->getArrivalTimeDiscount();
    // Without a discount no label is made, and discountLabel keeps the value it had before this
    // call.
    if (discount > 0) {
        char line[64];
        std::snprintf(line, sizeof line, _("DISCOUNT : %.1f%%").c_str(), static_cast<double>(discount));
        discountLabel = PixelatedLabel::create(line, constants::STD_FONT(), 10);
        discountLabel->setColor(kDiscountGreen);
        discountLabel->setPosition(c + engine::Point(0, -107));
        firstPageNode->addChild(discountLabel, 7);
    }

    engine::MenuItemImage* hurry = engine::MenuItemImage::create(
        "SpeedUpbtn.png", "SpeedUpbtn_pressed.png", engine::menuCallback(this, &BuildingInfo::SpeedUpButton));
    speedUpMenu = engine::Menu::createWithItem(hurry);
    speedUpMenu->setPosition(c + engine::Point(0, -136));
    firstPageNode->addChild(speedUpMenu, 2);

    // Called after the pad boxes, the arrival label and the hurry menu are stored in their
    // members, so that they are there for it to use. It also comes before the slots are read again
    // below, so the visibility test sees the slots as they stand after the update.
    updateHumanArrival();

    char price[64];
    std::snprintf(price, sizeof price, _("SPEED UP! %du").c_str(), SharedData::ReturnBuxCostForArrivalSpeedUp());
    PixelatedLabel* caption = PixelatedLabel::create(price, constants::STD_FONT(), 12);
    caption->setPosition(engine::Point(57, 21));
    hurry->addChild(caption, 10);

    engine::Dictionary* pads = terrain->getHumanSlot();
    // There is nothing to hurry when no residence is free or when each of the three pads already
    // holds a clone. With a vacancy and two pads filled, the button stays.
    if (vacancy == 0 || (cloneIn(pads, 1) && cloneIn(pads, 2) && cloneIn(pads, 3))) {
        speedUpMenu->setVisible(false);
    }
}
