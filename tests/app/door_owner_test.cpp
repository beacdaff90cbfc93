// Root in a door that the BBS's own user owns. The door's owner (here nobody) plants links
// and names in the door before the sysop runs the program as root: whatever the run, the
// files behind the plants stay as they were, and nothing in the door becomes root's.
#include "platform/process/door_owner.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "errors/error_texts.h"
#include "platform/storage/door_handle.h"
#include "program_runs.h"
#include "table_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// What a file of root's is before and after a run: its bytes, mode and owner.
struct Victim {
  std::string Bytes;
  mode_t Mode = 0;
  uid_t Owner = 0;
  bool operator==(const Victim&) const = default;
};

Victim VictimAt(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return {};
  return {ReadBytes(path), st.st_mode, st.st_uid};
}

// Everything under `dir`, each name with its owner, links not followed.
std::vector<std::string> OwnedByOthers(const std::string& dir, uid_t owner) {
  std::vector<std::string> others;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    struct stat st;
    if (lstat(entry.path().c_str(), &st) == 0 && st.st_uid != owner)
      others.push_back(entry.path().string() + " of uid " + std::to_string(st.st_uid));
  }
  return others;
}

// Gives the door and everything in it to `owner`, as if that user had made it all; a
// second name of another file stays that file's owner's.
void GiveDoorTo(const std::string& door, uid_t owner) {
  ASSERT_EQ(lchown(door.c_str(), owner, owner), 0);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(door)) {
    struct stat st;
    ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
    if (S_ISREG(st.st_mode) && st.st_nlink > 1) continue;
    ASSERT_EQ(lchown(entry.path().c_str(), owner, owner), 0) << entry.path();
  }
}

// A root-owned directory VICTIM with a secret beside a door DOOR that nobody owns; the
// program runs in the door.
class DoorOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "the door's owner and root are needed: run as root";
    top_ = fs::current_path().string();
    fs::create_directory("VICTIM");
    fs::permissions("VICTIM", fs::perms::owner_all);
    WriteBytes("VICTIM/secret.conf", "ORIGINAL\n");
    fs::permissions("VICTIM/secret.conf", fs::perms::owner_read | fs::perms::owner_write);
    WriteBytes("VICTIM/pub.txt", "PUBLIC OF ROOT\n");
    fs::create_directory("DOOR");
  }
  // A test skipped in SetUp never moved, and top_ is still empty.
  void TearDown() override {
    if (!top_.empty()) fs::current_path(top_);
  }

  // Runs veldconf with `args` in the door, once its contents are nobody's.
  ProgramRun RunInDoor(const std::vector<std::string>& args) {
    GiveDoorTo(top_ + "/DOOR", kNobody);
    fs::current_path(top_ + "/DOOR");
    ProgramRun run = RunVeldconf(args);
    fs::current_path(top_);
    return run;
  }
  std::string Victim(const std::string& name) const { return top_ + "/VICTIM/" + name; }

  ScratchDirectory scratch_;
  std::string top_;
};

// As the program does in the current directory: the door held, then its owner become.
platform::DoorOwnerOutcome BecomeOwnerOfTheDoorHere() {
  platform::DoorOpening door = platform::OpenDoor({});
  return platform::BecomeDoorOwner(door.Owned);
}

struct Plant {
  const char* What;
  // Makes the plant in the door, the current directory; `victim` is VICTIM's path.
  std::function<void(const std::string& victim)> Make;
};

const Plant kPlants[] = {
    {"HELP/_VELDCON.HLP a link to a secret, the door's own help beside it",
     [](const std::string& v) {
       fs::create_directory("HELP");
       fs::create_symlink(v + "/secret.conf", "HELP/_VELDCON.HLP");
       WriteBytes("_VELDCON.HLP", "root2::0:0::/:/bin/sh\n");
     }},
    {"HELP a link to the victim's directory, a door file to move into it",
     [](const std::string& v) {
       fs::create_directory_symlink(v, "HELP");
       WriteBytes("_veldcon.sh", "echo owned\n");
     }},
    {"HELP/_VELDCON.HLP a dangling link",
     [](const std::string& v) {
       fs::create_directory("HELP");
       fs::create_symlink(v + "/nologin", "HELP/_VELDCON.HLP");
     }},
    {"CTL/_VER.DBF and CTL/_GSET.DBF dangling links",
     [](const std::string& v) {
       fs::create_directory("CTL");
       fs::create_symlink(v + "/ver", "CTL/_VER.DBF");
       fs::create_symlink(v + "/gset", "CTL/_GSET.DBF");
     }},
    {"CTL a link to the victim's directory",
     [](const std::string& v) { fs::create_directory_symlink(v, "CTL"); }},
    {"a door help file _VELDCON.TXT that is a link to a file of root's",
     [](const std::string& v) { fs::create_symlink(v + "/pub.txt", "_VELDCON.TXT"); }},
    {".veldconf.lock a second name of the secret",
     [](const std::string& v) { fs::create_hard_link(v + "/secret.conf", ".veldconf.lock"); }},
};

TEST_F(DoorOwnerTest, NoPlantOfTheDoorsOwnerReachesAFileOfRoots) {
  for (const Plant& plant : kPlants) {
    // As the screens start: set makes the door as the first run does.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"set", "priv=5"}}) {
      SCOPED_TRACE(std::string(plant.What) + ", veldconf " + args[0]);
      fs::remove_all("DOOR");
      fs::create_directory("DOOR");
      fs::current_path("DOOR");
      plant.Make(top_ + "/VICTIM");
      fs::current_path(top_);
      std::vector<std::string> victimsBefore = Listing("VICTIM");
      ::Victim secret = VictimAt(Victim("secret.conf"));
      ::Victim pub = VictimAt(Victim("pub.txt"));
      RunInDoor(args);
      EXPECT_EQ(Listing("VICTIM"), victimsBefore) << "a file was made among root's";
      EXPECT_TRUE(VictimAt(Victim("secret.conf")) == secret) << "the secret was changed";
      EXPECT_TRUE(VictimAt(Victim("pub.txt")) == pub);
      // Only the link itself is there: the door holds the secret's second name, so it is
      // passed over as root's.
      std::vector<std::string> roots;
      for (const std::string& other : OwnedByOthers("DOOR", kNobody))
        if (other != "DOOR/.veldconf.lock of uid 0") roots.push_back(other);
      EXPECT_EQ(roots, std::vector<std::string>{}) << "root's files in the door";
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator("DOOR")) {
        // The secret's second name is the plant itself, not a copy.
        if (!entry.is_regular_file() || entry.is_symlink() || entry.hard_link_count() > 1) continue;
        std::string bytes = ReadBytes(entry.path());
        EXPECT_EQ(bytes.find("PUBLIC OF ROOT"), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("ORIGINAL"), std::string::npos) << entry.path();
      }
    }
  }
}

// The commands that only read do so as the door's owner too: a table that is a link to a
// table only root may read is not shown.
TEST_F(DoorOwnerTest, ShowGetAndCheckReadAsTheDoorsOwner) {
  ASSERT_EQ(RunInDoor({"set", "--init", "ulogpath=C:\\ROOTS\\"}).Code, 0);
  fs::copy_file("DOOR/CTL/_GSET.DBF", Victim("gset.dbf"));
  fs::permissions(Victim("gset.dbf"), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(RunInDoor({"set", "ulogpath=C:\\NOBODYS\\"}).Code, 0);
  fs::remove("DOOR/CTL/_GSET.DBF");
  fs::create_symlink(Victim("gset.dbf"), "DOOR/CTL/_GSET.DBF");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show"}, {"get", "ulogpath"}, {"check"}}) {
    ProgramRun run = RunInDoor(args);
    EXPECT_EQ(run.Code, 5) << args[0] << ": " << run.Err;
    EXPECT_EQ(run.Out, "") << args[0];
  }
}

// A door of nobody's: the program made it, as nobody, all of it; and a plain door of
// nobody's works as before.
TEST_F(DoorOwnerTest, ADoorOfAnotherUserIsMadeAndChangedAsThatUser) {
  ProgramRun set = RunInDoor({"set", "--init", "priv=5"});
  EXPECT_EQ(set.Code, 0) << set.Err;
  EXPECT_EQ(OwnedByOthers("DOOR", kNobody), std::vector<std::string>{});
  ProgramRun get = RunInDoor({"get", "priv"});
  EXPECT_EQ(get.Code, 0) << get.Err;
  EXPECT_EQ(get.Out, "5\n");
  EXPECT_TRUE(fs::exists("DOOR/CTL/_GSET.DBF") && fs::exists("DOOR/HELP"));
  // Named by -C from a directory of root's, the door is worked on as its owner all the same.
  fs::remove_all("DOOR/CTL");
  ProgramRun elsewhere = RunVeldconf({"-C", top_ + "/DOOR", "set", "priv=6"});
  EXPECT_EQ(elsewhere.Code, 0) << elsewhere.Err;
  EXPECT_EQ(OwnedByOthers("DOOR", kNobody), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists("DOOR/CTL/_GSET.DBF"));
}

TEST_F(DoorOwnerTest, ADoorOfTwoUsersIsRefusedNamingThem) {
  const passwd* daemon = getpwnam("daemon");
  if (daemon == nullptr) GTEST_SKIP() << "no user daemon here";
  fs::create_directory("DOOR/CTL");
  GiveDoorTo("DOOR", kNobody);
  ASSERT_EQ(lchown("DOOR/CTL", daemon->pw_uid, daemon->pw_gid), 0);
  std::vector<std::string> before = Listing("DOOR");
  fs::current_path("DOOR");
  ProgramRun run = RunVeldconf({"set", "priv=5"});
  fs::current_path(top_);
  EXPECT_EQ(run.Code, kFileAccessDenied);
  EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')),
            "veldconf: this door belongs to more than one user (nobody owns .; daemon owns "
            "CTL), so it is not known as whom to work in it.");
  EXPECT_EQ(Listing("DOOR"), before);
  EXPECT_EQ(Listing("DOOR/CTL"), std::vector<std::string>{});
}

// The user taken is taken for good: root cannot be had back, by the real, effective or
// saved user id, and the groups are the owner's alone.
TEST_F(DoorOwnerTest, TheDoorsOwnerIsTakenWithNoWayBackToRoot) {
  GiveDoorTo("DOOR", kNobody);
  // Root given supplementary groups first (root here may have none): a drop that kept
  // them, forgetting initgroups, would keep whatever they may reach.
  constexpr gid_t kRootsOtherGroup = 4242;
  ProgramRun child = RunInChild([&] {
    const gid_t rootsGroups[] = {0, kRootsOtherGroup};
    if (setgroups(2, rootsGroups) != 0) return 9;
    if (chdir("DOOR") != 0) return 10;
    platform::DoorOwnerOutcome outcome = BecomeOwnerOfTheDoorHere();
    if (outcome.Result != platform::DoorOwnerResult::Became || outcome.Name != "nobody") return 11;
    uid_t r, e, s;
    if (getresuid(&r, &e, &s) != 0 || r != kNobody || e != kNobody || s != kNobody) return 12;
    if (setuid(0) == 0 || seteuid(0) == 0 || setgid(0) == 0) return 13;
    gid_t groups[64];
    int count = getgroups(64, groups);
    const passwd* pw = getpwuid(kNobody);
    for (int i = 0; i < count; ++i) {
      if (groups[i] == 0 || groups[i] == kRootsOtherGroup) return 14;
      if (groups[i] != pw->pw_gid && getgrgid(groups[i]) == nullptr) return 15;
    }
    return 0;
  });
  EXPECT_EQ(child.Code, 0) << child.Err;
}

// Root in a door of root's own stays root: the run is as it always was.
TEST_F(DoorOwnerTest, ADoorOfRootsOwnIsLeftToRoot) {
  ProgramRun child = RunInChild([&] {
    if (chdir("DOOR") != 0) return 10;
    platform::DoorOwnerOutcome outcome = BecomeOwnerOfTheDoorHere();
    return outcome.Result == platform::DoorOwnerResult::Unchanged && geteuid() == 0 ? 0 : 11;
  });
  EXPECT_EQ(child.Code, 0);
}

}  // namespace
