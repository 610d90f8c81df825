// The first-run tutorial on the city screen: its boxes, the timers between
// them and the hands that point where the player is to tap. Which box comes
// when, and what each does, is TutorialRules'.
#include "shell/MainGameLayer.h"

#include "city/BuildingTypes.h"
#include "city/Terrain.h"
#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/base/Retained.h"
#include "shell/GameLayer.h"
#include "shell/TutorialRules.h"
#include "shell/TutorialUI.h"
#include "state/SharedData.h"
#include "state/Utilities.h"
#include "ui/PixelatedSprite.h"

namespace {

constexpr int kTutorialBoxZ = 30;
constexpr const char* kHandPicture = "Cursor.png";

// The hand bobs 10 points down and 10 up over 0.6 seconds, so each cycle ends where it began and
// the hand never drifts from `at`.
PixelatedSprite* makeHand(const engine::Point& at)
{
    using namespace engine;
    PixelatedSprite* hand = PixelatedSprite::createWithSpriteFrameName(kHandPicture);
    hand->setPosition(at);
    hand->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.3f, Point(0, -10)), MoveBy::create(0.3f, Point(0, 10)))));
    return hand;
}

// May give null; interactiveTutorial tests the result before flashing the cell.
Terrain* cellAt(const engine::Point& location) { return SharedData::getInstance()->ReturnTerrainWithLocation(location); }

} // namespace

// Swaps only the held box and leaves the node tree alone, so callers take the old box down with
// removeBox first.
void MainGameLayer::setTut(TutorialUI* box) { engine::assignRetained(tut_, box); }

// ---- timers and hands ----

namespace {

// `action` after `seconds` on `node`; tagged, so that the next step stops a
// hand still to come.
void later(engine::Node* node, float seconds, std::function<void()> action, bool tagged)
{
    engine::Action* run =
        engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(action)));
    // An untagged run outlives the stopActionByTag calls in addTutorial, doTutorial and
    // finishTutorial.
    if (tagged) {
        run->setTag(CityScreen::kTutorialActionTag);
    }
    node->runAction(run);
}

} // namespace

// Runs 5 seconds after interactiveTutorial(2). The hand is a child of the world layer, so it pans
// and zooms with the city.
void MainGameLayer::tutorial2Action()
{
    if (gameLayer_) {
        // Removing by tag first keeps one hand in the layer, whichever step put the old one there.
        gameLayer_->removeChildByTag(kTutorialHandTag);
        gameLayer_->addChild(makeHand({10, -90}), 999, kTutorialHandTag);
    }
}

void MainGameLayer::tutorial5Action()
{
    // The map comes back with the arrivals' box.
    setDisableTouchForTerrain(false);
    // Comes after the unlock above: the new box's entry may lock the terrain again, and the
    // reverse order would undo that.
    addTutorial();
    // panCamera scales the offset from the screen centre. With a centre of (160, 240) and scale
    // 0.5, the layer goes to (215.5, 266.5); at scale 1 it goes to (271, 293) itself.
    panCamera({271, 293});
    later(this, 7.0f, [this] { tutorial5ActionDelay(); }, false);
}

// Reached from tutorial5Action's untagged timer and from addTutorial's tagged one.
void MainGameLayer::tutorial5ActionDelay()
{
    // Drops a tagged hand still waiting, so that it cannot replace this one a moment later.
    stopActionByTag(kTutorialActionTag);
    if (gameLayer_) {
        gameLayer_->removeChildByTag(kTutorialHandTag);
        gameLayer_->addChild(makeHand({-210, -90}), 999, kTutorialHandTag);
    }
}

void MainGameLayer::tutorial12ActionDelay()
{
    if (gameLayer_) {
        gameLayer_->removeChildByTag(kTutorialHandTag);
        gameLayer_->addChild(makeHand({2, -124}), 99, kTutorialHandTag);
    }
}

void MainGameLayer::tutorial19ActionDelay()
{
    if (gameLayer_) {
        gameLayer_->removeChildByTag(kTutorialHandTag);
        gameLayer_->addChild(makeHand({5, -161}), 9999, kTutorialHandTag);
    }
}

// The count is read when the timer fires, not when it was set, so the hand suits the step reached
// by then. A step without a hand gives an empty optional and nothing changes.
void MainGameLayer::delayHandCreation()
{
    const std::optional<engine::Point> at =
        TutorialRules::delayedHand(SharedData::getInstance()->getTutorialCount(), screenCentre_);
    // An open popup takes the hand in preference to the city, and the point is then in the popup's
    // own coordinates.
    engine::Node* parent = popupLayer_ ? popupLayer_ : static_cast<engine::Node*>(gameLayer_);
    if (!at || !parent) {
        return;
    }
    parent->removeChildByTag(kTutorialHandTag);
    parent->addChild(makeHand(*at), 99, kTutorialHandTag);
}

void MainGameLayer::addTutorial3(const engine::Point& cell)
{
    if (gameLayer_) {
        gameLayer_->removeChildByTag(kTutorialHandTag);
        const engine::Point at(60 * cell.x - 60 * cell.y + 5, 60 * cell.x + 40 * cell.y + 4);
        gameLayer_->addChild(makeHand(at), 99, kTutorialHandTag);
    }
    // Lowered even without a world layer: ccTouchesMoved pans the city only while this is false.
    gameUIPopUp_ = false;
}

// ---- boxes ----

namespace {

// A box may be held without being on screen, since addTutorial adds it only if its entry says so;
// hence the parent test. The caller's reference in tut_ stays until setTut.
void removeBox(TutorialUI* box)
{
    if (box && box->getParent()) {
        box->removeFromParentAndCleanup(true);
    }
}

} // namespace

// Shows the box of the stored count directly, without the entry flags, timers or hand removal of
// addTutorial. The terrain is unlocked on both paths, also when the tutorial is over.
void MainGameLayer::addTutorial3_2()
{
    SharedData* game = SharedData::getInstance();
    if (!game->getTutorialBOOL()) {
        setDisableTouchForTerrain(false);
        return;
    }
    const int step = game->getTutorialCount();
    removeBox(tut_);
    TutorialUI* box = TutorialUI::createTutorialText(step, false, this);
    setTut(box);
    addChild(box, kTutorialBoxZ);
    game->setTutorialCount(step + 1);
    setDisableTouchForTerrain(false);
}

// Takes down the old step, shows the next box, applies its entry's flags, then starts its timer.
// Old timers are stopped before any new one starts, so the new step's tagged hand survives.
void MainGameLayer::addTutorial()
{
    using namespace TutorialRules;
    SharedData* game = SharedData::getInstance();
    if (!game->getTutorialBOOL()) {
        return;
    }
    gameUIPopUp_ = true;
    if (tut_) {
        stopActionByTag(kTutorialActionTag);
        if (gameLayer_) {
            gameLayer_->removeChildByTag(kTutorialHandTag);
        }
        removeBox(tut_);
    }
    // The box shown may differ from the stored count, and counting goes on from the box shown: if
    // this gives 9, the count ends at 10.
    const int step = stepToShow(game->getTutorialCount(), *game);
    TutorialUI* box = TutorialUI::createTutorialText(step, hasNext(step), this);
    setTut(box);
    const Entry entry = entryOf(step);
    if (entry.addedToScreen) {
        addChild(box, kTutorialBoxZ);
    }
    // The count still has its value from before this box when the city is saved; it is raised only
    // at the end.
    if (entry.save) {
        saveCity();
    }
    if (entry.lockTerrain) {
        setDisableTouchForTerrain(true);
    }
    if (entry.markPopupShown) {
        gameUIPopUp_ = true;
    }
    if (entry.flashSquare) {
        interactiveTutorial(2);
    }
    // Tested after markPopupShown, so an entry with both flags ends with the popup flag down.
    if (entry.clearPopupShown) {
        gameUIPopUp_ = false;
    }
    if (entry.touchOn) {
        enableTouch();
    }
    if (entry.stopArrivalsFlash) {
        removeArrivalCenterFlash();
    }
    if (entry.flashArrivals) {
        flashArrivalCenter();
    }
    switch (entry.later) {
    case Later::ShowArrivals:
        // Not tagged: nothing the player does may stop the map coming back.
        later(this, entry.delay, [this] { tutorial5Action(); }, false);
        break;
    case Later::HandAtArrivals:
        later(this, entry.delay, [this] { tutorial5ActionDelay(); }, true);
        break;
    case Later::HandAtMine:
        later(this, entry.delay, [this] { tutorial19ActionDelay(); }, true);
        break;
    case Later::None:
        break;
    }
    game->setTutorialCount(step + 1);
}

void MainGameLayer::runTutorial()
{
    addTutorial();
    // Touch ends up on whatever the entry's touchOn says, and also when addTutorial returned
    // early.
    enableTouch();
}

// Called when the player may have done what the current step asks; the stored count decides what
// follows. Does nothing on a visit or outside the tutorial.
void MainGameLayer::doTutorial()
{
    SharedData* game = SharedData::getInstance();
    if (isVisiting_ || !game->getTutorialBOOL()) {
        return;
    }
    // delayHandCreation puts its hand in either the popup or the world layer, so both are cleared.
    if (popupLayer_) {
        popupLayer_->stopActionByTag(kTutorialActionTag);
        popupLayer_->removeChildByTag(kTutorialHandTag);
    }
    stopActionByTag(kTutorialActionTag);
    if (gameLayer_) {
        gameLayer_->removeChildByTag(kTutorialHandTag);
    }
    const int counter = game->getTutorialCount();
    switch (TutorialRules::doneAt(counter)) {
    case TutorialRules::Done::EngineerReady:
        tutorial15Action1();
        // The splice boxes leave the count alone, so it is raised here; addTutorial in the NextBox
        // case raises it itself.
        game->setTutorialCount(counter + 1);
        break;
    case TutorialRules::Done::MineButton:
        tutorial15Action2();
        game->setTutorialCount(counter + 1);
        break;
    case TutorialRules::Done::NextBox:
        addTutorial();
        // The new box's entry may have lowered the flag, so it is raised again.
        gameUIPopUp_ = true;
        break;
    }
    // Reads the count afresh, because the switch has just moved it on.
    if (TutorialRules::handFollows(game->getTutorialCount())) {
        later(this, 5.0f, [this] { delayHandCreation(); }, true);
    }
}

void MainGameLayer::interactiveTutorial(int kind)
{
    switch (kind) {
    case 1:
        addTutorial();
        break;
    case 2:
        if (Terrain* cell = cellAt(TutorialRules::kResidenceCell)) {
            cell->flashSelectionSquare();
        }
        later(this, 5.0f, [this] { tutorial2Action(); }, true);
        break;
    case 13:
        if (Terrain* cell = cellAt(TutorialRules::kMineCell)) {
            cell->flashSelectionSquare();
        }
        // This box does not move the count.
        addSpliceTutorial(TutorialRules::kMineOnItsWayBox);
        gameUIPopUp_ = false;
        later(this, 4.0f, [this] { tutorial12ActionDelay(); }, true);
        break;
    case 15:
        if (gameLayer_) {
            gameLayer_->removeChildByTag(kTutorialHandTag);
            gameLayer_->addChild(makeHand({10, -178}), 99, kTutorialHandTag);
        }
        break;
    default:
        break;
    }
}

// Shows a box by number without touching the count, the timers or the hands; callers see to those.
void MainGameLayer::addSpliceTutorial(int step)
{
    if (!SharedData::getInstance()->getTutorialBOOL()) {
        return;
    }
    removeBox(tut_);
    TutorialUI* box = TutorialUI::createTutorialText(step, false, this);
    setTut(box);
    addChild(box, kTutorialBoxZ);
}

void MainGameLayer::tutorial15Action1()
{
    addSpliceTutorial(TutorialRules::kEngineerReadyBox);
    // By the time this fires, doTutorial has raised the count, so the hand is looked up for the
    // new step.
    later(this, 3.0f, [this] { delayHandCreation(); }, true);
}

void MainGameLayer::tutorial15Action2() { addSpliceTutorial(TutorialRules::kMineButtonBox); }

// At a count of 13 the popup flag is left as it is.
void MainGameLayer::clearTutorial()
{
    if (SharedData::getInstance()->getTutorialCount() != 13) {
        gameUIPopUp_ = false;
    }
}

void MainGameLayer::finishTutorial()
{
    SharedData* game = SharedData::getInstance();
    // The "Tutorial Complete" analytics event goes here once analytics are
    // built.
    TutorialRules::finish(*game);
    gameUIPopUp_ = false;
    enableTouch();
    createSpecialEventIcon();
    stopActionByTag(kTutorialActionTag);
    if (gameLayer_) {
        gameLayer_->removeChildByTag(kTutorialHandTag);
    }
    // Must precede setTut(nullptr), which would lose the pointer to the box.
    removeBox(tut_);
    setTut(nullptr);
    // The trained city is kept at once: a start after this one goes on from
    // here rather than from the tutorial's last saved box.
    Utilities::setFirstRun(true);
    // Saved last, after the rules' finish and the first-run flag have been applied.
    saveCity();
}
