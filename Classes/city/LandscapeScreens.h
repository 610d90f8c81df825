#pragma once

// The landscape catalogue (popup 2) and its two path pages (popups 3 and 4)
// in the city screen's popup switch.
namespace LandscapeScreens {

void registerInSwitch();

} // namespace LandscapeScreens
