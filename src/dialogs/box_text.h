// The text of a message box: its directives, its lines and their visible widths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dialogs {

struct BoxDirectives {
  bool Centered = false;
  bool HasTimeout = false;
  uint16_t TimeoutSeconds = 0;
};

// Finds "centertext" and "timeout=" with its digits (in any case, the first of each) and
// removes them from `msg`. A "timeout=" without digits stays in the text.
BoxDirectives TakeDirectives(std::string& msg);

// The lines between the ';' separators, each cut to 76 characters.
std::vector<std::string> SplitBoxLines(const std::string& msg);

// Characters 0 to 5 are colour codes and take no room.
int VisibleWidth(const std::string& line);

// Where `directive` (lower case) stands in `text` in any case, or npos.
size_t FindDirective(const std::string& text, const std::string& directive);

}  // namespace dialogs
