// Modal message boxes: a framed, centred box of text lines that waits for an answer. The
// lines and two directives come in the message, the answer's form in the second string.
#pragma once

#include <cstdint>
#include <string>

namespace dialogs {

// Shows the box and returns the key that closed it, upper-cased:
//   msg: lines separated by ';', with "centertext" (centre every line and the button bar)
//        and "timeout=" followed by seconds, both in any case and removed from the text;
//        characters 0 to 5 in a line that holds a 0 are colour codes;
//   buttons: "buttons=" and the button words (returns a button's first letter, or 27 for
//        Esc, a right click or the timeout); "0" or "1" (drawn and left up until the next
//        box, returns 0 at once); "2", "3", "4" (" Press any key... " in the bottom frame);
//        empty (any key); or the keys that may close the box.
// A click in a box without buttons counts as a space; a timeout returns 0 there.
uint8_t MessageBox(const std::string& msg, const std::string& buttons);

}  // namespace dialogs
