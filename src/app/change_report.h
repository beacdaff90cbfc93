// How a set tells what it changed (-v, -n): as lines for a person, or as JSON for the
// configuration tools that show a diff.
#pragma once

#include <string>
#include <vector>

#include "app/setting_change.h"

namespace app {

// One line, without a line end: "CTL/_GSET.DBF: priv 0 -> 5", a path or label between
// double quotes with its quotes and backslashes escaped as in JSON
// ("CTL/_FSET.DBF: k.text \"    Number:\" -> \"Say \\\"hi\\\"\""), or
// "CTL/_GSET.DBF: made, with the defaults".
std::string ChangeLine(const SavedChange& change);
// All of `changes` as one JSON array, one object a line, ending in a line feed ("[]" when
// there are none): {"table": "CTL/_GSET.DBF", "key": "priv", "from": 0, "to": 5}, values
// typed as show --json types them; a table made is {"table": "CTL/_VER.DBF", "made": true}.
std::string ChangesJson(const std::vector<SavedChange>& changes);

}  // namespace app
