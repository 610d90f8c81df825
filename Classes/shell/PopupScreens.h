#pragma once

// Puts every built screen into the city screen's popup switch. Each screen
// adds one line to registerAll (PopupScreens.cpp) naming its own
// registration; ids without a screen stay empty and open nothing.
namespace PopupScreens {

// Safe to call more than once: a maker replaces the one before it.
void registerAll();

} // namespace PopupScreens
