// Keys and mouse events for every screen: keys a byte at a time as the keyboard BIOS
// delivers them, or keys and clicks in declared mouse zones as uniform event records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Kinds of InputEvent (byte 1).
enum InputKind : uint8_t { kKeyEvent = 1, kMouseEvent = 2 };

// Button event bits (byte 6 of a mouse event, and the masks of mouse zones).
enum ButtonEventBits : uint8_t {
  kLeftDown = 0x02,
  kLeftUp = 0x04,
  kRightDown = 0x08,
  kRightUp = 0x10,
  kMiddleDown = 0x20,
  kMiddleUp = 0x40,
};

// The 10-byte event record that ReadEvent fills.
//   key:   0 shift state, 1 kind 1, 2 scan code of an extended key (else 0), 3 character
//   mouse: 0 shift state, 1 kind 2, 2 column, 3 row (screen, from 1), 4 column, 5 row
//          (relative to the text window), 6 button event bits, 7-8 zone key (little-endian),
//          9 double click
struct InputEvent {
  std::array<uint8_t, 10> Bytes{};

  uint8_t Kind() const { return Bytes[1]; }
  uint8_t Scan() const { return Bytes[2]; }
  uint8_t Char() const { return Bytes[3]; }
  uint8_t Col() const { return Bytes[2]; }
  uint8_t Row() const { return Bytes[3]; }
  uint8_t ButtonBits() const { return Bytes[6]; }
  uint16_t ZoneKey() const { return static_cast<uint16_t>(Bytes[7] | (Bytes[8] << 8)); }
  bool DoubleClick() const { return Bytes[9] != 0; }
};

// Scan codes the system acts on.
enum ScanCode : uint8_t {
  kScanShiftTab = 15,
  kScanF1 = 59,
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPgDn = 81,
  kScanIns = 82,
  kScanDel = 83,
  kScanShiftF1 = 84,
  kScanAltF1 = 104,
  kScanCtrlLeft = 115,
  kScanCtrlRight = 116,
  kScanCtrlEnd = 117,
  kScanCtrlHome = 119,
};

// Characters of ordinary keys the system acts on.
enum PlainKey : uint8_t {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyEsc = 27,
  kKeySpace = 32,
};

// Keys. KeyWaiting: a key byte can be read without waiting; runs the help hook, which
// hands a help key to the help procedure (and throws away the keys typed ahead of it).
bool KeyWaiting();
// Waits for a key byte: the character, or 0 and then the scan code of an extended key.
uint8_t GetKey();
// A mouse-zone event or a key is waiting.
bool EventWaiting();
// Waits for the next key or zone event.
void ReadEvent(InputEvent& event);
// For a loop that has found no event waiting (EventWaiting() was false) and has nothing
// to do before the tick `until` (none: nothing at all): sleeps until a key or a mouse
// report may be waiting, a signal has come, or that tick. Polling loops call it instead
// of polling again at once, so that a screen left alone costs no wake-ups.
void WaitForEvent(std::optional<uint32_t> until = std::nullopt);
// The zone key of the mouse event that ReadEvent would return next; 0 when none is waiting
// (or no mouse is present). Lets a waiting loop tell a click from a key before reading it.
uint16_t PendingZoneKey();
// Writes `text` at the cursor (when not empty) and waits for a key or a left or right click
// anywhere; the event is thrown away.
void WaitKey(const std::string& text);

// Letter case of code page 437: a-z and the eight accented letters that have a capital.
uint8_t UpCaseChar(uint8_t c);
void UpperString(std::string& s);
void LowerString(std::string& s);

// Mouse zones: absolute screen positions; key never 0; mask of button event bits. The zone
// added last is tested first. Nothing happens while the mouse is disabled or absent.
void AddMouseZone(int x1, int y1, int x2, int y2, uint16_t key, uint8_t mask);
// Starts reporting events for the zone list: installs the event routine, shows the pointer.
void ActivateMouseZones();
// Stops reporting and frees the zone list.
void ClearMouseZones();
// Parks the zone list (and its activity) and starts an empty, inactive one; PopMouse
// discards the current list and brings the parked one back (218 on an empty stack).
void PushMouse();
void PopMouse();
// Counted: two hides need two shows; extra shows are not saved up.
void ShowMouse();
void HideMouse();
// The pointer in screen cells; 0, 0 while the mouse is disabled or absent.
void SetMousePos(int col, int row);
void GetMousePos(int& col, int& row);
// Bit 0 left, 1 right, 2 middle; 0 while the mouse is disabled or absent.
uint8_t MouseButtons();

bool MousePresent();
bool MouseEnabled();
void SetMouseEnabled(bool on);

// Resets the mouse driver (when enabled) and clears zones, events and the key state.
void StartInput();
// Clears the mouse zones, so the driver never keeps the system's event routine.
void EndInput();
