// What the terminal says of itself when asked at start-up, in one round trip: its cursor
// style (DECRQSS for DECSCUSR), its palette (OSC 4), what it is (secondary device
// attributes) and, last, its primary device attributes, which every terminal answers and
// which therefore end the wait at once on a terminal that knows none of the others.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/terminal_palette.h"

namespace platform {

// What to ask; the device attributes are always asked.
struct TerminalQuestions {
  bool CursorStyle = false;  // DECRQSS "SP q": the DECSCUSR shape in force
  bool Palette = false;      // OSC 4 of the sixteen colours and of entry 255
  bool Any() const { return CursorStyle || Palette; }
};

struct TerminalAnswers {
  bool Answered = false;                       // the primary device attributes came
  std::optional<int> CursorStyle;              // DECSCUSR parameter 0-6
  std::array<std::optional<Rgb>, 16> Palette;  // the terminal's own sixteen colours
  bool Has256 = false;                         // it told the colour of entry 255
  int Kind = -1, Version = -1;                 // secondary device attributes: Pp and Pv
};

// The bytes that ask `questions`, ending with the primary device attributes request.
std::string QuestionBytes(const TerminalQuestions& questions);

// Takes the replies out of `bytes` (what the terminal sent so far, possibly ending in the
// start of a reply) into `answers`, and appends everything else (keys typed meanwhile) to
// `typed`. Returns how many bytes were used: a reply broken off at the end is left for the
// next call.
size_t TakeReplies(std::string_view bytes, TerminalAnswers& answers, std::string& typed);

// Writes the questions to `out`; false when the terminal did not take them all, and then
// no reply is worth waiting for.
bool AskTerminal(int out, const TerminalQuestions& questions);

// The replies to AskTerminal, read as they come.
struct AnswerReading {
  TerminalAnswers Answers;
  std::string Pending;  // the start of a reply that has not come whole yet
  std::string Typed;    // keys typed meanwhile, to be read as keys
};

// Reads replies from `in` (no echo, no line editing) into `reading` until the primary
// device attributes come or the monotonic millisecond `until` (MonotonicMillis) has
// passed, whichever is first; what has come already is read even when `until` has passed.
// True once the device attributes have come. Replies that come after the reading has
// ended are dropped by the key decoder as sequences it does not know.
bool ReadTerminalAnswers(int in, long long until, AnswerReading& reading);

// Milliseconds of a monotonic clock.
long long MonotonicMillis();

}  // namespace platform
