// The settings as `veldconf show --json` prints them, read back for `veldconf set --from`:
// one JSON object whose members are the settings by key, each a string, a number, or true
// or false. The whole of JSON is read (escapes, numbers, nested values, in UTF-8), so that
// a file another tool wrote is either taken or refused for what it is, where it is.
#pragma once

#include <string>
#include <vector>

namespace app {

struct JsonSetting {
  std::string Key;    // the member's name, its escapes undone
  std::string Value;  // as set takes it: a string's text, a number as written, Y or N
  int Line = 0;       // the line the member's name starts on, from 1
  // What the value is when it is none that a setting takes ("null is not a value", "an
  // array is not a value"), else "".
  std::string Refusal;
};

// True when `text` is to be read as JSON: its first character that is not a blank or a
// line end is '{'. No settings file of key=value lines starts so.
bool LooksLikeJson(const std::string& text);

// Reads `text` (UTF-8, without a byte-order mark), one JSON object and nothing after it but
// blanks, into `settings` in the order written. Returns "", or where and what is wrong, with
// the line and the column (in characters) from 1: "3:14: expected ',' or '}'".
std::string ReadSettingsJson(const std::string& text, std::vector<JsonSetting>& settings);

}  // namespace app
