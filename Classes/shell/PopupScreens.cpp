#include "shell/PopupScreens.h"

#include "city/LandscapeScreens.h"
#include "shell/PopupSwitchTable.h"

namespace PopupScreens {

void registerAll()
{
    LandscapeScreens::registerInSwitch();
}

} // namespace PopupScreens
