// What a save cannot keep of a table is never lost in silence. Root runs set in a door of
// nobody's, so it works as nobody, who may not give a file to root, to a group nobody is not
// in, or a trusted.* or security.* attribute, and whose new file takes one name alone: each
// such table is refused before anything is written, naming the table, what would be lost
// and what to do; what nobody may keep (a user.* attribute, an ACL) is kept.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runs.h"
#include "table_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

int Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

std::string OutputOf(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char block[4096];
  while (size_t n = fread(block, 1, sizeof block, pipe)) out.append(block, n);
  pclose(pipe);
  return out;
}

// What a save must keep of a table (Kept), and what it changes (its bytes and its inode).
struct TableFile {
  std::string Kept;  // mode, owner, group, number of names, attributes, ACL
  std::string Bytes;
  ino_t Inode = 0;
  bool operator==(const TableFile&) const = default;
};

TableFile StateOf(const char* path) {
  struct stat st {};
  lstat(path, &st);
  return {"mode " + std::to_string(st.st_mode) + " owner " + std::to_string(st.st_uid) + ":" +
              std::to_string(st.st_gid) + " names " + std::to_string(st.st_nlink) + "\n" +
              OutputOf(std::string("getfattr -d -m - --absolute-names ") + path) +
              OutputOf(std::string("getfacl --omit-header ") + path),
          ReadBytes(path), st.st_ino};
}

struct LossCase {
  const char* What;
  const char* Make;    // the shell command that gives CTL/_GSET.DBF what is to be kept
  const char* Lost;    // what the refusal names; null when the save keeps it
  const char* Remedy;  // a part of the remedy line
};

const LossCase kCases[] = {
    {"a group nobody is not in", "chgrp root CTL/_GSET.DBF", "its group root in a save as nobody",
     "chgrp CTL/_GSET.DBF to a group of nobody's, or add nobody to the group root"},
    {"root as its owner, writable through an ACL",
     "chown root:root CTL/_GSET.DBF && chmod 0640 CTL/_GSET.DBF && "
     "setfacl -m u:nobody:rw CTL/_GSET.DBF",
     "its owner root and its group root in a save as nobody",
     "run veldconf as root, or chown nobody CTL/_GSET.DBF"},
    {"a trusted attribute", "setfattr -n trusted.x -v 1 CTL/_GSET.DBF",
     "its attribute trusted.x in a save as nobody", "setfattr -x trusted.x CTL/_GSET.DBF"},
    {"a security attribute", "setfattr -n security.x -v 1 CTL/_GSET.DBF",
     "its attribute security.x in a save as nobody", "setfattr -x security.x CTL/_GSET.DBF"},
    {"a second name", "ln CTL/_GSET.DBF CTL/GSET.LNK", "its other names (it has 2, hard links)",
     "give it one name"},
    {"a user attribute", "setfattr -n user.x -v kept CTL/_GSET.DBF", nullptr, nullptr},
    {"an ACL", "setfacl -m u:daemon:r CTL/_GSET.DBF", nullptr, nullptr},
};

TEST(SaveLosses, WhatASaveCannotKeepRefusesItAndWhatItCanIsKept) {
  if (geteuid() != 0) GTEST_SKIP() << "a door of nobody's and root are needed: run as root";
  if (Shell("command -v setfattr && command -v setfacl && command -v getfattr") != 0)
    GTEST_SKIP() << "setfattr, getfattr and setfacl (packages attr, acl) are missing";
  for (const LossCase& c : kCases) {
    SCOPED_TRACE(c.What);
    ScratchDirectory door;
    ASSERT_EQ(RunVeldconf({"set", "--init", "priv=1", "a.text=Before"}).Code, 0);
    for (const auto& entry : fs::recursive_directory_iterator("."))
      ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    ASSERT_EQ(lchown(".", kNobody, kNobody), 0);
    if (Shell(c.Make) != 0) {
      // A file system without ACLs, or without that kind of attribute, has nothing to keep.
      std::printf("skipped %s: \"%s\" failed here\n", c.What, c.Make);
      continue;
    }
    const TableFile before = StateOf("CTL/_GSET.DBF");
    const std::string fields = ReadBytes("CTL/_FSET.DBF");
    const std::vector<std::string> listing = Listing("CTL");
    ProgramRun set = RunVeldconf({"set", "priv=5", "a.text=After"});
    if (c.Lost == nullptr) {
      EXPECT_EQ(set.Code, 0) << set.Err;
      EXPECT_EQ(RunVeldconf({"get", "priv"}).Out, "5\n");
      TableFile after = StateOf("CTL/_GSET.DBF");
      EXPECT_NE(after.Inode, before.Inode) << "a new file takes the table's place";
      EXPECT_EQ(after.Kept, before.Kept);
      continue;
    }
    EXPECT_EQ(set.Code, 5) << set.Err;
    // The report's lines fit 80 columns: a long message is broken at its blanks.
    for (size_t at = 0, end; at < set.Err.size(); at = end + 1) {
      end = set.Err.find('\n', at);
      if (end == std::string::npos) end = set.Err.size();
      EXPECT_LE(end - at, 80u) << set.Err;
    }
    std::string err = set.Err;
    for (char& c : err)
      if (c == '\n') c = ' ';
    EXPECT_NE(err.find("CTL\\_GSET.DBF would lose " + std::string(c.Lost) + "; nothing was saved"),
              std::string::npos)
        << set.Err;
    EXPECT_NE(err.find(c.Remedy), std::string::npos) << set.Err;
    // Neither table was written, nor anything left beside them.
    EXPECT_TRUE(StateOf("CTL/_GSET.DBF") == before) << "the global table was changed";
    EXPECT_EQ(ReadBytes("CTL/_FSET.DBF"), fields) << "the questionnaire was saved alone";
    EXPECT_EQ(Listing("CTL"), listing);
  }
}

}  // namespace
