#pragma once

#include "AppOptions.h"

#include <string>
#include <vector>

namespace app {

// Runs the game on the desktop: in an SDL window at 60 frames a second, or
// headless in virtual time as fast as the machine allows. Returns the
// process exit status; problems are reported on stderr.
int runDesktopApp(const AppOptions& options, const std::string& executablePath);

// The executable's whole run from its arguments (without the program name):
// usage on --help, 2 for bad options, else runDesktopApp's status (2 for a
// bad script or folder, 1 when the window or a screenshot fails).
int runCommandLine(const std::vector<std::string>& args, const std::string& executablePath);

// The resource folder the app uses: the option when given, otherwise the
// build tree's "Resources" beside the executable's folder. Empty when none
// exists.
std::string resolveResourcesDir(const std::string& option, const std::string& executablePath);

} // namespace app
