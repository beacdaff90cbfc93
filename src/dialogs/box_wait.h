// The two ways a message box waits for its answer.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/box_timeout.h"
#include "dialogs/button_bar.h"
#include "dialogs/dialog_state.h"

namespace dialogs {

// What the second argument of MessageBox asks for.
enum class BoxMode {
  Buttons,          // "buttons=" and the words
  ShowOnly,         // "0": drawn and left up
  ShowOnlyHidden,   // "1": as "0", the cursor stays hidden
  PressAnyKey,      // "2": " Press any key... " in the bottom frame
  ScrollingPrompt,  // "3": the prompt scrolls
  FramePrompt,      // "4": the prompt in the frame colours
  AnyKey,           // empty
  KeyList,          // the keys that close the box
};

BoxMode BoxModeOf(const std::string& buttons);
bool HasPrompt(BoxMode mode);

// The zone key of a click that closes (or, in a button box, cancels) a box.
constexpr uint16_t kBoxClickKey = 0x8001;

extern const char kPressAnyKey[];  // " Press any key... ", 18 characters

// Waits for a key or a click in a box without buttons; a click counts as a space, the
// timeout gives 0. `keys` is the upper-cased key list of a KeyList box. The prompt of a
// ScrollingPrompt box stands at (promptCol, promptRow).
uint8_t WaitForBoxKey(BoxMode mode, const std::string& keys, const BoxTimeout& timeout,
                      int promptCol, int promptRow);

// Runs the button bar drawn at (col, row): the hotkey of the chosen button, or 27.
uint8_t RunButtonBar(const ButtonBar& bar, int col, int row, const BoxSettings& settings,
                     const BoxTimeout& timeout);

}  // namespace dialogs
