/*
 * Builds and keeps current the popup of one running splice. initPopup lays out the sprites, labels
 * and speed-up button, then hands over to updateProgressBar, which schedules itself again until
 * the clone's counter reaches its build time. Each refresh rewrites the time left and, when the
 * overlay animation disagrees with the counter, restarts it through doPinkOverlayActions. A
 * speed-up takes two steps: SpeedUpButton asks on the city screen, and SpeedUpNow moves the
 * counter on, which the next refresh notices. The refresh methods use the clone and the child
 * nodes unchecked, so initPopup must have succeeded first.
 */
#include "clones/HumanSplicing.h"

#include "clones/Human.h"
#include "clones/SpliceRules.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/services/AudioEngine.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"

#include <algorithm>
#include <cstdio>

namespace {

const engine::Color3B kFrameTint{0, 200, 229};
const engine::Color3B kTitleColour{170, 224, 0};
const engine::Color3B kDiscountColour{0, 255, 0};

using placed::label;

using placed::picture;

} // namespace

HumanSplicing* HumanSplicing::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    return createInitialised<HumanSplicing>(type, showBack, delegate, clone);
}

bool HumanSplicing::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    // The clone is tested before the base set-up, so a null clone is refused before anything is
    // built.
    if (!clone || !PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    clone_ = clone;
    SharedData* game = SharedData::getInstance();
    const engine::Point c = getCenter();

    PixelatedSprite* frame = picture("CharacterSplicingFrame.png", c);
    frame->setColor(kFrameTint);
    addChild(frame, 1);
    addChild(picture("ZenaraCorp.png", c + engine::Point(2, 165)), 2);
    addChild(picture("CharacterSplicingPortrait.png", c + engine::Point(2, -10)), 2);
    PixelatedLabel* title = label(_("SUCCESS!"), 16, c + engine::Point(0, 90));
    title->setColor(kTitleColour);
    addChild(title, 6);
    addChild(label(_("GENETIC MATCH FOUND"), 10, c + engine::Point(0, 78)), 6);
    statusLabel_ = label(_("SPLICING..."), 16, c + engine::Point(0, -85));
    addChild(statusLabel_, 7);
    timeLabel_ = label(_("TIME REMAINING : "), 10, c + engine::Point(0, -100));
    textcolour::mute(timeLabel_);
    addChild(timeLabel_, 7);
    // The cast drops the fraction, so a discount of 0.9 counts as 0 and shows no label.
    // discountLabel_ then stays null, and getDiscountLabel returns null.
    const int discount = static_cast<int>(game->getBuildingTimeDiscount());
    if (discount > 0) {
        char text[64];
        std::snprintf(text, sizeof text, _("DISCOUNT : %i%%").c_str(), discount);
        discountLabel_ = label(text, 10, c + engine::Point(0, -112));
        discountLabel_->setColor(kDiscountColour);
        addChild(discountLabel_, 7);
    }

    // Both overlay pieces are anchored at their bottom middle. Scaling in Y therefore stretches
    // the body upwards from a fixed lower edge, while the top piece is moved to ride on it.
    overlay_ = picture("CharacterSplicingBGoverlay2.png", c + engine::Point(-1, kOverlayBottom));
    overlay_->setAnchorPoint({0.5f, 0});
    addChild(overlay_, 0);
    overlayTop_ = picture("CharacterSplicingBGoverlay2Top.png", c + engine::Point(-1, kOverlayBottom));
    overlayTop_->setAnchorPoint({0.5f, 0});
    addChild(overlayTop_, 0);

    engine::MenuItemImage* speedUp = engine::MenuItemImage::create(
        "SpeedUpbtn.png", "SpeedUpbtn_pressed.png", engine::menuCallback(this, &HumanSplicing::SpeedUpButton));
    speedUpMenu_ = engine::Menu::createWithItem(speedUp);
    speedUpMenu_->setPosition(c + engine::Point(0, -170));
    addChild(speedUpMenu_, 9);
    char price[64];
    // The label keeps the price read when the page opens; SpeedUpButton reads it again when
    // pressed.
    std::snprintf(price, sizeof price, _("SPEED UP! %du").c_str(), SharedData::ReturnBuxCostForSplicingSpeedUp());
    priceLabel_ = label(price, 12, c + engine::Point(0, -167));
    addChild(priceLabel_, 10);

    if (game->getTutorialCount() == kTutorialHideSpeedUpStep ||
        game->getTutorialCount() == kTutorialFreeSpeedUpStep) {
        // The tutorial's speed-up is the clone popup's free one: the paid
        // one would do nothing here, so it is not offered.
        priceLabel_->setVisible(false);
        speedUpMenu_->setVisible(false);
        if (game->getTutorialCount() == kTutorialHideSpeedUpStep) {
            if (CityScreen* layer = getCityScreen()) {
                layer->clearTutorial();
                layer->doTutorial();
            }
        }
    }
    // This comes last because it needs the clone, the time label and both overlays. It also starts
    // the chain of refreshes.
    updateProgressBar();
    return true;
}

// Sets the overlay to the share of the splice already done, then animates it to full height over
// the time left. With a build time of 600 and a counter of 150 the scale is 0.25, the top piece
// starts at -148 + 0.25 * 276 = -79, and both actions last 450 seconds. Earlier actions must be
// stopped first, or two would drive the same sprite.
void HumanSplicing::doPinkOverlayActions()
{
    const float buildTime = clone_->getBuildTime();
    const float counter = clone_->getBuildTimeCounter();
    // Our art is drawn per design point, so the overlay is never halved for
    // a content scale of 2.
    const float r = buildTime > 0 ? std::clamp(counter / buildTime, 0.0f, 1.0f) : 1.0f;
    const engine::Point c = getCenter();
    overlay_->setScaleY(r);
    overlayTop_->setPosition(c + engine::Point(-1, kOverlayBottom + r * kOverlayHeight));
    // A counter already past the build time gives 0 here, not a negative duration.
    const float left = std::max(0.0f, buildTime - counter);
    engine::Action* grow = engine::ScaleTo::create(left, 1, 1);
    grow->setTag(kOverlayScaleTag);
    overlay_->runAction(grow);
    engine::Action* ride = engine::MoveTo::create(left, c + engine::Point(-1, kOverlayBottom + kOverlayHeight));
    ride->setTag(kOverlayTopMoveTag);
    overlayTop_->runAction(ride);
}

void HumanSplicing::updateProgressBar()
{
    // Once the end has been handled, later calls do nothing, so the page is settled a single time.
    if (ended_) {
        return;
    }
    // JobDiscoveryRules::countSplices sets both values to 0 when it ends a splice, so a build time
    // of 0 also means finished.
    if (clone_->getBuildTime() > 0 && clone_->getBuildTimeCounter() < clone_->getBuildTime()) {
        const int left = static_cast<int>(clone_->getBuildTime() - clone_->getBuildTimeCounter());
        engine::String* time = SharedData::ConvertTimeToString(left);
        timeLabel_->setString(_("TIME REMAINING : ") + (time ? time->getStdString() : std::string()));
        // -1 can't equal a time left, so the first refresh, with no action running yet, starts the
        // animation.
        int animated = -1;
        if (auto* grow = dynamic_cast<engine::ActionInterval*>(overlay_->getActionByTag(kOverlayScaleTag))) {
            animated = static_cast<int>(grow->getDuration() - grow->getElapsed());
        }
        // A jump in the counter shows up here: if the action has 900 seconds to go and the clone
        // only 300, the old pair is stopped and a new one starts from the clone's figures.
        if (animated != left) {
            overlay_->stopActionByTag(kOverlayScaleTag);
            overlayTop_->stopActionByTag(kOverlayTopMoveTag);
            doPinkOverlayActions();
        }
        scheduleOnce([this](float) { updateProgressBar(); }, "updateProgressBar", kRefreshSeconds);
        return;
    }
    // The splice has ended; the loop has handed the clone its discovery.
    // Only the page is left to settle: this tick never completes it.
    ended_ = true;
    engine::Array* all = SharedData::getInstance()->getAllHuman();
    if (all && all->containsObject(clone_)) {
        EnableMenu();
        return;
    }
    if (all) {
        all->addObject(clone_);
    }
    // The close is scheduled, not called directly, because initPopup can reach this line while the
    // page is still being set up.
    scheduleOnce([this](float) { closeSelf(); }, "closeEnded", 0);
}

// Only puts the question, with the menus off until it is answered. The splice itself is advanced
// in SpeedUpNow.
void HumanSplicing::SpeedUpButton(engine::Ref*)
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    DisableMenu();
    if (CityScreen* city = getCityScreen()) {
        city->addZeniumMessage(1, SharedData::ReturnBuxCostForSplicingSpeedUp());
    }
}

void HumanSplicing::SpeedUpNow()
{
    SharedData* game = SharedData::getInstance();
    if (game->getTutorialCount() == kTutorialFreeSpeedUpStep) {
        return;
    }
    // The "SpeedUpSplicing" analytics event goes here once analytics are
    // built.
    // The splice's "done" reminder would come after the splice: it goes.
    SpliceRules::speedUp(clone_, kFinishNow);
    engine::AudioEngine::getInstance().playEffect("recharge_05.mp3");
    EnableMenu();
    // Hidden as well as re-enabled, so that the same splice is not offered a second paid speed-up.
    speedUpMenu_->setVisible(false);
}

void HumanSplicing::backToPrevScreen()
{
    PopupUIBase::backToPrevScreen();
    if (CityScreen* city = getCityScreen()) {
        city->switchPopupLayers(PopupId::BuildingInfo, nullptr);
    }
}

void HumanSplicing::DisableMenu()
{
    // The speed-up menu exists after initPopup, but the close button may be absent and is checked.
    speedUpMenu_->setTouchEnabled(false);
    if (engine::Menu* close = getCloseBtn()) {
        close->setTouchEnabled(false);
    }
}

void HumanSplicing::EnableMenu()
{
    // Later, so that the touch that answered the question does not reach them.
    scheduleOnce([this](float) { enableTouchNow(); }, "enableMenu", kReenableSeconds);
}

void HumanSplicing::enableTouchNow()
{
    speedUpMenu_->setTouchEnabled(true);
    if (engine::Menu* close = getCloseBtn()) {
        close->setTouchEnabled(true);
    }
}
