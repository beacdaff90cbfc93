// A small vertical menu of numbered items in a framed window, centred on the screen,
// chosen with the arrows, a digit, Enter, Esc or a click.
#pragma once

#include <array>
#include <string>

#include "screen/input_events.h"
#include "screen/scope_guards.h"

namespace menu {

class PickMenu {
 public:
  static constexpr int kMaxItems = 9;

  // Saves the colour set, which the destructor puts back. `width` counts the frame.
  PickMenu(const std::string& title, int width);
  // May end the program with error 228 when the colour stack has lost the saved set.
  virtual ~PickMenu() noexcept(false) = default;
  PickMenu(const PickMenu&) = delete;  // two owners would pop the saved colours twice
  PickMenu& operator=(const PickMenu&) = delete;

  // Adds item Count + 1 as "n. text"; a tenth item is ignored.
  void AddItem(const std::string& text);
  // Draws the menu and waits for a choice; the window stays on the screen afterwards. Does
  // nothing on an empty menu.
  virtual void Run();
  // The item chosen last (1 after construction); it stays highlighted for the next Run.
  int Choice() const { return selected_; }

 private:
  static constexpr int kTopRow = 7;

  void WriteAt(const std::string& text, int column, int row);
  // The item's line over the whole inside of the window, in the console colour in force.
  void WriteBar(int item);
  // Puts the cursor, hidden or not, on the first character of the highlighted item, where a
  // braille display or a screen reader that follows the cursor finds the focus.
  void FocusBar();
  // The reaction to one event; true when it makes the choice.
  bool Decide(const screen::InputEvent& event);

  screen::ColorsGuard colors_;  // the colour set at construction, put back at destruction
  int count_ = 0;
  int column_;  // left column of the text area
  int width_;
  int selected_ = 1;
  std::string title_;  // with a blank before and after
  std::array<std::string, kMaxItems> items_;
};

}  // namespace menu
