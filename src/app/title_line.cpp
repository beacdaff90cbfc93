#include "app/title_line.h"

#include "app/app_state.h"
#include "menu/utility.h"
#include "platform/storage/decimal_text.h"
#include "screen/colors.h"
#include "screen/console_ops.h"

namespace app {

std::string TitleText(double version) {
  if (version == 0) return "VELDCONF            -- by ARBOLT";
  // Rounded as every number of the screens and the tables is (1.125 gives 1.13, and -0.001
  // gives 0.00, never -0.00), and right-aligned in five characters, wider when it needs to.
  // The point stays a point in every country: the version is the data's, as the table has it.
  std::string number = platform::DecimalText(version, 2);
  if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
  return "VELDCONF VER: " + number + " -- by ARBOLT";
}

void ShowTitleLine() {
  menu::DrawBackdrop();
  screen::GotoXY(1, 25);
  screen::SetTextColor(4);
  screen::WriteText(TitleText(App().ProgramVersion));
}

}  // namespace app
