// The terminal console's class, shared by its output side (terminal_console.cpp) and its
// input side (terminal_input.cpp). Only those two include it.
#pragma once

#include <termios.h>

#include <climits>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/key_decoder.h"
#include "platform/console/terminal_caps.h"
#include "platform/console/terminal_output.h"
#include "platform/console/terminal_view.h"

namespace platform {

struct TerminalSize {
  int Rows = 0;
  int Cols = 0;
};

class TerminalConsole final : public Console {
 public:
  TerminalConsole(TerminalProfile&& profile, const termios& modes, TerminalSize size, bool utf8);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Signal handlers and raw modes, then the profile's questions to the terminal; the
  // full-screen buffer is taken with the first paint (Flush), once the replies are in.
  void Start();

  DisplayInfo Display() const override { return display_; }
  int Rows() const override { return rows_; }
  Cell* Video() override { return cells_.data(); }
  void SetCursorPos(int col0, int row0) override;
  int CursorCol() const override { return cursor_col_; }
  int CursorRow() const override { return cursor_row_; }
  void SetCursorShape(uint16_t shape) override { shape_ = shape; }
  uint16_t CursorShape() const override { return shape_; }
  void Bell() override;
  void Flush() override;
  bool KeyReady() override;
  BiosKey PeekKey() override;
  BiosKey ReadKey() override;
  uint8_t ShiftFlags() override { return shift_; }
  void WaitForInput(std::optional<uint32_t> until) override;
  bool MouseHardware() const override { return profile_.Mouse; }
  void SetMouseReporting(bool on) override;
  uint32_t Ticks() override;
  void Delay(unsigned ms) override;
  void SetFarewell(const std::vector<std::string>& lines) override;
  void KeepTopRowInView(bool keep) override;
  void Shutdown() override;

 private:
  // Raw modes; the full screen is taken, and cleared, by the next ClearScreen.
  void TakeTerminal();
  // Modes, normal screen, cursor and mouse as they were; `then` is written on the normal
  // screen just before the modes go back.
  void GiveTerminalBack(const std::string& then = "");
  // Appends the bytes that clear the terminal; while the full screen is still to be taken,
  // those that take it first.
  void ClearScreen(std::string& out);
  // The terminal's replies to the questions Start sent, taken when first needed: before a
  // byte whose encoding depends on them (the colours chosen with the palette they tell),
  // before input is read (a reply is no key) and before the terminal is given back (a
  // reply that came later would be typed into the shell). Waits for them until the
  // monotonic millisecond `until` at most, and never past their own deadline; true once
  // they are taken, or none were due.
  bool AwaitAnswers(long long until = LLONG_MAX);
  // Bytes the terminal sent before the replies were in, read as keys.
  void TypedAhead(const std::string& bytes);
  std::string RestoreBytes() const;
  std::string RestoreCursorBytes() const;  // the cursor shown, in the user's shape
  void Write(const std::string& bytes);
  // Appends the bytes that make the terminal show the cells and the cursor.
  void AppendFrame(std::string& out);
  void FitView();  // the view of the program's rows that the window's size allows
  void Repaint();  // after a resize or a return from a stop: everything again
  std::string ReportOnNormalScreen();
  void DrainInput();

  // Input side.
  void HandleSignals();  // may throw ProgramExit for a signal that ends the program
  void ReadInput(int timeout_ms);
  bool TakeHead();  // true when a key stands at the head; hands one mouse report over
  void DropHeldEscRepeats(size_t from, long long now);
  // How long a wait for input may sleep: until the tick `until` (none: no limit) and, while
  // the decoder holds the start of a sequence, until the Esc delay ends it; -1 for no limit.
  int SleepMillis(std::optional<uint32_t> until) const;
  // The decoder, made from the profile's keys when the terminal first sends something: its
  // table of several hundred sequences is not needed to draw the first screen.
  KeyDecoder& Decoder();
  bool DecoderWaiting() const { return decoder_ && decoder_->Waiting(); }

  // Its Output and Glyphs are moved into writer_, which alone uses them (Caps); Output
  // then only receives the colours that the terminal's answers choose (AwaitAnswers).
  TerminalProfile profile_;
  ScreenWriter writer_;
  std::optional<KeyDecoder> decoder_;  // made by Decoder()
  termios saved_modes_;
  bool utf8_;
  DisplayInfo display_;
  int rows_;
  TerminalSize size_;
  std::vector<Cell> cells_;
  int cursor_col_ = 0, cursor_row_ = 0;
  uint16_t shape_;
  std::deque<TerminalInput> input_;
  long long waiting_since_ = -1;  // monotonic ms when the decoder began to wait for more
  int esc_delay_ms_;
  uint8_t shift_ = 0;
  bool mouse_reporting_ = false;
  bool mouse_used_ = false;     // reporting was on at some time: late reports may be on the way
  long long last_esc_at_ = -1;  // monotonic ms of the last Esc key, where HoldsLoneEsc counts
  TerminalView view_;
  bool taken_ = false;           // raw modes are set
  bool screen_due_ = false;      // taken_, but the full screen not yet (ClearScreen)
  bool answers_due_ = false;     // questions are out whose replies are not yet taken
  long long answers_until_ = 0;  // MonotonicMillis when the wait for them ends
  AnswerReading reading_;        // what has come of them so far
  bool hung_up_ = false;         // the terminal has gone: nothing more can be read from it
  bool started_ = false;
  bool shut_down_ = false;
  std::vector<std::string> farewell_;
  bool top_row_kept_ = false;
};

}  // namespace platform
