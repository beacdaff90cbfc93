// The terminal console on a real pseudo-terminal: keys through the terminal driver, and the
// terminal given back as it was on every way out (signals, a crash, a stop).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/terminal_console.h"
#include "platform/process/program_exit.h"

namespace {

using Clock = std::chrono::steady_clock;

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag;
}

// The console of a terminal that nothing in the environment describes: what it is, and so
// its colours and cursor, are learnt from its entry and its answers alone.
std::unique_ptr<platform::Console> OpenUndescribedTerminal() {
  for (const char* name : {"XTERM_VERSION", "COLORTERM", "TMUX", "STY", "VELDCONF_COLORS"}) {
    unsetenv(name);
  }
  std::string why;
  return platform::OpenTerminal(why);
}

// A child process whose standard input and output are the slave side of a new
// pseudo-terminal of `cols` x `rows`; the test holds the master side.
class PtyChild {
 public:
  PtyChild(int cols, int rows, const std::function<int()>& body) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    Resize(cols, rows);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    tcgetattr(slave_, &modes_before_);
    pid_ = fork();
    if (pid_ == 0) {
      // A process group of its own in this session, so a stop signal really stops it.
      setpgid(0, 0);
      dup2(slave_, STDIN_FILENO);
      dup2(slave_, STDOUT_FILENO);
      close(master_);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      unsetenv("NO_COLOR");
      _exit(body());
    }
  }
  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }

  void Resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Signal(int sig) { kill(pid_, sig); }
  // Closes the master side, as a terminal window that is closed or a dropped connection.
  void HangUp() {
    close(master_);
    master_ = -1;
  }

  // Reads what the program wrote until `needle` has come (true) or 5 s have passed.
  bool ReadUntil(const std::string& needle) {
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (output_.find(needle, searched_) == std::string::npos) {
      if (Clock::now() > deadline) return false;
      ReadFor(100);
    }
    searched_ = output_.find(needle, searched_) + needle.size();
    return true;
  }
  // Takes what the program writes within `ms` milliseconds.
  void ReadFor(int ms) {
    pollfd in{master_, POLLIN, 0};
    if (poll(&in, 1, ms) <= 0) return;
    char bytes[4096];
    ssize_t n = read(master_, bytes, sizeof bytes);
    if (n > 0) output_.append(bytes, static_cast<size_t>(n));
  }
  // Waits for the child; its wait status.
  int Wait(int options = 0) {
    int status = 0;
    // Keep reading so that the child never blocks on a full terminal.
    for (auto deadline = Clock::now() + std::chrono::seconds(5); Clock::now() < deadline;) {
      pid_t done = waitpid(pid_, &status, options | WNOHANG);
      if (done == pid_) {
        reaped_ = !WIFSTOPPED(status);
        return status;
      }
      ReadFor(20);
    }
    return -1;
  }
  termios ModesNow() const {
    termios now;
    tcgetattr(slave_, &now);
    return now;
  }
  const termios& ModesBefore() const { return modes_before_; }
  // What the shell would read from the terminal now, taken without waiting for a newline.
  std::string PendingForShell() {
    termios modes = ModesNow(), quiet = modes;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(slave_, TCSANOW, &quiet);
    std::string pending;
    char bytes[256];
    for (ssize_t n; (n = read(slave_, bytes, sizeof bytes)) > 0;)
      pending.append(bytes, static_cast<size_t>(n));
    tcsetattr(slave_, TCSANOW, &modes);
    return pending;
  }
  const std::string& Output() const { return output_; }

 private:
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  termios modes_before_{};
  std::string output_;
  size_t searched_ = 0;
};

// The program's shape: show a mark, wait for keys until the program is ended. The waits
// have no deadline: what ends them is a key, a signal, or the Esc delay of a lone Esc.
// With `showKeys`, each key read takes the mark's place.
int WaitForKeys(bool showKeys) {
  std::string why;
  std::unique_ptr<platform::Console> console = platform::OpenTerminal(why);
  if (!console) return 99;
  console->Video()[0] = platform::Cell{'X', 0x1E};
  int code = 0;
  try {
    for (;;) {
      while (!console->KeyReady()) console->WaitForInput(std::nullopt);
      uint8_t key = console->ReadKey().Char;
      if (showKeys) console->Video()[0] = platform::Cell{key, 0x1E};
    }
  } catch (const platform::ProgramExit& exit) {
    code = exit.Code;
  }
  console->Shutdown();
  return code;
}

int WaitForever() {
  return WaitForKeys(false);
}

constexpr char kFullScreenOn[] = "\x1b[?1049h";
constexpr char kFullScreenOff[] = "\x1b[?1049l";

}  // namespace

TEST(TerminalPty, EndSignalsUnwindWithTheirExitCodeAndGiveTheTerminalBack) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    PtyChild child(80, 25, WaitForever);
    ASSERT_TRUE(child.ReadUntil(kFullScreenOn)) << "signal " << sig;
    ASSERT_TRUE(child.ReadUntil("X")) << "the first frame is shown while waiting";
    EXPECT_FALSE(SameModes(child.ModesNow(), child.ModesBefore())) << "raw modes while running";
    child.Signal(sig);
    int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig << ": status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_TRUE(child.ReadUntil(kFullScreenOff)) << "signal " << sig;
    EXPECT_TRUE(SameModes(child.ModesNow(), child.ModesBefore())) << "signal " << sig;
  }
}

TEST(TerminalPty, AHungUpTerminalEndsTheProgramEvenWithHangUpsIgnored) {
  // Started with hang-ups ignored (nohup, trap '' HUP), a program whose terminal has gone
  // has nothing left to read or show: it must end, not poll a dead terminal for ever
  // while it holds the door.
  for (bool ignored : {false, true}) {
    PtyChild child(80, 25, [ignored] {
      if (ignored) signal(SIGHUP, SIG_IGN);
      return WaitForever();
    });
    ASSERT_TRUE(child.ReadUntil("X")) << "ignored " << ignored;
    child.HangUp();
    int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "ignored " << ignored << ": status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP) << "ignored " << ignored;
  }
}

TEST(TerminalPty, KeysArriveAsTheBiosDeliversThem) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  PtyChild child(80, 25, [&] {
    std::string why;
    auto console = platform::OpenTerminal(why);
    if (!console) return 99;
    for (;;) {
      while (!console->KeyReady()) console->WaitForInput(std::nullopt);
      platform::BiosKey key = console->ReadKey();
      std::string line = std::to_string(key.Char) + "/" + std::to_string(key.Scan) + " ";
      (void)!write(pipe_fds[1], line.data(), line.size());
      if (key.Char == 27) break;
    }
    console->Shutdown();
    return 0;
  });
  close(pipe_fds[1]);
  ASSERT_TRUE(child.ReadUntil(kFullScreenOn));
  // Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-Z are keys, not signals or flow control; a lone Esc
  // arrives by itself.
  child.Type("\x1b[1;5Ha\x7f\x03\x13\x11\x1a\r\x1b[<0;3;4M\x1b[<0;3;4m\x1bq");
  child.Type("\x1b");
  ASSERT_TRUE(WIFEXITED(child.Wait()));
  std::string got;
  char bytes[256];
  for (ssize_t n; (n = read(pipe_fds[0], bytes, sizeof bytes)) > 0;)
    got.append(bytes, static_cast<size_t>(n));
  close(pipe_fds[0]);
  EXPECT_EQ(got, "0/119 97/30 8/14 3/46 19/31 17/16 26/44 13/28 0/16 27/1 ");
  EXPECT_TRUE(SameModes(child.ModesNow(), child.ModesBefore()));
}

// Left alone, a wait for a tick half a second away sleeps there in one go (the loop that
// polled each tick woke nine times) and never returns before that tick has come.
TEST(TerminalPty, AWaitForATickSleepsUntilThatTick) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  PtyChild child(80, 25, [&] {
    std::string why;
    auto console = platform::OpenTerminal(why);
    if (!console) return 99;
    uint32_t until = (console->Ticks() + 9) % platform::kTicksPerDay;
    int wakes = 0;
    while (platform::TicksUntil(console->Ticks(), until) > 0) {
      if (console->KeyReady()) return 98;
      console->WaitForInput(until);
      ++wakes;
    }
    std::string line = std::to_string(wakes);
    (void)!write(pipe_fds[1], line.data(), line.size());
    console->Shutdown();
    return 0;
  });
  close(pipe_fds[1]);
  int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  char bytes[16] = {};
  ASSERT_GT(read(pipe_fds[0], bytes, sizeof bytes - 1), 0);
  close(pipe_fds[0]);
  EXPECT_GE(std::atoi(bytes), 1);
  EXPECT_LE(std::atoi(bytes), 2) << "a wake-up per tick";
}

// A paste or a stuck key: far more bytes than one read takes, written at once. Every key
// arrives, in order, and none is made of the bytes of two.
TEST(TerminalPty, ABurstOfKeysArrivesWholeAndInOrder) {
  constexpr int kDowns = 30000;
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  PtyChild child(80, 25, [&] {
    std::string why;
    auto console = platform::OpenTerminal(why);
    if (!console) return 99;
    int downs = 0, others = 0;
    for (;;) {
      while (!console->KeyReady()) console->WaitForInput(std::nullopt);
      platform::BiosKey key = console->ReadKey();
      if (key.Char == 27) break;
      (key.Char == 0 && key.Scan == 80 && others == 0 ? downs : others) += 1;
    }
    console->Shutdown();
    std::string counts = std::to_string(downs) + " " + std::to_string(others);
    (void)!write(pipe_fds[1], counts.data(), counts.size());
    return 0;
  });
  close(pipe_fds[1]);
  ASSERT_TRUE(child.ReadUntil(kFullScreenOn));
  std::string burst;
  for (int i = 0; i < kDowns; ++i) burst += "\x1b[B";
  // Written from another process, so that this one goes on reading what the program writes.
  pid_t writer = fork();
  if (writer == 0) {
    child.Type(burst + "\x1b");
    _exit(0);
  }
  ASSERT_TRUE(WIFEXITED(child.Wait()));
  waitpid(writer, nullptr, 0);
  char counts[64] = {};
  ASSERT_GT(read(pipe_fds[0], counts, sizeof counts - 1), 0);
  close(pipe_fds[0]);
  EXPECT_EQ(std::string(counts), std::to_string(kDowns) + " 0");
}

TEST(TerminalPty, CrashGivesTheTerminalBackAndEndsAsTheSignalWould) {
  PtyChild child(80, 25, [] {
    std::string why;
    auto console = platform::OpenTerminal(why);
    if (!console) return 99;
    console->SetMouseReporting(true);
    console->Flush();  // the full screen is taken with the first frame
    abort();
  });
  ASSERT_TRUE(child.ReadUntil(kFullScreenOn));
  int status = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_TRUE(child.ReadUntil("\x1b[?1000l")) << "mouse reporting off";
  EXPECT_TRUE(child.ReadUntil(kFullScreenOff));
  EXPECT_TRUE(SameModes(child.ModesNow(), child.ModesBefore()));
}

TEST(TerminalPty, StopFromOutsideGivesTheTerminalBackUntilContinued) {
  PtyChild child(80, 25, WaitForever);
  ASSERT_TRUE(child.ReadUntil("X"));
  child.Signal(SIGTSTP);
  int status = child.Wait(WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  EXPECT_TRUE(child.ReadUntil(kFullScreenOff));
  EXPECT_TRUE(SameModes(child.ModesNow(), child.ModesBefore()))
      << "the shell's modes while stopped";
  child.Signal(SIGCONT);
  ASSERT_TRUE(child.ReadUntil(kFullScreenOn));
  EXPECT_TRUE(child.ReadUntil("X")) << "repainted after the stop";
  child.Signal(SIGTERM);
  status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_TRUE(SameModes(child.ModesNow(), child.ModesBefore()));
}

TEST(TerminalPty, TooSmallWindowShowsANoticeUntilLargeEnough) {
  PtyChild child(80, 25, WaitForever);
  ASSERT_TRUE(child.ReadUntil("X"));
  child.Resize(70, 20);
  child.Signal(SIGWINCH);
  EXPECT_TRUE(child.ReadUntil("please make the window at least 80x24 (it is 70x20)"));
  child.Resize(100, 30);
  child.Signal(SIGWINCH);
  EXPECT_TRUE(child.ReadUntil("X")) << "the screen comes back from the program's own cells";
  child.Signal(SIGTERM);
  EXPECT_TRUE(WIFEXITED(child.Wait()));
}

TEST(TerminalPty, KeysTypedWhileTheNoticeShowsGoUnread) {
  // Shows the last key read in the first cell, 'X' before any.
  PtyChild child(80, 25, [] { return WaitForKeys(true); });
  ASSERT_TRUE(child.ReadUntil("X"));
  child.Resize(70, 20);
  child.Signal(SIGWINCH);
  ASSERT_TRUE(child.ReadUntil("(it is 70x20)"));
  child.Type("a\x1b[<0;10;10M\x1b[<0;10;10m");
  child.ReadFor(300);
  child.Resize(80, 25);
  child.Signal(SIGWINCH);
  EXPECT_TRUE(child.ReadUntil("X")) << "the key typed unseen changed nothing";
  child.Type("b");
  EXPECT_TRUE(child.ReadUntil("b")) << "keys are read again once the screen shows";
  child.Signal(SIGTERM);
  EXPECT_TRUE(WIFEXITED(child.Wait()));
}

TEST(TerminalPty, TooSmallAtStartLeavesTheTerminalAlone) {
  PtyChild child(70, 20, [] {
    std::string why;
    auto console = platform::OpenTerminal(why);
    if (console) return 98;
    return why == "veldconf: needs a terminal of at least 80x24, this one is 70x20" ? 0 : 97;
  });
  int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(child.Output(), "") << "nothing written to the terminal";
  EXPECT_TRUE(SameModes(child.ModesNow(), child.ModesBefore()));
}

TEST(TerminalPty, ColoursInPcOrderAndMonochromeWithoutColour) {
  struct Case {
    const char* Term;
    const char* NoColor;
    const char* ColorTerm;  // COLORTERM
    const char* Colours;    // VELDCONF_COLORS
    int VideoMode;
    uint8_t Attr;
    const char* Bytes;
  };
  const Case cases[] = {
      // 256 colours: the palette entries nearest the PC's yellow and blue, not the theme's.
      {"xterm-256color", nullptr, nullptr, nullptr, 3, 0x1E, "\x1b[0;38;5;227;48;5;19mX"},
      {"xterm-256color", nullptr, nullptr, "16", 3, 0x1E, "\x1b[0;93;44mX"},
      {"xterm-256color", nullptr, nullptr, nullptr, 3, 0x9E, "\x1b[0;38;5;227;48;5;19;5mX"},
      // Direct colour: the PC's own RGB values.
      {"xterm-256color", nullptr, "truecolor", nullptr, 3, 0x1E,
       "\x1b[0;38;2;255;255;85;48;2;0;0;170mX"},
      {"xterm", nullptr, nullptr, "direct", 3, 0x76, "\x1b[0;38;2;170;85;0;48;2;170;170;170mX"},
      {"xterm", nullptr, nullptr, nullptr, 3, 0x1E, "\x1b[0;33;44;1mX"},  // eight: bright is bold
      // Monochrome: a light background is reverse video, blue underlined, bright bold.
      {"xterm-256color", "1", "truecolor", nullptr, 7, 0x1E, "\x1b[m\x1b[1mX"},
      {"xterm-256color", "1", nullptr, nullptr, 7, 0x70, "\x1b[m\x1b[7mX"},
      {"xterm-256color", "1", nullptr, nullptr, 7, 0x01, "\x1b[m\x1b[4mX"},
      {"vt100", nullptr, nullptr, nullptr, 7, 0x2E, "\x1b[m\x0f\x1b[7m\x1b[1mX"},  // no padding
  };
  for (const auto& c : cases) {
    PtyChild child(80, 25, [&] {
      setenv("TERM", c.Term, 1);
      if (c.NoColor != nullptr) setenv("NO_COLOR", c.NoColor, 1);
      auto set_or_unset = [](const char* name, const char* value) {
        if (value != nullptr)
          setenv(name, value, 1);
        else
          unsetenv(name);
      };
      set_or_unset("COLORTERM", c.ColorTerm);
      set_or_unset("VELDCONF_COLORS", c.Colours);
      std::string why;
      auto console = platform::OpenTerminal(why);
      if (!console) return 99;
      console->Video()[0] = platform::Cell{'X', c.Attr};
      console->Flush();
      int mode = console->Display().VideoMode;
      console->Shutdown();
      return mode;
    });
    EXPECT_TRUE(child.ReadUntil(c.Bytes)) << c.Term << " attribute " << int(c.Attr);
    int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.VideoMode) << c.Term << " NO_COLOR " << (c.NoColor != nullptr);
  }
}

TEST(TerminalPty, FarewellIsLeftOnTheNormalScreen) {
  PtyChild child(80, 25, [] {
    std::string why;
    auto console = platform::OpenTerminal(why);
    if (!console) return 99;
    // The report as the screen layer writes it: its lines on the top rows, yellow on black.
    std::vector<std::string> lines = {"Program halted.", "Error #   2 (File not found)"};
    platform::Cell* video = console->Video();
    for (size_t row = 0; row < lines.size(); ++row) {
      for (size_t col = 0; col < lines[row].size(); ++col) {
        video[row * platform::kScreenColumns + col] = {static_cast<uint8_t>(lines[row][col]), 0x0E};
      }
    }
    console->SetFarewell(lines);
    console->Shutdown();
    return 0;
  });
  ASSERT_TRUE(child.ReadUntil(kFullScreenOff));
  EXPECT_TRUE(child.ReadUntil("Program halted.")) << "the report after leaving the full screen";
  EXPECT_TRUE(child.ReadUntil("Error #   2 (File not found)"));
  EXPECT_TRUE(child.ReadUntil("\x1b[4;1H")) << "the cursor below the report and its cleared row";
  EXPECT_TRUE(WIFEXITED(child.Wait()));
}

TEST(TerminalPty, TheCursorStyleTheTerminalTellsComesBackAtExit) {
  // The start asks xterm-256color's terminal for its cursor style and ends its wait at the
  // device attributes; what it tells (xterm with cursorUnderLine and cursorBlink: 3) is
  // given back at exit instead of the entry's steady block.
  struct Case {
    const char* Answer;
    const char* GivenBack;
    const char* What;
  } cases[] = {
      {"\x1bP1$r3 q\x1b\\\x1b[>41;379;0c\x1b[?64;1;2c", "\x1b[3 q", "xterm's answer"},
      {"\x1bP0$r\x1b\\\x1b[?1;2c", "\x1b[2 q", "a refusal: the entry's shape"},
      {"", "\x1b[2 q", "no answer: the entry's shape, after a short wait"},
  };
  for (const Case& c : cases) {
    PtyChild child(80, 25, [] {
      auto console = OpenUndescribedTerminal();
      if (!console) return 99;
      console->SetCursorShape(0x0607);  // the underline: a shape of the program's
      console->Flush();
      console->Shutdown();
      return 0;
    });
    ASSERT_TRUE(child.ReadUntil("\x1bP$q q\x1b\\")) << c.What << ": the style is not asked";
    ASSERT_TRUE(child.ReadUntil("\x1b[c")) << c.What;
    child.Type(c.Answer);
    ASSERT_TRUE(child.ReadUntil(kFullScreenOff)) << c.What;
    EXPECT_NE(child.Output().find(std::string(c.GivenBack) + kFullScreenOff), std::string::npos)
        << c.What;
    int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.What;
  }
}

namespace {

// xterm's replies to the start's questions: a blinking underline, its version, the device.
constexpr char kXtermReplies[] = "\x1bP1$r3 q\x1b\\\x1b[>41;379;0c\x1b[?64;1;2c";

// A pipe that one side waits on until the other says "go".
struct GoSignal {
  GoSignal() { (void)!pipe(fds); }
  ~GoSignal() {
    close(fds[0]);
    close(fds[1]);
  }
  void Go() { (void)!write(fds[1], "g", 1); }
  void Wait() {
    char byte;
    while (read(fds[0], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  int fds[2] = {-1, -1};
};

}  // namespace

TEST(TerminalPty, KeysTypedBeforeTheRepliesAreReadInOrderAndTheRepliesAreNot) {
  // The replies are taken only when the program first reads keys or draws: keys typed
  // before they came, and between them and that moment, are keys in the order typed, and
  // the replies themselves are none. A terminal that never replies holds nothing up.
  struct Case {
    const char* Replies;
    const char* GivenBack;
  } cases[] = {{kXtermReplies, "\x1b[3 q"}, {"", "\x1b[2 q"}};
  for (const Case& c : cases) {
    GoSignal started_up;
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    PtyChild child(80, 25, [&] {
      auto console = OpenUndescribedTerminal();
      if (!console) return 99;
      started_up.Wait();  // the program's own start-up work, which reads no keys
      console->SetCursorShape(0x0607);
      console->Video()[0] = platform::Cell{'X', 0x1E};
      for (;;) {
        while (!console->KeyReady()) console->WaitForInput(std::nullopt);
        platform::BiosKey key = console->ReadKey();
        if (key.Char == 'z') break;
        std::string line = std::to_string(key.Char) + "/" + std::to_string(key.Scan) + " ";
        (void)!write(keys[1], line.data(), line.size());
      }
      console->Shutdown();
      return 0;
    });
    close(keys[1]);
    ASSERT_TRUE(child.ReadUntil("\x1b[c")) << c.Replies;
    child.Type("a\x1b[A");
    child.Type(c.Replies);
    child.Type("b");
    started_up.Go();
    ASSERT_TRUE(child.ReadUntil("X")) << "the first frame";
    child.Type("cz");
    int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::string got;
    char bytes[256];
    for (ssize_t n; (n = read(keys[0], bytes, sizeof bytes)) > 0;)
      got.append(bytes, static_cast<size_t>(n));
    close(keys[0]);
    EXPECT_EQ(got, "97/30 0/72 98/48 99/46 ") << "a, Up, b, c; replies: " << c.Replies;
    EXPECT_NE(child.Output().find(std::string(c.GivenBack) + kFullScreenOff), std::string::npos)
        << "the cursor shape given back; replies: " << c.Replies;
  }
}

TEST(TerminalPty, RepliesDueAreTakenBeforeAWayOutGivesTheTerminalBack) {
  // A program that ends or stops before its first frame gives the terminal back while the
  // replies may still be on their way: what came after would be read by the shell.
  enum class Way { Crash, Stop, FatalReport };
  struct Case {
    Way How;
    const char* What;
  } cases[] = {{Way::Crash, "a crash"},
               {Way::Stop, "a stop from outside"},
               {Way::FatalReport, "a fatal report"}};
  for (const Case& c : cases) {
    GoSignal go;
    PtyChild child(80, 25, [&] {
      unsetenv("TMUX");
      unsetenv("STY");
      std::string why;
      auto console = platform::OpenTerminal(why);
      if (!console) return 99;
      go.Wait();
      if (c.How == Way::Crash) abort();
      if (c.How == Way::Stop) {
        console->KeyReady();  // the stop is acted on here; back once continued
      } else {
        platform::Cell* video = console->Video();
        for (char ch : std::string("Program halted.")) *video++ = {static_cast<uint8_t>(ch), 0x0E};
        console->SetFarewell({"Program halted."});
      }
      console->Shutdown();
      return 0;
    });
    ASSERT_TRUE(child.ReadUntil("\x1b[c")) << c.What;
    if (c.How == Way::Stop) child.Signal(SIGTSTP);
    go.Go();
    usleep(10 * 1000);  // the replies come late, well within the time they are waited for
    child.Type(kXtermReplies);
    int status = child.Wait(c.How == Way::Stop ? WUNTRACED : 0);
    ASSERT_NE(status, -1) << c.What;
    EXPECT_EQ(child.PendingForShell(), "") << c.What << ": the replies reach the shell";
    EXPECT_TRUE(SameModes(child.ModesNow(), child.ModesBefore())) << c.What;
    if (c.How == Way::Crash) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "status " << status;
      EXPECT_EQ(child.Output().find(kFullScreenOn), std::string::npos)
          << "nothing was shown, so nothing is put back";
    } else if (c.How == Way::Stop) {
      ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
      child.Signal(SIGCONT);
      EXPECT_TRUE(child.ReadUntil(kFullScreenOn)) << "the screen taken when continued";
      status = child.Wait();
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    } else {
      EXPECT_TRUE(child.ReadUntil(std::string(kFullScreenOff))) << c.What;
      EXPECT_TRUE(child.ReadUntil("Program halted.")) << "the report on the normal screen";
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
  }
}

TEST(TerminalPty, TheFirstFrameIsInTheColoursTheRepliesChoose) {
  // TERM=xterm has eight colours in its entry; xterm's own answer (patch 379) gives direct
  // colour. The replies come while the program is still at its start-up work, and the
  // first frame, the take-over's clear with it, is written in what they chose.
  struct Case {
    const char* Replies;
    const char* Cell;
  } cases[] = {
      {"\x1b[>41;379;0c\x1b[?64;1;2c", "\x1b[0;38;2;255;255;85;48;2;0;0;170mX"},
      {"\x1b[?1;2c", "\x1b[0;33;44;1mX"},
  };
  for (const Case& c : cases) {
    GoSignal started_up;
    PtyChild child(80, 25, [&] {
      setenv("TERM", "xterm", 1);
      auto console = OpenUndescribedTerminal();
      if (!console) return 99;
      started_up.Wait();
      console->Video()[0] = platform::Cell{'X', 0x1E};
      console->Flush();
      console->Shutdown();
      return 0;
    });
    ASSERT_TRUE(child.ReadUntil("\x1b[c")) << c.Replies;
    child.Type(c.Replies);
    started_up.Go();
    EXPECT_TRUE(child.ReadUntil(c.Cell)) << "replies: " << c.Replies;
    int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

TEST(TerminalPty, AFrameThatTheRepliesDoNotChangeIsNotHeldForThem) {
  // xterm-256color's colours are settled without asking; only the cursor style is asked,
  // which matters at the end. The first frame goes out before any reply has come; the
  // replies, taken with the first key, still give the told shape back, a crash's included.
  PtyChild child(80, 25, [] {
    auto console = OpenUndescribedTerminal();
    if (!console) return 99;
    console->SetCursorShape(0x0607);
    console->Video()[0] = platform::Cell{'X', 0x1E};
    console->Flush();
    while (!console->KeyReady()) console->WaitForInput(std::nullopt);
    if (console->ReadKey().Char != 'q') return 98;
    abort();
  });
  ASSERT_TRUE(child.ReadUntil("\x1b[c"));
  ASSERT_TRUE(child.ReadUntil("X")) << "the frame, with no reply yet";
  child.Type(kXtermReplies);
  child.Type("q");
  int status = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "status " << status;
  EXPECT_TRUE(child.ReadUntil(std::string("\x1b[3 q") + kFullScreenOff)) << "the shape told";
  EXPECT_TRUE(SameModes(child.ModesNow(), child.ModesBefore()));
}
