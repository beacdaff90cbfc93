#include "platform/console/terminal_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace platform {

TerminalView ViewOf(int screen_rows, int window_rows, int window_cols, bool top_in_view) {
  TerminalView view;
  view.Rows = std::clamp(window_rows, 0, screen_rows);
  view.TooSmall = window_cols < kScreenColumns || window_rows < kLeastRows;
  // A 24-row window gets Top 1; at 20 rows, 5 is capped to 1.
  if (!top_in_view) view.Top = std::clamp(kUsedRows - view.Rows, 0, kUsedRows - kLeastRows);
  return view;
}

int ScreenRowOf(const TerminalView& view, int window_row) {
  return window_row + view.Top;
}

std::string SizeText(int cols, int rows) {
  return std::to_string(cols) + "x" + std::to_string(rows);
}

namespace {

// Lays `pieces` out in lines of at most `width` characters, a blank between two pieces on a
// line. A piece too long for a line is laid out word by word, and a word too long is cut.
std::vector<std::string> Wrapped(const std::vector<std::string>& pieces, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  auto put = [&](const std::string& piece) {
    if (!line.empty() && line.size() + 1 + piece.size() <= width) {
      line += " " + piece;
      return;
    }
    if (!line.empty()) lines.push_back(line);
    line = piece;
  };
  for (const std::string& piece : pieces) {
    if (piece.size() <= width) {
      put(piece);
      continue;
    }
    size_t start = 0;
    while (start < piece.size()) {
      size_t end = std::min(piece.find(' ', start), piece.size());
      std::string word = piece.substr(start, end - start);
      for (size_t at = 0; at < word.size(); at += width) put(word.substr(at, width));
      start = end + 1;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> SmallWindowNotice(int window_cols, int window_rows) {
  const std::string need = SizeText(kScreenColumns, kLeastRows);
  const std::string have = SizeText(window_cols, window_rows);
  // From the most telling to the shortest; a piece stays on one line where it fits.
  const std::vector<std::vector<std::string>> wordings = {
      {"veldconf:", "please", "make", "the", "window", "at", "least", need, "(it is " + have + ")"},
      {"veldconf:", "need " + need + ",", "have " + have},
      {"need " + need + ",", "have " + have},
  };
  if (window_rows < 1) return {};
  size_t width = static_cast<size_t>(std::max(window_cols - 1, 1));
  std::vector<std::string> lines;
  for (const auto& wording : wordings) {
    lines = Wrapped(wording, width);
    if (lines.size() <= static_cast<size_t>(window_rows)) return lines;
  }
  lines.resize(static_cast<size_t>(window_rows));
  return lines;
}

}  // namespace platform
