/*
 * Keeps a mouse driver's state in one global and turns console reports into positions, button
 * states and handler calls. MouseDriverReset must succeed first, because reports fed before it are
 * dropped. Each report is scaled from cells to units of 8 per cell, held within the vertical range
 * and compared with the stored state, and the handler runs if its mask matches a change.
 */
#include "platform/console/mouse_driver.h"

#include <algorithm>

namespace platform {
namespace {

struct DriverState {
  bool Reset = false;
  int HideCount = 1;  // the driver's own counter: 0 shown, above 0 hidden
  uint16_t Buttons = 0;
  uint16_t X = 0;
  uint16_t Y = 0;
  uint16_t MinY = 0;
  uint16_t MaxY = 24 * 8;
  MouseHandler Handler;
};

DriverState driver;

uint16_t ConditionOf(uint16_t before, uint16_t after, bool moved) {
  static constexpr struct {
    uint16_t Button, Pressed, Released;
  } kButtons[] = {{1, kLeftPressed, kLeftReleased},
                  {2, kRightPressed, kRightReleased},
                  {4, kMiddlePressed, kMiddleReleased}};
  uint16_t condition = moved ? kMouseMoved : 0;
  for (const auto& b : kButtons) {
    if (!(before & b.Button) && (after & b.Button)) condition |= b.Pressed;
    if ((before & b.Button) && !(after & b.Button)) condition |= b.Released;
  }
  return condition;
}

}  // namespace

int MouseDriverReset() {
  if (!ConsoleInstalled() || !TheConsole().MouseHardware()) return 0;
  // Drops the handler and vertical range too, and hides the pointer until one show.
  driver = DriverState{};
  driver.Reset = true;
  driver.MaxY = static_cast<uint16_t>((TheConsole().Rows() - 1) * 8);
  return 3;
}

void MouseDriverShow() {
  // Stops at 0, so surplus shows are not saved up, while two hides need two shows.
  if (driver.HideCount > 0) --driver.HideCount;
}

void MouseDriverHide() {
  ++driver.HideCount;
}

bool MouseDriverPointerShown() {
  return driver.Reset && driver.HideCount == 0;
}

void MouseDriverGetState(uint16_t& buttons, uint16_t& x, uint16_t& y) {
  buttons = driver.Buttons;
  x = driver.X;
  y = driver.Y;
}

void MouseDriverSetPos(uint16_t x, uint16_t y) {
  driver.X = std::min<uint16_t>(x, (kScreenColumns - 1) * 8);
  driver.Y = std::clamp(y, driver.MinY, driver.MaxY);
}

void MouseDriverSetVerticalRange(uint16_t low, uint16_t high) {
  // Ordered here because std::clamp needs low <= high. A stored Y outside the new range stays
  // until the next report or MouseDriverSetPos.
  driver.MinY = std::min(low, high);
  driver.MaxY = std::max(low, high);
}

MouseHandler MouseDriverExchange(MouseHandler handler) {
  MouseHandler previous = driver.Handler;
  driver.Handler = handler;
  return previous;
}

void MouseDriverFeed(const MouseReport& report) {
  if (!driver.Reset) return;
  // Column 1 gives 0 and column 80 gives 632.
  uint16_t x = static_cast<uint16_t>(std::clamp(report.Col, 1, kScreenColumns) - 1) * 8;
  uint16_t y = static_cast<uint16_t>(std::max(report.Row, 1) - 1) * 8;
  y = std::clamp(y, driver.MinY, driver.MaxY);
  uint16_t condition = ConditionOf(driver.Buttons, report.Buttons, x != driver.X || y != driver.Y);
  // Stored before the handler runs, so MouseDriverGetState called inside it already sees this
  // report.
  driver.Buttons = report.Buttons & 7;
  driver.X = x;
  driver.Y = y;
  if (driver.Handler.Routine != nullptr && (driver.Handler.Mask & condition) != 0) {
    driver.Handler.Routine(condition, driver.Buttons, driver.X, driver.Y);
  }
}

void MouseDriverForget() {
  driver = DriverState{};
}

}  // namespace platform
