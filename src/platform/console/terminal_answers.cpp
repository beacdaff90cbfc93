#include "platform/console/terminal_answers.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>

namespace platform {
namespace {

constexpr char kEsc = 0x1b;
constexpr char kBel = 0x07;
// Longer than any reply asked for here; a string that runs on past it is no reply.
constexpr size_t kLongestReply = 256;
// More than every reply asked for, together.
constexpr size_t kLongestLateRead = 8 * 1024;

// A number of decimal digits at the start of `text`, or -1.
int Number(std::string_view text, size_t& used) {
  int value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  used = static_cast<size_t>(end - text.data());
  return error == std::errc{} ? value : -1;
}

// One colour component of an X colour name (rgb:RRRR/GGGG/BBBB), 1 to 4 hex digits, scaled
// to 0-255.
std::optional<uint8_t> Component(std::string_view hex) {
  if (hex.empty() || hex.size() > 4) return std::nullopt;
  unsigned value = 0;
  auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (error != std::errc{} || end != hex.data() + hex.size()) return std::nullopt;
  unsigned most = (1u << (4 * hex.size())) - 1;
  return static_cast<uint8_t>((value * 255 + most / 2) / most);
}

// "rgb:RRRR/GGGG/BBBB", as xterm and its kin tell a colour.
std::optional<Rgb> ColourSpec(std::string_view spec) {
  if (!spec.starts_with("rgb:")) return std::nullopt;
  spec.remove_prefix(4);
  size_t first = spec.find('/'), second = spec.find('/', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
  auto r = Component(spec.substr(0, first));
  auto g = Component(spec.substr(first + 1, second - first - 1));
  auto b = Component(spec.substr(second + 1));
  if (!r || !g || !b) return std::nullopt;
  return Rgb{*r, *g, *b};
}

// OSC 4 ; index ; colour.
void PaletteReply(std::string_view body, TerminalAnswers& answers) {
  if (!body.starts_with("4;")) return;
  body.remove_prefix(2);
  size_t used = 0;
  int index = Number(body, used);
  if (index < 0 || used >= body.size() || body[used] != ';') return;
  std::optional<Rgb> colour = ColourSpec(body.substr(used + 1));
  if (!colour) return;
  if (index < 16) answers.Palette[static_cast<size_t>(index)] = colour;
  if (index == 255) answers.Has256 = true;
}

// DCS 1 $ r Ps SP q: the cursor style in force (0 $ r: the request is not known).
void StatusReply(std::string_view body, TerminalAnswers& answers) {
  if (!body.starts_with("1$r") || !body.ends_with(" q")) return;
  body = body.substr(3, body.size() - 5);
  size_t used = 0;
  int style = body.empty() ? 0 : Number(body, used);  // an empty parameter is 0
  if (style >= 0 && style <= 6 && used == body.size()) answers.CursorStyle = style;
}

// CSI ? ... c and CSI > Pp ; Pv ; Pc c; true when `body` (parameters and final) is one.
bool DeviceAttributes(std::string_view body, TerminalAnswers& answers) {
  if (body.size() < 2 || body.back() != 'c') return false;
  if (body[0] == '?') {
    answers.Answered = true;
    return true;
  }
  if (body[0] != '>') return false;
  size_t used = 0;
  body.remove_prefix(1);
  answers.Kind = Number(body, used);
  if (used < body.size() && body[used] == ';') {
    size_t more = 0;
    answers.Version = Number(body.substr(used + 1), more);
  }
  return true;
}

// The end of the string that starts at `from` (after ESC P or ESC ]): the index after its
// terminator (BEL or ESC \), 0 when it has not come yet, npos when it is too long.
size_t StringEnd(std::string_view b, size_t from, size_t& body_end) {
  for (size_t i = from; i < b.size() && i < from + kLongestReply; ++i) {
    if (b[i] == kBel) {
      body_end = i;
      return i + 1;
    }
    if (b[i] == kEsc) {
      if (i + 1 == b.size()) return 0;
      body_end = i;
      return b[i + 1] == '\\' ? i + 2 : i + 1;
    }
  }
  return b.size() - from >= kLongestReply ? std::string_view::npos : 0;
}

}  // namespace

std::string QuestionBytes(const TerminalQuestions& questions) {
  std::string out;
  if (questions.CursorStyle) out += "\x1bP$q q\x1b\\";
  if (questions.Palette) {
    for (int index = 0; index < 16; ++index) out += "\x1b]4;" + std::to_string(index) + ";?\a";
    out += "\x1b]4;255;?\a";
  }
  return out + "\x1b[>c\x1b[c";
}

size_t TakeReplies(std::string_view b, TerminalAnswers& answers, std::string& typed) {
  size_t i = 0;
  while (i < b.size()) {
    if (b[i] != kEsc) {
      typed += b[i++];
      continue;
    }
    if (i + 1 == b.size()) return i;
    char kind = b[i + 1];
    if (kind == 'P' || kind == ']') {
      size_t body_end = 0, end = StringEnd(b, i + 2, body_end);
      if (end == 0) return i;
      if (end == std::string_view::npos) {  // no reply: dropped, as the key decoder would
        i += kLongestReply;
        continue;
      }
      std::string_view body = b.substr(i + 2, body_end - i - 2);
      kind == 'P' ? StatusReply(body, answers) : PaletteReply(body, answers);
      i = end;
      continue;
    }
    if (kind == '[') {
      size_t j = i + 2;
      while (j < b.size() && j < i + kLongestReply && b[j] >= 0x20 && b[j] <= 0x3F) ++j;
      if (j == b.size()) return i;
      size_t end = b[j] >= 0x40 && b[j] <= 0x7E ? j + 1 : j;
      if (!DeviceAttributes(b.substr(i + 2, end - i - 2), answers)) typed.append(b, i, end - i);
      i = end;
      continue;
    }
    typed += b[i++];
  }
  return i;
}

long long MonotonicMillis() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

bool AskTerminal(int out, const TerminalQuestions& questions) {
  std::string ask = QuestionBytes(questions);
  for (size_t done = 0; done < ask.size();) {
    ssize_t n = write(out, ask.data() + done, ask.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadTerminalAnswers(int in, long long until, AnswerReading& reading) {
  // Once the time is up, what has come already is still taken, without waiting: the
  // replies of a terminal asked long before lie there whole. A terminal that keeps sending
  // meanwhile (a paste) is left to the key reader after a bounded amount.
  size_t late = 0;
  while (!reading.Answers.Answered && late < kLongestLateRead) {
    long long left = until - MonotonicMillis();
    pollfd wait{in, POLLIN, 0};
    int ready = poll(&wait, 1, static_cast<int>(std::clamp(left, 0LL, 60 * 1000LL)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char bytes[1024];
    ssize_t n = read(in, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (left <= 0) late += static_cast<size_t>(n);
    reading.Pending.append(bytes, static_cast<size_t>(n));
    reading.Pending.erase(0, TakeReplies(reading.Pending, reading.Answers, reading.Typed));
  }
  return reading.Answers.Answered;
}

}  // namespace platform
