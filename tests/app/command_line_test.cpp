// How the arguments are read: a first word naming a settings command takes every argument
// after it as its own; anywhere else such a word is refused, as any unknown word is.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/nearest_word.h"

namespace {

// Runs the parser on `args` as main would hand them over, with the program's name put in front as
// argv[0]. The name goes in before any pointer is taken, since an insert may move the strings.
// Those pointers lead into `args`, which ends with this call, so the result must hold its own
// copies of the words. There is no closing null in argv; the count alone bounds it.
app::CommandLine Parsed(std::vector<std::string> args) {
  args.insert(args.begin(), "veldconf");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The rows also fix the order of reading, left to right. In `-C a -C b -- set -C` both leading
// pairs become directories, `--` is dropped, and the last -C is a word of set, not an option
// lacking its directory. `--help show` is already usage before show is looked at, while `--bogus
// --help` is refused at its first word.
TEST(CommandLineTest, ASettingsCommandTakesTheWordsAfterIt) {
  using Action = app::CommandLine::Action;
  struct Case {
    std::vector<std::string> Args;
    Action What;
    // The command itself comes first, then its arguments unchanged; empty unless the action is
    // Settings.
    std::vector<std::string> Words;
    std::string Refusal;
    // Left out in most rows, which then check that no directory was taken.
    std::vector<std::string> Directories = {};
  } cases[] = {
      {{"show"}, Action::Settings, {"show"}, ""},
      {{"set", "priv=20", "--help"}, Action::Settings, {"set", "priv=20", "--help"}, ""},
      {{"get", "--version"}, Action::Settings, {"get", "--version"}, ""},
      {{"check", "--no-mouse"}, Action::Settings, {"check", "--no-mouse"}, ""},
      {{"-C", "door", "show"}, Action::Settings, {"show"}, "", {"door"}},
      {{"-C", "a", "-C", "b", "--", "set", "-C"}, Action::Settings, {"set", "-C"}, "", {"a", "b"}},
      {{"--no-mouse", "show"},
       Action::Refused,
       {},
       "the command 'show' must come first (after -C DIR)"},
      {{"--no-mouse", "set", "priv=1"},
       Action::Refused,
       {},
       "the command 'set' must come first (after -C DIR)"},
      // A mistyped command or option is told with the one it was most likely meant to be.
      {{"Show"},
       Action::Refused,
       {},
       "unrecognized argument 'Show'; did you mean the command 'show'?"},
      {{"sett", "priv=1"},
       Action::Refused,
       {},
       "unrecognized argument 'sett'; did you mean the command 'set'?"},
      {{"--no-mose"},
       Action::Refused,
       {},
       "unrecognized option '--no-mose'; did you mean '--no-mouse'?"},
      {{"--wiat=5"}, Action::Refused, {}, "unrecognized option '--wiat=5'; did you mean '--wait'?"},
      {{"frobnicate"}, Action::Refused, {}, "unrecognized argument 'frobnicate'"},
      {{"priv=20"}, Action::Refused, {}, "unrecognized argument 'priv=20'"},
      {{"--help", "show"}, Action::Usage, {}, ""},
      {{"-C"}, Action::Refused, {}, "option '-C' needs a directory"},
      {{"--no-mouse", "-C"}, Action::Refused, {}, "option '-C' needs a directory"},
      {{"--no-mouse", "-C", "door"}, Action::Start, {}, "", {"door"}},
      // An empty directory is no change, as `git -C ''` takes it.
      {{"-C", "", "-C", "door", "show"}, Action::Settings, {"show"}, "", {"door"}},
      {{"--no-mouse", "-C", ""}, Action::Start, {}, "", {}},
      {{"--", "--help"}, Action::Refused, {}, "unrecognized option '--help'"},
      {{"--bogus", "--help"}, Action::Refused, {}, "unrecognized option '--bogus'"},
      {{"--wait=1.5"},
       Action::Refused,
       {},
       "--wait takes a whole number of seconds up to 86400, not '1.5'"},
      {{"--wait=86401"},
       Action::Refused,
       {},
       "--wait takes a whole number of seconds up to 86400, not '86401'"},
  };
  for (const Case& c : cases) {
    app::CommandLine line = Parsed(c.Args);
    // The count is printed too, as several rows begin with the same word.
    EXPECT_EQ(line.What, c.What) << c.Args[0] << " " << c.Args.size();
    EXPECT_EQ(line.Words, c.Words) << c.Args[0];
    EXPECT_EQ(line.Refusal, c.Refusal) << c.Args[0];
    EXPECT_EQ(line.Directories, c.Directories) << c.Args[0];
  }
}

// Case is ignored, so SHOW finds show, and a word that is already known gets no suggestion, though
// set is one letter from get. Swapped neighbours must count as one edit: pirv finds priv, while
// prvx, just as short but two edits away, finds nothing.
TEST(CommandLineTest, AMistypedWordIsToldTheNearestKnownOne) {
  const std::vector<std::string> commands = {"show", "get", "set", "check"};
  const std::vector<std::string> keys = {"ulogpath", "priv",   "afield",    "aflag",
                                         "a.text",   "b.text", "f.required"};
  struct Case {
    std::string Typed;
    // A reference to one of the two lists above, which must outlive the rows.
    const std::vector<std::string>& Known;
    std::string Nearest;
  } cases[] = {
      {"sett", commands, "set"},
      {"chek", commands, "check"},
      {"SHOW", commands, "show"},
      {"shwo", commands, "show"},
      {"set", commands, ""},
      {"xyz", commands, ""},
      {"prv", keys, "priv"},
      {"pirv", keys, "priv"},
      {"ulogpth", keys, "ulogpath"},
      {"f.requried", keys, "f.required"},
      {"c.text", keys, ""},  // as near to a.text as to b.text
      {"prvx", keys, ""},    // two edits in a short word
      {"aflg", keys, "aflag"},
      {std::string(200, 'p'), keys, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(app::NearestWord(c.Typed, c.Known), c.Nearest) << c.Typed;
}

// No option means 0, the same as `--wait=0`, and a bare `--wait` gives kWaitForever. 86400 is the
// highest number taken; the first test has 86401 refused.
TEST(CommandLineTest, WaitTakesWholeSecondsOrWaitsForEver) {
  struct Case {
    std::vector<std::string> Args;
    int Seconds;
  } cases[] = {
      {{}, 0},
      {{"--wait"}, app::kWaitForever},
      {{"--wait=0"}, 0},
      {{"--wait=30", "--no-mouse"}, 30},
      {{"--wait=86400"}, 86400},
  };
  for (const Case& c : cases) {
    app::CommandLine line = Parsed(c.Args);
    EXPECT_EQ(line.What, app::CommandLine::Action::Start) << line.Refusal;
    // The row without arguments has no Args[0] to print, hence the check for empty.
    EXPECT_EQ(line.WaitSeconds, c.Seconds) << (c.Args.empty() ? "" : c.Args[0]);
  }
}

TEST(CommandLineTest, TheLastMouseOptionWins) {
  struct Case {
    std::vector<std::string> Args;
    // Three states: nullopt means that neither option was given, which must stay distinct from an
    // explicit `--no-mouse`.
    std::optional<bool> Mouse;
  } cases[] = {
      {{}, std::nullopt},
      {{"--mouse"}, true},
      {{"--no-mouse"}, false},
      {{"--no-mouse", "--mouse"}, true},
      {{"--mouse", "--no-mouse"}, false},
  };
  for (const Case& c : cases) {
    app::CommandLine line = Parsed(c.Args);
    EXPECT_EQ(line.What, app::CommandLine::Action::Start) << c.Args.size();
    EXPECT_EQ(line.Mouse, c.Mouse) << c.Args.size() << " options";
  }
}

}  // namespace
