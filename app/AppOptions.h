#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// The latest --clock: the end of the year 9999, in seconds since 1970. Later
// times, or infinities, would overflow the clock's whole seconds and dates.
inline constexpr double kMaxClockSeconds = 253402300799.0;

struct AppOptions {
    std::string dataDir;       // the writable directory; empty: the XDG default
    std::string resourcesDir;  // empty: next to the executable, then the build tree
    int windowWidth = 640;
    int windowHeight = 960;
    bool headless = false;
    std::string scriptFile;
    std::optional<double> clockEpoch; // start of the game's wall clock
    std::optional<std::uint64_t> seed;
    bool help = false;
    bool demo = false; // the engine demo instead of the game
    std::string server; // the game server ("http://host:port"); empty: offline unless the settings name one
    // A new city starts with the first-run tutorial done (scripts that are
    // not about the tutorial).
    bool tutorialDone = false;
};

class OptionsError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws OptionsError with a message fit for the user.
AppOptions parseOptions(const std::vector<std::string>& args);

std::string usageText();

// $XDG_DATA_HOME/glimmerfolk, else ~/.local/share/glimmerfolk.
std::string defaultDataDir();

} // namespace app
