#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace app {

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

// Parses a whole script; throws ScriptError naming the first bad line, so a
// bad script is refused before anything runs. Commands come back ordered by
// time (lines with the same time keep their order).
std::vector<ScriptCommand> parseScript(const std::string& text);

} // namespace app
