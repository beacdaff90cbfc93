/*
 * Flushes standard output and turns a failed write into a message and an exit status.
 */
#include "app/command_output.h"

#include <errno.h>

#include <cstdio>
#include <cstring>

#include "app/exit_statuses.h"

namespace app {

int FinishOutput() {
  // ferror also catches a write that failed before this flush.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitDone;
  int err = errno;
  std::fprintf(stderr, "veldconf: write error: %s\n", err != 0 ? std::strerror(err) : "failed");
  return kExitOutputFailed;
}

}  // namespace app
