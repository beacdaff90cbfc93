// Mouse zones, where a click stands for a key, and the stack of parked mouse states.
#pragma once

#include <cstdint>

namespace screen {

// Mouse zones: absolute screen positions; key never 0; mask of button event bits. The zone
// added last is tested first. Nothing happens while the mouse is disabled or absent.
void AddMouseZone(int x1, int y1, int x2, int y2, uint16_t key, uint8_t mask);
// Starts reporting events for the zone list: installs the event routine, shows the pointer.
void ActivateMouseZones();
// Stops reporting and frees the zone list.
void ClearMouseZones();
// Parks the zone list (and its activity) and starts an empty, inactive one; PopMouse
// discards the current list and brings the parked one back (218 on an empty stack).
void PushMouse();
void PopMouse();

}  // namespace screen
