/*
 * Starts a headless program for each message box case and keeps a copy of the screen taken while a
 * box waits. SetUp runs Restart, which also clears the shared copy and the help count. LookFirst
 * queues the copying ahead of the answer, and Seen and SeenText read it once the box has closed.
 */
#include "message_box_support.h"

#include "dialogs/box_settings.h"
#include "platform/help/help_context.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/frames.h"
#include "screen/video.h"

namespace {
std::vector<platform::Cell> seen;
int helpCalls = 0;

void CountHelp(uint8_t&) {
  ++helpCalls;
}

// The program's backdrop behind the boxes: rows 1 to 24 shaded light blue on light grey.
void DrawBackdrop() {
  screen::SetColors(9, 15, 9, 15);
  const std::string shade(80, static_cast<char>(176));
  for (int row = 1; row <= 24; ++row) screen::Say(1, row, shade);
  screen::SetTextColor(0);
  screen::SetTextBackground(15);
  screen::ClearToEol(1, 25);
}
}  // namespace

void MessageBoxTest::SetUp() {
  HeadlessTest::SetUp();
  Restart();
}

void MessageBoxTest::Restart(platform::HeadlessOptions options) {
  Start(options);
  seen.clear();
  helpCalls = 0;
  platform::HelpState& help = platform::Help();
  help.Keys[0] = 59;
  help.Keys[1] = 104;
  help.Keys[2] = 84;
  help.Proc = &CountHelp;
  help.On = true;
  dialogs::SetMessageBox(17, 130, screen::FramedTitle("IMPORTANT!"));
  dialogs::SetMessageColors(15, 4, 15, 4);
  dialogs::SetButtonColors(15, 4, 14, 2);
  DrawBackdrop();
}

void MessageBoxTest::LookFirst() {
  hw->PushCapture([this] { seen = Everything(); });
}

const platform::Cell& MessageBoxTest::Seen(int col, int row) const {
  static const platform::Cell none{0, 0};
  // Cells lie row by row, 80 to a row, and positions count from 1: column 24 of row 17 is 16 * 80
  // + 23 = 1303. A position before the first cell turns into a huge number and gives the zero
  // cell, as does a look not yet taken.
  size_t at = static_cast<size_t>((row - 1) * 80 + (col - 1));
  return at < seen.size() ? seen[at] : none;
}

std::string MessageBoxTest::SeenText(int col, int row, int count) const {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(Seen(col + i, row).Char);
  return text;
}

int MessageBoxTest::HelpCalls() const {
  return helpCalls;
}

std::vector<platform::Cell> MessageBoxTest::Everything() const {
  return std::vector<platform::Cell>(hw->Video(), hw->Video() + 80 * hw->Rows());
}
