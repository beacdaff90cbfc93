// The range message of a refused value, and the like message of any other refusal.
#include "forms/range_message.h"

#include <algorithm>
#include <array>

#include "forms/field_checks.h"
#include "platform/console/console.h"
#include "screen/console_ops.h"
#include "screen/input_keys.h"
#include "screen/screen_state.h"
#include "screen/video.h"

namespace forms {

namespace {
constexpr int kMessageRow = 1;
constexpr int kMessageCol = 19;
}  // namespace

void ShowFieldMessage(const std::string& text) {
  std::array<platform::Cell, platform::kScreenColumns> saved{};
  int offset = screen::CellOffset(1, kMessageRow);
  screen::ReadCells(offset, saved.data(), platform::kScreenColumns);
  uint8_t attr = screen::Screen().NormalAttr;
  screen::PutText(std::string(platform::kScreenColumns, ' '), kMessageRow, 1, attr);
  std::string message = text + "   Press any key...";
  // A message too long for column 19 starts further left, so that all of it shows.
  int col = std::max(
      1, std::min(kMessageCol, platform::kScreenColumns + 1 - static_cast<int>(message.size())));
  screen::PutText(message, kMessageRow, col, attr);
  // The cursor stands on the message's first character while it waits, shown or hidden as
  // it was, so that the message is what a screen reader following the cursor reads.
  screen::GotoXY(col, kMessageRow);
  // Row 1 is the one a window of 24 rows leaves out: it comes into view while it waits.
  platform::TheConsole().KeepTopRowInView(true);
  screen::GetKey();
  // Keys typed ahead of the message answer it too, so none of them lands in the field.
  while (screen::KeyWaiting()) screen::GetKey();
  screen::WriteCells(saved.data(), offset, platform::kScreenColumns);
  platform::TheConsole().KeepTopRowInView(false);
}

void ShowRangeMessage(const std::string& low, const std::string& high) {
  ShowFieldMessage("Range = " + low + " to " + high);
}

}  // namespace forms
