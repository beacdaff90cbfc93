// Turns the bytes a terminal sends into keys and mouse reports. Pure: it is fed bytes and
// asked for what they make, so every terminal's sequences can be tested without one.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/terminal_keys.h"

namespace platform {

struct TerminalInput {
  enum class Kind { Key, Mouse } Type = Kind::Key;
  KeyEntry Key;
  MouseReport Mouse;  // buttons held after the report, position as the terminal gave it
  uint8_t Shift = 0;  // for a mouse report, the modifiers it carried
};

class KeyDecoder {
 public:
  // `utf8`: typed characters come as UTF-8, else as Latin-1 bytes.
  KeyDecoder(KeyTable table, bool utf8);

  void Feed(std::string_view bytes);
  // Appends every complete key and mouse report to `out`. What is left is the start of a
  // sequence that more bytes may finish; with `timed_out` it is taken as it stands (a lone
  // Esc is the Esc key).
  void Decode(bool timed_out, std::deque<TerminalInput>& out);
  // Bytes wait for the rest of a sequence.
  bool Waiting() const { return !buffer_.empty(); }

 private:
  // Each returns the bytes it used at the head of the buffer, 0 when it needs more.
  size_t DecodeEscape(bool timed_out, std::deque<TerminalInput>& out);
  size_t DecodeSgrMouse(bool timed_out, std::deque<TerminalInput>& out);
  size_t DecodeX10Mouse(std::deque<TerminalInput>& out);
  size_t DecodeText(bool timed_out, std::deque<TerminalInput>& out);
  void PushMouse(int code, int col, int row, bool release, std::deque<TerminalInput>& out);

  KeyTable table_;
  bool utf8_;
  std::string buffer_;
  uint8_t buttons_ = 0;  // buttons held, as the reports so far tell
};

}  // namespace platform
