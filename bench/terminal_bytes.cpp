// What the terminal console costs on the wire and in CPU, through a pseudo-terminal of
// 80x25 with TERM=xterm-256color: the bytes of the first full frame (backdrop, title line
// and loading notice drawn by the real layers), of one typed character, of one cell
// elsewhere, and the CPU time of waiting in KeyReady.
//
// Usage: veldconf_bench [idle seconds, default 10]
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/services.h"
#include "app/startup.h"
#include "platform/console.h"
#include "platform/terminal_console.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The measured side: each step ends with a line on `report` and waits for `go`.
int Child(int report, int go, double idle_seconds) {
  std::string why;
  auto terminal = platform::OpenTerminal(why);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  platform::InstallConsole(std::move(terminal));
  platform::Console& console = platform::TheConsole();
  auto step = [&](const std::string& line) {
    std::string text = line + "\n";
    (void)!write(report, text.data(), text.size());
    char ack;
    (void)!read(go, &ack, 1);
  };
  console.Flush();
  step("start");
  StartServices();
  StartUp();
  console.SetCursorPos(30, 10);
  console.Flush();
  step("frame");
  platform::Cell* video = console.Video();
  video[10 * platform::kScreenColumns + 30] = platform::Cell{'x', video[10 * 80 + 30].Attr};
  console.SetCursorPos(31, 10);
  console.Flush();
  step("typed");
  video[3 * platform::kScreenColumns + 60].Char = 'y';
  console.Flush();
  step("cell");
  double cpu_before = CpuSeconds();
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(idle_seconds);
  while (std::chrono::steady_clock::now() < until) console.KeyReady();
  char cpu[64];
  std::snprintf(cpu, sizeof cpu, "idle %.3f", CpuSeconds() - cpu_before);
  step(cpu);
  console.Shutdown();
  return 0;
}

// Reads the terminal until it has been quiet for a moment; the bytes read.
size_t Drain(int master) {
  size_t total = 0;
  char bytes[65536];
  for (;;) {
    pollfd in{master, POLLIN, 0};
    if (poll(&in, 1, 100) <= 0) return total;
    ssize_t n = read(master, bytes, sizeof bytes);
    if (n <= 0) return total;
    total += static_cast<size_t>(n);
  }
}

std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  double idle_seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  int report[2], go[2];
  if (pipe(report) != 0 || pipe(go) != 0) return 1;
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("NO_COLOR");
    _exit(Child(report[1], go[0], idle_seconds));
  }
  close(report[1]);
  close(go[0]);
  size_t bytes[4] = {};
  double idle_cpu = -1;
  for (size_t& count : bytes) {
    std::string line = ReadLine(report[0]);
    count = Drain(master);
    if (line.empty()) break;
    (void)!write(go[1], "g", 1);
  }
  std::string idle = ReadLine(report[0]);
  if (idle.rfind("idle ", 0) == 0) idle_cpu = std::atof(idle.c_str() + 5);
  (void)!write(go[1], "g", 1);
  Drain(master);
  int status = 0;
  waitpid(pid, &status, 0);

  std::printf("terminal console at 80x25, TERM=xterm-256color\n");
  std::printf("  %-36s %8s %10s\n", "step", "bytes", "target");
  std::printf("  %-36s %8zu %10s\n", "start-up (full screen, clear)", bytes[0], "");
  std::printf("  %-36s %8zu %10s\n", "first frame (backdrop, title, notice)", bytes[1], "<= 6144");
  std::printf("  %-36s %8zu %10s\n", "one typed character", bytes[2], "<= 4");
  std::printf("  %-36s %8zu %10s\n", "one cell elsewhere", bytes[3], "");
  std::printf("idle CPU over %g s: %.3f s (target <= 0.05 over 10 s)\n", idle_seconds, idle_cpu);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
