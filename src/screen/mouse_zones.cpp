#include "screen/mouse_zones.h"

#include <new>

#include "errors/errors.h"
#include "platform/console/mouse_driver.h"
#include "screen/input_events.h"
#include "screen/input_state.h"
#include "screen/mouse_pointer.h"
#include "screen/mouse_poll.h"
#include "screen/screen_state.h"

namespace screen {

namespace {

// Every kind of driver event: moves and each button's press and release.
constexpr uint16_t kAllMouseConditions = 0x7F;
}  // namespace

void AddMouseZone(int x1, int y1, int x2, int y2, uint16_t key, uint8_t mask) {
  if (!MouseUsable()) return;
  MouseZone zone;
  zone.X1 = static_cast<uint8_t>(x1);
  zone.Y1 = static_cast<uint8_t>(y1);
  zone.X2 = static_cast<uint8_t>(x2);
  zone.Y2 = static_cast<uint16_t>(y2);
  zone.Key = key;
  zone.Mask = mask;
  try {
    In().Zones.push_front(zone);
  } catch (const std::bad_alloc&) {
    // Without memory for the zone the area simply does not answer clicks.
  }
}

void ActivateMouseZones() {
  if (!MouseUsable() || In().ZonesActive || In().Zones.empty()) return;
  In().PendingMouse = InputEvent{};
  ShowMouse();
  In().Previous = platform::MouseDriverExchange({&StoreDriverEvent, kAllMouseConditions});
  In().ZonesActive = true;
}

void ClearMouseZones() {
  if (!In().MousePresent || !In().ZonesActive) return;
  HideMouse();
  platform::MouseDriverExchange(In().Previous);
  In().Zones.clear();
  In().ZonesActive = false;
  In().LeftWasDown = In().RightWasDown = In().MiddleWasDown = false;
}

void PushMouse() {
  if (!MouseUsable()) return;
  try {
    In().MouseStack.emplace_back();
  } catch (const std::bad_alloc&) {
    errors::RaiseError(kInsufficientMemory, "Insufficient memory[PushMouse]");
    return;
  }
  SavedMouseState& saved = In().MouseStack.back();
  saved.ZonesActive = In().ZonesActive;
  saved.Zones.swap(In().Zones);
  saved.Previous = In().Previous;
  GetMousePos(saved.Col, saved.Row);
  // The list is empty now, so this only hides the pointer and gives the driver back its
  // routine when the parked zones were active.
  ClearMouseZones();
}

void PopMouse() {
  if (!MouseUsable()) return;
  if (In().MouseStack.empty()) {
    errors::RaiseError(kInvalidPointer, "Empty mouse stack [PopMouse]");
    return;
  }
  ClearMouseZones();
  SavedMouseState& saved = In().MouseStack.back();
  In().Zones.swap(saved.Zones);
  In().Previous = saved.Previous;
  bool wasActive = saved.ZonesActive;
  In().MouseStack.pop_back();
  if (wasActive) ActivateMouseZones();
}

}  // namespace screen
