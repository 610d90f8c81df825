/*
 * Carries out what the player does to a building from its popup: moving, removing, painting,
 * flipping and upgrading it. BuildingActionRules decides whether a removal or an upgrade may
 * happen; the methods here turn its answer into an alert, a question on the city screen or a
 * redraw. A question disables the popup's menu once its banner is up, so each way of answering
 * must either close the popup or enable the menu again. An upgrade consults the rules twice,
 * before the question and after Yes, and then rebuilds its block from the terrain's new level.
 */
#include "city/BuildingInfo.h"

#include "city/BuildingActionRules.h"
#include "city/BuildingPaintInfo.h"
#include "city/Terrain.h"
#include "engine/actions/CallFunc.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <string>

// Move, delete, paint, flip and upgrade from the building popup.

namespace {

// Both ends count: paintButton goes on for types 1001 and 1100 and returns without a popup for
// 1000 and 1101.
constexpr int kFirstPaintableResidence = 1001;
constexpr int kLastPaintableResidence = 1100;
constexpr int kMaxBuildingLevel = Terrain::MAX_BUILDING_LEVEL;
constexpr int kPaintPopupType = 5;
constexpr int kPaintPopupZ = 99;
// confirmBuildingUpgrade finds the working time label in pagePanel by this tag. A label without it
// keeps its old text after an upgrade.
constexpr int kWorkingTimeTag = 900;
constexpr int kUpgradeLabelZ = 3;
constexpr int kRemovalBannerKind = 2;
constexpr int kUpgradeBannerKind = 0;
constexpr int kUpgradeBannerZ = 99;
constexpr float kRemovalDelay = 0.1f;
constexpr float kUpgradeTextSize = 14;
constexpr float kUpgradeButtonTextSize = 12;
const engine::Color3B kPressedTint{124, 124, 124};

// The text is translated here, so callers such as showMutationRefusal hand over the plain key.
void alert(const std::string& text)
{
    auto* payload = engine::Dictionary::create();
    payload->setObject(engine::String::create(_(text)), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", payload);
}

// A null result becomes an empty string, so callers can put it into a label or a format without
// testing it.
std::string timeText(int seconds)
{
    engine::String* text = SharedData::ConvertTimeToString(seconds);
    return text ? text->getStdString() : std::string();
}

PixelatedLabel* upgradeLabel(const std::string& text, const engine::Size& box, const engine::Point& at)
{
    PixelatedLabel* label =
        PixelatedLabel::create(text, constants::STD_FONT(), kUpgradeTextSize, box, engine::TextHAlignment::Center);
    label->setPosition(at);
    return label;
}

// A question of the city screen (tag 401), in place of the one it shows.
DropdownUI* askOnCityScreen(CityScreen* city, const std::string& text, int kind, DropdownUIDelegate* delegate, int z)
{
    // Null tells the caller that no question was put. Callers disable the menu only on a non-null
    // result, so the popup stays usable.
    if (!city) {
        return nullptr;
    }
    // The new banner is made before the old one is touched, so a failure here leaves the question
    // already showing in place.
    DropdownUI* banner = DropdownUI::createDropdownWithText(text, DropdownUI::kQuestionType, kind, false, delegate);
    if (!banner) {
        return nullptr;
    }
    if (auto* old = engine::dynamicCast<DropdownUI>(city->cityLayer()->getChildByTag(CityScreen::kQuestionTag))) {
        // The old one slides out; only the new one answers to the tag.
        old->setTag(engine::kInvalidTag);
        old->closeSelf();
    }
    city->cityLayer()->addChild(banner, z, CityScreen::kQuestionTag);
    return banner;
}

} // namespace

void BuildingInfo::showAlert(const std::string& text)
{
    alert(text);
}

// Returns true only when the banner is up and the menu disabled. From then on `onYes` has the duty
// of enabling the menu again, as both confirm methods do on every path. The popup is also the
// banner's delegate, which is how dropdownNo can answer for it.
bool BuildingInfo::askOnCity(const std::string& text, int background, void (BuildingInfo::*onYes)(), int z)
{
    DropdownUI* banner = askOnCityScreen(getCityScreen(), text, background, this, z);
    if (!banner) {
        return false;
    }
    DisableMenu();
    // The answer holds the popup, so a late Yes never finds it gone.
    banner->updateYesSelector(engine::CallFuncO::create(
        [onYes](engine::Node*, engine::Ref* popup) {
            // The action hands the popup back as a plain Ref, so it must be cast before the member
            // pointer can be called on it.
            if (auto* info = engine::dynamicCast<BuildingInfo>(popup)) {
                (info->*onYes)();
            }
        },
        this));
    return true;
}

void BuildingInfo::moveButton(engine::Ref*)
{
    if (currentPage == REPAIR_PAGE) {
        return;
    }
    // The terrain and the city are read from this popup, so the move starts before closeSelf.
    BuildingPaintInfo::startMove(terrain, true, getCityScreen());
    closeSelf();
}

// One button does two jobs, and the visibility of the ABOUT label picks between them. When it
// shows, the STATS panels give way to the about page. Otherwise the rules are asked: Nothing ends
// silently, Ask puts the question, and any other answer is shown as a refusal.
void BuildingInfo::deleteButton(engine::Ref*)
{
    // On the Town Hall's STATS page the button reads ABOUT.
    engine::LabelTTF* about = bottomLabel(DELETE_TAG, ABOUT_LABEL_TAG);
    if (about && about->isVisible()) {
        showBackBtn();
        removePanels();
        if (engine::LabelTTF* more = bottomLabel(STATS_TAG, MORE_LABEL_TAG)) {
            more->setVisible(false);
        }
        // This also changes what the button does: with the label hidden, the test above fails and
        // a press goes on to the removal rules.
        about->setVisible(false);
        currentPage = ABOUT_PAGE;
        createAboutPanel();
        return;
    }
    using BuildingActionRules::Removal;
    const Removal may = BuildingActionRules::mayRemove(terrain, deletable);
    if (may == Removal::Nothing) {
        return;
    }
    if (may != Removal::Ask) {
        alert(BuildingActionRules::refusalMessage(may));
        return;
    }
    // Unlike askOnCity, this sets no Yes action of its own, so the answer comes through the
    // delegate's dropdownYes.
    if (askOnCityScreen(getCityScreen(), _("CONFIRM REMOVAL?"), kRemovalBannerKind, this, CityScreen::kBannerZ)) {
        DisableMenu();
    }
}

// Belongs to the removal question; the upgrade and altar questions attach their own action in
// askOnCity. The removal runs a tenth of a second later instead of inside the banner's call, and
// the menu stays disabled until then.
void BuildingInfo::dropdownYes()
{
    scheduleOnce([this](float) { callBlockForDropdownYes(); }, "callBlockForDropdownYes", kRemovalDelay);
}

// Gives back the menu that deleteButton or askOnCity disabled.
void BuildingInfo::dropdownNo()
{
    EnableMenu();
}

void BuildingInfo::callBlockForDropdownYes()
{
    // The terrain is taken from the popup, so it is removed before the popup closes. The menu
    // needs no enabling, as the popup goes with it.
    BuildingActionRules::remove(terrain);
    closeSelf();
}

void BuildingInfo::paintButton(engine::Ref*)
{
    // A missing terrain counts as type 0, which falls outside the range and ends the call.
    const int type = terrain ? terrain->getType() : 0;
    if (type < kFirstPaintableResidence || type > kLastPaintableResidence) {
        return;
    }
    // Made before the menu is disabled and the layer hidden, so that a failure leaves this popup
    // as it was.
    BuildingPaintInfo* paint = BuildingPaintInfo::createPopup(kPaintPopupType, false, getDelegate(), *this);
    if (!paint) {
        return;
    }
    DisableMenu();
    hideLayer();
    addChild(paint, kPaintPopupZ);
}

void BuildingInfo::toggleBuildingFlip(engine::Ref*)
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    if (terrain) {
        terrain->flipOrSetBuilding(true);
    }
}

// Builds the whole block afresh from the terrain's present level, so it can be called again after
// each upgrade. Everything hangs on upgradeBlock, and removing that one node clears the old text
// and button together.
void BuildingInfo::addBuildingUpgradeInfo()
{
    if (upgradeBlock) {
        upgradeBlock->removeFromParentAndCleanup(true);
        // Cleared at once because the return for a missing terrain would otherwise leave a pointer
        // to a removed node.
        upgradeBlock = nullptr;
    }
    if (!terrain) {
        return;
    }
    upgradeBlock = engine::Node::create();
    addChild(upgradeBlock, UPGRADE_Z);
    const engine::Point c = getCenter();
    const int level = terrain->getBuildingLevel();

    PixelatedLabel* current = PixelatedLabel::create(Utilities::fillFormat(_("CURRENT LEVEL: %i"), {std::to_string(level)}),
                                                     constants::STD_FONT(), kUpgradeTextSize);
    current->setPosition(c + engine::Point(0, -25));
    upgradeBlock->addChild(current);

    // At the top level there is no next time, cost or button to show, so the block ends here and
    // offers no way into buildingUpgrade.
    if (level >= kMaxBuildingLevel) {
        upgradeBlock->addChild(upgradeLabel(_("FULLY UPGRADED!"), {200, 300}, c + engine::Point(0, -205)));
        return;
    }
    const std::string next = timeText(terrain->getNextBuildingUpgradeLevelStimulateTime());
    upgradeBlock->addChild(upgradeLabel(Utilities::fillFormat(_("NEXT LEVEL\nWORKING TIME : %s"), {next}), {200, 300},
                                        c + engine::Point(0, -205)));

    // Both states use the same frame and differ only by the tint, so the pressed one is a sprite
    // of its own.
    engine::Sprite* pressed = PixelatedSprite::createWithSpriteFrameName("SpeedUpbtn.png");
    pressed->setColor(kPressedTint);
    engine::MenuItemSprite* button =
        engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName("SpeedUpbtn.png"), pressed,
                                       engine::menuCallback(this, &BuildingInfo::buildingUpgrade));
    engine::Menu* menu = engine::Menu::createWithItem(button);
    menu->setPosition(c + engine::Point(0, -106));
    upgradeBlock->addChild(menu, 0, ACTION_MENU_TAG);
    PixelatedLabel* caption = PixelatedLabel::create(_("UPGRADE"), constants::STD_FONT(), kUpgradeButtonTextSize);
    caption->setPosition(c + engine::Point(0, -103));
    upgradeBlock->addChild(caption, kUpgradeLabelZ, CAPTION_TAG);

    const int cost = terrain->getNextBuildingUpgradeLevelCost();
    upgradeBlock->addChild(
        upgradeLabel(Utilities::fillFormat(_("COST : %iu"), {std::to_string(cost)}), {200, 20}, c + engine::Point(0, -133)));
}

// First half of an upgrade: it only checks and asks. Nothing is spent until confirmBuildingUpgrade
// runs.
void BuildingInfo::buildingUpgrade(engine::Ref*)
{
    using BuildingActionRules::Upgrade;
    const Upgrade may = BuildingActionRules::mayAskUpgrade(*SharedData::getInstance(), terrain);
    if (may == Upgrade::Nothing) {
        return;
    }
    if (may == Upgrade::NotEnoughZenium) {
        if (CityScreen* city = getCityScreen()) {
            city->notEnoughAlert(CityScreen::kNotEnoughZenium);
        }
        return;
    }
    const int cost = terrain->getNextBuildingUpgradeLevelCost();
    askOnCity(Utilities::fillFormat(_("SPEND %du TO UPGRADE?"), {std::to_string(cost)}), kUpgradeBannerKind,
              &BuildingInfo::confirmBuildingUpgrade, kUpgradeBannerZ);
}

void BuildingInfo::confirmBuildingUpgrade()
{
    using BuildingActionRules::Upgrade;
    SharedData* game = SharedData::getInstance();
    // The rules decide again here, since the balance or the building may have changed while the
    // question was up.
    const Upgrade done = BuildingActionRules::upgrade(*game, terrain);
    if (done != Upgrade::Done) {
        if (done == Upgrade::NotEnoughZenium) {
            if (CityScreen* city = getCityScreen()) {
                city->notEnoughAlert(CityScreen::kNotEnoughZenium);
            }
        }
        // askOnCity disabled the menu, so a refused upgrade must enable it too, or the popup would
        // stay locked.
        EnableMenu();
        return;
    }
    // The label is there only when the open panel has one; with no panel or no such label this
    // step is skipped. The time is read after the upgrade, so it is the new level's.
    if (auto* time = pagePanel ? dynamic_cast<engine::LabelTTF*>(pagePanel->getChildByTag(kWorkingTimeTag)) : nullptr) {
        time->setString(timeText(game->ReturnStimulateTimerForTerrain(terrain)));
    }
    // Reads the raised level, so the next cost appears, or FULLY UPGRADED! once the top is
    // reached.
    addBuildingUpgradeInfo();
    EnableMenu();
}
