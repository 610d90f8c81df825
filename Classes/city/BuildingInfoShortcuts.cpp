/*
 * Builds the popup pages of certain building types from a table, one row for each type.
 * addShortcutPage looks the row up, adds its headline and text, and then a button with a caption
 * if the target popup has a maker. A tap runs a callback that asks for the city screen at that
 * moment and has it open the popup; without a city screen nothing opens. A new page needs a row in
 * the table, and a new kind of action also needs a case in the switch.
 */
#include "city/BuildingInfo.h"
#include "city/PageLabels.h"

#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PopupSwitchTable.h"
#include "state/Constants.h"
#include "state/Translation.h"

#include <algorithm>
#include <iterator>

// The special pages whose one button leads to another screen of the city.

namespace {

constexpr int kSpecialButtonStyle = 1;
constexpr int kHeadlineSize = 14;
constexpr int kCaptionSize = 12;
// Also serves as the colour a blinking button fades to or from while nobody touches it.
const engine::Color3B kPressedTint{124, 124, 124};

// Chooses what a tap runs, while popupId only decides whether the button is offered. The two are
// separate, so a changed row has to keep them in step with the popup that its callback opens.
enum class Action { Gallery, MostWanted, SecretJobs, SpecialJobs, Achievements, Missions, GuestList };

// The members with default values stand last, so that an ordinary row can stop after menuTagged.
// The Y values are offsets from the page centre.
struct Shortcut {
    int type;
    const char* headline;
    const char* text;
    const char* caption;
    Action action;
    // The screen the button opens; without it the button is not offered.
    PopupId popupId;
    float textY;
    float captionY;
    bool captionTagged;
    float menuY;
    bool menuTagged;
    // Pages whose headline and text stand larger.
    int headlineSize = kHeadlineSize;
    float headlineY = -25;
    int textSize = 0; // 0: the usual 200 x 300 text block
    // The button calls for the eye.
    bool blinks = false;
};

constexpr int kLargeTextSize = 16;

// Rows are filled by position, so they must follow the member order of Shortcut. The row for type
// 77 runs to the end: headline size 16 at -15, text size 16, blinking on.
constexpr Shortcut kShortcuts[] = {
    {17, "WHERE'S WALTER?", "INSPECT ALL YOUR CLONES AT THE TOUCH OF A BUTTON.", "VIEW", Action::Gallery,
     PopupId::JobsGallery, -197, -121, false, -124, false},
    {31, "SPECIAL OPERATIONS", "SPECIAL ADDITIONS TO THE GENETIC POOL ARE ARCHIVED AND STUDIED HERE", "VIEW",
     Action::SpecialJobs, PopupId::SpecialJobsGallery, -195, -120, false, -124, false},
    {34, "CHECK IN!", "HOTEL ROOMS NOW AVAILABLE FOR RESIDENT VACATION", "ENTER", Action::GuestList,
     PopupId::GuestList, -197, -117, true, -121, true},
    {50, "WE WILL NEVER FORGET!", "OUR TOWN'S MEMORABLE MOMENTS ARE RECORDED HERE", "ACHIEVEMENTS",
     Action::Achievements, PopupId::AchievementGallery, -197, -120, false, -124, false, kLargeTextSize, -20, kLargeTextSize},
    {56, "MOST WANTED", "INSPECT THIS LIST OF GUILTY SUSPECTS AND YOU MIGHT FIND A REWARD!", "SEARCH",
     Action::MostWanted, PopupId::CreditsGallery, -197, -117, true, -121, false},
    {77, "HIGHER PURPOSE", "COMPLETE MISSIONS TO UNLOCK NEW GENES AND OTHER REWARDS", "ENTER", Action::Missions,
     PopupId::MissionMenu, -187, -117, true, -121, true, kLargeTextSize, -15, kLargeTextSize, true},
    {95, "ZENARA'S BEST KEPT SECRETS", "WHAT SECRET JOBS ARE OUT THERE? CAN YOU GUESS THE GENE COMBOS?", "PEEK",
     Action::SecretJobs, PopupId::SecretJobInfo, -197, -117, true, -121, true},
};

// Gives null for a type without a row. The search stops at the first match, so a second row with
// the same type would never be used.
const Shortcut* shortcutFor(int type)
{
    const auto* found = std::find_if(std::begin(kShortcuts), std::end(kShortcuts),
                                     [type](const Shortcut& row) { return row.type == type; });
    return found == std::end(kShortcuts) ? nullptr : found;
}

} // namespace

// False means that the type has no row and nothing was added. True means that the page was built,
// even when its button was left out.
bool BuildingInfo::addShortcutPage(int type)
{
    const Shortcut* page = shortcutFor(type);
    if (!page) {
        return false;
    }
    const engine::Point c = getCenter();
    PixelatedLabel* headline = PixelatedLabel::create(_(page->headline), constants::STD_FONT(), page->headlineSize);
    headline->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    headline->setPosition(c + engine::Point(0, page->headlineY));
    firstPageNode->addChild(headline, 2);
    // Types 50 and 77 set a text size and get a block 240 wide; the other rows leave it at 0 and
    // use the shared label.
    if (page->textSize > 0) {
        PixelatedLabel* text = PixelatedLabel::create(_(page->text), constants::STD_FONT(), page->textSize,
                                                      engine::Size(240, 300), engine::TextHAlignment::Center);
        text->setPosition(c + engine::Point(0, page->textY));
        firstPageNode->addChild(text, 2);
    } else {
        firstPageNode->addChild(make200x300Label(_(page->text), c + engine::Point(0, page->textY)), 2);
    }
    // Checked after the headline and the text are in place, so a page without its button still
    // explains the building.
    if (!PopupSwitchTable::maker(page->popupId)) {
        // Its screen is not built: no button that would open nothing.
        return true;
    }

    engine::MenuCallback action;
    // There is no default case, so a compiler that warns about switches can point out an Action
    // without one. Such a value would leave the callback empty.
    switch (page->action) {
    case Action::Gallery:
        action = [this](engine::Ref* sender) {
            if (CityScreen* city = getCityScreen()) {
                city->showGallery(sender);
            }
        };
        break;
    case Action::MostWanted:
        action = engine::menuCallback(this, &BuildingInfo::openMostWantedGallery);
        break;
    case Action::SecretJobs:
        action = engine::menuCallback(this, &BuildingInfo::showSecretJobInfo);
        break;
    case Action::SpecialJobs:
        action = engine::menuCallback(this, &BuildingInfo::accessSpecialJobsGallery);
        break;
    case Action::Achievements:
        action = engine::menuCallback(this, &BuildingInfo::accessAchievement);
        break;
    case Action::GuestList:
        action = engine::menuCallback(this, &BuildingInfo::showGuestList);
        break;
    case Action::Missions:
        action = [this](engine::Ref*) {
            // Played before the city screen is looked up, so the tap is heard even if no popup
            // opens.
            engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
            if (CityScreen* city = getCityScreen()) {
                city->switchPopupLayers(PopupId::MissionMenu, nullptr);
            }
        };
        break;
    }
    engine::MenuItemSprite* button = specialButton(kSpecialButtonStyle, action);
    button->setPosition(0, 0);
    if (page->blinks) {
        // Only the normal image blinks; the pressed image keeps its colour.
        pagelabels::blinkForEver(button->getNormalImage(), kPressedTint);
    }
    // The button sits at the menu's origin, so the menu's position alone places it.
    engine::Menu* menu = engine::Menu::createWithItem(button);
    menu->setPosition(c + engine::Point(0, page->menuY));
    firstPageNode->addChild(menu, 2, page->menuTagged ? ACTION_MENU_TAG : engine::kInvalidTag);
    // The caption belongs to the page and not to the button, so it has its own offset and a higher
    // z to stay readable on top. For type 34 it lies at -117 and the menu at -121.
    PixelatedLabel* caption = PixelatedLabel::create(_(page->caption), constants::STD_FONT(), kCaptionSize);
    caption->setPosition(c + engine::Point(0, page->captionY));
    firstPageNode->addChild(caption, 3, page->captionTagged ? CAPTION_TAG : engine::kInvalidTag);
    return true;
}

// The popup is named here and again in the row for type 56. Changing only the row would alter when
// the button is offered, not what it opens.
void BuildingInfo::openMostWantedGallery(engine::Ref*)
{
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::CreditsGallery, nullptr);
    }
}

void BuildingInfo::accessSpecialJobsGallery(engine::Ref*)
{
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::SpecialJobsGallery, nullptr);
    }
}

void BuildingInfo::accessAchievement(engine::Ref*)
{
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::AchievementGallery, nullptr);
    }
}

// Serves the row for type 34. Like the mission callback, it plays the sound first and then looks
// for the city screen.
void BuildingInfo::showGuestList(engine::Ref*)
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::GuestList, nullptr);
    }
}

// Opens the same popup that the row for type 95 checks for a maker, so the button is not offered
// without one.
void BuildingInfo::showSecretJobInfo(engine::Ref*)
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::SecretJobInfo, nullptr);
    }
}
