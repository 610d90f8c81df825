// The map cell's work: clones in residence and workplace slots, income per
// second, work cycles and their coin feedback.

#include "city/Terrain.h"

#include "clones/Human.h"
#include "engine/render/LabelTTF.h"

int Terrain::slotOfHuman(const Human*) const
{
    return NO_SLOT;
}

int Terrain::slotOfHumanNamed(const std::string&) const
{
    return NO_SLOT;
}

int Terrain::freeWorkerSlotForJob(int) const
{
    return NO_SLOT;
}

int Terrain::freeResidentSlot() const
{
    return NO_SLOT;
}

bool Terrain::allSlotsFilled() const
{
    return true;
}

bool Terrain::addWorker(Human*)
{
    return false;
}

bool Terrain::addResident(Human*, int)
{
    return false;
}

bool Terrain::removeHumanFromSlot(Human*)
{
    return false;
}

void Terrain::clearSlot(int) {}

void Terrain::calculateIncome(int) {}

void Terrain::startActivityTimer() {}

void Terrain::ActivityTimer() {}

void Terrain::StartStimulateTimer() {}

void Terrain::startStimulateWorkaholicTimer() {}

void Terrain::StimulateTimerScheduler() {}

void Terrain::runStimulateAnimation() {}

void Terrain::addCoinsAnimation() {}

void Terrain::replaceCoinAnimation() {}

int Terrain::getNextBuildingUpgradeLevelStimulateTime() const
{
    return 0;
}

engine::Point Terrain::coinPositionForSize(const std::string&)
{
    return {};
}

engine::Point Terrain::heartPositionForSize(const std::string&)
{
    return {};
}

void Terrain::scheduleStimulateStep() {}

void Terrain::placeIncomeLabel(int) {}
