/*
 * Turns the command line into an AppOptions and writes the help text that goes with it.
 * parseOptions goes through the arguments once and throws OptionsError at the first it can't take,
 * so a caller gets a complete result or a message. Paths are stored unchecked, and rules that join
 * two options, such as --headless needing --script, are left to runDesktopApp. usageText reads its
 * script commands, limits and exit statuses from shared tables and constants, so those sections
 * change with them.
 */
#include "AppOptions.h"

#include "Script.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <regex>

namespace app {

namespace {

// Moves i on to the value, so the caller's loop steps past both: for "--seed 7" at 0 and 1, i
// becomes 1 and the loop makes it 2. The next argument is taken even if it starts with dashes. The
// reference points into args.
const std::string& valueOf(const std::vector<std::string>& args, std::size_t& i)
{
    if (i + 1 >= args.size()) {
        throw OptionsError("option " + args[i] + " needs a value");
    }
    return args[++i];
}

} // namespace

AppOptions parseOptions(const std::vector<std::string>& args)
{
    AppOptions o;
    // A repeated option overwrites its earlier value, so the last one wins. --help doesn't end the
    // loop: a bad argument after it still throws.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--data-dir") {
            o.dataDir = valueOf(args, i);
        } else if (a == "--resources") {
            o.resourcesDir = valueOf(args, i);
        } else if (a == "--window") {
            const std::string& v = valueOf(args, i);
            static const std::regex size(R"((\d{2,5})x(\d{2,5}))");
            std::smatch m;
            if (!std::regex_match(v, m, size)) {
                throw OptionsError("--window expects WIDTHxHEIGHT, e.g. 640x960, got \"" + v + "\"");
            }
            // The pattern lets through two to five digits, at most 99999, so stoi can't overflow.
            // The range test then narrows that: 20x960 matches the pattern but is refused below.
            o.windowWidth = std::stoi(m[1]);
            o.windowHeight = std::stoi(m[2]);
            if (o.windowWidth < 32 || o.windowHeight < 32 || o.windowWidth > 16384 || o.windowHeight > 16384) {
                throw OptionsError("--window size out of range: " + v);
            }
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            o.scriptFile = valueOf(args, i);
        } else if (a == "--clock") {
            const std::string& v = valueOf(args, i);
            auto t = numberInRange(v, 0, kMaxClockSeconds);
            if (!t) {
                throw OptionsError("--clock expects seconds since 1970, from 0 to " +
                                   std::to_string(static_cast<long long>(kMaxClockSeconds)) + " (the end of 9999), got \"" +
                                   v + "\"");
            }
            o.clockEpoch = *t;
        } else if (a == "--seed") {
            const std::string& v = valueOf(args, i);
            std::uint64_t s = 0;
            // from_chars takes no leading blank or sign here and reports a number past 64 bits as
            // an error. It stops without error at the first character that isn't a digit, so the
            // end test is what refuses "12ab".
            auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), s, 10);
            if (v.empty() || error != std::errc() || end != v.data() + v.size()) {
                throw OptionsError("--seed expects a whole number from 0 to 18446744073709551615, got \"" + v + "\"");
            }
            o.seed = s;
        } else if (a == "--server") {
            const std::string& v = valueOf(args, i);
            static const std::regex address(R"((http://)?[A-Za-z0-9.\-]+(:\d{1,5})?/?)");
            if (!std::regex_match(v, address)) {
                throw OptionsError("--server expects http://HOST:PORT, e.g. http://127.0.0.1:8080, got \"" + v + "\"");
            }
            o.server = v;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--tutorial-done") {
            o.tutorialDone = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            throw OptionsError("unknown option \"" + a + "\" (see --help)");
        }
    }
    return o;
}

std::string usageText()
{
    std::string text = "Usage: glimmerfolk [options]\n"
                       "  --data-dir DIR     where the city and settings are kept\n"
                       "                     (default $XDG_DATA_HOME/glimmerfolk or ~/.local/share/glimmerfolk)\n"
                       "  --resources DIR    the game's resource folder (default: Resources beside the\n"
                       "                     executable's folder, as the build tree has it)\n"
                       "  --window WxH       window size in pixels (default 640x960)\n"
                       "  --headless         no window; virtual time, as fast as possible (needs --script)\n"
                       "  --script FILE      play timed input from FILE, one command a line (below)\n"
                       "  --clock SECONDS    start the game's wall clock there (seconds since 1970)\n"
                       "  --seed N           seed the random source (default: from the clock)\n"
                       "  --server URL       the game server (http://HOST:PORT): log-in and cloud save;\n"
                       "                     without it (and no \"cloudServer\" setting) the game plays offline\n"
                       "  --demo             show the engine demo instead of the game\n"
                       "  --tutorial-done    a new city starts with the first-run tutorial done\n"
                       "                     (for scripts not about the tutorial; needs --script)\n"
                       "  --help, -h         this text\n"
                       "\n"
                       "Script lines are \"<seconds> <command>\", seconds from the start; # starts a comment:\n";
    for (const ScriptCommandHelp& command : scriptCommandHelp()) {
        std::string usage = std::string("  ") + command.usage;
        // Pads to 31 characters, or by one space when the usage is longer, so the meaning never
        // runs into it: with the indent, 12 characters grow to 31 and 35 grow to 36.
        usage.resize(std::max<std::size_t>(usage.size() + 1, 31), ' ');
        text += usage + command.meaning + "\n";
    }
    // to_string writes six decimals, which this trims: 0.500000 becomes 0.5 and 100.000000 becomes
    // 100. The point stops the trimming, so the zeros of a whole number stay, and is then dropped
    // itself.
    auto shown = [](double value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
        return text;
    };
    text += "\nScript numbers are decimal and within: times and DURATION 0 to " + shown(kMaxScriptSeconds) +
            " (a week),\nX " + shown(kMinScriptX) + " to " + shown(kMaxScriptX) + ", Y " + shown(kMinScriptY) +
            " to " + shown(kMaxScriptY) + ", SCALE " + shown(kMinPinchScale) + " to " + shown(kMaxPinchScale) +
            ". A script is a regular file of at most " + std::to_string(kMaxScriptBytes >> 20) +
            " MiB.\n\nExit status:\n";
    for (const ExitStatusHelp& status : exitStatusHelp()) {
        text += "  " + std::to_string(status.status) + "  " + status.meaning + "\n";
    }
    return text;
}

// A variable that is set but empty counts as unset. With neither one usable the folder is
// relative, so it depends on the current directory.
std::string defaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/glimmerfolk";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/glimmerfolk";
    }
    return ".glimmerfolk";
}

} // namespace app
