// The mission system's side on the city: a pending structure reward's
// placement. The records and pools in MissionSystem.cpp draw nothing.
#include "progression/MissionSystem.h"

#include "progression/MissionRewardRules.h"
#include "progression/PrizePlacement.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PopupId.h"

#include <cstdio>

namespace {

constexpr int kRewardBannerBackground = 3;

} // namespace

bool MissionSystem::giveStructure(CityScreen* city)
{
    using MissionRewardRules::Kind;
    SharedData* game = SharedData::getInstance();
    const MissionRewardRules::Reward reward =
        MissionRewardRules::checked(*game, actualRewardString, "MissionSystem::giveStructure");
    if (!MissionRewardRules::isStructure(reward.kind)) {
        if (reward.kind != Kind::Nothing) {
            std::fprintf(stderr, "MissionSystem::giveStructure: \"%s\" is no structure: nothing to place\n",
                         actualRewardString.c_str());
        }
        // Dropped, so that no placement banner waits on it for good.
        setRewardDone();
        return false;
    }
    if (reward.kind == Kind::Residence) {
        game->setCurrentUIPage(toInt(UIPage::Rewards));
        game->setScheduledAstroFree(reward.number);
        const std::string text = reward.number == MissionRewardRules::kAstroglassBuilding
                                     ? _("ASTROGLASS BUILDING")
                                     : _("ASTROGLASS RESIDENCE");
        DropdownUI* banner = DropdownUI::createDropdownWithText(text, DropdownUI::kArrivalType,
                                                                kRewardBannerBackground, false, nullptr);
        if (banner && city) {
            city->cityLayer()->addChild(banner, CityScreen::kGeneralAlertZ, CityScreen::kQuestionTag);
        }
        return true;
    }
    Terrain* cell = game->ReturnTerrainWithLocation(city ? city->chosenLocation() : game->getLocation());
    if (!cell) {
        // No cell to preview on: the reward waits for the next start.
        return false;
    }
    game->setCurrentUIPage(toInt(UIPage::Rewards));
    prizeplacement::previewItem(city, *cell, reward.kind == Kind::Tree, reward.number);
    return true;
}
