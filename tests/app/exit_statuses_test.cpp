// The exit statuses: each status the program can end with means one thing. Every number
// the error layer knows (a stopping error ends with its exit code), every status of the
// program's own, and every DOS number a failed lock or -C gives are put in one table; no
// two meanings may share a status. The help text, the manual page and doc/commands.md list
// the program's own statuses.
#include "app/exit_statuses.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "errors/errors.h"
#include "platform/storage/door_lock.h"
#include "platform/storage/dos_files.h"

namespace {

std::string ErrorMeaning(uint16_t number) {
  return number < errors::kErrorBeyondExitCodes ? "error " + std::to_string(number)
                                                : "an error numbered above 254";
}

std::string FileText(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ExitStatuses, NoTwoMeaningsShareAStatus) {
  std::map<int, std::set<std::string>> meanings;
  for (uint16_t number : errors::ErrorNumbers()) {
    int code = errors::ExitCodeFor(number);
    EXPECT_NE(code, app::kExitDone) << "error " << number << " ends as a success";
    meanings[code].insert(ErrorMeaning(number));
  }
  // The door lock and -C end with the DOS number of the host's reason: one the errors know.
  for (int hostErrno = 1; hostErrno < 134; ++hostErrno) {
    for (uint16_t fallback : {kPathNotFound, kFileAccessDenied}) {
      uint16_t number = platform::DosErrorFor(hostErrno, fallback);
      EXPECT_NE(errors::ErrorText(number), "Undefined error") << "errno " << hostErrno;
      meanings[errors::ExitCodeFor(number)].insert(ErrorMeaning(number));
    }
  }
  for (const app::ExitStatus& status : app::OwnExitStatuses()) {
    if (status.Code == platform::kDoorBusyExitCode) {
      // A door held by another copy is the DOS lock violation, the same meaning.
      EXPECT_EQ(errors::ErrorText(33), "File lock violation");
      continue;
    }
    // A shell reports an end by signal n as 128 + n.
    EXPECT_LT(status.Code, 129) << status.Meaning;
    EXPECT_EQ(meanings.count(status.Code), 0u)
        << status.Code << " (" << status.Meaning << ") is also " << *meanings[status.Code].begin();
    meanings[status.Code].insert(status.Meaning);
  }
  for (const auto& [code, said] : meanings) {
    EXPECT_EQ(said.size(), 1u) << "status " << code << " means " << *said.begin() << " and "
                               << *said.rbegin();
    EXPECT_LE(code, 255) << "no exit status holds " << code;
  }
}

TEST(ExitStatuses, TheHelpTheManualAndTheGuideListEachOwnStatus) {
  const std::string usage = app::ExitStatusUsage();
  const std::string manual = FileText(VELDCONF_SOURCE_DIR "/doc/veldconf.1");
  const std::string guide = FileText(VELDCONF_SOURCE_DIR "/doc/commands.md");
  size_t manualTable = manual.find(".SH EXIT STATUS");
  ASSERT_NE(manualTable, std::string::npos);
  for (const app::ExitStatus& status : app::OwnExitStatuses()) {
    const std::string code = std::to_string(status.Code);
    EXPECT_NE(usage.find("\n  " + code + " "), std::string::npos) << code << " in set --help";
    EXPECT_NE(manual.find("\n.B " + code + "\n", manualTable), std::string::npos)
        << code << " in veldconf(1)";
    EXPECT_NE(guide.find("\n| " + code + " | "), std::string::npos)
        << code << " in doc/commands.md";
  }
}

}  // namespace
