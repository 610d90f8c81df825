/*
 * Decides what a tap on a map cell leads to. handleTerrainTap drops drags, offers the cell to
 * placementTap and hands what that declines to idleTap, which deals with icons, the visit gift or
 * the way to a popup. gameUIPopUp then applies the tutorial's limits, and switchUI stores the
 * place in SharedData, where the popup switch finds it, and picks a popup from the cell's status.
 * The remaining methods record the gift, run the arrival centre's flash and switch the currency on
 * display.
 */
#include "shell/MainGameLayer.h"
#include "shell/TutorialUI.h"

#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "ui/DropdownUI.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>

// What a tap on a map cell does: the placement modes first, then, when
// none of them takes it, the cell's own action or popup.

namespace {

constexpr const char* kTapSound = "tap_03.mp3";

// Popup ids of the switch.

constexpr int kArrivalCenter = building::ARRIVAL_CENTER;
constexpr int kMine = building::ZENIUM_MINE;
// The telephone company holds a visit's daily gift.
constexpr int kFriendsGiftBuilding = building::TELEPHONE_COMPANY;
constexpr int kResidence = 1001;

// Tutorial steps the taps know.
constexpr int kTutorialFirstBuilding = 3;
constexpr int kTutorialResidence = 4;
constexpr int kTutorialTownHall = 5;
constexpr int kTutorialArrivals = 7;
constexpr int kTutorialMineOpen = 15;
constexpr int kTutorialMineAgain = 16;
const engine::Point kTutorialFirstCell{-1, -1};
// This cell is refused in the residence step even though its type may match.
const engine::Point kTutorialTakenResidenceCell{0, -2};
const engine::Point kArrivalCenterCells[] = {{-3, 0}, {-2, 0}};

void playTap() { engine::AudioEngine::getInstance().playEffect(kTapSound); }

void stopSelectionFlash(Terrain* cell)
{
    if (engine::Sprite* fill = cell->getSelectionFill()) {
        fill->stopAllActions();
    }
}

} // namespace

bool MainGameLayer::handleTerrainTap(Terrain* cell)
{
    if (!cell) {
        return false;
    }
    // A drag that came back to where it started is no tap for the cells:
    // it never places, stimulates or opens anything.
    if (!isSmallDrag()) {
        return false;
    }
    // The handlers below may take the cell off the map, so it is held until they are done. Each
    // case must reach the release, so none of them may return from inside the switch.
    cell->retain();
    bool exit = false;
    switch (placementTap(cell)) {
    case TapOutcome::Exit:
        exit = true;
        break;
    case TapOutcome::Done:
        break;
    case TapOutcome::NotMine:
        exit = idleTap(cell);
        break;
    }
    cell->release();
    return exit;
}

bool MainGameLayer::idleTap(Terrain* cell)
{
    SharedData* game = SharedData::getInstance();
    // An icon pressed at touch-down takes the tap.
    if (Terrain* pressed = pressedCell_) {
        // The pressed cell answers here, not the one passed in. On a visit it can only give its
        // tree reward; at home its icon comes first and its popup second. The tap is used up in
        // either case.
        if (isVisiting_) {
            if (pressed->getRewardIndex() >= 0) {
                pressed->collectTreeRewardOnVisit();
            }
        } else if (!cellIconTap(pressed)) {
            gameUIPopUp(pressed->getLocation());
        }
        return true;
    }
    const int step = game->getTutorialCount();
    if (step == kTutorialFirstBuilding) {
        // During this step a tap on any cell but (-1, -1) is swallowed. The tapped cell itself is
        // compared, before a paired cell is exchanged for its main one.
        if (!Utilities::pointEqualToPoint(cell->getLocation(), kTutorialFirstCell)) {
            return true;
        }
        stopSelectionFlash(cell);
    }
    // A tap on a secondary cell counts for the main cell it is paired with. If the lookup finds
    // none, the tapped cell is kept.
    if (!cell->isMainCell()) {
        if (Terrain* main = game->ReturnTerrainWithLocation(cell->getPairedTerrain())) {
            cell = main;
        }
    }
    if (!isVisiting_) {
        if (cellIconTap(cell)) {
            return false;
        }
        // In this step other buildings open nothing, though their icons have already had their
        // chance above.
        if (step == kTutorialArrivals && cell->getType() != kArrivalCenter) {
            return true;
        }
        gameUIPopUp(cell->getLocation());
        return false;
    }
    if (cell->getType() != kFriendsGiftBuilding) {
        return false;
    }
    // Up to state 6 the gift is given without looking at the stored flag. From 7 on the flag must
    // still be 0 and a gift date set; receiveGiftFromVisiting sets the flag to 1, so a further tap
    // then gives nothing.
    if (game->getVisitTutorialState() <= 6) {
        receiveGiftFromVisiting(cell);
        // The visit tutorial's next state comes with the visit tutorial.
        return false;
    }
    if (engine::UserDefault::getInstance().getIntegerForKey("shouldGiftState") == 0 && game->getDateGiftSet() != 0) {
        receiveGiftFromVisiting(cell);
    }
    return false;
}

bool MainGameLayer::cellIconTap(Terrain* cell)
{
    // One tap serves one icon, with the stimulate icon first: a cell that also has a reward keeps
    // it for a later tap.
    if (cell->getIconEventStimulateAvailable()) {
        // The icon goes with the tap, so that a second tap starts nothing.
        cell->removeIconEvent(Terrain::STIMULATE_ICON);
        cell->StartStimulateTimer();
        return true;
    }
    // Index 0 is a valid reward; only a negative index means there is none.
    if (cell->getRewardIndex() >= 0) {
        cell->collectReward();
        return true;
    }
    return false;
}

void MainGameLayer::gameUIPopUp(const engine::Point& location)
{
    SharedData* game = SharedData::getInstance();
    // A popup already open, touches switched off or a drag ends the tap before any tutorial hint
    // is cleared.
    if (gameUIPopUp_ || !isTouchApplied() || disableTouchForTerrain_ || !isSmallDrag()) {
        return;
    }
    Terrain* cell = game->ReturnTerrainWithLocation(location);
    if (!cell) {
        return;
    }
    engine::Node* world = getChildByTag(kWorldLayerTag);
    auto removeWorldHand = [world] {
        if (world) {
            world->removeChildByTag(kTutorialHandTag);
        }
    };
    // Each tutorial step checks the place before it changes anything, so a tap elsewhere leaves
    // the hand and the running hint as they are.
    switch (game->getTutorialCount()) {
    case kTutorialFirstBuilding:
        if (cell->getType() != 0) {
            return;
        }
        // The box gives way to the build chooser and its placement banner.
        if (tut_) {
            tut_->CloseAlertPopup();
        }
        stopActionByTag(kTutorialActionTag);
        removeWorldHand();
        switchUI(location);
        return;
    case kTutorialResidence:
        if (cell->getType() != kResidence || Utilities::pointEqualToPoint(location, kTutorialTakenResidenceCell)) {
            return;
        }
        stopActionByTag(kTutorialActionTag);
        removeWorldHand();
        switchUI(location);
        return;
    case kTutorialTownHall:
        if (!Utilities::pointEqualToPoint(location, kTutorialFirstCell)) {
            return;
        }
        // The flag goes up before the popup is asked for, so another tap is turned away by the
        // check at the top of this method.
        gameUIPopUp_ = true;
        disableTouch();
        switchUI(location);
        return;
    // Step 7 is absent from this list and takes the default branch; idleTap has its own limit for
    // it.
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 17:
        if (!Utilities::pointEqualToPoint(location, kArrivalCenterCells[0]) && !Utilities::pointEqualToPoint(location, kArrivalCenterCells[1])) {
            return;
        }
        gameUIPopUp_ = true;
        disableTouch();
        switchUI(location);
        removeArrivalCenterFlash();
        return;
    case kTutorialMineOpen:
    case kTutorialMineAgain:
        if (cell->getType() != kMine) {
            return;
        }
        gameUIPopUp_ = true;
        removeWorldHand();
        disableTouch();
        switchUI(location);
        stopActionByTag(kTutorialActionTag);
        return;
    default:
        // A pressed event icon of the HUD holds the map taps back.
        if (!se_buttonSelected()) {
            switchUI(location);
        }
        return;
    }
}

void MainGameLayer::switchUI(const engine::Point& location)
{
    SharedData* game = SharedData::getInstance();
    // The place is stored before a popup is requested, because the popup switch reads it from the
    // game state through chosenLocation.
    game->setLocation(location);
    Terrain* cell = game->ReturnTerrainWithLocation(location);
    if (!cell) {
        return;
    }
    switch (cell->getStatus()) {
    case 0:
    case 1:
        playTap();
        // In the arrivals step the tap is heard, but the build menu stays shut.
        if (game->getTutorialCount() != kTutorialArrivals) {
            switchPopupLayers(PopupId::BuildMenu, nullptr);
        }
        return;
    case 2:
        playTap();
        // The counter rises towards the build time: 30 of 60 shows the construction popup, 60 of
        // 60 counts as finished. A finished cell that holds nothing offers the build menu instead.
        if (cell->getBuildTimeCounter() < cell->getBuildTime()) {
            switchPopupLayers(PopupId::BuildingConstructingInfo, nullptr);
        } else {
            switchPopupLayers(cellHoldsNothing(cell) ? PopupId::BuildMenu : PopupId::BuildingInfo, nullptr);
        }
        return;
    default:
        return;
    }
}

void MainGameLayer::receiveGiftFromVisiting(Terrain* cell)
{
    // The cell matters only for the effects; the gift is recorded without one too.
    if (cell) {
        cell->hideIcon();
        cell->runSparkleAnimation();
    }
    engine::UserDefault& defaults = engine::UserDefault::getInstance();
    defaults.setIntegerForKey("shouldGiftState", 1);
    // The visited town's id is copied under a key of its own, so the gift keeps its sender when
    // the temporary key is next overwritten.
    defaults.setStringForKey("GiftFromUID", defaults.getStringForKey("tmpuidtovisit"));
    defaults.flush();
    addBanner(_("A GIFT HAS BEEN SENT TO YOUR TOWN!"), DropdownUI::kLongNoticeType, 1, true, this, kBannerZ,
              kNoticeTag, false);
}

void MainGameLayer::flashArrivalCenter()
{
    engine::Array* cells = SharedData::getInstance()->getAllTerrain();
    if (!cells) {
        return;
    }
    for (engine::Ref* object : *cells) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        // Only the main cell is flashed, so a building spread over several cells is not started
        // more than once.
        if (cell && cell->getType() == kArrivalCenter && cell->isMainCell()) {
            cell->flashBuilding();
        }
    }
}

void MainGameLayer::removeArrivalCenterFlash()
{
    engine::Array* cells = SharedData::getInstance()->getAllTerrain();
    if (!cells) {
        return;
    }
    for (engine::Ref* object : *cells) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        if (!cell || cell->getType() != kArrivalCenter || !cell->isMainCell()) {
            continue;
        }
        if (engine::Sprite* building = cell->getBuilding()) {
            building->stopAllActions();
            // Stopping the action alone could leave the sprite in a tint from the middle of the
            // flash; white restores its own colours.
            building->setColor(engine::Color3B(255, 255, 255));
        }
    }
}

void MainGameLayer::toggleBuxMuzenium()
{
    SharedData* game = SharedData::getInstance();
    if (!game->isAltarBuilt()) {
        // Muzenium comes with the Altar. The toggle flipped its picture as it
        // was pressed: put it back. It stays enabled, so that it works once
        // the Altar stands without the screen being built again.
        if (currencyToggle_) {
            currencyToggle_->setSelectedIndex(showingMuzenium_ ? 1 : 0);
        }
        return;
    }
    // The flip comes first, so that the balance, the text format and the cached amount below all
    // belong to the same currency.
    showingMuzenium_ = !showingMuzenium_;
    const long long balance = showingMuzenium_ ? game->getMuzenium() : game->getBux();
    char text[64];
    // The translated text serves as the format string, so every translation has to keep exactly
    // one %s.
    std::snprintf(text, sizeof text, (showingMuzenium_ ? _("%sMu") : _("%su")).c_str(),
                  SharedData::formatThousands(static_cast<double>(balance)).c_str());
    if (zeniumLabel_) {
        zeniumLabel_->setString(text);
    }
    // The cache holds the plain number behind the label, and has to change along with the currency
    // shown.
    cachedCurrencyAmount_ = balance;
}
