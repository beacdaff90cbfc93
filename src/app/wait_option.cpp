/*
 * Recognises the --wait option and turns its number into seconds, leaving `seconds` untouched when
 * the number is refused.
 */
#include "app/wait_option.h"

#include <cstdlib>

namespace app {

bool ReadWaitOption(const std::string& argument, int& seconds, std::string& wrong) {
  if (argument == "--wait") {
    seconds = kWaitForever;
    return true;
  }
  if (!argument.starts_with("--wait=")) return false;
  constexpr long kLongestWait = 24 * 60 * 60;
  std::string number = argument.substr(7);
  // At most six digits keeps strtol clear of overflow; the longest wait, 86400, needs five.
  bool digits = !number.empty() && number.size() <= 6 &&
                number.find_first_not_of("0123456789") == std::string::npos;
  long value = digits ? std::strtol(number.c_str(), nullptr, 10) : 0;
  if (!digits || value > kLongestWait) {
    wrong = "--wait takes a whole number of seconds up to " + std::to_string(kLongestWait) +
            ", not '" + number + "'";
    // Still true, as the argument was a --wait: the caller learns of the refusal from `wrong`
    // alone.
    return true;
  }
  seconds = static_cast<int>(value);
  return true;
}

}  // namespace app
