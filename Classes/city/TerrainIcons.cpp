/*
 * Puts small notification icons over city cells and runs the loop by which trees grow, expire and
 * pay out rewards. Each icon is one node under the cell's holder or raised layer, found again by
 * its tag, with a flag for most icons recording that it was asked for. The type and activity
 * checks decide which icons are due and go through addIconEvent and removeIconEvent. A tree waits
 * in startTreeRewardGen, rolls in updateTreeRewardTimer and shows its reward in
 * generateTreeReward; expiry or collection then normally leads back to the wait. rewardIndex links
 * these steps: it names the grown reward, and -1 means there is none.
 */
#include "city/Terrain.h"

#include "city/CellDelay.h"
#include "city/ExpandTerrainPlist.h"
#include "city/TreeCollectiblePlist.h"
#include "clones/HintsPlist.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The small icons that call the player to a cell, and the reward cycle of
// the trees with its collection at home and in a friend's city.

namespace {

SharedData* game() { return SharedData::getInstance(); }

engine::UserDefault& defaults() { return engine::UserDefault::getInstance(); }

bool isVisiting() { return defaults().getBoolForKey("isVisiting"); }

// Temporary offline mode counts as logged out, even while the login setting itself is still true.
bool isLoggedIn() { return defaults().getBoolForKey("isLoggedIn") && !defaults().getBoolForKey("isTempOfflineMode"); }

// Unanswered incoming trade requests; trading is not part of the city yet,
// so none wait.
int unrepliedTradeRequests() { return 0; }

// Building types with icons of their own.
constexpr int kAnimalShelter = 2;
constexpr int kArcade = 4;
constexpr int kGenepool = 31;
constexpr int kMine = 40;
constexpr int kTownHall = 67;
constexpr int kAdTv = 68;
constexpr int kMissionControl = 77;
constexpr int kCasino = 79;
constexpr int kTelephoneCompany = 99;
constexpr int kPetShop = 100;

// Types up to this one may show the stimulate icon.
constexpr int kLastStimulatedType = 1001;

// The tutorial step at which the mine shows its first stimulate icon.
constexpr int kTutorialStimulateStep = 21;

// Picks the offset that suits the building's footprint, where the a and b forms of a size have
// offsets of their own. A size other than the five tested gets the first offset. For the stimulate
// icon, a "3a" building gives (60, 60) and a "3b" one gives (0, 45).
engine::Point bySize(int type, engine::Point one, engine::Point a2, engine::Point b2, engine::Point a3, engine::Point b3,
                     engine::Point four)
{
    const std::string size = SharedData::getBuildingSizeForBuildingType(type);
    if (size == "2a") {
        return a2;
    }
    if (size == "2b") {
        return b2;
    }
    if (size == "3a") {
        return a3;
    }
    if (size == "3b") {
        return b3;
    }
    if (size == "4") {
        return four;
    }
    return one;
}

// Whether today's free use recorded under the key is still to be had.
bool dailyUseOpen(const char* key)
{
    engine::Dictionary* misc = game()->getMiscSaveDictionary();
    auto* text = misc ? engine::dynamicCast<engine::String>(misc->objectForKey(key)) : nullptr;
    // No dictionary, no entry, or an entry that isn't a String all count as not used yet, so the
    // free use is open. A recorded date closes it only while that date is today in local time.
    return !text || text->getStdString().empty() || !Utilities::isTodayLocally(text->getStdString());
}

// Any of the Genepool's jobs (151 to 155 and 161 to 169) still undiscovered.
bool genepoolHasNewJobs()
{
    engine::Dictionary* found = game()->jobsUnlockDic;
    // The keys run one below the job numbers: job 151 is looked up as 150 and job 169 as 168.
    for (int first : {150, 160}) {
        const int last = first == 150 ? 154 : 168;
        for (int key = first; key <= last; ++key) {
            // Without a dictionary nothing counts as discovered, so the very first key already
            // answers true.
            if (!found || !found->objectForKey(key)) {
                return true;
            }
        }
    }
    return false;
}

// The rise, drop, rest and fade of a reward's picture and label.
engine::Action* rewardRise(bool animateCoin, bool removeAfter)
{
    using namespace engine;
    // The moves are relative: up 30 in 0.4 s, then down 10 in 0.2 s, which leaves the node 20
    // above its start. With the 0.35 s rest and the 0.4 s fade, the run takes 1.35 s without the
    // coin animation.
    FiniteTimeAction* up = MoveBy::create(0.4f, Point(0, 30));
    FiniteTimeAction* down = MoveBy::create(0.2f, Point(0, -10));
    if (animateCoin) {
        up = Spawn::create(Animate::create(Terrain::incomeCoinsAnimation()), up);
        down = Spawn::create(Animate::create(Terrain::incomeCoinsAnimation()), down);
    }
    // RemoveSelf is for nodes made for one reward. A node that is kept and used again must leave
    // it out, or it would drop out of its parent after the first run.
    if (removeAfter) {
        return Sequence::create(up, down, DelayTime::create(0.35f), FadeOut::create(0.4f), RemoveSelf::create());
    }
    return Sequence::create(up, down, DelayTime::create(0.35f), FadeOut::create(0.4f));
}

float contentScale() { return engine::Director::getInstance()->getContentScaleFactor(); }

} // namespace

// ---- The icons ----

int Terrain::iconTag(int icon)
{
    // The tag is how an icon is found and removed later, so no two icons may share one. Zero marks
    // an unknown icon; addIconEvent and isShowingIcon both refuse it.
    switch (icon) {
    case HOUSE_ICON: return 1401;
    case CLONE_ICON: return 1402;
    case NEW_JOB_ICON: return 1403;
    case STIMULATE_ICON: return 1404;
    case TREE_REWARD_ICON: return 1600;
    case HEART_ICON: return 1601;
    case HINT_ICON: return 1405;
    case ZENIUM_ICON: return 1406;
    case MAIL_ICON: return 1407;
    case GIFT_ICON: return 1408;
    case ENGAGE_ICON: return 1409;
    default: return 0;
    }
}

std::string Terrain::iconImage(int icon)
{
    switch (icon) {
    case HOUSE_ICON: return "Notif-House.png";
    case CLONE_ICON: return "Notif-Clone.png";
    case NEW_JOB_ICON: return "Notif-NewJob.png";
    case STIMULATE_ICON: return "notif-stimulate.png";
    case TREE_REWARD_ICON: return "notification_tree.png";
    case HEART_ICON: return "notif-heart.png";
    case HINT_ICON: return "Notif-Hint.png";
    case ZENIUM_ICON: return "Notif-Zenium.png";
    case MAIL_ICON: return "Notif-Empty.png";
    case GIFT_ICON: return "Notif-Gift.png";
    case ENGAGE_ICON: return "Notif-Engage.png";
    default: return std::string();
    }
}

// Offsets are relative to the node the icon hangs on. The position is read once, in createIcon, so
// an icon already standing doesn't follow a later change of the flags or type used here.
engine::Point Terrain::iconPosition(int icon) const
{
    switch (icon) {
    case HOUSE_ICON: return {-40, 75};
    case CLONE_ICON: return {-10, 75};
    case NEW_JOB_ICON:
        if (type == kMissionControl || type == kGenepool) {
            return {30, 75};
        }
        if (type == kArcade || type == kAnimalShelter) {
            return {30, 35};
        }
        return type == kCasino ? engine::Point(30, 45) : engine::Point(20, 75);
    case STIMULATE_ICON:
        if (type == ARRIVAL_CENTER_TYPE) {
            return {-10, 110};
        }
        return bySize(type, {0, 35}, {-30, 55}, {30, 50}, {60, 60}, {0, 45}, {0, 70});
    case TREE_REWARD_ICON: return {0, 50};
    case HEART_ICON: return bySize(type, {0, 38}, {-30, 55}, {30, 50}, {60, 60}, {0, 45}, {0, 70});
    // The hint sits in the middle at x 0 and moves to x -30 while the stimulate flag is set. That
    // flag must therefore be changed before the hint icon is made again.
    case HINT_ICON: return iconEventStimulateAvailable ? engine::Point(-30, 75) : engine::Point(0, 75);
    case MAIL_ICON: return {30, 45};
    case ZENIUM_ICON:
    case GIFT_ICON:
    case ENGAGE_ICON: return {30, 35};
    default: return {0, 0};
    }
}

engine::Node* Terrain::createIcon(int icon)
{
    engine::Node* node = engine::Node::create();
    node->setPosition(iconPosition(icon));
    node->setTag(iconTag(icon));
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(iconImage(icon));
    picture->setScale(1.0f);
    node->addChild(picture);
    if (icon == MAIL_ICON) {
        engine::LabelTTF* count =
            engine::LabelTTF::create(std::to_string(unrepliedTradeRequests()), constants::STD_FONT(), 16);
        // The label carries its own tag so that updateMailNotif can find it under the icon and
        // change the number without building a new icon.
        node->addChild(count, 3, MAIL_COUNT_TAG);
    }
    if (Utilities::isHighPerformingDevice()) {
        node->runAction(Utilities::makeIconAnimation());
    }
    return node;
}

// A tree reward goes on the raised layer once the cell has one, and on the holder until then.
// Other icons stay on the holder.
engine::Node* Terrain::iconHost(int icon) const
{
    return icon == TREE_REWARD_ICON && raised ? raised : holder;
}

bool Terrain::isShowingIcon(int icon) const
{
    engine::Node* host = iconHost(icon);
    return host && iconTag(icon) != 0 && host->getChildByTag(iconTag(icon));
}

// Sets the icon's flag and puts a fresh node on its host, unless the tutorial, a visit or an icon
// already asked for forbids it. A refused call changes neither flags nor nodes, so the caller has
// to ask again once the conditions have changed.
void Terrain::addIconEvent(int icon)
{
    if (!holder || iconTag(icon) == 0) {
        return;
    }
    SharedData* state = game();
    // During the tutorial the mine at step 21 is the one cell let through; the test looks at the
    // cell and the step, not at which icon is asked for.
    if (state->getTutorialBOOL() && !(state->getTutorialCount() == kTutorialStimulateStep && type == kMine)) {
        return;
    }
    if (isVisiting() && icon != TREE_REWARD_ICON && icon != GIFT_ICON) {
        return;
    }
    // A flag counts while its icon stands: a holder drawn again keeps the
    // flags that drawing does not clear, and its icons must come back.
    const bool newJobOrZenium = isShowingIcon(NEW_JOB_ICON) || isShowingIcon(ZENIUM_ICON);
    switch (icon) {
    case HOUSE_ICON:
        if (iconEventBool1 && isShowingIcon(icon)) {
            return;
        }
        iconEventBool1 = true;
        break;
    case CLONE_ICON:
        if (iconEventBool2 && isShowingIcon(icon)) {
            return;
        }
        iconEventBool2 = true;
        break;
    case NEW_JOB_ICON:
    case ZENIUM_ICON:
        // New job and Zenium share iconEventBool3, so either one standing blocks the other. With a
        // Zenium icon up, a request for the new job icon returns here.
        if (iconEventBool3 && newJobOrZenium) {
            return;
        }
        iconEventBool3 = true;
        break;
    case STIMULATE_ICON:
        if (iconEventStimulateAvailable || type == ARRIVAL_CENTER_TYPE) {
            return;
        }
        // Set before the hint is rebuilt below, because iconPosition reads this flag to place the
        // hint at x -30 instead of 0. The hint has to be removed first, since its own flag would
        // otherwise make addIconEvent return early.
        iconEventStimulateAvailable = true;
        if (iconEventHintAvailable) {
            // The hint steps aside for the stimulate icon.
            removeIconEvent(HINT_ICON);
            addIconEvent(HINT_ICON);
        }
        break;
    case HINT_ICON:
        if (iconEventHintAvailable) {
            return;
        }
        iconEventHintAvailable = true;
        break;
    case TREE_REWARD_ICON:
        break;
    case HEART_ICON:
        iconEventHeartAvailable = true;
        break;
    case MAIL_ICON:
        iconEventMailAvailable = true;
        break;
    case GIFT_ICON:
        iconEventGiftAvailable = true;
        break;
    case ENGAGE_ICON:
        iconEventEngageAvailable = true;
        break;
    default:
        break;
    }
    // One node per icon, also for those whose flag is set again unasked.
    if (icon == TREE_REWARD_ICON) {
        // Called before iconHost is asked, because that choice depends on whether the raised layer
        // is there.
        raisedHolder();
    }
    engine::Node* host = iconHost(icon);
    // Any node with the same tag goes first. The tree reward and heart cases, for instance, don't
    // return early when asked twice, and would otherwise stack a second icon on the first.
    host->removeChildByTag(iconTag(icon), true);
    host->addChild(createIcon(icon), ICON_Z, iconTag(icon));
}

// Clears the flag as well as the node; either one left behind would mislead the next addIconEvent.
// Calling it for an icon that isn't shown does no harm to the other icons.
void Terrain::removeIconEvent(int icon)
{
    switch (icon) {
    case HOUSE_ICON: iconEventBool1 = false; break;
    case CLONE_ICON: iconEventBool2 = false; break;
    case NEW_JOB_ICON:
    case ZENIUM_ICON: iconEventBool3 = false; break;
    case STIMULATE_ICON:
        // Cleared before the hint is made again, so that the hint returns to the middle at x 0.
        iconEventStimulateAvailable = false;
        if (iconEventHintAvailable) {
            removeIconEvent(HINT_ICON);
            addIconEvent(HINT_ICON);
        }
        break;
    case HEART_ICON: iconEventHeartAvailable = false; break;
    case HINT_ICON: iconEventHintAvailable = false; break;
    case MAIL_ICON: iconEventMailAvailable = false; break;
    case GIFT_ICON: iconEventGiftAvailable = false; break;
    case ENGAGE_ICON: iconEventEngageAvailable = false; break;
    default: break;
    }
    if (iconTag(icon) != 0) {
        // A reward grown before the cell had a world layer stands on the
        // holder itself.
        for (engine::Node* host : {iconHost(icon), holder}) {
            if (host) {
                host->removeChildByTag(iconTag(icon), true);
            }
        }
    }
}

void Terrain::hideIcon()
{
    // The range follows the order of the icon constants: an icon whose value lies outside
    // HOUSE_ICON to GIFT_ICON is left standing.
    for (int icon = HOUSE_ICON; icon <= GIFT_ICON; ++icon) {
        removeIconEvent(icon);
    }
}

// The message names a building type, not a cell, so each listening cell of that type drops the
// icon. The payload must be a Dictionary with Integer entries "type" and "icon"; anything else is
// ignored.
void Terrain::notifyRemoveIcon(engine::Ref* payload)
{
    auto* info = engine::dynamicCast<engine::Dictionary>(payload);
    if (!info) {
        return;
    }
    auto* forType = engine::dynamicCast<engine::Integer>(info->objectForKey("type"));
    auto* icon = engine::dynamicCast<engine::Integer>(info->objectForKey("icon"));
    if (forType && icon && forType->getValue() == type) {
        removeIconEvent(icon->getValue());
    }
}

// The payload isn't used, which is why addTypeIcons can call this directly with nullptr. An index
// of -1 from the hint list means no hint is due for the present amount of land.
void Terrain::showHintNotification(engine::Ref*)
{
    if (type != kTownHall || isVisiting()) {
        return;
    }
    ExpandTerrainPlist* land = game()->getExpandTerrainPlist();
    HintsPlist* hints = game()->getHintsPlist();
    if (!land || !hints) {
        return;
    }
    if (hints->checkHintIndexToShowWithLandCount(land->getTotalLandUse()) != -1) {
        addIconEvent(HINT_ICON);
    }
}

// Changes just the number on a mail icon that already stands. Without a holder, icon or label it
// does nothing, and it doesn't decide whether the icon should be there.
void Terrain::updateMailNotif()
{
    engine::Node* icon = holder ? holder->getChildByTag(iconTag(MAIL_ICON)) : nullptr;
    if (auto* count = icon ? dynamic_cast<engine::LabelTTF*>(icon->getChildByTag(MAIL_COUNT_TAG)) : nullptr) {
        count->setString(std::to_string(unrepliedTradeRequests()));
    }
}

void Terrain::observeIconNotifications(const char* name)
{
    auto& centre = engine::NotificationCenter::getInstance();
    // A cell's icons can be set up more than once; a second observer under the same name would
    // handle each message twice.
    if (centre.hasObserver(this, name)) {
        return;
    }
    observesIconNotifications = true;
    if (std::string(name) == "notifyRemoveIcon") {
        // The closure keeps a bare pointer to this cell, so the observer must be removed before
        // the cell is destroyed. In the other branch, any name but "notifyRemoveIcon" is tied to
        // the hint check.
        centre.addObserver(this, [this](engine::Ref* payload) { notifyRemoveIcon(payload); }, name);
    } else {
        centre.addObserver(this, [this](engine::Ref* payload) { showHintNotification(payload); }, name);
    }
}

void Terrain::addTypeIcons()
{
    switch (type) {
    case kMissionControl:
        addIconEvent(NEW_JOB_ICON);
        break;
    case kArcade:
    case kAnimalShelter:
        // The icon depends on today's use, but the listener below is added either way, so that a
        // message can take the icon down once the free use is spent.
        if (dailyUseOpen(type == kArcade ? "lastFreeSpinDate" : "lastFreeAllHeartCollectedDate")) {
            addIconEvent(NEW_JOB_ICON);
        }
        observeIconNotifications("notifyRemoveIcon");
        break;
    case kCasino:
        observeIconNotifications("notifyRemoveIcon");
        break;
    case kAdTv:
        if (!defaults().getBoolForKey("DisableFlurryAds")) {
            addIconEvent(ZENIUM_ICON);
        }
        break;
    case kGenepool:
        if (genepoolHasNewJobs()) {
            addIconEvent(NEW_JOB_ICON);
        }
        break;
    case kTownHall:
        // Listens from the moment it stands, also when built in this
        // session, and says at once whether a hint is due.
        observeIconNotifications("terrainCountChangeCheckHint");
        showHintNotification(nullptr);
        break;
    default:
        break;
    }
}

// Compares the flags with the present state and acts on a difference, so it can be called
// repeatedly without building icons again each time. The stimulate icon asks for a run-out timer,
// an occupied building and an income other than zero.
void Terrain::updateActivityIcons()
{
    if (stimulateTimer < 1 && !iconEventStimulateAvailable && type <= kLastStimulatedType && !isEmptyBuilding() &&
        getIncomePerSecond() != 0) {
        addIconEvent(STIMULATE_ICON);
    } else if (stimulateTimer > 0 && iconEventStimulateAvailable) {
        removeIconEvent(STIMULATE_ICON);
    }
    if (type == kTelephoneCompany) {
        const int giftDate = game()->getDateGiftSet();
        // The engage icon is offered while no gift date is set, and comes down as soon as one is.
        // Logging out doesn't remove it here.
        if (giftDate == 0 && !iconEventEngageAvailable && isLoggedIn() && !isVisiting()) {
            addIconEvent(ENGAGE_ICON);
        } else if (iconEventEngageAvailable && giftDate != 0) {
            removeIconEvent(ENGAGE_ICON);
        }
    }
    if (type == kPetShop) {
        const int waiting = unrepliedTradeRequests();
        if (waiting > 0 && !iconEventMailAvailable && isLoggedIn()) {
            addIconEvent(MAIL_ICON);
        } else if (iconEventMailAvailable && (waiting <= 0 || !isLoggedIn())) {
            removeIconEvent(MAIL_ICON);
        }
        // A one-time request: the setting is cleared and flushed after the label is refreshed, so
        // the following calls skip this work until it is set again.
        if (defaults().getBoolForKey("shouldUpdateMail")) {
            updateMailNotif();
            defaults().setBoolForKey("shouldUpdateMail", false);
            defaults().flush();
        }
    }
}

// ---- The tree reward cycle ----

void Terrain::startTreeRewardGen()
{
    if (!holder) {
        return;
    }
    // Stops a wait that is still running, so that a tree has one cycle at a time however often
    // this is called.
    holder->stopActionByTag(TREE_REWARD_CYCLE_TAG);
    engine::Action* next = nullptr;
    if (game()->getTutorialBOOL()) {
        // No reward grows during the tutorial; the tree just looks again every 60 seconds until it
        // is over.
        next = CellDelay::create(this, 60.0f, &Terrain::startTreeRewardGen);
    } else {
        TreeCollectiblePlist* trees = game()->getTreeCollectiblePlist();
        if (!trees) {
            return;
        }
        treeRewardTimeCounter = 0;
        treeRewardTime = static_cast<float>(trees->getTreeRewardTime());
        // The wait is counted in whole seconds from 1; a city holds
        // thousands of trees, so it runs as one delay rather than a tick a
        // second (the tree is looked at when it ends).
        next = CellDelay::create(this, std::max(1.0f, treeRewardTime), &Terrain::updateTreeRewardTimer);
    }
    next->setTag(TREE_REWARD_CYCLE_TAG);
    holder->runAction(next);
}

void Terrain::updateTreeRewardTimer()
{
    // The tree may have gone while the delay ran. The cycle then ends here, as no new wait is
    // started.
    if (tree < 1) {
        rewardIndex = -1;
        return;
    }
    // The counter jumps to the full wait at once because nothing counts the seconds in between: a
    // reward time of 45 gives 45, and 0 gives 1, the same floor the delay used.
    treeRewardTimeCounter = std::max(1.0f, treeRewardTime);
    TreeCollectiblePlist* trees = game()->getTreeCollectiblePlist();
    // A failed roll costs one full wait before the next try. If the tree list itself is missing,
    // startTreeRewardGen returns without a new delay and the cycle stops.
    if (!trees || !trees->isRollSuccess()) {
        startTreeRewardGen();
        return;
    }
    rewardIndex = trees->checkTreeReward();
    generateTreeReward();
}

void Terrain::generateTreeReward()
{
    TreeCollectiblePlist* trees = game()->getTreeCollectiblePlist();
    const int coins = trees ? trees->getTreeRewardCoin(rewardIndex) : 0;
    const int zenium = trees ? trees->getTreeRewardZenium(rewardIndex) : 0;
    // A row that pays nothing (or none at all) grows nothing; at the daily
    // limit the tree still grows the coins it pays instead.
    if (!trees || rewardIndex < 0 || (!trees->isZeniumLimit(zenium) && coins == 0 && zenium == 0)) {
        // Must go back to -1, because the collecting methods take an index of 0 or more as a grown
        // reward. A row of 5 coins and no zenium doesn't come here; one of 0 and 0 does, unless
        // the limit test holds.
        rewardIndex = -1;
        startTreeRewardGen();
        return;
    }
    runSparkleAnimation();
    addIconEvent(TREE_REWARD_ICON);
    engine::Action* expiry = CellDelay::create(this, trees->getTreeRewardLifetime(), &Terrain::callBlockStartTreeReward);
    // The tag lets collection stop this delay. The holder must exist by now, as it runs the delay.
    expiry->setTag(TREE_REWARD_EXPIRY_TAG);
    holder->runAction(expiry);
}

// Runs when the lifetime ends with the reward uncollected: the reward is lost and the tree starts
// waiting again.
void Terrain::callBlockStartTreeReward()
{
    removeIconEvent(TREE_REWARD_ICON);
    rewardIndex = -1;
    startTreeRewardGen();
}

void Terrain::collectReward()
{
    // A heart on a residence is collected by the heart system, which comes
    // with the hearts; only a tree's grown reward is collected here.
    if (tree < 1 || rewardIndex < 0) {
        return;
    }
    SharedData* state = game();
    TreeCollectiblePlist* trees = state->getTreeCollectiblePlist();
    state->setTotalTreeRewardCollected(state->getTotalTreeRewardCollected() + 1);
    if (holder) {
        // Without this the old expiry could fire later, wipe a newer reward and restart the cycle
        // in the middle of its wait.
        holder->stopActionByTag(TREE_REWARD_EXPIRY_TAG);
    }
    removeIconEvent(TREE_REWARD_ICON);
    int coins = trees ? trees->getTreeRewardCoin(rewardIndex) : 0;
    int zenium = trees ? trees->getTreeRewardZenium(rewardIndex) : 0;
    // Cleared after the amounts are read, since they are looked up by this index, and before
    // anything is paid, so a repeated call finds no reward and returns.
    rewardIndex = -1;
    // The test needs the row's own zenium amount, so it comes before the swap. At the limit a row
    // of 10 coins and 2 zenium pays TREE_COINS_AT_LIMIT coins and no zenium.
    if (trees && trees->isZeniumLimit(zenium)) {
        coins = TREE_COINS_AT_LIMIT;
        zenium = 0;
    }
    if (coins > 0) {
        state->gainMoney(coins, false);
        addCollectRewardAnimation(COIN_FEEDBACK, coins);
    }
    if (zenium > 0) {
        state->gainBux(zenium, false);
        // The list can't be null here: without it zenium stays 0 and this branch isn't entered.
        // The paid amount is added to the running total.
        trees->setZeniumRewardLimit(trees->getZeniumRewardLimit() + zenium);
        addCollectRewardAnimation(ZENIUM_FEEDBACK, zenium);
    }
    startTreeRewardGen();
}

// Pays nothing straight to the player: the visit's earnings are added up in the user defaults. The
// allowance of bonuses per session decides whether the trees go on growing rewards.
void Terrain::collectTreeRewardOnVisit()
{
    if (tree < 1 || rewardIndex < 0) {
        return;
    }
    TreeCollectiblePlist* trees = game()->getTreeCollectiblePlist();
    if (holder) {
        holder->stopActionByTag(TREE_REWARD_EXPIRY_TAG);
    }
    // The friend's leak doubles nothing for a visitor.
    if (trees) {
        trees->setZeniumLeakActive(false);
    }
    removeIconEvent(TREE_REWARD_ICON);
    const int coins = trees ? trees->getTreeRewardCoin(rewardIndex) : 0;
    const int zenium = trees ? trees->getTreeRewardZenium(rewardIndex) : 0;
    rewardIndex = -1;

    engine::UserDefault& store = defaults();
    const int left = store.getIntegerForKey("sessionTreeBonusLeft");
    store.setIntegerForKey("sessionTreeBonusLeft", left - 1);
    const int taken = store.getIntegerForKey("VisitTreeBonusZenium");
    // The total before this reward is tested, so it can pass 4 by one payment. With 4 taken, a
    // reward of 2 zenium is still paid and makes 6; the next reward then brings the fixed coins
    // instead.
    if (taken > 4) {
        store.setIntegerForKey("VisitBonusCoinToEarn",
                               store.getIntegerForKey("VisitBonusCoinToEarn") + VISIT_TREE_COINS_AT_LIMIT);
        addCollectRewardAnimation(COIN_FEEDBACK, VISIT_TREE_COINS_AT_LIMIT);
    } else {
        if (coins > 0) {
            store.setIntegerForKey("VisitBonusCoinToEarn", store.getIntegerForKey("VisitBonusCoinToEarn") + coins);
            addCollectRewardAnimation(COIN_FEEDBACK, coins);
        }
        if (zenium > 0) {
            store.setIntegerForKey("VisitBonusZeniumToEarn", store.getIntegerForKey("VisitBonusZeniumToEarn") + zenium);
            store.setIntegerForKey("VisitTreeBonusZenium", taken + zenium);
            addCollectRewardAnimation(ZENIUM_FEEDBACK, zenium);
        }
    }
    store.flush();
    // left is the number before this collection was counted. With 2, one bonus remains and the
    // tree waits again; with 1, none remains and "stopTheTrees" is posted instead.
    if (left >= 2) {
        startTreeRewardGen();
    } else {
        engine::NotificationCenter::getInstance().postNotification("stopTheTrees");
    }
}

// ---- Feedback ----

void Terrain::addCollectRewardAnimation(int kind, int amount)
{
    if (!holder) {
        return;
    }
    // Over the buildings in front, as the reward it pays was.
    engine::Node* over = raisedHolder();
    std::string text(1, '+');
    text += std::to_string(amount);
    if (kind == ZENIUM_FEEDBACK) {
        engine::AudioEngine::getInstance().playEffect("correct_03.mp3");
        engine::Sprite* zenium = engine::Sprite::createWithSpriteFrameName("Zenium.png");
        zenium->setAnchorPoint(engine::Point(0.5f, 0));
        zenium->setScale(zenium->getScale() * 2);
        zenium->setPosition(engine::Point(-35, 5));
        over->addChild(zenium, 999);
        engine::LabelTTF* label = engine::LabelTTF::create(text, constants::STD_FONT(), 20);
        // Dividing by the content scale keeps the text from growing with it: a factor of 2 gives
        // scale 1 here, and 0.5 for the coin label below.
        label->setScale(2 / contentScale());
        label->setPosition(zenium->getPosition() + engine::Point(45, 18));
        over->addChild(label, 999);
        zenium->runAction(rewardRise(false, true));
        label->runAction(rewardRise(false, true));
        return;
    }
    engine::AudioEngine::getInstance().playEffect("creative_06.mp3");
    engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("coin_001.png");
    coin->setAnchorPoint(engine::Point(0.5f, 0));
    coin->setPosition(engine::Point(5, 25));
    over->addChild(coin, 999);
    // The cell's income label, which a tree has to itself.
    if (!incomeLabel) {
        incomeLabel = engine::LabelTTF::create(text, constants::STD_FONT(), 20);
        incomeLabel->setScale(1 / contentScale());
        over->addChild(incomeLabel, 999);
    }
    // The label may still be rising or fading from an earlier reward. Its actions are stopped
    // before position and opacity are reset, or they would go on changing both. It starts at (37,
    // 31), the coin's (5, 25) plus (32, 6).
    incomeLabel->stopAllActions();
    incomeLabel->setString(text);
    incomeLabel->setPosition(coin->getPosition() + engine::Point(32, 6));
    incomeLabel->setOpacity(255);
    coin->runAction(rewardRise(true, true));
    // The label fades but isn't removed, because incomeLabel goes on pointing to it for the next
    // reward.
    incomeLabel->runAction(rewardRise(false, false));
}

void Terrain::runSparkleAnimation()
{
    if (!holder || Utilities::isHighPerformingDevice()) {
        return;
    }
    engine::Node* top = raisedHolder();
    engine::Random& random = engine::Random::instance();
    const engine::Point here = holderPositionFor(location);
    engine::Array* footprint = game()->getPairedTerrainFromLocation(location);
    std::vector<engine::Point> cells;
    for (engine::Ref* object : *footprint) {
        if (auto* cell = engine::dynamicCast<Terrain>(object)) {
            // Kept as an offset from this cell, since the sparkles all hang on this cell's raised
            // layer though they cover the whole footprint.
            cells.push_back(holderPositionFor(cell->getLocation()) - here);
        }
    }
    if (cells.empty()) {
        // With no cells found, the sparkles still appear over this cell itself, at offset (0, 0).
        cells.emplace_back(0, 0);
    }
    static constexpr float kFadeIns[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f};
    for (const engine::Point& over : cells) {
        // Sixty sprites for each cell, so a footprint of four cells makes 240 at once.
        for (int i = 0; i < 60; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "sparkle_%03d.png", static_cast<int>(1 + random.arc4random() % 2));
            engine::Sprite* sparkle = engine::Sprite::createWithSpriteFrameName(name);
            sparkle->setOpacity(0);
            // Spreads the sparkles over x from -40 to 39 and y from -20 to 39 around the cell's
            // offset.
            const float x = over.x - 40 + static_cast<float>(random.arc4random() % 80);
            const float y = over.y - 20 + static_cast<float>(random.arc4random() % 60);
            sparkle->setPosition(engine::Point(x, y));
            top->addChild(sparkle, 999);
            const float rise = static_cast<float>(10 + random.arc4random() % 20);
            // The random fade-in time also staggers the rise that follows it. A sparkle lives
            // between 0.8 and 1.6 seconds and then removes itself, so no list of them is needed.
            sparkle->runAction(engine::Sequence::create(engine::FadeIn::create(kFadeIns[random.arc4random() % 5]),
                                                        engine::MoveBy::create(0.5f, engine::Point(0, rise)),
                                                        engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
        }
    }
}
