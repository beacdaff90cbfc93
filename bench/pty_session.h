// One program running as a child in its own pseudo-terminal, driven like a user at a
// terminal would: keys go in through the master side, every byte the program writes is
// read back and counted, and its CPU time and memory are read from the kernel.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// How the child is started: the program and its arguments, the directory it runs in.
struct Launch {
  std::vector<std::string> argv;
  std::string directory;
};

// What one read of the terminal gave: the bytes, and when the last of them came.
struct Burst {
  std::string bytes;
  Clock::time_point last_byte{};
  bool marker_seen = false;
};

class PtySession {
 public:
  // Starts `launch` in a pseudo-terminal of 80x25 with TERM=xterm-256color and a UTF-8
  // locale. `Running()` says whether the child could be started.
  explicit PtySession(const Launch& launch);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool Running() const { return pid_ > 0; }
  Clock::time_point Started() const { return started_; }

  // Reads until `marker` has been seen on the screen (in the text with the control
  // sequences taken out; an empty marker is seen at once) and then nothing has come for
  // `quiet`, or until `limit` has passed.
  Burst ReadUntilQuiet(const std::string& marker, std::chrono::milliseconds quiet,
                       std::chrono::milliseconds limit);

  // Sends `keys` to the program as typed.
  void Type(const std::string& keys);

  // Sends `keys` all at once, as a paste or a stuck key does, reading what the program
  // writes meanwhile (a program answering them writes too, and would wait for its terminal
  // to be read); then reads as ReadUntilQuiet does. The burst's bytes are all of it.
  Burst TypeAllAndRead(const std::string& keys, const std::string& marker,
                       std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

  // The bytes of a cursor key ('A' up, 'B' down, 'C' right, 'D' left) as an xterm sends
  // it: in the application form if the program has switched the cursor keys to it.
  std::string CursorSequence(char direction) const;

  // Sends a cursor key, as CursorSequence gives it.
  void CursorKey(char direction);

  // Reads and throws away what the program writes within `wait`.
  void Discard(std::chrono::milliseconds wait);

  // The CPU time the child has used so far, user and system, in seconds; -1 if unknown.
  double CpuSeconds() const;

  // How many times the child has gone to sleep and been woken since it started (the
  // kernel's count of voluntary context switches); -1 if unknown.
  long VoluntarySwitches() const;
  // A number of the kernel's status of the child ("VmHWM:" in kilobytes); -1 if unknown.
  long StatusFigure(const std::string& key) const;

  // Sends `signal` to the child and waits up to `limit` for it to end, reading what it
  // writes meanwhile: the seconds it took, or -1 if it did not end (it is then killed).
  double SecondsToEndOn(int signal, std::chrono::milliseconds limit);

  // Ends the child: sends `farewell_keys` (the program's own way out), waits a moment, and
  // terminates it if it is still there (at once if there are no keys). The child's peak
  // resident memory until the keys (the kernel's VmHWM) in kilobytes; -1 if unknown.
  long Finish(const std::string& farewell_keys);

 private:
  // Answers a request for the primary device attributes in `got`, as every terminal does:
  // a program that asks the terminal about itself waits for that answer.
  void AnswerDeviceAttributes(std::string_view got);
  // Reads what is there within `wait`; false once the child has closed the terminal.
  bool ReadSome(std::string& into, std::chrono::milliseconds wait);
  // Reads into `burst` until its marker is seen and then nothing has come for `quiet`, or
  // until `give_up`.
  void ReadInto(Burst& burst, const std::string& marker, std::chrono::milliseconds quiet,
                Clock::time_point give_up);

  pid_t pid_ = -1;
  int master_ = -1;
  Clock::time_point started_{};
  bool application_cursor_ = false;  // the program sent ESC [ ? 1 h last
  std::string unanswered_tail_;      // the last bytes read, which may start a request
};

}  // namespace bench
