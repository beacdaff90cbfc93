// The word a mistyped one was most likely meant to be, for a message that suggests it:
// "sett" for set, "prv" for priv.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The word of `known` nearest to `typed` by edit distance (a letter added, dropped, changed,
// or two neighbours swapped, each counting one; letter case is not counted), when it is near
// enough to be what was meant: at most one edit in a word of up to four letters, two in a
// longer one. "" when none is, when two are as near, or when `typed` is one of them.
std::string NearestWord(std::string_view typed, const std::vector<std::string>& known);

}  // namespace app
