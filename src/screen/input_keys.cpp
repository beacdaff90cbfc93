#include "screen/input_keys.h"

#include <algorithm>

#include "platform/console/console.h"
#include "platform/help/help_context.h"
#include "screen/console_ops.h"
#include "screen/display.h"
#include "screen/input_events.h"
#include "screen/input_state.h"
#include "screen/mouse_pointer.h"
#include "screen/mouse_poll.h"
#include "screen/mouse_zones.h"
#include "screen/scope_guards.h"
#include "screen/screen_state.h"

namespace screen {

namespace {
platform::Console& Hw() {
  return platform::TheConsole();
}

// Enhanced keys of the PC keyboard come with 0xE0 where other extended keys have 0. A 0xE0
// without a scan code is the character itself, typed on the numeric pad.
uint8_t KeyChar(const platform::BiosKey& key) {
  return key.Char == 0xE0 && key.Scan != 0 ? 0 : key.Char;
}

// The help hook fires while a form, a message box or WaitKey waits, but never in the pick
// menu (context 0) or in the help text editor, which reads the help keys itself.
bool HelpKeyPressed(const platform::BiosKey& key) {
  const platform::HelpState& help = platform::Help();
  if (!help.On || help.Context == platform::kHelpNone || help.Context == platform::kHelpEditor ||
      help.Context == platform::kHelpEditorToo) {
    return false;
  }
  return KeyChar(key) == 0 &&
         std::find(std::begin(help.Keys), std::end(help.Keys), key.Scan) != std::end(help.Keys);
}

bool PendingMouseEvent() {
  return In().MousePresent && In().PendingMouse.ZoneKey() != 0;
}

// A key with neither a character nor a scan code stands for no key at all; read as one it
// would be an extended key whose scan code is 0 again, and so on without end.
bool NoKeyAtAll(const platform::BiosKey& key) {
  return key.Char == 0 && key.Scan == 0;
}
}  // namespace

bool KeyWaiting() {
  if (In().ExtendedPending) return true;
  if (!Hw().KeyReady()) return false;
  platform::BiosKey head = Hw().PeekKey();
  while (NoKeyAtAll(head)) {
    Hw().ReadKey();
    if (!Hw().KeyReady()) return false;
    head = Hw().PeekKey();
  }
  if (HelpKeyPressed(head)) {
    // The help text answers the key; what was typed ahead of it is thrown away with it.
    while (Hw().KeyReady()) Hw().ReadKey();
    uint8_t scan = head.Scan;
    if (platform::Help().Proc != nullptr) platform::Help().Proc(scan);
    return false;
  }
  return true;
}

uint8_t GetKey() {
  // Mouse reports that come meanwhile only reach the driver: a key read leaves them be.
  while (!KeyWaiting()) Hw().WaitForInput(std::nullopt);
  if (In().ExtendedPending) {
    In().ExtendedPending = false;
    return In().PendingScan;
  }
  platform::BiosKey key = Hw().ReadKey();
  uint8_t byte = KeyChar(key);
  In().PendingScan = key.Scan;
  In().ExtendedPending = byte == 0;
  return byte;
}

bool EventWaiting() {
  if (In().MousePresent && In().Driver.Pending) PollMouse();
  if (PendingMouseEvent()) return true;
  return KeyWaiting();
}

uint16_t PendingZoneKey() {
  return PendingMouseEvent() ? In().PendingMouse.ZoneKey() : 0;
}

void ReadEvent(InputEvent& event) {
  for (;;) {
    while (!EventWaiting()) WaitForEvent();
    if (PendingMouseEvent()) {
      event = In().PendingMouse;
      break;
    }
    if (!KeyWaiting()) continue;  // the help hook took the key
    event = InputEvent{};
    event.Bytes[0] = Hw().ShiftFlags();
    event.Bytes[1] = kKeyEvent;
    uint8_t c = GetKey();
    if (c == 0) {
      event.Bytes[2] = GetKey();
    } else {
      event.Bytes[3] = c;
    }
    break;
  }
  In().PendingMouse = InputEvent{};
}

void WaitForEvent(std::optional<uint32_t> until) {
  // A report the console has just handed to the driver waits for the next EventWaiting.
  if (In().ExtendedPending || (In().MousePresent && In().Driver.Pending)) return;
  Hw().WaitForInput(until);
}

void WaitKey(const std::string& text) {
  if (!text.empty()) WriteText(text);
  platform::Help().Context = platform::kHelpWaitKey;
  MouseGuard mouse;
  AddMouseZone(1, 1, 80, ScreenRows(), 0xFFFF, kLeftUp | kRightUp);
  ActivateMouseZones();
  InputEvent event;
  ReadEvent(event);
  mouse.Pop();
  platform::Help().Context = platform::kHelpNone;
}

}  // namespace screen
