#pragma once

#include "Explorer.h"
#include "Script.h"

#include <cstdint>
#include <memory>

#include <functional>
#include <string>
#include <vector>

namespace app {

// Plays a parsed script against the Director in virtual time: call
// `update(now)` once per frame, before the frame's step, with the time since
// the start. A command runs on the first frame at or after its time; drags
// and pinches move their fingers every frame until their duration is over.
// The scene commands (tap-text, tap-frame, expect-text, dump) look at the
// running scene as the last frame left it; see SceneQuery. A check takes a
// screenshot of the next frame and the dump of that same frame, written by
// the update after it, so the picture and the tree agree. An explore plays
// its steps before any later command runs, whatever their times.
class ScriptPlayer {
public:
    // Writes a screenshot of the last drawn frame; returns false on failure.
    using ScreenshotFn = std::function<bool(const std::string& file)>;

    ScriptPlayer(std::vector<ScriptCommand> commands, ScreenshotFn screenshot);

    void update(double now);
    // The seed an `explore` plays by (the app passes --seed).
    void setSeed(std::uint64_t seed) { seed_ = seed; }
    // True once a quit ran, or when a command failed (see failed()).
    bool finished() const { return finished_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // The process exit status the failure asks for: 1 when a screenshot or
    // dump could not be written, 3 when the scene was not as the script
    // expected (nothing to tap, a text not shown); 0 without a failure.
    int failureStatus() const { return failureStatus_; }

    static constexpr int kWriteFailed = exit_status::kWriteFailed;
    static constexpr int kCheckFailed = exit_status::kCheckFailed;
    // True when no command is left and no gesture is still moving.
    bool idle() const
    {
        return next_ >= commands_.size() && gestures_.empty() && pendingDumps_.empty() && !explorer_;
    }

    // Finger spread of a pinch at its start, in design points from the
    // centre: half the screen's width apart, as a player's thumb and finger
    // start a pinch, so that spreading them to twice (or half) that zooms
    // the city a whole level, as the player's would.
    static constexpr float kPinchRadius = 80.0f;

private:
    struct Gesture {
        ScriptCommand command;
        std::vector<int> ids;
    };

    void start(const ScriptCommand& c);
    void tap(float x, float y);
    void runSceneCommand(const ScriptCommand& c);
    void fail(const ScriptCommand& c, int status, const std::string& what);
    void writeDump(const ScriptCommand& c, const std::string& file);
    // Moves a gesture to its position at `now`; returns true when it ended.
    bool advance(Gesture& g, double now);

    std::vector<ScriptCommand> commands_;
    ScreenshotFn screenshot_;
    std::size_t next_ = 0;
    std::vector<Gesture> gestures_;
    std::vector<ScriptCommand> pendingDumps_; // checks whose frame is being drawn
    int nextTouchId_ = 1;
    std::uint64_t seed_ = 1;
    std::unique_ptr<Explorer> explorer_; // while an explore runs; later commands wait for it
    bool finished_ = false;
    std::string error_;
    int failureStatus_ = 0;
};

} // namespace app
