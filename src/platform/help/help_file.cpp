#include "platform/help/help_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <unordered_set>

#include "platform/help/help_context.h"
#include "platform/storage/ascii_case.h"
#include "platform/storage/file_system.h"
#include "platform/storage/staged_file.h"

namespace platform {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

bool ParseNumber(const std::string& text, long max, long& value) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  value = std::stol(text);
  return value <= max;
}

// "@@ SUBJECT | PAGE | ITEM" into an entry with no text yet.
bool ParseHeader(const std::string& line, HelpEntry& entry) {
  if (line.rfind("@@", 0) != 0 || line.rfind("@@@", 0) == 0) return false;
  std::string rest = line.substr(2);
  size_t bar1 = rest.find('|');
  size_t bar2 = bar1 == std::string::npos ? bar1 : rest.find('|', bar1 + 1);
  if (bar2 == std::string::npos) return false;
  std::string subject = Trim(rest.substr(0, bar1));
  long page = 0, item = 0;
  if (subject.empty() || subject.size() > kHelpSubjectLength ||
      !ParseNumber(Trim(rest.substr(bar1 + 1, bar2 - bar1 - 1)), 65535, page) ||
      !ParseNumber(Trim(rest.substr(bar2 + 1)), 255, item)) {
    return false;
  }
  entry = HelpEntry{AsciiUpper(subject), static_cast<uint16_t>(page), static_cast<int>(item), {}};
  return true;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// Removes the blank lines at the end of a Text.
void DropTrailingEmptyLines(std::string& text) {
  while (!text.empty()) {
    size_t end = text.size() - 1;  // the '\n' of the last line
    size_t before = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
    size_t start = before == std::string::npos ? 0 : before + 1;
    if (!IsBlank(std::string_view(text).substr(start, end - start))) return;
    text.resize(start);
  }
}

// Calls `each` with every line of a Text, without its '\n'.
template <typename Each>
void ForEachLine(const std::string& text, Each each) {
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    each(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
}

// A subject as the file keeps it: in upper case, without the blanks around it, cut to what a
// header holds (and without a blank that the cut leaves at its end).
std::string SubjectKey(const std::string& subject) {
  return AsciiUpper(Trim(Trim(subject).substr(0, kHelpSubjectLength)));
}

bool SameSubject(const std::string& a, const std::string& b) {
  return SubjectKey(a) == SubjectKey(b);
}

}  // namespace

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string TextOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).push_back('\n');
  return text;
}

namespace {

// One line of a help file as read: a header that starts an entry (true, with `entry` set),
// or a line of text with its escape and its DOS line end taken off.
bool ReadLine(std::string_view& line, HelpEntry& entry) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.starts_with("@@") && ParseHeader(std::string(line), entry)) return true;
  if (line.starts_with("@@@")) line.remove_prefix(1);
  return false;
}

}  // namespace

HelpFile ParseHelpText(const std::string& text) {
  // A first pass finds the entries and the length of each text, so that every string is
  // made once at its size: strings and arrays that grow by doubling would ask for up to
  // twice the room of a large file.
  std::vector<size_t> lengths(1, 0);  // the comments', then each entry's
  ForEachLine(text, [&lengths](std::string_view line) {
    HelpEntry header;
    if (ReadLine(line, header)) {
      lengths.push_back(0);
    } else {
      lengths.back() += line.size() + 1;
    }
  });
  HelpFile file;
  file.Preamble.reserve(lengths[0]);
  file.Entries.reserve(lengths.size() - 1);
  ForEachLine(text, [&file, &lengths](std::string_view line) {
    HelpEntry header;
    if (ReadLine(line, header)) {
      if (!file.Entries.empty()) DropTrailingEmptyLines(file.Entries.back().Text);
      header.Text.reserve(lengths[file.Entries.size() + 1]);
      file.Entries.push_back(std::move(header));
      return;
    }
    (file.Entries.empty() ? file.Preamble : file.Entries.back().Text).append(line).push_back('\n');
  });
  if (!file.Entries.empty()) DropTrailingEmptyLines(file.Entries.back().Text);
  return file;
}

std::string HelpFileText(const HelpFile& file) {
  std::string text;
  // A line beginning with "@@" would read back as a header, or lose an '@'; a line ending
  // in a carriage return would lose it as the end of a DOS line. Both are written so that
  // the reader gives them back as they are.
  auto put_line = [&text](std::string_view line) {
    if (line.starts_with("@@")) text += '@';
    text += line;
    text += line.ends_with('\r') ? "\r\n" : "\n";
  };
  ForEachLine(file.Preamble, put_line);
  for (const auto& entry : file.Entries) {
    text += "@@ " + entry.Subject + " | " + std::to_string(entry.Page) + " | " +
            std::to_string(entry.Item) + "\n";
    ForEachLine(entry.Text, put_line);
    text += "\n";
  }
  return text;
}

namespace {

HelpReadError ReadHelpText(const std::string& hostPath, std::string& text, struct stat& info) {
  // Plain reads, not streams: the program then needs none of the stream library's locales.
  // O_NONBLOCK: opening a FIFO waits for a writer otherwise; O_NOCTTY: a terminal line
  // would become the controlling one.
  int fd = Files().Open(hostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? HelpReadError::Missing : HelpReadError::Unreadable;
  HelpReadError result = HelpReadError::None;
  if (Files().FileStat(fd, &info) != 0) {
    result = HelpReadError::Unreadable;
  } else if (!S_ISREG(info.st_mode)) {
    result = HelpReadError::NotRegular;
  } else if (static_cast<unsigned long long>(info.st_size) > kMaxHelpFileBytes) {
    result = HelpReadError::TooLarge;
  } else {
    // Read at its size in one piece: a string grown block by block would ask for up to
    // twice the room as it doubles.
    text.reserve(static_cast<size_t>(info.st_size) + 1);
  }
  char block[65536];
  while (result == HelpReadError::None) {
    ssize_t n = Files().Read(fd, block, sizeof block);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) result = HelpReadError::Unreadable;
      continue;
    }
    text.append(block, static_cast<size_t>(n));
    if (text.size() > kMaxHelpFileBytes) result = HelpReadError::TooLarge;  // it grew
  }
  Files().Close(fd);
  if (result != HelpReadError::None) std::string().swap(text);
  return result;
}

}  // namespace

bool LoadHelpFile(const std::string& hostPath, HelpFile& file, HelpReadError* why) {
  file = HelpFile{};
  std::string text;
  struct stat info {};
  HelpReadError error = ReadHelpText(hostPath, text, info);
  if (why != nullptr) *why = error;
  if (error != HelpReadError::None) return false;
  file = ParseHelpText(text);
  file.FromFile = true;
  file.Source = info;
  return true;
}

bool SaveHelpFile(const std::string& hostPath, const HelpFile& file, int* error) {
  std::string text = HelpFileText(file);
  StagedFile staged;
  int err = 0;
  if (text.size() > kMaxHelpFileBytes) {
    err = EFBIG;
  } else if (file.FromFile) {
    // The new file takes the old one's owner, permissions and attributes, as a file
    // rewritten in place would keep them; one that may not be written is refused, as a
    // table that may not be written refuses its save.
    err = staged.BeginReplacing(hostPath, file.Source);
  } else {
    err = staged.Begin(hostPath, 0666);
  }
  if (err == 0) err = staged.Write(text.data(), text.size());
  if (err == 0) err = staged.Flush();
  if (err == 0) err = staged.Rename(file.FromFile);
  if (error != nullptr) *error = err;
  return err == 0;
}

const HelpEntry* FindHelpEntry(const HelpFile& file, const std::string& subject, uint16_t page,
                               int item) {
  for (const auto& entry : file.Entries) {
    if (SameSubject(entry.Subject, subject) && entry.Page == page && entry.Item == item) {
      return &entry;
    }
  }
  return nullptr;
}

void PutHelpEntry(HelpFile& file, const std::string& subject, uint16_t page, int item,
                  const std::vector<std::string>& lines) {
  std::string text = TextOf(lines);
  DropTrailingEmptyLines(text);
  for (auto& entry : file.Entries) {
    if (SameSubject(entry.Subject, subject) && entry.Page == page && entry.Item == item) {
      entry.Text = std::move(text);
      return;
    }
  }
  file.Entries.push_back(HelpEntry{SubjectKey(subject), page, item, std::move(text)});
}

std::vector<std::string> HelpSubjects(const HelpFile& file) {
  std::vector<std::string> subjects;
  std::unordered_set<std::string> seen;
  for (const auto& entry : file.Entries) {
    if (seen.insert(SubjectKey(entry.Subject)).second) subjects.push_back(entry.Subject);
  }
  return subjects;
}

}  // namespace platform
