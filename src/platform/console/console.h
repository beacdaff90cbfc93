// console/ stands in for the PC's video memory, display BIOS, keyboard BIOS and shift
// flags, the mouse driver and the BIOS tick count, on a real terminal or a headless screen.
//
// The console: everything the system knows of the display, keyboard, mouse and clock.
//
// It stands where the PC hardware stood: a block of video cells the screen layer writes
// into directly, a cursor with a BIOS shape, a keyboard buffer that holds keys as the
// keyboard BIOS delivers them, a mouse driver, and the BIOS tick count. Two backends
// implement it: the real terminal and a headless one for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

constexpr int kScreenColumns = 80;

// One character cell of video memory: a code page 437 character and its attribute.
struct Cell {
  uint8_t Char = ' ';
  uint8_t Attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// A key as the keyboard BIOS buffer holds it. An ordinary key has its character (and
// usually a scan code too); an extended key has character 0 (or 0xE0) and its scan code.
struct BiosKey {
  uint8_t Char = 0;
  uint8_t Scan = 0;
  bool operator==(const BiosKey&) const = default;
};

// BIOS keyboard flag bits (the shift state byte).
enum ShiftFlag : uint8_t {
  kRightShift = 0x01,
  kLeftShift = 0x02,
  kCtrl = 0x04,
  kAlt = 0x08,
};

// BIOS cursor shapes, start scan line in the high byte and end line in the low: the
// underline and the insert-mode half block of a colour adapter (8 scan lines a row) and of
// a monochrome one (14).
constexpr uint16_t kColorCursor = 0x0607;
constexpr uint16_t kColorBigCursor = 0x0407;
constexpr uint16_t kMonoCursor = 0x0C0D;
constexpr uint16_t kMonoBigCursor = 0x070D;

// What the display BIOS and the BIOS data area tell at start-up.
struct DisplayInfo {
  uint8_t VideoMode = 3;                // 7 monochrome, 3 colour text
  uint16_t Adapter = 0x0500;            // DetectAdapter code
  bool Ega = true;                      // EgaPresent
  uint8_t RowsByte = 24;                // BIOS byte 0040h:0084h, rows minus one
  uint16_t StartCursor = kColorCursor;  // cursor shape in use when the program started
  uint8_t AttrUnderCursor = 0x07;
};

// What a console of this many rows tells: a VGA in colour text mode 3, or in monochrome
// mode 7 with the monochrome cursor shapes.
DisplayInfo DisplayFor(bool color, int rows);

// Raw state of the pointing device, in screen cells counted from 1.
struct MouseReport {
  uint8_t Buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int Col = 1;
  int Row = 1;
};

class Console {
 public:
  virtual ~Console() = default;

  // Display. Video() is kScreenColumns x Rows() cells, row after row; the screen layer
  // writes into it directly and the backend shows what changed before any wait.
  virtual DisplayInfo Display() const = 0;
  virtual int Rows() const = 0;
  virtual Cell* Video() = 0;
  // Cursor position counted from 0, as the display BIOS counts.
  virtual void SetCursorPos(int col0, int row0) = 0;
  virtual int CursorCol() const = 0;
  virtual int CursorRow() const = 0;
  virtual void SetCursorShape(uint16_t shape) = 0;
  virtual uint16_t CursorShape() const = 0;
  virtual void Bell() = 0;
  // Sends what changed in Video() and the cursor to the display now.
  virtual void Flush() = 0;

  // Keyboard. KeyReady never blocks: it takes what has arrived and answers at once. A
  // mouse report reaches the mouse driver inside KeyReady, one report per poll.
  virtual bool KeyReady() = 0;
  virtual BiosKey PeekKey() = 0;  // precondition: KeyReady()
  virtual BiosKey ReadKey() = 0;  // precondition: KeyReady()
  virtual uint8_t ShiftFlags() = 0;
  // What a polling loop calls when it has found nothing to do: shows what changed, then
  // sleeps until input may have arrived, a signal has come, or the tick count has reached
  // `until` (counted around midnight; none: no limit), whichever is first. Returns at once
  // when input is already there or `until` has come. A caller polls again afterwards: a
  // return says only that something may have changed.
  virtual void WaitForInput(std::optional<uint32_t> until) = 0;

  // Mouse hardware: whether a pointing device reports at all.
  virtual bool MouseHardware() const = 0;
  virtual void SetMouseReporting(bool on) = 0;

  // Clock. Ticks() is the BIOS tick count, 18.2 a second, back to 0 at midnight.
  virtual uint32_t Ticks() = 0;
  virtual void Delay(unsigned ms) = 0;

  // A fatal report of these lines is about to be written on the top rows of Video() (the
  // lines, then one cleared row). Those rows are kept in view, and after the program ends
  // they stay on the terminal's normal screen as Video() holds them, with the cursor below.
  virtual void SetFarewell(const std::vector<std::string>& lines) = 0;
  // Row 1 of Video() holds something to be read (the range message) while `keep` is true:
  // a window too short for every row keeps that row in view meanwhile.
  virtual void KeepTopRowInView(bool keep) = 0;
  // Gives the terminal back (the backend's own shutdown); called once on every way out.
  virtual void Shutdown() = 0;
};

// The console in use. Tests install a headless one; main installs the terminal.
Console& TheConsole();
void InstallConsole(std::unique_ptr<Console> console);
bool ConsoleInstalled();

// The BIOS count runs at 18.2 ticks a second: this many in every ten seconds.
constexpr uint32_t kTicksPerTenSeconds = 182;
// Ticks in a day: the BIOS count goes back to 0 after this many.
constexpr uint32_t kTicksPerDay = 1573040;

// How many ticks lie from `now` to `until`, around midnight; 0 when `until` has come,
// which is when it lies at most an hour behind `now` (a wait that ended late). Any other
// tick lies ahead, up to 23 hours.
uint32_t TicksUntil(uint32_t now, uint32_t until);

}  // namespace platform
