#include "shell/MainGameLayer.h"
#include "shell/TutorialUI.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "clones/JobDiscoveryRules.h"
#include "clones/NewHumanPopUp.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "progression/MissionSystem.h"
#include "ui/DropdownUI.h"
#include "shell/MainLoopRules.h"
#include "ui/PopupUIBase.h"
#include "state/JobFound.h"
#include "state/Queue.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

// What the city screen shows of clones: a splice finished on the one-second
// loop is revealed (or waits in the new-clone queue while the screen is
// taken), discoveries open their workplace with a banner, and special jobs
// handed out as the city grows get their card. What is decided is
// JobDiscoveryRules.
//
// Achievements, analytics, the tutorial's own steps and the seasons'
// redraw belong to systems not built yet; where this file would call them
// it keeps the counters they read and says what comes there.

namespace {

// The new-clone popup's id is also the kind of its queue.
constexpr int kNewCloneQueue = toInt(PopupId::NewHumanPopUp);
constexpr int kRevealPage = toInt(UIPage::PacketReveal);
constexpr int kRewardPage = toInt(UIPage::Rewards);
constexpr int kBuildingInfoPage = toInt(UIPage::BuildingInfo);
constexpr int kTutorialSpliceStep = 13;
constexpr float kQueueDelay = 0.2f;
constexpr int kWinterJob = 312;

} // namespace

void MainGameLayer::updateHumanEvent()
{
    if (cityTick_) {
        cityTick_->countSplices();
    }
}

void MainGameLayer::spliceEnded(const JobDiscoveryRules::Ended& ended)
{
    SharedData* game = SharedData::getInstance();
    Human* clone = ended.clone;
    const int job = ended.job;
    if (ended.fresh && game->getTutorialCount() == kTutorialSpliceStep) {
        // The tutorial's splice is revealed by its card at once.
        switchPopupLayers(PopupId::SplicePopUp, clone);
        JobDiscoveryRules::countNewJob(clone, job);
        unlockOrScheduleBuilding(job, true, false);
        unlockOrScheduleBuilding(job, false, true);
        unlockJobAndSplice(job, clone);
        game->setScheduledFreeBuilding(0);
        game->setPendingTerrainForFreeBuilding(0);
        clearTutorial();
        if (tut_) {
            tut_->removeFromParentAndCleanup(true);
        }
    } else {
        newJobDiscoveredEvent(ended.isNew, clone);
    }
}

void MainGameLayer::newJobDiscoveredEvent(bool isNew, Human* clone)
{
    if (!clone) {
        return;
    }
    JobDiscoveryRules::recordDiscovery(isNew, clone);
    if (JobDiscoveryRules::mayRevealNow()) {
        forceClosePopupLayer();
        switchGuard_ = false;
        gameUIPopUp_ = true;
        switchPopupLayers(PopupId::NewHumanPopUp, clone);
    } else {
        JobDiscoveryRules::queueForReveal(clone);
    }
}

int MainGameLayer::levelForRoll(const std::string& weights, long roll)
{
    return JobDiscoveryRules::levelForRoll(weights, roll);
}

void MainGameLayer::generateCloneLevel(Human* clone)
{
    JobDiscoveryRules::rollLevel(clone);
}

void MainGameLayer::checkQueueEvent(int kind)
{
    runAction(engine::Sequence::create(engine::DelayTime::create(kQueueDelay), engine::CallFunc::create([this, kind] {
                                           callBlockQueueHuman(engine::Integer::create(kind));
                                       })));
}

void MainGameLayer::callBlockQueueHuman(engine::Ref* kind)
{
    auto* number = engine::dynamicCast<engine::Integer>(kind);
    if (!number || number->getValue() != kNewCloneQueue) {
        return;
    }
    Queue* queue = SharedData::getInstance()->getQueueNewHuman();
    if (!queue || queue->getCount() < 1) {
        return;
    }
    engine::Ref* next = queue->dequeue();
    if (auto* clone = engine::dynamicCast<Human>(next)) {
        // A clone queued behind an earlier one of the same job is a
        // duplicate once that one's discovery is recorded.
        newJobDiscoveredEvent(NewHumanPopUp::isFirstOfItsJob(clone), clone);
    }
    if (next) {
        next->release();
    }
}

void MainGameLayer::addAlertMessage(int job)
{
    SharedData* game = SharedData::getInstance();
    if (game->getScheduledFreeBuilding() > 0) {
        unlockOrScheduleBuilding(job, true, false);
        return;
    }
    checkQueueEvent(kNewCloneQueue);
    if (game->getJobsFound() >= MainLoopRules::MUTANT_JOBS_FOUND) {
        game->setUnlockMutant(true);
    }
}

void MainGameLayer::unlockOrScheduleBuilding(int job, bool showBanner, bool schedule)
{
    SharedData* game = SharedData::getInstance();
    const int type = JobDiscoveryRules::unlockWorkplace(job, schedule);
    if (type > 0 && showBanner && !game->getTutorialBOOL()) {
        engine::String* name = game->ReturnBuildingName(type, true);
        std::string text = _(name ? name->getStdString() : std::string());
        Utilities::toUpper(text);
        addBanner(text, DropdownUI::kArrivalType, 3, false, nullptr, kBannerZ, kQuestionTag, true);
    }
}

void MainGameLayer::scheduleAstroBuilding(int type)
{
    SharedData* game = SharedData::getInstance();
    game->setScheduledAstroFree(type);
    engine::String* name = game->ReturnBuildingName(type, true);
    std::string text = name ? name->getStdString() : std::string();
    Utilities::toUpper(text);
    if (type == 96) {
        game->setMinistryLoveInConstruction(true);
    }
    addBanner(text, DropdownUI::kArrivalType, 3, false, this, kBannerZ, kQuestionTag, true);
    game->setCurrentUIPage(kRewardPage);
}

void MainGameLayer::unlockSpecialJob(int job)
{
    addBanner(_("SPECIAL JOB UNLOCKED"), DropdownUI::kLongNoticeType, 1, true, nullptr, kBannerZ, kNoticeTag, true);
    // The "SpecialGeneFound" analytics event goes here once analytics are
    // built.
    unlockJobAndSplice(job, nullptr);
    switchPopupLayers(PopupId::SplicePopUp, engine::Integer::create(job));
    engine::AudioEngine::getInstance().playEffect("extra_09.mp3");
    if (job == kWinterJob) {
        auto* payload = engine::Dictionary::create();
        payload->setObject(engine::Integer::create(kWinterEventId), "eventID");
        engine::NotificationCenter::getInstance().postNotification("removeSpecialEventIcon", payload);
        ChangeSeasonWithHUD(kSummerSeason);
    }
}

void MainGameLayer::unlockJobAndSplice(int job, Human* clone)
{
    JobDiscoveryRules::unlockJobAndSplice(job, clone);
}

void MainGameLayer::checkBadlySpliceClone()
{
    SharedData* game = SharedData::getInstance();
    auto* buildingPopup =
        game->getCurrentUIPage() == kBuildingInfoPage ? engine::dynamicCast<PopupUIBase>(popupLayer_) : nullptr;
    if (buildingPopup) {
        buildingPopup->retain();
        buildingPopup->DisableMenu();
    }
    JobDiscoveryRules::recountDiscoveries();
    const int page = game->getCurrentUIPage();
    if (page != kRevealPage && page != kRewardPage) {
        checkQueueEvent(kNewCloneQueue);
    }
    if (buildingPopup) {
        buildingPopup->EnableMenu();
        buildingPopup->release();
    }
}

void MainGameLayer::unlockSpecialJobsByPopulation()
{
    if (cityTick_) {
        cityTick_->unlockSpecialJobsByPopulation();
    }
}
