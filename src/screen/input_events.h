// The records and codes of input: the 10-byte event record of a key or a click in a mouse
// zone, its button bits, and the scan codes and characters the screens act on.
#pragma once

#include <array>
#include <cstdint>

namespace screen {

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

}  // namespace screen
