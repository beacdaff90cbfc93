/*
 * Turns set's arguments into a SetRequest in one left-to-right pass that ends at the first error.
 * Pairs and files go into one list, which keeps their order. The caller's request is filled along
 * the way, so after an error it still holds what was read before.
 */
#include "app/set_request.h"

#include "app/nearest_word.h"
#include "app/wait_option.h"

namespace app {

namespace {

// Short options may be given together, as "-vn".
bool ReadShortOptions(const std::string& argument, SetRequest& request) {
  // A lone "-" fails here and so ends as an unknown option.
  if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-') return false;
  // Every letter is checked before a flag is set, so "-vx" changes nothing.
  if (argument.find_first_not_of("vn", 1) != std::string::npos) return false;
  for (char c : argument.substr(1)) (c == 'v' ? request.Verbose : request.DryRun) = true;
  return true;
}

}  // namespace

std::string ReadSetRequest(const std::vector<std::string>& args, SetRequest& request) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string wrong;
    if (optionsEnded || a.empty() || a[0] != '-') {
      request.Sources.push_back({false, a});
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--from") {
      if (i + 1 == args.size()) return "--from needs a file name, or - for standard input";
      // Taken whatever it looks like: "--from --json" names a file "--json".
      request.Sources.push_back({true, args[++i]});
    } else if (a.starts_with("--from=")) {
      request.Sources.push_back({true, a.substr(7)});
    } else if (a == "--verbose") {
      request.Verbose = true;
    } else if (a == "--dry-run") {
      request.DryRun = true;
    } else if (a == "--exit-code") {
      request.ExitCode = true;
    } else if (a == "--check") {
      request.CheckOnly = true;
    } else if (a == "--init") {
      request.Init = true;
    } else if (a == "--json") {
      request.Json = true;
    } else if (ReadWaitOption(a, request.WaitSeconds, wrong)) {
      if (!wrong.empty()) return wrong;
    } else if (!ReadShortOptions(a, request)) {
      static const std::vector<std::string> kLongOptions = {"--from",      "--verbose", "--dry-run",
                                                            "--exit-code", "--check",   "--init",
                                                            "--json",      "--wait",    "--help"};
      // Cut at the equals sign, "--jsn=1" is compared as "--jsn", one edit from "--json".
      std::string nearest = NearestWord(a.substr(0, a.find('=')), kLongOptions);
      return "set does not know " + a + (nearest.empty() ? "" : "; did you mean " + nearest + "?");
    }
  }
  // Options alone are not enough: even --check or --init needs a source.
  if (request.Sources.empty()) return "set needs KEY=VALUE pairs or --from FILE";
  return "";
}

}  // namespace app
