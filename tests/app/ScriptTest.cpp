/*
 * Checks the text side of the app: how parseScript turns lines into timed commands, which lines it
 * refuses, and how parseOptions reads the command line. The good scripts are compared field by
 * field after sorting, while the bad ones run through one parameterised test that looks at the
 * line number and wording of the error. The help test ties both halves together by feeding the
 * usage lines back into the parser, so help text and grammar cannot drift apart unnoticed.
 */
#include "AppOptions.h"
#include "Script.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

using app::ScriptCommand;

TEST(Script, ParsesEveryCommandAndOrdersByTime)
{
    // The lines are deliberately out of order: the screenshot at 2.5 is written first but comes
    // out seventh, behind the commands from 0.5 to 1.7. The comment line and the blank line yield
    // no command, which leaves eight.
    auto commands = app::parseScript("# a comment line\n"
                                     "2.5 screenshot shot.png  # trailing comment\n"
                                     "0.5 tap 160 240\n"
                                     "\n"
                                     "1 drag 10 20 30 40 0.5\n"
                                     "1 pinch 160 240 2 0.25\n"
                                     "1.5 key back\n"
                                     "1.6 background\n"
                                     "1.7 foreground\n"
                                     "3 quit\n");
    ASSERT_EQ(commands.size(), 8u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Tap);
    EXPECT_FLOAT_EQ(commands[0].x1, 160);
    EXPECT_FLOAT_EQ(commands[0].y1, 240);
    EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::Drag); // same time: file order kept
    EXPECT_FLOAT_EQ(commands[1].y2, 40);
    EXPECT_DOUBLE_EQ(commands[1].duration, 0.5);
    EXPECT_EQ(commands[2].kind, ScriptCommand::Kind::Pinch);
    EXPECT_FLOAT_EQ(commands[2].scale, 2);
    EXPECT_EQ(commands[3].kind, ScriptCommand::Kind::KeyBack);
    EXPECT_EQ(commands[4].kind, ScriptCommand::Kind::Background);
    EXPECT_EQ(commands[5].kind, ScriptCommand::Kind::Foreground);
    EXPECT_EQ(commands[6].kind, ScriptCommand::Kind::Screenshot);
    EXPECT_EQ(commands[6].file, "shot.png");
    // Lines are counted from 1 in the source text, comments included, and the number survives the
    // sort.
    EXPECT_EQ(commands[6].line, 2);
    EXPECT_EQ(commands[7].kind, ScriptCommand::Kind::Quit);
}

TEST(Script, SceneCommandsTakeTheRestOfTheLineAsTheirText)
{
    // Covers the awkward whitespace: runs of spaces and a tab as separators, trailing blanks and a
    // tab, a carriage return before the newline, and a comment after the text. None of these may
    // end up in the stored text, yet the two spaces inside "BUY  2" must, since the text is
    // matched as one string and not split into words.
    auto commands = app::parseScript("1 tap-text   BUY  2 \t \n"
                                     "2\ttap-frame\tbutton_normal.png # the blue one\n"
                                     "3 expect-text TAPS: 1\r\n"
                                     "4 dump tree.json\n"
                                     "5 check shots/city\n");
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::TapText);
    EXPECT_EQ(commands[0].text, "BUY  2"); // inner spaces kept, outer ones not
    EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::TapFrame);
    EXPECT_EQ(commands[1].text, "button_normal.png");
    EXPECT_EQ(commands[2].kind, ScriptCommand::Kind::ExpectText);
    EXPECT_EQ(commands[2].text, "TAPS: 1");
    EXPECT_EQ(commands[3].kind, ScriptCommand::Kind::Dump);
    EXPECT_EQ(commands[3].file, "tree.json");
    EXPECT_EQ(commands[3].line, 4);
    EXPECT_EQ(commands[4].kind, ScriptCommand::Kind::Check);
    EXPECT_EQ(commands[4].file, "shots/city");
}

TEST(Script, ExploreTakesItsStepsAndTheFileForTheCity)
{
    auto commands = app::parseScript("0.5 explore 300 end/city.txt\n0.6 quit\n");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Explore);
    EXPECT_EQ(commands[0].steps, 300);
    EXPECT_EQ(commands[0].file, "end/city.txt");
}

// One refused script: the text, the 1-based line that must be blamed, and a fragment the error
// message must contain.
struct BadLine {
    const char* script;
    int line;
    const char* mentions;
};

class ScriptRejects : public testing::TestWithParam<BadLine> {};

// Each case must throw ScriptError. Any other exception type escapes the handler and fails the
// test as well.
TEST_P(ScriptRejects, NamingTheLine)
{
    const BadLine& c = GetParam();
    try {
        app::parseScript(c.script);
        // Reached only when the parser accepts the script, since a throw skips it.
        FAIL() << "accepted: " << c.script;
    } catch (const app::ScriptError& e) {
        EXPECT_EQ(e.line(), c.line);
        EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ":", 0), 0u) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptRejects,
                         testing::Values(BadLine{"1 tap 1 2\n2 jump 3 4\n", 2, "unknown command \"jump\""},
                                         BadLine{"x tap 1 2\n", 1, "the time"},
                                         BadLine{"1 tap 1\n", 1, "tap X Y"},
                                         BadLine{"1 tap 1 2 3\n", 1, "tap X Y"},
                                         BadLine{"1 tap 1 nope\n", 1, "Y"},
                                         BadLine{"-1 quit\n", 1, "negative"},
                                         BadLine{"\n\n1 key menu\n", 3, "unknown key"},
                                         BadLine{"1 screenshot\n", 1, "screenshot FILE.png"},
                                         BadLine{"1 drag 0 0 1 1 -2\n", 1, "DURATION"},
                                         BadLine{"1 pinch 0 0 0 1\n", 1, "SCALE"},
                                         BadLine{"tap\n", 1, "<seconds> <command>"},
                                         BadLine{"1 quit\n2 tap-text\n", 2, "tap-text TEXT"},
                                         BadLine{"1 tap-frame   # no name\n", 1, "tap-frame NAME"},
                                         BadLine{"1 expect-text\n", 1, "expect-text TEXT"},
                                         BadLine{"1 dump\n", 1, "dump FILE.json"},
                                         BadLine{"1 dump a.json b.json\n", 1, "dump FILE.json"},
                                         BadLine{"1 check\n", 1, "check NAME"},
                                         // Numbers: finite, decimal and in range, or the run
                                         // would never end or a cast would overflow.
                                         BadLine{"1e300 quit\n", 1, "the time must lie between 0 and 604800"},
                                         BadLine{"604800.5 quit\n", 1, "the time must lie between"},
                                         BadLine{"nan quit\n", 1, "expected a number for the time"},
                                         BadLine{"1 tap 1e39 2\n", 1, "X must lie between"},
                                         BadLine{"1 tap 640.01 2\n", 1, "X must lie between"},
                                         BadLine{"1 tap 1 -inf\n", 1, "expected a number for Y"},
                                         BadLine{"1 tap 0x10 2\n", 1, "expected a number for X"},
                                         BadLine{"1 tap 1 2e\n", 1, "expected a number for Y"},
                                         BadLine{"1 drag 0 0 1 1 1e9\n", 1, "DURATION must lie between"},
                                         BadLine{"1 pinch 0 0 21 1\n", 1, "SCALE must lie between 0.05 and 20"},
                                         BadLine{"1 pinch 0 0 nan 1\n", 1, "expected a number for SCALE"},
                                         BadLine{"1 explore 10\n", 1, "explore STEPS FILE"},
                                         BadLine{"1 explore -1 city.txt\n", 1, "STEPS"},
                                         BadLine{"1 explore 2.5 city.txt\n", 1, "STEPS"},
                                         BadLine{"1 explore 1e12 city.txt\n", 1, "STEPS"}));

TEST(Script, NumbersAtTheirLimitsAreTaken)
{
    // These are the accepted edges matching the refusals above: 640 passes where 640.01 fails, and
    // 604800 passes where 604800.5 fails. A duration of 0 is allowed, and so are a leading plus
    // sign and an exponent, with +1.5e1 read as 15. Sorted by time the commands come out as 2, 3,
    // 15 and 604800, so the first line written is checked last, at index 3.
    auto commands = app::parseScript("604800 tap -320 -480\n"
                                     "+1.5e1 drag 640 960 0 0 604800\n"
                                     "2 pinch 160 240 0.05 0\n"
                                     "3 pinch 160 240 20 1\n");
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_FLOAT_EQ(commands[0].scale, 0.05f);
    EXPECT_FLOAT_EQ(commands[1].scale, 20);
    EXPECT_DOUBLE_EQ(commands[2].at, 15);
    EXPECT_FLOAT_EQ(commands[2].x1, 640);
    EXPECT_DOUBLE_EQ(commands[2].duration, 604800);
    EXPECT_DOUBLE_EQ(commands[3].at, 604800);
    EXPECT_FLOAT_EQ(commands[3].y1, -480);
}

// --help lists every script command in a form the parser takes, and every
// option a player can pass.
TEST(Options, HelpListsEveryOptionAndScriptCommandAsTheyParse)
{
    const std::string help = app::usageText();
    for (const char* option : {"--data-dir", "--resources", "--window", "--headless", "--script", "--clock",
                               "--seed", "--server", "--demo", "--help"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // Gives a valid value for each placeholder word used in the usage lines. A new placeholder
    // needs an entry here, otherwise it reaches the parser as its own name.
    const std::map<std::string, std::string> samples{{"X", "10"}, {"Y", "20"}, {"X1", "1"}, {"Y1", "2"},
                                                     {"X2", "3"}, {"Y2", "4"}, {"CX", "160"}, {"CY", "240"},
                                                     {"SCALE", "2"}, {"DURATION", "0.5"}, {"TEXT", "HELLO THERE"},
                                                     {"NAME", "button.png"}, {"FILE.png", "a.png"},
                                                     {"FILE.json", "a.json"}, {"SCREEN", "a"},
                                                     {"STEPS", "10"}, {"FILE", "city.txt"}};
    std::set<ScriptCommand::Kind> kinds;
    for (const app::ScriptCommandHelp& command : app::scriptCommandHelp()) {
        EXPECT_NE(help.find(command.usage), std::string::npos) << command.usage;
        std::istringstream words(command.usage);
        // The leading 1 is the time, which every script line needs before its command.
        std::string line = "1", word;
        while (words >> word) {
            // Words without a sample, such as the command name, are kept as they are, so "tap X Y"
            // becomes "1 tap 10 20".
            line += " " + (samples.count(word) ? samples.at(word) : word);
        }
        std::vector<ScriptCommand> parsed;
        EXPECT_NO_THROW(parsed = app::parseScript(line + "\n")) << line;
        // A line that threw leaves parsed empty, so its kind is missing from the set and the
        // counts below fail too.
        if (parsed.size() == 1) {
            kinds.insert(parsed[0].kind);
        }
    }
    // One help line for each kind of command.
    EXPECT_EQ(kinds.size(), app::scriptCommandHelp().size());
    // Relies on TypeText being the last enumerator and on values running from 0 without gaps,
    // which makes its value plus one the number of kinds. A kind added after it has to take its
    // place here.
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(ScriptCommand::Kind::TypeText) + 1);
}

TEST(Options, ParsesEveryOption)
{
    // Options and their values are separate arguments, while --headless stands alone and must not
    // swallow the --script that follows it. The window value is split at the x into width and
    // height.
    auto o = app::parseOptions({"--data-dir", "d", "--resources", "r", "--window", "800x600", "--headless",
                                "--script", "s.txt", "--clock", "1700000000", "--seed", "42"});
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.resourcesDir, "r");
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptFile, "s.txt");
    // The clock and the seed are dereferenced to reach their values, so the arguments above have
    // to set both.
    EXPECT_DOUBLE_EQ(*o.clockEpoch, 1700000000.0);
    EXPECT_EQ(*o.seed, 42u);
}

TEST(Options, RejectsBadValuesWithAClearMessage)
{
    // Besides plain words, the list holds values a lenient number parser would let through: nan
    // and inf, 1e309, which is beyond the range of a double, and 18446744073709551616, one more
    // than the largest unsigned 64-bit value. A negative seed must be refused, not wrapped round
    // to a huge one. The last two rows are an option without its value and an unknown option.
    for (auto args : std::vector<std::vector<std::string>>{{"--window", "big"},
                                                           {"--window", "10x10"},
                                                           {"--clock", "soon"},
                                                           {"--clock", "nan"},
                                                           {"--clock", "inf"},
                                                           {"--clock", "1e309"},
                                                           {"--clock", "253402300800"},
                                                           {"--seed", "18446744073709551616"},
                                                           {"--seed", "+-3"},
                                                           {"--seed", "-3"},
                                                           {"--script"},
                                                           {"--fullscreen"}}) {
        EXPECT_THROW(app::parseOptions(args), app::OptionsError) << args[0];
    }
}

} // namespace

TEST(Options, TheServerIsAnHttpAddressOrNone)
{
    EXPECT_EQ(app::parseOptions({}).server, "");
    for (const char* good : {"http://127.0.0.1:8080", "127.0.0.1:8080", "http://game.example:80/", "localhost"}) {
        // The value is kept exactly as typed: no scheme is added and the final slash is not
        // removed.
        EXPECT_EQ(app::parseOptions({"--server", good}).server, good);
    }
    // Covers other schemes, a space, a path after the port, and characters such as & and = that
    // belong to a query and not to a host name.
    for (const char* bad : {"https://127.0.0.1:8080", "ftp://x", "http://a b", "http://x:8080/path", "x&uid=y", ""}) {
        EXPECT_THROW(app::parseOptions({"--server", bad}), app::OptionsError) << bad;
    }
}
