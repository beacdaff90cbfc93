#include "platform/console/key_decoder.h"

#include <algorithm>
#include <utility>

#include "platform/console/cp437_glyphs.h"

namespace platform {
namespace {
constexpr char kEsc = 0x1b;
// Longer than any key sequence or report a terminal sends (xterm's longest, a modified
// key in its CSI 27 form or an SGR mouse report at column and row 9999, stay under 24).
constexpr size_t kLongestUnknown = 64;
// Longer than any answer of a terminal to the questions asked at start-up (a colour of the
// palette, the cursor style), which may come after the wait for them has ended.
constexpr size_t kLongestString = 256;

TerminalInput KeyInput(const KeyEntry& key) {
  TerminalInput input;
  input.Key = key;
  input.Shift = key.Shift;
  return input;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

KeyDecoder::KeyDecoder(KeyTable table, bool utf8) : sequences_(table), utf8_(utf8) {}

void KeyDecoder::Feed(std::string_view bytes) {
  buffer_.append(bytes);
}

void KeyDecoder::Decode(bool timed_out, std::deque<TerminalInput>& out) {
  // The bytes used are dropped once at the end: dropping them key by key would copy the
  // rest of a burst for every key in it.
  size_t head = 0;
  while (head < buffer_.size()) {
    std::string_view rest(buffer_.data() + head, buffer_.size() - head);
    size_t used =
        rest[0] == kEsc ? DecodeEscape(rest, timed_out, out) : DecodeText(rest, timed_out, out);
    if (used == 0) break;
    head += used;
  }
  buffer_.erase(0, head);
}

size_t KeyDecoder::DecodeEscape(std::string_view b, bool timed_out,
                                std::deque<TerminalInput>& out) {
  // A lone Esc is the key once nothing has followed it for a moment.
  if (b.size() == 1) {
    if (!timed_out) return 0;
    out.push_back(KeyInput(CharacterKey(27)));
    return 1;
  }
  if (b[1] == kEsc) return DecodeAltPrefix(b, timed_out, out);
  if (b[1] == 'P' || b[1] == ']') return DecodeString(b, timed_out, out);
  if (b.starts_with("\x1b[<")) return DecodeSgrMouse(b, timed_out, out);
  if (b.starts_with("\x1b[M")) {
    if (b.size() >= 6) return DecodeX10Mouse(b, out);
    return timed_out ? b.size() : 0;
  }
  // The table: wait while the bytes may still grow into a longer entry, then take the
  // longest entry they begin with.
  KeySequences::Match match = sequences_.Longest(b);
  if (match.MayGrow && !timed_out) return 0;
  if (match.Key != nullptr) {
    out.push_back(KeyInput(*match.Key));
    return match.Length;
  }
  if (b[1] == '[' || b[1] == 'O') return DecodeUnknown(b, timed_out, out);
  auto c = static_cast<uint8_t>(b[1]);
  if (c < 0x80) {
    out.push_back(KeyInput(AltKey(c)));
    return 2;
  }
  out.push_back(KeyInput(CharacterKey(27)));
  return 1;
}

size_t KeyDecoder::DecodeAltPrefix(std::string_view b, bool timed_out,
                                   std::deque<TerminalInput>& out) {
  // xterm with metaSendsEscape, rxvt and most terminals in their default setting send a
  // key held with Alt as Esc and then the key's own sequence: Alt-F1 is ESC ESC O P or
  // ESC ESC [11~. Anything else after the first Esc (another Esc, a mouse report, a
  // sequence the table does not know) leaves that Esc the Esc key, pressed on its own.
  KeySequences::Match match = sequences_.Longest(b.substr(1));
  if (match.MayGrow && !timed_out) return 0;
  if (match.Key != nullptr) {
    out.push_back(KeyInput(WithAlt(*match.Key)));
    return 1 + match.Length;
  }
  out.push_back(KeyInput(CharacterKey(27)));
  return 1;
}

size_t KeyDecoder::DecodeUnknown(std::string_view b, bool timed_out,
                                 std::deque<TerminalInput>& out) {
  // Sequences the table does not know (terminal replies, keys the system has no use for)
  // are swallowed whole, so their bytes never arrive as typed text. One that runs on past
  // any sequence a terminal sends is no sequence: what came of it is dropped, so that a
  // flood of parameter bytes is never scanned again for every byte that follows.
  size_t limit = std::min(b.size(), kLongestUnknown);
  size_t i = 2;
  if (b[1] == '[') {
    while (i < limit && b[i] >= 0x20 && b[i] <= 0x3F) ++i;
  } else {
    while (i < limit && IsDigit(b[i])) ++i;
  }
  if (i == b.size()) {
    if (!timed_out) return 0;
    if (b.size() > 2) return b.size();  // a sequence broken off
    out.push_back(KeyInput(AltKey(static_cast<uint8_t>(b[1]))));
    return 2;
  }
  if (i == limit) return i;
  bool final = b[i] >= 0x40 && b[i] <= 0x7E;
  return final ? i + 1 : i;
}

size_t KeyDecoder::DecodeString(std::string_view b, bool timed_out,
                                std::deque<TerminalInput>& out) {
  // A device control or operating system string (ESC P, ESC ]) is a terminal's answer,
  // never a key: it is dropped whole, up to its BEL or ESC \. Alt-P and Alt-], which
  // start the same way, are keys only when nothing follows them.
  size_t limit = std::min(b.size(), kLongestString);
  for (size_t i = 2; i < limit; ++i) {
    if (b[i] == '\a') return i + 1;
    if (b[i] == kEsc) {
      if (i + 1 == b.size()) return timed_out ? b.size() : 0;
      return b[i + 1] == '\\' ? i + 2 : i;
    }
  }
  if (limit < b.size() || limit == kLongestString) return limit;
  if (!timed_out) return 0;
  if (b.size() > 2) return b.size();  // a string broken off
  out.push_back(KeyInput(AltKey(static_cast<uint8_t>(b[1]))));
  return 2;
}

size_t KeyDecoder::DecodeSgrMouse(std::string_view b, bool timed_out,
                                  std::deque<TerminalInput>& out) {
  int value[3] = {0, 0, 0};
  int field = 0;
  size_t limit = std::min(b.size(), kLongestUnknown);
  for (size_t i = 3; i < limit; ++i) {
    char c = b[i];
    if (IsDigit(c)) {
      value[field] = std::min(value[field] * 10 + (c - '0'), 100000);
    } else if (c == ';' && field < 2) {
      ++field;
    } else if ((c == 'M' || c == 'm') && field == 2) {
      PushMouse(value[0], value[1], value[2], c == 'm', out);
      return i + 1;
    } else {
      return c >= 0x20 ? i + 1 : i;  // not a report after all: drop what came
    }
  }
  if (limit < b.size()) return limit;  // too long to be a report
  return timed_out ? b.size() : 0;
}

size_t KeyDecoder::DecodeX10Mouse(std::string_view b, std::deque<TerminalInput>& out) {
  auto byte = [b](size_t i) { return static_cast<uint8_t>(b[i]) - 32; };
  int code = byte(3);
  // This form tells a release (button code 3) but not of which button: all are up.
  bool release = (code & 3) == 3 && (code & 32) == 0;
  if (release) buttons_ = 0;
  PushMouse(code, byte(4), byte(5), false, out);
  return 6;
}

void KeyDecoder::PushMouse(int code, int col, int row, bool release,
                           std::deque<TerminalInput>& out) {
  if (code & 64) return;  // the wheel: the system has no use for it
  static constexpr uint8_t kButtonBits[3] = {0x01, 0x04, 0x02};  // left, middle, right
  int button = code & 3;
  bool motion = (code & 32) != 0;
  if (button < 3) {
    if (release) {
      buttons_ &= static_cast<uint8_t>(~kButtonBits[button]);
    } else if (!motion || (buttons_ & kButtonBits[button]) == 0) {
      buttons_ |= kButtonBits[button];
    }
  }
  TerminalInput input;
  input.Type = TerminalInput::Kind::Mouse;
  input.Mouse = MouseReport{buttons_, col, row};
  if (code & 4) input.Shift |= kLeftShift;
  if (code & 8) input.Shift |= kAlt;
  if (code & 16) input.Shift |= kCtrl;
  out.push_back(input);
}

size_t KeyDecoder::DecodeText(std::string_view b, bool timed_out, std::deque<TerminalInput>& out) {
  auto lead = static_cast<uint8_t>(b[0]);
  if (lead < 0x80 || !utf8_) {
    int code = lead < 0x80 ? lead : Cp437FromUnicode(lead);  // Latin-1 is Unicode's start
    if (code >= 0) out.push_back(KeyInput(CharacterKey(static_cast<uint8_t>(code))));
    return 1;
  }
  size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (need == 0) return 1;  // a stray continuation byte
  if (b.size() < need) return timed_out ? 1 : 0;
  char32_t ch = lead & (0x7F >> need);
  for (size_t i = 1; i < need; ++i) {
    auto next = static_cast<uint8_t>(b[i]);
    if ((next & 0xC0) != 0x80) return i;  // broken: drop the bytes before this one
    ch = (ch << 6) | (next & 0x3F);
  }
  int code = Cp437FromUnicode(ch);
  if (code >= 0x80) out.push_back(KeyInput(CharacterKey(static_cast<uint8_t>(code))));
  return need;
}

}  // namespace platform
