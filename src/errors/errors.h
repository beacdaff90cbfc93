// The error reporter: one error state for every layer, and the fatal report that ends the
// program with the error number as its exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "errors/error_texts.h"

namespace errors {

// Puts the lines of a fatal report on the screen, and under them the remedy's lines.
using ReportWriter = void (*)(const std::vector<std::string>& lines,
                              const std::vector<std::string>& remedy);
// What the sysop can do about an error, in lines of at most 79 characters split by line
// feeds; "" when there is nothing to tell.
using RemedyProc = std::string (*)(uint16_t code, const std::string& message);

struct ErrorState {
  uint16_t LastErrorCode = 0;
  std::string LastErrorMessage;  // up to 255 characters; line feeds split it into lines
  bool ErrorsFatal = true;
  ReportWriter Writer = nullptr;  // installed by the screen layer when it starts
  RemedyProc Remedy = nullptr;    // installed by the program, which knows its files
};

ErrorState& Errors();

// Sets the error state and, while ErrorsFatal, writes the report and ends the program.
void RaiseError(uint16_t code, const std::string& message);
// Writes the report and ends the program; does nothing when LastErrorCode is 0.
void ReportFatalError();
// Returns LastErrorMessage and empties it.
std::string TakeErrorMessage();

// The process exit code for an error number: the number itself from 1 to 254; 255 for
// every number that an exit code cannot hold (the toolkit's own numbers above 1000), and
// for 0, so that no error ever reads as success and none reads as another error.
inline constexpr int kErrorBeyondExitCodes = 255;
int ExitCodeFor(uint16_t code);
// The report's lines, from the empty first line to the row of dashes.
std::vector<std::string> FatalReportLines(uint16_t code, const std::string& message);
// The remedy lines that go under the report of this error: what the installed remedy
// procedure says, or none without one. A report printed without the screen prints
// FatalReportLines and then these lines.
std::vector<std::string> ReportRemedy(uint16_t code, const std::string& message);

// The screen layer installs the writer that puts the report on the screen (it starts right
// after the reporter); without one the console only learns the report's lines.
void SetReportWriter(ReportWriter writer);

// Installs the procedure that finds the remedy of an error; nullptr for none.
void SetRemedyProc(RemedyProc proc);

// Starts the reporter: errors fatal, state clear, no remedy procedure, platform services
// raise through it.
void StartErrors();

}  // namespace errors
