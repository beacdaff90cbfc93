/*
 * Shows what a run left in the current directory and which fatal report it ended with.
 */
#include "door_support.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> Tree() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    std::string name = entry.path().lexically_relative(".").string();
    names.push_back(entry.is_directory() ? name + "/" : name);
  }
  // Directory iteration has no fixed order, so sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

Report ReportOf(const platform::HeadlessConsole& console) {
  const std::vector<std::string>& lines = console.Farewell();
  // The report's two lines come third and fourth; with fewer than four lines both stay empty.
  if (lines.size() < 4) return {};
  return {lines[2], lines[3]};
}

const std::string kHelpText = "@@ GLOBAL SETTINGS | 1 | 0\nThe door's global settings.\n";
