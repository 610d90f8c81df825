/*
 * Builds and runs the popup shown over a cell whose building is still under construction.
 * initPopup settles which cell it concerns, lays out the art and labels, and makes the first call
 * to updateProgressBar, which then repeats itself once a second. The bar grows by a running
 * action, and a refresh restarts that action when it disagrees with the cell's counter. Once the
 * counter reaches the build time the repeats stop, and handOver, scheduled for later, moves on
 * from the page as the tutorial step asks. A speed-up takes two calls: SpeedUpButton asks with the
 * menus off, and SpeedUpNow finishes the work and turns them on again.
 */
#include "city/BuildingConstructingInfo.h"

#include "city/ConstructionRules.h"
#include "city/Terrain.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/services/AudioEngine.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const engine::Color3B kFrameTint{115, 115, 115};
const engine::Color3B kDiscountColour{0, 255, 0};
// Above the centre: just over the first line of the name, and just under
// the top of the frame's inside.
constexpr float kNameTop = 10;
constexpr float kFrameInnerTop = 142;

using placed::label;


} // namespace

// The city and the place have to be set before initPopup runs, because it reads the place back
// through getTargetLocation().
BuildingConstructingInfo* BuildingConstructingInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                                                CityScreen* city, const engine::Point& location)
{
    return createInitialisedFor<BuildingConstructingInfo>(city, location, type, showBack, delegate);
}

// The cell is looked up on each call instead of being kept, so the page holds no pointer to it
// between refreshes. The result can be null.
Terrain* BuildingConstructingInfo::cell() const
{
    return SharedData::getInstance()->ReturnTerrainWithLocation(location_);
}

bool BuildingConstructingInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    SharedData* game = SharedData::getInstance();
    location_ = getTargetLocation();
    engine::AudioEngine::getInstance().playEffect("research_02.mp3");
    Terrain* site = cell();
    if (site) {
        // A cell that names a paired cell is exchanged for it, so the type and the counters come
        // from there. location_ changes too, because later calls of cell() start from it;
        // noLocation() means there is no pair.
        const engine::Point main = site->getPairedTerrain();
        if (main != SharedData::noLocation()) {
            location_ = main;
            site = cell();
        }
    }
    // With no cell the type counts as 0, which leaves out the construction yard picture.
    const int buildingType = site ? site->getType() : 0;
    const engine::Point c = getCenter();

    if (buildingType > 0) {
        // The site stands above the building's name, inside the frame: made
        // smaller when it is too tall for the room between them.
        PixelatedSprite* yard = PixelatedSprite::createWithSpriteFrameName("ConstructionYard_1.png");
        // The room is 142 - 10 = 132. A picture 176 high is scaled to 0.75, so half of it is 66
        // and its centre goes to 10 + 66 = 76, with its top exactly at 142. One 100 high keeps its
        // size and sits at 70, since 10 + 50 is lower than that.
        const float room = kFrameInnerTop - kNameTop;
        const float height = yard->getContentSize().height;
        if (height > room) {
            yard->setScale(room / height);
        }
        const float half = height * yard->getScaleY() / 2;
        yard->setPosition(c + engine::Point(0, std::max(70.0f, kNameTop + half)));
        addChild(yard, 1);
    }
    PixelatedSprite* frame = PixelatedSprite::createWithSpriteFrameName("CharacterSplicingFrame.png");
    frame->setColor(kFrameTint);
    frame->setPosition(c);
    addChild(frame, 1);
    PixelatedSprite* logo = PixelatedSprite::createWithSpriteFrameName("ZenaraCorp.png");
    logo->setPosition(c + engine::Point(2, 165));
    addChild(logo, 2);

    engine::String* name = game->ReturnBuildingName(buildingType, true);
    std::string shown = _(name ? name->getStdString().c_str() : "");
    Utilities::toUpper(shown);
    std::vector<std::string> words;
    // Empty pieces are dropped, so a doubled space in a name does not count as a word in the
    // switch below.
    for (std::string& word : Utilities::split(shown, ' ')) {
        if (!word.empty()) {
            words.push_back(word);
        }
    }
    // The last line of the name sits at -25 and is the one nameLabel_ points to; a first word of
    // two or three goes 20 points above it. With no words, or more than three, nameLabel_ stays
    // null.
    switch (words.size()) {
    case 1:
        nameLabel_ = label(words[0], 24, c + engine::Point(0, -25));
        addChild(nameLabel_, 7);
        break;
    case 2:
        addChild(label(words[0], 24, c + engine::Point(0, -5)), 7);
        nameLabel_ = label(words[1], 24, c + engine::Point(0, -25));
        addChild(nameLabel_, 7);
        break;
    case 3:
        addChild(label(words[0], 24, c + engine::Point(0, -5)), 7);
        nameLabel_ = label(words[1] + " " + words[2], 24, c + engine::Point(0, -25));
        addChild(nameLabel_, 0);
        break;
    default: // none, or too long to fit
        break;
    }

    timeLabel_ = label(_("TIME REMAINING : "), 10, c + engine::Point(0, -40));
    textcolour::mute(timeLabel_);
    addChild(timeLabel_, 7);
    const float discount = game->getBuildingTimeDiscount();
    if (discount > 0) {
        char text[64];
        // The format text itself is translated, so a translation must keep exactly one
        // floating-point conversion and the doubled percent sign. A discount of 12.5 reads
        // "DISCOUNT : 12.5%".
        std::snprintf(text, sizeof text, _("DISCOUNT : %.1f%%").c_str(), static_cast<double>(discount));
        PixelatedLabel* discountLabel = label(text, 10, c + engine::Point(0, -52));
        discountLabel->setColor(kDiscountColour);
        addChild(discountLabel, 7);
    }

    bar_ = PixelatedSprite::createWithSpriteFrameName("CharacterSplicingBGoverlay2.png");
    // Anchored at its bottom edge, so that scaling its height makes it grow upwards from
    // kBarBottom and not from its middle.
    bar_->setAnchorPoint({0.5f, 0});
    bar_->setPosition(c + engine::Point(-1, kBarBottom));
    addChild(bar_, 0);
    // The marker gets no position here: doPinkOverlayActions places it when the motion starts.
    barTop_ = PixelatedSprite::createWithSpriteFrameName("CharacterSplicingBGoverlay2Top.png");
    barTop_->setAnchorPoint({0.5f, 0});
    addChild(barTop_, 0);

    engine::MenuItemImage* speedUp = engine::MenuItemImage::create(
        "SpeedUpbtn.png", "SpeedUpbtn_pressed.png", engine::menuCallback(this, &BuildingConstructingInfo::SpeedUpButton));
    speedUpMenu_ = engine::Menu::createWithItem(speedUp);
    speedUpMenu_->setPosition(c + engine::Point(0, -170));
    addChild(speedUpMenu_, 9);
    char price[64];
    std::snprintf(price, sizeof price, _("SPEED UP! %du").c_str(), SharedData::ReturnBuxCostForConstructionSpeedUp());
    addChild(label(price, 12, c + engine::Point(0, -167)), 10);

    const int step = game->getTutorialCount();
    if (step == 4 || step == 16) {
        scheduleOnce([this](float) { delayInitCall(); }, "delayInitCall", 0);
    }
    // This comes after the layout because the refresh uses timeLabel_, bar_ and barTop_ without
    // testing them for null.
    updateProgressBar();
    return true;
}

// Sets the bar and its marker to the share of work done, then starts two actions that carry both
// to the top in the time left. With 15 of 60 seconds done the share is 0.25, the marker starts at
// -148 + 69 = -79, and it reaches 128 after 45 seconds. Actions from an earlier call must be
// stopped first, as updateProgressBar does, or two would drive the same node.
void BuildingConstructingInfo::doPinkOverlayActions(Terrain* site)
{
    if (!site || !bar_ || !barTop_) {
        return;
    }
    const float buildTime = site->getBuildTime();
    const float counter = site->getBuildTimeCounter();
    // Our art is drawn per design point, so the bar is never halved for a
    // content scale of 2.
    const float fraction = buildTime > 0 ? std::min(1.0f, std::max(0.0f, counter / buildTime)) : 1.0f;
    const engine::Point c = getCenter();
    bar_->setScaleY(fraction);
    barTop_->setPosition(c + engine::Point(-1, kBarBottom + fraction * kBarHeight));
    // This method runs again at each restart of the motion, so the pointer doubles as the sign
    // that the note is already up.
    if (SharedData::getInstance()->getTutorialBOOL() && !tutorialNote_) {
        tutorialNote_ = label(_("(ZENIUM WILL RESET AFTER TUTORIAL)"), 10, c + engine::Point(0, -130));
        addChild(tutorialNote_, 10);
    }
    const float remaining = std::max(0.0f, buildTime - counter);
    engine::Action* grow = engine::ScaleTo::create(remaining, 1, 1);
    // updateProgressBar finds the running motion by these tags, to compare its time left and to
    // stop it.
    grow->setTag(kBarScaleTag);
    bar_->runAction(grow);
    engine::Action* ride = engine::MoveTo::create(remaining, c + engine::Point(-1, kBarBottom + kBarHeight));
    ride->setTag(kBarTopMoveTag);
    barTop_->runAction(ride);
}

void BuildingConstructingInfo::updateProgressBar()
{
    Terrain* site = cell();
    // A missing cell, a build time of zero and a counter that has reached the build time all count
    // as over and lead to handOver.
    if (site && site->getBuildTime() > 0 && site->getBuildTimeCounter() < site->getBuildTime()) {
        const int left = static_cast<int>(site->getBuildTime() - site->getBuildTimeCounter());
        engine::String* time = SharedData::ConvertTimeToString(left);
        timeLabel_->setString(_("TIME REMAINING : ") + (time ? time->getStdString() : std::string()));
        // Compares whole seconds left on the motion with those left on the cell. Equal values
        // leave the motion alone; a jump of the counter, say 40 against 10, restarts it from the
        // true share. On the first call no motion exists, so 0 differs from a time left of one
        // second or more and starts it.
        int animated = 0;
        if (auto* grow = dynamic_cast<engine::ActionInterval*>(bar_->getActionByTag(kBarScaleTag))) {
            animated = static_cast<int>(grow->getDuration() - grow->getElapsed());
        }
        if (animated != left) {
            bar_->stopActionByTag(kBarScaleTag);
            barTop_->stopActionByTag(kBarTopMoveTag);
            doPinkOverlayActions(site);
        }
        // Carries neither of the two tags, so restarting the motion does not stop the refresh.
        // Each call made during construction adds one such sequence, so an extra caller would
        // start a second loop.
        bar_->runAction(engine::Sequence::create(engine::DelayTime::create(kRefreshSeconds),
                                                 engine::CallFunc::create(this, &BuildingConstructingInfo::updateProgressBar)));
        return;
    }
    // Over: the hand-over is a switch of its own, so it waits for the frame
    // after the one that opened this page.
    scheduleOnce([this](float) { handOver(); }, "handOver", 0);
}

void BuildingConstructingInfo::handOver()
{
    CityScreen* layer = getCityScreen();
    if (!layer) {
        return;
    }
    // A question still open when the work ends is closed before the page moves on.
    if (auto* banner = dynamic_cast<DropdownUI*>(layer->cityLayer()->getChildByTag(CityScreen::kQuestionTag))) {
        banner->closeSelf();
    }
    switch (SharedData::getInstance()->getTutorialCount()) {
    case 5:
    case 9:
        layer->clearTutorial();
        layer->doTutorial();
        layer->cityLayer()->removeChildByTag(CityScreen::kQuestionTag);
        closeSelf();
        break;
    case 16:
        layer->clearTutorial();
        layer->cityLayer()->removeChildByTag(CityScreen::kQuestionTag);
        layer->addTutorial();
        closeSelf();
        break;
    // At this step the page stays as it is, neither closed nor switched.
    case 17:
        break;
    default:
        // A page opened in this very frame still holds the switch's guard.
        layer->switchedPopupToFalse();
        layer->switchPopupLayers(PopupId::BuildingInfo, nullptr);
        break;
    }
}

void BuildingConstructingInfo::SpeedUpButton(engine::Ref*)
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    SharedData* game = SharedData::getInstance();
    if (game->getTutorialCount() == 5) {
        AddHandForTutorialNum(5, 1);
    }
    if (CityScreen* layer = getCityScreen()) {
        // The price comes from the same function as the one printed on the button, so the two
        // agree.
        layer->addZeniumMessage(1, SharedData::ReturnBuxCostForConstructionSpeedUp());
    }
    DisableMenu();
}

void BuildingConstructingInfo::SpeedUpNow()
{
    engine::AudioEngine::getInstance().playEffect("recharge_05.mp3");
    if (ConstructionRules::finishNow(cell())) {
        // The "SpeedUpBuilding" analytics event goes here once analytics
        // are built.
    }
    // Hidden at once, because the page can stay up for a moment after the work is finished.
    speedUpMenu_->setVisible(false);
    EnableMenu();
    CityScreen* layer = getCityScreen();
    switch (SharedData::getInstance()->getTutorialCount()) {
    case 5:
    case 16:
        if (layer) {
            layer->clearTutorial();
            layer->doTutorial();
        }
        closeSelf();
        break;
    case 9:
        if (layer) {
            layer->clearTutorial();
            layer->doTutorial();
        }
        break;
    // Nothing closes the page here. The refresh loop, within about a second, finds the counter
    // past the build time and calls handOver.
    default:
        break;
    }
}

// Must be followed by EnableMenu once the question is answered, or the close button stays dead.
// That button belongs to the base and may be missing, hence the test.
void BuildingConstructingInfo::DisableMenu()
{
    speedUpMenu_->setTouchEnabled(false);
    if (engine::Menu* close = getCloseBtn()) {
        close->setTouchEnabled(false);
    }
}

void BuildingConstructingInfo::EnableMenu()
{
    // Later, so the touch that answered the question does not reach them.
    scheduleOnce([this](float) { EnableTouchSpeedUpMenuAndCloseBtn(); }, "enableMenu", kReenableSeconds);
}

void BuildingConstructingInfo::EnableTouchSpeedUpMenuAndCloseBtn()
{
    speedUpMenu_->setTouchEnabled(true);
    if (engine::Menu* close = getCloseBtn()) {
        close->setTouchEnabled(true);
    }
}

void BuildingConstructingInfo::delayInitCall()
{
    // The step is read again when the scheduled call arrives: if it is no longer 4, nothing
    // happens.
    if (SharedData::getInstance()->getTutorialCount() == 4) {
        if (CityScreen* layer = getCityScreen()) {
            layer->doTutorial();
        }
    }
}
