// The KEY=VALUE pairs of `veldconf set`, from its arguments or from a settings file, each
// checked as its screen would check it.
#pragma once

#include <string>
#include <vector>

#include "app/door_settings.h"

// What the pairs asked for: every accepted change in the order given, and one message per
// refusal ("priv: 300 is outside 0-255"), each naming the key, the value and the rule.
struct CheckedPairs {
  std::vector<SettingChange> Changes;
  std::vector<std::string> Refusals;
};

// Checks one "key=value" pair: the key is everything before the first '=', blanks around
// it dropped, in any case; the value is everything after it, exactly. `where` goes in
// front of a refusal ("door.cfg:3: ").
void CheckPair(const std::string& pair, const std::string& where, CheckedPairs& checked);
// Checks the lines of a settings file ("-" is standard input) as pairs, as `veldconf show`
// prints them; blank lines and lines whose first non-blank is '#' are passed over. A file
// that cannot be read is a refusal.
void CheckPairsFile(const std::string& name, CheckedPairs& checked);
