#include "platform/console/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace platform {
namespace {

constexpr int kNoteSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kAllCount = std::size(kNoteSignals) + std::size(kCrashSignals);

volatile sig_atomic_t end_signal = 0;
volatile sig_atomic_t stop_signal = 0;
volatile sig_atomic_t continue_signal = 0;
volatile sig_atomic_t resize_signal = 0;
int wake_pipe[2] = {-1, -1};
bool installed = false;
struct sigaction previous[kAllCount];

// What the crash handler writes, set up beforehand: it may not allocate.
char crash_bytes[512];
size_t crash_length = 0;
int crash_fd = -1;
int crash_modes_fd = -1;
termios crash_modes;

void Wake() {
  int saved = errno;
  char byte = 1;
  if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], &byte, 1);
  errno = saved;
}

void NoteSignal(int sig) {
  switch (sig) {
    case SIGTSTP:
      stop_signal = 1;
      break;
    case SIGCONT:
      continue_signal = 1;
      break;
    case SIGWINCH:
      resize_signal = 1;
      break;
    default:
      if (end_signal == 0) end_signal = sig;
  }
  Wake();
}

void CrashSignal(int sig) {
  // Only async-signal-safe calls here. The handler was reset to the default on entry, so
  // raising the signal again ends the process as it would have ended.
  if (crash_fd >= 0) {
    (void)!write(crash_fd, crash_bytes, crash_length);
    tcsetattr(crash_modes_fd, TCSAFLUSH, &crash_modes);
  }
  raise(sig);
}

void Install(size_t index, int sig, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, &previous[index]);
}

}  // namespace

void InstallTerminalSignals(int out_fd, int modes_fd, const std::string& restore,
                            const termios& modes) {
  if (installed) RemoveTerminalSignals();
  crash_length = std::min(restore.size(), sizeof crash_bytes);
  std::memcpy(crash_bytes, restore.data(), crash_length);
  crash_modes = modes;
  crash_fd = out_fd;
  crash_modes_fd = modes_fd;
  if (pipe(wake_pipe) == 0) {
    for (int end : wake_pipe) {
      fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
      fcntl(end, F_SETFD, FD_CLOEXEC);
    }
  }
  end_signal = 0;
  stop_signal = 0;
  continue_signal = 0;
  resize_signal = 0;
  size_t index = 0;
  // SA_RESTART is left out on purpose: a signal must end the wait in poll.
  for (int sig : kNoteSignals) Install(index++, sig, &NoteSignal, 0);
  for (int sig : kCrashSignals) Install(index++, sig, &CrashSignal, SA_RESETHAND | SA_NODEFER);
  installed = true;
}

void RemoveTerminalSignals() {
  if (!installed) return;
  size_t index = 0;
  for (int sig : kNoteSignals) sigaction(sig, &previous[index++], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &previous[index++], nullptr);
  for (int& end : wake_pipe) {
    if (end >= 0) close(end);
    end = -1;
  }
  crash_fd = -1;
  installed = false;
}

int SignalWakeFd() {
  return wake_pipe[0];
}

PendingSignals TakeSignals() {
  char drain[64];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], drain, sizeof drain) > 0) {
  }
  PendingSignals pending;
  pending.End = end_signal;
  end_signal = 0;
  pending.Stop = stop_signal != 0;
  pending.Continue = continue_signal != 0;
  pending.Resize = resize_signal != 0;
  stop_signal = 0;
  continue_signal = 0;
  resize_signal = 0;
  return pending;
}

void StopProcess() {
  struct sigaction action, mine;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, &mine);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
}

}  // namespace platform
