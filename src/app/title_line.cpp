/*
 * Paints the backdrop first and the title over it on row 25, so the title stays visible.
 */
#include "app/title_line.h"

#include <cstdio>

#include "app/app_state.h"
#include "menu/utility.h"
#include "screen/colors.h"
#include "screen/console_ops.h"

std::string TitleText(double version) {
  if (version == 0) return "VELDCONF            -- by ARBOLT";
  char number[40];
  // Padded to at least five characters: 1.5 becomes " 1.50".
  std::snprintf(number, sizeof number, "%5.2f", version);
  return "VELDCONF VER: " + std::string(number) + " -- by ARBOLT";
}

void ShowTitleLine() {
  DrawBackdrop();
  GotoXY(1, 25);
  SetTextColor(4);
  WriteText(TitleText(App().ProgramVersion));
}
