#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "terminal_text.h"

namespace bench {

using std::chrono::milliseconds;

namespace {

// The child's environment: the harness's own, with the terminal, the locale and a home
// without settings files fixed, so that every program runs with its defaults.
std::vector<std::string> ChildEnvironment(const Launch& launch) {
  const std::vector<std::string> fixed = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                          "HOME=" + launch.directory};
  // The first frame as every terminal gets it by default (VELDCONF_REP), and no colours or
  // settings of the user's (NO_COLOR, DIALOGRC, NEWT_COLORS).
  const std::vector<std::string> dropped = {"TERM",     "LANG",         "LC_ALL",   "HOME",
                                            "NO_COLOR", "VELDCONF_REP", "DIALOGRC", "NEWT_COLORS"};
  std::vector<std::string> env = fixed;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    std::string_view name = text.substr(0, text.find('='));
    if (std::find(dropped.begin(), dropped.end(), name) == dropped.end()) env.emplace_back(text);
  }
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// The child is spawned (vfork and exec), not forked: a fork's cost grows with the harness's
// own memory, which the load figures leave at several megabytes, and would be counted in
// every program's start. It runs in a session of its own whose controlling terminal is the
// pseudo-terminal: a session leader opening a terminal gets it as its own.
PtySession::PtySession(const Launch& launch) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int slave = -1;
  char slave_name[256];
  if (openpty(&master_, &slave, slave_name, nullptr, &size) != 0) {
    std::perror("openpty");
    return;
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  std::vector<std::string> env = ChildEnvironment(launch);
  std::vector<std::string> args = launch.argv;
  std::vector<char*> envp = Pointers(env), argv = Pointers(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, launch.directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, slave_name, O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  posix_spawn_file_actions_adddup2(&actions, 0, 2);
  posix_spawn_file_actions_addclose(&actions, slave);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  started_ = Clock::now();
  int error = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(slave);
  if (error != 0) {
    pid_ = -1;
    std::fprintf(stderr, "%s: %s\n", launch.argv[0].c_str(), std::strerror(error));
  }
}

PtySession::~PtySession() {
  // Still positive only if the child has not been reaped. SIGKILL cannot be caught, and the wait
  // keeps the child from staying behind as a zombie.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtySession::ReadSome(std::string& into, milliseconds wait) {
  pollfd in{master_, POLLIN, 0};
  if (poll(&in, 1, static_cast<int>(wait.count())) <= 0) return true;
  char bytes[65536];
  ssize_t n = read(master_, bytes, sizeof bytes);
  if (n <= 0) return false;  // EIO once the child has gone
  std::string_view got(bytes, static_cast<size_t>(n));
  AnswerDeviceAttributes(got);
  size_t on = got.rfind("\x1b[?1h"), off = got.rfind("\x1b[?1l");
  if (on != got.npos || off != got.npos)
    application_cursor_ = on != got.npos && (off == got.npos || on > off);
  into.append(got);
  return true;
}

void PtySession::AnswerDeviceAttributes(std::string_view got) {
  // A request cut between two reads is found in the tail of the last one kept here.
  std::string seen = unanswered_tail_ + std::string(got);
  for (size_t at = seen.find("\x1b[c"); at != std::string::npos; at = seen.find("\x1b[c", at + 1))
    Type("\x1b[?1;2c");  // a VT100 with advanced video, as the least of terminals says
  unanswered_tail_ = seen.substr(seen.size() - std::min<size_t>(seen.size(), 2));
}

void PtySession::ReadInto(Burst& burst, const std::string& marker, milliseconds quiet,
                          Clock::time_point give_up) {
  // The marker is looked for when the output pauses, not after every read: the harness's
  // own work between two reads would hold the next one back, and a program that writes its
  // frame in more pieces would seem the slower for it.
  bool unread = false;  // bytes came that the marker has not been looked for in
  auto look = [&] {
    if (!burst.marker_seen && unread)
      burst.marker_seen = PlainText(burst.bytes).find(marker) != std::string::npos;
    unread = false;
  };
  auto last_change = Clock::now();
  while (master_ >= 0) {
    auto now = Clock::now();
    if (now >= give_up) break;
    if (now - last_change >= quiet) {
      look();
      if (burst.marker_seen) break;
    }
    size_t before = burst.bytes.size();
    auto step = std::min(quiet, std::chrono::duration_cast<milliseconds>(give_up - now));
    if (!ReadSome(burst.bytes, std::max(step, milliseconds(1)))) break;
    if (burst.bytes.size() != before) {
      last_change = burst.last_byte = Clock::now();
      unread = true;
    }
  }
  look();
}

Burst PtySession::ReadUntilQuiet(const std::string& marker, milliseconds quiet,
                                 milliseconds limit) {
  Burst burst;
  burst.marker_seen = marker.empty();
  ReadInto(burst, marker, quiet, Clock::now() + limit);
  return burst;
}

Burst PtySession::TypeAllAndRead(const std::string& keys, const std::string& marker,
                                 milliseconds quiet, milliseconds limit) {
  Burst burst;
  burst.marker_seen = marker.empty();
  auto give_up = Clock::now() + limit;
  int flags = master_ >= 0 ? fcntl(master_, F_GETFL) : -1;
  // POLLOUT promises room for some bytes, not for all the keys. A blocking write could stall here
  // while the child stalls on output nobody reads, and neither would move again.
  if (flags >= 0) fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  for (size_t sent = 0; master_ >= 0 && sent < keys.size() && Clock::now() < give_up;) {
    pollfd io{master_, POLLIN | POLLOUT, 0};
    if (poll(&io, 1, 100) <= 0) continue;
    if ((io.revents & POLLIN) && !ReadSome(burst.bytes, milliseconds(0))) break;
    if (io.revents & POLLOUT) {
      ssize_t n = write(master_, keys.data() + sent, keys.size() - sent);
      // A short write advances by what was taken; a refused one leaves `sent` alone and is tried
      // again after the next poll.
      if (n > 0) sent += static_cast<size_t>(n);
    }
    if (io.revents & (POLLHUP | POLLERR)) break;
  }
  if (flags >= 0) fcntl(master_, F_SETFL, flags);
  if (!burst.bytes.empty()) {
    // Output read while sending is stamped with the end of the sending; ReadInto replaces the time
    // if more comes.
    burst.last_byte = Clock::now();
    if (!burst.marker_seen)
      burst.marker_seen = PlainText(burst.bytes).find(marker) != std::string::npos;
  }
  ReadInto(burst, marker, quiet, give_up);
  return burst;
}

void PtySession::Type(const std::string& keys) {
  if (master_ >= 0) (void)!write(master_, keys.data(), keys.size());
}

std::string PtySession::CursorSequence(char direction) const {
  return std::string(application_cursor_ ? "\x1bO" : "\x1b[") + direction;
}

void PtySession::CursorKey(char direction) {
  Type(CursorSequence(direction));
}

void PtySession::Discard(milliseconds wait) {
  std::string ignored;
  if (master_ < 0) {
    std::this_thread::sleep_for(wait);  // nothing to read, but the caller counts on the wait
  } else if (!ReadSome(ignored, wait)) {
    // With master_ at -1, later calls neither read, write nor close this descriptor again.
    close(master_);
    master_ = -1;
  }
}

double PtySession::CpuSeconds() const {
  // schedstat counts run time in nanoseconds; stat only in clock ticks.
  std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
  unsigned long long run_ns = 0;
  if (schedstat >> run_ns) return static_cast<double>(run_ns) / 1e9;
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The program's name stands in parentheses and may hold spaces or parentheses itself, so fields
  // are counted from after the last one. The first field there is number 3, which is why the loop
  // starts at 3.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double PtySession::SecondsToEndOn(int signal, milliseconds limit) {
  if (pid_ <= 0) return -1;
  auto sent = Clock::now();
  kill(pid_, signal);
  int status = 0;
  while (Clock::now() - sent < limit) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The process id may be reused once reaped; -1 keeps Finish and the destructor from
      // signalling it.
      pid_ = -1;
      return std::chrono::duration<double>(Clock::now() - sent).count();
    }
    Discard(milliseconds(1));
  }
  return -1;  // the destructor kills it
}

long PtySession::StatusFigure(const std::string& key) const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

long PtySession::VoluntarySwitches() const {
  return StatusFigure("voluntary_ctxt_switches:");
}

long PtySession::Finish(const std::string& farewell_keys) {
  if (pid_ <= 0) return -1;
  // The peak so far, read from the kernel while the program still runs: wait4's ru_maxrss
  // would also count this benchmark's memory, which the spawned child shared until its exec.
  long peak = StatusFigure("VmHWM:");
  Type(farewell_keys);
  int status = 0;
  pid_t done = 0;
  for (int tries = 0; !farewell_keys.empty() && tries < 40 && done == 0; ++tries) {
    Discard(milliseconds(50));
    done = waitpid(pid_, &status, WNOHANG);
  }
  if (done == 0) {
    kill(pid_, SIGTERM);
    done = waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  return done > 0 ? peak : -1;
}

}  // namespace bench
