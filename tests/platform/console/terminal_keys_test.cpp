// Terminal byte sequences -> keys as the keyboard BIOS delivers them, for every terminal
// type the program is used under. Each table is decoded with that type's own terminfo.
#include "platform/console/terminal_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/console/key_decoder.h"
#include "platform/console/terminal_caps.h"
#include "test_support.h"

using platform::BiosKey;
using platform::KeyDecoder;
using platform::TerminalInput;

namespace {

struct KeyCase {
  std::string Bytes;
  BiosKey Key;
  uint8_t Shift;
  const char* What;
};

constexpr uint8_t kShift = platform::kLeftShift, kCtrl = platform::kCtrl, kAlt = platform::kAlt;

// What every terminal type decodes alike: characters, control keys, Alt-letters and the
// xterm forms of the modified keys that terminfo often does not list.
const std::vector<KeyCase> kCommonCases = {
    {"a", {'a', 30}, 0, "a"},
    {"Q", {'Q', 16}, 0, "Q"},
    {"\r", {13, 28}, 0, "Enter"},
    {"\t", {9, 15}, 0, "Tab"},
    {"\x7f", {8, 14}, 0, "DEL byte is Backspace"},
    {"\x08", {8, 14}, 0, "Backspace"},
    {"\x1b", {27, 1}, 0, "lone Esc"},
    {"\x1b[Z", {0, 15}, kShift, "Shift-Tab"},
    {"\x01", {1, 30}, kCtrl, "Ctrl-A"},
    {"\x03", {3, 46}, kCtrl, "Ctrl-C"},
    {"\x11", {17, 16}, kCtrl, "Ctrl-Q"},
    {"\x13", {19, 31}, kCtrl, "Ctrl-S"},
    {"\x1a", {26, 44}, kCtrl, "Ctrl-Z"},
    {"\x1c", {28, 43}, kCtrl, "Ctrl-\\"},
    {"\x1bq", {0, 16}, kAlt, "Alt-Q"},
    {"\x1bm", {0, 50}, kAlt, "Alt-M"},
    {"\x1b"
     "1",
     {0, 120},
     kAlt,
     "Alt-1"},
    {"\x1b[A", {0, 72}, 0, "Up"},
    {"\x1bOB", {0, 80}, 0, "Down (keypad transmit mode)"},
    {"\x1b[D", {0, 75}, 0, "Left"},
    {"\x1b[C", {0, 77}, 0, "Right"},
    {"\x1b[2~", {0, 82}, 0, "Ins"},
    {"\x1b[3~", {0, 83}, 0, "Del"},
    {"\x1b[5~", {0, 73}, 0, "PgUp"},
    {"\x1b[6~", {0, 81}, 0, "PgDn"},
    {"\x1b[1;5H", {0, 119}, kCtrl, "Ctrl-Home"},
    {"\x1b[1;5F", {0, 117}, kCtrl, "Ctrl-End"},
    {"\x1b[1;5D", {0, 115}, kCtrl, "Ctrl-Left"},
    {"\x1b[1;5C", {0, 116}, kCtrl, "Ctrl-Right"},
    {"\x1b[1;2D", {0, 75}, kShift, "Shift-Left"},
    {"\x1bOP", {0, 59}, 0, "F1"},
    {"\x1b[21~", {0, 68}, 0, "F10"},
    {"\x1b[1;2P", {0, 84}, kShift, "Shift-F1"},
    {"\x1b[23~", {0, 84}, kShift, "F11's code is Shift-F1 (PuTTY's Shift-F1)"},
    {"\x1b[21;2~", {0, 93}, kShift, "Shift-F10"},
    {"\x1b[1;5P", {0, 94}, kCtrl, "Ctrl-F1"},
    {"\x1b[21;5~", {0, 103}, kCtrl, "Ctrl-F10"},
    {"\x1b[1;3P", {0, 104}, kAlt, "Alt-F1"},
    {"\x1b[15;3~", {0, 108}, kAlt, "Alt-F5"},
    {"\x1b[21;3~", {0, 113}, kAlt, "Alt-F10"},
    {"\x1b[1;7P", {0, 104}, kAlt | kCtrl, "Ctrl-Alt-F1 counts as Alt"},
    {"\xc3\xa9", {0x82, 0}, 0, "typed e-acute is its code page character"},
};

struct TermCases {
  const char* Term;
  std::vector<KeyCase> Cases;
};

void PrintTo(const TermCases& cases, std::ostream* os) {
  *os << cases.Term;
}

// Each type's own forms, read from its terminfo entry.
const std::vector<TermCases> kTermCases = {
    {"xterm",
     {{"\x1bOH", {0, 71}, 0, "Home"},
      {"\x1bOF", {0, 79}, 0, "End"},
      {"\x1b[24~", {0, 134}, 0, "F12"}}},
    {"xterm-256color", {{"\x1bOH", {0, 71}, 0, "Home"}, {"\x1b[1;5A", {0, 141}, kCtrl, "Ctrl-Up"}}},
    {"tmux-256color", {{"\x1b[1~", {0, 71}, 0, "Home"}, {"\x1b[4~", {0, 79}, 0, "End"}}},
    {"screen", {{"\x1b[1~", {0, 71}, 0, "Home"}, {"\x1b[4~", {0, 79}, 0, "End"}}},
    {"linux",
     {{"\x1b[[A", {0, 59}, 0, "F1"},
      {"\x1b[[E", {0, 63}, 0, "F5"},
      {"\x1b[34~", {0, 93}, kShift, "Shift-F10 (the console's F20)"},
      {"\x1b\t", {0, 15}, kShift, "Shift-Tab"},
      {"\x1b[1~", {0, 71}, 0, "Home"}}},
};

// Everything the bytes decode to, an incomplete tail taken as it stands.
std::deque<TerminalInput> DecodeAll(KeyDecoder& decoder, const std::string& bytes) {
  std::deque<TerminalInput> out;
  decoder.Feed(bytes);
  decoder.Decode(false, out);
  decoder.Decode(true, out);
  return out;
}

std::string Show(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes)
    text += c == 0x1b  ? std::string("ESC")
            : c < 0x20 ? "^" + std::string(1, static_cast<char>(c + 64))
                       : std::string(1, static_cast<char>(c));
  return text;
}

}  // namespace

class TerminalKeysTest : public ::testing::TestWithParam<TermCases> {};

TEST_P(TerminalKeysTest, SequencesDecodeToBiosKeys) {
  const TermCases& param = GetParam();
  platform::TerminfoKeys keys;
  if (!platform::LoadTerminfoKeys(param.Term, keys))
    GTEST_SKIP() << "no terminfo for " << param.Term;
  KeyDecoder decoder(platform::BuildKeyTable(keys), true);
  std::vector<KeyCase> cases = kCommonCases;
  cases.insert(cases.end(), param.Cases.begin(), param.Cases.end());
  for (const KeyCase& c : cases) {
    std::deque<TerminalInput> out = DecodeAll(decoder, c.Bytes);
    ASSERT_EQ(out.size(), 1u) << param.Term << " " << c.What << " (" << Show(c.Bytes) << ")";
    EXPECT_EQ(out[0].Type, TerminalInput::Kind::Key) << param.Term << " " << c.What;
    EXPECT_EQ(out[0].Key.Key, c.Key) << param.Term << " " << c.What << ": got "
                                     << int(out[0].Key.Key.Char) << "/" << int(out[0].Key.Key.Scan);
    EXPECT_EQ(out[0].Shift, c.Shift) << param.Term << " " << c.What << " shift flags";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTerm, TerminalKeysTest, ::testing::ValuesIn(kTermCases),
                         [](const auto& info) {
                           std::string name = info.param.Term;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

class KeyDecoderTest : public ::testing::Test {
 protected:
  KeyDecoder decoder{platform::BuildKeyTable({}), true};
  std::deque<TerminalInput> out;
};

TEST_F(KeyDecoderTest, LoneEscWaitsForMoreAndIsNeverSwallowed) {
  decoder.Feed("\x1b");
  decoder.Decode(false, out);
  EXPECT_TRUE(out.empty()) << "an Esc alone may start a sequence";
  EXPECT_TRUE(decoder.Waiting());
  decoder.Decode(true, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Key.Key, (BiosKey{27, 1}));

  out.clear();
  decoder.Feed("\x1b\x1b");
  decoder.Decode(true, out);
  EXPECT_EQ(out.size(), 2u) << "Esc pressed twice is two keys";
}

TEST_F(KeyDecoderTest, SequenceSplitAcrossReadsIsOneKey) {
  decoder.Feed("\x1b[1;");
  decoder.Decode(false, out);
  EXPECT_TRUE(out.empty());
  decoder.Feed("5A");
  decoder.Decode(false, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Key.Key, (BiosKey{0, 141})) << "Ctrl-Up";
}

TEST_F(KeyDecoderTest, UnknownSequencesAndRepliesAreDropped) {
  // Answers to the questions of the start that came after its wait (a colour of the
  // palette, the cursor style) are strings, never keys: "2" would choose a menu item.
  for (std::string bytes :
       {"\x1b[I", "\x1b[?1;2c", "\x1b[200~", "\x1b[<64;3;4M", "\x1b]4;2;rgb:0000/cdcd/0000\a",
        "\x1b]4;12;rgb:5c/5c/ff\x1b\\", "\x1bP1$r2 q\x1b\\", "\x1b[>41;379;0c"}) {
    out.clear();
    decoder.Feed(bytes + "x");
    decoder.Decode(true, out);
    ASSERT_EQ(out.size(), 1u) << Show(bytes);
    EXPECT_EQ(out[0].Key.Key.Char, 'x') << Show(bytes) << " left bytes behind as text";
  }
}

TEST_F(KeyDecoderTest, F2AndF11StandInForShiftF1) {
  // What xterm, kitty and alacritty (ESC O Q), rxvt-unicode and pterm (ESC [ 12 ~) and the
  // Linux console (ESC [ [ B) send for F2, and F11 (ESC [ 23 ~): Konsole keeps Shift-F1
  // and F11 for itself.
  for (std::string bytes : {"\x1bOQ", "\x1b[12~", "\x1b[[B", "\x1b[23~"}) {
    out.clear();
    decoder.Feed(bytes);
    decoder.Decode(true, out);
    ASSERT_EQ(out.size(), 1u) << Show(bytes);
    EXPECT_EQ(out[0].Key.Key, (BiosKey{0, 84})) << Show(bytes);
  }
}

TEST_F(KeyDecoderTest, AltPAndAltBracketAloneAreStillKeys) {
  for (char key : {'P', ']'}) {
    out.clear();
    decoder.Feed(std::string("\x1b") + key);
    decoder.Decode(false, out);
    EXPECT_TRUE(out.empty()) << key << " may start a terminal's answer";
    decoder.Decode(true, out);
    ASSERT_EQ(out.size(), 1u) << key;
    EXPECT_EQ(out[0].Shift & platform::kAlt, platform::kAlt) << key;
  }
}

TEST_F(KeyDecoderTest, MouseReportsKeepPressAndReleaseApart) {
  struct MouseCase {
    std::string Bytes;
    uint8_t Buttons;
    int Col, Row;
  };
  const MouseCase cases[] = {
      {"\x1b[<0;10;5M", 1, 10, 5},   // left press
      {"\x1b[<32;12;6M", 1, 12, 6},  // drag with the left held
      {"\x1b[<2;12;6M", 3, 12, 6},   // right press too
      {"\x1b[<0;12;6m", 2, 12, 6},   // left released, right still held
      {"\x1b[<2;12;6m", 0, 12, 6},
      {"\x1b[M\x21\x2a\x25", 4, 10, 5},  // older form: middle press at (10, 5)
      {"\x1b[M\x23\x2a\x25", 0, 10, 5},  // its release
  };
  std::string all;
  for (const auto& c : cases) all += c.Bytes;
  decoder.Feed(all);
  decoder.Decode(false, out);
  ASSERT_EQ(out.size(), std::size(cases));
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].Type, TerminalInput::Kind::Mouse) << i;
    EXPECT_EQ(out[i].Mouse.Buttons, cases[i].Buttons) << "report " << i;
    EXPECT_EQ(out[i].Mouse.Col, cases[i].Col) << "report " << i;
    EXPECT_EQ(out[i].Mouse.Row, cases[i].Row) << "report " << i;
  }
}

TEST_F(KeyDecoderTest, LatinOneTextWithoutUtf8) {
  KeyDecoder latin(platform::BuildKeyTable({}), false);
  latin.Feed("\xe9\xc7");
  latin.Decode(false, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Key.Key.Char, 0x82);
  EXPECT_EQ(out[1].Key.Key.Char, 0x80);
}

// Terminals that send Alt as an Esc prefix (xterm with metaSendsEscape, rxvt, the Linux
// console) send a key held with Alt as Esc and the key's own sequence.
TEST_P(TerminalKeysTest, EscBeforeAKeySequenceIsThatKeyWithAlt) {
  const TermCases& param = GetParam();
  platform::TerminfoKeys keys;
  if (!platform::LoadTerminfoKeys(param.Term, keys))
    GTEST_SKIP() << "no terminfo for " << param.Term;
  KeyDecoder decoder(platform::BuildKeyTable(keys), true);
  const KeyCase cases[] = {
      {"\x1b\x1bOP", {0, 104}, kAlt, "Alt-F1, xterm"},
      {"\x1b\x1b[11~", {0, 104}, kAlt, "Alt-F1, rxvt"},
      {"\x1b\x1bOS", {0, 107}, kAlt, "Alt-F4"},
      {"\x1b\x1b[15~", {0, 108}, kAlt, "Alt-F5"},
      {"\x1b\x1b[21~", {0, 113}, kAlt, "Alt-F10"},
      {"\x1b\x1b[17~", {0, 109}, kAlt, "Alt-F6"},
      {"\x1b\x1b[A", {0, 152}, kAlt, "Alt-Up"},
      {"\x1b\x1bOB", {0, 160}, kAlt, "Alt-Down"},
      {"\x1b\x1b[D", {0, 155}, kAlt, "Alt-Left"},
      {"\x1b\x1b[C", {0, 157}, kAlt, "Alt-Right"},
      {"\x1b\x1b[1~", {0, 151}, kAlt, "Alt-Home"},
      {"\x1b\x1b[4~", {0, 159}, kAlt, "Alt-End"},
      {"\x1b\x1b[5~", {0, 153}, kAlt, "Alt-PgUp"},
      {"\x1b\x1b[6~", {0, 161}, kAlt, "Alt-PgDn"},
      {"\x1b\x1b[2~", {0, 162}, kAlt, "Alt-Ins"},
      {"\x1b\x1b[3~", {0, 163}, kAlt, "Alt-Del"},
      {"\x1b\x1b[1;2P", {0, 104}, kShift | kAlt, "Alt with Shift-F1 is Alt-F1"},
      {"\x1b\x1b[1;5A", {0, 152}, kCtrl | kAlt, "Alt with Ctrl-Up is Alt-Up"},
      {"\x1b\x1b[1;3P", {0, 104}, kAlt, "Alt twice over is Alt"},
      {"\x1b\x1b[Z", {0, 165}, kShift | kAlt, "Alt with Shift-Tab is Alt-Tab"},
      {"\x1b\x1bOM", {0, 28}, kAlt, "Alt with keypad Enter"},
  };
  for (const KeyCase& c : cases) {
    std::deque<TerminalInput> out = DecodeAll(decoder, c.Bytes);
    ASSERT_EQ(out.size(), 1u) << param.Term << " " << c.What << " (" << Show(c.Bytes) << ")";
    EXPECT_EQ(out[0].Key.Key, c.Key) << param.Term << " " << c.What << ": got "
                                     << int(out[0].Key.Key.Char) << "/" << int(out[0].Key.Key.Scan);
    EXPECT_EQ(out[0].Shift, c.Shift) << param.Term << " " << c.What << " shift flags";
  }
}

// Not only the forms above: every function, cursor and editing key the terminal's table
// knows, Esc-prefixed, is an Alt key of the BIOS (Alt-F1..F10 104-113, Alt-F11 and F12
// 139-140, the Alt cursor and editing keys 151-163, Alt-Tab 165).
TEST_P(TerminalKeysTest, EveryExtendedKeyOfTheTableTakesAltFromAnEscPrefix) {
  platform::TerminfoKeys keys;
  if (!platform::LoadTerminfoKeys(GetParam().Term, keys))
    GTEST_SKIP() << "no terminfo for " << GetParam().Term;
  platform::KeyTable table = platform::BuildKeyTable(keys);
  KeyDecoder decoder(table, true);
  auto is_alt_scan = [](uint8_t scan) {
    return (scan >= 104 && scan <= 113) || scan == 139 || scan == 140 ||
           (scan >= 151 && scan <= 163) || scan == 165;
  };
  int checked = 0;
  for (const auto& [bytes, key] : table) {
    if (key.Key.Char != 0 || bytes.size() < 2 || bytes[0] != 0x1b) continue;
    std::deque<TerminalInput> out = DecodeAll(decoder, "\x1b" + bytes);
    std::string what = std::string(GetParam().Term) + " ESC " + Show(bytes);
    ASSERT_EQ(out.size(), 1u) << what;
    EXPECT_TRUE(is_alt_scan(out[0].Key.Key.Scan))
        << what << ": scan " << int(key.Key.Scan) << " became " << int(out[0].Key.Key.Scan);
    EXPECT_EQ(out[0].Key.Key.Char, 0) << what;
    EXPECT_NE(out[0].Shift & kAlt, 0) << what;
    ++checked;
  }
  EXPECT_GT(checked, 30) << GetParam().Term;
}

TEST_F(KeyDecoderTest, AltPrefixHoldsAcrossReadsButNotPastTheEscDelay) {
  decoder.Feed("\x1b");
  decoder.Decode(false, out);
  decoder.Feed("\x1bO");
  decoder.Decode(false, out);
  EXPECT_TRUE(out.empty()) << "Esc, Esc O may still become Alt-F1";
  decoder.Feed("P");
  decoder.Decode(false, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Key.Key, (BiosKey{0, 104})) << "Alt-F1 in three reads";

  out.clear();
  decoder.Feed("\x1b");
  decoder.Decode(true, out);  // the Esc delay passed: that was the Esc key
  decoder.Feed("\x1bOP");
  decoder.Decode(false, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Key.Key, (BiosKey{27, 1}));
  EXPECT_EQ(out[1].Key.Key, (BiosKey{0, 59})) << "F1 on its own";
}

TEST_F(KeyDecoderTest, EscBeforeWhatIsNoKeySequenceStaysTheEscKey) {
  struct Case {
    std::string Bytes;
    std::vector<BiosKey> Keys;  // mouse reports leave no key
    size_t Inputs;
  } cases[] = {
      {"\x1b\x1b", {{27, 1}, {27, 1}}, 2},
      {"\x1b\x1bx", {{27, 1}, {0, 45}}, 2},        // Esc, then Alt-x
      {"\x1b\x1b[<0;10;5M", {{27, 1}}, 2},         // Esc, then a click
      {"\x1b\x1b\x1bOP", {{27, 1}, {0, 104}}, 2},  // Esc, then Alt-F1
      {"\x1b\x1b[?1;2c", {{27, 1}}, 1},            // Esc, then a dropped reply
  };
  for (const Case& c : cases) {
    out.clear();
    std::deque<TerminalInput> got = DecodeAll(decoder, c.Bytes);
    ASSERT_EQ(got.size(), c.Inputs) << Show(c.Bytes);
    size_t k = 0;
    for (const TerminalInput& input : got) {
      if (input.Type != TerminalInput::Kind::Key) continue;
      ASSERT_LT(k, c.Keys.size()) << Show(c.Bytes);
      EXPECT_EQ(input.Key.Key, c.Keys[k]) << Show(c.Bytes) << " key " << k;
      ++k;
    }
    EXPECT_EQ(k, c.Keys.size()) << Show(c.Bytes);
  }
}

// The start of a sequence that the Esc delay cuts off: what it stands for is decided then,
// nothing of it waits on, and the key typed after it is that key alone, not the end of the
// sequence it began.
TEST_F(KeyDecoderTest, APrefixCutOffByTheEscDelayIsDecidedThen) {
  struct Case {
    std::string Prefix;
    std::vector<BiosKey> Keys;  // what it makes at the delay
  } cases[] = {
      {"\x1bO", {{0, 24}}},               // Alt-O: SS3 with nothing after it
      {"\x1b[", {{0, 26}}},               // Alt-[: CSI with nothing after it
      {"\x1b[1", {}},                     // a sequence broken off is dropped
      {"\x1b[1;", {}},                    //   with its parameters
      {"\x1b[1;5", {}},                   //   and a modifier
      {"\x1bO5", {}},                     //   an SS3 with a modifier
      {"\x1b[<0;10", {}},                 // a mouse report broken off
      {"\x1b[M ", {}},                    // an X10 report with one byte of three
      {"\x1b\x1b", {{27, 1}, {27, 1}}},   // Esc twice
      {"\x1b\x1bO", {{27, 1}, {0, 24}}},  // Esc, then Alt-O
      {"\x1b\x1b[", {{27, 1}, {0, 26}}},  // Esc, then Alt-[
      {"\x1b\x1b[1;", {{27, 1}}},         // Esc, then a sequence broken off
  };
  for (const Case& c : cases) {
    out.clear();
    decoder.Feed(c.Prefix);
    decoder.Decode(false, out);
    EXPECT_TRUE(out.empty()) << Show(c.Prefix) << " decided before the delay";
    decoder.Decode(true, out);
    EXPECT_FALSE(decoder.Waiting()) << Show(c.Prefix) << " still waits after the delay";
    ASSERT_EQ(out.size(), c.Keys.size()) << Show(c.Prefix);
    for (size_t k = 0; k < out.size(); ++k)
      EXPECT_EQ(out[k].Key.Key, c.Keys[k])
          << Show(c.Prefix) << " key " << k << ": got " << int(out[k].Key.Key.Char) << "/"
          << int(out[k].Key.Key.Scan);
    out.clear();
    decoder.Feed("P");
    decoder.Decode(false, out);
    ASSERT_EQ(out.size(), 1u) << Show(c.Prefix) << " then P";
    EXPECT_EQ(out[0].Key.Key, (BiosKey{'P', 25})) << Show(c.Prefix) << " then P: not F1";
  }
}

// A paste or a stuck key delivers thousands of keys in one read.
TEST_F(KeyDecoderTest, ABurstDecodesEveryKeyInOrder) {
  std::string burst;
  for (int i = 0; i < 20000; ++i) burst += i % 2 ? "\x1b[B" : "\x1bx";
  burst += "\x1b";
  decoder.Feed(burst);
  decoder.Decode(false, out);
  ASSERT_EQ(out.size(), 20000u) << "the final Esc waits for its delay";
  for (size_t i = 0; i < out.size(); i += 997) {
    EXPECT_EQ(out[i].Key.Key, i % 2 ? (BiosKey{0, 80}) : (BiosKey{0, 45})) << "key " << i;
  }
  decoder.Decode(true, out);
  ASSERT_EQ(out.size(), 20001u);
  EXPECT_EQ(out.back().Key.Key, (BiosKey{27, 1}));
}

TEST_F(KeyDecoderTest, AnEndlessSequenceIsDroppedNotWaitedFor) {
  for (std::string head : {"\x1b[", "\x1b[<", "\x1bO"}) {
    out.clear();
    decoder.Feed(head + std::string(100000, '1'));
    decoder.Decode(false, out);
    decoder.Feed("q");
    decoder.Decode(false, out);
    ASSERT_FALSE(out.empty()) << Show(head);
    EXPECT_EQ(out.back().Key.Key.Char, 'q') << Show(head) << ": typing goes on after it";
    EXPECT_FALSE(decoder.Waiting()) << Show(head);
  }
}

// ESCDELAY as a sysop may set it, or mistype it: a number out of range is clamped, and what
// is no number leaves the default rather than no delay at all.
TEST(EscDelay, IsReadFromTheTextOfEscdelay) {
  const struct {
    const char* Text;
    int Ms;
  } cases[] = {
      {nullptr, 40}, {"", 40},       {"100", 100},         {"0", 0},
      {"-5", 0},     {"5000", 1000}, {"4294967336", 1000}, {"-99999999999999999999", 0},
      {"abc", 40},   {"25ms", 40},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::EscDelayFromText(c.Text), c.Ms) << (c.Text ? c.Text : "(unset)");
}
