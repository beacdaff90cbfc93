// What the sysop can do about a fatal error in the door's control files: the lines the
// fatal report shows under its dashes. A report printed without the screen (a command
// that checks the tables) gets the same lines from ReportRemedy (errors/errors.h) once
// StartServices has installed ControlRemedy, or from ControlRemedy itself.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// The remedy for error `code` raised with `message`, in lines split by line feeds, or ""
// when there is none to tell. Never advice that loses settings:
// - a plain file where CTL\ or HELP\ belongs, named in the message: says so;
// - a control table named in the message that is no file (a directory, a FIFO): to move
//   it away, so that a start can make a new one;
// - a control table that is damaged or not of the shape the program reads (210, 211, 212,
//   213, 216 with a message naming it): to keep it under another name (_GSET.BAD), the
//   next start then making a new one; for a table of another shape (216) first the column
//   at fault when the message does not name it, and last that veldconf show prints what
//   can still be read of it;
// - a write into CTL\ refused (3, 5, 19, 150): that CTL\ cannot be written, or else that
//   the table cannot be, when the host lets the process write the directory but not it.
std::string ControlRemedy(uint16_t code, const std::string& message);

}  // namespace app
