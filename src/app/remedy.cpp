#include "app/remedy.h"

#include <algorithm>

#include "app/door_files.h"
#include "errors/error_texts.h"
#include "platform/process/door_owner.h"
#include "platform/storage/dbf_engine.h"
#include "platform/storage/door_handle.h"
#include "platform/storage/dos_files.h"
#include "platform/storage/dos_names.h"

namespace app {

namespace {

// The table engine's refusals of a table it cannot read as the program's table: not a
// table, an unreadable field, too few records, cut short, columns of another shape.
constexpr uint16_t kDamagedCodes[] = {kNotADbaseFile,       kFileFormatNotSupported,
                                      kInvalidFieldType,    kRequestBeyondRange,
                                      kUnexpectedEndOfFile, kInvalidSize};
// Write refusals: path not found (no CTL\ to write into), access denied, write-protected.
constexpr uint16_t kUnwritableCodes[] = {kPathNotFound, kFileAccessDenied, kDiskWriteProtected,
                                         kCriticalWriteProtected};

const char* const kControlTables[] = {kVerTable, kGsetTable, kFsetTable};
const char* const kDoorDirectories[] = {kCtlDir, kHelpDir};

template <size_t N>
bool OneOf(uint16_t code, const uint16_t (&codes)[N]) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool Mentions(const std::string& message, const std::string& name) {
  return message.find(name) != std::string::npos;
}

// The command that keeps CTL\_GSET.DBF under a name beside it that no start takes for a
// table, with the names as the shell writes them: "mv CTL/_GSET.DBF CTL/_GSET.BAD".
std::string KeepCommand(const std::string& table) {
  std::string name = platform::SlashedName(table);
  return "mv " + name + " " + name.substr(0, name.rfind('.')) + ".BAD";
}

// A table the engine cannot take as the program's: the old file is kept under another
// name rather than deleted, for whatever the sysop wants of its settings.
std::string KeepTableRemedy(uint16_t code, const std::string& table) {
  std::string lines;
  if (code == kInvalidSize) {
    const std::string& misfit = platform::LastUseMisfit();
    if (!misfit.empty()) lines += misfit + "\n";
  }
  lines += "Rename it to keep it (" + KeepCommand(table) + "); a start makes a new one.";
  // What the old table still holds: the settings, which show can carry over; the version
  // table holds no setting, only the version that a new one is made with again.
  if (code == kInvalidSize && table == kVerTable)
    lines += "\nIt holds no setting, only the version 1.00 that the new one gets.";
  else if (code == kInvalidSize)
    lines += "\nveldconf show prints what can still be read of it, for veldconf set --from.";
  return lines;
}

// " by bbs, the user veldconf works as in this door (bbs owns HELP)" when root took that
// user for the run for a part of a door that is not theirs, else "": what cannot be written
// may then be root's alone, and nothing else would tell the sysop why.
std::string WorkedAs() {
  const platform::DoorOwnerOutcome& owner = platform::DoorOwnerTaken();
  if (owner.Result != platform::DoorOwnerResult::Became || owner.OwnsDoor) return "";
  return " by " + owner.Name + ", the user veldconf works as in this door (" + owner.Name +
         " owns " + owner.Parts + ")";
}

// Why a write into CTL\ failed: a table the host's attributes keep as it is (chattr +a or
// +i, which root's saves meet as well); the one table, when the host lets this process
// write the directory but not the table; else the directory.
std::string UnwritableRemedy(const std::string& message) {
  for (const char* table : kControlTables) {
    if (!StartsWith(message, std::string("Error writing ") + table)) continue;
    std::string guard = platform::HostFileGuard(table);
    if (!guard.empty())
      return "The table " + platform::SlashedName(table) + " is " + guard + " (chattr +" +
             (guard == "immutable" ? "i" : "a") +
             "): a save, which replaces it whole, cannot be made until that is lifted.";
  }
  if (platform::HostMayWrite(kCtlDir)) {
    for (const char* table : kControlTables) {
      if (StartsWith(message, std::string("Error writing ") + table) &&
          platform::PathExists(table) && !platform::HostMayWrite(table))
        return "The table " + platform::SlashedName(table) + " cannot be written" + WorkedAs() +
               ": the settings cannot be saved in it.";
    }
  }
  return "The directory " + platform::SlashedName(kCtlDir) + " cannot be written" + WorkedAs() +
         ": the settings cannot be saved there.";
}

}  // namespace

std::string ControlRemedy(uint16_t code, const std::string& message) {
  // Root (or the user it works as) refused to follow a link or enter a folder that another
  // user could have placed: that step, rather than a guess from the message.
  if (code == kFileAccessDenied && !platform::LastUnsafeStep().empty())
    return "Not followed, as another user could have put it there: " + platform::LastUnsafeStep() +
           ".";
  // A plain file where one of the door's directories belongs: nothing can be made in it.
  for (const char* dir : kDoorDirectories) {
    std::string name = std::string(dir).substr(0, std::string(dir).size() - 1);
    if (Mentions(message, dir) && platform::PathExists(name) && !platform::IsDirectory(name))
      return name + " is a file where the directory " + platform::SlashedName(dir) +
             " belongs: rename it to make room.";
  }
  // Something that is no file (a directory, a FIFO) where a table belongs cannot be opened
  // nor saved over, whatever the error said.
  for (const char* table : kControlTables) {
    if (Mentions(message, table) && platform::PathExists(table) && !platform::FileExists(table))
      return platform::SlashedName(table) + " is not a file: move it away (" + KeepCommand(table) +
             ").";
  }
  if (OneOf(code, kDamagedCodes)) {
    for (const char* table : kControlTables) {
      if (Mentions(message, table)) return KeepTableRemedy(code, table);
    }
  }
  // A save refused for what it could not keep of a table: what the sysop may change.
  if (code == kFileAccessDenied && Mentions(message, " would lose ")) {
    for (const char* table : kControlTables) {
      if (StartsWith(message, table)) return platform::LastSaveLoss().Remedy;
    }
  }
  if (OneOf(code, kUnwritableCodes) && StartsWith(message, std::string("Error writing ") + kCtlDir))
    return UnwritableRemedy(message);
  return "";
}

}  // namespace app
