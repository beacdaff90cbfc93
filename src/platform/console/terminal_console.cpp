#include "platform/console/terminal_console.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/console/terminal_console_impl.h"
#include "platform/console/terminal_keys.h"
#include "platform/console/terminal_signals.h"

namespace platform {
namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// How long the terminal's answers are waited for at most, counted from the questions. A
// terminal answers the device attributes asked last at once, so the wait ends as soon as
// they come; this is for one that answers nothing, or a slow link, where late answers are
// dropped as keys the decoder does not know.
constexpr int kAnswerBudgetMs = 50;

TerminalSize SizeOf(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

int EscDelayFromEnvironment() {
  // How long a lone Esc waits for the rest of a sequence; ESCDELAY as curses reads it.
  return EscDelayFromText(std::getenv("ESCDELAY"));
}

}  // namespace

TerminalConsole::TerminalConsole(TerminalProfile&& profile, const termios& modes, TerminalSize size,
                                 bool utf8)
    : profile_(std::move(profile)),
      writer_(std::move(profile_.Output), std::move(profile_.Glyphs)),
      saved_modes_(modes),
      utf8_(utf8),
      // A window of 24 rows still gives the 25 rows that the screens need (FitView).
      rows_(std::clamp(size.Rows, kUsedRows, 255)),
      size_(size),
      cells_(static_cast<size_t>(kScreenColumns * rows_)),
      esc_delay_ms_(EscDelayFromEnvironment()) {
  display_ = DisplayFor(!profile_.Mono, rows_);
  shape_ = display_.StartCursor;
  FitView();
}

TerminalConsole::~TerminalConsole() {
  Shutdown();
}

void TerminalConsole::Start() {
  InstallTerminalSignals(kOut, kIn, "", saved_modes_);
  started_ = true;
  TakeTerminal();
  // Asked in raw modes, so that the replies are neither echoed nor held for a newline; they
  // are read while the program reads its tables, and taken when first needed (AwaitAnswers).
  if (profile_.Questions.Any() && AskTerminal(kOut, profile_.Questions)) {
    answers_due_ = true;
    answers_until_ = MonotonicMillis() + kAnswerBudgetMs;
    NoteAnswersDue(answers_until_);
  }
}

bool TerminalConsole::AwaitAnswers(long long until) {
  if (!answers_due_) return true;
  bool in = ReadTerminalAnswers(kIn, std::min(until, answers_until_), reading_);
  if (!in && MonotonicMillis() < answers_until_) return false;
  answers_due_ = false;
  NoteAnswersDue(0);
  TakeAnswers(reading_.Answers, profile_);
  // The colours may have changed with the palette the terminal told (only where it was
  // asked, and then nothing has been drawn yet: ClearScreen).
  if (profile_.Questions.Palette) writer_.SetAttributes(std::move(profile_.Output));
  // A crash from now on gives back the cursor shape the terminal told.
  if (taken_ && !screen_due_) SetTerminalRestore(RestoreBytes());
  // The start of a reply that came too late: the key decoder drops it whole.
  TypedAhead(reading_.Typed + reading_.Pending);
  reading_ = {};
  return true;
}

std::string TerminalConsole::RestoreBytes() const {
  return profile_.ResetAttributes + kMouseOff + RestoreCursorBytes() + profile_.LeaveFullScreen;
}

std::string TerminalConsole::RestoreCursorBytes() const {
  // The user's shape is given back only when the program changed it: a shape sent without
  // need replaces one that the user chose and the program cannot know.
  return profile_.RestoreCursor + (writer_.ShapeSent() ? profile_.RestoreShape : "");
}

void TerminalConsole::TakeTerminal() {
  termios raw = saved_modes_;
  // Every key reaches the program: no echo, no line editing, no signal keys (Ctrl-C and
  // Ctrl-Z are keys here), no flow control (Ctrl-S, Ctrl-Q), no CR/NL translation. Reads
  // return at once with what is there; poll does the waiting.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(kIn, TCSADRAIN, &raw);
  SetTerminalRestore("");  // until ClearScreen shows something, only the modes go back
  NoteTerminalTaken(true);
  taken_ = true;
  screen_due_ = true;
}

void TerminalConsole::ClearScreen(std::string& out) {
  if (screen_due_) {
    // Where the terminal was asked for its palette, the colours are chosen with it: the
    // clear and every frame wait for the replies. Otherwise nothing drawn depends on them
    // (the cursor shape they tell is given back only at the end), and the first frame goes
    // out while they are on their way; they are taken before input is read.
    if (profile_.Questions.Palette) AwaitAnswers();
    out += profile_.EnterFullScreen + profile_.SetUpLineDrawing;
    if (mouse_reporting_) out += kMouseOn;
    writer_.Forget();
    screen_due_ = false;
    SetTerminalRestore(RestoreBytes());
  }
  writer_.Clear(out);
}

void TerminalConsole::GiveTerminalBack(const std::string& then) {
  if (!taken_) return;
  AwaitAnswers();
  std::string out;
  if (!screen_due_) {
    out = profile_.ResetAttributes;
    if (mouse_reporting_) out += kMouseOff;
    out += RestoreCursorBytes() + profile_.LeaveFullScreen;
  }
  out += then;
  if (!out.empty()) Write(out);
  tcsetattr(kIn, TCSADRAIN, &saved_modes_);
  NoteTerminalTaken(false);
  writer_.Forget();
  taken_ = false;
  screen_due_ = false;
}

void TerminalConsole::Write(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(kOut, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{kOut, POLLOUT, 0};
      if (poll(&out, 1, 1000) <= 0) return;
    } else {
      return;  // the terminal has gone: nothing more can be shown
    }
  }
}

void TerminalConsole::SetCursorPos(int col0, int row0) {
  cursor_col_ = col0;
  cursor_row_ = row0;
}

void TerminalConsole::Bell() {
  Write("\a");
}

void TerminalConsole::Flush() {
  if (!taken_ || view_.TooSmall) return;
  std::string out;
  // The first frame goes in one write with the bytes that take the full screen.
  if (screen_due_) ClearScreen(out);
  AppendFrame(out);
  Write(out);
}

void TerminalConsole::AppendFrame(std::string& out) {
  bool shape_sent = writer_.ShapeSent();
  writer_.Update(cells_.data() + view_.Top * kScreenColumns, cursor_col_, cursor_row_ - view_.Top,
                 LookOfShape(shape_), out);
  // From now on a crash gives the user's cursor shape back too.
  if (writer_.ShapeSent() != shape_sent) SetTerminalRestore(RestoreBytes());
}

void TerminalConsole::FitView() {
  // The program's screen keeps the rows it started with; the window shows those of them
  // that fit, and while it cannot show the rows in use, a notice asks for more room.
  view_ = ViewOf(rows_, size_.Rows, size_.Cols, !farewell_.empty() || top_row_kept_);
  writer_.Resize(view_.Rows, size_.Rows, size_.Cols);
}

void TerminalConsole::Repaint() {
  TerminalSize size = SizeOf(kOut);
  if (size.Rows > 0) size_ = size;
  FitView();
  std::string out;
  ClearScreen(out);
  if (view_.TooSmall) {
    std::vector<std::string> notice = SmallWindowNotice(size_.Cols, size_.Rows);
    for (size_t row = 0; row < notice.size(); ++row) {
      out += writer_.Caps().Move(static_cast<int>(row), 0) + notice[row];
    }
    // The cursor on the notice's first character, where a screen reader reads it.
    out += writer_.Caps().Move(0, 0);
    writer_.Forget();
    Write(out);
    return;
  }
  AppendFrame(out);
  Write(out);
}

void TerminalConsole::SetMouseReporting(bool on) {
  if (!profile_.Mouse || on == mouse_reporting_) return;
  mouse_reporting_ = on;
  mouse_used_ = mouse_used_ || on;
  // While the full screen is still to be taken, reporting goes on with it.
  if (taken_ && !screen_due_) Write(on ? kMouseOn : kMouseOff);
}

void TerminalConsole::SetFarewell(const std::vector<std::string>& lines) {
  farewell_ = lines;
  // The report is written on the top rows: a 24-row window moves its view up to show it.
  TerminalView before = view_;
  FitView();
  if (taken_ && view_.Top != before.Top) Repaint();
}

void TerminalConsole::KeepTopRowInView(bool keep) {
  top_row_kept_ = keep;
  TerminalView before = view_;
  FitView();
  if (taken_ && view_.Top != before.Top) Repaint();
}

std::string TerminalConsole::ReportOnNormalScreen() {
  // The report stays after the program, as it stayed on the PC's screen: its rows (the
  // lines and the cleared row below them) go on the normal screen as the program's cells
  // hold them, in their colours and at their rows, the rest of that screen cleared, and
  // the cursor on the row below, where the shell's prompt comes. What the shell showed
  // there is scrolled up first, into the terminal's scroll-back, rather than wiped.
  int rows = std::min({static_cast<int>(farewell_.size()) + 1, rows_, size_.Rows});
  std::string out = profile_.ResetAttributes + writer_.Caps().Move(size_.Rows - 1, 0) +
                    std::string(static_cast<size_t>(size_.Rows), '\n') + writer_.Caps().Clear;
  writer_.Resize(rows, size_.Rows, size_.Cols);
  writer_.Update(cells_.data(), 0, 0, CursorLook::Hidden, out);
  out += profile_.ResetAttributes + writer_.Caps().Move(std::min(rows, size_.Rows - 1), 0) +
         writer_.Caps().CursorNormal;
  return out;
}

void TerminalConsole::DrainInput() {
  // Replies and mouse reports already on their way when reporting was switched off
  // would reach the shell as typed text: wait a moment for them, then drop all input.
  if (mouse_used_) {
    long long until = MonotonicMillis() + 50;
    char scratch[256];
    for (long long left = 50; left > 0; left = until - MonotonicMillis()) {
      pollfd in{kIn, POLLIN, 0};
      if (poll(&in, 1, static_cast<int>(left)) <= 0) break;
      if (read(kIn, scratch, sizeof scratch) <= 0) break;
    }
  }
  tcflush(kIn, TCIFLUSH);
}

void TerminalConsole::Shutdown() {
  if (shut_down_ || !started_) return;
  shut_down_ = true;
  // The last screen is shown before leaving, as the PC's stayed after the program. Without
  // a separate full-screen buffer it stays; the prompt goes below it, or below the fatal
  // report when there is one.
  Flush();
  if (taken_ && !profile_.FullScreen) {
    int row =
        farewell_.empty() ? size_.Rows - 1 : std::clamp(cursor_row_ - view_.Top, 0, size_.Rows - 1);
    Write(profile_.ResetAttributes + writer_.Caps().Move(row, 0) + (farewell_.empty() ? "\n" : ""));
  } else if (taken_ && farewell_.empty()) {
    // mosh and GNU screen as shipped claim a full-screen buffer but draw on the one screen:
    // the last frame stays, and the prompt would land wherever the cursor was left (after
    // the exit box's buttons). On a cleared bottom row it starts a line of its own there.
    Write(profile_.ResetAttributes + writer_.Caps().Move(size_.Rows - 1, 0) + profile_.ClearRow);
  }
  bool report = taken_ && profile_.FullScreen && !farewell_.empty();
  GiveTerminalBack(report ? ReportOnNormalScreen() : "");
  DrainInput();
  RemoveTerminalSignals();
}

std::unique_ptr<Console> OpenTerminal(std::string& why, const TerminalOptions& options) {
  if (!isatty(kIn) || !isatty(kOut)) {
    why = "veldconf: standard input and output must be a terminal";
    return nullptr;
  }
  TerminalSize size = SizeOf(kOut);
  if (ViewOf(std::max(size.Rows, kUsedRows), size.Rows, size.Cols, false).TooSmall) {
    why = "veldconf: needs a terminal of at least " + SizeText(kScreenColumns, kLeastRows) +
          ", this one is " + SizeText(size.Cols, size.Rows);
    return nullptr;
  }
  // Only the character set is taken from the user's locale: the numbers of the tables and
  // of the screens are always written with a decimal point, whatever the locale's own.
  // A locale whose name says UTF-8 is taken at its word, as terminal multiplexers take it:
  // loading it would tell nothing more, and costs a twentieth of the start. Any other is
  // loaded, for its character set.
  bool utf8 =
      LocaleNameSaysUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  if (!utf8) {
    std::setlocale(LC_CTYPE, "");
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  }
  const char* no_color = std::getenv("NO_COLOR");
  TerminalProfile profile;
  if (!LoadTerminalProfile(kOut, utf8, no_color != nullptr && *no_color != '\0', profile, why)) {
    return nullptr;
  }
  // GNU screen holds a lone Esc back while mouse reporting is on, until the next key comes:
  // the save box, the help editor and the exit would seem dead there.
  bool screen = UnderGnuScreen(std::getenv("STY"), std::getenv("TMUX"), std::getenv("TERM"));
  bool mouse = options.Mouse.value_or(!screen);
  profile.HoldsLoneEsc = screen;
  if (!mouse) profile.Mouse = false;
  termios modes;
  if (tcgetattr(kIn, &modes) != 0) {
    why = "veldconf: cannot read the terminal's modes";
    return nullptr;
  }
  if (options.BeforeTakingOver && !options.BeforeTakingOver()) return nullptr;
  auto console = std::make_unique<TerminalConsole>(std::move(profile), modes, size, utf8);
  console->Start();
  return console;
}

}  // namespace platform
