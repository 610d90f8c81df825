// The map cell's roads, rivers, ground tiles, trees and decor, and the
// seasons' art.

#include "city/Terrain.h"

void Terrain::addRoadImageOpacity(int, bool, bool, bool, bool) {}
void Terrain::addRiverImageOpacity(int, bool, bool, bool, bool) {}
void Terrain::addRiverOverlayOpacity(int, bool, bool, bool, bool) {}
void Terrain::AddRoadWithReplacement(bool, bool) {}
void Terrain::AddRiverWithReplacement(bool, bool) {}
void Terrain::AddRoadShadow(bool) {}
void Terrain::RemoveRoadShadow(bool) {}
void Terrain::AddRiverShadow(bool) {}
void Terrain::RemoveRiverShadow(bool) {}
void Terrain::addGrassTerrain(bool) {}
void Terrain::addWaterTerrain(bool) {}
void Terrain::addSnowTerrain(bool, int) {}
void Terrain::changeTree(int) {}

std::string Terrain::getTreeSpriteImageName(int) const
{
    return {};
}

void Terrain::changeLandScape(int) {}
void Terrain::changeRoadSeason() {}
void Terrain::changeRiverSeason() {}
void Terrain::changeTreeSeason() {}
void Terrain::changeLandscapeSeason() {}
void Terrain::changeGrassSeason() {}
void Terrain::changeBuildingSeason() {}
void Terrain::changeFloorSeason() {}
