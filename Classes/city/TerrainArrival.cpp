// The Arrival Center: the countdown to the next clone, its three pads, the
// housing of a new clone, the reminder of the next arrival and the light
// show; and every cell's catch-up for the time the game was closed.

#include "city/Terrain.h"

#include "city/CachedAnimation.h"
#include "clones/Human.h"
#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/services/AudioEngine.h"
#include "ui/PixelatedSprite.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "state/ValueBox.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

SharedData* game()
{
    return SharedData::getInstance();
}

// The tutorial holds the first arrival until its speed-up step.
constexpr int LAST_TUTORIAL_STEP_WITHOUT_COUNTDOWN = 8;
// The tutorial's second arrival waits at this many seconds.
constexpr int TUTORIAL_SECOND_ARRIVAL_HOLD = 10;
// A countdown from here to 0, or at the longest arrival time or beyond, is
// started again with a fresh arrival time.
constexpr int EXPIRED_COUNTDOWN_FLOOR = -5;
constexpr int LONGEST_ARRIVAL_TIME = 1800;

// The range has a lower end on purpose. A countdown of 0 or -5 is started afresh, while -6 passes
// this test and brings a clone on the same tick.
bool isExpiredCountdown(int eventTime)
{
    return (eventTime >= EXPIRED_COUNTDOWN_FLOOR && eventTime <= 0) || eventTime >= LONGEST_ARRIVAL_TIME;
}

// The player's notification switch of the misc save dictionary is on.
bool notificationsSwitchedOn()
{
    // The switch may be stored as a number, a text or a flag, so each form is tried in turn. A
    // null dictionary, a missing key or any other type reads as switched off.
    engine::Dictionary* misc = game()->getMiscSaveDictionary();
    engine::Ref* value = misc ? misc->objectForKey("splicingCompleteNotification") : nullptr;
    if (auto* number = engine::dynamicCast<engine::Integer>(value)) {
        return number->getValue() == 1;
    }
    if (auto* text = engine::dynamicCast<engine::String>(value)) {
        return text->intValue() == 1;
    }
    if (auto* flag = engine::dynamicCast<engine::Bool>(value)) {
        return flag->getValue();
    }
    return false;
}

// Scheduling and removal both pass a dictionary built here, so the key they name a reminder by
// cannot drift apart.
engine::Dictionary* newCloneUserInfo()
{
    engine::Dictionary* info = engine::Dictionary::create();
    info->setObject(engine::String::create(Terrain::NEW_CLONE_NOTIFICATION), "uniqueKey");
    return info;
}

engine::Sprite* frameSprite(const std::string& frame)
{
    return PixelatedSprite::createWithSpriteFrameName(frame);
}

engine::Animation* arrivalLightAnimation()
{
    // A number listed twice holds its picture for two steps, which gives an uneven flicker over
    // six steps.
    return cachedAnimation("arrival_light", "arrival_lights_%03d.png", {1, 1, 2, 3, 3, 2}, 0.1f);
}

// The new clone's idle loop while it stands on the pad: mostly still, with
// a blink, a bob and a wave. It only changes the picture, never the show's
// timing.
engine::Animation* cloneIdleAnimation(bool male)
{
    constexpr float FRAME = 0.15f;
    return male ? cachedAnimation("clone_idle_male", "CloneMale_%i.png", {1, 1, 2, 1, 3, 1, 3, 1, 4, 4, 4, 1}, FRAME)
                : cachedAnimation("clone_idle_female", "FemaleClone_%i.png", {1, 1, 2, 1, 3, 1, 3, 1, 4, 4, 4, 1},
                                  FRAME);
}

} // namespace

// ---- Pads ----

Human* Terrain::getArrivalPadHuman(int pad) const
{
    // Returns null for an empty pad, for an entry that is not a Human and for a cell without
    // slots, so callers can treat all three as a free pad.
    return humanSlot ? engine::dynamicCast<Human>(humanSlot->objectForKey(pad)) : nullptr;
}

namespace {

// A centre without a slot dictionary counts as having free pads. Code that goes on to write to
// humanSlot therefore needs its own null check.
bool allPadsTaken(const Terrain& centre)
{
    for (int pad = Terrain::FIRST_ARRIVAL_PAD; pad <= Terrain::LAST_ARRIVAL_PAD; ++pad) {
        if (!centre.getArrivalPadHuman(pad)) {
            return false;
        }
    }
    return true;
}

// A saved house may hold a resident under a slot number it no longer has.
bool hasResidentOutsideItsBeds(const Terrain& house)
{
    // The slot dictionary is dereferenced unchecked, so the caller must have tested it. With two
    // beds, residents under keys 0 and 3 make a count of 2 although bed 1 is free; key 3 makes
    // this return true.
    for (const auto& element : *house.getHumanSlot()) {
        if (element.intKey < 0 || element.intKey >= house.getWorkerSlot()) {
            return true;
        }
    }
    return false;
}

} // namespace

// ---- The one-second tick ----

void Terrain::updateArrivalCenter()
{
    // Moves the arrival countdown on by at most one second per call. It stands still while no bed
    // is free or all pads are taken, and otherwise works for the lowest empty pad. When it runs
    // out, a clone is created, housed and put on that pad.
    SharedData* state = game();
    if (!humanSlot) {
        return;
    }
    const int room = state->checkResidenceVacancy();
    if (room <= 0) {
        addIconEvent(HOUSE_ICON);
        // No clone can come while every bed is taken.
        removeNewCloneNotification();
    } else {
        if (iconEventBool1) {
            removeIconEvent(HOUSE_ICON);
        }
        if (allPadsTaken(*this)) {
            removeNewCloneNotification();
        } else {
            // Checked before the second is taken off, so a countdown left at 0 by other code gets
            // its full new length and does not bring a clone at once.
            if (isExpiredCountdown(eventTime)) {
                eventTime = state->ReturnArrivalTime();
            }
            const bool tutorial = state->getTutorialBOOL();
            int pad = FIRST_ARRIVAL_PAD;
            // The loop needs no upper bound: allPadsTaken() has just returned false, so some pad
            // up to LAST_ARRIVAL_PAD is empty.
            while (getArrivalPadHuman(pad)) {
                ++pad;
            }
            if (pad == 1) {
                if (!(tutorial && state->getTutorialCount() <= LAST_TUTORIAL_STEP_WITHOUT_COUNTDOWN)) {
                    eventTime -= 1;
                }
            } else if (pad == 2 && tutorial) {
                // In the tutorial the second countdown falls 12, 11, 10 and then rests there, so
                // this tick does not bring the second clone by itself.
                if (eventTime > TUTORIAL_SECOND_ARRIVAL_HOLD) {
                    eventTime -= 1;
                }
            } else {
                eventTime -= 1;
            }
            if (eventTime <= 0) {
                humanSlot->setObject(createAndMoveHumanIntoResidence(), pad);
                // A fresh countdown for the next pad: a countdown far below
                // zero would otherwise fill every later pad at once.
                eventTime = state->ReturnArrivalTime();
            }
            // Called on each tick with a free pad, which is cheap because the method drops out
            // when the reminder's moment has not changed.
            scheduleNewCloneNotification();
        }
    }
    updateArrivalIcons();
}

// A clone counts as blank when it has neither a profession nor an expected one, and as working
// once its profession is above 0. One with just an expected profession raises neither icon. The
// iconEventBool tests keep removal to icons that are flagged as shown.
void Terrain::updateArrivalIcons()
{
    bool blank = false;
    bool working = false;
    for (int pad = FIRST_ARRIVAL_PAD; pad <= LAST_ARRIVAL_PAD; ++pad) {
        if (Human* human = getArrivalPadHuman(pad)) {
            blank = blank || (human->getProfession() == 0 && human->getExpectedProfession() == 0);
            working = working || human->getProfession() > 0;
        }
    }
    if (blank) {
        addIconEvent(CLONE_ICON);
    } else if (iconEventBool2) {
        removeIconEvent(CLONE_ICON);
    }
    if (working) {
        addIconEvent(NEW_JOB_ICON);
    } else if (iconEventBool3) {
        removeIconEvent(NEW_JOB_ICON);
    }
}

// Does the countdown work of a tick outside updateArrivalCenter(), without the tutorial holds and
// without touching the icons. While pad 1 is empty no second is taken off; after that each call
// takes one.
void Terrain::updateArrivalCenterHumanStatus()
{
    SharedData* state = game();
    if (state->checkResidenceVacancy() <= 0 || allPadsTaken(*this) || !humanSlot) {
        return;
    }
    if (isExpiredCountdown(eventTime)) {
        eventTime = state->ReturnArrivalTime();
    }
    if (!getArrivalPadHuman(1)) {
        // Stored values from 0 down to -5 were replaced just above, so a stored countdown that
        // reaches this branch at or below zero was -6 or lower.
        if (eventTime <= 0) {
            humanSlot->setObject(createAndMoveHumanIntoResidence(), 1);
        }
    } else {
        // Not all pads are taken and pad 1 is, so if pad 2 is occupied pad 3 must be free.
        const int pad = getArrivalPadHuman(2) ? 3 : 2;
        eventTime -= 1;
        if (eventTime <= 0) {
            humanSlot->setObject(createAndMoveHumanIntoResidence(), pad);
        }
    }
    // The popup sets the countdown to 0 afterwards; the next tick starts a
    // fresh one.
    if (allPadsTaken(*this)) {
        removeNewCloneNotification();
    } else {
        scheduleNewCloneNotification();
    }
}

// ---- Housing ----

Human* Terrain::createAndMoveHumanIntoResidence()
{
    // Starts the light show, then gives the clone the first free bed in the city's order. The
    // caller puts the returned clone on a pad, so it is held both by the pad and by its house. If
    // no bed turns up the clone is still returned, with no residence set here.
    Human* clone = Human::createWithLocation(location);
    runCloneArrivalAnimation(clone->getMale());

    engine::Point markedHome;
    int markedSlot = -1;
    // A mark that no longer points at a free bed of a finished house comes back as false and
    // reserves nothing.
    bool markPending = getMarkedResidenceSlot(markedHome, markedSlot);
    bool housed = false;
    // Only the residences, in the city's order: a city has thousands of
    // other cells.
    if (game()->getAllTerrain()) {
        for (Terrain* cell : game()->residenceCells()) {
            // Secondary cells and houses still under construction take no residents, even though
            // their type is already set.
            if (!cell->isMainCell() || !cell->isResidence() || cell->buildTimeCounter < cell->buildTime ||
                !cell->humanSlot) {
                continue;
            }
            const bool markedHere = markPending && Utilities::pointEqualToPoint(cell->location, markedHome);
            // A house with as many residents as beds is full (a city has
            // hundreds): no look-up of each of its slots.
            if (!markedHere && static_cast<int>(cell->humanSlot->count()) >= cell->workerSlot &&
                !hasResidentOutsideItsBeds(*cell)) {
                continue;
            }
            for (int slot = 0; slot < cell->workerSlot; ++slot) {
                if (cell->humanSlot->objectForKey(slot)) {
                    continue;
                }
                // Just the one bed is passed over, and the rest of the house stays open. With
                // three beds, all empty and bed 0 marked, the clone gets bed 1.
                if (markedHere && slot == markedSlot) {
                    // Kept for the clone that is away.
                    markPending = false;
                    continue;
                }
                cell->humanSlot->setObject(clone, slot);
                // The house's production rate is kept as a running sum, so adding a resident has
                // to add its level as well.
                cell->totalProductionRate += clone->getLevel();
                clone->setResidence(cell->location);
                housed = true;
                break;
            }
            if (housed) {
                break;
            }
        }
    }
    engine::AudioEngine::getInstance().playEffect("recharge_10.mp3");
    return clone;
}

// ---- The reminder of the next arrival ----

void Terrain::scheduleNewCloneNotification()
{
    SharedData* state = game();
    // During the tutorial the method leaves at once, and a reminder scheduled earlier is neither
    // renewed nor removed.
    if (state->getTutorialBOOL()) {
        return;
    }
    const bool clonesCanCome = type == ARRIVAL_CENTER_TYPE && state->checkResidenceVacancy() > 0 && !allPadsTaken(*this);
    if (!clonesCanCome || !notificationsSwitchedOn()) {
        removeNewCloneNotification();
        return;
    }
    // The countdown falls with the clock, so the reminder already scheduled
    // for the same moment needs no new request.
    const long long fireAt = engine::Clock::instance().nowSeconds() + eventTime;
    if (newCloneNotificationScheduled && fireAt == newCloneNotificationTime) {
        return;
    }
    // The earlier request is withdrawn first, so a changed countdown does not leave two reminders
    // pending.
    Utilities::removeScheduleNotificationWithUserInfo(newCloneUserInfo());
    engine::Dictionary* request = engine::Dictionary::create();
    request->setObject(engine::Integer::create(eventTime), "time");
    request->setObject(engine::String::create(_("A New Clone has Arrived")), "message");
    request->setObject(newCloneUserInfo(), "userinfo");
    Utilities::scheduleNotificationWithDictionary(request);
    newCloneNotificationScheduled = true;
    newCloneNotificationTime = fireAt;
}

// The flag makes repeated calls cheap: updateArrivalCenter() calls this on every tick while the
// city is full, and just the first call after a request reaches the notification service.
void Terrain::removeNewCloneNotification()
{
    if (!newCloneNotificationScheduled) {
        return;
    }
    Utilities::removeScheduleNotificationWithUserInfo(newCloneUserInfo());
    newCloneNotificationScheduled = false;
}

// ---- The residence slot mark ----

bool Terrain::getMarkedResidenceSlot(engine::Point& residence, int& slot)
{
    // The mark is an array of two entries, the house's location and then the bed number. The two
    // output arguments are written only when the result is true, so callers must not read them
    // after false.
    engine::Array* mark = game()->getMarkResidenceSlotArray();
    if (!mark || mark->count() < 2) {
        return false;
    }
    auto* where = engine::dynamicCast<ValueBox>(mark->objectAtIndex(0));
    auto* index = engine::dynamicCast<engine::Integer>(mark->objectAtIndex(1));
    if (!where || !index) {
        return false;
    }
    const engine::Point point = where->getValue();
    Terrain* cell = game()->ReturnTerrainWithLocation(point);
    const int number = index->getValue();
    // A stored mark can go stale, so it is checked against the present city. It fails if the house
    // is gone, is unfinished or has fewer beds, or if the bed has been taken meanwhile.
    if (!cell || !cell->isMainCell() || !cell->isResidence() || cell->buildTimeCounter < cell->buildTime ||
        number < 0 || number >= cell->workerSlot || !cell->humanSlot || cell->humanSlot->objectForKey(number)) {
        return false;
    }
    residence = point;
    slot = number;
    return true;
}

// There is one mark for the whole city, so a new one replaces the last. Nothing is checked here;
// getMarkedResidenceSlot() does that when the mark is read.
void Terrain::markResidenceSlot(const engine::Point& residence, int slot)
{
    engine::Array* mark = engine::Array::create();
    mark->addObject(ValueBox::valueWithValue(residence));
    mark->addObject(engine::Integer::create(slot));
    game()->setMarkResidenceSlotArray(mark);
}

void Terrain::clearResidenceSlotMark()
{
    // Leaves an empty array in place, which getMarkedResidenceSlot() reads as no mark because it
    // needs two entries.
    if (engine::Array* mark = game()->getMarkResidenceSlotArray()) {
        mark->removeAllObjects();
    } else {
        game()->setMarkResidenceSlotArray(engine::Array::create());
    }
}

// Used before a cell is deleted or moved, while location still holds the place that was marked. A
// mark whose first entry cannot be read as a location is cleared too, whichever cell asks.
void Terrain::clearResidenceSlotMarkOfThisCell()
{
    engine::Array* mark = game()->getMarkResidenceSlotArray();
    if (!mark || mark->count() == 0) {
        return;
    }
    auto* where = engine::dynamicCast<ValueBox>(mark->objectAtIndex(0));
    if (!where || Utilities::pointEqualToPoint(where->getValue(), location)) {
        clearResidenceSlotMark();
    }
}

// ---- The light show ----

void Terrain::runCloneArrivalAnimation(bool male)
{
    // The show is decoration only and changes no city state. Each sprite ends its sequence with
    // RemoveSelf, which also ends the endless frame loops running beside it, so nothing has to be
    // tidied up later.
    if (!holder) {
        return;
    }
    using namespace engine;
    // Positions are those of a mirrored centre; an unmirrored one mirrors them.
    const float side = isFlipped ? 1.0f : -1.0f;
    auto at = [side](float x, float y) { return Point(side * x, y); };
    auto& random = Random::instance();

    for (int i = 0; i < 8; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "arrival_lights_%03d.png", static_cast<int>(random.arc4random() % 3) + 1);
        Sprite* light = frameSprite(name);
        light->setPosition(at(25, 40 + 15.0f * static_cast<float>(i)));
        light->setVisible(false);
        holder->addChild(light, 998);
        light->runAction(RepeatForever::create(Animate::create(arrivalLightAnimation())));
        // The column lights up from the bottom and goes dark from the top. Light 0 shows at 0.0 s
        // for 2.1 s, while light 7 shows at 0.7 s for 0.7 s and is gone at 1.4 s.
        light->runAction(Sequence::create(DelayTime::create(0.1f * static_cast<float>(i)), Show::create(),
                                          DelayTime::create(0.7f + 2.0f * static_cast<float>(7 - i) * 0.1f),
                                          Hide::create(), RemoveSelf::create()));
    }

    // The beams fill upwards from their foot and empty again.
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The second beam stands five units to the left of the first in both cases, 20 beside 25 or
    // -30 beside -25. That is a shift and not a mirror image, so at() cannot produce it.
    for (Point position : {at(25, 120), isFlipped ? Point(20, 120) : Point(-30, 120)}) {
        Sprite* beam = frameSprite("blue_beam.png");
        beam->setPosition(position);
        beam->setAnchorPoint({0.5f, 0});
        beam->setScale(scale);
        // Must follow setScale(), which sets both axes. The height starts at zero so that ScaleTo
        // can grow the beam from its bottom anchor.
        beam->setScaleY(0);
        beam->setVisible(false);
        holder->addChild(beam, 999);
        beam->runAction(Sequence::create(DelayTime::create(0.7f), Show::create(), ScaleTo::create(0.7f, scale, scale),
                                         DelayTime::create(0.3f), ScaleTo::create(0.7f, scale, 0), Hide::create(),
                                         RemoveSelf::create()));
    }

    Sprite* white = frameSprite("white_beam.png");
    white->setPosition(at(25, 88));
    white->setOpacity(128);
    white->setVisible(false);
    holder->addChild(white, 996);
    white->runAction(Sequence::create(DelayTime::create(0.8f), Show::create(), FadeIn::create(0.3f),
                                      DelayTime::create(0.1f), FadeTo::create(0.15f, 84), FadeTo::create(0.15f, 255),
                                      FadeTo::create(0.15f, 84), FadeTo::create(0.15f, 255),
                                      FadeTo::create(0.15f, 84), Hide::create(), RemoveSelf::create()));

    Sprite* figure = frameSprite(male ? "CloneMale.png" : "FemaleClone.png");
    figure->setPosition(at(25, 41));
    figure->setScaleX(side);
    figure->setVisible(false);
    holder->addChild(figure, 1002);
    figure->runAction(RepeatForever::create(Animate::create(cloneIdleAnimation(male))));
    // Runs together with the idle loop: the loop changes the frame, this sequence the colour,
    // place and opacity. The figure appears at 1.3 s, starts walking at 3.2 s and is removed at
    // 4.8 s. The move cancels its offset, from x = 25 or -25 to 0, and lifts it from 41 to 62.
    figure->runAction(Sequence::create(DelayTime::create(1.3f), Show::create(), TintTo::create(0.2f, 0, 0, 0),
                                       DelayTime::create(0.1f), TintTo::create(0.3f, 140, 140, 140),
                                       TintTo::create(0.3f, 0, 0, 0), TintTo::create(0.5f, 255, 255, 255),
                                       DelayTime::create(0.5f), MoveBy::create(0.8f, at(-25, 21)),
                                       FadeOut::create(0.8f), RemoveSelf::create()));

    Node* rising = Node::create();
    holder->addChild(rising, 993);
    for (int i = 0; i < 5; ++i) {
        Sprite* light = frameSprite("octagonal_light.png");
        light->setPosition(at(25, 33));
        light->setOpacity(64);
        light->setVisible(false);
        rising->addChild(light);
        // The five lights start 0.7 s apart and each climbs for 1.6 s, fading in during the first
        // quarter and out during the second half, so several are on the way at once.
        light->runAction(Sequence::create(
            DelayTime::create(0.7f * static_cast<float>(i)), Show::create(),
            Spawn::create(MoveBy::create(1.6f, Point(0, 92)),
                          Sequence::create(FadeIn::create(0.4f), DelayTime::create(0.4f), FadeOut::create(0.8f))),
            Hide::create(), RemoveSelf::create()));
    }
    // Removing the parent at 3.5 s takes its children along. The last two lights, begun at 2.1 s
    // and 2.8 s, are still climbing then and go with it.
    rising->runAction(Sequence::create(DelayTime::create(3.0f), FadeOut::create(0.5f), RemoveSelf::create()));

    // Two lasers start at opposite ends, cross, and return to where they began. They brighten to
    // full on the way over and fade to nothing on the way back.
    for (auto [from, to] : {std::pair{at(58, 95), at(-8, 95)}, std::pair{at(-8, 95), at(58, 95)}}) {
        Sprite* laser = frameSprite("laser_beam.png");
        laser->setPosition(from);
        laser->setScaleX(side);
        laser->setOpacity(0);
        holder->addChild(laser, 993);
        laser->runAction(Sequence::create(
            DelayTime::create(0.8f), Show::create(),
            Spawn::create(MoveTo::create(0.5f, to), Sequence::create(FadeTo::create(0.25f, 140), FadeTo::create(0.25f, 255))),
            Spawn::create(MoveTo::create(0.5f, from), Sequence::create(FadeTo::create(0.25f, 140), FadeTo::create(0.25f, 0))),
            RemoveSelf::create()));
    }
}

// ---- Catch-up for the time away ----

void Terrain::minusOfflineTiming(float secondsAway, bool restartTimers)
{
    // A clock set back counts as no time away.
    const float seconds = secondsAway > 0 ? secondsAway : 0.0f;
    if (buildTimeCounter < buildTime) {
        // The counter stops exactly at buildTime and does not overshoot: 50 of 60 seconds with 30
        // away gives 60. AddBuilding() tests for that equality while the city loads, so the
        // building still goes through its completion steps.
        buildTimeCounter = std::min(buildTimeCounter + seconds, buildTime);
    }
    // Secondary cells have just their construction counter to catch up; work and arrivals belong
    // to the main cell.
    if (!isMainCell()) {
        return;
    }
    catchUpWorkCycle(seconds, restartTimers);
    // While the city loads the centres catch up once every cell has: a
    // residence later in the array may have finished while away.
    if (type == ARRIVAL_CENTER_TYPE && !game()->getLoadGame()) {
        catchUpArrivals(seconds);
    }
}

void Terrain::catchUpWorkCycle(float seconds, bool restartTimers)
{
    payForTimeAway(seconds, restartTimers);
}

void Terrain::catchUpArrivals(float secondsAway)
{
    SharedData* state = game();
    if (type != ARRIVAL_CENTER_TYPE || !isMainCell() || state->getTutorialBOOL() || !humanSlot) {
        return;
    }
    const float seconds = secondsAway > 0 ? secondsAway : 0.0f;
    // Clones already on the pads catch up before any new one is made, so those who arrive below
    // are not credited with time before their arrival.
    for (int pad = FIRST_ARRIVAL_PAD; pad <= LAST_ARRIVAL_PAD; ++pad) {
        if (Human* human = getArrivalPadHuman(pad)) {
            human->minusOfflineTiming(seconds);
        }
    }
    // Counted once and then lowered by hand, since each clone created in the loop takes a bed. The
    // loop ends when time, beds or pads run out.
    int room = state->checkResidenceVacancy();
    double left = seconds;
    for (int pad = FIRST_ARRIVAL_PAD; pad <= LAST_ARRIVAL_PAD && left > 0 && room > 0; ++pad) {
        if (getArrivalPadHuman(pad)) {
            continue;
        }
        const int before = eventTime;
        const double remaining = static_cast<double>(eventTime) - left;
        // Example: 250 s away, 100 s on the countdown. The first clone arrives and 150 s are left;
        // a fresh time of 120 s brings a second and leaves 30 s; a fresh 200 s then drops to 170
        // and the loop ends. The limit is 1 and not 0 because a remainder such as 0.4 would be cut
        // to 0, which the tick treats as expired and starts again.
        if (remaining < 1) {
            humanSlot->setObject(createAndMoveHumanIntoResidence(), pad);
            eventTime = state->ReturnArrivalTime();
            --room;
        } else {
            eventTime = static_cast<int>(remaining);
        }
        // A countdown already overdue used up no time.
        left -= std::max(before, 0);
    }
}

