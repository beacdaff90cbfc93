// veldconf show, get, set and check, run as real processes without a terminal in a door
// directory of their own: what they take, what they refuse, what they write and report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/exit_statuses.h"
#include "app/remedy.h"
#include "app/services.h"
#include "app/startup.h"
#include "damaged_tables.h"
#include "errors/errors.h"
#include "platform/console/headless_console.h"
#include "platform/process/program_exit.h"
#include "platform/storage/door_lock.h"
#include "program_runs.h"
#include "table_test_support.h"

namespace {

// Record bytes of a table, from its header's lengths (number from 1).
std::string Record(const std::string& path, int number) {
  std::string b = ReadBytes(path);
  int header = static_cast<uint8_t>(b[8]) | (static_cast<uint8_t>(b[9]) << 8);
  int length = static_cast<uint8_t>(b[10]) | (static_cast<uint8_t>(b[11]) << 8);
  return b.substr(static_cast<size_t>(header + (number - 1) * length), static_cast<size_t>(length));
}

// A table's bytes without its date of last change, which a run stamps with today.
std::string Undated(std::string bytes) {
  if (bytes.size() >= 4) bytes.replace(1, 3, "...");
  return bytes;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class SettingsCommands : public ::testing::Test {
 protected:
  // A door whose tables a first `set` made, holding the defaults.
  void MakeDoor() {
    ProgramRun run = RunVeldconf({"set", "--init", "priv=0"});
    ASSERT_EQ(run.Code, 0) << run.Err;
  }
  std::string BothTables() { return ReadBytes("CTL/_GSET.DBF") + "|" + ReadBytes("CTL/_FSET.DBF"); }
  std::string Get(const std::string& key) {
    ProgramRun run = RunVeldconf({"get", key});
    EXPECT_EQ(run.Code, 0) << key << ": " << run.Err;
    return run.Out;
  }

  void TearDown() override { platform::UnlockDoor(); }  // a test that held the door

  ScratchDirectory scratch_;
};

TEST_F(SettingsCommands, AcceptedValuesAreStoredAsTheScreensStoreThem) {
  MakeDoor();
  struct Case {
    std::string Pair, Key, Shown;
  } cases[] = {
      {"priv=20", "priv", "20"},
      {"PRIV=255", "priv", "255"},
      {"priv= 7 ", "priv", "7"},
      {"priv=+5", "priv", "5"},
      {"priv=007", "priv", "7"},
      {"afield=4", "afield", "4"},
      {"aflag=8", "aflag", "8"},
      {"aflag=0", "AFLAG", "0"},
      {"ulogpath=d:\\bbs\\logs", "ulogpath", "D:\\BBS\\LOGS\\"},
      {"ulogpath=  e:\\door\\  ", "ulogpath", "E:\\DOOR\\"},
      {"ulogpath=c:\\café", "ulogpath", "C:\\CAFÉ\\"},
      {"ulogpath=" + std::string(44, 'p'), "ulogpath", std::string(44, 'P') + "\\"},
      {"ulogpath=" + std::string(44, 'q') + "\\", "ulogpath", std::string(44, 'Q') + "\\"},
      {"ulogpath=", "ulogpath", ""},
      {"a.text=  Gender:", "a.text", "  Gender:"},
      {"A.Text=Sex=M/F", "a.text", "Sex=M/F"},
      {"b.text=Né le:", "b.text", "Né le:"},
      {"b.text=", "b.text", ""},
      {"k.text=12345678901", "k.text", "12345678901"},
      // Codes 28 to 31, which the screen types as characters, as show prints them.
      {"e.text=\u221F\u2194\u25B2\u25BCFax:", "e.text", "\u221F\u2194\u25B2\u25BCFax:"},
      {"c.active=no", "c.active", "N"},
      {"c.active=TRUE", "c.active", "Y"},
      {"c.active=0", "c.active", "N"},
      {"c.active=t", "c.active", "Y"},
      {"d.required=yes", "d.required", "Y"},
      {"d.required=F", "d.required", "N"},
      {"k.required=1", "k.required", "Y"},
      {"f.required=24", "f.required", "24"},
      {"i.required=0", "i.required", "0"},
      {"j.required=25", "j.required", "25"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunVeldconf({"set", c.Pair});
    EXPECT_EQ(run.Code, 0) << c.Pair << ": " << run.Err;
    EXPECT_EQ(run.Out + run.Err, "") << c.Pair;
    EXPECT_EQ(Get(c.Key), c.Shown + "\n") << c.Pair;
  }
  // The records as the door reads them: padded to their widths, numbers right-aligned.
  EXPECT_EQ(Record("CTL/_GSET.DBF", 1), " " + std::string(45, ' ') +
                                            "  7"
                                            "4"
                                            "0");
  EXPECT_EQ(Record("CTL/_FSET.DBF", 1), " Sex=M/F    T 0");
  EXPECT_EQ(Record("CTL/_FSET.DBF", 2), " " + std::string(11, ' ') + "T 0");
  EXPECT_EQ(Record("CTL/_FSET.DBF", 4), " Work Phone:T 0");
  EXPECT_EQ(Record("CTL/_FSET.DBF", 5),
            " \x1C\x1D\x1E\x1F"
            "Fax:   T 0");
  EXPECT_EQ(Record("CTL/_FSET.DBF", 10), "   Your BBS:T25");
  EXPECT_EQ(Record("CTL/_FSET.DBF", 11), " 12345678901T 1");
}

TEST_F(SettingsCommands, ARefusedValueIsNamedAndNothingIsWritten) {
  MakeDoor();
  const std::string path45(45, 'x');
  struct Case {
    std::string Pair, Refusal;
  } cases[] = {
      {"priv=256", "priv: 256 is outside 0-255"},
      {"priv=-1", "priv: -1 is outside 0-255"},
      {"priv=99999999999", "priv: 99999999999 is outside 0-255"},
      {"priv=12abc", "priv: 12abc is not a whole number 0-255"},
      {"priv=1.5", "priv: 1.5 is not a whole number 0-255"},
      {"priv=", "priv:  is not a whole number 0-255"},
      {"afield=5", "afield: 5 is outside 0-4"},
      {"aflag=9", "aflag: 9 is outside 0-8"},
      {"a.active=maybe", "a.active: maybe is not a switch (Y/N, T/F, yes/no, true/false, 1/0)"},
      {"a.active=", "a.active:  is not a switch (Y/N, T/F, yes/no, true/false, 1/0)"},
      {"a.required=5", "a.required: 5 is not a switch (Y/N, T/F, yes/no, true/false, 1/0)"},
      {"k.required=2", "k.required: 2 is not a switch (Y/N, T/F, yes/no, true/false, 1/0)"},
      {"f.required=Y", "f.required: Y is not a whole number 0-24"},
      {"f.required=25", "f.required: 25 is outside 0-24"},
      {"i.required=-1", "i.required: -1 is outside 0-24"},
      {"j.required=26", "j.required: 26 is outside 0-25"},
      {"a.text=123456789012", "a.text: 123456789012 is longer than 11 characters"},
      {"a.text=tab\there", "a.text: tab\there has a character no field takes (\t)"},
      {"a.text=5 €", "a.text: 5 € has a character no field takes (€)"},
      {"a.text=\xff", "a.text: \xff is not UTF-8 (byte 0xFF)"},
      {"a.text=ab\xe2\x82", "a.text: ab\xe2\x82 is not UTF-8 (bytes 0xE2 0x82)"},
      {"ulogpath=" + path45,
       "ulogpath: " + path45 + " is refused (A path of 45 characters must end with a backslash)"},
      {"ulogpath=" + path45 + "\\", "ulogpath: " + path45 + "\\ is longer than 45 characters"},
      {"frob=1", "frob: 1 is not taken: there is no such setting (veldconf show lists them)"},
      {"l.text=x", "l.text: x is not taken: there is no such setting (veldconf show lists them)"},
      {"a.txt=x",
       "a.txt: x is not taken: there is no such setting (did you mean a.text? veldconf show "
       "lists them)"},
      {"PRV=1",
       "PRV: 1 is not taken: there is no such setting (did you mean priv? veldconf show lists "
       "them)"},
      {"priv", "priv: not a KEY=VALUE pair"},
      // A control character is named, not sent to the terminal that shows the refusal.
      {"priv=1\x1b[2J", "priv: 1^[[2J has a character no field takes (^[)"},
      {"a.text=\x07", "a.text: ^G has a character no field takes (^G)"},
      {"=5", "=5: not a KEY=VALUE pair"},
      {" =5", " =5: not a KEY=VALUE pair"},
  };
  const std::string before = BothTables();
  for (const Case& c : cases) {
    // Beside a pair that would be taken: one refusal, and neither is saved.
    ProgramRun run = RunVeldconf({"set", "aflag=7", c.Pair});
    EXPECT_EQ(run.Code, app::kExitRefused) << c.Pair;
    EXPECT_EQ(run.Err, "veldconf: " + c.Refusal + "\n") << c.Pair;
    EXPECT_EQ(run.Out, "") << c.Pair;
    EXPECT_EQ(BothTables(), before) << c.Pair << ": a table was written";
  }
}

TEST_F(SettingsCommands, EveryRefusalIsListedAndARefusedSetMakesNoTables) {
  ProgramRun run = RunVeldconf({"set", "priv=300", "a.text=ok", "aflag=x", "zzz=1"});
  EXPECT_EQ(run.Code, app::kExitRefused);
  EXPECT_EQ(run.Err,
            "veldconf: priv: 300 is outside 0-255\n"
            "veldconf: aflag: x is not a whole number 0-8\n"
            "veldconf: zzz: 1 is not taken: there is no such setting (veldconf show lists them)\n");
  EXPECT_TRUE(Listing().empty()) << "a refused set made " << Listing().front();
}

// A row that is not shown stores no requirement, as its screen saves it: a requirement given
// for such a row would be dropped, so it is refused; hiding a row clears its requirement.
TEST_F(SettingsCommands, ARequirementForAHiddenRowIsRefusedNotDropped) {
  MakeDoor();
  const std::string kUnkept =
      " is not kept, as f.active is N: a row that is not shown stores "
      "no requirement\n";
  const std::string before = BothTables();
  struct Refused {
    std::vector<std::string> Args;
    std::string Err;
  } refused[] = {
      {{"set", "f.active=N", "f.required=6"}, "veldconf: f.required: 6" + kUnkept},
      {{"set", "f.required=6", "f.active=no"}, "veldconf: f.required: 6" + kUnkept},
      {{"set", "--check", "f.required=6", "f.active=N"}, "veldconf: f.required: 6" + kUnkept},
      {{"set", "c.active=N", "c.required=Y"},
       "veldconf: c.required: Y is not kept, as c.active is N: a row that is not shown stores no "
       "requirement\n"},
  };
  for (const Refused& c : refused) {
    ProgramRun run = RunVeldconf(c.Args);
    EXPECT_EQ(run.Code, app::kExitRefused) << c.Args[1];
    EXPECT_EQ(run.Err, c.Err) << c.Args[1];
    EXPECT_EQ(BothTables(), before) << c.Args[1];
  }
  // Hiding rows clears what they required, and says so.
  ProgramRun run = RunVeldconf({"set", "-v", "c.active=N", "f.active=no", "f.required=0"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Err,
            "veldconf: CTL/_FSET.DBF: c.active Y -> N\n"
            "veldconf: CTL/_FSET.DBF: c.required Y -> N\n"
            "veldconf: CTL/_FSET.DBF: f.active Y -> N\n"
            "veldconf: CTL/_FSET.DBF: f.required 6 -> 0\n");
  EXPECT_EQ(Record("CTL/_FSET.DBF", 3), " Home Phone:F 0");
  EXPECT_EQ(Record("CTL/_FSET.DBF", 6), "       Name:F 0");
  // The row the door holds hidden refuses a requirement on its own; shown again, it takes one.
  run = RunVeldconf({"set", "f.required=9"});
  EXPECT_EQ(run.Code, app::kExitRefused);
  EXPECT_EQ(run.Err, "veldconf: f.required: 9" + kUnkept);
  EXPECT_EQ(Get("f.required"), "0\n");
  // Without a door nothing says the row is hidden.
  EXPECT_EQ(RunVeldconf({"set", "--check", "f.required=9"}).Code, 0);
  run = RunVeldconf({"set", "f.required=9", "f.active=Y"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(Get("f.required"), "9\n");
}

// A sysop whose numbers have a decimal comma, by COUNTRY or by the locale: the default
// tables pass check, and sets of both tables save what they say.
TEST_F(SettingsCommands, ADecimalCommaCountryChecksAndSetsAsAnyOther) {
  MakeDoor();
  const struct {
    const char* Variable;
    const char* Value;
  } countries[] = {
      {"COUNTRY", "49"},
      {"COUNTRY", "33"},
      {"LC_ALL", "de_DE.UTF-8"},
      {"LC_NUMERIC", "it_IT.UTF-8"},
  };
  for (const auto& c : countries) {
    SCOPED_TRACE(std::string(c.Variable) + "=" + c.Value);
    setenv(c.Variable, c.Value, 1);
    ProgramRun run = RunVeldconf({"set", "aflag=1"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    run = RunVeldconf({"check"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    run = RunVeldconf({"set", "priv=20", "afield=4", "aflag=8", "f.required=24", "j.required=25"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    run = RunVeldconf({"set", "priv=256"});
    EXPECT_EQ(run.Code, app::kExitRefused);
    EXPECT_EQ(run.Err, "veldconf: priv: 256 is outside 0-255\n");
    unsetenv(c.Variable);
    EXPECT_EQ(Get("priv") + Get("afield") + Get("aflag"), "20\n4\n8\n");
    EXPECT_EQ(Record("CTL/_FSET.DBF", 6), "       Name:T24");
    EXPECT_EQ(Record("CTL/_FSET.DBF", 10), "   Your BBS:T25");
    ASSERT_EQ(RunVeldconf({"set", "priv=0", "afield=0", "aflag=0"}).Code, 0);
  }
}

TEST_F(SettingsCommands, SetBuildsAMissingDoorAsTheFirstRunDoes) {
  // The first run of the screen program, in process, for the tables it leaves.
  std::filesystem::create_directory("screen");
  std::filesystem::current_path("screen");
  WriteBytes("_VELDCON.HLP", "@@ GLOBAL SETTINGS | 1 | 1\nThe path.\n");
  platform::InstallHeadless();
  app::StartServices();
  app::StartUp();
  platform::RunExitProcs();
  std::filesystem::current_path("..");
  std::filesystem::create_directory("cli");
  std::filesystem::current_path("cli");
  WriteBytes("_VELDCON.HLP", "@@ GLOBAL SETTINGS | 1 | 1\nThe path.\n");
  ProgramRun run = RunVeldconf({"set", "--init", "priv=0"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out + run.Err, "");
  // The lock file stays, as after a run of the screens, and beside it the lock that kept
  // readers out while the tables were made.
  std::vector<std::string> expected = {".veldconf.lock", ".veldconf.tables.lock", "CTL", "HELP"};
  EXPECT_EQ(Listing(), expected);
  for (const char* file : {"CTL/_VER.DBF", "CTL/_GSET.DBF", "CTL/_FSET.DBF", "HELP/_VELDCON.HLP"})
    EXPECT_EQ(Undated(ReadBytes(file)), Undated(ReadBytes(std::string("../screen/") + file)))
        << file;
}

TEST_F(SettingsCommands, ShowThenSetFromReproducesTheTablesElsewhere) {
  std::filesystem::create_directory("a");
  std::filesystem::create_directory("b");
  std::filesystem::current_path("a");
  MakeDoor();
  ProgramRun changed =
      RunVeldconf({"set", "ulogpath=f:\\tbbs\\log", "priv=200", "afield=2", "aflag=6",
                   "a.text=  Gender:", "b.active=N", "d.required=Y", "g.required=12", "h.active=N",
                   "j.required=25", "k.text=Say \"hi\"\\", "e.text=Fax #:"});
  ASSERT_EQ(changed.Code, 0) << changed.Err;
  ProgramRun shown = RunVeldconf({"show"});
  ASSERT_EQ(shown.Code, 0) << shown.Err;
  const std::string tablesA =
      Undated(ReadBytes("CTL/_GSET.DBF")) + Undated(ReadBytes("CTL/_FSET.DBF"));

  // A settings file as a sysop keeps it: comments, blank lines, written on DOS by an editor
  // that puts a byte-order mark in front.
  std::string file = "\xEF\xBB\xBF# door settings\r\n\r\n";
  size_t at = 0;
  while (at < shown.Out.size()) {
    size_t end = shown.Out.find('\n', at);
    file += shown.Out.substr(at, end - at) + "\r\n";
    if (shown.Out.compare(at, 6, "aflag=") == 0) file += "   # the flag\r\n   \r\n";
    at = end + 1;
  }
  std::filesystem::current_path("../b");
  WriteBytes("door.cfg", file);
  ProgramRun set = RunVeldconf({"set", "--init", "--from", "door.cfg"});
  ASSERT_EQ(set.Code, 0) << set.Err;
  EXPECT_EQ(Undated(ReadBytes("CTL/_GSET.DBF")) + Undated(ReadBytes("CTL/_FSET.DBF")), tablesA);
  EXPECT_EQ(RunVeldconf({"show"}).Out, shown.Out);

  // And from standard input, into a third door.
  std::filesystem::create_directory("../c");
  std::filesystem::current_path("../c");
  ProgramRun piped = RunVeldconf({"set", "--init", "--from", "-"}, shown.Out);
  ASSERT_EQ(piped.Code, 0) << piped.Err;
  EXPECT_EQ(Undated(ReadBytes("CTL/_GSET.DBF")) + Undated(ReadBytes("CTL/_FSET.DBF")), tablesA);

  // And as JSON, from a file and from standard input, into a fourth and a fifth.
  ProgramRun json = RunVeldconf({"-C", "../a", "show", "--json"});
  ASSERT_EQ(json.Code, 0) << json.Err;
  WriteBytes("../door.json", json.Out);
  for (const char* door : {"../d", "../e"}) {
    std::filesystem::create_directory(door);
    std::filesystem::current_path(door);
    ProgramRun set = door[3] == 'd' ? RunVeldconf({"set", "--init", "--from", "../door.json"})
                                    : RunVeldconf({"set", "--init", "--from", "-"}, json.Out);
    ASSERT_EQ(set.Code, 0) << door << ": " << set.Err;
    EXPECT_EQ(Undated(ReadBytes("CTL/_GSET.DBF")) + Undated(ReadBytes("CTL/_FSET.DBF")), tablesA)
        << door;
  }
}

// The path to USERLOG.BBS is a DOS path as the door sees it: one written as this machine
// writes paths is stored as it stands, with a warning from set (and set --check) when given
// and from check while the table holds it.
TEST_F(SettingsCommands, APathOfThisMachineForTheUserLogIsKeptWithAWarning) {
  MakeDoor();
  const std::string why =
      " has a '/': the door reads a DOS path (C:\\TBBS\\) and takes this one "
      "as it stands\n";
  WriteBytes("door.cfg", "ulogpath=c:/logs\n");
  struct Case {
    std::vector<std::string> Args;
    std::string Err;
  } cases[] = {
      {{"set", "ulogpath=/bbs/tbbs"}, "veldconf: warning: ulogpath /bbs/tbbs" + why},
      {{"check"}, "veldconf: CTL/_GSET.DBF: warning: ulogpath /BBS/TBBS\\" + why},
      {{"set", "priv=3"}, ""},
      {{"set", "--check", "--from", "door.cfg"},
       "veldconf: door.cfg:1: warning: ulogpath c:/logs" + why},
      {{"set", "ulogpath=c:\\tbbs"}, ""},
      {{"check"}, ""},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunVeldconf(c.Args);
    EXPECT_EQ(run.Code, 0) << c.Args.back() << ": " << run.Err;
    EXPECT_EQ(run.Err, c.Err) << c.Args.back();
  }
  EXPECT_EQ(Get("ulogpath"), "C:\\TBBS\\\n");
}

// A settings file in JSON is read as JSON is written, whoever wrote it: blanks and line ends
// anywhere, escapes (a pair of surrogates for a character beyond the first 65536), numbers,
// switches; what is no JSON is refused with its line and column (in characters), and a value
// that no setting takes with the line of its key. A refused file writes nothing.
TEST_F(SettingsCommands, ASettingsFileInJsonIsReadAsJsonIsWritten) {
  MakeDoor();
  struct Case {
    std::string Json;
    std::string Err;                                             // "" for a file that is taken
    std::vector<std::pair<std::string, std::string>> Held = {};  // key, as get prints it
  } cases[] = {
      {"{\"priv\":7,\"AFLAG\" : 2 , \"c.active\":false,\"f.required\":12}",
       "",
       {{"priv", "7"}, {"aflag", "2"}, {"c.active", "N"}, {"f.required", "12"}}},
      {"\r\n\t{\r\n\"a.text\":\"\\\"\\u00e9\\\\\\/\\u263A\"\n}\n\n",
       "",
       {{"a.text", "\"é\\/\u263A"}}},
      {"{\"priv\": \"9\", \"b.active\": \"no\", \"k.required\": true}",
       "",
       {{"priv", "9"}, {"b.active", "N"}, {"k.required", "Y"}}},
      {"{}", ""},
      // Not JSON: where, and what was expected there.
      {"{\"priv\": 5,}", "door.json:1:12: expected a key between double quotes"},
      {"{\"priv\": 5", "door.json:1:11: expected ',' or '}' after a member"},
      {"{\"priv\" 5}", "door.json:1:9: expected ':' after the key"},
      {"{\"priv\": 05}", "door.json:1:11: expected ',' or '}' after a member"},
      {"{\"priv\": 5.}", "door.json:1:12: expected a digit after the decimal point"},
      {"{\"priv\": +5}", "door.json:1:10: expected a value (a string, a number, true or false)"},
      {"{\"priv\": 5} {}", "door.json:1:13: expected the end of the file after the object"},
      {"{\n  \"a.text\": \"é\", x}", "door.json:2:18: expected a key between double quotes"},
      {"{\"a.text\": \"a\\qb\"}", "door.json:1:14: an unknown escape \\q"},
      {"{\"a.text\": \"a\tb\"}", "door.json:1:14: a control character in a string"},
      {"{\"a.text\": \"\\ud83d\"}", "door.json:1:19: expected the low surrogate of a pair"},
      {"{\"a.text\": \"\\u12\"}", "door.json:1:17: expected four hex digits after \\u"},
      {"{\"a.text\": \"open}", "door.json:1:18: a string without its closing double quote"},
      {"{\"priv\": " + std::string(100, '[') + std::string(100, ']') + "}",
       "door.json:1:73: nested deeper than a settings file ever is"},
      // JSON, but no setting's value: named by the line of its key.
      {"{\"priv\": 1,\n\"aflag\": null}", "door.json:2: aflag: null is not a value"},
      {"{\"priv\": [1]}", "door.json:1: priv: an array is not a value"},
      {"{\"priv\": {\"v\": 1}}", "door.json:1: priv: an object is not a value"},
      {"{\"priv\": 1.5}", "door.json:1: priv: 1.5 is not a whole number 0-255"},
      {"{\"priv\": 1e2}", "door.json:1: priv: 1e2 is not a whole number 0-255"},
      {"{\"priv\": 300}", "door.json:1: priv: 300 is outside 0-255"},
      {"{\"d.text\": \"\\ud83d\\ude00\"}",
       "door.json:1: d.text: \U0001F600 has a character no field takes (\U0001F600)"},
  };
  for (const Case& c : cases) {
    WriteBytes("door.json", c.Json);
    const std::string before = BothTables();
    ProgramRun run = RunVeldconf({"set", "--from", "door.json"});
    if (c.Err.empty()) {
      EXPECT_EQ(run.Code, 0) << c.Json << ": " << run.Err;
      EXPECT_EQ(run.Err, "") << c.Json;
      for (const auto& [key, held] : c.Held) EXPECT_EQ(Get(key), held + "\n") << c.Json;
      continue;
    }
    EXPECT_EQ(run.Code, app::kExitRefused) << c.Json;
    // What is no JSON (named by line and column) says what a settings file in JSON is.
    const auto name = c.Err.substr(0, c.Err.find(' '));
    const bool notJson = std::count(name.begin(), name.end(), ':') == 3;
    EXPECT_EQ(run.Err, "veldconf: " + c.Err +
                           (notJson ? " (a settings file in JSON is one object, as show --json "
                                      "prints it)\n"
                                    : "\n"))
        << c.Json;
    EXPECT_EQ(BothTables(), before) << c.Json;
  }
}

// Labels written by another program may hold any code: show prints a control code as the
// glyph the PC shows for it (code 0 as a blank), and set takes each glyph back as its code.
TEST_F(SettingsCommands, ShowOutputGoesBackWhateverCodesTheLabelsHold) {
  MakeDoor();
  std::string codes;
  for (char c = 1; c < 0x20; ++c) codes += c;
  codes += "\x7f\xb0";
  codes.resize(33, '.');
  std::string fset = ReadBytes("CTL/_FSET.DBF");
  for (size_t row = 0; row < 3; ++row)
    fset.replace(129 + row * 15 + 1, 11, codes.substr(row * 11, 11));
  WriteBytes("CTL/_FSET.DBF", fset);
  ProgramRun shown = RunVeldconf({"show"});
  ASSERT_EQ(shown.Code, 0) << shown.Err;
  EXPECT_NE(shown.Out.find("a.text=\u263A\u263B\u2665"), std::string::npos) << shown.Out;
  EXPECT_NE(shown.Out.find("\u2302\u2591\n"), std::string::npos) << shown.Out;

  std::filesystem::create_directory("copy");
  ProgramRun set = RunVeldconf({"-C", "copy", "set", "--init", "--from", "-"}, shown.Out);
  ASSERT_EQ(set.Code, 0) << set.Err;
  EXPECT_EQ(Undated(ReadBytes("copy/CTL/_FSET.DBF")), Undated(fset));
  EXPECT_EQ(RunVeldconf({"-C", "copy", "show"}).Out, shown.Out);
  // And in the door itself, where every value is then held: nothing to write.
  EXPECT_EQ(RunVeldconf({"set", "--exit-code", "--from", "-"}, shown.Out).Code, app::kExitDone);
}

TEST_F(SettingsCommands, ASettingsFileIsTakenWholeOrNotAtAll) {
  MakeDoor();
  const std::string before = BothTables();
  WriteBytes("door.cfg", std::string("priv=10\n# fine\nnonsense line\n\naflag=30\nk.text=Phone:\n"
                                     "afield=1\0x\n",
                                     64));
  ProgramRun run = RunVeldconf({"set", "--from", "door.cfg"});
  EXPECT_EQ(run.Code, app::kExitRefused);
  EXPECT_EQ(run.Err,
            "veldconf: door.cfg:3: nonsense line: not a KEY=VALUE pair\n"
            "veldconf: door.cfg:5: aflag: 30 is outside 0-8\n"
            "veldconf: door.cfg:7: afield: 1^@x has a character no field takes (^@)\n");
  EXPECT_EQ(BothTables(), before);

  run = RunVeldconf({"set", "--from", "missing.cfg"});
  EXPECT_EQ(run.Code, app::kExitRefused);
  EXPECT_EQ(run.Err, "veldconf: missing.cfg: cannot be read: No such file or directory\n");
  EXPECT_EQ(BothTables(), before);

  // Input that never ends (a device, a stream) is not taken into memory whole.
  run = RunVeldconf({"set", "--from", "/dev/zero"});
  EXPECT_EQ(run.Code, app::kExitRefused);
  EXPECT_EQ(run.Err, "veldconf: /dev/zero: cannot be read: larger than 1 MB, no settings file\n");
  EXPECT_EQ(BothTables(), before);

  // A file in another character set is named as such, once, at its first letter that is
  // not UTF-8, rather than refused letter by letter.
  WriteBytes("latin1.cfg", "# door\npriv=1\nb.text=N\xe9 le:\nc.text=Ville\xe9:\n");
  run = RunVeldconf({"set", "--from", "latin1.cfg"});
  EXPECT_EQ(run.Code, app::kExitRefused);
  EXPECT_EQ(run.Err,
            "veldconf: latin1.cfg:3: is not UTF-8 (byte 0xE9): a settings file is UTF-8 text, "
            "as show prints it\n");
  EXPECT_EQ(BothTables(), before);
}

// A directory without a door's folders (a -C with a typo) is no door: the commands that read
// say so in one line, ending with the number that opening the table would end with, and set
// makes it a door only when told --init. None of them touches the directory otherwise, not
// even with a lock file.
TEST_F(SettingsCommands, ADirectoryThatIsNoDoorIsMadeOneOnlyWithInit) {
  const std::string noDoor =
      "veldconf: there is no door here: no CTL/ or HELP/ (veldconf set --init makes one with "
      "the defaults, as a first start of the screens does)\n";
  const std::string setNoDoor =
      "veldconf: there is no door here: no CTL/ or HELP/ (set --init makes one with the "
      "defaults)\n";
  auto noTable = [](const char* table) {
    return std::string("veldconf: this door has no ") + table +
           " (veldconf set makes it with the defaults, as a start of the screens does)\n";
  };
  struct Case {
    const char* Folder;  // what the directory holds: "", an empty CTL or HELP, a CTL file
    std::vector<std::string> Args;
    int Code;
    std::string Err;
    bool Made;  // the set made the door
  } cases[] = {
      {"", {"show"}, 3, noDoor, false},
      {"", {"show", "--json"}, 3, noDoor, false},
      {"", {"get", "priv"}, 3, noDoor, false},
      {"", {"check"}, 3, noDoor, false},
      {"", {"set", "priv=5"}, 3, setNoDoor, false},
      {"", {"set", "-n", "priv=5"}, 3, setNoDoor, false},
      {"", {"set", "--check", "priv=5"}, 0, "", false},
      {"",
       {"set", "--init", "priv=300"},
       app::kExitRefused,
       "veldconf: priv: 300 is outside 0-255\n",
       false},
      {"CTL", {"show"}, 2, noTable("CTL/_GSET.DBF"), false},
      {"CTL", {"check"}, 2, noTable("CTL/_VER.DBF"), false},
      {"HELP", {"get", "priv"}, 3, noTable("CTL/_GSET.DBF"), false},
      // A file where CTL/ belongs is reported as such, with what to do about it.
      {"CTL file",
       {"show"},
       3,
       "Program halted.\nError #   3 (Path not found)\nFailure to open CTL\\_GSET.DBF [OpenDbf]\n"
       "CTL is a file where the directory CTL/ belongs: rename it to make room.\n",
       false},
      {"", {"set", "--init", "priv=5"}, 0, "", true},
      {"", {"set", "-v", "--init", "--", "priv=5"}, 0, "", true},
      {"CTL", {"set", "priv=5"}, 0, "", true},
      {"HELP", {"set", "priv=5"}, 0, "", true},
  };
  int number = 0;
  for (const Case& c : cases) {
    const std::string door = "door" + std::to_string(++number);
    std::filesystem::create_directory(door);
    if (std::string(c.Folder) == "CTL file") {
      WriteBytes(door + "/CTL", "not a folder");
    } else if (c.Folder[0] != '\0') {
      std::filesystem::create_directory(door + "/" + c.Folder);
    }
    const std::vector<std::string> before = Listing(door);
    std::vector<std::string> args = {"-C", door};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    ProgramRun run = RunVeldconf(args);
    std::string what = door + ":";
    for (const std::string& a : c.Args) what += " " + a;
    EXPECT_EQ(run.Code, c.Code) << what << ": " << run.Err;
    EXPECT_EQ(run.Out, "") << what;
    if (c.Made) {
      EXPECT_EQ(RunVeldconf({"-C", door, "get", "priv"}).Out, "5\n") << what;
    } else {
      EXPECT_EQ(run.Err, c.Err) << what;
      EXPECT_EQ(Listing(door), before) << what;
    }
  }
}

TEST_F(SettingsCommands, CheckOpensTheTablesAndReportsWhatWouldStopTheScreens) {
  MakeDoor();
  ProgramRun sound = RunVeldconf({"check"});
  EXPECT_EQ(sound.Code, 0);
  EXPECT_EQ(sound.Out + sound.Err, "");

  const std::string fset = ReadBytes("CTL/_FSET.DBF");
  for (const DamagedCase& c : DamagedFieldTables()) {
    std::string damaged = fset;
    c.Change(damaged);
    WriteBytes("CTL/_FSET.DBF", damaged);
    ProgramRun run = RunVeldconf({"check"});
    if (c.Code == 0) {
      EXPECT_EQ(run.Code, 0) << c.What << ": " << run.Err;
      EXPECT_EQ(run.Err, "") << c.What;
    } else {
      // The screen program's report, without the empty line above and the dashes below.
      std::vector<std::string> lines = errors::FatalReportLines(c.Code, c.Message);
      lines.erase(lines.begin());
      lines.pop_back();
      // And under it, what to do about it: first the column at fault, which the engine of
      // the process that opened the table knows.
      if (*c.Misfit != '\0') lines.push_back(c.Misfit);
      std::string remedy = app::ControlRemedy(c.Code, c.Message);
      if (!remedy.empty()) lines.push_back(remedy);
      EXPECT_EQ(run.Code, errors::ExitCodeFor(c.Code)) << c.What;
      EXPECT_EQ(run.Err, Joined(lines)) << c.What;
    }
    EXPECT_EQ(ReadBytes("CTL/_FSET.DBF"), damaged) << c.What << ": the table was written";
  }
  WriteBytes("CTL/_FSET.DBF", fset);
}

// A table name taken by something that is no table (a FIFO, a directory) is there, not
// missing: the commands give the report of the table that could not be opened, alone.
TEST_F(SettingsCommands, ATableThatIsNoFileIsReportedAsSuch) {
  MakeDoor();
  std::filesystem::remove("CTL/_GSET.DBF");
  const std::string report =
      "Program halted.\nError #   5 (File access denied)\nFailure to open CTL\\_GSET.DBF "
      "[OpenDbf]\nCTL/_GSET.DBF is not a file: move it away (mv CTL/_GSET.DBF CTL/_GSET.BAD)."
      "\n";
  for (bool fifo : {true, false}) {
    if (fifo) {
      ASSERT_EQ(mkfifo("CTL/_GSET.DBF", 0644), 0);
    } else {
      std::filesystem::create_directory("CTL/_GSET.DBF");
    }
    for (std::vector<std::string> args :
         {std::vector<std::string>{"show"}, {"get", "priv"}, {"check"}}) {
      ProgramRun run = RunVeldconf(args);
      EXPECT_EQ(run.Code, 5) << args[0];
      EXPECT_EQ(run.Out, "") << args[0];
      EXPECT_EQ(run.Err, report) << args[0] << (fifo ? " on a FIFO" : " on a directory");
    }
    std::filesystem::remove("CTL/_GSET.DBF");
  }
}

TEST_F(SettingsCommands, CheckFindsTablesTheScreensCouldNotSaveInto) {
  MakeDoor();
  const std::string gset = ReadBytes("CTL/_GSET.DBF");
  const std::string fset = ReadBytes("CTL/_FSET.DBF");
  std::string noRecord = gset.substr(0, 161) + "\x1a";
  noRecord[4] = 0;
  std::string tenRows = fset.substr(0, 129 + 10 * 15) + "\x1a";
  tenRows[4] = 10;
  struct Case {
    const char* What;
    std::string Gset, Fset;
    int Code;
    std::string Err;
  } cases[] = {
      {"no global record", noRecord, fset, 212,
       "Program halted.\nError # 212 (Request beyond range)\n"
       "Database CTL\\_GSET.DBF is empty [USE]\n"
       "Rename it to keep it (mv CTL/_GSET.DBF CTL/_GSET.BAD); a start makes a new one.\n"},
      {"ten questionnaire rows", gset, tenRows, 212,
       "Program halted.\nError # 212 (Request beyond range)\n"
       "Database CTL\\_FSET.DBF is past EOF [SKIP]\n"
       "Rename it to keep it (mv CTL/_FSET.DBF CTL/_FSET.BAD); a start makes a new one.\n"},
      {"privilege 300", gset.substr(0, 161 + 46) + "300" + gset.substr(161 + 49), fset,
       app::kExitRefused, "veldconf: CTL/_GSET.DBF: priv: 300 is outside 0-255\n"},
      {"minimum length 30", gset,
       fset.substr(0, 129 + 6 * 15 + 13) + "30" + fset.substr(129 + 6 * 15 + 15), app::kExitRefused,
       "veldconf: CTL/_FSET.DBF: g.required: 30 is outside 0-24\n"},
      {"full path without backslash",
       gset.substr(0, 162) + std::string(45, 'Z') + gset.substr(162 + 45), fset, app::kExitRefused,
       "veldconf: CTL/_GSET.DBF: ulogpath: " + std::string(45, 'Z') +
           " is refused (A path of 45 characters must end with a backslash)\n"},
  };
  for (const Case& c : cases) {
    WriteBytes("CTL/_GSET.DBF", c.Gset);
    WriteBytes("CTL/_FSET.DBF", c.Fset);
    ProgramRun run = RunVeldconf({"check"});
    EXPECT_EQ(run.Code, c.Code) << c.What;
    EXPECT_EQ(run.Err, c.Err) << c.What;
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF") + ReadBytes("CTL/_FSET.DBF"), c.Gset + c.Fset) << c.What;
    // A set of another field of that table is refused as YES on its screen would be: the
    // values no change touches are checked too, and nothing is written.
    run = RunVeldconf({"set", c.Gset == gset ? "k.text=Phone:" : "aflag=1"});
    EXPECT_EQ(run.Code, c.Code) << c.What << ": set";
    EXPECT_EQ(run.Err, c.Err) << c.What << ": set";
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF") + ReadBytes("CTL/_FSET.DBF"), c.Gset + c.Fset)
        << c.What << ": set wrote";
  }
  // A row that is not shown saves 0 for its minimum length, unchecked, as its screen's YES
  // does: check takes any length there, and a set stores the 0.
  std::string hiddenLong = fset;
  hiddenLong.replace(129 + 5 * 15 + 12, 3, "F30");
  WriteBytes("CTL/_GSET.DBF", gset);
  WriteBytes("CTL/_FSET.DBF", hiddenLong);
  ProgramRun hidden = RunVeldconf({"check"});
  EXPECT_EQ(hidden.Code, 0) << hidden.Err;
  hidden = RunVeldconf({"set", "k.text=Phone:"});
  EXPECT_EQ(hidden.Code, 0) << hidden.Err;
  EXPECT_EQ(Record("CTL/_FSET.DBF", 6), "       Name:F 0");
  // A set of the other table only writes that one, as its screen would.
  WriteBytes("CTL/_GSET.DBF", gset);
  WriteBytes("CTL/_FSET.DBF", cases[3].Fset);
  ProgramRun run = RunVeldconf({"set", "aflag=1"});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(ReadBytes("CTL/_FSET.DBF"), cases[3].Fset);
  EXPECT_EQ(Get("aflag"), "1\n");
}

// A global table without its record holds no settings: show and get stop with the number
// that check and set give it, instead of printing blanks as settings.
TEST_F(SettingsCommands, AGlobalTableWithoutItsRecordHasNothingToShow) {
  MakeDoor();
  std::string noRecord = ReadBytes("CTL/_GSET.DBF").substr(0, 161) + "\x1a";
  noRecord[4] = 0;
  WriteBytes("CTL/_GSET.DBF", noRecord);
  const std::string message = "Database CTL\\_GSET.DBF is empty [USE]";
  std::vector<std::string> report = errors::FatalReportLines(212, message);
  report.erase(report.begin());
  report.back() = app::ControlRemedy(212, message);
  for (std::vector<std::string> args :
       {std::vector<std::string>{"show"}, {"show", "--json"}, {"get", "priv"}, {"get", "a.text"}}) {
    ProgramRun run = RunVeldconf(args);
    EXPECT_EQ(run.Code, 212) << args[0];
    EXPECT_EQ(run.Out, "") << args[0];
    EXPECT_EQ(run.Err, Joined(report)) << args[0];
  }
  EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), noRecord);
}

// A global table of another shape: show (and get) print the settings it can still read (here all
// but the privilege level, kept with a decimal), the report of the table on stderr, and
// ends with its number; what it printed carries the settings into the new table that the
// remedy's advice gets.
TEST_F(SettingsCommands, ShowPrintsWhatCanStillBeReadOfATableOfAnotherShape) {
  MakeDoor();
  ASSERT_EQ(RunVeldconf({"set", "b.text=Born:", "j.required=9"}).Code, 0);
  const std::string sound = RunVeldconf({"show"}).Out;
  const std::string misShaped = OneRecordTable({{"ULOGPATH", 'C', 45},
                                                {"PRIV", 'N', 3, 1},
                                                {"AFIELD", 'N', 1},
                                                {"AFLAG", 'N', 1},
                                                {"NOTE", 'C', 3}},
                                               " D:\\LOG\\" + std::string(38, ' ') + "9.925abc");
  WriteBytes("CTL/_GSET.DBF", misShaped);
  ProgramRun run = RunVeldconf({"show"});
  EXPECT_EQ(run.Code, 216);
  std::string expected = sound;
  expected.replace(0, expected.find("a.text="), "ulogpath=D:\\LOG\\\nafield=2\naflag=5\n");
  EXPECT_EQ(run.Out, expected) << "every setting but priv";
  EXPECT_EQ(run.Err,
            "Program halted.\nError # 216 (Invalid size)\n"
            "Database record/buffer size mismatch: CTL\\_GSET.DBF [USE]\n"
            "Record Size=67, Buffer Size=59\n"
            "The field PRIV of the table is N(3,1), the program keeps it as N(3,0).\n"
            "Rename it to keep it (mv CTL/_GSET.DBF CTL/_GSET.BAD); a start makes a new one.\n"
            "veldconf show prints what can still be read of it, for veldconf set --from.\n");
  EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), misShaped);
  // get as show: a key it can read is printed, one it cannot is not; the report and the
  // status are show's either way.
  for (const auto& [key, printed] :
       {std::pair{"afield", "2\n"}, {"priv", ""}, {"b.text", "Born:\n"}}) {
    ProgramRun got = RunVeldconf({"get", key});
    EXPECT_EQ(got.Code, 216) << key;
    EXPECT_EQ(got.Out, printed) << key;
    EXPECT_EQ(got.Err, run.Err) << key;
  }

  WriteBytes("shown.txt", run.Out);
  std::filesystem::rename("CTL/_GSET.DBF", "CTL/_GSET.BAD");
  ProgramRun carried = RunVeldconf({"set", "--from", "shown.txt"});
  EXPECT_EQ(carried.Code, 0) << carried.Err;
  std::string now = sound;
  now.replace(0, now.find("a.text="), "ulogpath=D:\\LOG\\\npriv=0\nafield=2\naflag=5\n");
  EXPECT_EQ(RunVeldconf({"show"}).Out, now);
  EXPECT_EQ(ReadBytes("CTL/_GSET.BAD"), misShaped);
}

// A table that alone is read-only in a CTL\ its user may write: root runs set in a door of
// nobody's, as nobody, and the remedy names the table, not the directory.
TEST_F(SettingsCommands, AReadOnlyTableInAWritableCtlIsNamed) {
  if (geteuid() != 0) GTEST_SKIP() << "a door of nobody's and root are needed: run as root";
  MakeDoor();
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(lchown(".", kNobody, kNobody), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
    ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
  ASSERT_EQ(chmod("CTL/_GSET.DBF", 0444), 0);
  const std::string before = BothTables();
  ProgramRun run = RunVeldconf({"set", "priv=5"});
  EXPECT_EQ(run.Code, 5);
  EXPECT_EQ(run.Err,
            "Program halted.\nError #   5 (File access denied)\n"
            "Error writing CTL\\_GSET.DBF [REPLACE]\n"
            "The table CTL/_GSET.DBF cannot be written: the settings cannot be saved in it.\n");
  EXPECT_EQ(BothTables(), before);
}

TEST_F(SettingsCommands, ADoorBeingEditedIsNotSetButMayBeRead) {
  MakeDoor();
  const std::string before = BothTables();
  // This process stands for a copy of the screens that holds the door.
  ASSERT_EQ(platform::LockDoor().Result, platform::DoorLockResult::Taken);
  ProgramRun run = RunVeldconf({"set", "priv=5"});
  EXPECT_EQ(run.Code, platform::kDoorBusyExitCode);
  EXPECT_EQ(run.Err, "veldconf: this door is being edited by process " + std::to_string(getpid()) +
                         ".\nOnly one copy at a time may edit a door; try again when that one "
                         "has ended, or\nwait for it with --wait[=SECONDS].\n");
  EXPECT_EQ(BothTables(), before);
  // A refused value is told as such before the lock is asked for.
  EXPECT_EQ(RunVeldconf({"set", "priv=500"}).Code, app::kExitRefused);
  EXPECT_EQ(Get("priv"), "0\n");
  EXPECT_EQ(RunVeldconf({"check"}).Code, 0);
  platform::UnlockDoor();
  run = RunVeldconf({"set", "priv=5"});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(Get("priv"), "5\n");
}

TEST_F(SettingsCommands, UsageErrorsEndWithTheirOwnStatus) {
  MakeDoor();
  const std::string before = BothTables();
  for (std::vector<std::string> args : {std::vector<std::string>{"show", "extra"},
                                        {"get"},
                                        {"get", "priv", "aflag"},
                                        {"get", "nosuch"},
                                        {"set"},
                                        {"set", "--from"},
                                        {"set", "--force", "priv=1"},
                                        {"set", "--wait=x", "priv=1"},
                                        {"set", "-vx", "priv=1"},
                                        {"set", "-n"},
                                        {"show", "--", "--json"},
                                        {"check", "now"}}) {
    ProgramRun run = RunVeldconf(args);
    EXPECT_EQ(run.Code, app::kExitUsage) << args.back();
    EXPECT_TRUE(run.Err.starts_with("veldconf: ")) << run.Err;
    EXPECT_EQ(run.Out, "") << args.back();
    EXPECT_NE(run.Err, "") << args.back();
  }
  EXPECT_EQ(BothTables(), before);
}

}  // namespace
