// The whole program as main runs it: start-up, the main menu loop and the end.
#pragma once

namespace app {

// The program from start-up to its end; returns the exit code of a normal end. A fatal
// error unwinds past it as platform::ProgramExit.
int RunProgram();

}  // namespace app
