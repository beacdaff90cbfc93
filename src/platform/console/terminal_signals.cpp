#include "platform/console/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/process/program_exit.h"

namespace platform {
namespace {

// Signals whose default action ends the process without a core dump, and those that
// dump one. Together with SIGSTKFLT where there is one and the real-time signals (all of
// the first kind) they are every signal that can end the program, bar SIGKILL, which
// cannot be caught.
constexpr int kEndSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGPIPE, SIGALRM, SIGUSR1,
                               SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};
constexpr int kDumpSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE,  SIGILL,
                                SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};
constexpr int kNoteSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

volatile sig_atomic_t end_signal = 0;
volatile sig_atomic_t stop_signal = 0;
volatile sig_atomic_t continue_signal = 0;
volatile sig_atomic_t resize_signal = 0;
volatile sig_atomic_t terminal_taken = 0;
int wake_pipe[2] = {-1, -1};
bool installed = false;
std::vector<int> handled;         // the signals whose handlers are ours
struct sigaction previous[NSIG];  // what each of them had before, by number

// What the dumping handler writes, set up beforehand: it may not allocate. It runs on a
// stack of its own, so that a stack overflow still gives the terminal back.
char crash_bytes[512];
size_t crash_length = 0;
int crash_fd = -1;
int crash_modes_fd = -1;
termios crash_modes;
alignas(16) char crash_stack[64 * 1024];
stack_t previous_stack;
// The monotonic millisecond until which replies to a terminal query are due; 0: none.
std::atomic<long long> answers_until{0};
static_assert(std::atomic<long long>::is_always_lock_free, "read in a signal handler");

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

// Reads and drops what the terminal sends until the end of its primary device attributes
// (ESC [ ? digits and semicolons, then c), the reply it sends last, or until the replies
// are no longer waited for. Only async-signal-safe calls.
void DropDueAnswers() {
  long long until = answers_until.load(std::memory_order_relaxed);
  if (until == 0) return;
  int matched = 0;  // how much of ESC [ ? has come; 3: within the parameters that follow
  char bytes[256];
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long left = until - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
    pollfd in{crash_modes_fd, POLLIN, 0};
    if (left <= 0 || poll(&in, 1, static_cast<int>(left)) <= 0) return;
    ssize_t n = read(crash_modes_fd, bytes, sizeof bytes);
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) {
      char c = bytes[i];
      if (matched == 3 && c == 'c') return;
      if (matched == 3 && ((c >= '0' && c <= '9') || c == ';')) continue;
      bool next = (matched == 1 && c == '[') || (matched == 2 && c == '?');
      matched = next ? matched + 1 : c == '\x1b' ? 1 : 0;
    }
  }
}

void DumpSignal(int sig) {
  // Only async-signal-safe calls here. The handler was reset to the default on entry, so
  // raising the signal again ends the process as it would have ended.
  if (crash_fd >= 0 && terminal_taken != 0) {
    DropDueAnswers();
    (void)!write(crash_fd, crash_bytes, crash_length);
    tcsetattr(crash_modes_fd, TCSAFLUSH, &crash_modes);
  }
  raise(sig);
}

// Between the steps of a long piece of work that waits for nothing (a copy): a signal that
// ends the program ends it now, as the next wait for input would have.
void EndWhenSignalled() {
  int sig = end_signal;
  if (sig == 0) return;
  end_signal = 0;
  throw ProgramExit{128 + sig, sig};
}

// Takes `sig` over unless it was ignored when the program started. One call installs the
// handler and tells what was there before (some sixty signals, each a system call at every
// start, where looking first made it two); one that was ignored gets SIG_IGN back at once.
// The caller blocks the signals meanwhile: one that comes between the two calls is held,
// not caught, and setting SIG_IGN again discards it, as if it had been ignored throughout.
void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  if (sigaction(sig, &action, &previous[sig]) != 0) return;
  if (previous[sig].sa_handler == SIG_IGN) {
    sigaction(sig, &previous[sig], nullptr);
    return;
  }
  handled.push_back(sig);
}

void SetCrashBytes(const std::string& restore) {
  // A crash may come in the middle of an escape sequence: CAN ends it first (VT100 and
  // xterm drop the sequence in progress), so the restoring bytes are read as sent.
  if (restore.empty()) {
    crash_length = 0;
    return;
  }
  crash_bytes[0] = '\x18';
  crash_length = 1 + std::min(restore.size(), sizeof crash_bytes - 1);
  std::memcpy(crash_bytes + 1, restore.data(), crash_length - 1);
}

}  // namespace

void SetTerminalRestore(const std::string& restore) {
  SetCrashBytes(restore);
}

void InstallTerminalSignals(int out_fd, int modes_fd, const std::string& restore,
                            const termios& modes) {
  if (installed) RemoveTerminalSignals();
  SetCrashBytes(restore);
  crash_modes = modes;
  crash_fd = out_fd;
  crash_modes_fd = modes_fd;
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  end_signal = 0;
  stop_signal = 0;
  continue_signal = 0;
  resize_signal = 0;
  stack_t stack{};
  stack.ss_sp = crash_stack;
  stack.ss_size = sizeof crash_stack;
  sigaltstack(&stack, &previous_stack);
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  // SA_RESTART is left out on purpose: a signal must end the wait in poll.
  for (int sig : kNoteSignals) Install(sig, &NoteSignal, 0);
  for (int sig : kEndSignals) Install(sig, &NoteSignal, 0);
#ifdef SIGSTKFLT
  Install(SIGSTKFLT, &NoteSignal, 0);  // not sent by the kernel, but it ends a process too
#endif
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, &NoteSignal, 0);
  for (int sig : kDumpSignals) Install(sig, &DumpSignal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  SetEndPoll(&EndWhenSignalled);
  installed = true;
}

void RemoveTerminalSignals() {
  if (!installed) return;
  SetEndPoll(nullptr);
  for (int sig : handled) sigaction(sig, &previous[sig], nullptr);
  handled.clear();
  sigaltstack(&previous_stack, nullptr);
  for (int& end : wake_pipe) {
    if (end >= 0) close(end);
    end = -1;
  }
  crash_fd = -1;
  terminal_taken = 0;
  answers_until.store(0, std::memory_order_relaxed);
  installed = false;
}

void NoteAnswersDue(long long until) {
  answers_until.store(until, std::memory_order_relaxed);
}

void NoteTerminalTaken(bool taken) {
  terminal_taken = taken ? 1 : 0;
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
