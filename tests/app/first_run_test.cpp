/*
 * Runs the real start-up in a scratch door directory and compares what it leaves behind:
 * directories, table bytes, screen text and elapsed milliseconds. The expected tables are built by
 * hand from the DBF layout, not with the program's own table code, so a mistake in that code
 * cannot hide itself. Files carry over from one start to the next inside a test, and a further
 * start is prepared with Restart; state such as the shipped help path is set after it and before
 * StartUp. Later tests cover moving help files into HELP, copying the shipped help, and the links,
 * FIFOs and full disk that can get in the way.
 */
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "app/app_state.h"
#include "app/control_tables.h"
#include "app/program.h"
#include "app/startup.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dbf_engine.h"
#include "platform/storage/faulty_file_system.h"
#include "screen/colors.h"
#include "table_test_support.h"

namespace fs = std::filesystem;

namespace {

// A table header dated 22 December 2026, with its field descriptors and end mark.
std::string Header(uint8_t records, uint8_t headerLength, uint8_t recordLength,
                   const std::vector<std::tuple<std::string, char, int, int>>& fields) {
  // The first 12 of the 32 fixed bytes: type 3, the date as year minus 1900 (126 is 2026), month
  // and day, then the record count in four bytes and the two lengths in two bytes each, low byte
  // first. The upper bytes are written as zero, so this helper only describes tables whose count
  // and lengths stay below 256. The casts are needed because a length such as 161 does not fit a
  // signed char.
  std::string h = {3,
                   126,
                   12,
                   22,
                   static_cast<char>(records),
                   0,
                   0,
                   0,
                   static_cast<char>(headerLength),
                   0,
                   static_cast<char>(recordLength),
                   0};
  h += std::string(20, '\0');
  for (const auto& [name, type, width, decimals] : fields) {
    // Each descriptor is 32 bytes: 11 for the zero-padded name, 1 for the type, 4 zeros, width,
    // decimals and 14 zeros. A name longer than 11 characters would make the unsigned padding
    // count wrap round.
    h += name + std::string(11 - name.size(), '\0') + type + std::string(4, '\0');
    h += static_cast<char>(width);
    h += static_cast<char>(decimals);
    h += std::string(14, '\0');
  }
  // The header length that callers pass counts this end mark too: four fields give 32 + 4 * 32 + 1
  // = 161.
  return h + "\r";
}

// The record length of 6 is the deletion flag, a blank here, plus the five characters of NUM; the
// file is 65 + 6 + 1 = 72 bytes with its end-of-file mark.
const std::string kVerBytes = Header(1, 65, 6, {{"NUM", 'N', 5, 2}}) + "  1.00" + "\x1A";
// A record is 1 + 45 + 3 + 1 + 1 = 51 bytes. The path takes 8 characters and 37 blanks to fill its
// 45, and the closing "  000" is PRIV right-aligned in three places followed by AFIELD and AFLAG.
const std::string kGsetBytes = Header(1, 161, 51,
                                      {{"ULOGPATH", 'C', 45, 0},
                                       {"PRIV", 'N', 3, 0},
                                       {"AFIELD", 'N', 1, 0},
                                       {"AFLAG", 'N', 1, 0}}) +
                               " C:\\TBBS\\" + std::string(37, ' ') + "  000" + "\x1A";
// Eleven records of 1 + 11 + 1 + 2 = 15 bytes. The first blank of each line is the deletion flag,
// and the right-aligned label, colon included, fills the 11 after it.
const std::string kFsetBytes =
    Header(11, 129, 15, {{"TEXT", 'C', 11, 0}, {"ACTIVE", 'L', 1, 0}, {"REQUIRED", 'N', 2, 0}}) +
    "        Sex:T 0"
    " Birth Date:T 0"
    " Home Phone:T 1"
    " Work Phone:T 0"
    "  Fax Phone:T 0"
    "       Name:T 6"
    "    Address:T 6"
    " CTY,ST ZIP:T 6"
    "    Country:T 0"
    "   Your BBS:T 0"
    "     Number:T 0"
    "\x1A";

class FirstRunTest : public TableTest {
 protected:
  // The text that the initialisation window shows, and whether it is drawn as it should be.
  std::string InitialiseMessage() {
    // These checks do not stop the helper, so the text is returned even when the window is
    // missing. Cell 10,17 is the window's top left corner, which other tests read to prove that no
    // window is showing.
    EXPECT_EQ(hw->At(10, 17).Char, 0xC9) << "no INITIALIZE window";
    EXPECT_NE(hw->RowText(17).find("\xCD\xB5 INITIALIZE \xC6\xCD"), std::string::npos);
    EXPECT_EQ(hw->At(13, 19).Attr, 0x4F) << "message not white on red";
    std::string text = hw->Text(13, 19, 30);
    // For a row of blanks the search gives npos, and npos + 1 is 0, so the result is an empty
    // string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

TEST_F(FirstRunTest, CreatesTheDirectoriesAndTheThreeTablesByteForByte) {
  app::StartUp();
  EXPECT_EQ(Listing(), (std::vector<std::string>{"CTL", "HELP"}));
  EXPECT_EQ(Listing("CTL"), (std::vector<std::string>{"_FSET.DBF", "_GSET.DBF", "_VER.DBF"}));
  // The comparison includes the date in the header, so it holds only while the test's clock stands
  // at the day written in Header.
  EXPECT_EQ(ReadBytes("CTL/_VER.DBF"), kVerBytes);
  EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), kGsetBytes);
  EXPECT_EQ(ReadBytes("CTL/_FSET.DBF"), kFsetBytes);
  EXPECT_EQ(kVerBytes.size(), 72u);
  EXPECT_EQ(kGsetBytes.size(), 213u);
  EXPECT_EQ(kFsetBytes.size(), 295u);
  // Record 3 starts at 129 + 2 * 15 = 159, which checks the header and record lengths against a
  // known label.
  EXPECT_EQ(ReadBytes("CTL/_FSET.DBF").substr(129 + 2 * 15, 15), " Home Phone:T 1");
  EXPECT_EQ(app::App().ProgramVersion, 1.0);
}

TEST_F(FirstRunTest, TheDefaultPathReadsBackWithItsBlanks) {
  app::StartUp();
  app::GlobalRec& global = app::App().GlobalRecord;
  // Every field is first filled with a value the table does not hold, so the checks below can pass
  // only if USE really loaded the record.
  global = app::GlobalRec{true, "x", 9, 9, 9};
  platform::USE(app::kGsetTable, app::BufferOf(global), app::kGlobalRecordSize);
  EXPECT_EQ(global.ULOGPATH, "C:\\TBBS\\" + std::string(37, ' '));
  EXPECT_FALSE(global.Deleted);
  EXPECT_EQ(global.PRIV + global.AFIELD + global.AFLAG, 0);
}

TEST_F(FirstRunTest, ShowsEachStepInTheInitialiseWindowForSixHundredMilliseconds) {
  screen::SetColors(15, 4, 15, 4);  // as the start-up leaves them
  uint32_t start = hw->Millis();
  app::PrepareDirectories();
  // Two steps of 600 ms each: HELP first, then CTL, whose message is the one still in the window.
  EXPECT_EQ(hw->Millis() - start, 1200u);
  EXPECT_EQ(InitialiseMessage(), "Creating CTL directory...");
  app::CreateControlTables();
  // Three tables add 3 * 600 ms to the 1200 of the directories, and _FSET.DBF is the last one
  // made.
  EXPECT_EQ(hw->Millis() - start, 3000u);
  EXPECT_EQ(InitialiseMessage(), "Creating _FSET.DBF...");
}

TEST_F(FirstRunTest, RecreatesOnlyWhatIsMissing) {
  app::StartUp();
  // A changed settings table shows that an existing table is left alone.
  std::string gset = kGsetBytes;
  gset[161 + 1] = 'D';
  WriteBytes("CTL/_GSET.DBF", gset);
  const struct {
    const char* Missing;
    const char* Message;
  } cases[] = {
      {"HELP", "Creating HELP directory..."},
      {"CTL/_VER.DBF", "Creating _VER.DBF..."},
      {"CTL/_GSET.DBF", "Creating _GSET.DBF..."},
      {"CTL/_FSET.DBF", "Creating _FSET.DBF..."},
  };
  for (const auto& c : cases) {
    // Removing _GSET.DBF loses the changed path, so that case expects the default bytes back. The
    // last line of the loop carries this on, and the _FSET.DBF case after it expects the default
    // too.
    std::string before = c.Missing == std::string("CTL/_GSET.DBF") ? kGsetBytes : gset;
    fs::remove_all(c.Missing);
    Restart();
    uint32_t start = hw->Millis();
    app::StartUp();
    // Exactly one step of 600 ms: a second thing created by the same start would double it.
    EXPECT_EQ(hw->Millis() - start, 600u) << c.Missing;
    EXPECT_EQ(InitialiseMessage(), c.Message);
    EXPECT_EQ(ReadBytes("CTL/_VER.DBF"), kVerBytes) << c.Missing;
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), before) << c.Missing;
    EXPECT_EQ(ReadBytes("CTL/_FSET.DBF"), kFsetBytes) << c.Missing;
    gset = before;
  }
}

TEST_F(FirstRunTest, ASecondRunCreatesNothingAndShowsNoMessage) {
  app::StartUp();
  struct stat before;
  ASSERT_EQ(stat("CTL/_FSET.DBF", &before), 0);
  Restart();
  uint32_t start = hw->Millis();
  app::StartUp();
  EXPECT_EQ(hw->Millis() - start, 0u);
  EXPECT_EQ(hw->At(10, 17).Char, 176) << "an INITIALIZE window was drawn";
  EXPECT_EQ(hw->Text(1, 25, 33), "VELDCONF VER:  1.00 -- Loading...");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"CTL", "HELP"}));
  EXPECT_EQ(Listing("CTL"), (std::vector<std::string>{"_FSET.DBF", "_GSET.DBF", "_VER.DBF"}));
  struct stat after;
  ASSERT_EQ(stat("CTL/_FSET.DBF", &after), 0);
  // A table replaced through a rename would have another inode, and one rewritten in place another
  // modification time; equal bytes alone would show neither.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(FirstRunTest, ADoorDirectoryCopiedFromDosIsUsedWhateverItsCase) {
  app::StartUp();
  // The tables are renamed before their directory, as these paths still spell CTL in capitals.
  fs::rename("CTL/_VER.DBF", "CTL/_ver.dbf");
  fs::rename("CTL/_GSET.DBF", "CTL/_Gset.Dbf");
  fs::rename("CTL/_FSET.DBF", "CTL/_fset.dbf");
  fs::rename("CTL", "ctl");
  fs::rename("HELP", "help");
  Restart();
  uint32_t start = hw->Millis();
  app::StartUp();
  EXPECT_EQ(hw->Millis() - start, 0u);
  EXPECT_EQ(app::App().ProgramVersion, 1.0);
  // The names keep the case they were given, and no second CTL or HELP appears beside them.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ctl", "help"}));
  EXPECT_EQ(Listing("ctl"), (std::vector<std::string>{"_Gset.Dbf", "_fset.dbf", "_ver.dbf"}));
}

TEST_F(FirstRunTest, HelpFilesAreMovedIntoHelpAlsoWhenThereAlready) {
  WriteBytes("_VELDCON.HLP", "help text");
  WriteBytes("_veldcon.idx", "help index");
  WriteBytes("_Editor.hlp", "editor help");
  WriteBytes("_VELDCONF.TXT", "not a help file");
  fs::create_directory("HELP");
  WriteBytes("HELP/_veldcon.hlp", "old help text");
  app::StartUp();
  EXPECT_EQ(Listing(), (std::vector<std::string>{"CTL", "HELP", "_VELDCONF.TXT"}));
  // A file that replaces one in HELP takes over the name already there, so _VELDCON.HLP ends up as
  // _veldcon.hlp and not as a second file. _Editor.hlp arrives in capitals, while _veldcon.idx
  // keeps its own case.
  EXPECT_EQ(Listing("HELP"),
            (std::vector<std::string>{"_EDITOR.HLP", "_veldcon.hlp", "_veldcon.idx"}));
  EXPECT_EQ(ReadBytes("HELP/_veldcon.hlp"), "help text");
  EXPECT_EQ(ReadBytes("HELP/_EDITOR.HLP"), "editor help");

  // The move is not tied to a first run: with directories and tables in place, a newer help file
  // still replaces the old one.
  WriteBytes("_VELDCON.HLP", "newer help text");
  Restart();
  app::StartUp();
  EXPECT_EQ(Listing("HELP"),
            (std::vector<std::string>{"_EDITOR.HLP", "_veldcon.hlp", "_veldcon.idx"}));
  EXPECT_EQ(ReadBytes("HELP/_veldcon.hlp"), "newer help text");
  EXPECT_FALSE(fs::exists("_VELDCON.HLP"));
}

TEST_F(FirstRunTest, APlainFileNamedHelpStopsTheMoveBeforeAnythingIsErased) {
  WriteBytes("HELP", "a plain file");
  WriteBytes("_VELDCON.HLP", "help text");
  int code = ExitCodeOf([] { app::StartUp(); });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(hw->Farewell()[2], "Error #   3 (Path not found)");
  EXPECT_EQ(hw->Farewell()[3],
            "Error writing HELP\\_VELDCON.HLP [CopyFile(_VELDCON.HLP,HELP\\_VELDCON.HLP)]");
  EXPECT_EQ(hw->At(10, 17).Char, 176) << "HELP counts as a directory: nothing to create";
  // CTL is absent as well, because the failed move ends the program before that directory is made.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"HELP", "_VELDCON.HLP"}));
  EXPECT_EQ(ReadBytes("_VELDCON.HLP"), "help text");
}

// The shipped help goes into a door that has no help file; whatever else has that name
// stays as it is: the door's own help, a FIFO, or a link to a FIFO elsewhere, which a
// copy renamed into place would have replaced (for root, a device node just the same).
TEST_F(FirstRunTest, TheShippedHelpIsCopiedOnlyWhereNothingHasItsName) {
  const fs::path top = fs::current_path();
  WriteBytes("shipped.hlp", "shipped help");
  fs::create_directory("elsewhere");
  ASSERT_EQ(mkfifo("elsewhere/fifo", 0644), 0);
  struct Case {
    const char* What;
    std::function<void()> Prepare;
    fs::file_type Kept;  // what HELP/_VELDCON.HLP is afterwards
    std::string Bytes;   // and what it holds, when a regular file
  } cases[] = {
      {"no help file", [] {}, fs::file_type::regular, "shipped help"},
      {"the door's own help", [] { WriteBytes("HELP/_VELDCON.HLP", "own help"); },
       fs::file_type::regular, "own help"},
      {"a FIFO", [] { ASSERT_EQ(mkfifo("HELP/_VELDCON.HLP", 0644), 0); }, fs::file_type::fifo, ""},
      {"a link to a FIFO elsewhere",
       [&] { fs::create_symlink(top / "elsewhere/fifo", "HELP/_VELDCON.HLP"); },
       fs::file_type::fifo, ""},
  };
  int door = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const fs::path dir = top / ("door-" + std::to_string(door++));
    fs::create_directories(dir / "HELP");
    fs::current_path(dir);
    c.Prepare();
    Restart();
    app::App().ShippedHelp = (top / "shipped.hlp").string();
    app::StartUp();
    // The status call follows links, so the last case sees the FIFO behind the link; a copy
    // renamed over the link would show up as a regular file.
    EXPECT_EQ(fs::status("HELP/_VELDCON.HLP").type(), c.Kept);
    // Opening a FIFO to read it would wait for a writer, so only regular files are read back.
    if (c.Kept == fs::file_type::regular) {
      EXPECT_EQ(ReadBytes("HELP/_VELDCON.HLP"), c.Bytes);
    }
    EXPECT_EQ(Listing("HELP"), std::vector<std::string>{"_VELDCON.HLP"}) << "a scratch file left";
    fs::current_path(top);
  }
  EXPECT_EQ(fs::status("elsewhere/fifo").type(), fs::file_type::fifo);
}

// A first run on a disk with room for the tables but not for the shipped help leaves no
// help file at all, not an empty one: the next start with room copies the shipped help in.
TEST_F(FirstRunTest, ShippedHelpThatFindsNoRoomIsCopiedByTheNextStart) {
  const std::string shipped = (fs::current_path() / "shipped.hlp").string();
  WriteBytes(shipped, "@@ GLOBAL SETTINGS | 1 | 0\nShipped help.\n");
  fs::create_directory("door");
  fs::current_path("door");
  Restart();
  app::App().ShippedHelp = shipped;
  // Only the copy's first write finds the disk full: a small file written after it fits.
  platform::FileFault full;
  full.Call = platform::FileCall::Write;
  full.Errno = ENOSPC;
  // Limiting the fault to HELP leaves the writes of the tables in CTL untouched.
  full.Under = "HELP";
  platform::InstallFaultyFileSystem().Fail(full);
  // Called without ExitCodeOf, since a shipped help that cannot be copied does not end the
  // program: the tables are still made after it.
  app::StartUp();
  platform::RunExitProcs();
  platform::InstallFileSystem(nullptr);
  EXPECT_EQ(Listing("HELP"), std::vector<std::string>{}) << "a help file that keeps it out";
  EXPECT_TRUE(fs::exists("CTL/_FSET.DBF"));

  Restart();
  app::App().ShippedHelp = shipped;
  app::StartUp();
  platform::RunExitProcs();
  EXPECT_EQ(ReadBytes("HELP/_VELDCON.HLP"), ReadBytes(shipped));
  fs::current_path("..");
}

// A help file that HELP\ holds already through a link is the same file as the one in the
// door's directory: moving it would copy it onto itself and then erase it.
TEST_F(FirstRunTest, AHelpFileSeenInHelpThroughALinkIsLeftWhereItIs) {
  const fs::path top = fs::current_path();
  struct Case {
    const char* What;
    std::function<void()> Link;
  } cases[] = {
      {"HELP\\_VELDCON.HLP a link to the door's file",
       [] {
         fs::create_directory("HELP");
         // A relative link is resolved from the directory that holds it, hence the "../" to reach
         // the door's own file.
         fs::create_symlink("../_VELDCON.HLP", "HELP/_VELDCON.HLP");
         fs::create_symlink("../_EDITOR.HLP", "HELP/_EDITOR.HLP");
       }},
      {"HELP a link to the door's directory", [] { fs::create_directory_symlink(".", "HELP"); }},
  };
  int door = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const fs::path dir = top / ("door-" + std::to_string(door++));
    fs::create_directory(dir);
    fs::current_path(dir);
    WriteBytes("_VELDCON.HLP", "the door's own help");
    WriteBytes("_EDITOR.HLP", "editor help");
    c.Link();
    Restart();
    app::App().ShippedHelp = (top / "shipped.hlp").string();
    // A shipped help is on offer too, so the checks also show that it does not overwrite the file
    // behind the link.
    WriteBytes(app::App().ShippedHelp, "shipped help");
    app::StartUp();
    EXPECT_EQ(ReadBytes("_VELDCON.HLP"), "the door's own help");
    EXPECT_EQ(ReadBytes("HELP/_VELDCON.HLP"), "the door's own help");
    EXPECT_EQ(ReadBytes("_EDITOR.HLP"), "editor help");
    fs::current_path(top);
  }
}

TEST_F(FirstRunTest, TheProgramShowsTheNewVersionAndEndsWithZero) {
  app::StartUp();
  // On a first run the title line keeps 12 blanks where " VER:  1.00 " stands on later starts,
  // although the version has been read by the time StartUp returns.
  EXPECT_EQ(hw->Text(1, 25, 33), "VELDCONF            -- Loading...");
  Restart();
  // With CTL gone, RunProgram has to build the tables again, which draws the INITIALIZE windows
  // that the last check expects to be painted over.
  fs::remove_all("CTL");
  hw->PushKey('3');  // Quit, and YES to the exit question
  hw->PushKey(13);
  EXPECT_EQ(app::RunProgram(), 0);
  EXPECT_EQ(hw->Text(1, 25, 32), "VELDCONF VER:  1.00 -- by ARBOLT");
  EXPECT_EQ(hw->At(10, 17).Char, 176) << "the repaint covers the INITIALIZE windows";
}

}  // namespace
