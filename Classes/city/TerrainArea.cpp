// The map area around active land: growth, shrink, and the catch-up for the
// time the game was closed.

#include "city/Terrain.h"

void Terrain::setBuildableTerrain() {}
void Terrain::resetBuildableTerrain(int) {}
void Terrain::minusOfflineTiming(float, bool) {}
