// The terminal console's input side: reading and decoding keys and mouse reports, waiting
// without spinning, the clock, and the signals that the waits act on. The input half of
// the TerminalConsole class in terminal_console_impl.h; terminal_console.cpp is the other.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>

#include "platform/console/mouse_driver.h"
#include "platform/console/terminal_console_impl.h"
#include "platform/console/terminal_keys.h"
#include "platform/console/terminal_signals.h"
#include "platform/process/program_exit.h"

namespace platform {
namespace {

constexpr int kIn = STDIN_FILENO;
constexpr size_t kMostBytesPerRead = 64 * 1024;

constexpr long long kMillisPerDay = 24LL * 3600 * 1000;
// GNU screen gives a held Esc out with the next key; when that key is Esc again, screen
// holds the second one until its own key timeout (maptimeout, 300 ms by default) has passed.
// An Esc that comes this soon after another one is that same press, said twice.
constexpr long long kHeldEscRepeatMs = 700;

// A sleep towards a tick ends after this long at most and is taken again, so that a wall
// clock set forward meanwhile costs at most this much lateness.
constexpr long long kLongestSleepMs = 60 * 1000;

// Milliseconds since local midnight.
long long LocalMillisOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  long long seconds = local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
  return seconds * 1000 + now.tv_nsec / 1000000;
}

// The BIOS count runs at 18.2 ticks a second and has kTicksPerDay of them from midnight
// to midnight, so a deadline past midnight comes round like any other.
uint32_t TicksAt(long long millis) {
  return static_cast<uint32_t>(millis * kTicksPerDay / kMillisPerDay);
}

// The first millisecond of tick `tick`, counted on from today's midnight (tomorrow's ticks
// go on past kTicksPerDay).
long long MillisOfTick(long long tick) {
  return (tick * kMillisPerDay + kTicksPerDay - 1) / kTicksPerDay;
}

}  // namespace

uint32_t TerminalConsole::Ticks() {
  return TicksAt(LocalMillisOfDay());
}

KeyDecoder& TerminalConsole::Decoder() {
  if (!decoder_) {
    if (profile_.KeysUnread) profile_.Keys = EntryKeys();
    profile_.KeysUnread = false;
    decoder_.emplace(BuildKeyTable(profile_.Keys), utf8_);
  }
  return *decoder_;
}

int TerminalConsole::SleepMillis(std::optional<uint32_t> until) const {
  long long wait = -1;
  if (until) {
    long long millis = LocalMillisOfDay();
    uint32_t now = TicksAt(millis);
    uint32_t ticks = TicksUntil(now, *until);
    if (ticks == 0) return 0;
    wait = std::min(MillisOfTick(static_cast<long long>(now) + ticks) - millis, kLongestSleepMs);
  }
  if (DecoderWaiting() && waiting_since_ >= 0) {
    long long rest = std::max(waiting_since_ + esc_delay_ms_ - MonotonicMillis(), 0LL);
    wait = wait < 0 ? rest : std::min(wait, rest);
  }
  return static_cast<int>(std::max(wait, -1LL));
}

void TerminalConsole::HandleSignals() {
  if (!started_ || shut_down_) return;
  PendingSignals pending = TakeSignals();
  if (pending.Stop) {
    // Stopped from outside: the shell gets its terminal back while the program sleeps.
    GiveTerminalBack();
    StopProcess();
    TakeSignals();
    pending.Continue = true;
  }
  if (pending.Continue) {
    // Whoever had the terminal meanwhile may have changed its modes and screen.
    GiveTerminalBack();
    TakeTerminal();
    Repaint();
  } else if (pending.Resize) {
    Repaint();
  }
  if (pending.End != 0) throw ProgramExit{128 + pending.End, pending.End};
  // A hang-up that the program's starter ignores (nohup, trap '' HUP) ends it all the same,
  // with the hang-up's exit code: with no terminal left, every wait would return at once
  // for ever, holding the door.
  if (hung_up_) throw ProgramExit{128 + SIGHUP};
}

void TerminalConsole::DropHeldEscRepeats(size_t from, long long now) {
  if (!profile_.HoldsLoneEsc || !mouse_reporting_) return;
  for (size_t i = from; i < input_.size();) {
    const TerminalInput& in = input_[i];
    bool esc = in.Type == TerminalInput::Kind::Key && in.Key == CharacterKey(27);
    if (!esc) {
      last_esc_at_ = -1;
      ++i;
    } else if (last_esc_at_ >= 0 && now - last_esc_at_ <= kHeldEscRepeatMs) {
      input_.erase(input_.begin() + static_cast<long>(i));
      last_esc_at_ = -1;
    } else {
      last_esc_at_ = now;
      ++i;
    }
  }
}

void TerminalConsole::ReadInput(int timeout_ms) {
  // The replies the terminal still owes are no keys: until they are in, and the keys typed
  // before them taken, nothing is read as one.
  bool answers_due = answers_due_;
  if (!AwaitAnswers(timeout_ms < 0 ? LLONG_MAX : MonotonicMillis() + timeout_ms)) return;
  // Keys typed before the replies came are there now: the caller takes them before it
  // waits again (and reckons that wait with a sequence they leave begun).
  if (answers_due && (!input_.empty() || DecoderWaiting())) return;
  pollfd fds[2] = {{kIn, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  int count = fds[1].fd >= 0 ? 2 : 1;
  int ready = poll(fds, static_cast<nfds_t>(count), timeout_ms);
  bool got = false;
  if (ready > 0 && fds[0].revents != 0) {
    // At most a bounded amount per call: a terminal that keeps sending (a paste, a stuck
    // key, a flood) must not hold off the keys already read, nor the signals that the
    // caller acts on between keys.
    char bytes[4096];
    for (size_t taken = 0; taken < kMostBytesPerRead;) {
      ssize_t n = read(kIn, bytes, sizeof bytes);
      if (n > 0) {
        Decoder().Feed(std::string_view(bytes, static_cast<size_t>(n)));
        taken += static_cast<size_t>(n);
        got = true;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // Readable but nothing to read: the terminal has hung up.
      if (!got) {
        raise(SIGHUP);
        hung_up_ = true;
      }
      break;
    }
  }
  long long now = MonotonicMillis();
  size_t decoded_from = input_.size();
  if (got) {
    Decoder().Decode(false, input_);
    waiting_since_ = DecoderWaiting() ? now : -1;
  } else if (DecoderWaiting() && now - waiting_since_ >= esc_delay_ms_) {
    Decoder().Decode(true, input_);
    waiting_since_ = DecoderWaiting() ? now : -1;
  }
  DropHeldEscRepeats(decoded_from, now);
  // While the notice asks for a larger window the screens cannot be seen: what is typed
  // or clicked then would act on a field nobody sees, so it goes unread.
  if (view_.TooSmall) input_.clear();
}

void TerminalConsole::TypedAhead(const std::string& bytes) {
  if (bytes.empty()) return;
  Decoder().Feed(bytes);
  Decoder().Decode(false, input_);
  waiting_since_ = DecoderWaiting() ? MonotonicMillis() : -1;
}

bool TerminalConsole::TakeHead() {
  if (input_.empty()) return false;
  TerminalInput& head = input_.front();
  shift_ = head.Shift;
  if (head.Type == TerminalInput::Kind::Key) return true;
  MouseReport report = head.Mouse;
  report.Col = std::clamp(report.Col, 1, kScreenColumns);
  report.Row = std::clamp(ScreenRowOf(view_, report.Row), 1, rows_);  // rows shift with the view
  input_.pop_front();
  MouseDriverFeed(report);  // one report per poll, so a press and its release never merge
  return false;
}

bool TerminalConsole::KeyReady() {
  HandleSignals();
  if (input_.empty()) ReadInput(0);
  return TakeHead();
}

void TerminalConsole::WaitForInput(std::optional<uint32_t> until) {
  HandleSignals();
  if (!input_.empty()) return;
  int sleep = SleepMillis(until);
  if (sleep == 0) return;
  Flush();
  ReadInput(sleep);
  HandleSignals();
}

BiosKey TerminalConsole::PeekKey() {
  if (input_.empty() || input_.front().Type != TerminalInput::Kind::Key) return BiosKey{};
  return input_.front().Key.Key;
}

BiosKey TerminalConsole::ReadKey() {
  BiosKey key = PeekKey();
  if (!input_.empty() && input_.front().Type == TerminalInput::Kind::Key) {
    shift_ = input_.front().Shift;
    input_.pop_front();
  }
  return key;
}

void TerminalConsole::Delay(unsigned ms) {
  Flush();
  long long until = MonotonicMillis() + ms;
  for (;;) {
    HandleSignals();
    long long left = until - MonotonicMillis();
    if (left <= 0) return;
    // Only the signal pipe: keys typed meanwhile wait in the terminal for the next poll.
    pollfd wake{SignalWakeFd(), POLLIN, 0};
    poll(&wake, wake.fd >= 0 ? 1 : 0, static_cast<int>(std::min(left, 1000LL)));
  }
}

}  // namespace platform
