#include "platform/console/key_decoder.h"

#include <algorithm>
#include <utility>

#include "platform/console/cp437_glyphs.h"

namespace platform {
namespace {
constexpr char kEsc = 0x1b;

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

KeyDecoder::KeyDecoder(KeyTable table, bool utf8) : table_(std::move(table)), utf8_(utf8) {}

void KeyDecoder::Feed(std::string_view bytes) {
  buffer_.append(bytes);
}

void KeyDecoder::Decode(bool timed_out, std::deque<TerminalInput>& out) {
  while (!buffer_.empty()) {
    size_t used = buffer_[0] == kEsc ? DecodeEscape(timed_out, out) : DecodeText(timed_out, out);
    if (used == 0) return;
    buffer_.erase(0, used);
  }
}

size_t KeyDecoder::DecodeEscape(bool timed_out, std::deque<TerminalInput>& out) {
  const std::string& b = buffer_;
  // A lone Esc is the key once nothing has followed it for a moment; a second Esc is
  // the key pressed twice, never the start of a sequence.
  if (b.size() == 1 || b[1] == kEsc) {
    if (b.size() == 1 && !timed_out) return 0;
    out.push_back(KeyInput(CharacterKey(27)));
    return 1;
  }
  if (b.compare(0, 3, "\x1b[<") == 0) return DecodeSgrMouse(timed_out, out);
  if (b.compare(0, 3, "\x1b[M") == 0) {
    if (b.size() >= 6) return DecodeX10Mouse(out);
    return timed_out ? b.size() : 0;
  }

  // The table: wait while the bytes may still grow into a longer entry, then take the
  // longest entry they begin with.
  auto longer = table_.upper_bound(b);
  if (!timed_out && longer != table_.end() && longer->first.compare(0, b.size(), b) == 0) {
    return 0;
  }
  for (size_t len = b.size(); len >= 2; --len) {
    auto it = table_.find(b.substr(0, len));
    if (it != table_.end()) {
      out.push_back(KeyInput(it->second));
      return len;
    }
  }

  // Sequences the table does not know (terminal replies, keys the system has no use for)
  // are swallowed whole, so their bytes never arrive as typed text.
  if (b[1] == '[' || b[1] == 'O') {
    size_t i = 2;
    if (b[1] == '[') {
      while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x3F) ++i;
    } else {
      while (i < b.size() && IsDigit(b[i])) ++i;
    }
    if (i == b.size()) {
      if (!timed_out) return 0;
      if (b.size() > 2) return b.size();  // a sequence broken off
      out.push_back(KeyInput(AltKey(static_cast<uint8_t>(b[1]))));
      return 2;
    }
    bool final = b[i] >= 0x40 && b[i] <= 0x7E;
    return final ? i + 1 : i;
  }
  auto c = static_cast<uint8_t>(b[1]);
  if (c < 0x80) {
    out.push_back(KeyInput(AltKey(c)));
    return 2;
  }
  out.push_back(KeyInput(CharacterKey(27)));
  return 1;
}

size_t KeyDecoder::DecodeSgrMouse(bool timed_out, std::deque<TerminalInput>& out) {
  const std::string& b = buffer_;
  int value[3] = {0, 0, 0};
  int field = 0;
  for (size_t i = 3; i < b.size(); ++i) {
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
  return timed_out ? b.size() : 0;
}

size_t KeyDecoder::DecodeX10Mouse(std::deque<TerminalInput>& out) {
  auto byte = [this](size_t i) { return static_cast<uint8_t>(buffer_[i]) - 32; };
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

size_t KeyDecoder::DecodeText(bool timed_out, std::deque<TerminalInput>& out) {
  auto lead = static_cast<uint8_t>(buffer_[0]);
  if (lead < 0x80 || !utf8_) {
    int code = lead < 0x80 ? lead : Cp437FromUnicode(lead);  // Latin-1 is Unicode's start
    if (code >= 0) out.push_back(KeyInput(CharacterKey(static_cast<uint8_t>(code))));
    return 1;
  }
  size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (need == 0) return 1;  // a stray continuation byte
  if (buffer_.size() < need) return timed_out ? 1 : 0;
  char32_t ch = lead & (0x7F >> need);
  for (size_t i = 1; i < need; ++i) {
    auto next = static_cast<uint8_t>(buffer_[i]);
    if ((next & 0xC0) != 0x80) return i;  // broken: drop the bytes before this one
    ch = (ch << 6) | (next & 0x3F);
  }
  int code = Cp437FromUnicode(ch);
  if (code >= 0x80) out.push_back(KeyInput(CharacterKey(static_cast<uint8_t>(code))));
  return need;
}

}  // namespace platform
