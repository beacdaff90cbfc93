// Settings screens on the headless console: a first run in a scratch directory, then a
// screen driven by a script of keys.
#pragma once

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "table_test_support.h"

class SettingsTest : public TableTest {
 protected:
  void SetUp() override;
  // The record of a table as its bytes in the file (number from 1).
  std::string RecordBytes(const std::string& path, int number);
  // Every cell of the screen.
  std::vector<platform::Cell> Cells();
  void PushEsc() { hw->PushKey(27); }
  void PushEnter() { hw->PushKey(13); }
  void PushCtrl(char letter) { hw->PushKey(static_cast<uint8_t>(letter - 'A' + 1)); }
};
