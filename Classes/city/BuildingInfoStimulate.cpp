#include "city/BuildingInfo.h"

// Stimulating a workplace, its income and the STATS, MORE, ABOUT and repair
// panels.

void BuildingInfo::updateStimulateBar(bool)
{
    // The WORKING/IDLE bar is drawn here.
}

void BuildingInfo::updateStimulateLabelTimer()
{
    // The working countdown's one-second tick.
}

void BuildingInfo::stimulateButton(engine::Ref*)
{
    // Starts a work cycle.
}

std::string BuildingInfo::getIncomeString() const
{
    return std::string();
}

void BuildingInfo::toggleStimulateIcon(engine::Ref*)
{
    // Flips the use-heart-for-stimulate setting.
}

void BuildingInfo::toggleTruncateMoney(engine::Ref*)
{
    // Flips the truncate-money setting.
}

void BuildingInfo::createStatsInfoPanel()
{
    // The STATS panel is built here.
}

void BuildingInfo::createMoreInfoPanel()
{
    // The MORE panel is built here.
}

void BuildingInfo::createAboutPanel()
{
    // The ABOUT panel is built here.
}

void BuildingInfo::createDebugInfoPanel()
{
    // The Arrival Center's repair panel is built here.
}

void BuildingInfo::debugButton(engine::Ref*)
{
    // Opens the repair panel.
}

void BuildingInfo::gotoLink(engine::Ref*)
{
    // Opens a legal page.
}

engine::LabelTTF* BuildingInfo::makeShadowLabel(const std::string&, const engine::Point&)
{
    return nullptr;
}

engine::LabelTTF* BuildingInfo::make200x300Label(const std::string&, const engine::Point&)
{
    return nullptr;
}
