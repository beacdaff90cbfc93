// The help file's text format and its safe save.
#include "platform/help/help_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::HelpFile;

// Holds three entries: a screen, one of its fields under a lower-case subject, and a field of
// another subject. Between them stand the cases that must not start an entry: a comment before the
// first header, an escaped line and a header without bars. The blank lines before the last header
// must not show up as lines of the second entry's text.
const char* kSample =
    "# comment kept\n"
    "@@ GLOBAL SETTINGS | 1 | 0\n"
    "The screen.\n"
    "\n"
    "@@ global settings | 1 | 2\n"
    "Priv level.\n"
    "@@@@ not a header\n"
    "@@ broken header\n"
    "\n"
    "\n"
    "@@ FIELD SETTINGS | 1 | 33\n"
    "Last field.\n";

TEST(HelpFileFormat, ParsesEntriesEscapesAndComments) {
  HelpFile file = platform::ParseHelpText(kSample);
  ASSERT_EQ(file.Entries.size(), 3u);
  EXPECT_EQ(file.Preamble, (std::vector<std::string>{"# comment kept"}));
  EXPECT_EQ(file.Entries[0].Lines, (std::vector<std::string>{"The screen."}));
  EXPECT_EQ(file.Entries[1].Subject, "GLOBAL SETTINGS");
  EXPECT_EQ(file.Entries[1].Item, 2);
  EXPECT_EQ(file.Entries[1].Lines,
            (std::vector<std::string>{"Priv level.", "@@@ not a header", "@@ broken header"}))
      << "an escaped line loses one '@'; a malformed header is text";
  EXPECT_EQ(platform::HelpSubjects(file),
            (std::vector<std::string>{"GLOBAL SETTINGS", "FIELD SETTINGS"}));

  HelpFile again = platform::ParseHelpText(platform::HelpFileText(file));
  ASSERT_EQ(again.Entries.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(again.Entries[i].Lines, file.Entries[i].Lines) << i;
}

TEST(HelpFileFormat, FindAndPut) {
  HelpFile file = platform::ParseHelpText(kSample);
  ASSERT_NE(platform::FindHelpEntry(file, "Global Settings", 1, 2), nullptr);
  EXPECT_EQ(platform::FindHelpEntry(file, "GLOBAL SETTINGS", 2, 2), nullptr);
  platform::PutHelpEntry(file, "global settings", 1, 2, {"New text.", "", ""});
  EXPECT_EQ(platform::FindHelpEntry(file, "GLOBAL SETTINGS", 1, 2)->Lines,
            (std::vector<std::string>{"New text."}));
  platform::PutHelpEntry(file, "MAIN", 0, 0, {"x"});
  EXPECT_EQ(file.Entries.back().Subject, "MAIN");
}

TEST(HelpFileFormat, SaveReplacesTheFileWhole) {
  auto dir =
      std::filesystem::temp_directory_path() / ("help_file_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "_VELDCON.HLP").string();
  { std::ofstream(path) << "old\n"; }
  HelpFile file = platform::ParseHelpText(kSample);
  ASSERT_TRUE(platform::SaveHelpFile(path, file));
  HelpFile loaded;
  ASSERT_TRUE(platform::LoadHelpFile(path, loaded));
  EXPECT_EQ(loaded.Entries.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  EXPECT_FALSE(platform::SaveHelpFile((dir / "missing" / "x.HLP").string(), file));
  EXPECT_FALSE(platform::LoadHelpFile((dir / "missing.HLP").string(), loaded));
  std::filesystem::remove_all(dir);
}

}  // namespace
