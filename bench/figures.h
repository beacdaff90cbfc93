// The figures the benchmark measures, what each is compared against, and the runs that
// measure them for one program.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools.h"

namespace bench {

enum class Figure {
  TypedBytes,    // bytes written for one character typed into a text field
  MenuBarBytes,  // bytes written for moving the menu bar down one item
  FrameBytes,    // bytes of the first frame of the menu
  StartMs,       // milliseconds from start to the last byte of that frame, the median
  StartRatio,    // StartMs over dialog's
  PeakKb,        // peak resident memory, kilobytes
  IdleMenuCpu,   // CPU seconds while waiting at the menu
  IdleBoxCpu,    // CPU seconds while waiting in the message box
  MenuWakeups,   // times the program woke while waiting at the menu, per 10 s
  FormWakeups,   // the same in a form, the cursor in a text field
  BoxWakeups,    // the same in the message box
  // The load figures, for a tool with `load` only:
  EscAfterBurstS,  // seconds from writing 10,000 Down keys and Esc to the exit box
  TermInBurstS,    // seconds from SIGTERM, sent amid 20,000 Alt-x keys, to the end
  SubjectListS,    // seconds from Shift-F1 to the list of 30,000 help subjects
  LongHelpLineS,   // seconds from F1 to a help text of one line of 8 MB
  HelpReadKb,      // peak resident memory above the menu's for F1 reading a 16 MB help file
};
constexpr size_t kFigureCount = 16;

// One program's figures; a figure stays empty when it could not be measured.
using Figures = std::array<std::optional<double>, kFigureCount>;

struct Settings {
  std::string directory;  // where the programs run
  double idle_seconds = 10;
  int start_runs = 200;  // the start time is the median of this many starts of each program
};

// Runs `tool` once in `settings.directory` and lets it set up what it keeps there (for
// VELDCONF: its CTL and HELP directories), so the measured runs are second runs.
void PrepareDirectory(const Tool& tool, const Settings& settings);

// Measures the start time of every tool in `tools` into `figures` (one per tool): the
// tools start in turn, one start of each per round (A B C A B C), all through the same
// pseudo-terminal harness, so that a machine busier at one moment than another weighs on
// every tool alike. Then each tool's ratio to the second tool's (dialog's) start.
void MeasureStarts(const std::vector<Tool>& tools, const Settings& settings,
                   std::vector<Figures>& figures);

// Measures every figure but the idle and start ones for `tool` into `figures`.
void MeasureActiveFigures(const Tool& tool, const Settings& settings, Figures& figures);

// Measures the idle figures of every tool in `tools` into `figures` (one per tool), all at
// once, so that the wait is spent only once.
void MeasureIdleFigures(const std::vector<Tool>& tools, const Settings& settings,
                        std::vector<Figures>& figures);

}  // namespace bench
