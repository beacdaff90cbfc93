// The error reporter: one error state for every layer, and the fatal report that ends the
// program with the error number as its exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "errors/error_texts.h"

// Puts the lines of a fatal report on the screen.
using ReportWriter = void (*)(const std::vector<std::string>& lines);

struct ErrorState {
  uint16_t LastErrorCode = 0;
  std::string LastErrorMessage;  // up to 255 characters; line feeds split it into lines
  bool ErrorsFatal = true;
  ReportWriter Writer = nullptr;  // installed by the screen layer when it starts
};

ErrorState& Errors();

// Sets the error state and, while ErrorsFatal, writes the report and ends the program.
void RaiseError(uint16_t code, const std::string& message);
// Writes the report and ends the program; does nothing when LastErrorCode is 0.
void ReportFatalError();
// Returns LastErrorMessage and empties it.
std::string TakeErrorMessage();

// The process exit code for an error number: its low 8 bits, or 255 when those are 0, so
// that no error ever reads as success.
int ExitCodeFor(uint16_t code);
// The report's lines, from the empty first line to the row of dashes.
std::vector<std::string> FatalReportLines(uint16_t code, const std::string& message);

// The screen layer installs the writer that puts the report on the screen; without one the
// report goes only to the console's farewell text.
void SetReportWriter(ReportWriter writer);

// Starts the reporter: errors fatal, state clear, platform services raise through it.
void StartErrors();
