#include "platform/help/help_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <unordered_set>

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

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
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
  if (subject.empty() || subject.size() > 18 ||
      !ParseNumber(Trim(rest.substr(bar1 + 1, bar2 - bar1 - 1)), 65535, page) ||
      !ParseNumber(Trim(rest.substr(bar2 + 1)), 255, item)) {
    return false;
  }
  entry = HelpEntry{Upper(subject), static_cast<uint16_t>(page), static_cast<int>(item), {}};
  return true;
}

void DropTrailingEmptyLines(std::vector<std::string>& lines) {
  while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
}

bool SameSubject(const std::string& a, const std::string& b) {
  return Upper(Trim(a)) == Upper(Trim(b));
}

}  // namespace

HelpFile ParseHelpText(const std::string& text) {
  HelpFile file;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    HelpEntry header;
    if (ParseHeader(line, header)) {
      if (!file.Entries.empty()) DropTrailingEmptyLines(file.Entries.back().Lines);
      file.Entries.push_back(std::move(header));
      continue;
    }
    if (line.rfind("@@@", 0) == 0) line.erase(0, 1);
    (file.Entries.empty() ? file.Preamble : file.Entries.back().Lines).push_back(line);
  }
  if (!file.Entries.empty()) DropTrailingEmptyLines(file.Entries.back().Lines);
  return file;
}

std::string HelpFileText(const HelpFile& file) {
  std::string text;
  // A line beginning with "@@" would read back as a header, or lose an '@'; a line ending
  // in a carriage return would lose it as the end of a DOS line. Both are written so that
  // the reader gives them back as they are.
  auto put_line = [&text](const std::string& line) {
    if (line.starts_with("@@")) text += '@';
    text += line;
    text += line.ends_with('\r') ? "\r\n" : "\n";
  };
  for (const auto& line : file.Preamble) put_line(line);
  for (const auto& entry : file.Entries) {
    text += "@@ " + entry.Subject + " | " + std::to_string(entry.Page) + " | " +
            std::to_string(entry.Item) + "\n";
    for (const auto& line : entry.Lines) put_line(line);
    text += "\n";
  }
  return text;
}

namespace {

HelpReadError ReadHelpText(const std::string& hostPath, std::string& text) {
  // Plain reads, not streams: the program then needs none of the stream library's locales.
  // O_NONBLOCK: opening a FIFO waits for a writer otherwise.
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? HelpReadError::Missing : HelpReadError::Unreadable;
  struct stat info {};
  HelpReadError result = HelpReadError::None;
  if (::fstat(fd, &info) != 0) {
    result = HelpReadError::Unreadable;
  } else if (!S_ISREG(info.st_mode)) {
    result = HelpReadError::NotRegular;
  } else if (static_cast<unsigned long long>(info.st_size) > kMaxHelpFileBytes) {
    result = HelpReadError::TooLarge;
  }
  char block[65536];
  while (result == HelpReadError::None) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) result = HelpReadError::Unreadable;
      continue;
    }
    text.append(block, static_cast<size_t>(n));
    if (text.size() > kMaxHelpFileBytes) result = HelpReadError::TooLarge;  // it grew
  }
  ::close(fd);
  if (result != HelpReadError::None) text.clear();
  return result;
}

}  // namespace

bool LoadHelpFile(const std::string& hostPath, HelpFile& file, HelpReadError* why) {
  file = HelpFile{};
  std::string text;
  HelpReadError error = ReadHelpText(hostPath, text);
  if (why != nullptr) *why = error;
  if (error != HelpReadError::None) return false;
  file = ParseHelpText(text);
  return true;
}

bool SaveHelpFile(const std::string& hostPath, const HelpFile& file, int* error) {
  std::string text = HelpFileText(file);
  StagedFile staged;
  // The new file takes the old one's owner and permissions, as a file rewritten in place
  // would keep them; a new help file gets the usual ones.
  struct stat old;
  bool replacing = Files().Stat(hostPath, &old) == 0;
  int err = 0;
  if (replacing) {
    // A rename needs only the directory's write permission: a help file that may not be
    // written is refused here, as a table that may not be written refuses its save.
    int probe = Files().Open(hostPath, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) err = errno;
    if (probe >= 0) Files().Close(probe);
  }
  if (err == 0) err = staged.Begin(hostPath, 0666);
  if (err == 0 && replacing) err = staged.TakeAttributesOf(old);
  if (err == 0) err = staged.Write(text.data(), text.size());
  if (err == 0) err = staged.Commit();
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
  std::vector<std::string> text = lines;
  DropTrailingEmptyLines(text);
  for (auto& entry : file.Entries) {
    if (SameSubject(entry.Subject, subject) && entry.Page == page && entry.Item == item) {
      entry.Lines = std::move(text);
      return;
    }
  }
  file.Entries.push_back(
      HelpEntry{Upper(Trim(subject)).substr(0, 18), page, item, std::move(text)});
}

std::vector<std::string> HelpSubjects(const HelpFile& file) {
  std::vector<std::string> subjects;
  std::unordered_set<std::string> seen;
  for (const auto& entry : file.Entries) {
    if (seen.insert(Upper(Trim(entry.Subject))).second) subjects.push_back(entry.Subject);
  }
  return subjects;
}

}  // namespace platform
