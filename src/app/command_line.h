// The program takes no arguments. Asked for its usage or its version it answers on
// standard output instead of starting, and leaves the directory and the terminal alone.
#pragma once

// True when one of the arguments asked for the usage (--help, -h, /?) or the version
// (--version) and the answer has been printed; the program then ends with 0. Any other
// argument is ignored, as it always was.
bool AnsweredCommandLine(int argc, const char* const* argv);
