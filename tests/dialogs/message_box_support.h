// Message boxes under test: the system's box settings, help on with a procedure that counts
// its calls, and a look at the screen while a box waits.
#pragma once

#include <string>
#include <vector>

#include "dialogs/message_box.h"
#include "platform/console/console.h"
#include "test_support.h"

class MessageBoxTest : public HeadlessTest {
 protected:
  void SetUp() override;
  // A fresh program with the settings of SetUp.
  void Restart(platform::HeadlessOptions options = {});

  // A look at the screen as the box waits; the script given next answers it.
  void LookFirst();
  const platform::Cell& Seen(int col, int row) const;
  std::string SeenText(int col, int row, int count) const;
  int HelpCalls() const;

  std::vector<platform::Cell> Everything() const;
};
