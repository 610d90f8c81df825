/*
 * Turns the text of a play script into a list of commands sorted by time, and holds the help
 * tables for the commands and the exit statuses. readScriptFile fetches the text under a size
 * limit, and parseScript then takes it line by line: it cuts comments, splits the rest into words,
 * picks a branch by the second word and fills one command. Numbers pass through numberInRange,
 * which reports failure by an empty result; the helpers above it turn that into a ScriptError with
 * the script's line number. Parsing stops at the first bad line, so a caller gets the whole script
 * or an exception.
 */
#include "Script.h"

#include "Explorer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// Splits at runs of white space, so leading, trailing and doubled blanks make no empty words; a
// blank line gives an empty list.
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

// Default stream formatting keeps six significant digits and drops trailing zeros (0.50 becomes
// "0.5"), which suits messages but not values to be read back.
std::string shown(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Parses twice so that the message fits the mistake. With a range of 0 to 10, "12" fails the first
// try and passes the unbounded second, so the range is reported; "12x" fails both and is reported
// as no number. Both bounds are allowed values.
double number(const std::string& text, int line, const char* what, double low, double high)
{
    if (auto value = numberInRange(text, low, high)) {
        return *value;
    }
    if (auto any = numberInRange(text, -HUGE_VAL, HUGE_VAL)) {
        throw ScriptError(line, std::string(what) + " must lie between " + shown(low) + " and " + shown(high) +
                                    ", got \"" + text + "\"");
    }
    throw ScriptError(line, std::string("expected a number for ") + what + ", got \"" + text + "\"");
}

// Serves both start times and durations, so zero is accepted for either.
double seconds(const std::string& text, int line, const char* what)
{
    return number(text, line, what, 0, kMaxScriptSeconds);
}

// The range is checked in double, before narrowing to float; `vertical` picks the Y bounds over
// the X bounds.
float coordinate(const std::string& text, int line, const char* what, bool vertical)
{
    return static_cast<float>(vertical ? number(text, line, what, kMinScriptY, kMaxScriptY)
                                       : number(text, line, what, kMinScriptX, kMaxScriptX));
}

// The line after its first `count` words, without the spaces around it:
// texts may hold spaces of their own.
std::string restAfter(const std::string& line, int count)
{
    // The same blanks that words() splits at, less the newline that getline has removed, so both
    // count words alike. The '\r' keeps a Windows line ending out of the text.
    const char* blanks = " \t\r\f\v";
    std::size_t pos = line.find_first_not_of(blanks);
    // Each round steps over one word and the blanks behind it. For "3 type ab  cd " and a count of
    // 2, the position moves from "3" to "type" to "ab", and the result is "ab  cd" with its inner
    // spaces kept.
    for (int i = 0; i < count && pos != std::string::npos; ++i) {
        pos = line.find_first_of(blanks, pos);
        pos = pos == std::string::npos ? pos : line.find_first_not_of(blanks, pos);
    }
    if (pos == std::string::npos) {
        return {};
    }
    // The position stands on a non-blank here, so a last non-blank exists at or after it and the
    // length is at least 1.
    return line.substr(pos, line.find_last_not_of(blanks) + 1 - pos);
}

// The count takes in the time and the command word: "tap X Y" needs 4.
void expectCount(const std::vector<std::string>& w, std::size_t count, int line, const char* usage)
{
    if (w.size() != count) {
        throw ScriptError(line, std::string("expected \"") + usage + "\"");
    }
}

} // namespace

// The whole text must be one finite number within the bounds, both included; empty text, trailing
// characters and overflow give nullopt. It doesn't depend on the locale, so the decimal sign is
// always a point.
std::optional<double> numberInRange(const std::string& text, double low, double high)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes no leading '+'; a player may well write one.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') {
        // A '+' before a '-' stays in place, so "+-5" is refused by from_chars and not read as -5;
        // a lone "+" fails the same way.
        ++begin;
    }
    double value = 0;
    auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    // from_chars stops quietly at the first character it can't use, hence the test against the
    // end. It also accepts "inf" and "nan", and a NaN would slip through both range comparisons,
    // hence isfinite.
    if (error != std::errc() || stop != end || !std::isfinite(value) || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<ExitStatusHelp>& exitStatusHelp()
{
    static const std::vector<ExitStatusHelp> help{
        {exit_status::kClean, "a clean quit"},
        {exit_status::kWriteFailed, "a screenshot or dump could not be written whole, or the window did not open"},
        {exit_status::kBadInput, "bad options or script"},
        {exit_status::kCheckFailed, "the scene was not as the script expects"},
        {exit_status::kSaveFailed, "the quit could not save the city (the last save written stays)"},
    };
    return help;
}

// Returns the bytes unchanged or throws ScriptFileError. O_NONBLOCK matters for a named pipe:
// without it the open could wait for a writer and never reach the check that refuses it.
std::string readScriptFile(const std::string& path)
{
    // Opened once and checked as opened, so what is read is what was checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        throw ScriptFileError(std::string("cannot read script: ") + std::strerror(errno));
    }
    // Closes the descriptor on every way out, the throws included. It is made after the test for a
    // failed open, so it holds a valid descriptor.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        throw ScriptFileError(std::string("cannot read script: ") + std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throw ScriptFileError(S_ISDIR(info.st_mode) ? "the script is a folder, not a file"
                                                    : "the script is not a regular file");
    }
    // A shift by 20 divides by 1048576, turning bytes into whole MiB for the message.
    const std::string limit = std::to_string(kMaxScriptBytes >> 20) + " MiB";
    // Refuses a large file before reading any of it; a file of exactly the limit passes.
    if (static_cast<std::size_t>(info.st_size) > kMaxScriptBytes) {
        throw ScriptFileError("the script is larger than " + limit);
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        // A read may return fewer bytes than asked for, so the loop runs until it returns 0, the
        // end of the file. A read interrupted by a signal is tried again.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw ScriptFileError(std::string("cannot read script: ") + std::strerror(errno));
        }
        if (got == 0) {
            return text;
        }
        // A file that grows while it is read is held to the same limit.
        if (text.size() + static_cast<std::size_t>(got) > kMaxScriptBytes) {
            throw ScriptFileError("the script is larger than " + limit);
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// parseScript doesn't consult this table, so a new or changed command must be entered in both
// places.
const std::vector<ScriptCommandHelp>& scriptCommandHelp()
{
    static const std::vector<ScriptCommandHelp> help{
        {"tap X Y", "a finger down and up at a design point (320 x 480, origin bottom left)"},
        {"drag X1 Y1 X2 Y2 DURATION", "a finger from one point to another over DURATION seconds"},
        {"pinch CX CY SCALE DURATION", "two fingers around a point, their spread times SCALE over DURATION"},
        {"key back", "the back key (Escape in the window)"},
        {"key enter", "the Enter key"},
        {"type TEXT", "type TEXT into the field that takes typing (a log-in's name or password)"},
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

// Empty text, or text of nothing but blanks and comments, gives an empty list.
std::vector<ScriptCommand> parseScript(const std::string& text)
{
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines are skipped, so messages give the line as an editor shows it.
        ++lineNo;
        // The cut comes before any splitting and knows no quoting, so a TEXT or file name can't
        // hold a '#': "2 type a#b" types "a".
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
        // Gives a negative time its own message ahead of the general range message; a word that is
        // no number falls through to seconds(), which reports it.
        if (auto at = numberInRange(w[0], -HUGE_VAL, HUGE_VAL); at && *at < 0) {
            throw ScriptError(lineNo, "the time must not be negative");
        }
        c.at = seconds(w[0], lineNo, "the time");
        const std::string& verb = w[1];
        if (verb == "tap") {
            expectCount(w, 4, lineNo, "<seconds> tap X Y");
            c.kind = ScriptCommand::Kind::Tap;
            c.x1 = coordinate(w[2], lineNo, "X", false);
            c.y1 = coordinate(w[3], lineNo, "Y", true);
        } else if (verb == "drag") {
            expectCount(w, 7, lineNo, "<seconds> drag X1 Y1 X2 Y2 DURATION");
            c.kind = ScriptCommand::Kind::Drag;
            c.x1 = coordinate(w[2], lineNo, "X1", false);
            c.y1 = coordinate(w[3], lineNo, "Y1", true);
            c.x2 = coordinate(w[4], lineNo, "X2", false);
            c.y2 = coordinate(w[5], lineNo, "Y2", true);
            c.duration = seconds(w[6], lineNo, "DURATION");
        } else if (verb == "pinch") {
            expectCount(w, 6, lineNo, "<seconds> pinch CX CY SCALE DURATION");
            c.kind = ScriptCommand::Kind::Pinch;
            // The centre of a pinch shares the fields that hold the point of a tap and the start
            // of a drag.
            c.x1 = coordinate(w[2], lineNo, "CX", false);
            c.y1 = coordinate(w[3], lineNo, "CY", true);
            c.scale = static_cast<float>(number(w[4], lineNo, "SCALE", kMinPinchScale, kMaxPinchScale));
            c.duration = seconds(w[5], lineNo, "DURATION");
        } else if (verb == "key") {
            expectCount(w, 3, lineNo, "<seconds> key back");
            if (w[2] != "back" && w[2] != "enter") {
                throw ScriptError(lineNo, "unknown key \"" + w[2] + "\" (only \"back\" or \"enter\")");
            }
            // Any other key was refused above, so what isn't "back" must be "enter".
            c.kind = w[2] == "back" ? ScriptCommand::Kind::KeyBack : ScriptCommand::Kind::KeyEnter;
        } else if (verb == "type") {
            // A minimum and not an exact count, as TEXT may be several words.
            if (w.size() < 3) {
                throw ScriptError(lineNo, "expected \"<seconds> type TEXT\"");
            }
            c.kind = ScriptCommand::Kind::TypeText;
            // Taken from the raw line and not joined from the words, which would shrink doubled
            // spaces inside the text.
            c.text = restAfter(raw, 2);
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
            // The three commands differ in kind alone; their argument, a frame name too, is the
            // rest of the line and may hold spaces.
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
            // Read as a double, so "1e2" is accepted as 100, while "2.5" passes the range and is
            // refused by the floor test. After that the cast to int drops no fraction.
            const double steps = number(w[2], lineNo, "STEPS", 0, Explorer::kMaxSteps);
            if (steps != std::floor(steps)) {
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
        commands.push_back(c);
    }
    // Lines may stand in any order in the script. The sort must be stable so that commands with
    // equal times keep their written order: "2 tap", "1 key", "2 quit" become key, tap, quit. Each
    // command still carries its own line number.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    return commands;
}

} // namespace app
