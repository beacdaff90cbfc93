// help/ stands in for the platform toolkit's help system underneath the dialogs: its help
// file under HELP\ and the help context and hook settings that the key reader consults.
//
// The help file: plain text, one entry per help context, kept under HELP\.
//
// Format. Lines before the first entry are comments and are kept as they are. An entry
// starts with a header line
//     @@ SUBJECT | PAGE | ITEM
// (SUBJECT the help subject, at most 18 characters, compared without regard to case;
// PAGE the help page number; ITEM the form field number, or 0 for the screen or a box)
// and its text is every following line up to the next header or the end of the file.
// Trailing empty lines of a text are not part of it. A line of text that itself begins
// with "@@" is written with one more '@' in front, and read back without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct HelpEntry {
  std::string Subject;
  uint16_t Page = 0;
  int Item = 0;
  std::vector<std::string> Lines;
};

struct HelpFile {
  std::vector<std::string> Preamble;  // comment lines before the first entry
  std::vector<HelpEntry> Entries;     // in file order
};

// Parses the text of a help file. Malformed header lines are read as text lines.
HelpFile ParseHelpText(const std::string& text);
std::string HelpFileText(const HelpFile& file);

// Reads a help file; false when it cannot be read (file stays empty).
bool LoadHelpFile(const std::string& hostPath, HelpFile& file);
// Writes a new file beside the old one, flushes it and renames it over the old one, so a
// crash or a full disk leaves either the old file or the new one, never a part of one.
// False when any step fails; `error` then receives the host errno (or kShortWrite).
bool SaveHelpFile(const std::string& hostPath, const HelpFile& file, int* error = nullptr);

// The entry of exactly that context, or null.
const HelpEntry* FindHelpEntry(const HelpFile& file, const std::string& subject, uint16_t page,
                               int item);
// Replaces the text of that context, adding the entry at the end when it is new.
void PutHelpEntry(HelpFile& file, const std::string& subject, uint16_t page, int item,
                  const std::vector<std::string>& lines);
// The subjects of the file, each once, in file order.
std::vector<std::string> HelpSubjects(const HelpFile& file);

}  // namespace platform
