#include "shell/PopupScreens.h"

#include "city/BuildScreens.h"
#include "city/LandscapeScreens.h"
#include "clones/CloneScreens.h"
#include "shell/PopupSwitchTable.h"

namespace PopupScreens {

void registerAll()
{
    BuildScreens::registerPopups();
    LandscapeScreens::registerInSwitch();
    CloneScreens::registerPopups();
}

} // namespace PopupScreens
