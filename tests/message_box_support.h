// Message boxes under test: the system's box settings, and a look at the screen while a
// box waits (F1 with help on takes a snapshot, and never reaches the box).
#pragma once

#include <string>
#include <vector>

#include "dialogs/message_box.h"
#include "platform/console.h"
#include "test_support.h"

class MessageBoxTest : public HeadlessTest {
 protected:
  void SetUp() override;
  // A fresh program with the settings of SetUp.
  void Restart(platform::HeadlessOptions options = {});

  // F1 first, so the box is seen as drawn; the script given next answers it.
  void LookFirst() {
    hw->PushExtended(59);
    hw->PushPause(100);  // keys typed with a help key are lost with it
  }
  const platform::Cell& Seen(int col, int row) const;
  std::string SeenText(int col, int row, int count) const;
  int HelpCalls() const;

  std::vector<platform::Cell> Everything() const;
};
