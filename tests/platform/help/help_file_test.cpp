// The help file's text format and its safe save.
#include "platform/help/help_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

using platform::HelpFile;

// Three entries under two subjects, the second header in lower case. The blank lines before a
// header or at the end are not part of an entry's help, and the two lines starting with "@@" that
// are no valid header must stay text of the second entry.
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
  EXPECT_EQ(file.Preamble, "# comment kept\n");
  EXPECT_EQ(platform::LinesOf(file.Entries[0].Text), (std::vector<std::string>{"The screen."}));
  // The header says "global settings"; subjects are kept in upper case, so one subject typed two
  // ways stays one.
  EXPECT_EQ(file.Entries[1].Subject, "GLOBAL SETTINGS");
  EXPECT_EQ(file.Entries[1].Item, 2);
  EXPECT_EQ(platform::LinesOf(file.Entries[1].Text),
            (std::vector<std::string>{"Priv level.", "@@@ not a header", "@@ broken header"}))
      << "an escaped line loses one '@'; a malformed header is text";
  // Two of the three entries share a subject, which is listed once, at its first appearance.
  EXPECT_EQ(platform::HelpSubjects(file),
            (std::vector<std::string>{"GLOBAL SETTINGS", "FIELD SETTINGS"}));

  // Writing must put back the '@' that reading took off. Otherwise "@@@ not a header" would lose
  // one more with every save, and a text line could turn into a header.
  HelpFile again = platform::ParseHelpText(platform::HelpFileText(file));
  ASSERT_EQ(again.Entries.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(platform::LinesOf(again.Entries[i].Text), platform::LinesOf(file.Entries[i].Text))
        << i;
}

// A subject holds up to 18 characters, counted without the blanks around it; a header with
// a longer one is a line of text.
TEST(HelpFileFormat, ASubjectHoldsAtMostEighteenCharacters) {
  struct Case {
    const char* Header;
    bool Entry;
  } cases[] = {{"@@ SUBJECT OF 18 CHRS | 1 | 0", true},
               {"@@     SUBJECT OF 18 CHRS    | 1 | 0", true},
               {"@@ SUBJECT OF NINETEEN | 1 | 0", false},
               {"@@ A SUBJECT OF TWENTY-ONE | 1 | 0", false}};
  for (const Case& c : cases) {
    // A refused header comes before any entry, so it falls among the comments and the count of
    // entries is 0.
    HelpFile file = platform::ParseHelpText(std::string(c.Header) + "\nText.\n");
    EXPECT_EQ(file.Entries.size(), c.Entry ? 1u : 0u) << c.Header;
  }
}

// The screens never set a subject longer than a header holds, but a caller of the help file
// may: such a subject is its first 18 characters (without a blank it may end in there)
// wherever it is put, found, or saved and read back, so that one context keeps one entry.
TEST(HelpFileFormat, ALongerSubjectIsItsFirstEighteenCharactersEverywhere) {
  // The two cuts differ. "A SUBJECT OF NINETEEN" becomes "A SUBJECT OF NINET", while the 18th
  // character of "SEVENTEEN LETTERS TWO" is a blank, which goes as well and leaves 17 characters.
  for (const std::string subject : {"A SUBJECT OF NINETEEN", "SEVENTEEN LETTERS TWO"}) {
    HelpFile file;
    platform::PutHelpEntry(file, subject, 1, 0, {"One."});
    // The second put must find the entry of the first by the cut subject; comparing the long one
    // with what is stored would add a duplicate.
    platform::PutHelpEntry(file, subject, 1, 0, {"Two."});
    ASSERT_EQ(file.Entries.size(), 1u) << subject << ": a second entry for the same context";
    const platform::HelpEntry* put = platform::FindHelpEntry(file, subject, 1, 0);
    ASSERT_NE(put, nullptr) << subject << " not found where it was put";
    EXPECT_EQ(put->Text, "Two.\n") << subject;
    HelpFile read = platform::ParseHelpText(platform::HelpFileText(file));
    ASSERT_EQ(read.Entries.size(), 1u) << subject << ": its header does not read back";
    EXPECT_NE(platform::FindHelpEntry(read, subject, 1, 0), nullptr) << subject << " read back";
    EXPECT_EQ(platform::HelpSubjects(read), platform::HelpSubjects(file)) << subject;
  }
}

// Every way a line can look like a header, or lose a character, in the comments and in
// the texts.
const char* kEveryEscape =
    "# Comments come first.\n"
    "@@@ GLOBAL SETTINGS | 1 | 2\n"  // an escaped header among the comments
    "@@@@ four at signs\n"
    "@@ no bars in a comment\n"
    "@@\n"
    "a comment ending in a carriage return\r\r\n"
    "\n"
    "@@ GLOBAL SETTINGS | 1 | 0\n"
    "The screen.\n"
    "@@@ FIELD SETTINGS | 1 | 3\n"  // an escaped header in a text
    "@@@@@ five at signs\n"
    "@@ broken | header\n"
    "@@ SUBJECT OF NINETEEN | 1 | 0\n"
    "@@ ITEM TOO LARGE | 1 | 256\n"
    "@@\n"
    "@\n"
    "a text ending in a carriage return\r\r\n"
    "   \n"
    "@@ GLOBAL SETTINGS | 1 | 2\n"
    "The level.\n"
    "@@ field settings|1|3\n"
    "Field three.";

// Texts are compared as lines, since the last line of a file may come without a line end. The
// count is asserted first because the loop indexes both lists; the assertion leaves this function
// only, not the test that called it.
void ExpectSameFile(const HelpFile& got, const HelpFile& want, const std::string& what) {
  EXPECT_EQ(got.Preamble, want.Preamble) << what;
  ASSERT_EQ(got.Entries.size(), want.Entries.size()) << what;
  for (size_t i = 0; i < want.Entries.size(); ++i) {
    const platform::HelpEntry &g = got.Entries[i], &w = want.Entries[i];
    EXPECT_EQ(g.Subject, w.Subject) << what << ", entry " << i;
    EXPECT_EQ(g.Page, w.Page) << what << ", entry " << i;
    EXPECT_EQ(g.Item, w.Item) << what << ", entry " << i;
    EXPECT_EQ(platform::LinesOf(g.Text), platform::LinesOf(w.Text)) << what << ", entry " << i;
  }
}

TEST(HelpFileFormat, WhatIsWrittenReadsBackAsWhatWasRead) {
  std::string crlf;
  // The same text with DOS line ends: each "\n" becomes "\r\n", so a line that already ended in
  // "\r\r\n" now ends in "\r\r\r\n".
  for (char c : std::string(kEveryEscape))
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& text : {std::string(kEveryEscape), crlf}) {
    HelpFile loaded = platform::ParseHelpText(text);
    // Only three headers are valid, one of them without blanks around its bars. A missing bar, a
    // subject of 19 characters and an item of 256 each make a line of text in the first entry.
    ASSERT_EQ(loaded.Entries.size(), 3u);
    EXPECT_EQ(platform::LinesOf(loaded.Preamble)[1], "@@ GLOBAL SETTINGS | 1 | 2");
    // Just one carriage return belongs to the line end. Of the two in the plain text one is left,
    // of the three in the DOS text two.
    EXPECT_EQ(platform::LinesOf(loaded.Preamble)[5],
              text == crlf ? "a comment ending in a carriage return\r\r"
                           : "a comment ending in a carriage return\r");
    ExpectSameFile(platform::ParseHelpText(platform::HelpFileText(loaded)), loaded,
                   text == crlf ? "DOS lines" : "plain lines");
  }
}

TEST(HelpFileFormat, ASaveChangesTheEditedEntryOnly) {
  // The process number in the name keeps test runs at the same time out of each other's directory.
  auto dir =
      std::filesystem::temp_directory_path() / ("help_round_trip_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "_VELDCON.HLP").string();
  { std::ofstream(path, std::ios::binary) << kEveryEscape; }
  HelpFile loaded;
  ASSERT_TRUE(platform::LoadHelpFile(path, loaded));
  // The edit is made on a copy of what was loaded: a save over an existing file is refused for a
  // HelpFile that was not read from it. The loaded one stays as the measure for the comparison
  // below.
  HelpFile edited = loaded;
  // The typed line has the form of a valid header, so the save must escape it or it would read
  // back as a fourth entry.
  platform::PutHelpEntry(edited, "FIELD SETTINGS", 1, 3, {"@@ new | 1 | 0", "Typed."});
  ASSERT_TRUE(platform::SaveHelpFile(path, edited));

  HelpFile again;
  ASSERT_TRUE(platform::LoadHelpFile(path, again));
  ASSERT_EQ(again.Entries.size(), loaded.Entries.size()) << "no comment became an entry";
  EXPECT_EQ(platform::LinesOf(again.Entries[2].Text),
            (std::vector<std::string>{"@@ new | 1 | 0", "Typed."}));
  // With the one edited text put back, all the rest must equal what was loaded, comments included.
  again.Entries[2].Text = loaded.Entries[2].Text;
  ExpectSameFile(again, loaded, "after the save");
  EXPECT_EQ(platform::LinesOf(platform::FindHelpEntry(again, "GLOBAL SETTINGS", 1, 2)->Text),
            (std::vector<std::string>{"The level."}))
      << "the escaped header among the comments took this field's help";
  std::filesystem::remove_all(dir);
}

// Each lower-case subject repeats one already listed, because i / 2 is never above i: entry pair 5
// is "S5" and "s2". The 60000 entries therefore hold 30000 subjects, and their order is that of
// the upper-case ones.
TEST(HelpFileFormat, SubjectsOfAVeryLargeFileEachOnceInFileOrder) {
  std::string text;
  for (int i = 0; i < 30000; ++i) {
    text += "@@ S" + std::to_string(i) + " | 1 | 0\nx\n@@ s" + std::to_string(i / 2) + " | 1 | 1\n";
  }
  std::vector<std::string> subjects = platform::HelpSubjects(platform::ParseHelpText(text));
  ASSERT_EQ(subjects.size(), 30000u);
  EXPECT_EQ(subjects[0], "S0");
  EXPECT_EQ(subjects[29999], "S29999");
}

TEST(HelpFileFormat, FindAndPut) {
  HelpFile file = platform::ParseHelpText(kSample);
  ASSERT_NE(platform::FindHelpEntry(file, "Global Settings", 1, 2), nullptr);
  // The page is part of the key: the same subject and item on page 2 is another context.
  EXPECT_EQ(platform::FindHelpEntry(file, "GLOBAL SETTINGS", 2, 2), nullptr);
  // Replaces the entry despite the lower case, and the empty lines at the end of the text are
  // dropped.
  platform::PutHelpEntry(file, "global settings", 1, 2, {"New text.", "", ""});
  EXPECT_EQ(platform::LinesOf(platform::FindHelpEntry(file, "GLOBAL SETTINGS", 1, 2)->Text),
            (std::vector<std::string>{"New text."}));
  // A context not in the file yet is added at the end; page 0 and item 0 are valid.
  platform::PutHelpEntry(file, "MAIN", 0, 0, {"x"});
  EXPECT_EQ(file.Entries.back().Subject, "MAIN");
}

TEST(HelpFileFormat, SaveReplacesTheFileWhole) {
  auto dir =
      std::filesystem::temp_directory_path() / ("help_file_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "_VELDCON.HLP").string();
  { std::ofstream(path) << "old\n"; }
  HelpFile file;
  ASSERT_TRUE(platform::LoadHelpFile(path, file));
  HelpFile sample = platform::ParseHelpText(kSample);
  // Only the comments and entries are taken over, so that `file` still counts as read from this
  // path. Assigning the whole sample would lose that, and the save would be refused as it is
  // below.
  file.Preamble = sample.Preamble, file.Entries = sample.Entries;
  ASSERT_TRUE(platform::SaveHelpFile(path, file));
  HelpFile loaded;
  ASSERT_TRUE(platform::LoadHelpFile(path, loaded));
  EXPECT_EQ(loaded.Entries.size(), 3u);
  int error = 0;
  // The sample was parsed from a string, never loaded from this path, so a save must not overwrite
  // what stands there.
  EXPECT_FALSE(platform::SaveHelpFile(path, sample, &error))
      << "a file not read from this one replaced it";
  EXPECT_EQ(error, EEXIST);
  // The new text is written beside the file under this name first; neither the save nor the
  // refusal may leave it behind.
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  EXPECT_FALSE(platform::SaveHelpFile((dir / "missing" / "x.HLP").string(), file));
  EXPECT_FALSE(platform::LoadHelpFile((dir / "missing.HLP").string(), loaded));
  std::filesystem::remove_all(dir);
}

TEST(HelpFileFormat, AHelpFileThatMayNotBeWrittenIsNotReplaced) {
  // A save renames a new file over the old one, which the directory's write permission
  // alone allows: a help file made read-only must refuse the save, as a read-only table
  // does, not be replaced. Root may write any file, so a root run checks it as nobody.
  auto dir = std::filesystem::temp_directory_path() / ("help_file_ro_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "_VELDCON.HLP").string();
  { std::ofstream(path) << "old\n"; }
  constexpr uid_t kNobody = 65534;
  if (geteuid() == 0) {
    // The directory goes to nobody too, so that the child could rename a file in it. Only the mode
    // of the help file then stands against the save.
    ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // The user is changed in a child because a root process that gives up its rights cannot take
  // them back, and the parent still has to check and remove the files.
  pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user is changed, the process may no longer change its group.
    // _exit ends the child without running the exit handlers it shares with the parent.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
    int error = 0;
    HelpFile file;
    if (!platform::LoadHelpFile(path, file)) _exit(4);
    file.Entries = platform::ParseHelpText(kSample).Entries;
    bool saved = platform::SaveHelpFile(path, file, &error);
    // 0 stands for the one right outcome, a refusal with EACCES; 3 and 4 mean that the check
    // itself could not be made.
    _exit(saved ? 1 : (error == EACCES ? 0 : 2));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved over the read-only file; 2: another error";
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "old\n");
  // A file replaced by a new one could hold the old text and yet have another mode, so the mode is
  // checked as well.
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0444));
  std::filesystem::remove_all(dir);
}

}  // namespace
