/*
 * Translates scan codes and characters into the command the read loop acts on and the ExitKey its
 * caller sees. Extended keys go through a table first and a function-key range second; ordinary
 * keys stand for themselves, apart from Tab.
 */
#include "forms/read_gets_keys.h"

#include <array>

#include "screen/input_events.h"

namespace forms {

namespace {
struct ExtendedKey {
  uint8_t Scan;
  uint8_t Command;
  uint8_t ExitKey;
};

constexpr std::array<ExtendedKey, 15> kExtendedKeys = {{
    {screen::kScanUp, kCmdUp, kCmdUp},
    {screen::kScanShiftTab, kCmdUp, kCmdUp},
    {screen::kScanDown, kCmdDown, kCmdDown},
    {screen::kScanLeft, kCmdLeft, kCmdLeft},
    {screen::kScanRight, kCmdRight, kCmdRight},
    {screen::kScanHome, kCmdHome, kCmdHome},
    {screen::kScanEnd, kCmdEnd, kExitEnd},
    {screen::kScanPgUp, kCmdPgUp, kExitPgUp},
    {screen::kScanPgDn, kCmdPgDn, kExitPgDn},
    {screen::kScanIns, kCmdInsert, kCmdInsert},
    {screen::kScanDel, kCmdDelete, kCmdDelete},
    {screen::kScanCtrlLeft, kCmdCtrlLeft, kCmdCtrlLeft},
    {screen::kScanCtrlRight, kCmdCtrlRight, kCmdCtrlRight},
    {screen::kScanCtrlEnd, kCmdEndRead, kCmdEndRead},
    {screen::kScanCtrlHome, kCmdMemo, kCmdMemo},
}};

constexpr uint8_t kFirstFunctionScan = 59;  // F1
constexpr uint8_t kLastFunctionScan = 113;  // Alt-F10
}  // namespace

// The table must be searched before the range, since the arrow scan codes lie inside 59 to 113: Up
// is 72. F1 yields 59, the same code as a typed semicolon, so Extended has to tell them apart.
KeyCommand ExtendedKeyCommand(uint8_t scan) {
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.Scan == scan) return {key.Command, key.ExitKey, true};
  }
  if (scan >= kFirstFunctionScan && scan <= kLastFunctionScan) return {scan, scan, true};
  return {kCmdNone, 0, true};
}

KeyCommand PlainKeyCommand(uint8_t ch) {
  if (ch == kCmdTab) return {kCmdDown, kCmdTab, false};
  return {ch, ch, false};
}

}  // namespace forms
