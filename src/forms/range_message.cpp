// The range message of a refused value (declared in field_checks.h with the checks).
#include <array>

#include "forms/field_checks.h"
#include "platform/console/console.h"
#include "screen/console_ops.h"
#include "screen/input.h"
#include "screen/screen_state.h"
#include "screen/video.h"

namespace {
constexpr int kMessageRow = 1;
constexpr int kMessageCol = 19;
}  // namespace

void ShowRangeMessage(const std::string& low, const std::string& high) {
  std::array<Cell, platform::kScreenColumns> saved{};
  int offset = CellOffset(1, kMessageRow);
  ReadCells(offset, saved.data(), platform::kScreenColumns);
  uint8_t attr = Screen().NormalAttr;
  PutText(std::string(platform::kScreenColumns, ' '), kMessageRow, 1, attr);
  std::string message = "Range = " + low + " to " + high + "   Press any key...";
  PutText(message, kMessageRow, kMessageCol, attr);
  GotoXY(kMessageCol + static_cast<int>(message.size()), kMessageRow);
  // Row 1 is the one a window of 24 rows leaves out: it comes into view while it waits.
  platform::TheConsole().KeepTopRowInView(true);
  GetKey();
  // Keys typed ahead of the message answer it too, so none of them lands in the field.
  while (KeyWaiting()) GetKey();
  WriteCells(saved.data(), offset, platform::kScreenColumns);
  platform::TheConsole().KeepTopRowInView(false);
}
