#include "app/setting_pairs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "app/cp437_text.h"
#include "app/settings_json.h"

namespace app {

namespace {

std::string WithoutBlanksAround(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsPassedOver(const std::string& line) {
  size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}

// A settings file holds some fifty short lines: anything far larger is no settings file
// (a device that never ends, a wrong name), and is not read into memory whole.
constexpr size_t kMostSettingsBytes = 1 << 20;

// The whole of what `fd` holds; false, with errno set, when it cannot be read (EFBIG when
// it holds more than a settings file can).
bool ReadAll(int fd, std::string& text) {
  char block[4096];
  for (;;) {
    ssize_t n = read(fd, block, sizeof block);
    if (n == 0) return true;
    if (n > 0 && text.size() + static_cast<size_t>(n) > kMostSettingsBytes) {
      errno = EFBIG;
      return false;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.append(block, static_cast<size_t>(n));
  }
}

// Where in `text` its first bytes that are not UTF-8 are: "3: is not UTF-8 (byte 0xE9)";
// "" when all of it is.
std::string NotUtf8At(const std::string& text) {
  std::string out, bad;
  size_t line = 1, at = 0;
  for (size_t end; at < text.size(); at = end + 1, ++line) {
    end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (!Cp437FromUtf8(text.substr(at, end - at), out, bad) && !IsUtf8(bad))
      return std::to_string(line) + ": is not UTF-8 (" + HexBytes(bad) + ")";
  }
  return "";
}

void CheckLines(const std::string& text, const std::string& name, CheckedPairs& checked) {
  size_t at = 0;
  for (int number = 1; at < text.size(); ++number) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // written on DOS
    if (IsPassedOver(line)) continue;
    CheckPair(line, name + ":" + std::to_string(number) + ": ", checked);
  }
}

// The settings of a file as show --json prints them: each member a setting, named by the
// line of its key.
void CheckJson(const std::string& text, const std::string& name, CheckedPairs& checked);

}  // namespace

// Where a change was given, for a note: " (door.cfg:3)", or "" for an argument.
std::string Place(const std::string& where) {
  return where.empty() ? "" : " (" + where.substr(0, where.size() - 2) + ")";
}

// The change of the same key given before, or nullptr.
const SettingChange* GivenBefore(const CheckedPairs& checked, const SettingKey* key) {
  for (auto c = checked.Changes.rbegin(); c != checked.Changes.rend(); ++c)
    if (c->Key == key) return &*c;
  return nullptr;
}

// Checks the setting `name` given `value`, from a pair or a member of a JSON file.
void CheckSetting(const std::string& name, const std::string& value, const std::string& where,
                  CheckedPairs& checked) {
  const SettingKey* key = FindSettingKey(name);
  if (key == nullptr) {
    checked.Refusals.push_back(where + name + ": " + value +
                               " is not taken: " + NoSuchSetting(name));
    return;
  }
  std::string accepted;
  std::string rule = AcceptValue(*key, value, accepted);
  if (!rule.empty()) {
    checked.Refusals.push_back(where + key->Name + ": " + value + " " + rule);
    return;
  }
  const SettingChange* before = GivenBefore(checked, key);
  if (before != nullptr && before->Typed != accepted)
    checked.Notes.push_back(key->Name + ": " + Utf8FromCp437(accepted) + Place(where) +
                            " wins over " + Utf8FromCp437(before->Typed) + " given before" +
                            Place(before->Where));
  checked.Changes.push_back({key, accepted, where});
}

void CheckPair(const std::string& pair, const std::string& where, CheckedPairs& checked) {
  size_t equals = pair.find('=');
  std::string name = WithoutBlanksAround(pair.substr(0, equals));
  if (equals == std::string::npos || name.empty()) {
    checked.Refusals.push_back(where + pair + ": not a KEY=VALUE pair");
    return;
  }
  CheckSetting(name, pair.substr(equals + 1), where, checked);
}

void CheckPairsFile(const std::string& name, CheckedPairs& checked) {
  bool standardInput = name == "-";
  int fd = standardInput ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
  std::string text;
  bool read = fd >= 0 && ReadAll(fd, text);
  int error = errno;
  if (fd >= 0 && !standardInput) close(fd);
  if (!read) {
    checked.Refusals.push_back(
        name + ": cannot be read: " +
        (error == EFBIG ? "larger than 1 MB, no settings file" : std::strerror(error)));
    return;
  }
  std::string shown = standardInput ? "standard input" : name;
  // Every line of a file in another character set would be refused for its first letter
  // beyond ASCII: the file is named once, for what it is.
  if (std::string notUtf8 = NotUtf8At(text); !notUtf8.empty()) {
    checked.Refusals.push_back(shown + ":" + notUtf8 +
                               ": a settings file is UTF-8 text, as show prints it");
    return;
  }
  // The byte-order mark that some editors put in front of a UTF-8 file is no part of it.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  if (LooksLikeJson(text)) {
    CheckJson(text, shown, checked);
  } else {
    CheckLines(text, shown, checked);
  }
}

std::vector<std::string> UnkeptRequirements(
    const std::vector<SettingChange>& changes,
    const std::function<bool(const SettingKey& rowSwitch)>& shownWithout) {
  std::vector<std::string> refusals;
  for (const SettingChange& change : changes) {
    const SettingKey* rowSwitch = RowSwitchOf(*change.Key);
    if (rowSwitch == nullptr || TypedAsksNothing(*change.Key, change.Typed)) continue;
    bool shown = shownWithout(*rowSwitch);
    for (const SettingChange& other : changes)
      if (other.Key == rowSwitch) shown = !TypedAsksNothing(*rowSwitch, other.Typed);
    if (!shown)
      refusals.push_back(change.Where + change.Key->Name + ": " + Utf8FromCp437(change.Typed) +
                         " is not kept, as " + rowSwitch->Name +
                         " is N: a row that is not shown stores no requirement");
  }
  return refusals;
}

namespace {

void CheckJson(const std::string& text, const std::string& name, CheckedPairs& checked) {
  std::vector<JsonSetting> settings;
  if (std::string wrong = ReadSettingsJson(text, settings); !wrong.empty()) {
    checked.Refusals.push_back(name + ":" + wrong +
                               " (a settings file in JSON is one object, as show --json "
                               "prints it)");
    return;
  }
  for (const JsonSetting& setting : settings) {
    std::string where = name + ":" + std::to_string(setting.Line) + ": ";
    if (!setting.Refusal.empty()) {
      checked.Refusals.push_back(where + setting.Key + ": " + setting.Refusal);
    } else {
      CheckSetting(setting.Key, setting.Value, where, checked);
    }
  }
}

}  // namespace

}  // namespace app
