// The KEY=VALUE pairs of `veldconf set`, from its arguments or from a settings file, each
// checked as its screen would check it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/setting_change.h"

namespace app {

// What the pairs asked for: every accepted change in the order given, and one message per
// refusal ("priv: 300 is outside 0-255"), each naming the key, the value and the rule.
struct CheckedPairs {
  std::vector<SettingChange> Changes;
  std::vector<std::string> Refusals;
  // A key given twice with two values: the later wins, and a note says so
  // ("priv: 7 (door.cfg:5) wins over 3 given before (door.cfg:2)").
  std::vector<std::string> Notes;
};

// Checks one "key=value" pair: the key is everything before the first '=', blanks around
// it dropped, in any case; the value is everything after it, exactly. `where` goes in
// front of a refusal ("door.cfg:3: ").
void CheckPair(const std::string& pair, const std::string& where, CheckedPairs& checked);
// Checks the lines of a settings file ("-" is standard input) as pairs, as `veldconf show`
// prints them; blank lines and lines whose first non-blank is '#' are passed over. A file
// that cannot be read, or that is not UTF-8 (as show prints), is one refusal.
void CheckPairsFile(const std::string& name, CheckedPairs& checked);

// A requirement given for a row that is then not shown is not kept (a hidden row stores
// none): one refusal for each such pair of `changes`, which say what they ask of the row
// switches. `shownWithout` tells whether a row is shown when no pair sets its switch.
std::vector<std::string> UnkeptRequirements(
    const std::vector<SettingChange>& changes,
    const std::function<bool(const SettingKey& rowSwitch)>& shownWithout);

}  // namespace app
