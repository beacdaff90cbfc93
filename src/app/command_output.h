// The end of what a command-line answer (--help, --version, a settings command) prints.
#pragma once

namespace app {

// 0 when everything written to standard output reached it; else says why on standard
// error and returns kExitOutputFailed, as the GNU tools fail `--version > /dev/full`.
int FinishOutput();

}  // namespace app
