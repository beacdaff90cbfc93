#include "app/program.h"

#include "app/startup.h"

int RunProgram() {
  StartUp();
  return 0;
}
