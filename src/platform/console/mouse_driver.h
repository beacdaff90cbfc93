// The mouse driver: the services the input layer asks of it (reset, show and hide, position,
// vertical range, exchange of the event routine) and the event routine call. The backends
// feed it one report at a time; positions are pixels, eight to a cell, as the driver gives.
#pragma once

#include <cstdint>

#include "platform/console/console.h"

namespace platform {

// Condition bits passed to the event routine.
enum MouseCondition : uint16_t {
  kMouseMoved = 0x01,
  kLeftPressed = 0x02,
  kLeftReleased = 0x04,
  kRightPressed = 0x08,
  kRightReleased = 0x10,
  kMiddlePressed = 0x20,
  kMiddleReleased = 0x40,
};

using MouseEventRoutine = void (*)(uint16_t condition, uint16_t buttons, uint16_t x, uint16_t y);

struct MouseHandler {
  MouseEventRoutine Routine = nullptr;
  uint16_t Mask = 0;
};

// Reset: the number of buttons when a pointing device answers, else 0. Hides the pointer.
int MouseDriverReset();
void MouseDriverShow();
void MouseDriverHide();
bool MouseDriverPointerShown();
void MouseDriverGetState(uint16_t& buttons, uint16_t& x, uint16_t& y);
void MouseDriverSetPos(uint16_t x, uint16_t y);
void MouseDriverSetVerticalRange(uint16_t low, uint16_t high);
// Installs a new event routine and mask; returns the previous pair.
MouseHandler MouseDriverExchange(MouseHandler handler);

// Called by a backend with the device's new state; calls the event routine when its mask
// holds one of the conditions that the change produces.
void MouseDriverFeed(const MouseReport& report);

// Back to the state before any reset (tests).
void MouseDriverForget();

}  // namespace platform
