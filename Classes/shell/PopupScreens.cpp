#include "shell/PopupScreens.h"

#include "city/BuildScreens.h"
#include "shell/PopupSwitchTable.h"

namespace PopupScreens {

void registerAll()
{
    BuildScreens::registerPopups();
}

} // namespace PopupScreens
