#include "shell/MainGameLayer.h"

#include "engine/base/Dictionary.h"
#include "engine/render/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "progression/NewsFeedSystem.h"
#include "shell/MainLoopRules.h"
#include "ui/PixelatedLabel.h"
#include "state/SharedData.h"

#include <cstdio>
#include <string>

// The one-second loop and the day roll-over. The tick itself is the game
// state's (CityTick, on the city clock); this file shows what it did.

namespace {

std::string withSign(double amount, const char* sign)
{
    return SharedData::formatThousands(amount) + sign;
}

} // namespace

void MainGameLayer::MainGameLoop(float dt)
{
    if (cityTick_) {
        cityTick_->run(dt);
    }
}

void MainGameLayer::showBalances()
{
    SharedData* game = SharedData::getInstance();
    if (!isVisiting_ && moneyLabel_) {
        moneyLabel_->setString(MainLoopRules::moneyLabelText(game->getMoney(), game->getTruncateMoney()));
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
}

void MainGameLayer::showNextNews(NewsFeedSystem& news)
{
    if (engine::Node* story = news.createNextNewsFeed()) {
        addChild(story, 2, kNewsFeedTag);
    }
}

void MainGameLayer::tickDone()
{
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
    if (cityTick_) {
        cityTick_->dailyCheck();
    }
}

void MainGameLayer::countOnScreenTime(float dt) { onScreenTime_ += dt; }
