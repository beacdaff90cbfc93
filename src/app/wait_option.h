// --wait[=SECONDS], which the screens and `veldconf set` both take: how long to wait for
// another copy to leave the door.
#pragma once

#include <string>

namespace app {

// The seconds of a --wait without a number: until the door is free.
inline constexpr int kWaitForever = -1;

// Reads "--wait" or "--wait=SECONDS" (a whole number of seconds up to a day) into
// `seconds`. False when `argument` is no --wait; `wrong` is then set when it is one with a
// number that is not taken.
bool ReadWaitOption(const std::string& argument, int& seconds, std::string& wrong);

}  // namespace app
