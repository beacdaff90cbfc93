// The real system calls of a save, as strace records them: every file that a rename puts in
// place was flushed under its scratch name before the rename, and the directory it was
// renamed in was flushed after it. The fault injector proves the order through the storage
// seam; this proves that the POSIX file system behind it really makes the calls.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "program_runs.h"
#include "table_test_support.h"

namespace fs = std::filesystem;

namespace {

// One traced call that a save's order depends on.
struct Call {
  enum Kind { Flush, Rename } What;
  std::string Path;  // Flush: the file or directory flushed; Rename: where the file went
  std::string From;  // Rename: the name it had
};

std::string Joined(const std::string& dir, const std::string& name) {
  fs::path path = name.empty() || name[0] != '/' ? fs::path(dir) / name : fs::path(name);
  return path.lexically_normal().string();
}

// The flushes and the renames that succeeded, in order, from strace -y's log; names that
// are relative to no descriptor are relative to `cwd`.
std::vector<Call> CallsOf(const std::string& log, const std::string& cwd) {
  static const std::regex flush(R"re(f(?:data)?sync\(\d+<([^>]*)>\)\s*= 0)re");
  static const std::regex rename(R"re(\brename\("([^"]*)", "([^"]*)"\)\s*= 0)re");
  static const std::regex renameAt(
      R"re(renameat2?\([^<,]*<([^>]*)>, "([^"]*)", [^<,]*<([^>]*)>, "([^"]*)"[^)]*\)\s*= 0)re");
  std::vector<Call> calls;
  std::ifstream in(log);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, flush)) {
      calls.push_back({Call::Flush, fs::path(m[1].str()).lexically_normal().string(), ""});
    } else if (std::regex_search(line, m, rename)) {
      calls.push_back({Call::Rename, Joined(cwd, m[2]), Joined(cwd, m[1])});
    } else if (std::regex_search(line, m, renameAt)) {
      calls.push_back({Call::Rename, Joined(m[3], m[4]), Joined(m[1], m[2])});
    }
  }
  return calls;
}

// Checks the order around every rename of `calls`; returns the names renamed into place.
std::vector<std::string> CheckOrder(const std::vector<Call>& calls) {
  std::vector<std::string> placed;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].What != Call::Rename) continue;
    const Call& r = calls[i];
    bool flushedBefore = false, dirFlushedAfter = false;
    for (size_t j = 0; j < i; ++j)
      flushedBefore = flushedBefore || (calls[j].What == Call::Flush && calls[j].Path == r.From);
    const std::string dir = fs::path(r.Path).parent_path().string();
    for (size_t j = i + 1; j < calls.size(); ++j)
      dirFlushedAfter = dirFlushedAfter || (calls[j].What == Call::Flush && calls[j].Path == dir);
    EXPECT_TRUE(flushedBefore) << r.From << " was renamed to " << r.Path << " unflushed";
    EXPECT_TRUE(dirFlushedAfter) << dir << " was not flushed after the rename to " << r.Path;
    placed.push_back(fs::path(r.Path).filename().string());
  }
  return placed;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(TracedSave, EveryFileIsFlushedBeforeItsRenameAndItsDirectoryAfter) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace is missing (scripts/ensure-deps test installs it)";
  ScratchDirectory door;
  if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace here (ptrace refused)";
  const std::string cwd = fs::canonical(".").string();
  auto traced = [&](const std::string& args) {
    // LeakSanitizer cannot run under ptrace: a sanitized build's leak check is left out.
    std::string command =
        "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -e "
        "trace=openat,fsync,fdatasync,rename,renameat,"
        "renameat2 -o trace.log " VELDCONF_PROGRAM " " +
        args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << args;
    std::vector<Call> calls = CallsOf("trace.log", cwd);
    fs::remove("trace.log");
    return calls;
  };
  // The first run makes the tables and copies the shipped help, each renamed into place.
  std::vector<std::string> made = CheckOrder(traced("set --init priv=5"));
  for (const char* table : {"_VER.DBF", "_GSET.DBF", "_FSET.DBF"})
    EXPECT_TRUE(Has(made, table)) << table << " was not made by a rename";
  // A set of both tables: the copies, the record of the renames, the renames.
  std::vector<std::string> saved = CheckOrder(traced("set priv=6 a.text=Traced"));
  for (const char* table : {"_GSET.DBF", "_FSET.DBF"})
    EXPECT_TRUE(Has(saved, table)) << table << " was not saved by a rename";
  EXPECT_EQ(RunVeldconf({"get", "a.text"}).Out, "Traced\n");
}

}  // namespace
