// The replies of a terminal asked at start-up, taken out of what it sends: what it says of
// its cursor style, palette and kind, and the keys typed meanwhile, which stay keys.
#include "platform/console/terminal_answers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Rgb;
using platform::TerminalAnswers;

// Feeds TakeReplies the bytes a terminal sends and checks how it sorts them: known replies fill
// the answers, typed keys go to a separate string in their order. The function returns how many
// bytes it has used, so a caller keeps what is left and puts it before the next input. The last
// test looks at the questions themselves.
TEST(TerminalAnswers, XtermsRepliesAreRead) {
  // xterm 379 with a blinking underline, as it answers, keys typed in between.
  std::string bytes =
      "\x1bP1$r3 q\x1b\\"
      "a"
      "\x1b]4;7;rgb:e5e5/e5e5/e5e5\a\x1b]4;8;rgb:7f/7f/7f\x1b\\"
      "\x1b[A"
      "\x1b]4;255;rgb:eeee/eeee/eeee\a\x1b[>41;379;0c\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
  TerminalAnswers answers;
  std::string typed;
  EXPECT_EQ(platform::TakeReplies(bytes, answers, typed), bytes.size());
  EXPECT_TRUE(answers.Answered);
  EXPECT_EQ(answers.CursorStyle, 3);
  // Four hex digits a component scale down to eight bits: e5e5 becomes 0xE5, 229.
  EXPECT_EQ(answers.Palette[7], (Rgb{229, 229, 229}));
  EXPECT_EQ(answers.Palette[8], (Rgb{127, 127, 127}));  // two hex digits a component
  EXPECT_FALSE(answers.Palette[0].has_value());
  EXPECT_TRUE(answers.Has256);
  EXPECT_EQ(answers.Kind, 41);
  EXPECT_EQ(answers.Version, 379);
  EXPECT_EQ(typed, "a\x1b[A") << "the keys typed meanwhile are keys";
}

TEST(TerminalAnswers, RefusalsAndBrokenRepliesTellNothing) {
  struct Case {
    const char* Bytes;
    const char* What;
  } cases[] = {
      {"\x1bP0$r\x1b\\", "the request not known"},     {"\x1bP1$r9 q\x1b\\", "no DECSCUSR style"},
      {"\x1b]4;3;rgb:zz/00/00\a", "not a colour"},     {"\x1b]4;3;#ff0000\a", "not rgb:"},
      {"\x1b]11;rgb:0000/0000/0000\a", "another OSC"},
  };
  for (const Case& c : cases) {
    TerminalAnswers answers;
    std::string typed, bytes = c.Bytes;
    // A reply that tells nothing is still used up whole, so none of it shows up as typed keys.
    EXPECT_EQ(platform::TakeReplies(bytes, answers, typed), bytes.size()) << c.What;
    EXPECT_FALSE(answers.CursorStyle.has_value()) << c.What;
    EXPECT_FALSE(answers.Palette[3].has_value()) << c.What;
    EXPECT_EQ(typed, "") << c.What;
  }
}

TEST(TerminalAnswers, AReplyBrokenOffWaitsForItsRest) {
  std::string first = "x\x1b]4;1;rgb:cd", rest = "cd/0000/0000\a\x1b[?6c";
  TerminalAnswers answers;
  std::string typed;
  size_t used = platform::TakeReplies(first, answers, typed);
  // Just the x is used; the unfinished colour reply stays with the caller.
  EXPECT_EQ(used, 1u);
  EXPECT_EQ(typed, "x");
  std::string joined = first.substr(used) + rest;
  EXPECT_EQ(platform::TakeReplies(joined, answers, typed), joined.size());
  // The component cdcd, joined from both pieces, becomes 0xCD, 205.
  EXPECT_EQ(answers.Palette[1], (Rgb{205, 0, 0}));
  EXPECT_TRUE(answers.Answered);
}

TEST(TerminalAnswers, TheQuestionsEndWithTheDeviceAttributes) {
  // With no options set, just the questions for kind and device attributes remain.
  EXPECT_EQ(platform::QuestionBytes({}), "\x1b[>c\x1b[c");
  std::string all = platform::QuestionBytes({true, true});
  EXPECT_TRUE(all.starts_with("\x1bP$q q\x1b\\\x1b]4;0;?\a"));
  // Colour 255 is asked straight after 15, with none between.
  EXPECT_NE(all.find("\x1b]4;15;?\a\x1b]4;255;?\a"), std::string::npos);
  EXPECT_TRUE(all.ends_with("\x1b[>c\x1b[c"));
}

}  // namespace
