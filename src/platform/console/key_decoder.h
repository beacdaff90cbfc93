// Turns the bytes a terminal sends into keys and mouse reports. Pure: it is fed bytes and
// asked for what they make, so every terminal's sequences can be tested without one.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/key_sequences.h"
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
  // Appends every complete key and mouse report to `out`, in time linear in the bytes fed.
  // What is left is the start of a sequence that more bytes may finish; with `timed_out`
  // it is taken as it stands (a lone Esc is the Esc key). An Esc followed at once by a
  // whole key sequence is that key with Alt, as terminals that send Alt as an Esc prefix
  // mean it.
  void Decode(bool timed_out, std::deque<TerminalInput>& out);
  // Bytes wait for the rest of a sequence.
  bool Waiting() const { return !buffer_.empty(); }

 private:
  // Each is given the bytes from the head of what is buffered and returns how many of them
  // it used, 0 when it needs more.
  size_t DecodeEscape(std::string_view b, bool timed_out, std::deque<TerminalInput>& out);
  size_t DecodeAltPrefix(std::string_view b, bool timed_out, std::deque<TerminalInput>& out);
  size_t DecodeUnknown(std::string_view b, bool timed_out, std::deque<TerminalInput>& out);
  size_t DecodeString(std::string_view b, bool timed_out, std::deque<TerminalInput>& out);
  size_t DecodeSgrMouse(std::string_view b, bool timed_out, std::deque<TerminalInput>& out);
  size_t DecodeX10Mouse(std::string_view b, std::deque<TerminalInput>& out);
  size_t DecodeText(std::string_view b, bool timed_out, std::deque<TerminalInput>& out);
  void PushMouse(int code, int col, int row, bool release, std::deque<TerminalInput>& out);

  KeySequences sequences_;
  bool utf8_;
  std::string buffer_;
  uint8_t buttons_ = 0;  // buttons held, as the reports so far tell
};

}  // namespace platform
