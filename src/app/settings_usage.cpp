/*
 * Holds the help wording of the settings commands as string literals and answers questions about
 * the command names from one table. IsSettingsCommand asks SettingsCommandUsage, which searches
 * kCommandUsages, and SettingsCommandNames copies the names out of the same table, so the three
 * cannot disagree about which commands exist. The texts are plain prose: the ranges, keys and exit
 * codes in them are not computed from anything, so they have to be edited by hand along with the
 * rules they describe.
 */
#include "app/settings_usage.h"

namespace app {

// The extern declaration in the header gives this constant external linkage; a const pointer at
// namespace scope would otherwise be private to its file.
const char* const kSettingsCommandsUsage =
    "\n"
    "Without a terminal (veldconf COMMAND --help tells more of one):\n"
    "  veldconf show [--json]     print every setting as key=value lines (or JSON)\n"
    "  veldconf get KEY           print the value of one setting\n"
    "  veldconf set KEY=VALUE...  check and save settings as the screens do\n"
    "  veldconf set --from FILE   the same from a file as show prints it (- is stdin)\n"
    "  veldconf check             open the tables as the screens do, changing nothing\n"
    "For example: veldconf set priv=20 aflag=3 j.required=5\n";

namespace {

const char* const kShowUsage =
    "Usage: veldconf [-C DIR] show [--json]\n"
    "Prints every setting of the door as a key=value line, in the order of the\n"
    "screens, as set --from takes them back; with --json one JSON object of the same\n"
    "keys, numbers as numbers and switches as true or false. Nothing is created or\n"
    "changed.\n";

const char* const kGetUsage =
    "Usage: veldconf [-C DIR] get [--] KEY\n"
    "Prints the value of one setting, as show prints it. Nothing is created or\n"
    "changed.\n";

// Repeats limits that settings_rules.h declares: 11 characters for a text matches kLabelWidth,
// rows A to K are the eleven of kQuestionnaireRowCount, and 24 or 25 is the upper bound of
// LengthHigh. A change there leaves this text stale until it is edited too.
const char* const kSetUsage =
    "Usage: veldconf [-C DIR] set [OPTION]... [--] KEY=VALUE...\n"
    "       veldconf [-C DIR] set [OPTION]... --from FILE [KEY=VALUE]...\n"
    "Checks every pair as the screens check the field, then every field of each\n"
    "table to be written as YES on its screen does, then saves them all; if one is\n"
    "refused, nothing is saved. A table whose values are all held already is not\n"
    "written. A key given twice takes the later value, and a line says so. A\n"
    "requirement for a row that is not shown (x.required other than N or 0 with\n"
    "x.active=N) is refused. Missing tables of a door are first created as the first\n"
    "run does; a directory with no door (no CTL/ or HELP/) is made one only with\n"
    "--init, so that a mistyped -C makes no door.\n"
    "  --from FILE       the key=value lines of FILE (- for standard input), as show\n"
    "                    prints them, in UTF-8; blank lines and # comments are passed\n"
    "                    over; a FILE that starts with { is read as JSON, as show\n"
    "                    --json prints it\n"
    "  -v, --verbose     a line on stderr for each setting changed:\n"
    "                    veldconf: CTL/_GSET.DBF: priv 0 -> 5\n"
    "  -n, --dry-run     check everything and print those lines on stdout, writing\n"
    "                    nothing (the door is read as show reads it, without its\n"
    "                    lock)\n"
    "  --exit-code       end with 80 when something was changed (with -n: would be),\n"
    "                    0 when every value was held already\n"
    "  --check           check the values against the rules alone, without a door\n"
    "  --init            make the directory a door when it is none yet\n"
    "  --json            the changes as one JSON array on stdout, one object a line:\n"
    "                    {\"table\": ..., \"key\": \"priv\", \"from\": 0, \"to\": 5}\n"
    "  --wait[=SECONDS]  wait for another copy to leave the door (for ever, or up to\n"
    "                    SECONDS) instead of ending with 33 at once\n"
    "  --                end of the options: every argument after it is a pair\n"
    "Keys, in any case: ulogpath (a DOS path), priv (0-255), afield (0-4), aflag\n"
    "(0-8); for the questionnaire rows A to K a.text (up to 11 characters), a.active\n"
    "(Y/N) and a.required (Y/N, or a minimum length 0-24 for rows F to I and 0-25\n"
    "for J).\n";

const char* const kCheckUsage =
    "Usage: veldconf [-C DIR] check\n"
    "Opens the three tables as the screens would and changes nothing: ends with 0\n"
    "when they are sound, else prints the report the screens would show and ends\n"
    "with the error number; values the tables hold that the screens would refuse are\n"
    "named, with 65.\n";

struct CommandUsage {
  std::string_view Name;
  const char* Usage;
};

// A row here is what makes a word a settings command. Keep the rows in the order in which
// kSettingsCommandsUsage lists them, since SettingsCommandNames returns them as they stand.
const CommandUsage kCommandUsages[] = {
    {"show", kShowUsage},
    {"get", kGetUsage},
    {"set", kSetUsage},
    {"check", kCheckUsage},
};

}  // namespace

std::vector<std::string> SettingsCommandNames() {
  std::vector<std::string> names;
  for (const CommandUsage& command : kCommandUsages) names.emplace_back(command.Name);
  return names;
}

bool IsSettingsCommand(const char* word) {
  // The null test has to come first: the call turns `word` into a string_view, which must not be
  // built from a null pointer.
  return word != nullptr && SettingsCommandUsage(word) != nullptr;
}

// Names are compared exactly, case included: "get" passes over show and yields kGetUsage, while
// "GET" or an empty name yields nullptr. The result points to a literal, so it stays valid for the
// whole run and is not to be freed.
const char* SettingsCommandUsage(std::string_view name) {
  for (const CommandUsage& command : kCommandUsages)
    if (command.Name == name) return command.Usage;
  return nullptr;
}

}  // namespace app
