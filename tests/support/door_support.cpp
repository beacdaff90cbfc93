/*
 * Helpers that list what a run left on disk, read its fatal report and end a run abruptly.
 */
#include "door_support.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

std::vector<std::string> Tree() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    std::string name = entry.path().lexically_relative(".").string();
    names.push_back(entry.is_directory() ? name + "/" : name);
  }
  // Directory iteration has no fixed order; sorting makes two listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

Report ReportOf(const platform::HeadlessConsole& console) {
  const std::vector<std::string>& lines = console.Farewell();
  if (lines.size() < 4) return {};
  return {lines[2], lines[3]};
}

const std::string kHelpText = "@@ GLOBAL SETTINGS | 1 | 0\nThe door's global settings.\n";

const char* NameOf(Stop stop) {
  return stop == Stop::Kill ? "kill" : "power cut";
}

void StopNow(platform::FaultyFileSystem& files, Stop stop) {
  // The crash has to come first, as nothing runs after SIGKILL.
  if (stop == Stop::PowerCut) files.Crash();
  raise(SIGKILL);
  _exit(4);  // not reached: SIGKILL cannot be caught
}
