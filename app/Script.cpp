#include "Script.h"

#include "Explorer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace app {

namespace {

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

double number(const std::string& text, int line, const char* what)
{
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(value)) {
        throw ScriptError(line, std::string("expected a number for ") + what + ", got \"" + text + "\"");
    }
    return value;
}

// The line after its first `count` words, without the spaces around it:
// texts may hold spaces of their own.
std::string restAfter(const std::string& line, int count)
{
    const char* blanks = " \t\r\f\v";
    std::size_t pos = line.find_first_not_of(blanks);
    for (int i = 0; i < count && pos != std::string::npos; ++i) {
        pos = line.find_first_of(blanks, pos);
        pos = pos == std::string::npos ? pos : line.find_first_not_of(blanks, pos);
    }
    if (pos == std::string::npos) {
        return {};
    }
    return line.substr(pos, line.find_last_not_of(blanks) + 1 - pos);
}

void expectCount(const std::vector<std::string>& w, std::size_t count, int line, const char* usage)
{
    if (w.size() != count) {
        throw ScriptError(line, std::string("expected \"") + usage + "\"");
    }
}

} // namespace

const std::vector<ScriptCommandHelp>& scriptCommandHelp()
{
    static const std::vector<ScriptCommandHelp> help{
        {"tap X Y", "a finger down and up at a design point (320 x 480, origin bottom left)"},
        {"drag X1 Y1 X2 Y2 DURATION", "a finger from one point to another over DURATION seconds"},
        {"pinch CX CY SCALE DURATION", "two fingers around a point, their spread times SCALE over DURATION"},
        {"key back", "the back key (Escape in the window)"},
        {"background", "the game goes to the background (a minimise)"},
        {"foreground", "and comes back from it"},
        {"tap-text TEXT", "tap the topmost visible, touchable item or label showing TEXT"},
        {"tap-frame NAME", "tap the topmost visible, touchable item or sprite showing frame NAME"},
        {"expect-text TEXT", "stop with status 3 unless a visible label shows TEXT"},
        {"screenshot FILE.png", "a picture of the frame"},
        {"dump FILE.json", "the scene's tree: classes, boxes, texts, frames, draw order"},
        {"check SCREEN", "SCREEN.png and SCREEN.json of the same frame, for the readability check"},
        {"explore STEPS FILE", "a test's random player: STEPS steps (by --seed), back to the city, the city into FILE"},
        {"quit", "quit as the window's close button does (the city is saved)"},
    };
    return help;
}

std::vector<ScriptCommand> parseScript(const std::string& text)
{
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) {
            raw.erase(hash);
        }
        auto w = words(raw);
        if (w.empty()) {
            continue;
        }
        if (w.size() < 2) {
            throw ScriptError(lineNo, "expected \"<seconds> <command> ...\"");
        }
        ScriptCommand c;
        c.line = lineNo;
        c.at = number(w[0], lineNo, "the time");
        if (c.at < 0) {
            throw ScriptError(lineNo, "the time must not be negative");
        }
        const std::string& verb = w[1];
        if (verb == "tap") {
            expectCount(w, 4, lineNo, "<seconds> tap X Y");
            c.kind = ScriptCommand::Kind::Tap;
            c.x1 = float(number(w[2], lineNo, "X"));
            c.y1 = float(number(w[3], lineNo, "Y"));
        } else if (verb == "drag") {
            expectCount(w, 7, lineNo, "<seconds> drag X1 Y1 X2 Y2 DURATION");
            c.kind = ScriptCommand::Kind::Drag;
            c.x1 = float(number(w[2], lineNo, "X1"));
            c.y1 = float(number(w[3], lineNo, "Y1"));
            c.x2 = float(number(w[4], lineNo, "X2"));
            c.y2 = float(number(w[5], lineNo, "Y2"));
            c.duration = number(w[6], lineNo, "DURATION");
        } else if (verb == "pinch") {
            expectCount(w, 6, lineNo, "<seconds> pinch CX CY SCALE DURATION");
            c.kind = ScriptCommand::Kind::Pinch;
            c.x1 = float(number(w[2], lineNo, "CX"));
            c.y1 = float(number(w[3], lineNo, "CY"));
            c.scale = float(number(w[4], lineNo, "SCALE"));
            c.duration = number(w[5], lineNo, "DURATION");
            if (c.scale <= 0) {
                throw ScriptError(lineNo, "SCALE must be above 0");
            }
        } else if (verb == "key") {
            expectCount(w, 3, lineNo, "<seconds> key back");
            if (w[2] != "back") {
                throw ScriptError(lineNo, "unknown key \"" + w[2] + "\" (only \"back\")");
            }
            c.kind = ScriptCommand::Kind::KeyBack;
        } else if (verb == "background") {
            expectCount(w, 2, lineNo, "<seconds> background");
            c.kind = ScriptCommand::Kind::Background;
        } else if (verb == "foreground") {
            expectCount(w, 2, lineNo, "<seconds> foreground");
            c.kind = ScriptCommand::Kind::Foreground;
        } else if (verb == "screenshot") {
            expectCount(w, 3, lineNo, "<seconds> screenshot FILE.png");
            c.kind = ScriptCommand::Kind::Screenshot;
            c.file = w[2];
        } else if (verb == "tap-text" || verb == "tap-frame" || verb == "expect-text") {
            if (w.size() < 3) {
                throw ScriptError(lineNo, "expected \"<seconds> " + verb +
                                              (verb == "tap-frame" ? " NAME\"" : " TEXT\""));
            }
            c.kind = verb == "tap-text"    ? ScriptCommand::Kind::TapText
                     : verb == "tap-frame" ? ScriptCommand::Kind::TapFrame
                                           : ScriptCommand::Kind::ExpectText;
            c.text = restAfter(raw, 2);
        } else if (verb == "dump") {
            expectCount(w, 3, lineNo, "<seconds> dump FILE.json");
            c.kind = ScriptCommand::Kind::Dump;
            c.file = w[2];
        } else if (verb == "check") {
            expectCount(w, 3, lineNo, "<seconds> check NAME");
            c.kind = ScriptCommand::Kind::Check;
            c.file = w[2];
        } else if (verb == "explore") {
            expectCount(w, 4, lineNo, "<seconds> explore STEPS FILE");
            c.kind = ScriptCommand::Kind::Explore;
            const double steps = number(w[2], lineNo, "STEPS");
            if (steps < 0 || steps > Explorer::kMaxSteps || steps != std::floor(steps)) {
                throw ScriptError(lineNo, "STEPS must be a whole number from 0 to " +
                                              std::to_string(Explorer::kMaxSteps));
            }
            c.steps = static_cast<int>(steps);
            c.file = w[3];
        } else if (verb == "quit") {
            expectCount(w, 2, lineNo, "<seconds> quit");
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            throw ScriptError(lineNo, "unknown command \"" + verb + "\"");
        }
        if (c.duration < 0) {
            throw ScriptError(lineNo, "DURATION must not be negative");
        }
        commands.push_back(c);
    }
    std::stable_sort(commands.begin(), commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    return commands;
}

} // namespace app
