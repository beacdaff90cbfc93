#include "figures.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "pty_session.h"

namespace bench {

using std::chrono::milliseconds;

namespace {

// The screen counts as settled once nothing has come for this long.
constexpr milliseconds kQuiet{300};
constexpr milliseconds kFirstFrameLimit{15000};
constexpr milliseconds kStepLimit{5000};

double& Slot(Figures& figures, Figure figure) {
  auto& slot = figures[static_cast<size_t>(figure)];
  if (!slot) slot = 0.0;
  return *slot;
}

std::unique_ptr<PtySession> Start(const Job& job, const Settings& settings) {
  auto session = std::make_unique<PtySession>(Launch{job.argv, settings.directory});
  if (!session->Running()) return nullptr;
  return session;
}

// Takes `session` through the job's steps to the state measured; false (with a word on
// stderr) if one of them never showed its marker.
bool FollowSteps(PtySession& session, const Job& job, const std::string& tool) {
  for (const Step& step : job.prepare) {
    session.Type(step.keys);
    if (!session.ReadUntilQuiet(step.marker, kQuiet, kStepLimit).marker_seen) {
      std::fprintf(stderr, "%s: never saw \"%s\"\n", tool.c_str(), step.marker.c_str());
      return false;
    }
  }
  return true;
}

// Starts the job and waits for its first frame; null (with a word on stderr) if it never
// came. `first` receives the frame.
std::unique_ptr<PtySession> StartAndSettle(const Job& job, const std::string& tool,
                                           const Settings& settings, Burst* first) {
  auto session = Start(job, settings);
  if (!session) return nullptr;
  Burst frame = session->ReadUntilQuiet(job.first_marker, kQuiet, kFirstFrameLimit);
  if (!frame.marker_seen) {
    std::fprintf(stderr, "%s: never saw \"%s\"\n", tool.c_str(), job.first_marker.c_str());
    return nullptr;
  }
  if (first) *first = std::move(frame);
  return session;
}

void MeasureMenu(const Tool& tool, const Settings& settings, Figures& figures) {
  Burst frame;
  auto session = StartAndSettle(tool.menu, tool.name, settings, &frame);
  if (!session) return;
  Slot(figures, Figure::FrameBytes) = static_cast<double>(frame.bytes.size());
  session->CursorKey('B');
  Burst moved = session->ReadUntilQuiet("", kQuiet, kStepLimit);
  Slot(figures, Figure::MenuBarBytes) = static_cast<double>(moved.bytes.size());
  long peak = session->Finish(tool.menu.farewell);
  if (peak >= 0) Slot(figures, Figure::PeakKb) = static_cast<double>(peak);
}

// The milliseconds from the spawn of one start of `tool` to the last byte of its menu's
// first frame; empty (with a word on stderr) if the frame never came. The quiet that ends
// the frame is shorter than elsewhere: hundreds of starts wait for it, and every program
// measured writes its first frame within a few milliseconds.
std::optional<double> OneStart(const Tool& tool, const Settings& settings) {
  constexpr milliseconds kStartQuiet{120};
  auto session = Start(tool.menu, settings);
  if (!session) return std::nullopt;
  Burst frame = session->ReadUntilQuiet(tool.menu.first_marker, kStartQuiet, kFirstFrameLimit);
  if (!frame.marker_seen) {
    std::fprintf(stderr, "%s: never saw \"%s\"\n", tool.name.c_str(),
                 tool.menu.first_marker.c_str());
    return std::nullopt;
  }
  session->Finish(tool.menu.farewell);
  return std::chrono::duration<double, std::milli>(frame.last_byte - session->Started()).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

void MeasureTyping(const Tool& tool, const Settings& settings, Figures& figures) {
  auto session = StartAndSettle(tool.input, tool.name, settings, nullptr);
  if (!session || !FollowSteps(*session, tool.input, tool.name)) return;
  session->Type(tool.typed);
  Burst echo = session->ReadUntilQuiet("", kQuiet, kStepLimit);
  Slot(figures, Figure::TypedBytes) = static_cast<double>(echo.bytes.size());
  session->Finish(tool.input.farewell);
}

constexpr milliseconds kLoadLimit{120000};  // the faults these figures watch took minutes

double SecondsSince(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Keys in bursts at the menu: 10,000 Down keys and Esc written at once, until the exit box
// answers; then 20,000 Alt-x keys, and SIGTERM sent once they are written, until the end.
void MeasureBursts(const Tool& tool, const Settings& settings, Figures& figures) {
  auto session = StartAndSettle(tool.menu, tool.name, settings, nullptr);
  if (!session) return;
  std::string downs;
  for (int i = 0; i < 10000; ++i) downs += session->CursorSequence('B');
  auto written = Clock::now();
  Burst answer =
      session->TypeAllAndRead(downs + "\x1b", tool.box.prepare[0].marker, kQuiet, kLoadLimit);
  if (answer.marker_seen) {
    Slot(figures, Figure::EscAfterBurstS) = SecondsSince(written, answer.last_byte);
  } else {
    std::fprintf(stderr, "%s: the burst of Down keys was never answered\n", tool.name.c_str());
  }
  session->Finish(tool.box.farewell);

  session = StartAndSettle(tool.menu, tool.name, settings, nullptr);
  if (!session) return;
  std::string alt_x;
  for (int i = 0; i < 20000; ++i) alt_x += "\x1bx";
  session->TypeAllAndRead(alt_x, "", milliseconds(0), kLoadLimit);
  double ended = session->SecondsToEndOn(SIGTERM, kLoadLimit);
  if (ended >= 0) {
    Slot(figures, Figure::TermInBurstS) = ended;
  } else {
    std::fprintf(stderr, "%s: SIGTERM in a burst was never acted on\n", tool.name.c_str());
  }
}

// The seconds from `keys` (a help key) to `marker` on the screen, in Global Settings with
// `help_text` in place of the shipped help file; false (with a word on stderr) if it never
// showed. `peak`, when given, receives the program's peak resident memory in KB (or -1).
bool TimeHelpKey(const Tool& tool, const Settings& settings, const std::string& help_text,
                 const std::string& keys, const std::string& marker, double& seconds,
                 long* peak = nullptr) {
  std::filesystem::path help = std::filesystem::path(settings.directory) / "HELP" / "_VELDCON.HLP";
  std::filesystem::path shipped = help.string() + ".bench";
  std::error_code error;
  std::filesystem::rename(help, shipped, error);
  std::ofstream(help, std::ios::binary) << help_text;
  // Help answers in a form: Global Settings, the first step of the typing job.
  Job form = tool.input;
  form.prepare.resize(1);
  bool shown = false;
  auto session = StartAndSettle(form, tool.name, settings, nullptr);
  if (session && FollowSteps(*session, form, tool.name)) {
    auto pressed = Clock::now();
    Burst answer = session->TypeAllAndRead(keys, marker, kQuiet, kLoadLimit);
    shown = answer.marker_seen;
    if (shown) {
      seconds = SecondsSince(pressed, answer.last_byte);
    } else {
      std::fprintf(stderr, "%s: help never showed \"%s\"\n", tool.name.c_str(), marker.c_str());
    }
    long most = session->Finish("");
    if (peak) *peak = most;
  }
  std::filesystem::remove(help, error);
  std::filesystem::rename(shipped, help, error);
  return shown;
}

// Shift-F1 over a help file of 30,000 subjects; F1 on a help text of one line of 8 MB.
void MeasureLargeHelp(const Tool& tool, const Settings& settings, Figures& figures) {
  std::string subjects;
  char header[64];
  for (int i = 0; i < 30000; ++i) {
    std::snprintf(header, sizeof header, "@@ TOPIC%05d | 1 | 0\nText %d.\n\n", i, i);
    subjects += header;
  }
  double seconds = 0;
  if (TimeHelpKey(tool, settings, subjects, "\x1b[1;2P", "TOPIC00000", seconds))
    Slot(figures, Figure::SubjectListS) = seconds;

  // The path field is the first of Global Settings, where the cursor starts.
  std::string long_line = "@@ GLOBAL SETTINGS | 1 | 1\nLONGLINE";
  while (long_line.size() < (size_t{8} << 20)) long_line += " words of one line";
  long_line += "\n";
  if (TimeHelpKey(tool, settings, long_line, "\x1bOP", "LONGLINE", seconds))
    Slot(figures, Figure::LongHelpLineS) = seconds;

  // The largest help file that is read, 16 MB, of eight million short lines in an entry
  // that F1 does not show: one string per line would take many times the file.
  std::string short_lines = "@@ GLOBAL SETTINGS | 1 | 1\nSHORTLINES\n@@ ELSEWHERE | 1 | 0\n";
  while (short_lines.size() + 2 <= (size_t{16} << 20)) short_lines += "x\n";
  long peak = -1;
  const auto& menu_peak = figures[static_cast<size_t>(Figure::PeakKb)];
  if (TimeHelpKey(tool, settings, short_lines, "\x1bOP", "SHORTLINES", seconds, &peak) &&
      peak >= 0 && menu_peak) {
    Slot(figures, Figure::HelpReadKb) = static_cast<double>(peak) - *menu_peak;
  }
}

// A program waiting in one state, and its CPU time and wake-ups when the wait began.
struct Waiting {
  std::unique_ptr<PtySession> session;
  size_t tool;
  std::optional<Figure> cpu;  // the state's CPU figure, if it has one
  Figure wakeups;
  double cpu_before = -1;
  long switches_before = -1;
  std::string farewell;
};

// A door directory of its own for the `index`-th program waiting at once, holding a copy of
// what the prepared run left in `settings.directory`: VELDCONF lets one copy edit a door at
// a time, so copies waiting side by side in one door would be refused.
Settings OwnDirectory(const Settings& settings, size_t index) {
  namespace fs = std::filesystem;
  Settings own = settings;
  own.directory = settings.directory + "/idle-" + std::to_string(index);
  std::error_code error;
  fs::create_directories(own.directory, error);
  for (const char* kept : {"CTL", "HELP"}) {
    fs::path from = fs::path(settings.directory) / kept;
    if (fs::exists(from, error))
      fs::copy(from, fs::path(own.directory) / kept, fs::copy_options::recursive, error);
  }
  return own;
}

}  // namespace

void PrepareDirectory(const Tool& tool, const Settings& settings) {
  auto session = StartAndSettle(tool.menu, tool.name, settings, nullptr);
  if (session) session->Finish(tool.menu.farewell);
}

void MeasureStarts(const std::vector<Tool>& tools, const Settings& settings,
                   std::vector<Figures>& figures) {
  std::vector<std::vector<double>> starts(tools.size());
  std::vector<bool> failed(tools.size(), false);
  for (int round = 0; round < std::max(settings.start_runs, 1); ++round) {
    for (size_t t = 0; t < tools.size(); ++t) {
      if (!tools[t].available || failed[t]) continue;
      std::optional<double> ms = OneStart(tools[t], settings);
      if (ms) {
        starts[t].push_back(*ms);
      } else {
        failed[t] = true;
      }
    }
  }
  for (size_t t = 0; t < tools.size(); ++t)
    if (!failed[t] && !starts[t].empty()) Slot(figures[t], Figure::StartMs) = Median(starts[t]);
  const auto& dialog = figures.size() > 1 ? figures[1][static_cast<size_t>(Figure::StartMs)]
                                          : std::optional<double>();
  for (Figures& one : figures) {
    const auto& ours = one[static_cast<size_t>(Figure::StartMs)];
    if (ours && dialog && *dialog > 0) Slot(one, Figure::StartRatio) = *ours / *dialog;
  }
}

void MeasureActiveFigures(const Tool& tool, const Settings& settings, Figures& figures) {
  MeasureMenu(tool, settings, figures);
  MeasureTyping(tool, settings, figures);
  if (tool.load) {
    MeasureBursts(tool, settings, figures);
    MeasureLargeHelp(tool, settings, figures);
  }
}

void MeasureIdleFigures(const std::vector<Tool>& tools, const Settings& settings,
                        std::vector<Figures>& figures) {
  struct IdleJob {
    const Job Tool::*job;
    std::optional<Figure> cpu;
    Figure wakeups;
  };
  const IdleJob kIdleJobs[] = {{&Tool::menu, Figure::IdleMenuCpu, Figure::MenuWakeups},
                               {&Tool::input, std::nullopt, Figure::FormWakeups},
                               {&Tool::box, Figure::IdleBoxCpu, Figure::BoxWakeups}};
  std::vector<Waiting> waiting;
  for (size_t t = 0; t < tools.size(); ++t) {
    if (!tools[t].available) continue;
    for (const IdleJob& idle : kIdleJobs) {
      const Job& job = tools[t].*idle.job;
      const Settings own = OwnDirectory(settings, waiting.size());
      auto session = StartAndSettle(job, tools[t].name, own, nullptr);
      if (session && FollowSteps(*session, job, tools[t].name))
        waiting.push_back({std::move(session), t, idle.cpu, idle.wakeups, -1, -1, job.farewell});
    }
  }
  for (Waiting& w : waiting) {
    w.cpu_before = w.session->CpuSeconds();
    w.switches_before = w.session->VoluntarySwitches();
  }
  auto until = Clock::now() + std::chrono::duration<double>(settings.idle_seconds);
  while (Clock::now() < until)
    for (Waiting& w : waiting) w.session->Discard(milliseconds(20));
  for (Waiting& w : waiting) {
    double cpu_after = w.session->CpuSeconds();
    long switches_after = w.session->VoluntarySwitches();
    if (w.cpu && w.cpu_before >= 0 && cpu_after >= 0)
      Slot(figures[w.tool], *w.cpu) = cpu_after - w.cpu_before;
    if (w.switches_before >= 0 && switches_after >= 0 && settings.idle_seconds > 0) {
      Slot(figures[w.tool], w.wakeups) =
          static_cast<double>(switches_after - w.switches_before) * 10 / settings.idle_seconds;
    }
    w.session->Finish(w.farewell);
  }
}

}  // namespace bench
