/*
 * Starts and ends the headless program around each test, and turns a program exit into a code that
 * a test can compare.
 */
#include "test_support.h"

#include <cstdio>

#include "platform/process/program_exit.h"

void HeadlessTest::Start(platform::HeadlessOptions options) {
  hw = &platform::InstallHeadless(options);
  StartLayersUnderTest();
}

void HeadlessTest::TearDown() {
  platform::RunExitProcs();
}

int HeadlessTest::ExitCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const platform::ProgramExit& exit) {
    return exit.Code;
  }
  return -1;
}

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}
