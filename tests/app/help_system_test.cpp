// Help keys inside a settings screen: show, edit and list, each leaving the screen as it was.
#include "dialogs/help_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "app/global_settings.h"
#include "app/program.h"
#include "dialogs/dialog_state.h"
#include "dialogs/help_window.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "platform/help/help_context.h"
#include "platform/help/help_file.h"
#include "screen/cursor.h"
#include "screen/screen_state.h"
#include "screen/window_stack.h"
#include "settings_test_support.h"

namespace {

class HelpKeys : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    platform::Help().Subject = "GLOBAL SETTINGS";
    platform::Help().Page = 1;
  }
  void WriteHelp(const std::string& text) { WriteBytes(dialogs::HelpFilePath(), text); }
  // Looks at the screen before and after a help key, and at the help window meanwhile: its
  // first line of text and, when asked, the key line at its foot.
  void PushHelpKey(uint8_t scan, std::string& firstLine, std::string* keyLine = nullptr) {
    hw->PushCapture([this] {
      before_ = Cells();
      beforeShape_ = screen::CursorShape();
      beforeStacks_ = Stacks();
    });
    hw->PushExtended(scan);
    hw->PushPause(100);  // the help key empties the keyboard buffer: type on after it
    hw->PushCapture([this, &firstLine, keyLine] {
      firstLine = hw->Text(8, 5, 66);
      if (keyLine != nullptr) *keyLine = hw->Text(7, dialogs::HelpWindowArea::KeyRow, 68);
    });
  }
  // The key line as the help window centres it.
  static std::string KeyLine(const std::string& keys) {
    size_t left = (68 - keys.size()) / 2;
    return std::string(left, ' ') + keys + std::string(68 - left - keys.size(), ' ');
  }
  void PushCloseAndCheck() {
    hw->PushKey(27);
    hw->PushCapture([this] {
      EXPECT_EQ(Cells(), before_) << "help leaves every cell as it found it";
      EXPECT_EQ(screen::CursorShape(), beforeShape_);
      EXPECT_EQ(Stacks(), beforeStacks_) << "GET level, colour and window stacks, help context";
    });
  }
  void PushLeaveForm() {
    hw->PushKey(27);
    hw->PushKey('N');
  }
  static std::string Line(const std::string& text) {
    return text + std::string(66 - text.size(), ' ');
  }

  // What help must give back besides the cells.
  static std::vector<size_t> Stacks() {
    return {static_cast<size_t>(forms::Forms().GetLevel),
            screen::Screen().ColorStack.size(),
            screen::WindowStackDepth(),
            platform::Help().Context,
            static_cast<size_t>(platform::Help().Get),
            static_cast<size_t>(screen::Screen().Window.Y2)};
  }

  std::vector<platform::Cell> before_;
  std::vector<size_t> beforeStacks_;
  uint16_t beforeShape_ = 0;
};

TEST_F(HelpKeys, F1ShowsTheFieldThenTheScreenEntryThenTheHint) {
  WriteHelp("@@ GLOBAL SETTINGS | 1 | 0\nThe screen.\n@@ GLOBAL SETTINGS | 1 | 2\nThe level.\n");
  std::string onField2, onField3;
  PushEnter();
  PushHelpKey(59, onField2);
  PushCloseAndCheck();
  PushEnter();
  PushHelpKey(59, onField3);
  PushCloseAndCheck();
  PushLeaveForm();
  app::GlobalSettingsScreen();
  EXPECT_EQ(onField2, Line("The level."));
  EXPECT_EQ(onField3, Line("The screen.")) << "a field without its own entry shows the screen's";

  std::string nothing, keys;
  WriteHelp("");
  PushHelpKey(59, nothing, &keys);
  PushCloseAndCheck();
  PushLeaveForm();
  app::GlobalSettingsScreen();
  EXPECT_EQ(nothing, Line("No help has been written for this yet. Press Alt-F1 to write it."));
  EXPECT_EQ(keys, KeyLine(" Esc Close   \x18\x19 PgUp PgDn Scroll   Alt-F1 Edit "));
}

TEST_F(HelpKeys, AltF1EditsAndSavesThenF1ShowsTheNewText) {
  // A door without help texts: the first save makes the file, its comments first.
  ASSERT_FALSE(std::filesystem::exists(dialogs::HelpFilePath()));
  std::string editing, shown;
  PushHelpKey(104, editing);
  hw->PushText("Where USERLOG.BBS is.");
  hw->PushKey(27);
  hw->PushKey('Y');  // save the new help text
  hw->PushCapture([this] { EXPECT_EQ(Cells(), before_); });
  PushHelpKey(59, shown);
  PushCloseAndCheck();
  PushLeaveForm();
  app::GlobalSettingsScreen();
  EXPECT_EQ(shown, Line("Where USERLOG.BBS is."));
  platform::HelpFile file;
  ASSERT_TRUE(platform::LoadHelpFile(dialogs::HelpFilePath(), file));
  const platform::HelpEntry* entry = platform::FindHelpEntry(file, "GLOBAL SETTINGS", 1, 1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(platform::LinesOf(entry->Text), (std::vector<std::string>{"Where USERLOG.BBS is."}));
  EXPECT_TRUE(ReadBytes(dialogs::HelpFilePath()).starts_with("# VELDCONF help texts.\n"));
}

TEST_F(HelpKeys, AltF1WithoutSavingKeepsTheFile) {
  WriteHelp("@@ GLOBAL SETTINGS | 1 | 1\nOld.\n");
  std::string editing;
  PushHelpKey(104, editing);
  hw->PushText("x");
  hw->PushKey(27);
  hw->PushKey('N');
  PushLeaveForm();
  app::GlobalSettingsScreen();
  EXPECT_EQ(editing, Line("Old."));
  EXPECT_EQ(ReadBytes(dialogs::HelpFilePath()), "@@ GLOBAL SETTINGS | 1 | 1\nOld.\n");
}

// Esc on a text that is as it was opened (untouched, or typed into and put back) has
// nothing to ask: the form comes back at once and the file stays as it was.
TEST_F(HelpKeys, AltF1LeftUnchangedAsksNothing) {
  const std::string help = "@@ GLOBAL SETTINGS | 1 | 1\nOld.\n";
  for (bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed and put back" : "untouched");
    WriteHelp(help);
    std::string editing;
    PushHelpKey(104, editing);
    if (typed) {
      hw->PushText("x");
      hw->PushKey(8);  // Backspace
    }
    PushCloseAndCheck();
    PushLeaveForm();
    app::GlobalSettingsScreen();
    EXPECT_EQ(ReadBytes(dialogs::HelpFilePath()), help);
  }
}

// A line wider than the window is edited as F1 shows it, word-wrapped into rows, and saved
// so: none of it is lost.
TEST_F(HelpKeys, AltF1KeepsEveryWordOfALineWiderThanTheWindow) {
  std::string wide;
  for (int i = 1; i <= 30; ++i) wide += "word" + std::to_string(10 + i) + " ";
  wide.pop_back();
  WriteHelp("@@ GLOBAL SETTINGS | 1 | 1\nShort.\n" + wide + "\n");
  std::string editing;
  PushHelpKey(104, editing);
  hw->PushText("Q");  // into the short line
  hw->PushKey(27);
  hw->PushKey('Y');
  PushLeaveForm();
  app::GlobalSettingsScreen();
  std::vector<std::string> rows = dialogs::WrapHelpLines({wide}, 66);
  ASSERT_GT(rows.size(), 2u);
  rows.insert(rows.begin(), "QShort.");
  platform::HelpFile file;
  ASSERT_TRUE(platform::LoadHelpFile(dialogs::HelpFilePath(), file));
  const platform::HelpEntry* entry = platform::FindHelpEntry(file, "GLOBAL SETTINGS", 1, 1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(platform::LinesOf(entry->Text), rows);
}

// What is typed past the window's right edge, or into a full line, wraps onto a new line as
// a long line wraps when the text is opened: at the last blank, or at the edge inside a word.
// Not a character is lost, and the cursor goes on after what was typed.
TEST_F(HelpKeys, AltF1WrapsWhatIsTypedPastTheEdge) {
  const std::string full = "Boost users to this level after registration, but only on request.";
  ASSERT_EQ(full.size(), 66u);
  struct Case {
    const char* name;
    std::string line;  // the text's one line as the file holds it
    std::function<void(platform::HeadlessConsole&)> typed;
    std::vector<std::string> saved;
  } cases[] = {
      {"60 x after the end of a short line",
       "Where the log lives.",
       [](auto& hw) {
         hw.PushExtended(79);  // End
         hw.PushText(std::string(60, 'x'));
       },
       {"Where the log", "lives." + std::string(60, 'x')}},
      {"a word inside a full line",
       full,
       [](auto& hw) { hw.PushText("Its "); },
       {"Its Boost users to this level after registration, but only on", "request."}},
      {"a word with no blank to wrap at fills the row, then goes on below",
       "",
       [](auto& hw) { hw.PushText(std::string(70, 'w') + " end"); },
       {std::string(66, 'w'), "wwww end"}},
      {"a blank at the end of a full line, then a word",
       full,
       [](auto& hw) {
         hw.PushExtended(79);
         hw.PushText(" More");
       },
       {full, "More"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHelp("@@ GLOBAL SETTINGS | 1 | 1\n" + c.line + "\n");
    std::string editing;
    PushHelpKey(104, editing);
    c.typed(*hw);
    hw->PushKey(27);
    hw->PushKey('Y');
    PushLeaveForm();
    app::GlobalSettingsScreen();
    std::string expected = "@@ GLOBAL SETTINGS | 1 | 1\n";
    for (const std::string& line : c.saved) expected += line + "\n";
    expected += "\n";  // a saved entry ends with a blank line
    EXPECT_EQ(ReadBytes(dialogs::HelpFilePath()), expected);
  }
}

TEST_F(HelpKeys, ShiftF1ListsTheSubjectsAndEnterShowsOne) {
  WriteHelp(
      "@@ FIELD SETTINGS | 1 | 4\nA field.\n@@ FIELD SETTINGS | 1 | 0\nFields.\n"
      "@@ GLOBAL SETTINGS | 1 | 0\nGlobal.\n");
  std::string list, second, shown;
  PushHelpKey(84, list);
  hw->PushCapture([this, &second] { second = hw->Text(8, 6, 66); });
  hw->PushExtended(80);  // Down to the second subject
  hw->PushKey(13);
  hw->PushCapture([this, &shown] { shown = hw->Text(8, 5, 66); });
  PushCloseAndCheck();
  PushLeaveForm();
  app::GlobalSettingsScreen();
  EXPECT_EQ(list, Line("\x10 FIELD SETTINGS"));
  EXPECT_EQ(second, Line("  GLOBAL SETTINGS"));
  EXPECT_EQ(shown, Line("Global."));
}

// While help shows a text or the list of subjects the cursor, hidden, stands where a braille
// display or a screen reader that follows it reads the focus: the text's top line, the
// highlighted subject's first letter; the text being edited keeps it at the edit position.
TEST_F(HelpKeys, TheCursorStandsOnWhatHelpShows) {
  WriteHelp("@@ GLOBAL SETTINGS | 1 | 0\nOne.\nTwo.\n@@ FIELD SETTINGS | 1 | 0\nF.\n");
  struct Seen {
    int Col, Row;
    bool Hidden;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  auto look = [this, &seen] {
    seen.push_back({hw->CursorCol() + 1, hw->CursorRow() + 1, hw->CursorShape() == 0x2020});
  };
  std::string ignored;
  PushHelpKey(59, ignored);  // F1: the text
  hw->PushCapture(look);
  hw->PushExtended(80);  // Down: the text scrolls no further, the cursor stays on top
  hw->PushCapture(look);
  PushCloseAndCheck();
  PushHelpKey(84, ignored);  // the subjects
  hw->PushCapture(look);
  hw->PushExtended(80);
  hw->PushCapture(look);
  PushCloseAndCheck();
  PushHelpKey(104, ignored);  // Alt-F1: editing, at the end of what is typed
  hw->PushText("ab");
  hw->PushCapture(look);
  hw->PushKey(27);
  hw->PushKey('N');  // not saved
  PushLeaveForm();
  app::GlobalSettingsScreen();
  const std::vector<Seen> expected = {
      {8, 5, true}, {8, 5, true}, {10, 5, true}, {10, 6, true}, {10, 5, false}};
  EXPECT_EQ(seen, expected);
}

// Whatever stands in the help file's place, help neither waits for it nor reads it without
// end, and never writes over it.
TEST_F(HelpKeys, AHelpFileThatIsNoRegularFileOrTooLargeIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* says;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       "is not a regular file."},
      {"a link to /dev/zero",
       [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "is not a regular file."},
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); },
       "is not a regular file."},
      {"a file over 16 MB",
       [](const std::string& p) {
         WriteBytes(p, "@@ GLOBAL SETTINGS | 1 | 0\nBig.\n");
         std::filesystem::resize_file(p, platform::kMaxHelpFileBytes + 1);
       },
       "is larger than 16 MB."},
  };
  for (const Case& c : cases) {
    std::string path = dialogs::HelpFilePath();
    std::filesystem::remove_all(path);
    c.make(path);
    auto kind = std::filesystem::symlink_status(path).type();
    std::string shown[3], keyLines[3];
    const uint8_t keys[3] = {59, 104, 84};
    for (int k = 0; k < 3; ++k) {
      PushHelpKey(keys[k], shown[k], &keyLines[k]);
      PushCloseAndCheck();
    }
    PushLeaveForm();
    app::GlobalSettingsScreen();
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(shown[k], Line(std::string("No help can be shown: HELP\\_VELDCON.HLP ") + c.says))
          << c.name << ", help key " << int(keys[k]);
      EXPECT_EQ(keyLines[k], KeyLine(" Esc Close   \x18\x19 PgUp PgDn Scroll "))
          << c.name << ", help key " << int(keys[k]) << ": editing is refused, and not offered";
    }
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind) << c.name << " was replaced";
    std::filesystem::remove_all(path);
  }
}

TEST_F(HelpKeys, SetHelpToNeitherOpensNorMakesTheFile) {
  // A help file made at every start would, on a first run whose copy of the shipped help
  // failed (a full disk), keep the shipped help out for good.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dialogs::HelpFilePath())));
  std::filesystem::remove_all("HELP");
  WriteBytes("HELP", "a plain file where the directory should be");
  dialogs::Set_Help_To("HELP\\_VELDCON", 59, 104, 84);  // no error
  EXPECT_EQ(ReadBytes("HELP"), "a plain file where the directory should be");
}

TEST_F(HelpKeys, AHelpSaveThatWouldPassTheSizeReadIsRefusedWithAMessage) {
  // The file is exactly as large as help reads: one more line would make it unreadable.
  std::string big = "@@ GLOBAL SETTINGS | 1 | 1\nOld.\n";
  big += std::string(platform::kMaxHelpFileBytes - big.size() - 1, 'x') + "\n";
  WriteHelp(big);
  std::string editing, refusal;
  PushHelpKey(104, editing);
  hw->PushText("A longer text.");
  hw->PushKey(27);
  hw->PushKey('Y');
  hw->PushCapture([this, &refusal] { refusal = hw->Text(8, 5, 66); });
  hw->PushKey(27);
  PushLeaveForm();
  app::GlobalSettingsScreen();
  EXPECT_EQ(refusal, Line("Not saved: HELP\\_VELDCON.HLP would be larger than 16 MB."));
  EXPECT_EQ(ReadBytes(dialogs::HelpFilePath()), big) << "the help file was changed";
}

}  // namespace

namespace {

TEST_F(HelpKeys, F1InTheMainMenuDoesNothing) {
  std::vector<platform::Cell> before, after;
  hw->PushCapture([&] { before = Cells(); });
  hw->PushExtended(59);
  hw->PushPause(100);
  hw->PushCapture([&] { after = Cells(); });
  hw->PushKey('3');
  hw->PushKey(13);
  EXPECT_EQ(app::RunProgram(), 0);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(after, before) << "the menu is no help context";
}

TEST_F(HelpKeys, HelpIsHandedTheLevelSwitches) {
  ASSERT_NE(dialogs::Dialogs().Help.PushLevel, nullptr);
  dialogs::Dialogs().Help.PushLevel();
  EXPECT_EQ(forms::Forms().GetLevel, 2);
  EXPECT_EQ(forms::CurrentTable()->Count, 0);
  dialogs::Dialogs().Help.PopLevel();
  EXPECT_EQ(forms::Forms().GetLevel, 1);
}

}  // namespace
