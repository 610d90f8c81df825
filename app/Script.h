#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// The process exit statuses, as --help and the README list them.
namespace exit_status {
inline constexpr int kClean = 0;
inline constexpr int kWriteFailed = 1; // a screenshot or dump not written whole, or no window
inline constexpr int kBadInput = 2;    // bad options or script
inline constexpr int kCheckFailed = 3; // the scene not as the script expects
inline constexpr int kSaveFailed = 4;  // the quit could not save the city
} // namespace exit_status

struct ExitStatusHelp {
    int status;
    const char* meaning;
};
// Every status the app exits with, in order.
const std::vector<ExitStatusHelp>& exitStatusHelp();

// `text` as a decimal number (no spaces, no hex, no "inf" or "nan"), when it
// is one and lies in [low, high]; out-of-range and non-finite values are
// refused, so nothing downstream meets an infinity or a cast out of range.
std::optional<double> numberInRange(const std::string& text, double low, double high);

// The limits a script is held to.
// The last time a line may run at, and the longest gesture: a week of play,
// which headless still plays through in reasonable time.
inline constexpr double kMaxScriptSeconds = 7 * 24 * 3600;
// Points a finger may be put at: the 320 x 480 design screen with one screen
// of room around it, for gestures that run off an edge.
inline constexpr double kMinScriptX = -320, kMaxScriptX = 640;
inline constexpr double kMinScriptY = -480, kMaxScriptY = 960;
// A pinch's spread factor: beyond these the fingers leave the screen or meet.
inline constexpr double kMinPinchScale = 0.05, kMaxPinchScale = 20;
// A script file larger than this is refused unread.
inline constexpr std::size_t kMaxScriptBytes = 4u << 20;

// One timed command of a headless play script. Points are design points
// (320 x 480, origin bottom left); times are seconds from the start.
struct ScriptCommand {
    enum class Kind {
        Tap,
        Drag,
        Pinch,
        KeyBack,
        Background,
        Foreground,
        Screenshot,
        Quit,
        TapText,    // tap the topmost touchable item or label showing `text`
        TapFrame,   // tap the topmost touchable item or sprite showing the frame `text`
        ExpectText, // a visible label must show `text`
        Dump,       // write the scene's tree as JSON to `file`
        Check,      // `file`.png and `file`.json: a screenshot and the dump of the same frame
        Explore,    // `steps` steps of random play reading the scene, then the city into `file`; see Explorer
        KeyEnter,   // the Enter key
        TypeText,   // `text` typed into the field that takes typing (the last kind)
    };

    double at = 0;
    Kind kind = Kind::Tap;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0; // tap: (x1, y1); drag: from (x1, y1) to (x2, y2)
    float scale = 1;                      // pinch: centre (x1, y1), final finger spread factor
    double duration = 0;                  // drag, pinch
    std::string file;                     // screenshot, dump; check: the name without extension
    std::string text;                     // tap-text, expect-text: the text; tap-frame: the frame name
    int steps = 0;                        // explore
    int line = 0;
};

class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// What --help says of each script command: its words after the time, and
// what it does. Every command the parser takes is listed.
struct ScriptCommandHelp {
    const char* usage;
    const char* meaning;
};
const std::vector<ScriptCommandHelp>& scriptCommandHelp();

class ScriptFileError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text of a script file. Only a regular file of at most kMaxScriptBytes
// is read (a device or a pipe could be endless, a folder is no script);
// throws ScriptFileError saying why otherwise.
std::string readScriptFile(const std::string& path);

// Parses a whole script; throws ScriptError naming the first bad line, so a
// bad script is refused before anything runs. Commands come back ordered by
// time (lines with the same time keep their order).
std::vector<ScriptCommand> parseScript(const std::string& text);

} // namespace app
