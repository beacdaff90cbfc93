/*
 * Lays out the buttons of a message box and draws them. BuildButtonBar turns the words of the
 * directive into labels set end to end, and each button's position in that text later gives its
 * screen column. DrawButtons paints the whole bar and registers the mouse zones; DrawButton then
 * repaints single buttons as the selection moves, and adds no zones. Both put the caller's colours
 * back.
 */
#include "dialogs/button_bar.h"

#include "dialogs/box_text.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/input_events.h"
#include "screen/letter_case.h"
#include "screen/mouse_zones.h"

namespace dialogs {

namespace {
// Sixteen buttons use zone keys 0xFFFF down to 0xFFF0, well clear of kBoxClickKey at 0x8001.
constexpr size_t kMaxButtons = 16;
constexpr size_t kMaxBarText = 80;
const std::string kButtons = "buttons=";

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The added blank ends the last word. Runs of blanks give no empty words, so BuildButtonBar can
  // take word[0] of each.
  for (char c : text + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

std::string Face(const BarButton& b) {
  return " " + b.Word + " ";
}
}  // namespace

ButtonBar BuildButtonBar(const std::string& directive, bool raised) {
  ButtonBar bar;
  size_t at = FindDirective(directive, kButtons);
  if (at == std::string::npos) return bar;
  for (const std::string& word : Words(directive.substr(at + kButtons.size()))) {
    // Beyond the face, a raised label has two spare columns: the shadow takes the first and the
    // second keeps the next button apart. A plain label has one.
    std::string label = " " + word + (raised ? "   " : "  ");
    // The first word that does not fit ends the bar; later words are dropped even if they are
    // shorter.
    if (bar.Buttons.size() == kMaxButtons || bar.Text.size() + label.size() > kMaxBarText) break;
    BarButton b;
    b.Word = word;
    // For "YES NO" with plain buttons, the label " YES  " is 6 long, so NO starts at position 7.
    b.Position = static_cast<int>(bar.Text.size()) + 1;
    b.LabelLength = static_cast<int>(label.size());
    // The hotkey is also the answer RunButtonBar returns, so words need different first letters to
    // be told apart.
    b.Hotkey = screen::UpCaseChar(static_cast<uint8_t>(word[0]));
    bar.Buttons.push_back(b);
    bar.Text += label;
    bar.Hotkeys += static_cast<char>(b.Hotkey);
  }
  return bar;
}

void DrawButtons(const ButtonBar& bar, int col, int row, const BoxSettings& settings) {
  screen::PushColors();
  screen::SetColors(settings.ButtonFg, settings.ButtonBg, 0, 0);
  for (size_t i = 0; i < bar.Buttons.size(); ++i) {
    const BarButton& b = bar.Buttons[i];
    screen::Say(col + b.Position - 1, row, Face(b));
    screen::AddMouseZone(col + b.Position - 1, row, col + b.Position + b.LabelLength - 4, row,
                         ButtonZoneKey(static_cast<int>(i) + 1),
                         screen::kLeftDown | screen::kLeftUp);
  }
  screen::PopColors();
}

void DrawButton(const ButtonBar& bar, int k, int col, int row, bool selected,
                const BoxSettings& settings) {
  // k must lie between 1 and the number of buttons; it is not checked, so callers must rule out an
  // empty bar.
  const BarButton& b = bar.Buttons[static_cast<size_t>(k - 1)];
  std::string face = Face(b);
  int faceLen = static_cast<int>(face.size());
  int left = col + b.Position - 1;
  screen::PushColors();
  if (selected) {
    screen::SetColors(settings.SelectedFg, settings.SelectedBg, 0, 0);
  } else {
    screen::SetColors(settings.ButtonFg, settings.ButtonBg, 0, 0);
  }
  screen::Say(left, row, face);
  if (settings.RaisedButtons) {
    // A half block to the right and a row of upper half blocks under the face, one column
    // further right, make the selected button stand off the box.
    if (selected) {
      screen::SetColors(0, settings.TextBg, 0, 0);
      screen::Say(left + faceLen, row, "\xDC");
      screen::Say(left + 1, row + 1, std::string(static_cast<size_t>(faceLen), '\xDF'));
    } else {
      screen::SetColors(settings.TextFg, settings.TextBg, 0, 0);
      screen::Say(left + faceLen, row, " ");
      // These blanks cover exactly the cells the shadow took, in the box's own background, so
      // nothing of it stays behind when the selection moves on.
      screen::Say(left + 1, row + 1, std::string(static_cast<size_t>(faceLen), ' '));
    }
  }
  screen::PopColors();
  // The selected button holds the focus: the cursor, hidden or not, stands on its word.
  if (selected) screen::GotoXY(left + 1, row);
}

}  // namespace dialogs
