// How ReadGets turns a key into a command code and the ExitKey it publishes.
#pragma once

#include <cstdint>

namespace forms {

// Command codes with a meaning of their own (typed characters are their own code).
enum CommandCode : uint8_t {
  kCmdNone = 0,
  kCmdWordLeft = 1,
  kCmdCtrlRight = 2,
  kCmdLastField = 3,
  kCmdRight = 4,
  kCmdUp = 5,
  kCmdWordRight = 6,
  kCmdDelete = 7,
  kCmdBackspace = 8,
  kCmdTab = 9,
  kCmdLineFeed = 10,
  kCmdHome = 11,
  kCmdMemo = 12,
  kCmdEnter = 13,
  kCmdPgDn = 14,
  kCmdEnd = 15,
  kCmdPgUp = 16,
  kCmdQuit = 17,
  kCmdFirstField = 18,
  kCmdLeft = 19,
  kCmdDeleteWord = 20,
  kCmdUndo = 21,
  kCmdInsert = 22,
  kCmdEndRead = 23,
  kCmdDown = 24,
  kCmdClearToEnd = 25,
  kCmdCtrlLeft = 26,
  kCmdEsc = 27,
};

// The ExitKey of the keys whose command code is not their ExitKey: End, PgDn and PgUp move
// the cursor or end the read as 15, 14 and 16, yet the caller sees these.
enum ExitKeyCode : uint8_t {
  kExitEnd = 240,
  kExitPgDn = 241,
  kExitPgUp = 242,
};

struct KeyCommand {
  uint8_t Command = kCmdNone;
  uint8_t ExitKey = 0;  // End, PgDn and PgUp publish kExitEnd, kExitPgDn, kExitPgUp; Tab 9
  bool Extended = false;
};

// The command of an extended key with this scan code; the scan code itself for 59 to 113
// (function keys and their shifted forms), 0 for a key the table does not know.
KeyCommand ExtendedKeyCommand(uint8_t scan);
// The command of an ordinary key: its character, except Tab, which moves on as Down does.
KeyCommand PlainKeyCommand(uint8_t ch);

}  // namespace forms
