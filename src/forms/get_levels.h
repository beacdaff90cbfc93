// The stack of GET levels, so that a procedure called from a form may run a form of its
// own, and CallHook, which runs such a procedure with the form's state put aside.
#pragma once

#include "forms/get_entry.h"

namespace forms {

// Opens a new, empty level above the current one and makes it current. Error 220 when six
// levels are open already, 217 when the new level's table cannot be had; the level in
// force then stays as it was.
void PushGetLevel();
// Frees the current level's table and makes the level below current; nothing when the
// current level has no table, and never for level 1, which lives as long as the program.
// The caller empties the level first.
void PopGetLevel();
// Runs `proc` for field `field` (its number) of the form being read, whose text is the
// shared EditBuffer: on a level of its own, with the mouse zones, ReadExitCode, HelpGet
// and the help subject and page put aside and brought back. GETs that proc declares and
// leaves unread are freed. When no level can be opened for it, proc is not run, so it can
// never declare into, or free, the form's own table. `width` is the GET's display width, to
// which an emptied EditBuffer is filled with blanks.
void CallHook(FormProc proc, int field, int width);

}  // namespace forms
