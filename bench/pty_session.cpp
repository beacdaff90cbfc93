#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "terminal_text.h"

namespace bench {

using std::chrono::milliseconds;

namespace {

[[noreturn]] void ExecChild(const Launch& launch) {
  setenv("TERM", "xterm-256color", 1);
  setenv("LANG", "C.UTF-8", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  // The comparison programs read settings from the home directory; the scratch directory
  // has none, so each runs with its defaults.
  setenv("HOME", launch.directory.c_str(), 1);
  unsetenv("NO_COLOR");
  unsetenv("VELDCONF_REP");  // the first frame as every terminal gets it by default
  unsetenv("DIALOGRC");
  unsetenv("NEWT_COLORS");
  if (chdir(launch.directory.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  for (const std::string& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

}  // namespace

PtySession::PtySession(const Launch& launch) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) ExecChild(launch);
  if (pid_ < 0) std::perror("forkpty");
}

PtySession::~PtySession() {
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
  if (flags >= 0) fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  for (size_t sent = 0; master_ >= 0 && sent < keys.size() && Clock::now() < give_up;) {
    pollfd io{master_, POLLIN | POLLOUT, 0};
    if (poll(&io, 1, 100) <= 0) continue;
    if ((io.revents & POLLIN) && !ReadSome(burst.bytes, milliseconds(0))) break;
    if (io.revents & POLLOUT) {
      ssize_t n = write(master_, keys.data() + sent, keys.size() - sent);
      if (n > 0) sent += static_cast<size_t>(n);
    }
    if (io.revents & (POLLHUP | POLLERR)) break;
  }
  if (flags >= 0) fcntl(master_, F_SETFL, flags);
  if (!burst.bytes.empty()) {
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
      pid_ = -1;
      return std::chrono::duration<double>(Clock::now() - sent).count();
    }
    Discard(milliseconds(1));
  }
  return -1;  // the destructor kills it
}

long PtySession::VoluntarySwitches() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  const std::string key = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

long PtySession::Finish(const std::string& farewell_keys) {
  if (pid_ <= 0) return -1;
  Type(farewell_keys);
  int status = 0;
  rusage usage{};
  pid_t done = 0;
  for (int tries = 0; !farewell_keys.empty() && tries < 40 && done == 0; ++tries) {
    Discard(milliseconds(50));
    done = wait4(pid_, &status, WNOHANG, &usage);
  }
  if (done == 0) {
    kill(pid_, SIGTERM);
    done = wait4(pid_, &status, 0, &usage);
  }
  pid_ = -1;
  // ru_maxrss also covers the forked copy of this benchmark before exec, but that copy holds
  // little (under 2 MB without sanitizers), less than any of the programs measured.
  return done > 0 ? usage.ru_maxrss : -1;
}

}  // namespace bench
