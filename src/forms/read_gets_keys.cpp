#include "forms/read_gets_keys.h"

#include <array>

#include "screen/input_events.h"

namespace {
struct ExtendedKey {
  uint8_t Scan;
  uint8_t Command;
  uint8_t ExitKey;
};

constexpr std::array<ExtendedKey, 15> kExtendedKeys = {{
    {kScanUp, kCmdUp, kCmdUp},
    {kScanShiftTab, kCmdUp, kCmdUp},
    {kScanDown, kCmdDown, kCmdDown},
    {kScanLeft, kCmdLeft, kCmdLeft},
    {kScanRight, kCmdRight, kCmdRight},
    {kScanHome, kCmdHome, kCmdHome},
    {kScanEnd, kCmdEnd, kExitEnd},
    {kScanPgUp, kCmdPgUp, kExitPgUp},
    {kScanPgDn, kCmdPgDn, kExitPgDn},
    {kScanIns, kCmdInsert, kCmdInsert},
    {kScanDel, kCmdDelete, kCmdDelete},
    {kScanCtrlLeft, kCmdCtrlLeft, kCmdCtrlLeft},
    {kScanCtrlRight, kCmdCtrlRight, kCmdCtrlRight},
    {kScanCtrlEnd, kCmdEndRead, kCmdEndRead},
    {kScanCtrlHome, kCmdMemo, kCmdMemo},
}};

constexpr uint8_t kFirstFunctionScan = 59;  // F1
constexpr uint8_t kLastFunctionScan = 113;  // Alt-F10
}  // namespace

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
