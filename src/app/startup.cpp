#include "app/startup.h"

#include "app/title_line.h"
#include "forms/read_gets.h"
#include "screen/colors.h"
#include "screen/video.h"

void StartUp() {
  ShowTitleLine();
  SetColors(4, 15, 4, 15);
  Say(21, 25, "-- Loading...                        ");
  SetColors(15, 4, 15, 4);
  SetRangeMessageOff();
  SetEscapeOn();
}
