// Saves through symbolic links: a table, a chain of links to it, a CTL\ that is a link, a
// help file that is a link, a help file moved in over a link, all follow one rule. The link
// stays as it is; the file it names is replaced whole, in its own directory, keeping its
// owner and permissions; nothing is left beside it and nothing else is written.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "app/program.h"
#include "app/startup.h"
#include "door_support.h"
#include "platform/help/help_file.h"
#include "platform/process/program_exit.h"
#include "settings_test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kNewHelp = "@@ GLOBAL SETTINGS | 1 | 0\nSaved through a link.\n";

struct LinkCase {
  const char* What;
  // Moves a file (or CTL\) under elsewhere/ and leaves links in its place.
  std::function<void()> Make;
  // The save: a settings screen ('1', '2') with this text typed into its first field, 'H'
  // a help text saved, 'M' a new help file moved into HELP\ by the next start.
  char Save;
  const char* Typed;
  const char* Link;    // stays a link naming the same
  const char* Target;  // the file replaced
  const char* Holds;   // what the target holds afterwards (a part of it)
};

void MoveAndLink(const std::string& from, const std::string& to, const std::string& link) {
  fs::create_directories(fs::path(to).parent_path());
  fs::rename(from, to);
  fs::create_symlink(link, from);
}

const LinkCase kLinkCases[] = {
    {"a table that is a link",
     [] { MoveAndLink("CTL/_GSET.DBF", "elsewhere/gset.dbf", "../elsewhere/gset.dbf"); }, '2',
     "D:\\DOOR", "CTL/_GSET.DBF", "elsewhere/gset.dbf", " D:\\DOOR\\ "},
    {"a chain of links, absolute and relative",
     [] {
       MoveAndLink("CTL/_FSET.DBF", "elsewhere/fset.dbf", fs::absolute("elsewhere/fset.dbf"));
       fs::rename("CTL/_FSET.DBF", "CTL/fset.link");
       fs::create_symlink("fset.link", "CTL/_FSET.DBF");
     },
     '1', "Gender", "CTL/_FSET.DBF", "elsewhere/fset.dbf", " Gender     T"},
    {"a CTL that is a link", [] { MoveAndLink("CTL", "elsewhere/ctl", "elsewhere/ctl"); }, '2',
     "E:\\BBS", "CTL", "elsewhere/ctl/_GSET.DBF", " E:\\BBS\\ "},
    {"a help file that is a link",
     [] { MoveAndLink("HELP/_VELDCON.HLP", "elsewhere/help.txt", "../elsewhere/help.txt"); }, 'H',
     "", "HELP/_VELDCON.HLP", "elsewhere/help.txt", "Saved through a link."},
    {"a help file moved in over a link",
     [] {
       MoveAndLink("HELP/_VELDCON.HLP", "elsewhere/help.txt", "../elsewhere/help.txt");
       WriteBytes("_VELDCON.HLP", kNewHelp);
     },
     'M', "", "HELP/_VELDCON.HLP", "elsewhere/help.txt", "Saved through a link."},
};

class LinkSaveTest : public SettingsTest {
 protected:
  void Save(const LinkCase& c) {
    platform::RunExitProcs();
    Restart();
    if (c.Save == 'H') {
      platform::HelpFile file;
      ASSERT_TRUE(platform::LoadHelpFile("HELP/_VELDCON.HLP", file));
      platform::PutHelpEntry(file, "GLOBAL SETTINGS", 1, 0, {"Saved through a link."});
      int error = 0;
      EXPECT_TRUE(platform::SaveHelpFile("HELP/_VELDCON.HLP", file, &error)) << error;
      return;
    }
    if (c.Save == 'M') {
      EXPECT_EQ(ExitCodeOf(&app::StartUp), -1) << ReportOf(*hw).Message;
      platform::RunExitProcs();
      return;
    }
    hw->PushKey(static_cast<uint8_t>(c.Save));
    PushCtrl('Y');
    hw->PushText(c.Typed);
    PushEsc();
    hw->PushText("Y3Y");
    EXPECT_EQ(ExitCodeOf([] { app::RunProgram(); }), -1) << ReportOf(*hw).Message;
    platform::RunExitProcs();
  }
};

TEST_F(LinkSaveTest, ASaveThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
  const fs::path door = fs::current_path();
  for (const LinkCase& c : kLinkCases) {
    fs::current_path(door);
    fs::create_directory(c.What);
    fs::current_path(c.What);
    app::StartUp();  // a door of its own, with help texts of its own
    platform::RunExitProcs();
    WriteBytes("HELP/_VELDCON.HLP", "@@ GLOBAL SETTINGS | 1 | 0\nOld.\n");
    c.Make();
    const fs::path link = fs::read_symlink(c.Link);
    fs::permissions(c.Target, fs::perms(0640));
    // A help file moved in is a copy: it has the permissions of the file it copies.
    const fs::perms perms =
        c.Save == 'M' ? fs::status("_VELDCON.HLP").permissions() : fs::perms(0640);
    const std::string old = ReadBytes(c.Target);
    const std::vector<std::string> before = Tree();

    Save(c);
    EXPECT_TRUE(fs::is_symlink(c.Link)) << c.What << ": the link was replaced";
    EXPECT_EQ(fs::read_symlink(c.Link), link) << c.What;
    std::string now = ReadBytes(c.Target);
    EXPECT_NE(now, old) << c.What << ": the target was not saved";
    EXPECT_NE(now.find(c.Holds), std::string::npos) << c.What << ": " << now;
    EXPECT_EQ(fs::status(c.Target).permissions(), perms) << c.What;
    std::vector<std::string> after = Tree();
    std::vector<std::string> expected = before;
    if (c.Save == 'M') std::erase(expected, "_VELDCON.HLP");
    EXPECT_EQ(after, expected) << c.What << ": other files were made or left";
  }
}

}  // namespace

namespace {

TEST_F(LinkSaveTest, ASaveKeepsTheOwnerOfTheFileItReplaces) {
  // A sysop who runs the program as root in the door of the BBS's own user must leave the
  // tables and help that user's: a table of mode 0600 that became root's could no longer
  // be read by the door. Only root may give a file away, so only root can check this.
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to own files as another user";
  const LinkCase kOwnCases[] = {
      {"the global table", [] {}, '2', "D:\\DOOR", "", "CTL/_GSET.DBF", " D:\\DOOR\\ "},
      {"the field table", [] {}, '1', "Gender", "", "CTL/_FSET.DBF", " Gender     T"},
      {"the help file", [] {}, 'H', "", "", "HELP/_VELDCON.HLP", "Saved through a link."},
  };
  constexpr uid_t kUser = 4242;
  constexpr gid_t kGroup = 4343;
  const fs::path door = fs::current_path();
  for (const LinkCase& c : kOwnCases) {
    fs::current_path(door);
    fs::create_directory(c.What);
    fs::current_path(c.What);
    app::StartUp();
    platform::RunExitProcs();
    WriteBytes("HELP/_VELDCON.HLP", "@@ GLOBAL SETTINGS | 1 | 0\nOld.\n");
    ASSERT_EQ(chown(c.Target, kUser, kGroup), 0) << c.What;
    fs::permissions(c.Target, fs::perms(0600));

    Save(c);
    EXPECT_NE(ReadBytes(c.Target).find(c.Holds), std::string::npos) << c.What;
    struct stat st;
    ASSERT_EQ(stat(c.Target, &st), 0) << c.What;
    EXPECT_EQ(st.st_uid, kUser) << c.What;
    EXPECT_EQ(st.st_gid, kGroup) << c.What;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << c.What;
  }
}

}  // namespace
