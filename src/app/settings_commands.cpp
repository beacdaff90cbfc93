#include "app/settings_commands.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/change_report.h"
#include "app/command_output.h"
#include "app/control_tables.h"
#include "app/cp437_text.h"
#include "app/door_settings.h"
#include "app/exit_statuses.h"
#include "app/services.h"
#include "app/set_request.h"
#include "app/setting_keys.h"
#include "app/setting_pairs.h"
#include "app/settings_usage.h"
#include "app/startup.h"
#include "errors/error_texts.h"
#include "menu/dir_utils.h"
#include "platform/console/console.h"
#include "platform/console/headless_console.h"
#include "platform/process/program_exit.h"
#include "platform/storage/door_lock.h"
#include "platform/storage/dos_files.h"
#include "platform/storage/dos_names.h"
#include "platform/storage/save_intent.h"
#include "platform/storage/tables_lock.h"

namespace app {

namespace {

using Arguments = std::vector<std::string>;
// A command's work once the services run; what it returns on stdout goes in `out`.
using Command = std::function<int(std::string& out)>;

// Where the shipped help texts are, for a set that makes the door as the first run does.
std::string& TheShippedHelp() {
  static std::string path;
  return path;
}

// A line for stderr, which is most often a terminal: control characters that came with a
// value (an Esc that would start a terminal's control sequence, a NUL that would cut the
// line short) are shown as ^X rather than sent; a tab stays.
void Complain(const std::string& line) {
  std::string shown;
  for (char c : line) {
    auto code = static_cast<unsigned char>(c);
    if ((code < 0x20 && c != '\t') || code == 0x7F) {
      shown += '^';
      shown += static_cast<char>(code ^ 0x40);
    } else {
      shown += c;
    }
  }
  std::fprintf(stderr, "%s\n", shown.c_str());
}

// A message of the program's own, as the tools name themselves in front of theirs.
void Say(const std::string& line) {
  Complain("veldconf: " + line);
}

// The door lock of a writing copy, as the screens take it (waiting for it up to
// `waitSeconds`). Returns kExitDone when it is held (or the door's file system has no
// locks, which is said), else the exit status, its message already on stderr.
int TakeDoorLockForSet(int waitSeconds) {
  platform::DoorLockOutcome lock = platform::LockDoorWaiting(DoorFolders(), waitSeconds);
  std::fputs(platform::DoorLockMessage(lock).c_str(), stderr);
  return DoorLockExitStatus(lock);
}

// The tables' lock of a command that reads them, or, for `saving`, of a set about to write
// them: held until UnlockTables or the process ends, waited for up to `waitSeconds` (0: the
// usual limit). Returns kExitDone when held (or when there is nothing to hold: a door no
// save locked yet, a file system without locks, which a reader says), else the exit status,
// its message already on stderr: 33 when it is held for longer than the wait, as the door
// lock, else the DOS number of the cause.
int TakeTablesLock(bool saving, int waitSeconds = 0) {
  platform::TablesLockOutcome lock =
      platform::LockTables(saving, waitSeconds == 0 ? platform::kTablesWaitSeconds : waitSeconds);
  using platform::TablesLockResult;
  // A set has said already that the door's file system keeps no locks.
  if (!saving || lock.Result == TablesLockResult::Failed || lock.Result == TablesLockResult::Busy)
    std::fputs(platform::TablesLockMessage(lock).c_str(), stderr);
  if (lock.Result == TablesLockResult::Busy) return platform::kDoorBusyExitCode;
  // A reader after a set killed between its renames reads the tables as that set left
  // them to be completed, never the one new and the other old.
  if (!saving && lock.Result != TablesLockResult::Failed)
    platform::ReadAsLeftSaveSays(platform::HostPath(kCtlDir));
  if (lock.Result != TablesLockResult::Failed) return kExitDone;
  return platform::DosErrorFor(lock.Errno, kFileAccessDenied);
}

int UsageError(const std::string& command, const std::string& why) {
  Say(why + " (veldconf " + command + "--help tells how)");
  return kExitUsage;
}

// The arguments before "--", where --help may stand.
bool AsksForHelp(const Arguments& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

// The arguments without the "--" that ends the options (of a command without options).
Arguments Operands(const Arguments& args) {
  Arguments operands;
  bool ended = false;
  for (const std::string& a : args) {
    if (a == "--" && !ended) {
      ended = true;
      continue;
    }
    operands.push_back(a);
  }
  return operands;
}

// The fatal report as the screen program leaves it below its end, without the empty line
// above it and the line of dashes under it.
void PrintReport(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.empty() || line == std::string(80, '-')) continue;
    Complain(line);
  }
}

// Runs `command` with every service started as for the screens, on a console that is no
// terminal: whatever the code under it draws (the first run's windows) goes nowhere, and a
// fatal error leaves its report, which goes to stderr. The output is printed only when
// the command ended with kExitDone or kExitChanged.
int RunWithoutTerminal(const Command& command) {
  platform::HeadlessOptions options;
  options.Mouse = false;
  const platform::HeadlessConsole& screen = platform::InstallHeadless(options);
  std::string out;
  int code = kExitDone;
  try {
    StartServices();
    App().ShippedHelp = TheShippedHelp();
    code = command(out);
    platform::RunExitProcs();
  } catch (const platform::ProgramExit& exit) {
    code = exit.Code;
    platform::RunExitProcs();
  }
  if (code == kExitDone || code == kExitChanged) {
    std::fputs(out.c_str(), stdout);
    if (int written = FinishOutput(); written != kExitDone) code = written;
  }
  PrintReport(screen.Farewell());
  platform::TheConsole().Shutdown();
  return code;
}

// True when the current directory has a door's folders (CTL\ or HELP\, of any kind): a
// directory with neither is no door, which only a set told --init makes one.
bool IsDoor() {
  return menu::DirExists(kCtlDir) || menu::DirExists(kHelpDir);
}

// The exit status of a command that reads `tables` when one of them is not there, after the
// one line that says so: the DOS number that opening it ends with (3 when CTL\ is not there,
// 2 for a table missing from it), as the only report of it. kExitDone when all are there (as
// a file or as anything else, or out of this user's reach, which opening it then reports).
int RefuseWhenMissing(const std::vector<const char*>& tables) {
  // A file where CTL\ belongs is no missing table: opening one reports it with its remedy.
  if (menu::DirExists(kCtlDir) && !platform::IsDirectory(kCtlDir)) return kExitDone;
  for (const char* table : tables) {
    uint16_t code = MissingTable({table}) != nullptr ? NotFoundOnOpen(table) : 0;
    if (code == 0) continue;
    if (!IsDoor()) {
      Say("there is no door here: no CTL/ or HELP/ (veldconf set --init makes one with the "
          "defaults, as a first start of the screens does)");
    } else {
      Say("this door has no " + platform::SlashedName(table) +
          " (veldconf set makes it with the defaults, as a start of the screens does)");
    }
    return code;
  }
  return kExitDone;
}

int Show(const Arguments& args) {
  Arguments operands = Operands(args);
  // --json is an option: after "--" it is no more than a word show does not take.
  bool json = operands.size() == 1 && operands[0] == "--json" && args[0] == "--json";
  if (!operands.empty() && !json) return UsageError("show ", "show takes only --json");
  return RunWithoutTerminal([json](std::string& out) {
    if (int missing = RefuseWhenMissing({kGsetTable, kFsetTable}); missing != kExitDone)
      return missing;
    if (int locked = TakeTablesLock(false); locked != kExitDone) return locked;
    ReadableSettings read = ReadWhatCanBeRead();
    platform::UnlockTables();
    const std::vector<const SettingKey*>& keys = read.Keys;
    if (json) out += "{\n";
    for (size_t i = 0; i < keys.size(); ++i) {
      if (json) {
        out += "  \"" + keys[i]->Name + "\": " + JsonValue(*keys[i]);
        out += i + 1 < keys.size() ? ",\n" : "\n";
      } else {
        out += keys[i]->Name + "=" + ShownValue(*keys[i]) + "\n";
      }
    }
    if (json) out += "}\n";
    if (read.MisShaped != nullptr) {
      // What could be read, so that it can be carried over into a new table; then the
      // report of the table as its screen would end in it.
      std::fputs(out.c_str(), stdout);
      std::fflush(stdout);
      out.clear();
      ReportMisShaped(read.MisShaped);
    }
    return kExitDone;
  });
}

int Get(const Arguments& args) {
  Arguments operands = Operands(args);
  if (operands.size() != 1) return UsageError("get ", "get takes one key");
  const SettingKey* key = FindSettingKey(operands[0]);
  if (key == nullptr) {
    Say(operands[0] + ": " + NoSuchSetting(operands[0]));
    return kExitUsage;
  }
  return RunWithoutTerminal([key](std::string& out) {
    if (int missing = RefuseWhenMissing({kGsetTable, kFsetTable}); missing != kExitDone)
      return missing;
    if (int locked = TakeTablesLock(false); locked != kExitDone) return locked;
    ReadableSettings read = ReadWhatCanBeRead();
    platform::UnlockTables();
    if (std::find(read.Keys.begin(), read.Keys.end(), key) != read.Keys.end())
      out = ShownValue(*key) + "\n";
    if (read.MisShaped != nullptr) {
      // As show: the value when it could be read, then the report of the table.
      std::fputs(out.c_str(), stdout);
      std::fflush(stdout);
      out.clear();
      ReportMisShaped(read.MisShaped);
    }
    return kExitDone;
  });
}

// The pairs and files of `request`, in the order given, checked, with the requirements for
// rows that the pairs hide; a row no pair shows or hides counts as shown.
CheckedPairs CheckSources(const SetRequest& request) {
  CheckedPairs checked;
  for (const SetRequest::Source& source : request.Sources) {
    if (source.File) {
      CheckPairsFile(source.Text, checked);
    } else {
      CheckPair(source.Text, "", checked);
    }
  }
  for (std::string& refusal :
       UnkeptRequirements(checked.Changes, [](const SettingKey&) { return true; }))
    checked.Refusals.push_back(refusal);
  return checked;
}

// The warning for a path to USERLOG.BBS written as this machine writes paths ("/bbs/tbbs"),
// "" for any other setting or path: the door, on the BBS's DOS machine, reads a DOS path and
// takes this one as it stands, so it is said, though not refused.
std::string HostPathWarning(const SettingKey& key, const std::string& path) {
  if (key.Name != "ulogpath" || path.find('/') == std::string::npos) return "";
  return "warning: ulogpath " + path +
         " has a '/': the door reads a DOS path (C:\\TBBS\\) and takes this one as it stands";
}

// The set of checked pairs on the door: saved, or with a dry run only told on stdout.
int SetDoor(const SetRequest& request, const CheckedPairs& checked, std::string& out) {
  std::vector<const char*> made;
  if (request.DryRun) {
    // A dry run only reads, as show does: beside a copy that edits the door too.
    if (int locked = TakeTablesLock(false); locked != kExitDone) return locked;
  } else {
    // Held from before the first file of the door is read or made until the process ends,
    // so that a door being edited on a screen is not changed under it.
    if (int locked = TakeDoorLockForSet(request.WaitSeconds); locked != kExitDone) return locked;
    // Readers wait while the tables are made and saved, so that none sees one table
    // saved and the other not yet.
    if (int tables = TakeTablesLock(true, request.WaitSeconds); tables != kExitDone) return tables;
    made = TablesToMake();
    PrepareDoor();
  }
  SetOutcome outcome = SaveDoorSettings(checked.Changes, !request.DryRun, made);
  platform::UnlockTables();
  for (const std::string& refusal : outcome.Refusals) Say(refusal);
  if (!outcome.Refusals.empty()) return kExitRefused;
  if (request.Json) {
    out = ChangesJson(outcome.Changes);
  } else {
    for (const SavedChange& change : outcome.Changes) {
      if (request.DryRun)
        out += ChangeLine(change) + "\n";
      else if (request.Verbose)
        Say(ChangeLine(change));
    }
  }
  return request.ExitCode && !outcome.Changes.empty() ? kExitChanged : kExitDone;
}

int Set(const Arguments& args) {
  SetRequest request;
  if (std::string wrong = ReadSetRequest(args, request); !wrong.empty())
    return UsageError("set ", wrong);
  return RunWithoutTerminal([&request](std::string& out) {
    // Every pair is checked before anything is read, made or written.
    CheckedPairs checked = CheckSources(request);
    for (const std::string& note : checked.Notes) Say(note);
    for (const std::string& refusal : checked.Refusals) Say(refusal);
    if (!checked.Refusals.empty()) return kExitRefused;
    for (const SettingChange& change : checked.Changes)
      if (std::string warning = HostPathWarning(*change.Key, Utf8FromCp437(change.Typed));
          !warning.empty())
        Say(change.Where + warning);
    if (request.CheckOnly) return kExitDone;
    // A mistyped -C that names an empty directory is not made a door by accident: that
    // takes --init. Nothing of the directory is touched before, not even the door lock.
    if (!request.Init && !IsDoor()) {
      Say("there is no door here: no CTL/ or HELP/ (set --init makes one with the defaults)");
      return int{platform::kPathNotFound};
    }
    return SetDoor(request, checked, out);
  });
}

int Check(const Arguments& args) {
  if (!Operands(args).empty()) return UsageError("check ", "check takes no arguments");
  return RunWithoutTerminal([](std::string&) {
    if (int missing = RefuseWhenMissing({kVerTable, kGsetTable, kFsetTable}); missing != kExitDone)
      return missing;
    if (int locked = TakeTablesLock(false); locked != kExitDone) return locked;
    std::vector<std::string> warnings = CheckDoorTables();
    platform::UnlockTables();
    for (const std::string& warning : warnings) Say(warning);
    const SettingKey& path = *FindSettingKey("ulogpath");
    if (std::string warning = HostPathWarning(path, ShownValue(path)); !warning.empty())
      Say(platform::SlashedName(kGsetTable) + ": " + warning);
    int status = kExitDone;
    for (bool global : {true, false}) {
      for (const std::string& refusal : HeldRefusals(global)) {
        Say(refusal);
        status = kExitRefused;
      }
    }
    return status;
  });
}

struct NamedCommand {
  std::string_view Name;
  int (*Run)(const Arguments& args);
};

const NamedCommand kCommands[] = {
    {"show", &Show},
    {"get", &Get},
    {"set", &Set},
    {"check", &Check},
};

const NamedCommand* CommandNamed(std::string_view word) {
  for (const NamedCommand& c : kCommands)
    if (c.Name == word) return &c;
  return nullptr;
}

}  // namespace

int RunSettingsCommand(const std::vector<std::string>& words, const std::string& shippedHelp) {
  const NamedCommand* command = words.empty() ? nullptr : CommandNamed(words[0]);
  if (command == nullptr) return UsageError("", "no such command");
  Arguments args(words.begin() + 1, words.end());
  TheShippedHelp() = shippedHelp;
  if (AsksForHelp(args)) {
    std::fputs(SettingsCommandUsage(command->Name), stdout);
    // The statuses a script reads are set's: a value refused, a change, a busy door.
    if (command->Name == "set") std::fputs(("\n" + ExitStatusUsage()).c_str(), stdout);
    return FinishOutput();
  }
  return command->Run(args);
}

}  // namespace app
