#include "tools.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace bench {

namespace {

// Markers are single words: a terminal library may move the cursor over the blanks
// between words instead of writing them.
Tool Veldconf(const std::string& program) {
  Tool tool;
  tool.name = "veldconf";
  tool.available = access(program.c_str(), X_OK) == 0;
  // 3 asks "Are you sure you want to exit?", Enter answers YES.
  tool.menu = {{program}, "Quit", {}, "3\r"};
  // Ctrl-Y empties the path field the cursor starts in.
  tool.input = {{program}, "Quit", {{"2", "USERLOG.BBS:"}, {"\x19", ""}}, ""};
  tool.box = {{program}, "Quit", {{"\x1b", "exit?"}}, "\r"};
  tool.load = true;
  return tool;
}

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// dialog and whiptail take the same arguments for these three boxes.
Tool BoxProgram(const std::string& name) {
  Tool tool;
  tool.name = name;
  tool.available = OnPath(name);
  tool.menu = {{name, "--title", "VELDMARK Setup", "--menu", "", "11", "40", "3", "1",
                "Field Settings", "2", "Global Settings", "3", "Quit"},
               "Quit",
               {},
               "\r"};
  tool.input = {
      {name, "--inputbox", "Path to USERLOG.BBS:", "8", "50", ""}, "USERLOG.BBS:", {}, ""};
  tool.box = {
      {name, "--title", "IMPORTANT!", "--yesno", "Are you sure you want to exit?", "7", "40"},
      "exit?",
      {},
      "\r"};
  return tool;
}

}  // namespace

std::vector<Tool> ComparedTools(const std::string& veldconf) {
  return {Veldconf(veldconf), BoxProgram("dialog"), BoxProgram("whiptail")};
}

}  // namespace bench
