/*
 * Works out from the buttons argument how a message box is to be answered, and then waits for that
 * answer. WaitForBoxKey serves boxes without buttons and RunButtonBar those with a bar; both sleep
 * until an event or the next tick that matters, then look again. Both turn the mouse zones on at
 * the start and clear them at the end, so the zones have to be added before the call. While they
 * test for events, the help context is that of a message box.
 */
#include "dialogs/box_wait.h"

#include <optional>

#include "dialogs/box_text.h"
#include "platform/console/console.h"
#include "platform/help/help_context.h"
#include "screen/console_ops.h"
#include "screen/cursor.h"
#include "screen/input_events.h"
#include "screen/input_keys.h"
#include "screen/letter_case.h"
#include "screen/mouse_zones.h"

namespace dialogs {

const char kPressAnyKey[] = " Press any key... ";

namespace {
uint32_t Now() {
  return platform::TheConsole().Ticks();
}

// A help key works while a box waits: the hook looks at the context during the test.
bool EventWaitingInBox() {
  uint8_t& context = platform::Help().Context;
  uint8_t previous = context;
  context = platform::kHelpMessageBox;
  bool waiting = screen::EventWaiting();
  // The context goes back at once, so the code that called the box finds its own help context
  // unchanged.
  context = previous;
  return waiting;
}

bool BoxClickPending() {
  return screen::PendingZoneKey() == kBoxClickKey;
}

uint8_t KeyCodeOf(const screen::InputEvent& event) {
  // An extended key has character 0 and is told apart by its scan code plus 128: scan code 72
  // gives 200.
  return event.Char() != 0 ? event.Char() : static_cast<uint8_t>(128 + event.Scan());
}

// The prompt turns when more than two ticks have passed since its last turn.
uint32_t NextTurn(uint32_t last) {
  // The third tick is the first that is more than two away; the remainder carries it past
  // midnight, when the count starts again at 0.
  return (last + 3) % platform::kTicksPerDay;
}

// Whichever of two ticks comes first from `now`; either may be none.
std::optional<uint32_t> Sooner(uint32_t now, std::optional<uint32_t> a, std::optional<uint32_t> b) {
  if (!a || !b) return a ? a : b;
  return platform::TicksUntil(now, *a) <= platform::TicksUntil(now, *b) ? a : b;
}

// The button k whose face a zone key names, or 0.
int ButtonOfZone(const ButtonBar& bar, uint16_t key) {
  // Buttons count from 1, as ButtonZoneKey does: button 1 has key 0xFFFF and button 2 has 0xFFFE.
  for (int k = 1; k <= static_cast<int>(bar.Buttons.size()); ++k) {
    if (key == ButtonZoneKey(k)) return k;
  }
  return 0;
}
}  // namespace

BoxMode BoxModeOf(const std::string& buttons) {
  // The digit itself is the index, so the order must follow the digits "0" to "4".
  static constexpr BoxMode kModeCodes[] = {BoxMode::ShowOnly, BoxMode::ShowOnlyHidden,
                                           BoxMode::PressAnyKey, BoxMode::ScrollingPrompt,
                                           BoxMode::FramePrompt};
  if (FindDirective(buttons, "buttons=") != std::string::npos) return BoxMode::Buttons;
  if (buttons.empty()) return BoxMode::AnyKey;
  // Only a lone digit is a mode. "5" or "12" falls through and is a list of keys that close the
  // box.
  if (buttons.size() == 1 && buttons[0] >= '0' && buttons[0] <= '4') {
    return kModeCodes[buttons[0] - '0'];
  }
  return BoxMode::KeyList;
}

bool HasPrompt(BoxMode mode) {
  return mode == BoxMode::PressAnyKey || mode == BoxMode::ScrollingPrompt ||
         mode == BoxMode::FramePrompt;
}

uint8_t WaitForBoxKey(BoxMode mode, const std::string& keys, const BoxTimeout& timeout,
                      int promptCol, int promptRow) {
  screen::ActivateMouseZones();
  std::string prompt = kPressAnyKey;
  bool scrolling = mode == BoxMode::ScrollingPrompt;
  uint32_t last = Now();
  uint8_t c = 0;
  for (;;) {
    uint32_t now = Now();
    // A count below the last one means midnight has passed; without that test the unsigned
    // difference would be relied on to notice it.
    if (scrolling && (now - last > 2 || now < last)) {
      screen::Say(promptCol, promptRow, prompt);
      // The first character moves to the end, so the text runs left by one column a turn and is
      // back where it began after 18 turns.
      prompt = prompt.substr(1) + prompt[0];
      last = now;
    }
    if (!EventWaitingInBox()) {
      if (!TimedOut(timeout)) {
        // Sleeps until the prompt's next turn or the timeout, whichever is sooner. With neither
        // there is no tick to wake at, and only an event ends the wait.
        screen::WaitForEvent(Sooner(now, scrolling ? std::optional(NextTurn(last)) : std::nullopt,
                                    TimeoutTick(timeout, now)));
        continue;
      }
      c = 0;
    } else if (BoxClickPending()) {
      c = screen::kKeySpace;
      // The click is still in the queue, since it was only peeked at; left there, it would reach
      // whatever reads events next.
      screen::InputEvent dropped;
      screen::ReadEvent(dropped);
    } else {
      c = screen::GetKey();
      // A 0 announces an extended key, and a second read fetches its scan code.
      if (c == 0) c = static_cast<uint8_t>(128 + screen::GetKey());
    }
    // Only a KeyList box is choosy. The key is upper-cased for the comparison but returned as
    // typed, so "y" matches a list with "Y" and comes back as "y". The timeout test lets the 0 of
    // a timed-out KeyList box out of the loop.
    if (keys.find(static_cast<char>(screen::UpCaseChar(c))) != std::string::npos ||
        mode != BoxMode::KeyList || TimedOut(timeout)) {
      break;
    }
  }
  screen::ClearMouseZones();
  return c;
}

uint8_t RunButtonBar(const ButtonBar& bar, int col, int row, const BoxSettings& settings,
                     const BoxTimeout& timeout) {
  int count = static_cast<int>(bar.Buttons.size());
  int current = 1;
  bool cursorWasVisible = screen::CursorVisible();
  screen::HideCursor();
  screen::ActivateMouseZones();
  // Esc is the answer unless a button is chosen, so the timeout, a click on the box and the Esc
  // key can simply break.
  uint8_t c = screen::kKeyEsc;
  auto select = [&](int k) {
    if (count == 0) return;
    DrawButton(bar, current, col, row, false, settings);
    // Wraps at both ends: with three buttons, select(4) gives (4 - 1 + 3) % 3 + 1 = 1 and
    // select(0) gives 3. The old button is drawn first, so the cursor ends up on the new one.
    current = (k - 1 + count) % count + 1;
    DrawButton(bar, current, col, row, true, settings);
  };
  if (count > 0) DrawButton(bar, current, col, row, true, settings);
  for (;;) {
    // The inner break leaves only the waiting loop; this flag tells the outer loop that no event
    // was read.
    bool timedOut = false;
    screen::InputEvent event;
    uint8_t& context = platform::Help().Context;
    uint8_t previous = context;
    context = platform::kHelpMessageBox;
    for (;;) {
      if (screen::EventWaiting()) {
        screen::ReadEvent(event);
        break;
      }
      if (TimedOut(timeout)) {
        timedOut = true;
        break;
      }
      screen::WaitForEvent(TimeoutTick(timeout, Now()));
    }
    context = previous;

    if (timedOut) break;
    if (event.Kind() == screen::kMouseEvent) {
      if (event.ZoneKey() == kBoxClickKey) break;
      int k = ButtonOfZone(bar, event.ZoneKey());
      // A press selects and the release chooses. The button under the release counts, whichever
      // one was pressed.
      if (k != 0 && event.ButtonBits() == screen::kLeftUp) {
        c = bar.Buttons[static_cast<size_t>(k - 1)].Hotkey;
        break;
      }
      if (k != 0 && event.ButtonBits() == screen::kLeftDown && k != current) select(k);
      // Other mouse events stop here, so they are not taken for keys below.
      continue;
    }
    uint8_t key = KeyCodeOf(event);
    if (key == screen::kKeyEsc) break;
    // In an empty bar no button is current, and indexing one would run outside the vector.
    if (key == screen::kKeyEnter && count > 0) {
      c = bar.Buttons[static_cast<size_t>(current - 1)].Hotkey;
      break;
    }
    if (bar.Hotkeys.find(static_cast<char>(screen::UpCaseChar(key))) != std::string::npos) {
      c = screen::UpCaseChar(key);
      break;
    }
    if (key == screen::kKeyTab || key == screen::kKeySpace || key == 128 + screen::kScanRight) {
      select(current + 1);
    } else if (key == 128 + screen::kScanShiftTab || key == 128 + screen::kScanLeft) {
      select(current - 1);
    }
  }
  screen::ClearMouseZones();
  // A cursor that was hidden on entry stays hidden.
  if (cursorWasVisible) screen::ShowCursor();
  return c;
}

}  // namespace dialogs
