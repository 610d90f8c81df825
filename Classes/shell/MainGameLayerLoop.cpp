#include "shell/MainGameLayer.h"

#include "city/TreeCollectiblePlist.h"
#include "engine/base/Dictionary.h"
#include "engine/render/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "progression/SpinRewardSystem.h"
#include "shell/AutosaveClock.h"
#include "shell/MainLoopRules.h"
#include "ui/PixelatedLabel.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <cstdio>
#include <string>

// The one-second loop and the day roll-over. The decisions are
// MainLoopRules and AutosaveClock; this file applies them to the screen.
//
// Not called yet, because their systems do not exist: the heart spawner's
// per-tick update and the scrolling news feed.

namespace {

std::string withSign(double amount, const char* sign)
{
    return SharedData::formatThousands(amount) + sign;
}

} // namespace

void MainGameLayer::MainGameLoop(float dt)
{
    SharedData* game = SharedData::getInstance();
    game->setEmergencyNewsTime(game->getEmergencyNewsTime() + 1);

    if (!isVisiting_) {
        if (TreeCollectiblePlist* trees = game->getTreeCollectiblePlist()) {
            trees->treeRewardTimeTick(dt);
        }
        if (SpinRewardSystem* spins = game->getSpinRewardSys()) {
            spins->timeTick(dt);
        }
        if (moneyLabel_) {
            moneyLabel_->setString(MainLoopRules::moneyLabelText(game->getMoney(), game->getTruncateMoney()));
        }
    }

    // The currency label, rewritten only when its balance changed.
    if (zeniumLabel_) {
        const long long balance = showingMuzenium_ ? game->getMuzenium() : game->getBux();
        if (balance != cachedCurrencyAmount_) {
            zeniumLabel_->setString(withSign(static_cast<double>(balance), showingMuzenium_ ? "Mu" : "u"));
            cachedCurrencyAmount_ = balance;
        }
    }

    // The jobs counter and its badge, only on a tick on which jobs found
    // changed.
    if (game->getJobsFound() != cachedJobsFound_) {
        cachedJobsFound_ = game->getJobsFound();
        engine::Dictionary* jobs = game->getJobsDictionary();
        char text[32];
        std::snprintf(text, sizeof text, "%2i/%i", cachedJobsFound_, jobs ? static_cast<int>(jobs->count()) : 0);
        if (jobsCounter_) {
            jobsCounter_->setString(text);
        }
        engine::Dictionary* unseen = game->getJobsNewInGalleryDic();
        const int count = unseen ? static_cast<int>(unseen->count()) : 0;
        if (newJobCountLabel_) {
            newJobCountLabel_->setString(std::to_string(count));
        }
        if (newJobNotification_) {
            if (!newJobNotification_->isVisible() && count > 0) {
                newJobNotification_->setVisible(true);
            } else if (newJobNotification_->isVisible() && count == 0) {
                newJobNotification_->setVisible(false);
            }
        }
    }

    if (!isVisiting_) {
        updateHumanEvent();
        AutosaveClock clock({tickCounter_, dayThreshold_, newDay_},
                            {[this] { return autosaveCity(); }, [] { return Utilities::autosaveGame(); }});
        clock.tick();
        unlockSpecialJobsByPopulation();
    }

    // The wanted touch state reaches the world layer one tick late.
    if (prevTouchEnabled != touchEnabled) {
        prevTouchEnabled = touchEnabled;
        if (engine::Node* world = getChildByTag(kWorldLayerTag)) {
            if (auto* layer = dynamic_cast<engine::Layer*>(world)) {
                layer->setTouchEnabled(touchEnabled);
            }
        }
    }
}

void MainGameLayer::dailyCheck()
{
    AutosaveClock clock({tickCounter_, dayThreshold_, newDay_}, {});
    clock.dailyCheck(isVisiting_);
}

void MainGameLayer::countOnScreenTime(float dt) { onScreenTime_ += dt; }
