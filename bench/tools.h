// The programs compared and how each does the jobs measured: VELDCONF itself, and the
// nearest job done with dialog and whiptail, the two dialog-box programs of Debian.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Keys to send, then the word that shows they have taken effect (empty: just wait for
// the screen to settle).
struct Step {
  std::string keys;
  std::string marker;
};

// One job: the command, the word on the screen once its first frame is complete, the
// keys that lead from there to the state measured, and the keys that end it (empty:
// the benchmark terminates it).
struct Job {
  std::vector<std::string> argv;
  std::string first_marker;
  std::vector<Step> prepare;
  std::string farewell;
};

struct Tool {
  std::string name;
  bool available = false;
  Job menu;                 // a menu of three items, the bar on the first
  Job input;                // a form or input box, the cursor in an empty text field
  Job box;                  // a message box asking whether to exit
  std::string typed = "e";  // the character typed into the field
  // The load figures (bursts of keys, a help file of many subjects) are VELDCONF's own:
  // the other programs have no jobs like them.
  bool load = false;
};

// The three programs, in the order of the table's columns. `veldconf` is the path of the
// program; a comparison program that is not installed comes back not available.
std::vector<Tool> ComparedTools(const std::string& veldconf);

}  // namespace bench
