/*
 * Shows the popup for a vacant position, with the job's name, its formula and a button that sells
 * the formula's reveal for Zenium. A tap runs from RecipeHint, which turns away formulas that are
 * not for sale, to getConfirmation, which checks the balance and puts a question on the city
 * layer; the answer returns through dropdownYes or dropdownNo. The popup's buttons are held from
 * the question until shortly after its answer. The terrain cell is not stored but looked up from
 * the location whenever it is needed.
 */
#include "clones/HintInfo.h"

#include "city/Terrain.h"
#include "clones/HintRules.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/services/NotificationCenter.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>

namespace {

constexpr float kTextSize = 14;
constexpr float kTitleSize = 16;
constexpr float kPriceSize = 24;
constexpr int kConfirmationKind = 0; // the green question bar
const engine::Color3B kHelpWantedColour{60, 246, 255};
const engine::Color3B kPressedTint{124, 124, 124};

using placed::label;

using placed::boxed;

using placed::picture;

std::string shownName(const std::string& name)
{
    // An empty name skips the translation and stays empty.
    if (name.empty()) {
        return name;
    }
    std::string text = _(name);
    Utilities::toUpper(text);
    return text;
}

std::string jobName(int job)
{
    engine::Array* names = SharedData::getInstance()->getJobNameArray();
    // Job numbers start at 1 and the array at 0, so job 5 is read from index 4. Zero and negative
    // numbers give an empty name and never reach the unsigned cast.
    auto* name = names && job > 0 ? engine::dynamicCast<engine::String>(names->objectAtIndex(static_cast<std::size_t>(job - 1)))
                                  : nullptr;
    return name ? shownName(name->getStdString()) : std::string();
}

// The message is translated here, so callers pass the untranslated text.
void alert(const char* message)
{
    auto* info = engine::Dictionary::create();
    info->setObject(engine::String::create(_(message)), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", info);
}

} // namespace

HintInfo* HintInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int job,
                                const engine::Point& location)
{
    return createInitialisedFor<HintInfo>(nullptr, location, type, showBack, delegate, job);
}

HintInfo::~HintInfo() = default;

std::string HintInfo::formulaText(int job)
{
    const HintRules::Parents parents = HintRules::formulaParents(job);
    // Untranslated parents Cook and Pilot give COOK on the first line and + PILOT on the second.
    return Utilities::fillFormat("%s\n + %s", {shownName(parents.first), shownName(parents.second)});
}

Terrain* HintInfo::cell() const { return HintRules::recordCellAt(location); }

bool HintInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int job)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    // Location and job number are set before the button is built: cell() searches by the one,
    // getRevealButton by the other.
    location = getTargetLocation();
    jobNumber = job;
    const engine::Point c = getCenter();

    addChild(picture("HintPerson.png", c + engine::Point(0, 80)));
    addChild(picture("BusinessdescriptionBox.png", c + engine::Point(0, -90)), 1);

    PixelatedLabel* title = label(_("VACANT POSITION"), kTitleSize, c + engine::Point(0, 160));
    title->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    addChild(title, 2);
    PixelatedLabel* help = boxed(_("HELP WANTED. CREATE JOBS AT ARRIVAL CENTER."), kTextSize, {240, 40}, c);
    help->setColor(kHelpWantedColour);
    addChild(help, 2);
    addChild(label(_("JOB DESCRIPTION:"), kTextSize, c + engine::Point(0, -50)), 2);
    addChild(label(jobName(job), kTextSize, c + engine::Point(0, -65)), 2);
    addChild(label(_("FORMULA:"), kTextSize, c + engine::Point(0, -105)), 2);

    // A job the table gives no parents is not made by splicing: there is
    // nothing to sell.
    const bool spliced = HintRules::formulaParents(job).any();
    formulaLabel = boxed(spliced ? formulaText(job) : _("NOT MADE BY SPLICING"), kTextSize, {200, 40},
                         c + engine::Point(0, -135));
    addChild(formulaLabel, 2);

    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("RevealIdentity.png");
    pressed->setColor(kPressedTint);
    engine::MenuItemSprite* reveal = engine::MenuItemSprite::create(
        PixelatedSprite::createWithSpriteFrameName("RevealIdentity.png"), pressed,
        engine::menuCallback(this, &HintInfo::RecipeHint));
    reveal->setPosition(c + engine::Point(0, -125));
    // The tag is the job number plus an offset. RecipeHint subtracts the offset and
    // getRevealButton searches for the same sum, so the three must change together.
    reveal->setTag(job + HintRules::kRevealRecordOffset);
    // The two texts are children of the button: they hide with it, and their positions count from
    // the button and not from the popup's centre.
    reveal->addChild(label(_("REVEAL FORMULA?"), kTextSize, {107, 45}));
    // Sixteen bytes are enough for a 32-bit number: eleven characters at most, the u and the
    // closing zero make thirteen.
    char price[16];
    std::snprintf(price, sizeof price, "%du", HintRules::kRevealCost);
    reveal->addChild(label(price, kPriceSize, {107, 25}));
    // With nothing to sell the button is hidden, not left out, so revealMenu exists for
    // DisableMenu and enableNow, which use it without a null check.
    if (!HintRules::revealOffered(cell(), job)) {
        reveal->setVisible(false);
    }
    revealMenu = engine::Menu::createWithItem(reveal);
    revealMenu->setPosition(0, 0);
    addChild(revealMenu, kMenuZ);
    lastRequest = -1;
    return true;
}

engine::MenuItem* HintInfo::getRevealButton() const
{
    // A hidden button counts as none, so the result is null both when the reveal was not on offer
    // and after it has been bought.
    auto* button = revealMenu ? dynamic_cast<engine::MenuItem*>(
                                    revealMenu->getChildByTag(jobNumber + HintRules::kRevealRecordOffset))
                              : nullptr;
    return button && button->isVisible() ? button : nullptr;
}

void HintInfo::RecipeHint(engine::Ref* sender)
{
    auto* button = dynamic_cast<engine::Node*>(sender);
    // Without a usable sender the popup's own job is put through the same sum, so the subtraction
    // is right in both cases.
    const int job = (button ? button->getTag() : jobNumber + HintRules::kRevealRecordOffset) -
                    HintRules::kRevealRecordOffset;
    // Only a formula for sale leads on to a question; the other two cases end in an alert and
    // leave the buttons as they are.
    switch (HintRules::formulaAccess(job)) {
    case HintRules::FormulaAccess::Secret:
        alert("FORMULA IS SECRET");
        return;
    case HintRules::FormulaAccess::Lost:
        alert("FORMULA LOST");
        return;
    case HintRules::FormulaAccess::ForSale:
        getConfirmation(kRevealRequest);
        return;
    }
}

void HintInfo::getConfirmation(int request)
{
    lastRequest = request;
    CityScreen* city = getCityScreen();
    if (!city) {
        return;
    }
    // Saves asking a question that cannot be paid for; the balance is settled for good by
    // buyReveal in dropdownYes.
    if (!SharedData::getInstance()->enoughBux(HintRules::kRevealCost)) {
        city->notEnoughAlert(CityScreen::kNotEnoughZenium);
        return;
    }
    const std::string question = Utilities::fillFormat(_("SPEND %du?"), {std::to_string(HintRules::kRevealCost)});
    DropdownUI* banner =
        DropdownUI::createDropdownWithText(question, DropdownUI::kQuestionType, kConfirmationKind, false, this);
    if (!banner) {
        return;
    }
    // The city layer is shared and outlives this popup, so a question from before may still hold
    // the tag.
    if (auto* old = engine::dynamicCast<DropdownUI>(city->cityLayer()->getChildByTag(kQuestionTag))) {
        // Only the newest question answers to the tag.
        old->setTag(engine::kInvalidTag);
        old->closeSelf();
    }
    city->cityLayer()->addChild(banner, kQuestionZ, kQuestionTag);
    // Reached only with a banner up, since its answer is what gives the buttons back.
    DisableMenu();
}

void HintInfo::dropdownYes()
{
    // The balance may have changed while the question was up: nothing is
    // revealed unless the Zenium was really taken.
    if (!HintRules::buyReveal(cell(), jobNumber)) {
        if (CityScreen* city = getCityScreen()) {
            city->notEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        // The reveal button stays visible after a failed purchase, so the player can try again.
        EnableMenu();
        return;
    }
    // The formula has stood on the popup since initPopup, at nearly the same place as the button,
    // so hiding the button is all that is left to do here.
    if (engine::MenuItem* button = getRevealButton()) {
        button->setVisible(false);
    }
    EnableMenu();
}

void HintInfo::dropdownNo()
{
    EnableMenu();
}

void HintInfo::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    // The base class does its part first; then the city's popup switch is asked for BuildingInfo.
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::BuildingInfo, nullptr);
    }
}

void HintInfo::DisableMenu()
{
    // Drops a re-enable still waiting from an earlier answer, which would otherwise free the
    // buttons under the new question.
    unschedule("enableMenu");
    revealMenu->setTouchEnabled(false);
    // Back too: leaving now would leave the question behind.
    for (engine::Menu* menu : {getCloseBtn(), getBackBtn()}) {
        if (menu) {
            menu->setTouchEnabled(false);
        }
    }
}

// DisableMenu cancels the wait by the name enableMenu, so the two must keep using the same one.
void HintInfo::EnableMenu()
{
    // Later, so that the touch that answered the question does not reach them.
    scheduleOnce([this](float) { enableNow(); }, "enableMenu", kReenableSeconds);
}

void HintInfo::enableNow()
{
    // Has to cover the same menus as DisableMenu, or one of them would stay without touches after
    // the answer.
    revealMenu->setTouchEnabled(true);
    for (engine::Menu* menu : {getCloseBtn(), getBackBtn()}) {
        if (menu) {
            menu->setTouchEnabled(true);
        }
    }
}
