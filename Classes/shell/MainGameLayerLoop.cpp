#include "shell/MainGameLayer.h"

// The one-second loop and the day roll-over. Until they are written the
// loop only applies the wanted touch state, so that the screen answers.

void MainGameLayer::MainGameLoop(float)
{
    if (prevTouchEnabled != touchEnabled) {
        prevTouchEnabled = touchEnabled;
    }
}

void MainGameLayer::dailyCheck() {}

void MainGameLayer::countOnScreenTime(float dt) { onScreenTime_ += dt; }
