// What VELDCONF costs a user's terminal and machine, next to dialog and whiptail doing the
// nearest job: each program runs as a child in its own pseudo-terminal of 80x25
// (TERM=xterm-256color) in a scratch directory, is driven by keys through the terminal,
// and every byte it writes is counted. One table comes out.
//
// Usage: veldconf_bench [--idle SECONDS] [--runs N] [--program PATH]
//   --idle     how long each program waits untouched for the idle CPU figures (10)
//   --runs     how many starts of each program the start time is the median of (200)
//   --program  the VELDCONF program (default: veldconf next to this benchmark)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "figures.h"
#include "report_table.h"
#include "tools.h"

namespace {

std::string ProgramBesideUs() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "veldconf";
  return (self.parent_path() / "veldconf").string();
}

void Usage() {
  std::fprintf(stderr, "usage: veldconf_bench [--idle SECONDS] [--runs N] [--program PATH]\n");
}

}  // namespace

int main(int argc, char** argv) {
  bench::Settings settings;
  std::string program = ProgramBesideUs();
  for (int i = 1; i < argc; ++i) {
    bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--idle") == 0 && has_value) {
      settings.idle_seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--runs") == 0 && has_value) {
      settings.start_runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--program") == 0 && has_value) {
      // The programs run in a scratch directory, so a relative path would point elsewhere.
      program = std::filesystem::absolute(argv[++i]).string();
    } else {
      Usage();
      return 2;
    }
  }
  std::vector<bench::Tool> tools = bench::ComparedTools(program);
  if (!tools[0].available) {
    std::fprintf(stderr, "veldconf_bench: no program at %s (give --program)\n", program.c_str());
    return 1;
  }

  char scratch[] = "/tmp/veldconf-bench-XXXXXX";
  if (!mkdtemp(scratch)) {
    std::perror("mkdtemp");
    return 1;
  }
  settings.directory = scratch;
  std::vector<bench::Figures> figures(tools.size());
  for (size_t t = 0; t < tools.size(); ++t) {
    if (!tools[t].available) continue;
    bench::PrepareDirectory(tools[t], settings);
    bench::MeasureActiveFigures(tools[t], settings, figures[t]);
  }
  bench::MeasureStarts(tools, settings, figures);
  bench::MeasureIdleFigures(tools, settings, figures);
  std::filesystem::remove_all(scratch);

  std::printf("80x25 pseudo-terminal, TERM=xterm-256color; n/a: not installed or not measured\n");
  std::printf("start: median of %d starts of each program, the programs in turn\n",
              std::max(settings.start_runs, 1));
  for (const bench::Tool& tool : tools) {
    if (!tool.available) {
      std::printf("%s is not installed: its column is skipped (apt-get install %s)\n",
                  tool.name.c_str(), tool.name.c_str());
    }
  }
  bench::PrintReport(stdout, tools, figures, settings.idle_seconds);
  return 0;
}
