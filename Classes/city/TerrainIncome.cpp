// The map cell's work: clones in residence and workplace slots, income per
// second, work cycles and their coin feedback.

#include "city/Terrain.h"

#include "city/CachedAnimation.h"
#include "city/CellHolder.h"
#include "city/TreeCollectiblePlist.h"
#include "clones/Human.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/LabelTTF.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int FEEDBACK_Z = 999;
constexpr int TUTORIAL_MINE = 40;
// Starting a work cycle at this tutorial step moves the tutorial on to 22.
constexpr int STIMULATE_TUTORIAL_STEP = 21;

SharedData* game()
{
    return SharedData::getInstance();
}

// A value that is no Integer reads as 0, which freeWorkerSlotForJob relies on to pass over slots
// without a job.
int intOf(engine::Ref* value)
{
    auto* number = engine::dynamicCast<engine::Integer>(value);
    return number ? number->getValue() : 0;
}

// The coin's rise, drop, pause and fade; `during` plays alongside the rise
// and the drop (the coin's spin), or nothing.
engine::FiniteTimeAction* riseAndFade(engine::Animation* during)
{
    // Up 30 and down 10 leaves the node 20 above its start. Without an animation the whole run
    // takes 0.4 + 0.2 + 0.35 + 0.4 = 1.35 s.
    engine::FiniteTimeAction* rise = engine::MoveBy::create(0.4f, engine::Point(0, 30));
    engine::FiniteTimeAction* drop = engine::MoveBy::create(0.2f, engine::Point(0, -10));
    if (during) {
        rise = engine::Spawn::create(rise, engine::Animate::create(during));
        drop = engine::Spawn::create(drop, engine::Animate::create(during));
    }
    return engine::Sequence::create(rise, drop, engine::DelayTime::create(0.35f), engine::FadeOut::create(0.4f));
}

} // namespace

engine::Animation* Terrain::incomeCoinsAnimation()
{
    return cachedAnimation("income_coins", "coin_%03d.png", {1, 2, 3, 4}, 0.1f);
}

// ---- slots ----

int Terrain::slotOfHuman(const Human* human) const
{
    // The lowest matching slot wins, so the result doesn't depend on the order in which the
    // dictionary is walked.
    if (!human || !humanSlot) {
        return NO_SLOT;
    }
    int found = NO_SLOT;
    for (const auto& element : *humanSlot) {
        if (element.object == human && (found == NO_SLOT || element.intKey < found)) {
            found = element.intKey;
        }
    }
    return found;
}

// When two humans share a name, the one in the lowest slot is found.
int Terrain::slotOfHumanNamed(const std::string& name) const
{
    if (!humanSlot) {
        return NO_SLOT;
    }
    int found = NO_SLOT;
    for (const auto& element : *humanSlot) {
        auto* human = engine::dynamicCast<Human>(element.object);
        if (human && human->getName() == name && (found == NO_SLOT || element.intKey < found)) {
            found = element.intKey;
        }
    }
    return found;
}

int Terrain::freeWorkerSlotForJob(int job) const
{
    // A job of 0 or less is refused because a slot with no job entry also reads as 0 and would
    // otherwise match.
    if (!humanSlot || !humanSlotJob || job <= 0) {
        return NO_SLOT;
    }
    for (int slot = 0; slot < workerSlot; ++slot) {
        if (!humanSlot->objectForKey(slot) && intOf(humanSlotJob->objectForKey(slot)) == job) {
            return slot;
        }
    }
    return NO_SLOT;
}

int Terrain::freeResidentSlot() const
{
    // Only the finished main cell of a residence offers room; a building still counting up to its
    // build time has none.
    if (!isResidence() || !isMainCell() || buildTimeCounter < buildTime || !humanSlot) {
        return NO_SLOT;
    }
    for (int slot = 0; slot < workerSlot; ++slot) {
        if (!humanSlot->objectForKey(slot)) {
            return slot;
        }
    }
    return NO_SLOT;
}

bool Terrain::allSlotsFilled() const
{
    // A building without slots counts as filled.
    if (workerSlot <= 0) {
        return true;
    }
    // The key type is checked before the integer keys are read below, and too small a count
    // settles the answer without a walk.
    if (!humanSlot || humanSlot->getKeyType() != engine::Dictionary::KeyType::Int ||
        static_cast<int>(humanSlot->count()) < workerSlot) {
        return false;
    }
    // One pass over the slots held (their keys are distinct) rather than a
    // look-up of each: every working cell asks this for each second paid.
    int filled = 0;
    // Keys outside the slot range and objects that aren't a Human don't count, so stray entries
    // can't make up for an empty slot.
    for (const auto& element : *humanSlot) {
        if (element.intKey >= 0 && element.intKey < workerSlot && engine::dynamicCast<Human>(element.object)) {
            ++filled;
        }
    }
    return filled == workerSlot;
}

// The human's profession picks the slot, and everything is checked before anything changes, so
// false means nothing was touched. The level joins totalProductionRate here and clearSlot takes it
// off again, so a change of level while the human is placed must be carried into that sum as well.
bool Terrain::addWorker(Human* human)
{
    if (!human || isResidence() || type == ARRIVAL_CENTER_TYPE || !isMainCell()) {
        return false;
    }
    const int slot = freeWorkerSlotForJob(human->getProfession());
    if (slot == NO_SLOT) {
        return false;
    }
    // No null check is needed: a missing humanSlot has already come back as NO_SLOT.
    humanSlot->setObject(human, slot);
    totalProductionRate += human->getLevel();
    human->setWorkPlace(location);
    return true;
}

// The caller chooses the slot, and an occupied one is refused rather than overwritten. Residents
// add nothing to totalProductionRate.
bool Terrain::addResident(Human* human, int slot)
{
    if (!human || !isResidence() || !humanSlot || slot < 0 || slot >= workerSlot || humanSlot->objectForKey(slot)) {
        return false;
    }
    humanSlot->setObject(human, slot);
    human->setResidence(location);
    return true;
}

// Only the building's side is undone; the human's own workplace or residence is left as it was.
bool Terrain::removeHumanFromSlot(Human* human)
{
    const int slot = slotOfHuman(human);
    if (slot == NO_SLOT) {
        return false;
    }
    clearSlot(slot);
    return true;
}

void Terrain::clearSlot(int slot)
{
    auto* human = humanSlot ? engine::dynamicCast<Human>(humanSlot->objectForKey(slot)) : nullptr;
    if (!humanSlot || !humanSlot->objectForKey(slot)) {
        return;
    }
    // The pads of the arrival centre never counted towards its production.
    if (human && !isResidence() && type != ARRIVAL_CENTER_TYPE) {
        // The level has to be read before the entry is removed, since the dictionary may hold the
        // last reference to the human. The floor of 0 keeps income from turning negative.
        totalProductionRate = std::max(0, totalProductionRate - human->getLevel());
    }
    humanSlot->removeObjectForKey(slot);
}

// ---- income ----

int Terrain::getIncomePerSecond() const
{
    if (type == ARRIVAL_CENTER_TYPE) {
        return 0;
    }
    // The two doublings multiply. With a base of 5 and a production rate of 6 the cell earns 30,
    // with the bank and full slots 60, and with the growth bubble as well 120.
    int rate = baseIncomeValue * totalProductionRate;
    if (game()->getIsBankBuild() && allSlotsFilled()) {
        rate *= 2;
    }
    if (TreeCollectiblePlist* trees = game()->getTreeCollectiblePlist(); trees && trees->getGrowthBubbleActive()) {
        rate *= 2;
    }
    return rate;
}

void Terrain::calculateIncome(int seconds)
{
    // The present rate is applied to the whole span, even if workers or bonuses changed during it.
    const int income = getIncomePerSecond();
    if (seconds <= 0 || income <= 0) {
        return;
    }
    // Widened to double before multiplying, so a long absence can't overflow an int.
    game()->gainMoney(static_cast<double>(seconds) * income, false);
}

void Terrain::startActivityTimer()
{
    // A timer already running is left alone, so repeated calls neither pay twice nor shift its
    // beat.
    if (!holder || celltimers::has(this, ACTIVITY_ACTION_TAG)) {
        return;
    }
    celltimers::start(this, ACTIVITY_ACTION_TAG, &celltimers::call<&Terrain::ActivityTimer>,
                      CityClock::Seconds::Repeated);
}

// This tick pays for the work, one second at a time, while StimulateTimerScheduler on a timer of
// its own counts the cycle down and shows the coins. Both must run for a cycle to pay and to end.
void Terrain::ActivityTimer()
{
    keepAliveForThisCall();
    if (stimulateTimer > 0) {
        calculateIncome(1);
    }
    startWorkplaceWalker();
    if (type == ARRIVAL_CENTER_TYPE) {
        updateArrivalCenter();
    } else {
        updateActivityIcons();
    }
}

// ---- work cycles ----

void Terrain::StartStimulateTimer()
{
    // The arrival centre has no work cycle; a start there plays the arrival animation with a
    // random yes or no.
    if (type == ARRIVAL_CENTER_TYPE) {
        runCloneArrivalAnimation(engine::Random::instance().arc4random() % 2 == 0);
        return;
    }
    SharedData* state = game();
    // While the tutorial runs, the mine is the only workplace that can be started.
    if (state->getTutorialBOOL() && type != TUTORIAL_MINE) {
        return;
    }
    // A running cycle isn't refilled: a second start only restarts its countdown timer.
    if (stimulateTimer < 1) {
        stimulateTimer = state->ReturnStimulateTimerForTerrain(this);
        removeIconEvent(STIMULATE_ICON);
        runStimulateAnimation();
    }
    scheduleStimulateStep();
}

void Terrain::startStimulateWorkaholicTimer()
{
    if (type == ARRIVAL_CENTER_TYPE) {
        return;
    }
    // Unlike the ordinary start, this overwrites whatever time is left with twice the full length,
    // and it plays no start animation.
    stimulateTimer = 2 * game()->ReturnStimulateTimerForTerrain(this);
    removeIconEvent(STIMULATE_ICON);
    scheduleStimulateStep();
    workaholicEffect = true;
}

// One countdown chain per cell: a new start replaces a running one.
void Terrain::scheduleStimulateStep()
{
    if (!holder) {
        return;
    }
    // Without this stop a second timer could take two seconds off the cycle for each one that
    // passes.
    celltimers::stop(this, STIMULATE_ACTION_TAG);
    celltimers::start(this, STIMULATE_ACTION_TAG, &celltimers::call<&Terrain::StimulateTimerScheduler>,
                      CityClock::Seconds::Repeated);
}

void Terrain::StimulateTimerScheduler()
{
    keepAliveForThisCall();
    stimulateTimer -= 1;
    if (stimulateTimer < 1) {
        stimulateTimer = 0;
        workaholicEffect = false;
        celltimers::stop(this, STIMULATE_ACTION_TAG);
        // Idle again: the next activity tick shows the stimulate icon.
        return;
    }
    // Every second step shows a coin. From coinTick 0, a cycle of 10 shows them on steps 2, 4, 6
    // and 8; step 9 leaves coinTick at 1 and step 10 ends the cycle, so the next cycle begins with
    // a coin on its first step.
    coinTick += 1;
    if (coinTick > 1) {
        coinTick = 0;
        addCoinsAnimation();
    }
}

void Terrain::runStimulateAnimation()
{
    SharedData* state = game();
    if (state->getTutorialCount() == STIMULATE_TUTORIAL_STEP) {
        // The count moves on before the notification goes out, so observers already read the new
        // step.
        state->setTutorialCount(STIMULATE_TUTORIAL_STEP + 1);
        engine::NotificationCenter::getInstance().postNotification("addTutorial");
    }
    engine::AudioEngine::getInstance().playEffect("notification_01.mp3");
    if (building) {
        // Dims the picture to 80 percent and back to full white within 0.4 s.
        building->runAction(engine::Sequence::create(engine::TintTo::create(0.2f, 204, 204, 204),
                                                     engine::TintTo::create(0.2f, 255, 255, 255)));
    }
    runSparkleAnimation();
}

namespace {

// Where the coin and the heart rise, by the building's size code; other
// codes use the first row's.
struct FeedbackPlace {
    const char* sizeCode;
    engine::Point coin;
    engine::Point heart;
};
// In each row the heart stands 10 to the right of the coin at the same height.
constexpr FeedbackPlace FEEDBACK_PLACES[] = {
    {"1", {-15, 25}, {-5, 25}},  {"2a", {-40, 30}, {-30, 30}}, {"2b", {15, 35}, {25, 35}},
    {"3a", {45, 70}, {55, 70}},  {"3b", {-15, 25}, {-5, 25}},  {"4", {-20, 95}, {-10, 95}},
};

const FeedbackPlace& feedbackPlace(const std::string& sizeCode)
{
    for (const FeedbackPlace& place : FEEDBACK_PLACES) {
        if (sizeCode == place.sizeCode) {
            return place;
        }
    }
    return FEEDBACK_PLACES[0];
}

} // namespace

engine::Point Terrain::coinPositionForSize(const std::string& sizeCode)
{
    return feedbackPlace(sizeCode).coin;
}

engine::Point Terrain::heartPositionForSize(const std::string& sizeCode)
{
    return feedbackPlace(sizeCode).heart;
}

void Terrain::addCoinsAnimation()
{
    SharedData* state = game();
    // The heart replaces coin and label alike, and this branch leaves before the income check
    // below.
    if (state->getUseHeartForStimulate()) {
        replaceCoinAnimation();
        return;
    }
    const int income = getIncomePerSecond();
    // Clearing the timer is enough to end the cycle: the next countdown step brings it to -1,
    // resets it to 0 and stops the timer.
    if (income < 1) {
        // Its workers left: the building stops working.
        stimulateTimer = 0;
        workaholicEffect = false;
        return;
    }
    // Out of view nobody sees the coin: a large city works mostly off screen.
    if (!holder || !holder->isVisible()) {
        return;
    }
    const engine::Point coinAt = coinPositionForSize(SharedData::getBuildingSizeForBuildingType(type));
    // Must come before the colours below, because it creates the label and turns it white again
    // when the income changes.
    placeIncomeLabel(income);

    const bool filledAndBanked = allSlotsFilled() && state->getIsBankBuild();
    TreeCollectiblePlist* trees = state->getTreeCollectiblePlist();
    const bool bubble = trees && trees->getGrowthBubbleActive();
    // Green marks the bank's doubling, yellow the growth bubble's, and orange both together.
    if (filledAndBanked) {
        incomeLabel->setColor(bubble ? engine::Color3B{255, 127, 0} : engine::Color3B{0, 255, 0});
    } else if (bubble) {
        incomeLabel->setColor(engine::Color3B{255, 255, 0});
    }

    engine::Animation* spin = incomeCoinsAnimation();
    // Other devices get the label alone.
    if (Utilities::isHighPerformingDevice()) {
        engine::Sprite* coin = PixelatedSprite::createWithSpriteFrameName("coin_001.png");
        coin->setAnchorPoint(engine::Point(0.5f, 0.0f));
        coin->setPosition(coinAt);
        holder->addChild(coin, FEEDBACK_Z);
        coin->runAction(engine::Sequence::create(riseAndFade(spin), engine::RemoveSelf::create()));
    }
    // The label is reused, and its last run left it 20 higher and fully faded, so motion, place
    // and opacity are reset before it rises again.
    incomeLabel->stopAllActions();
    incomeLabel->setPosition(incomeLabelPosition);
    incomeLabel->setOpacity(255);
    incomeLabel->runAction(riseAndFade(nullptr));
}

// The "+n" label: made once per cell, its text, scale, colour and place
// changed only when the income does.
void Terrain::placeIncomeLabel(int income)
{
    // Appended rather than "+" + text: GCC 12 sees a false overlap there.
    std::string text = "+";
    text += std::to_string(income);
    // Cancels the content scale: at a factor of 2 the label is drawn at 0.5.
    const float scale = 1.0f / engine::Director::getInstance()->getContentScaleFactor();
    const engine::Point coinAt = coinPositionForSize(SharedData::getBuildingSizeForBuildingType(type));
    // Three characters means a two-digit income such as +25, which is set 10 further right than
    // other lengths.
    const engine::Point offset = text.size() == 3 ? engine::Point(32, 6) : engine::Point(22, 6);
    if (!incomeLabel) {
        incomeLabel = engine::LabelTTF::create(text, constants::STD_FONT(), 24);
        incomeLabel->setScale(scale);
        holder->addChild(incomeLabel, FEEDBACK_Z);
        incomeLabelValue = income;
        // Only remembered here; addCoinsAnimation moves the label there before each rise.
        incomeLabelPosition = coinAt + offset;
    } else if (income != incomeLabelValue) {
        incomeLabel->setString(text);
        incomeLabel->setScale(scale);
        incomeLabelValue = income;
        incomeLabel->setColor(engine::Color3B{255, 255, 255});
        incomeLabelPosition = coinAt + offset;
    }
}

void Terrain::replaceCoinAnimation()
{
    if (!holder || !holder->isVisible()) {
        return;
    }
    auto& random = engine::Random::instance();
    // Red falls in 240 to 250, green in 10 to 109 and blue in 50 to 199, giving varied pinks and
    // reds that all fit in a byte.
    const auto r = static_cast<unsigned char>(240 + random.arc4random() % 11);
    const auto g = static_cast<unsigned char>(10 + random.arc4random() % 100);
    const auto b = static_cast<unsigned char>(50 + random.arc4random() % 150);
    engine::Sprite* heart = PixelatedSprite::createWithSpriteFrameName("heart_tint.png");
    heart->setAnchorPoint(engine::Point(0.5f, 0.0f));
    heart->setPosition(heartPositionForSize(SharedData::getBuildingSizeForBuildingType(type)));
    heart->setColor(engine::Color3B{r, g, b});
    heart->setScale(3.0f);
    holder->addChild(heart, FEEDBACK_Z);
    heart->runAction(engine::Sequence::create(riseAndFade(nullptr), engine::RemoveSelf::create()));
}

// Settles the part of a work cycle that passed while its timers weren't running. With 30 s left
// and 12.7 s away, 12 s are paid and 18 remain; with 100 s away only the 30 are paid. A negative
// time pays nothing.
void Terrain::payForTimeAway(float seconds, bool restartTimers)
{
    if (stimulateTimer <= 0) {
        workaholicEffect = false;
        return;
    }
    int worked = 0;
    // Compared as floats first, so a very long absence is capped before any conversion to int.
    if (seconds >= static_cast<float>(stimulateTimer)) {
        worked = stimulateTimer;
    } else if (seconds > 0) {
        worked = static_cast<int>(seconds);
    }
    calculateIncome(worked);
    stimulateTimer -= worked;
    if (stimulateTimer < 1) {
        stimulateTimer = 0;
        workaholicEffect = false;
    } else if (restartTimers) {
        // With restartTimers false the remaining time stays stored, and the countdown waits for a
        // later start.
        scheduleStimulateStep();
    }
}

int Terrain::getNextBuildingUpgradeLevelStimulateTime() const
{
    // The time grows in step with the level: a base of 60 at building level 2 gives 180 for the
    // next one.
    return game()->ReturnBaseStimulateTimerForBuildingType(type) * (buildingLevel + 1);
}
