#pragma once

#include "SceneQuery.h"
#include "Script.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Node;
} // namespace engine

namespace app {

// A restless player for a script's `explore STEPS FILE`: each step it reads
// the running scene and, by its own random source seeded from --seed, taps
// something it shows (an item, a label, a picture) by its centre, taps,
// drags or pinches anywhere, presses back, goes to the background and comes
// back, or lets the clock run on by minutes to hours; then frames run until
// the next step. After STEPS steps it makes its way back to the city with
// nothing open over it (or as little as it can close), writes the city as it stands (see citySummary) to
// FILE and is done; the quit that follows saves that city. FILE.log holds
// per step the screen it saw and what it did, and at the end every screen it
// reached.
class Explorer {
public:
    Explorer(std::uint64_t seed, int steps, std::string file, int line);

    // The commands to start at `now` (taps, gestures, keys, background and
    // foreground): none while the last step's frames still run. The
    // ScriptPlayer calls this each frame once its gestures have ended.
    std::vector<ScriptCommand> next(double now);
    bool finished() const { return finished_; }
    // Why it could not end as it should, or empty.
    const std::string& error() const { return error_; }
    int failureStatus() const { return failureStatus_; }

    // Where the city screen is and what lies over it, as the log names them:
    // the running scene's class, then each visible popup, banner, dialog or
    // sheet in draw order, joined by " / ".
    static std::string screenOf(const engine::Node* scene);

    // The most steps one run takes; more is a script's mistake.
    static constexpr int kMaxSteps = 1000000;

private:
    struct Step {
        std::vector<ScriptCommand> commands;
        std::string what;
        double frames = 0; // seconds of frames after the commands
    };

    Step explore();
    Step windDown(const std::string& screen);
    ScriptCommand command(ScriptCommand::Kind kind) const;
    ScriptCommand tapAt(float x, float y) const;
    ScriptCommand tapOn(const SceneQuery::Target& target) const;
    void finish(const std::string& screen);
    void logScreens();
    void fail(int status, const std::string& what);
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    // Minutes to hours, most of them short: log-uniform.
    double someTime(double loSeconds, double hiSeconds);

    std::mt19937_64 random_;
    int steps_;
    std::string file_;
    int line_;
    int step_ = 0;
    int windDownTries_ = 0;
    double readyAt_ = 0;
    double now_ = 0;
    bool foregroundDue_ = false;
    float panX_ = 0, panY_ = 0; // the map's drift from its start, so pans drift back
    std::ofstream log_;
    std::map<std::string, int> screens_; // every screen reached, with the steps that saw it
    std::map<std::string, int> tapped_;  // how often each thing shown was tapped
    bool finished_ = false;
    std::string error_;
    int failureStatus_ = 0;
};

} // namespace app
