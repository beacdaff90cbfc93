// How the arguments are read: a first word naming a settings command takes every argument
// after it as its own; anywhere else such a word is refused, as any unknown word is.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, as main would receive it, and parses the result.
CommandLine Parsed(std::vector<std::string> args) {
  args.insert(args.begin(), "veldconf");
  std::vector<const char*> argv;
  // The pointers are taken only after the insert above, which may move the strings.
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, ASettingsCommandTakesTheWordsAfterIt) {
  using Action = CommandLine::Action;
  struct Case {
    std::vector<std::string> Args;
    Action What;
    std::vector<std::string> Words;
    std::string Refusal;
  } cases[] = {
      {{"show"}, Action::Settings, {"show"}, ""},
      {{"set", "priv=20", "--help"}, Action::Settings, {"set", "priv=20", "--help"}, ""},
      {{"get", "--version"}, Action::Settings, {"get", "--version"}, ""},
      {{"check", "--no-mouse"}, Action::Settings, {"check", "--no-mouse"}, ""},
      {{"--no-mouse", "show"}, Action::Refused, {}, "the command 'show' must come first"},
      {{"--no-mouse", "set", "priv=1"}, Action::Refused, {}, "the command 'set' must come first"},
      {{"Show"}, Action::Refused, {}, "unrecognized argument 'Show'"},
      {{"priv=20"}, Action::Refused, {}, "unrecognized argument 'priv=20'"},
      {{"--help", "show"}, Action::Usage, {}, ""},
  };
  for (const Case& c : cases) {
    CommandLine line = Parsed(c.Args);
    EXPECT_EQ(line.What, c.What) << c.Args[0] << " " << c.Args.size();
    EXPECT_EQ(line.Words, c.Words) << c.Args[0];
    EXPECT_EQ(line.Refusal, c.Refusal) << c.Args[0];
  }
}

}  // namespace
