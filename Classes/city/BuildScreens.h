#pragma once

// The build chooser (popup 0), the building catalogue (1) and the
// construction page (9) join the city screen's popup switch.
namespace BuildScreens {

void registerPopups();

} // namespace BuildScreens
