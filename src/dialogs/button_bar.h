// The button bar of a message box: the buttons' words, where each sits in the bar, their
// hotkeys, and their drawing as plain or selected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/dialog_state.h"

namespace dialogs {

struct BarButton {
  std::string Word;
  int Position = 0;     // where the label starts in the bar text, from 1
  int LabelLength = 0;  // the face (" word ") and the room after it
  uint8_t Hotkey = 0;   // the word's first letter, upper-cased
};

struct ButtonBar {
  std::vector<BarButton> Buttons;  // at most 16
  std::string Text;                // at most 80 characters
  std::string Hotkeys;             // in button order
};

// The buttons named after "buttons=" in `directive` (any case; text before it is ignored),
// separated by spaces. Raised buttons get one more column of room for the shadow.
ButtonBar BuildButtonBar(const std::string& directive, bool raised);

// Draws every face in the button colours at bar column `col` and row `row`, and adds the
// mouse zone of each face (left press or release; key -k for button k).
void DrawButtons(const ButtonBar& bar, int col, int row, const BoxSettings& settings);
// Draws button k (from 1) as selected, with its shadow when raised and the cursor on its
// word, or as not selected.
void DrawButton(const ButtonBar& bar, int k, int col, int row, bool selected,
                const BoxSettings& settings);

// The zone key of button k.
constexpr uint16_t ButtonZoneKey(int k) {
  return static_cast<uint16_t>(0x10000 - k);
}

}  // namespace dialogs
