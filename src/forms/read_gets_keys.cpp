#include "forms/read_gets_keys.h"

#include <array>

#include "screen/input.h"

namespace {
struct ExtendedKey {
  uint8_t Scan;
  uint8_t Command;
  uint8_t ExitKey;
};

constexpr std::array<ExtendedKey, 15> kExtendedKeys = {{
    {kScanUp, kCmdUp, 5},
    {kScanShiftTab, kCmdUp, 5},
    {kScanDown, kCmdDown, 24},
    {kScanLeft, kCmdLeft, 19},
    {kScanRight, kCmdRight, 4},
    {kScanHome, kCmdHome, 11},
    {kScanEnd, kCmdEnd, 240},
    {kScanPgUp, kCmdPgUp, 242},
    {kScanPgDn, kCmdPgDn, 241},
    {kScanIns, kCmdInsert, 22},
    {kScanDel, kCmdDelete, 7},
    {kScanCtrlLeft, kCmdCtrlLeft, 26},
    {kScanCtrlRight, kCmdCtrlRight, 2},
    {kScanCtrlEnd, kCmdEndRead, 23},
    {kScanCtrlHome, kCmdMemo, 12},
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
