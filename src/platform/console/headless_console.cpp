#include "platform/console/headless_console.h"

#include <algorithm>
#include <memory>

#include "platform/console/mouse_driver.h"

namespace platform {

HeadlessConsole::HeadlessConsole(HeadlessOptions options)
    : options_(options),
      cells_(static_cast<size_t>(kScreenColumns * options.Rows)),
      millis_(options.StartMillis),
      idle_since_(options.StartMillis) {
  display_ = DisplayFor(options.Color, options.Rows);
  cursor_shape_ = display_.StartCursor;
}

void HeadlessConsole::PushKey(uint8_t ch, uint8_t scan) {
  script_.push_back({ItemKind::Key, BiosKey{ch, scan}, {}, 0, {}});
}

void HeadlessConsole::PushExtended(uint8_t scan) {
  PushKey(0, scan);
}

void HeadlessConsole::PushText(const std::string& text) {
  for (unsigned char c : text) PushKey(c, 0);
}

void HeadlessConsole::PushMouse(uint8_t buttons, int col, int row) {
  script_.push_back({ItemKind::Mouse, {}, MouseReport{buttons, col, row}, 0, {}});
}

void HeadlessConsole::PushClick(int col, int row) {
  PushMouse(1, col, row);
  PushMouse(0, col, row);
}

void HeadlessConsole::PushPause(unsigned ms) {
  script_.push_back({ItemKind::Pause, {}, {}, ms, {}});
}

void HeadlessConsole::PushCapture(std::function<void()> look) {
  script_.push_back({ItemKind::Capture, {}, {}, 0, std::move(look)});
}

const Cell& HeadlessConsole::At(int col, int row) const {
  return cells_[static_cast<size_t>((row - 1) * kScreenColumns + (col - 1))];
}

std::string HeadlessConsole::Text(int col, int row, int count) const {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(At(col + i, row).Char);
  return text;
}

std::string HeadlessConsole::RowText(int row) const {
  return Text(1, row, kScreenColumns);
}

void HeadlessConsole::SetCursorPos(int col0, int row0) {
  cursor_col_ = col0;
  cursor_row_ = row0;
}

uint32_t HeadlessConsole::Ticks() {
  return static_cast<uint32_t>(static_cast<uint64_t>(millis_) * kTicksPerTenSeconds / 10000) %
         kTicksPerDay;
}

bool HeadlessConsole::PauseOver() {
  if (!pausing_) {
    pausing_ = true;
    pause_until_ = millis_ + script_.front().Ms;
  }
  return millis_ >= pause_until_;
}

bool HeadlessConsole::Advance() {
  while (!script_.empty()) {
    Item& head = script_.front();
    switch (head.Kind) {
      case ItemKind::Key:
        return true;
      case ItemKind::Mouse: {
        MouseReport report = head.Mouse;
        script_.pop_front();
        MouseDriverFeed(report);
        return false;  // one report per poll, so no press and release ever merge
      }
      case ItemKind::Capture: {
        std::function<void()> look = std::move(head.Look);
        script_.pop_front();
        look();
        break;
      }
      case ItemKind::Pause:
        if (!PauseOver()) return false;
        pausing_ = false;
        script_.pop_front();
        break;
    }
  }
  return false;
}

bool HeadlessConsole::InputAtHead() {
  return !script_.empty() && (script_.front().Kind != ItemKind::Pause || PauseOver());
}

void HeadlessConsole::PassTime(uint64_t millis) {
  if (pausing_) millis = std::min<uint64_t>(millis, pause_until_);
  millis_ = static_cast<uint32_t>(std::max<uint64_t>(millis, millis_));
  if (script_.empty() && millis_ - idle_since_ > options_.IdleLimitMillis) throw ScriptExhausted{};
}

bool HeadlessConsole::KeyReady() {
  size_t before = script_.size();
  bool ready = Advance();
  if (ready || script_.size() != before) {
    empty_polls_ = 0;
    idle_since_ = millis_;
    return ready;
  }
  // Waiting loops poll once or twice and then wait. One that keeps polling would spin on
  // a terminal and hang here: it is counted, and its clock moves on by about a tick.
  if (++empty_polls_ > 2) {
    ++spinning_polls_;
    PassTime(uint64_t{millis_} + 55);
  }
  return false;
}

void HeadlessConsole::WaitForInput(std::optional<uint32_t> until) {
  if (InputAtHead()) {
    empty_polls_ = 0;
    return;
  }
  uint64_t target = uint64_t{idle_since_} + options_.IdleLimitMillis + 1;
  if (until) {
    uint32_t ticks = TicksUntil(Ticks(), *until);
    // No sleep: a loop that keeps waiting for a tick that has come spins, and its polls
    // count on as the polls of any spinning loop do.
    if (ticks == 0) return;
    // The first millisecond of that tick, on the clock that Ticks() reads.
    uint64_t tick = uint64_t{millis_} * kTicksPerTenSeconds / 10000 + ticks;
    target = (tick * 10000 + kTicksPerTenSeconds - 1) / kTicksPerTenSeconds;
  } else if (!script_.empty()) {
    target = pause_until_;  // the head is a pause, begun by InputAtHead
  }
  empty_polls_ = 0;
  ++sleeps_;
  PassTime(target);
}

BiosKey HeadlessConsole::PeekKey() {
  Advance();
  return script_.empty() || script_.front().Kind != ItemKind::Key ? BiosKey{} : script_.front().Key;
}

BiosKey HeadlessConsole::ReadKey() {
  BiosKey key = PeekKey();
  if (!script_.empty() && script_.front().Kind == ItemKind::Key) script_.pop_front();
  empty_polls_ = 0;
  idle_since_ = millis_;
  return key;
}

HeadlessConsole& InstallHeadless(HeadlessOptions options) {
  auto console = std::make_unique<HeadlessConsole>(options);
  HeadlessConsole& ref = *console;
  InstallConsole(std::move(console));
  return ref;
}

}  // namespace platform
