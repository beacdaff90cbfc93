// What `veldconf set` is asked to do: its options and, in the order given, the pairs and
// settings files whose values it sets.
#pragma once

#include <string>
#include <vector>

namespace app {

struct SetRequest {
  struct Source {
    bool File;         // a settings file (--from), or one KEY=VALUE argument
    std::string Text;  // the file's name ("-" for standard input), or the pair
  };
  std::vector<Source> Sources;
  bool Verbose = false;    // -v, --verbose: a line on stderr for each setting changed
  bool DryRun = false;     // -n, --dry-run: the changes printed, nothing written
  bool ExitCode = false;   // --exit-code: a set that changed something ends with kExitChanged
  bool CheckOnly = false;  // --check: the values checked against the rules alone, no door
  bool Init = false;       // --init: a directory with no door files is made a door
  bool Json = false;       // --json: the changes as one JSON array on stdout
  int WaitSeconds = 0;     // --wait[=SECONDS]: as CommandLine::WaitSeconds
};

// Reads set's arguments into `request`. "--" ends the options: every argument after it is
// a pair. Returns "" or what is wrong with them, for a usage error.
std::string ReadSetRequest(const std::vector<std::string>& args, SetRequest& request);

}  // namespace app
