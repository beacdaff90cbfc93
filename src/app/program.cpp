#include "app/program.h"

#include "app/startup.h"
#include "app/title_line.h"

int RunProgram() {
  StartUp();
  // The main menu is built here.
  // The repaint covers the initialisation windows and shows the version just read or made.
  ShowTitleLine();
  // The menu loop runs here until the exit is confirmed.
  return 0;
}
