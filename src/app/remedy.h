// What the sysop can do about a fatal error in the door's control files: the line the
// fatal report shows under its dashes. A report printed without the screen (a command
// that checks the tables) gets the same line from ReportRemedy (errors/errors.h) once
// StartServices has installed ControlRemedy, or from ControlRemedy itself.
#pragma once

#include <cstdint>
#include <string>

// The remedy for error `code` raised with `message`, or "" when there is none to tell:
// - a control table that is damaged or not of the shape the program reads (210, 211, 212,
//   213, 216 with a message naming it): deleting it makes a new one with the defaults;
// - CTL\ that cannot be written (3, 5, 19, 150 on writing a file in it): says so;
// - a control table named in the message that is no file (a directory, a FIFO): removing
//   it makes a new one with the defaults.
std::string ControlRemedy(uint16_t code, const std::string& message);
