// A set of both settings tables killed by SIGKILL at random moments of its save, many times
// over: the next reader (get, which writes nothing) always sees both tables of one set,
// the old or the new, and the next set completes what a kill left, so that in the end the
// door holds no scratch file and no record of a save.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/save_intent.h"
#include "platform/storage/staged_file.h"
#include "program_runs.h"
#include "table_test_support.h"

namespace {

constexpr int kKilledSets = 300;

// The pairs of set number `n`: the global table and the questionnaire both change.
std::vector<std::string> SetArgs(int n) {
  return {"set", "priv=" + std::to_string(n % 256), "a.text=Set " + std::to_string(n)};
}

// Starts veldconf set number `n`, its outputs to /dev/null, without waiting for it.
pid_t StartSet(int n) {
  std::vector<std::string> args = SetArgs(n);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(VELDCONF_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

std::string Get(const std::string& key) {
  ProgramRun run = RunVeldconf({"get", key});
  return run.Code == 0 ? run.Out : "exit " + std::to_string(run.Code) + ": " + run.Err;
}

// What a reader sees: the number of the set whose privilege level and label it read, each
// alone, as "priv of N / label of M".
struct Seen {
  std::string Priv, Label;
  bool Is(int n) const {
    return Priv == std::to_string(n % 256) + "\n" && Label == "Set " + std::to_string(n) + "\n";
  }
};

TEST(KilledSets, TheReaderAfterAKillSeesBothTablesOfOneSetAndTheNextSetCompletesIt) {
  ScratchDirectory door;
  std::vector<std::string> first = SetArgs(0);
  first.insert(first.begin() + 1, "--init");
  ASSERT_EQ(RunVeldconf(first).Code, 0);
  // How long a set takes here, so that the kills fall all over it.
  auto start = std::chrono::steady_clock::now();
  constexpr int kTimed = 5;
  for (int n = 1; n <= kTimed; ++n) ASSERT_EQ(RunVeldconf(SetArgs(n)).Code, 0);
  const auto took = (std::chrono::steady_clock::now() - start) / kTimed;
  const long longest = std::chrono::duration_cast<std::chrono::microseconds>(took).count() * 3 / 2;

  std::random_device seed;
  const unsigned seedValue = seed();
  std::mt19937 random(seedValue);
  std::uniform_int_distribution<long> delay(0, std::max(longest, 1L));
  int held = kTimed;  // the set the door holds as readers see it
  int sawNew = 0, sawOld = 0;
  for (int n = kTimed + 1; n <= kTimed + kKilledSets; ++n) {
    pid_t set = StartSet(n);
    ASSERT_GT(set, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(set, SIGKILL);
    waitpid(set, nullptr, 0);
    Seen seen{Get("priv"), Get("a.text")};
    if (seen.Is(n)) {
      held = n, ++sawNew;
    } else if (seen.Is(held)) {
      ++sawOld;
    } else {
      FAIL() << "after set " << n << " was killed (seed " << seedValue << "), a reader saw priv "
             << seen.Priv << " and label " << seen.Label << " (set " << held << " or " << n
             << " expected)";
    }
  }
  std::printf("%d kills, %d before the save took effect, %d after (seed %u)\n", kKilledSets, sawOld,
              sawNew, seedValue);

  ProgramRun last = RunVeldconf(SetArgs(held + 1));
  ASSERT_EQ(last.Code, 0) << last.Err;
  EXPECT_TRUE((Seen{Get("priv"), Get("a.text")}.Is(held + 1)));
  EXPECT_EQ(RunVeldconf({"check"}).Code, 0);
  for (const std::string& name : Listing("CTL")) {
    EXPECT_FALSE(platform::IsStagedName(name)) << "CTL/" << name << " left";
    EXPECT_NE(name, platform::kSaveIntentFile) << "a record of a save left";
  }
}

}  // namespace
