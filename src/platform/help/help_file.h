// help/ stands in for the platform toolkit's help system underneath the dialogs: its help
// file under HELP\ and the help context and hook settings that the key reader consults.
//
// The help file: plain text, one entry per help context, kept under HELP\.
//
// Format. Lines before the first entry are comments and are kept as they are. An entry
// starts with a header line
//     @@ SUBJECT | PAGE | ITEM
// (SUBJECT the help subject, at most kHelpSubjectLength characters, compared without
// regard to case; PAGE the help page number; ITEM the form field number, or 0 for the
// screen or a box)
// and its text is every following line up to the next header or the end of the file.
// Trailing empty lines of a text are not part of it. A line of text or of the comments
// that itself begins with "@@" is written with one more '@' in front, and read back
// without it, so that a save reads back as what was loaded.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Texts are kept as one string each, every line followed by '\n', not as a string per
// line: a file of millions of short lines then takes little more memory than its size.
struct HelpEntry {
  std::string Subject;
  uint16_t Page = 0;
  int Item = 0;
  std::string Text;  // the lines of the entry, each ending in '\n'
};

struct HelpFile {
  std::string Preamble;            // comment lines before the first entry, as a Text
  std::vector<HelpEntry> Entries;  // in file order
  // The file this was read from, as fstat saw it when it was read: a save replaces that
  // file only. False for a file that was missing, or made up: a save then makes a new one.
  bool FromFile = false;
  struct stat Source {};
};

// The lines of a Text, and the Text of lines (none of which may hold a '\n').
std::vector<std::string> LinesOf(const std::string& text);
std::string TextOf(const std::vector<std::string>& lines);

// Parses the text of a help file. Malformed header lines are read as text lines.
HelpFile ParseHelpText(const std::string& text);
std::string HelpFileText(const HelpFile& file);

// Why a help file was not read.
enum class HelpReadError {
  None,
  Missing,     // there is no such file
  NotRegular,  // a FIFO, a device, a directory: reading it could block or never end
  TooLarge,    // more than kMaxHelpFileBytes
  Unreadable,  // opening or reading failed otherwise
};
// No help file of the system comes near this; a larger one is refused, not read.
inline constexpr size_t kMaxHelpFileBytes = size_t{16} << 20;

// Reads a help file: a regular file (through a link too) of at most kMaxHelpFileBytes,
// opened for reading alone and without waiting for a writer, so that no file put in its
// place can block the program or fill its memory. False when it is not read (`file` stays
// empty); `why`, when given, receives the reason.
bool LoadHelpFile(const std::string& hostPath, HelpFile& file, HelpReadError* why = nullptr);
// Writes a new file beside the old one, flushes it and renames it over the old one, so a
// crash or a full disk leaves either the old file or the new one, never a part of one.
// The old one is the file `file` was read from: when the name leads to another file now
// (or to anything else), nothing is written and the error is kNotTheLoadedFile. A `file`
// not read from a file makes a new one, and never replaces one that appeared meanwhile
// (EEXIST). A text larger than kMaxHelpFileBytes, which could not be read back, is not
// written (EFBIG). False when any step fails; `error` then receives the host errno (or
// kShortWrite, kNotTheLoadedFile).
bool SaveHelpFile(const std::string& hostPath, const HelpFile& file, int* error = nullptr);

// A subject is taken as the file keeps it: without regard to case or to the blanks around it,
// and cut to its first kHelpSubjectLength characters, which is all a header holds.
// The entry of exactly that context, or null.
const HelpEntry* FindHelpEntry(const HelpFile& file, const std::string& subject, uint16_t page,
                               int item);
// Replaces the text of that context, adding the entry at the end when it is new.
void PutHelpEntry(HelpFile& file, const std::string& subject, uint16_t page, int item,
                  const std::vector<std::string>& lines);
// The subjects of the file, each once, in file order; in time linear in the entries.
std::vector<std::string> HelpSubjects(const HelpFile& file);

}  // namespace platform
