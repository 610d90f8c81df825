#include "shell/MainGameLayer.h"

#include "engine/scene/Node.h"

// The popup switch. Until it is written no popup opens through it and the
// screen stays the city's.

void MainGameLayer::switchPopupLayers(int, engine::Ref*) {}

void MainGameLayer::switchedPopupToFalse() { switchGuard_ = false; }

void MainGameLayer::forceClosePopupLayer()
{
    if (popupLayer_) {
        popupLayer_->removeFromParentAndCleanup(true);
    }
    setPopupLayer(nullptr);
    removeChildByTag(kSecondLevelTag);
    removeChildByTag(kSpliceScreenTag);
}

void MainGameLayer::didClosePopupUI() { removeGameUIPopUp(); }

void MainGameLayer::removeGameUIPopUp()
{
    gameUIPopUp_ = false;
    enableTouch();
    if (popupLayer_) {
        popupLayer_->removeFromParentAndCleanup(true);
    }
    setPopupLayer(nullptr);
}

void MainGameLayer::showShop(engine::Ref*) {}

void MainGameLayer::showLandExpansionUI(engine::Ref*) {}

void MainGameLayer::showGallery(engine::Ref*) {}

void MainGameLayer::showSpecialEventInfo(engine::Ref*) {}

void MainGameLayer::callBlockSwitchPopUp() { switchPopupLayers(30, nullptr); }

void MainGameLayer::callBlockSwitchHeartReward() { switchPopupLayers(23, nullptr); }
