#include "app/startup.h"

#include "app/title_line.h"
#include "dialogs/message_box.h"
#include "screen/colors.h"
#include "screen/input.h"
#include "screen/video.h"

void StartUp() {
  ShowTitleLine();
  SetColors(4, 15, 4, 15);
  Say(21, 25, "-- Loading...                        ");
  SetColors(15, 4, 15, 4);
  // The mouse stays inert until the menu is up.
  SetMouseEnabled(false);
  // Buttons white on red, the selected one yellow on green; boxes white on red.
  SetButtonColors(15, 4, 14, 2);
  SetMessageColors(15, 4, 15, 4);
}
