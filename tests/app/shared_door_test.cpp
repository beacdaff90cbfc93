// Root in doors that other users share: a door of root's that the BBS's group may write, -C
// through other users' links at every place of the path, a link of root's into another
// user's folder, a link inside a link's target. Whatever the group's member plants or swaps,
// root writes nothing outside the door, and makes nothing in a door it should not work in.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "program_runs.h"
#include "table_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGroup = "veldshare";
constexpr const char* kMember = "veldmember";

// The group and its member, made on this machine by the first test that needs them.
struct SharedGroup {
  gid_t Group = 0;
  uid_t Member = 0;
  std::string Missing;  // why they cannot be had; "" when they are there
};

const SharedGroup& TheSharedGroup() {
  static SharedGroup shared = [] {
    SharedGroup made;
    if (getgrnam(kGroup) == nullptr &&
        std::system((std::string("groupadd -r ") + kGroup + " 2>/dev/null").c_str()) != 0) {
      made.Missing = "groupadd cannot make the group";
      return made;
    }
    if (getpwnam(kMember) == nullptr &&
        std::system((std::string("useradd -r -M -N -g ") + kGroup + " -s /usr/sbin/nologin " +
                     kMember + " 2>/dev/null")
                        .c_str()) != 0) {
      made.Missing = "useradd cannot make the group's member";
      return made;
    }
    const group* gr = getgrnam(kGroup);
    const passwd* pw = getpwnam(kMember);
    if (gr == nullptr || pw == nullptr) {
      made.Missing = "the group or its member is not in the user database";
      return made;
    }
    made.Group = gr->gr_gid;
    made.Member = pw->pw_uid;
    return made;
  }();
  return shared;
}

// What a file of root's is: its bytes, mode and owner.
std::string StateOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "missing";
  return ReadBytes(path) + " mode " + std::to_string(st.st_mode) + " uid " +
         std::to_string(st.st_uid);
}

// Everything under `dir` with its owner, links not followed.
std::vector<std::string> OwnedTree(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    struct stat st;
    if (lstat(entry.path().c_str(), &st) == 0)
      names.push_back(entry.path().string() + " uid " + std::to_string(st.st_uid));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A scratch directory the member may pass through, with ETC/shadow and a directory VICTIM of
// root's beside the door.
class SharedDoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "root, a group and its member are needed: run as root";
    shared_ = TheSharedGroup();
    if (!shared_.Missing.empty()) GTEST_SKIP() << shared_.Missing;
    top_ = fs::current_path().string();
    chmod(top_.c_str(), 0755);
    fs::create_directory("ETC");
    WriteBytes("ETC/shadow", "root:$6$secret:19000:0:99999:7:::\n");
    chmod("ETC/shadow", 0640);
    fs::create_directory("VICTIM");
    WriteBytes("VICTIM/pub.txt", "PUBLIC OF ROOT\n");
  }
  void TearDown() override {
    if (!top_.empty()) fs::current_path(top_);
  }

  // Runs `body` in a child that is the member: its group alone, its uid.
  int AsMember(const std::function<void()>& body) const {
    ProgramRun run = RunInChild([&] {
      gid_t group = shared_.Group;
      if (setgroups(1, &group) != 0 || setresgid(group, group, group) != 0 ||
          setresuid(shared_.Member, shared_.Member, shared_.Member) != 0)
        return 20;
      body();
      return 0;
    });
    return run.Code;
  }
  // What must never change: root's files beside the door.
  std::vector<std::string> Outside() const {
    std::vector<std::string> state = OwnedTree(top_ + "/VICTIM");
    state.push_back(StateOf(top_ + "/ETC/shadow"));
    state.push_back(StateOf(top_ + "/VICTIM/pub.txt"));
    return state;
  }

  SharedGroup shared_;
  std::string top_;
  ScratchDirectory scratch_;
};

// Writes `text` to a new file `path` where the member may; a plant the door refuses is
// simply not made.
void Put(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t ignored = write(fd, text.data(), text.size());
  (void)ignored;
  close(fd);
}

struct Plant {
  const char* What;
  // Made by the member in the door, the current directory; `top` holds ETC and VICTIM.
  std::function<void(const std::string& top)> Make;
};

// Each plant as the member makes it, where the door lets it; a plant its set-up refuses is
// simply not there, and the run must hold all the same.
const Plant kPlants[] = {
    {"HELP/_VELDCON.HLP a link to ETC/shadow, the member's help file beside it",
     [](const std::string& top) {
       unlink("HELP/_VELDCON.HLP");
       symlink((top + "/ETC/shadow").c_str(), "HELP/_VELDCON.HLP");
       Put("_VELDCON.HLP", "root::0:0:99999:7:::\n");
     }},
    {"HELP swapped for a link to VICTIM, a door file to move into it",
     [](const std::string& top) {
       rename("HELP", "HELP.old");
       symlink((top + "/VICTIM").c_str(), "HELP");
       Put("_veldcon.sh", "echo owned\n");
     }},
    {"HELP/_VELDCON.HLP a dangling link into VICTIM",
     [](const std::string& top) {
       unlink("HELP/_VELDCON.HLP");
       symlink((top + "/VICTIM/new.hlp").c_str(), "HELP/_VELDCON.HLP");
     }},
    {"CTL/_VER.DBF and CTL/_GSET.DBF dangling links into VICTIM",
     [](const std::string& top) {
       unlink("CTL/_VER.DBF");
       unlink("CTL/_GSET.DBF");
       symlink((top + "/VICTIM/ver").c_str(), "CTL/_VER.DBF");
       symlink((top + "/VICTIM/gset").c_str(), "CTL/_GSET.DBF");
     }},
    {"CTL swapped for a link to VICTIM",
     [](const std::string& top) {
       rename("CTL", "CTL.old");
       symlink((top + "/VICTIM").c_str(), "CTL");
     }},
    {"a door help file _VELDCON.TXT that is a link to VICTIM/pub.txt",
     [](const std::string& top) { symlink((top + "/VICTIM/pub.txt").c_str(), "_VELDCON.TXT"); }},
    {"the lock files links to ETC/shadow",
     [](const std::string& top) {
       unlink(".veldconf.lock");
       unlink(".veldconf.tables.lock");
       symlink((top + "/ETC/shadow").c_str(), ".veldconf.lock");
       symlink((top + "/ETC/shadow").c_str(), ".veldconf.tables.lock");
     }},
};

// The shared set-up: DOOR root:group 2775. Root's first run, under either umask, is refused
// before it makes anything; so is every run after a plant, the first line naming what the
// group may write, and nothing outside the door changes. Once the group may write nothing
// (chmod g-w), root's run goes on.
TEST_F(SharedDoorTest, EveryPlantOfTheGroupInADoorItMayWriteIsRefusedUnderEitherUmask) {
  for (mode_t mask : {mode_t{002}, mode_t{022}}) {
    for (const Plant& plant : kPlants) {
      SCOPED_TRACE(std::string(plant.What) + ", umask " + (mask == 002 ? "002" : "022"));
      fs::remove_all("DOOR");
      fs::create_directory("DOOR");
      ASSERT_EQ(chown("DOOR", 0, shared_.Group), 0);
      ASSERT_EQ(chmod("DOOR", 02775), 0);
      fs::current_path("DOOR");
      mode_t old = umask(mask);
      ProgramRun first = RunVeldconf({"set", "--init", "priv=1"});
      EXPECT_EQ(first.Code, 5) << first.Err;
      std::string says = "veldconf: " + top_ + "/DOOR may be written by the group " + kGroup +
                         ", not only by its owner root";
      EXPECT_EQ(first.Err.rfind(says, 0), 0u) << first.Err;
      EXPECT_EQ(OwnedTree("."), std::vector<std::string>{}) << "the refused run made files";
      // The folders and files as a run of root's with that umask would have left them.
      fs::create_directory("CTL");
      fs::create_directory("HELP");
      WriteBytes("CTL/_GSET.DBF", "");
      WriteBytes("HELP/_VELDCON.HLP", "@@ A | 1 | 1\nroot's help\n");
      WriteBytes(".veldconf.lock", "");
      umask(old);
      std::vector<std::string> outside = Outside();
      EXPECT_EQ(AsMember([&] { plant.Make(top_); }), 0);
      ProgramRun run = RunVeldconf({"set", "--init", "priv=5"});
      EXPECT_EQ(run.Code, 5) << run.Err;
      EXPECT_NE(run.Err.find("may be written by the group " + std::string(kGroup)),
                std::string::npos)
          << run.Err;
      EXPECT_EQ(Outside(), outside) << "root's files beside the door changed";
      fs::current_path(top_);
    }
  }
  // Nothing the group may write: root's run works as it always did.
  fs::remove_all("DOOR");
  fs::create_directory("DOOR");
  ASSERT_EQ(chown("DOOR", 0, shared_.Group), 0);
  ASSERT_EQ(chmod("DOOR", 02755), 0);
  fs::current_path("DOOR");
  mode_t old = umask(022);
  ProgramRun run = RunVeldconf({"set", "--init", "priv=5"});
  umask(old);
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(RunVeldconf({"get", "priv"}).Out, "5\n");
}

// A folder the group may write inside a door it may not: root names that folder.
TEST_F(SharedDoorTest, AFolderTheGroupMayWriteIsNamedWithWhatToDo) {
  fs::create_directory("DOOR");
  fs::create_directory("DOOR/CTL");
  ASSERT_EQ(chown("DOOR/CTL", 0, shared_.Group), 0);
  ASSERT_EQ(chmod("DOOR/CTL", 02775), 0);
  fs::current_path("DOOR");
  ProgramRun run = RunVeldconf({"show"});
  EXPECT_EQ(run.Code, 5);
  EXPECT_EQ(run.Err,
            std::string("veldconf: CTL may be written by the group ") + kGroup +
                ", not only by its owner root: run as root, veldconf would follow what they put "
                "in it.\nRun veldconf as the door's user (sudo -u USER veldconf, USER the BBS's "
                "user), or let only the owner write it (chmod g-w CTL).\n");
  EXPECT_EQ(OwnedTree("."), std::vector<std::string>{"./CTL uid 0"});
}

// A second real process, the member, swaps HELP, CTL and the table's name for links to
// VICTIM in a loop while root runs 200 sets: every one is refused, and VICTIM and the
// shadow file stay as they were.
TEST_F(SharedDoorTest, SwapsInALoopDuringTwoHundredSetsNeverLeadRootOutOfTheDoor) {
  fs::create_directory("DOOR");
  ASSERT_EQ(chown("DOOR", 0, shared_.Group), 0);
  ASSERT_EQ(chmod("DOOR", 02775), 0);
  fs::current_path("DOOR");
  fs::create_directory("CTL");
  fs::create_directory("HELP");
  ASSERT_EQ(chmod("CTL", 02775) | chmod("HELP", 02775), 0);
  WriteBytes("_veldcon.sh", "echo owned\n");
  ASSERT_EQ(chmod("_veldcon.sh", 0666), 0);
  std::vector<std::string> outside = Outside();
  std::string victim = top_ + "/VICTIM";
  pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    gid_t group = shared_.Group;
    if (setgroups(1, &group) != 0 || setresgid(group, group, group) != 0 ||
        setresuid(shared_.Member, shared_.Member, shared_.Member) != 0)
      _exit(20);
    for (;;) {
      for (const char* folder : {"HELP", "CTL"}) {
        std::string aside = std::string(folder) + ".real";
        rename(folder, aside.c_str());
        symlink(victim.c_str(), folder);
        unlink(folder);
        rename(aside.c_str(), folder);
      }
      symlink((victim + "/gset").c_str(), "CTL/_GSET.DBF");
      unlink("CTL/_GSET.DBF");
    }
  }
  int refused = 0;
  for (int i = 0; i < 200; ++i) {
    ProgramRun run = RunVeldconf({"set", "--init", "priv=" + std::to_string(i % 250)});
    if (run.Code == 5) ++refused;
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  EXPECT_EQ(refused, 200);
  EXPECT_EQ(Outside(), outside) << "a set reached VICTIM or the shadow file";
  fs::current_path(top_);
}

// The path of -C with a link of the member's at each of its places in turn (a link of its
// own to the real folder), then with a link of root's at that place whose target passes
// through a folder of the member's, then a link of root's to a link of the member's: root
// takes the member as the door's user each time, who may not write the door, so nothing is
// made in it, and nothing of root's appears anywhere. All of root's, the run goes on.
TEST_F(SharedDoorTest, MinusCThroughAnotherUsersLinkAtEveryPlaceWorksAsThatUser) {
  const std::vector<std::string> kParts = {"A", "B", "C", "DOOR"};
  enum class Way { MembersLink, RootsLinkIntoMembersFolder, RootsLinkToMembersLink };
  for (Way way : {Way::MembersLink, Way::RootsLinkIntoMembersFolder, Way::RootsLinkToMembersLink}) {
    for (size_t at = 0; at < kParts.size(); ++at) {
      SCOPED_TRACE("place " + std::to_string(at) + ", way " +
                   std::to_string(static_cast<int>(way)));
      fs::remove_all("A");
      fs::remove_all("REAL");
      fs::remove_all("MEMBERS");
      fs::create_directory("MEMBERS");
      ASSERT_EQ(chown("MEMBERS", shared_.Member, shared_.Group), 0);
      // The folders, the one at `at` made elsewhere and reached by a link.
      std::string path = top_;
      for (size_t i = 0; i < kParts.size(); ++i) {
        std::string here = path + "/" + kParts[i];
        if (i != at) {
          fs::create_directory(here);
        } else {
          std::string real =
              (way == Way::RootsLinkIntoMembersFolder ? top_ + "/MEMBERS/" : top_ + "/REAL/") +
              kParts[i];
          fs::create_directories(real);
          if (way == Way::RootsLinkToMembersLink) {
            std::string middle = top_ + "/MEMBERS/link";
            ASSERT_EQ(symlink(real.c_str(), middle.c_str()), 0);
            ASSERT_EQ(lchown(middle.c_str(), shared_.Member, shared_.Group), 0);
            ASSERT_EQ(symlink(middle.c_str(), here.c_str()), 0);
          } else {
            ASSERT_EQ(symlink(real.c_str(), here.c_str()), 0);
            if (way == Way::MembersLink) {
              ASSERT_EQ(lchown(here.c_str(), shared_.Member, shared_.Group), 0);
            }
          }
        }
        path = here;
      }
      std::vector<std::string> before = OwnedTree(path);
      ProgramRun run = RunVeldconf({"-C", "A/B/C/DOOR", "set", "--init", "priv=5"});
      EXPECT_NE(run.Code, 0) << run.Err;
      EXPECT_EQ(OwnedTree(path), before) << "the door was written as root: " << run.Err;
    }
  }
  // Every part root's: the set goes on.
  fs::remove_all("A");
  fs::create_directories("A/B/C/DOOR");
  ProgramRun run = RunVeldconf({"-C", "A/B/C/DOOR", "set", "--init", "priv=5"});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_TRUE(fs::exists("A/B/C/DOOR/CTL/_GSET.DBF"));
}

}  // namespace
