#include "shell/MainGameLayer.h"

// What a tap on a map cell does, in the placement modes and when idle.

bool MainGameLayer::handleTerrainTap(Terrain*)
{
    return false;
}

void MainGameLayer::buildCancel()
{
}
