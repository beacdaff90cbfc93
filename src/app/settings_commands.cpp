#include "app/settings_commands.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/control_tables.h"
#include "app/door_settings.h"
#include "app/services.h"
#include "app/setting_keys.h"
#include "app/setting_pairs.h"
#include "app/startup.h"
#include "platform/console/console.h"
#include "platform/console/headless_console.h"
#include "platform/process/program_exit.h"
#include "platform/storage/door_lock.h"
#include "platform/storage/tables_lock.h"

const char* const kSettingsCommandsUsage =
    "\n"
    "Without a terminal, in the door's directory:\n"
    "  veldconf show [--json]      print every setting as key=value lines, in screen order\n"
    "                              (or as one JSON object)\n"
    "  veldconf get KEY            print the value of one setting\n"
    "  veldconf set KEY=VALUE...   check every pair as the screens check it, then save them\n"
    "                              all as the screens save; if one is refused, none is saved\n"
    "  veldconf set --from FILE    the same with the key=value lines of FILE (- for standard\n"
    "                              input), as show prints them; blank lines and # comments\n"
    "  veldconf check              open the tables as the screens do, changing nothing\n"
    "Keys, in any case: ulogpath, priv (0-255), afield (0-4), aflag (0-8); for the\n"
    "questionnaire rows A to K a.text (up to 11 characters), a.active (Y/N) and a.required\n"
    "(Y/N, or a minimum length 0-24 for rows F to I and 0-25 for J), to k.required.\n"
    "set first creates missing tables as the first run does; show, get and check create\n"
    "nothing. For example:\n"
    "  veldconf set priv=20 aflag=3 j.required=5\n";

namespace {

constexpr int kDone = 0;
constexpr int kUsageOrRefused = 2;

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

// The door lock of a writing copy, as the screens take it. Returns kDone when it is held
// (or the door's file system has no locks, which is said), else the exit code, its
// message already on stderr.
int TakeDoorLockForSet() {
  platform::DoorLockOutcome lock = platform::LockDoor(DoorFolders());
  std::fputs(platform::DoorLockMessage(lock).c_str(), stderr);
  if (lock.Result != platform::DoorLockResult::Busy &&
      lock.Result != platform::DoorLockResult::Failed)
    return kDone;
  return lock.Result == platform::DoorLockResult::Busy ? platform::kDoorBusyExitCode : 1;
}

// The tables' lock of a command that reads them, or, for `saving`, of a set about to write
// them: held until UnlockTables or the process ends. Returns kDone when held (or when
// there is nothing to hold: a door no save locked yet, a file system without locks, which a
// reader says), else the exit code, its message already on stderr.
int TakeTablesLock(bool saving) {
  platform::TablesLockOutcome lock = platform::LockTables(saving);
  // A set has said already that the door's file system keeps no locks.
  if (!saving || lock.Result == platform::TablesLockResult::Failed)
    std::fputs(platform::TablesLockMessage(lock).c_str(), stderr);
  return lock.Result == platform::TablesLockResult::Failed ? 1 : kDone;
}

int UsageError(const std::string& why) {
  Complain("veldconf: " + why + " (veldconf --help lists the commands)");
  return kUsageOrRefused;
}

bool AsksForHelp(const Arguments& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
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
// the command succeeded.
int RunWithoutTerminal(const Command& command) {
  platform::HeadlessOptions options;
  options.Mouse = false;
  const platform::HeadlessConsole& screen = platform::InstallHeadless(options);
  std::string out;
  int code = kDone;
  try {
    StartServices();
    App().ShippedHelp = TheShippedHelp();
    code = command(out);
    platform::RunExitProcs();
  } catch (const platform::ProgramExit& exit) {
    code = exit.Code;
    platform::RunExitProcs();
  }
  if (code == kDone) {
    std::fputs(out.c_str(), stdout);
    code = FinishOutput();
  }
  PrintReport(screen.Farewell());
  platform::TheConsole().Shutdown();
  return code;
}

std::string HostName(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

// Says which table is missing; the caller then opens it, which ends in the report of a
// table that is not there, as a screen's would.
void SayWhenMissing(const std::vector<const char*>& tables) {
  if (const char* missing = MissingTable(tables))
    Complain("veldconf: there is no " + HostName(missing) +
             " here: the door's tables are made by veldconf set or by the screens");
}

int Show(const Arguments& args) {
  bool json = args.size() == 1 && args[0] == "--json";
  if (!args.empty() && !json) return UsageError("show takes only --json");
  return RunWithoutTerminal([json](std::string& out) {
    SayWhenMissing({kGsetTable, kFsetTable});
    if (int locked = TakeTablesLock(false); locked != kDone) return locked;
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
    return kDone;
  });
}

int Get(const Arguments& args) {
  if (args.size() != 1) return UsageError("get takes one key");
  const SettingKey* key = FindSettingKey(args[0]);
  if (key == nullptr) {
    Complain("veldconf: there is no setting " + args[0] + " (veldconf show lists them)");
    return kUsageOrRefused;
  }
  return RunWithoutTerminal([key](std::string& out) {
    SayWhenMissing({kGsetTable, kFsetTable});
    if (int locked = TakeTablesLock(false); locked != kDone) return locked;
    ReadDoorSettings();
    platform::UnlockTables();
    out = ShownValue(*key) + "\n";
    return kDone;
  });
}

// The pairs and files of `set`, in the order given, checked. Returns "" or, for arguments
// that are no pairs and no files, what is wrong with them.
std::string CheckSetArguments(const Arguments& args, CheckedPairs& checked) {
  if (args.empty()) return "set needs KEY=VALUE pairs or --from FILE";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--from") {
      if (i + 1 == args.size()) return "--from needs a file name, or - for standard input";
      CheckPairsFile(args[++i], checked);
    } else if (a.starts_with("--from=")) {
      CheckPairsFile(a.substr(7), checked);
    } else if (a.starts_with("--")) {
      return "set does not know " + a;
    } else {
      CheckPair(a, "", checked);
    }
  }
  return "";
}

int Set(const Arguments& args) {
  return RunWithoutTerminal([&args](std::string&) {
    CheckedPairs checked;
    std::string wrong = CheckSetArguments(args, checked);
    if (!wrong.empty()) return UsageError(wrong);
    // Every pair is checked before anything is made or written.
    for (const std::string& refusal : checked.Refusals) Complain(refusal);
    if (!checked.Refusals.empty()) return kUsageOrRefused;
    // Held from before the first file of the door is read or made until the process ends,
    // so that a door being edited on a screen is not changed under it.
    int locked = TakeDoorLockForSet();
    if (locked != kDone) return locked;
    // Readers wait while the tables are made and saved, so that none sees one table
    // saved and the other not yet.
    if (int tables = TakeTablesLock(true); tables != kDone) return tables;
    PrepareDoor();
    std::vector<std::string> held = SaveDoorSettings(checked.Changes);
    platform::UnlockTables();
    for (const std::string& refusal : held) Complain(refusal);
    return held.empty() ? kDone : kUsageOrRefused;
  });
}

int Check(const Arguments& args) {
  if (!args.empty()) return UsageError("check takes no arguments");
  return RunWithoutTerminal([](std::string&) {
    SayWhenMissing({kVerTable, kGsetTable, kFsetTable});
    if (int locked = TakeTablesLock(false); locked != kDone) return locked;
    CheckDoorTables();
    platform::UnlockTables();
    int status = kDone;
    for (bool global : {true, false}) {
      for (const std::string& refusal : HeldRefusals(global)) {
        Complain(refusal);
        status = kUsageOrRefused;
      }
    }
    return status;
  });
}

struct NamedCommand {
  std::string_view Name;
  int (*Run)(const Arguments& args);
};

constexpr NamedCommand kCommands[] = {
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

bool IsSettingsCommand(const char* word) {
  return word != nullptr && CommandNamed(word) != nullptr;
}

int RunSettingsCommand(const std::vector<std::string>& words, const std::string& shippedHelp) {
  const NamedCommand* command = words.empty() ? nullptr : CommandNamed(words[0]);
  if (command == nullptr) return UsageError("no such command");
  Arguments args(words.begin() + 1, words.end());
  TheShippedHelp() = shippedHelp;
  if (AsksForHelp(args)) {
    std::fputs(kSettingsCommandsUsage, stdout);
    return FinishOutput();
  }
  return command->Run(args);
}
