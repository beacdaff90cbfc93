/*
 * Prints one line per row of a fixed table: the label, the value from each set of figures, the
 * target, and a verdict on the first set. The row's kind decides where its bound comes from: the
 * row itself, the row scaled by the idle time, or the second set of figures. A missing value stays
 * an empty optional through lookup and comparison, and is shown as n/a.
 */
#include "report_table.h"

#include <string>

namespace bench {

namespace {

enum class Bound {
  Fixed,        // the row's own bound
  PerTenIdle,   // the row's bound is for a 10 s wait, scaled to the wait measured
  OfSecondTool  // dialog's figure for the same job
};

struct Row {
  Figure figure;
  const char* label;   // may hold %g for the idle wait
  const char* format;  // printf format of one value
  Bound kind;
  // Not read for OfSecondTool rows, which hold 0 here.
  double bound;
};

constexpr Row kRows[] = {
    {Figure::TypedBytes, "bytes, one character typed in a field", "%.0f", Bound::Fixed, 4},
    {Figure::MenuBarBytes, "bytes, menu bar down one item", "%.0f", Bound::OfSecondTool, 0},
    {Figure::FrameBytes, "bytes, first frame of the menu", "%.0f", Bound::Fixed, 8192},
    {Figure::StartMs, "ms, start to menu (median, in turn)", "%.2f", Bound::OfSecondTool, 0},
    {Figure::StartRatio, "start to menu, ratio to dialog", "%.2f", Bound::Fixed, 0.85},
    {Figure::PeakKb, "KB, peak resident memory", "%.0f", Bound::OfSecondTool, 0},
    {Figure::IdleMenuCpu, "CPU s, idle %gs at the menu", "%.3f", Bound::PerTenIdle, 0.05},
    {Figure::IdleBoxCpu, "CPU s, idle %gs in a message box", "%.3f", Bound::PerTenIdle, 0.05},
    {Figure::MenuWakeups, "wake-ups per 10 s idle, menu", "%.1f", Bound::Fixed, 4},
    {Figure::FormWakeups, "wake-ups per 10 s idle, form", "%.1f", Bound::Fixed, 4},
    {Figure::BoxWakeups, "wake-ups per 10 s idle, message box", "%.1f", Bound::Fixed, 4},
    {Figure::EscAfterBurstS, "s, Esc answered after 10,000 keys", "%.3f", Bound::Fixed, 0.5},
    {Figure::TermInBurstS, "s, SIGTERM acted on amid 20,000 keys", "%.3f", Bound::Fixed, 0.5},
    {Figure::SubjectListS, "s, Shift-F1 over 30,000 help subjects", "%.3f", Bound::Fixed, 0.5},
    {Figure::LongHelpLineS, "s, F1 on a help text of one 8 MB line", "%.3f", Bound::Fixed, 0.5},
    // Three times the file: its bytes as read, its texts as parsed, and room to spare.
    {Figure::HelpReadKb, "KB above the menu, F1 reading 16 MB of help", "%.0f", Bound::Fixed,
     3 * 16384},
};

// The enum's numeric value is the index, so each Figure in kRows must lie below the size of
// Figures.
const std::optional<double>& Value(const Figures& figures, Figure figure) {
  return figures[static_cast<size_t>(figure)];
}

std::string Formatted(const char* format, const std::optional<double>& value) {
  if (!value) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

}  // namespace

void PrintReport(std::FILE* out, const std::vector<Tool>& tools,
                 const std::vector<Figures>& figures, double idle_seconds) {
  const int label_width = 40, value_width = 10;
  std::fprintf(out, "%-*s", label_width, "figure");
  for (const Tool& tool : tools) std::fprintf(out, " %*s", value_width, tool.name.c_str());
  std::fprintf(out, " %*s %5s\n", value_width + 2, "target", "met?");
  for (const Row& row : kRows) {
    char label[64];
    // The label is itself the format: a row without %g ignores the extra argument, and a literal
    // percent sign would have to be doubled.
    std::snprintf(label, sizeof label, row.label, idle_seconds);
    std::fprintf(out, "%-*s", label_width, label);
    for (const Figures& one : figures)
      std::fprintf(out, " %*s", value_width, Formatted(row.format, Value(one, row.figure)).c_str());
    std::optional<double> bound;
    std::string target;
    if (row.kind != Bound::OfSecondTool) {
      // A PerTenIdle bound of 0.05 over a 20 s wait becomes 0.05 * 20 / 10 = 0.1.
      bound = row.kind == Bound::Fixed ? row.bound : row.bound * idle_seconds / 10;
      target = "<= " + Formatted(row.format, bound);
    } else {
      // With one set of figures the bound stays empty and the verdict n/a, but the target still
      // names tools[1], so `tools` needs two entries.
      bound = figures.size() > 1 ? Value(figures[1], row.figure) : std::nullopt;
      target = "<= " + tools[1].name;
    }
    const std::optional<double>& ours = Value(figures[0], row.figure);
    const char* met = "n/a";
    // Compares unrounded values: 0.854 against 0.85 prints as 0.85 yet gets NO.
    if (ours && bound) met = *ours <= *bound ? "yes" : "NO";
    std::fprintf(out, " %*s %5s\n", value_width + 2, target.c_str(), met);
  }
}

}  // namespace bench
