// Inside the input layer: the driver's event routine and the poll that turns what it
// stored into a zone event.
#pragma once

#include <cstdint>

namespace screen {

// The mouse is enabled and a driver answered: every mouse operation but ClearMouseZones
// asks this first.
bool MouseUsable();

// The event routine given to the driver. It may run at any moment, so it only stores the
// report and sets the pending flag; it never touches the zones, the screen or the heap.
void StoreDriverEvent(uint16_t condition, uint16_t buttons, uint16_t x, uint16_t y);

// Takes the stored report: button event bits against the zones, and the pending mouse
// event when a zone answers. Called when the driver has reported something.
void PollMouse();

}  // namespace screen
