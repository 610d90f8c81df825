#include "shell/PopupScreens.h"

#include "city/BuildScreens.h"
#include "city/BuildingInfo.h"
#include "city/ExpandTerrainInfo.h"
#include "city/GuestList.h"
#include "city/LandscapeScreens.h"
#include "clones/AchievementGalleryMenu.h"
#include "clones/AnimalGalleryMenu.h"
#include "clones/CloneScreens.h"
#include "clones/CreditsGalleryMenu.h"
#include "clones/CustomHumanInfo.h"
#include "clones/HintScreens.h"
#include "clones/HumanInfo.h"
#include "clones/JobsGalleryMenu.h"
#include "clones/SecretJobInfo.h"
#include "clones/SpecialJobsGalleryMenu.h"
#include "clones/SpliceInfo.h"
#include "progression/HeartRewardInfo.h"
#include "progression/LevelUpRewardInfo.h"
#include "progression/MissionMenu.h"
#include "progression/MissionRewardInfo.h"
#include "progression/ShopMenu.h"
#include "progression/SpecialEventInfo.h"
#include "progression/SpinRewardInfo.h"
#include "shell/NotificationMenu.h"
#include "ui/PopupSwitchTable.h"

namespace PopupScreens {

void registerAll()
{
    BuildScreens::registerPopups();
    LandscapeScreens::registerInSwitch();
    HumanInfo::registerInSwitch();
    BuildingInfo::registerInSwitch();
    CloneScreens::registerPopups();
    HintScreens::registerPopups();
    SpliceInfo::registerLab();
    SecretJobInfo::registerInSwitch();
    JobsGalleryMenu::registerInSwitch();
    CreditsGalleryMenu::registerInSwitch();
    SpecialJobsGalleryMenu::registerInSwitch();
    HeartRewardInfo::registerInSwitch();
    SpinRewardInfo::registerInSwitch();
    AnimalGalleryMenu::registerInSwitch();
    AchievementGalleryMenu::registerInSwitch();
    // The missions' reward card.
    MissionRewardInfo::registerInSwitch();
    // The land expansion and its level-up reward.
    ExpandTerrainInfo::registerInSwitch();
    LevelUpRewardInfo::registerInSwitch();
    // Mission control.
    MissionMenu::registerInSwitch();
    // The shop and the special event card.
    ShopMenu::registerInSwitch();
    SpecialEventInfo::registerInSwitch();
    // The hotel's guest list and the pages of a clone away at the hotel or
    // the altar.
    GuestList::registerInSwitch();
    CustomHumanInfo::registerInSwitch();
    // The notifications and settings screen.
    NotificationMenu::registerInSwitch();
}

} // namespace PopupScreens
