// The headless console: an in-memory screen, a script of keys, mouse reports and pauses,
// and a virtual clock that a delay or a wait for input advances at once, to the end of a
// pause or to the tick waited for. Tests drive whole screens with it in milliseconds and
// read the cells back.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace platform {

// Thrown when the program waits for input after the script has run out and the idle limit
// of virtual time has passed: a test ends instead of hanging.
struct ScriptExhausted {};

struct HeadlessOptions {
  int Rows = 25;
  bool Color = true;                       // false: a monochrome display (video mode 7)
  bool Mouse = true;                       // a pointing device answers the driver reset
  uint32_t StartMillis = 8 * 3600 * 1000;  // virtual time of day at start-up
  uint32_t IdleLimitMillis = 10 * 60 * 1000;
};

class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(HeadlessOptions options = {});

  // Script. Items are taken in order; a pause holds the items after it back until the
  // virtual clock has advanced by that many milliseconds.
  void PushKey(uint8_t ch, uint8_t scan = 0);
  void PushExtended(uint8_t scan);  // character 0 and the scan code
  void PushText(const std::string& text);
  void PushMouse(uint8_t buttons, int col, int row);
  void PushClick(int col, int row);  // left press and release at one cell
  void PushPause(unsigned ms);
  // Runs `look` when the program next polls for input at this point of the script: a test
  // reads the screen as the user would see it while the program waits.
  void PushCapture(std::function<void()> look);
  bool ScriptEmpty() const { return script_.empty(); }
  void SetShiftFlags(uint8_t flags) { shift_ = flags; }

  // Screen, counted from 1 as the system counts.
  const Cell& At(int col, int row) const;
  std::string RowText(int row) const;  // the 80 characters of a row
  std::string Text(int col, int row, int count) const;
  uint32_t Millis() const { return millis_; }
  // Waits for input that let virtual time pass: each one stands for a sleep of the real
  // program, ended by input or by the tick it asked for.
  int Sleeps() const { return sleeps_; }
  // Polls that found nothing again and again without a wait between them: a loop that
  // would spin on a real terminal. Each moves the clock on by about a tick.
  int SpinningPolls() const { return spinning_polls_; }
  int BellCount() const { return bells_; }
  const std::vector<std::string>& Farewell() const { return farewell_; }
  bool ShutDown() const { return shut_down_; }

  // Console
  DisplayInfo Display() const override { return display_; }
  int Rows() const override { return options_.Rows; }
  Cell* Video() override { return cells_.data(); }
  void SetCursorPos(int col0, int row0) override;
  int CursorCol() const override { return cursor_col_; }
  int CursorRow() const override { return cursor_row_; }
  void SetCursorShape(uint16_t shape) override { cursor_shape_ = shape; }
  uint16_t CursorShape() const override { return cursor_shape_; }
  void Bell() override { ++bells_; }
  void Flush() override {}
  bool KeyReady() override;
  BiosKey PeekKey() override;
  BiosKey ReadKey() override;
  uint8_t ShiftFlags() override { return shift_; }
  void WaitForInput(std::optional<uint32_t> until) override;
  bool MouseHardware() const override { return options_.Mouse; }
  void SetMouseReporting(bool on) override { reporting_ = on; }
  bool MouseReporting() const { return reporting_; }
  uint32_t Ticks() override;
  void Delay(unsigned ms) override { millis_ += ms; }
  void SetFarewell(const std::vector<std::string>& lines) override { farewell_ = lines; }
  void KeepTopRowInView(bool) override {}  // every row is always in view here
  void Shutdown() override { shut_down_ = true; }

 private:
  enum class ItemKind { Key, Mouse, Pause, Capture };
  struct Item {
    ItemKind Kind;
    BiosKey Key;
    MouseReport Mouse;
    unsigned Ms = 0;
    std::function<void()> Look;
  };

  // Moves the script on: ends a pause whose time has come, hands one mouse report to
  // the driver. True when a key now stands at the head.
  bool Advance();
  // The head is a pause: starts it if it has not begun; true once its time has come.
  bool PauseOver();
  // Something for the program stands at the head: a key, a report, a look, an ended pause.
  bool InputAtHead();
  // Lets virtual time pass up to `millis`, or to the end of a pause begun before it. Throws
  // ScriptExhausted when the script has run out and the idle limit has passed.
  void PassTime(uint64_t millis);

  HeadlessOptions options_;
  DisplayInfo display_;
  std::vector<Cell> cells_;
  std::deque<Item> script_;
  int cursor_col_ = 0;
  int cursor_row_ = 0;
  uint16_t cursor_shape_ = kColorCursor;
  uint8_t shift_ = 0;
  uint32_t millis_;
  uint32_t pause_until_ = 0;
  bool pausing_ = false;
  uint32_t idle_since_;
  int empty_polls_ = 0;  // polls in a row that found nothing, since the last wait
  int sleeps_ = 0;
  int spinning_polls_ = 0;
  bool reporting_ = false;
  int bells_ = 0;
  bool shut_down_ = false;
  std::vector<std::string> farewell_;
};

// Installs a fresh headless console and returns it (owned by the platform).
HeadlessConsole& InstallHeadless(HeadlessOptions options = {});

}  // namespace platform
