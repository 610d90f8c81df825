#pragma once

namespace platform {
class DesktopHost;
} // namespace platform

namespace app {

// Lets the desktop host answer "showDialogBox" and "showTermsUI" with
// screens drawn in the game window (DesktopDialog, DesktopTermsScreen).
void installDesktopDialogs(platform::DesktopHost& host);

} // namespace app
