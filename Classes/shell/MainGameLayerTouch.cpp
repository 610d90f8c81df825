#include "shell/MainGameLayer.h"

#include "city/BuildingAdjustment.h"
#include "city/BuildingSelectionMenu.h"
#include "city/BuildingTypes.h"
#include "city/LandScapeSelectionMenu.h"
#include "city/Terrain.h"
#include "clones/PacketPopupBase.h"
#include "clones/SpliceInfo.h"
#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "progression/HeartRewardSystem.h"
#include "ui/DropdownUI.h"
#include "shell/GameLayer.h"
#include "shell/TouchRules.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cmath>
#include <string>

// Touch, camera and tile picking of the city screen: one finger pans the
// world layer, two pinch-zoom it, a tap picks the cell under it. The
// decisions without a screen are TouchRules.
//
// While the building catalogue or the landscape menu is open, one finger
// drags and flings its list instead.
//
// The splicing lab's four lists follow drags and flings the same way while
// it is open: the half of the screen the finger is on picks the side.
//
// Still to come with their screens: the friend list (tag 47) and the trade
// popup (tag 48) take the first touch of every callback before the city.
// A packet's knob follows the finger and takes its release.

namespace {

constexpr float kPanTime = 0.5f;
constexpr float kSnapTime = 0.25f;
// Pages on which the city takes no touches at all (galleries).
constexpr int kJobsGalleryPage = toInt(UIPage::JobsGallery);
constexpr int kAnimalGalleryPage = toInt(UIPage::AnimalGallery);
constexpr int kOtherGalleriesPage = toInt(UIPage::OtherGalleries);
constexpr int kPacketPage = toInt(UIPage::PacketReveal);
constexpr int kCataloguePage = toInt(UIPage::BuildingCatalogue);
constexpr int kLandscapePage = toInt(UIPage::LandscapeMenu);
constexpr int kSpliceLabPage = toInt(UIPage::SpliceLab);
constexpr int kDerivedLabPage = toInt(UIPage::DerivedSpliceLab);
// Releases left of this x fling the lab's left lists.
constexpr float kLabMiddleX = 160;
constexpr float kShortestHold = 0.04f;
constexpr int kIdleAdjustment = adjustment::kIdle;

Terrain* asTerrain(engine::Ref* object) { return static_cast<Terrain*>(object); }

bool showsStimulateIcon(const Terrain* cell) { return cell->getIconEventStimulateAvailable(); }

bool showsHeartIcon(const Terrain* cell) { return cell->getIconEventHeartAvailable(); }

bool callsThePlayer(const Terrain* cell)
{
    return showsStimulateIcon(cell) || cell->getRewardIndex() >= 0 || showsHeartIcon(cell);
}

// A cell may take an icon press: a workplace only while it asks to start
// work, a tree only with a reward grown, a residence only with the heart.
bool takesIconPress(const Terrain* cell, const HeartRewardSystem* hearts)
{
    const int type = cell->getType();
    if (type == 0 && cell->getTree() == 0) {
        return false;
    }
    if (type >= 1 && type <= Terrain::LAST_WORKPLACE_TYPE && !showsStimulateIcon(cell)) {
        return false;
    }
    if (cell->getTree() > 0 && cell->getRewardIndex() == -1) {
        return false;
    }
    if (type > Terrain::LAST_WORKPLACE_TYPE &&
        !(hearts && Utilities::pointEqualToPoint(hearts->getCurrentHeartLocation(), cell->getLocation()))) {
        return false;
    }
    return true;
}

// Whether a cell next to the candidate (over its whole footprint) calls
// the player itself, so that the press is left to that one.
bool neighbourCallsThePlayer(const Terrain* cell)
{
    SharedData* game = SharedData::getInstance();
    const std::string size = SharedData::getBuildingSizeForBuildingType(cell->getType());
    const int lastI = (size == "3a" || size == "4") ? 2 : 1;
    const int lastJ = size == "4" ? 2 : 1;
    const engine::Point at = cell->getLocation();
    for (int i = -1; i <= lastI; ++i) {
        for (int j = -1; j <= lastJ; ++j) {
            if (i == 0 && j == 0) {
                continue;
            }
            const Terrain* other = game->ReturnTerrainWithLocation(at + engine::Point(static_cast<float>(i), static_cast<float>(j)));
            if (other && callsThePlayer(other)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void MainGameLayer::setGameLayer(GameLayer* layer) { engine::assignRetained(gameLayer_, layer); }

bool MainGameLayer::touchesHeldBack(bool moveOrRelease) const
{
    const int page = SharedData::getInstance()->getCurrentUIPage();
    if (page == kJobsGalleryPage || page == kAnimalGalleryPage || page == kOtherGalleriesPage) {
        return true;
    }
    if (emergencyNewsPopup_ || majorNewsPopup_) {
        return true;
    }
    return moveOrRelease && scrollPopup_;
}

engine::Point MainGameLayer::worldPointOfCell(const engine::Point& grid) { return SharedData::convertGridToWorldPos(grid); }

Terrain* MainGameLayer::terrainAtScreenPoint(const engine::Point& screenPoint) const
{
    if (!gameLayer_) {
        return nullptr;
    }
    return TouchRules::pickTerrain(*SharedData::getInstance(), gameLayer_->convertToNodeSpace(screenPoint));
}

Terrain* MainGameLayer::tapTarget(const engine::Point& screenPoint) const
{
    if (!TouchRules::isInTapBand(screenPoint.y, engine::Director::getInstance()->getWinSize().height)) {
        return nullptr;
    }
    return terrainAtScreenPoint(screenPoint);
}

void MainGameLayer::ccTouchesBegan(const engine::TouchSet& touches, engine::Event*)
{
    // A press belongs to one touch: none carries over to the next.
    pressedCell_ = nullptr;
    if (touchesHeldBack(false) || touches.size() != 1) {
        return;
    }
    const engine::Point point = touches.front()->getLocation();
    touchBeganPoint_ = point;
    touchLastPoint_ = point;
    touchBegan_ = true;
    onScreenTime_ = 0;
    schedule(&MainGameLayer::countOnScreenTime, 0.04f);
    touchMoveX_ = 0;
    touchMoveY_ = 0;

    if (gameUIPopUp_ || SharedData::getInstance()->getTutorialBOOL() || !gameLayer_) {
        return;
    }
    const engine::Point world = gameLayer_->convertToNodeSpace(point);
    const engine::Point truncated(std::trunc(world.x), std::trunc(world.y));
    if (!pressIconCell(truncated)) {
        pressDiamond(truncated);
    }
}

bool MainGameLayer::pressIconCell(const engine::Point& touch)
{
    SharedData* game = SharedData::getInstance();
    engine::Array* cells = game->getAllTerrain();
    if (!cells) {
        return false;
    }
    HeartRewardSystem* hearts = game->getHeartReward();
    for (engine::Ref* object : *cells) {
        Terrain* cell = asTerrain(object);
        const engine::Node* holder = cell->getHolder();
        if (!holder || !takesIconPress(cell, hearts)) {
            continue;
        }
        // Icons float above their buildings: the finger may land up to 80
        // points above the holder and 60 to either side.
        const engine::Point h = holder->getPosition();
        if (h.x < touch.x - 60 || h.x > touch.x + 60 || h.y < touch.y - 80 || h.y > touch.y) {
            continue;
        }
        if (!callsThePlayer(cell) && neighbourCallsThePlayer(cell)) {
            continue;
        }
        pressedCell_ = cell;
        cell->runBuildingSelectedAnimation();
        return true;
    }
    return false;
}

void MainGameLayer::pressDiamond(const engine::Point& touch)
{
    SharedData* game = SharedData::getInstance();
    Terrain* cell = TouchRules::pickTerrain(*game, touch);
    const int adjustment = game->getBuildingAdjustment();
    if (!cell || (adjustment != kIdleAdjustment && adjustment != 0)) {
        return;
    }
    if (!cell->isMainCell()) {
        cell = game->ReturnTerrainWithLocation(cell->getPairedTerrain());
    }
    if (cell) {
        cell->runBuildingSelectedAnimation();
    }
}

void MainGameLayer::ccTouchesMoved(const engine::TouchSet& touches, engine::Event*)
{
    if (touchesHeldBack(true) || !gameLayer_) {
        return;
    }
    SharedData* game = SharedData::getInstance();
    if (touches.size() == 1) {
        const engine::Point point = touches.front()->getLocation();
        if (touchBegan_ && !gameUIPopUp_) {
            const engine::Point d = point - touchLastPoint_;
            touchMoveX_ += d.x;
            touchMoveY_ += d.y;
            gameLayer_->setPosition(gameLayer_->getPosition() + d);
            touchLastPoint_ = point;
            game->updateTerrainVisibilityAccordingTo(gameLayer_->getScale());
        } else if (gameUIPopUp_) {
            const engine::Point step(0, point.y - touchLastPoint_.y);
            // The lab picks its side by where the finger is now.
            touchLastPoint_ = point;
            dragPopupList(step);
            if (auto* packet = engine::dynamicCast<PacketPopupBase>(popupLayer_)) {
                packet->MoveSlider(point);
            }
        }
        return;
    }
    if (touches.size() >= 2 && !game->getTutorialBOOL() && !gameUIPopUp_) {
        pinch(touches);
    }
}

void MainGameLayer::pinch(const engine::TouchSet& touches)
{
    const engine::Point p0 = touches[0]->getLocation();
    const engine::Point p1 = touches[1]->getLocation();
    const engine::Point middle = (p0 + p1) / 2.0f;
    const double distance = std::hypot(static_cast<double>(p0.x) - p1.x, static_cast<double>(p0.y) - p1.y);
    const float scale = gameLayer_->getScale();
    const TouchRules::PinchStep next = TouchRules::pinchStep(scale, distance, lastPinchDistance_);
    if (next.zoomed) {
        gameLayer_->setScale(next.scale);
        gameLayer_->setPosition(TouchRules::zoomAbout(gameLayer_->getPosition(), middle, next.scale / scale));
    }
    lastPinchDistance_ = next.lastDistance;
    SharedData::getInstance()->updateTerrainVisibilityAccordingTo(gameLayer_->getScale());
}

void MainGameLayer::ccTouchesEnded(const engine::TouchSet& touches, engine::Event*)
{
    const std::size_t active = engine::Director::getInstance()->getTouchDispatcher().activeTouchCount();
    const std::size_t remaining = active > touches.size() ? active - touches.size() : 0;
    if (!touchesHeldBack(true) && releaseTouches(touches)) {
        snapZoom();
    }
    // Nothing of a touch outlives it: no press, and no pinch measured from
    // fingers that have lifted.
    pressedCell_ = nullptr;
    if (remaining < 2) {
        lastPinchDistance_ = 0;
    }
}

bool MainGameLayer::releaseTouches(const engine::TouchSet& touches)
{
    SharedData* game = SharedData::getInstance();
    for (engine::Touch* touch : touches) {
        // The hold timer ends with each touch, whatever it did.
        unschedule(&MainGameLayer::countOnScreenTime);
        const engine::Point point = touch->getLocation();
        touchBegan_ = false;
        if (touches.size() != 1) {
            if (touches.size() == 2) {
                lastPinchDistance_ = 0;
            }
            continue;
        }
        if (gameUIPopUp_) {
            // The lab picks its side by where the finger lifted.
            touchLastPoint_ = point;
            flingPopupList(touchBeganPoint_.y - point.y);
            if (auto* packet = engine::dynamicCast<PacketPopupBase>(popupLayer_)) {
                packet->MoveSliderBack();
            }
            // The packet popup's release also cancels a placement it started.
            if (game->getCurrentUIPage() == kPacketPage && game->getBuildingAdjustment() != kIdleAdjustment) {
                buildCancel();
            }
            continue;
        }
        if (!TouchRules::isTap(touchBeganPoint_, point)) {
            mainGameLayerExitTouch();
            return false;
        }
        if (Terrain* cell = tapTarget(point); cell && handleTerrainTap(cell)) {
            mainGameLayerExitTouch();
            return false;
        }
    }
    return true;
}

void MainGameLayer::ccTouchesCancelled(const engine::TouchSet&, engine::Event*)
{
    // A touch taken away (the app leaving the screen) neither taps nor snaps.
    touchBegan_ = false;
    pressedCell_ = nullptr;
    lastPinchDistance_ = 0;
    mainGameLayerExitTouch();
}

void MainGameLayer::snapZoom()
{
    if (!gameLayer_) {
        return;
    }
    using namespace engine;
    SharedData::getInstance()->showAllTerrain();
    const float scale = gameLayer_->getScale();
    const float level = TouchRules::snapLevel(scale);
    if (scale >= TouchRules::MAX_ZOOM) {
        return;
    }
    gameLayer_->runAction(Sequence::create(ScaleTo::create(kSnapTime, level),
                                           CallFunc::create([this] { callBlockUpdateTerrainVisibility(); })));
    gameLayer_->runAction(
        MoveTo::create(kSnapTime, TouchRules::zoomAbout(gameLayer_->getPosition(), screenCentre_, level / scale)));
}

void MainGameLayer::mainGameLayerExitTouch() { unschedule(&MainGameLayer::countOnScreenTime); }

void MainGameLayer::panCamera(const engine::Point& point)
{
    if (!gameLayer_) {
        return;
    }
    using namespace engine;
    const Point target = screenCentre_ + (point - screenCentre_) * gameLayer_->getScale();
    gameLayer_->runAction(Sequence::create(MoveTo::create(kPanTime, target),
                                           CallFunc::create([this] { callBlockPanCamera(); })));
}

void MainGameLayer::panCameraToLocation(const engine::Point& point) { panCamera(screenCentre_ - point); }

engine::Point MainGameLayer::townHallCell() const
{
    SharedData* game = SharedData::getInstance();
    // The map is the truth: the saved position may be stale (an old save,
    // a move the record missed).
    if (engine::Array* cells = game->getAllTerrain()) {
        for (engine::Ref* object : *cells) {
            auto* cell = engine::dynamicCast<Terrain>(object);
            if (cell && cell->getType() == building::TOWN_HALL && cell->isMainCell()) {
                return cell->getLocation();
            }
        }
    }
    // A Town Hall never moved is kept at the window centre, which stands
    // for its first cell, grid (0, 0).
    const engine::Point saved = game->getTownHallPosition();
    return Utilities::pointEqualToPoint(saved, game->getCenterPoint()) ? engine::Point(0, 0) : saved;
}

void MainGameLayer::panBackToCenter()
{
    mainGameLayerExitTouch();
    panCamera(screenCentre_ - worldPointOfCell(townHallCell()));
    dropdownNo();
}

void MainGameLayer::toTownHallButton(engine::Ref*)
{
    if (isVisiting_) {
        // Going home comes with the visits; until then the question only
        // closes again.
        addBanner(_("RETURN TO YOUR ZENARA?"), DropdownUI::kQuestionType, 0, false, nullptr, kBannerZ, kQuestionTag,
                  false);
        return;
    }
    SharedData* game = SharedData::getInstance();
    if (game->getBuildingAdjustment() != kIdleAdjustment || game->getTutorialBOOL() || gameUIPopUp_ || popupLayer_) {
        return;
    }
    mainGameLayerExitTouch();
    if (getChildByTag(kQuestionTag)) {
        return;
    }
    gameUIPopUp_ = true;
    disableTouch();
    DropdownUI* banner =
        addBanner(_("RETURN TO TOWN HALL?"), DropdownUI::kQuestionType, 2, false, this, kBannerZ, kQuestionTag, false);
    if (banner) {
        banner->updateYesSelector(engine::CallFuncO::create([this](engine::Node*, engine::Ref*) { panBackToCenter(); }, nullptr));
    }
}

void MainGameLayer::callBlockPanCamera()
{
    if (gameLayer_) {
        SharedData::getInstance()->updateTerrainVisibilityAccordingTo(gameLayer_->getScale());
    }
}

void MainGameLayer::callBlockUpdateTerrainVisibility() { callBlockPanCamera(); }

void MainGameLayer::stopTheTrees(engine::Ref*) { dropDownNotificationWithText(_("NO MORE TREES TO TAP!")); }

namespace {

// The lab the lists of pages 7 and 21 belong to: the city screen's child
// with tag 45 on page 7, its popup layer's on page 21.
SpliceInfo* spliceLab(MainGameLayer& city, engine::Node* popupLayer, int page)
{
    if (page == kSpliceLabPage) {
        return dynamic_cast<SpliceInfo*>(city.getChildByTag(MainGameLayer::kSpliceScreenTag));
    }
    if (page == kDerivedLabPage && popupLayer) {
        return dynamic_cast<SpliceInfo*>(popupLayer->getChildByTag(MainGameLayer::kSpliceScreenTag));
    }
    return nullptr;
}

} // namespace

void MainGameLayer::dragPopupList(const engine::Point& delta)
{
    const int page = SharedData::getInstance()->getCurrentUIPage();
    if (SpliceInfo* lab = spliceLab(*this, popupLayer_, page)) {
        const bool left = touchLastPoint_.x < screenCentre_.x;
        const bool categories = (left ? lab->getLeftCurrentState() : lab->getRightCurrentState()) == 1;
        if (left) {
            categories ? lab->MoveLeftMenu1(delta) : lab->MoveLeftMenu2(delta);
        } else {
            categories ? lab->MoveRightMenu1(delta) : lab->MoveRightMenu2(delta);
        }
        return;
    }
    if (page == kCataloguePage) {
        if (auto* catalogue = dynamic_cast<BuildingSelectionMenu*>(popupLayer_)) {
            if (catalogue->getCurrentState() == 0) {
                catalogue->MoveMenu1(delta);
            } else {
                catalogue->MoveMenu2(delta);
            }
        }
    } else if (page == kLandscapePage) {
        if (auto* landscape = dynamic_cast<LandScapeSelectionMenu*>(popupLayer_)) {
            if (landscape->getCurrentState() == 1) {
                landscape->MoveTreeMenu(delta);
            } else if (landscape->getCurrentState() > 1) {
                landscape->MoveOtherMenu(delta);
            }
        }
    }
}

void MainGameLayer::flingPopupList(float rise)
{
    const int page = SharedData::getInstance()->getCurrentUIPage();
    if (SpliceInfo* lab = spliceLab(*this, popupLayer_, page)) {
        if (rise != 0) {
            const int speed = static_cast<int>(rise / std::max(onScreenTime_, kShortestHold) * 0.03f);
            const bool left = touchLastPoint_.x < kLabMiddleX;
            const bool categories = (left ? lab->getLeftCurrentState() : lab->getRightCurrentState()) == 1;
            if (left) {
                categories ? lab->BounceLeftMenu1(rise, speed) : lab->BounceLeftMenu2(rise, speed);
            } else {
                categories ? lab->BounceRightMenu1(rise, speed) : lab->BounceRightMenu2(rise, speed);
            }
        }
        onScreenTime_ = 0;
        return;
    }
    if (page != kCataloguePage && page != kLandscapePage) {
        return;
    }
    const int distance = static_cast<int>(rise);
    const int speed = static_cast<int>(distance / std::max(onScreenTime_, kShortestHold) * 0.03f);
    if (auto* catalogue = dynamic_cast<BuildingSelectionMenu*>(popupLayer_); catalogue && page == kCataloguePage) {
        catalogue->BounceMenu1(static_cast<float>(distance), speed);
    } else if (auto* landscape = dynamic_cast<LandScapeSelectionMenu*>(popupLayer_);
               landscape && page == kLandscapePage && landscape->getCurrentState() >= 1) {
        landscape->BounceMenu1(static_cast<float>(distance), speed);
    }
    onScreenTime_ = 0;
}
