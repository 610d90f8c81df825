// The map cell's buildings: placement preview, construction countdown and
// completion, the building's picture, delete and move.

#include "city/Terrain.h"

void Terrain::setBuildingTime(int) {}
void Terrain::addShadow() {}
void Terrain::removeShadow() {}
void Terrain::AddPairBuilding(engine::Point) {}
void Terrain::AddBuilding() {}
void Terrain::CountDownTimer() {}
void Terrain::callBlockCountDownTimer() {}
void Terrain::removeConstructionImage() {}
void Terrain::buildingIsComplete() {}
void Terrain::runBuildingConstructionAnimation() {}
void Terrain::updateBuildingSprite() {}
void Terrain::flipOrSetBuilding(bool) {}
void Terrain::paintResidence() {}
void Terrain::resetResidencePaint() {}

engine::Point Terrain::getBuildingLocationForBuildingType(int)
{
    return engine::Point(0, 0);
}

std::string Terrain::getBuildingImageName() const
{
    return {};
}

void Terrain::DeleteTerrain() {}
void Terrain::DeleteCurrentTerrain() {}
void Terrain::moveBuildingToNewLocation(engine::Point) {}

int Terrain::getIncomePerSecond() const
{
    return 0;
}
