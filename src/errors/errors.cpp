/*
 * Keeps the last error and, when errors are fatal, turns it into a report and ends the program.
 * RaiseError stores code and message; ReportFatalError builds the lines, adds the remedy, hands
 * both to the console and the writer, then exits. All of it shares one state object.
 */
#include "errors/errors.h"

#include <cstdio>

#include "platform/console/console.h"
#include "platform/process/fault.h"
#include "platform/process/program_exit.h"

namespace errors {

namespace {
ErrorState state;

std::vector<std::string> SplitLines(const std::string& text) {
  // Starts with one line so that back() is valid; empty text thus gives one empty line.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  return lines;
}
}  // namespace

ErrorState& Errors() {
  return state;
}

void SetReportWriter(ReportWriter w) {
  state.Writer = w;
}

void SetRemedyProc(RemedyProc proc) {
  state.Remedy = proc;
}

// Clears the writer and remedy too, so those must be set after this call.
void StartErrors() {
  state = ErrorState{};
  platform::SetRaiseProc(&RaiseError);
}

void RaiseError(uint16_t code, const std::string& message) {
  state.LastErrorCode = code;
  state.LastErrorMessage = message.substr(0, 255);
  // When errors are not fatal, control returns to the caller with the error stored.
  if (state.ErrorsFatal) ReportFatalError();
}

// Empties the stored message but leaves the code.
std::string TakeErrorMessage() {
  std::string message;
  message.swap(state.LastErrorMessage);
  return message;
}

int ExitCodeFor(uint16_t code) {
  // Zero and codes from the bound upwards all become the bound.
  return code >= 1 && code < kErrorBeyondExitCodes ? code : kErrorBeyondExitCodes;
}

std::vector<std::string> FatalReportLines(uint16_t code, const std::string& message) {
  char number[32];
  // Padded to three places: 21 prints as "Error #  21 (Drive not ready)".
  std::snprintf(number, sizeof number, "%3u", static_cast<unsigned>(code));
  std::vector<std::string> lines = {
      "", "Program halted.", "Error # " + std::string(number) + " (" + ErrorText(code) + ")"};
  for (auto& line : SplitLines(message)) lines.push_back(line);
  lines.push_back(std::string(80, '-'));
  return lines;
}

std::vector<std::string> ReportRemedy(uint16_t code, const std::string& message) {
  std::string remedy = state.Remedy != nullptr ? state.Remedy(code, message) : std::string();
  // Without this, SplitLines would add a blank line.
  if (remedy.empty()) return {};
  return SplitLines(remedy);
}

void ReportFatalError() {
  if (state.LastErrorCode == 0) return;
  uint16_t code = state.LastErrorCode;
  std::string message = TakeErrorMessage();
  std::vector<std::string> lines = FatalReportLines(code, message);
  std::vector<std::string> remedy = ReportRemedy(code, message);
  // The console learns first that a report is coming, so that it shows the top rows.
  if (platform::ConsoleInstalled()) {
    std::vector<std::string> farewell = lines;
    farewell.insert(farewell.end(), remedy.begin(), remedy.end());
    platform::TheConsole().SetFarewell(farewell);
  }
  if (state.Writer != nullptr) state.Writer(lines, remedy);
  platform::EndProgram(ExitCodeFor(code));
}

}  // namespace errors
