#include "app/setting_pairs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

void CheckLines(const std::string& text, const std::string& name, CheckedPairs& checked) {
  // The byte-order mark that some editors put in front of a UTF-8 file is no part of a key.
  constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  size_t at = text.starts_with(kByteOrderMark) ? sizeof kByteOrderMark - 1 : 0;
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

}  // namespace

void CheckPair(const std::string& pair, const std::string& where, CheckedPairs& checked) {
  size_t equals = pair.find('=');
  std::string name = WithoutBlanksAround(pair.substr(0, equals));
  if (equals == std::string::npos || name.empty()) {
    checked.Refusals.push_back(where + pair + ": not a KEY=VALUE pair");
    return;
  }
  std::string value = pair.substr(equals + 1);
  const SettingKey* key = FindSettingKey(name);
  if (key == nullptr) {
    checked.Refusals.push_back(
        where + name + ": " + value +
        " is not taken: there is no such setting (veldconf show lists them)");
    return;
  }
  std::string accepted;
  std::string rule = AcceptValue(*key, value, accepted);
  if (!rule.empty()) {
    checked.Refusals.push_back(where + key->Name + ": " + value + " " + rule);
    return;
  }
  checked.Changes.push_back({key, accepted});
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
  CheckLines(text, standardInput ? "standard input" : name, checked);
}
