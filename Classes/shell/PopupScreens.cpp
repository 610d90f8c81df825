#include "shell/PopupScreens.h"

#include "shell/PopupSwitchTable.h"

namespace PopupScreens {

void registerAll()
{
}

} // namespace PopupScreens
