#pragma once

// The desktop app played headless from a script, as the app's own tests run
// it: a scratch folder for its data and script, virtual time from a fixed
// start, a fixed seed.

#include "AppOptions.h"
#include "DesktopApp.h"

#include "../tests/engine/TempDir.h"

#include <cstdlib>
#include <string>

namespace headlessrun {

// A fresh folder, removed afterwards.
using Scratch = TempDir;

// Plays `script` on the game, or on the demo scene, in a window of that
// many pixels; returns the exit status.
inline int play(const Scratch& scratch, const std::string& script, bool demo, int width = 640, int height = 960)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    app::AppOptions o;
    o.headless = true;
    o.resourcesDir = GF_RESOURCES_DIR;
    o.dataDir = scratch.path() + "data";
    o.scriptFile = scratch.write("script.txt", script);
    o.clockEpoch = 1'700'000'000.0;
    o.seed = 7;
    o.demo = demo;
    o.windowWidth = width;
    o.windowHeight = height;
    return app::runDesktopApp(o, "glimmerfolk");
}

} // namespace headlessrun
