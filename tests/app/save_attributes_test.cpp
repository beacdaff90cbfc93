// What a save keeps of the file it replaces, on real files: the permission bits exactly,
// the ACL (as setfacl made it), the other extended attributes, the owner and the group;
// and a table that is a file mount of its own (bound into place, as containers give it),
// which no file can be renamed over, saved in place.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "own_mounts.h"
#include "platform/help/help_file.h"
#include "platform/storage/staged_file.h"
#include "program_runs.h"
#include "table_test_support.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// What `command` prints; its exit status in `status`.
std::string OutputOf(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return out;
  }
  char block[4096];
  while (size_t n = fread(block, 1, sizeof block, pipe)) out.append(block, n);
  status = pclose(pipe);
  return out;
}

// Runs `command`, failing the test when it fails.
void Shell(const std::string& command) {
  int status = 0;
  std::string out = OutputOf(command, status);
  ASSERT_EQ(status, 0) << command << ": " << out;
}

// Everything of a file that a save must keep besides its bytes.
struct Kept {
  std::string Acl;         // getfacl's listing
  std::string Attributes;  // getfattr's user attributes
  mode_t Mode = 0;
  uid_t Owner = 0;
  gid_t Group = 0;
  bool operator==(const Kept&) const = default;
};

Kept KeptOf(const std::string& path) {
  Kept k;
  int status = 0;
  k.Acl = OutputOf("getfacl --omit-header " + path, status);
  k.Attributes = OutputOf("getfattr --absolute-names -d " + path, status);
  struct stat st {};
  stat(path.c_str(), &st);
  k.Mode = st.st_mode & 07777;
  k.Owner = st.st_uid;
  k.Group = st.st_gid;
  return k;
}

std::ostream& operator<<(std::ostream& out, const Kept& k) {
  return out << "mode " << std::oct << k.Mode << std::dec << ", owner " << k.Owner << ":" << k.Group
             << "\n"
             << k.Acl << k.Attributes;
}

class SaveAttributesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    OutputOf("command -v setfacl && command -v getfattr", status);
    if (status != 0) GTEST_SKIP() << "setfacl and getfattr (packages acl, attr) are missing";
    ProgramRun made = RunVeldconf({"set", "--init", "priv=0"});
    ASSERT_EQ(made.Code, 0) << made.Err;
    WriteBytes("HELP/_VELDCON.HLP", "@@ GLOBAL SETTINGS | 1 | 0\nOld.\n");
    // A file system without ACLs cannot show what is kept.
    OutputOf("setfacl -m u:nobody:r HELP/_VELDCON.HLP", status);
    if (status != 0) GTEST_SKIP() << "this file system has no ACLs";
    Shell("setfacl -b HELP/_VELDCON.HLP");
  }

  ScratchDirectory scratch_;
};

// The tables of a set and a help text saved, each with its own way of being protected:
// an ACL whose mask is narrower than its named user's rights (the group bits of the mode
// show the mask, so a save that set the mode from anything else would widen it), a user
// attribute, an odd mode and another owner; and a directory whose default ACL a new file
// would inherit where the old one had none.
TEST_F(SaveAttributesTest, ASaveKeepsTheModeTheAclTheAttributesAndTheOwner) {
  Shell("setfacl -m u:nobody:rw,g::r,m::r CTL/_GSET.DBF");
  Shell("setfattr -n user.door -v kept CTL/_GSET.DBF");
  Shell("setfacl -d -m u:nobody:rwx CTL");
  Shell("chmod 0604 CTL/_FSET.DBF");
  Shell("setfacl -m u:nobody:rw,m::rw HELP/_VELDCON.HLP");
  Shell("setfattr -n user.help -v 'its own' HELP/_VELDCON.HLP");
  if (geteuid() == 0) Shell("chown 4242:4343 CTL/_GSET.DBF HELP/_VELDCON.HLP");
  const char* const kFiles[] = {"CTL/_GSET.DBF", "CTL/_FSET.DBF", "HELP/_VELDCON.HLP"};
  std::vector<Kept> before;
  std::vector<std::string> bytes;
  for (const char* file : kFiles) {
    before.push_back(KeptOf(file));
    bytes.push_back(ReadBytes(file));
  }

  ProgramRun set = RunVeldconf({"set", "priv=5", "a.text=Gender"});
  ASSERT_EQ(set.Code, 0) << set.Err;
  platform::HelpFile help;
  ASSERT_TRUE(platform::LoadHelpFile("HELP/_VELDCON.HLP", help));
  platform::PutHelpEntry(help, "GLOBAL SETTINGS", 1, 0, {"New."});
  int error = 0;
  ASSERT_TRUE(platform::SaveHelpFile("HELP/_VELDCON.HLP", help, &error)) << error;

  for (size_t i = 0; i < std::size(kFiles); ++i) {
    EXPECT_NE(ReadBytes(kFiles[i]), bytes[i]) << kFiles[i] << " was not saved";
    EXPECT_EQ(KeptOf(kFiles[i]), before[i]) << kFiles[i];
  }
}

// A table bound over its own name: rename refuses it (EBUSY), so its bytes are rewritten
// where they are, flushed, and the file bound there (the same inode) holds the new table.
TEST_F(SaveAttributesTest, ATableThatIsAFileMountOfItsOwnIsSavedInPlace) {
  RUN_WITH_OWN_MOUNTS([] {
    fs::create_directory("outside");
    fs::copy_file("CTL/_GSET.DBF", "outside/gset.dbf");
    fs::copy_file("HELP/_VELDCON.HLP", "outside/help.hlp");
    for (auto [from, to] : {std::pair{"outside/gset.dbf", "CTL/_GSET.DBF"},
                            std::pair{"outside/help.hlp", "HELP/_VELDCON.HLP"}}) {
      if (mount(from, to, nullptr, MS_BIND, nullptr) != 0) {
        ADD_FAILURE() << "cannot bind " << from;
        return;
      }
    }
    ProgramRun set = RunVeldconf({"set", "priv=7", "a.text=Gender"});
    EXPECT_EQ(set.Code, 0) << set.Err;
    ProgramRun get = RunVeldconf({"get", "priv"});
    EXPECT_EQ(get.Out, "7\n") << get.Err;
    platform::HelpFile help;
    ASSERT_TRUE(platform::LoadHelpFile("HELP/_VELDCON.HLP", help));
    platform::PutHelpEntry(help, "GLOBAL SETTINGS", 1, 0, {"Saved in place."});
    int error = 0;
    EXPECT_TRUE(platform::SaveHelpFile("HELP/_VELDCON.HLP", help, &error)) << error;
    EXPECT_EQ(ReadBytes("outside/gset.dbf"), ReadBytes("CTL/_GSET.DBF"));
    EXPECT_NE(ReadBytes("outside/help.hlp").find("Saved in place."), std::string::npos);
    for (const char* dir : {"CTL", "HELP"}) {
      for (const std::string& name : Listing(dir))
        EXPECT_FALSE(platform::IsStagedName(name)) << dir << "/" << name << " left";
    }
  });
}

}  // namespace
