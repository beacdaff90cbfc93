// Every name of the door that the program opens, made a FIFO or a link to one: show, get,
// check, set and the screens' start never open it. A FIFO stands for every device here: it
// is refused by the same look before the open, and unlike a device it tells whether it was
// opened, since a writer waiting on it is let through the moment a reader opens it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/process/program_exit.h"
#include "program_runs.h"
#include "table_test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kNames[] = {
    "CTL/_VER.DBF", "CTL/_GSET.DBF", "CTL/_FSET.DBF",  "HELP/_VELDCON.HLP",     "HELP/_EDITOR.HLP",
    "_VELDCON.HLP", "_EDITOR.HLP",   ".veldconf.lock", ".veldconf.tables.lock",
};

// A writer waiting on the FIFO at `path`: it ends (with 0) once something opens it to read.
pid_t WaitingWriter(const std::string& path) {
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    _exit(fd >= 0 ? 0 : 1);
  }
  return pid;
}

// True when the writer was let through; it is ended either way.
bool LetThrough(pid_t writer) {
  // The writer may be let through just as the run ends: a moment for it to leave.
  for (int i = 0; i < 10; ++i) {
    if (waitpid(writer, nullptr, WNOHANG) == writer) return true;
    usleep(2000);
  }
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  return false;
}

class FifoNames : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    ProgramRun made = RunVeldconf({"set", "--init", "priv=0"});
    ASSERT_EQ(made.Code, 0) << made.Err;
  }
};

TEST_F(FifoNames, NoCommandNorTheScreensOpenAFifoInANameOfTheDoor) {
  const std::vector<std::string> kCommands[] = {
      {"show"}, {"get", "priv"}, {"check"}, {"set", "--init", "priv=5"}, {}};
  for (const char* name : kNames) {
    for (bool link : {false, true}) {
      for (const std::vector<std::string>& command : kCommands) {
        std::string what = std::string(name) + (link ? " a link to a FIFO" : " a FIFO") + ", " +
                           (command.empty() ? "the screens' start" : command[0]);
        SCOPED_TRACE(what);
        fs::remove(name);
        fs::remove("fifo");
        std::string fifo = link ? "fifo" : name;
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
        if (link) fs::create_symlink(fs::absolute("fifo"), name);
        pid_t writer = WaitingWriter(fifo);
        if (command.empty()) {
          RunInChild([] {
            // A start stopped by an error ends here, not in the test program's own code.
            try {
              app::StartUp();
            } catch (const platform::ProgramExit& exit) {
              return exit.Code;
            }
            platform::RunExitProcs();
            return 0;
          });
        } else {
          RunVeldconf(command);
        }
        EXPECT_FALSE(LetThrough(writer)) << what << " opened the FIFO";
        fs::remove(name);
        fs::remove("fifo");
      }
    }
  }
}

}  // namespace
