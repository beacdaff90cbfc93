// A program on the headless console, started as main starts it as far as the layers of the
// test program go, for screen tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/console/headless_console.h"

// Starts the layers that this test program links, from the bottom up to its own, in the
// order StartServices starts them. Each test program defines it, in its *_layers.cpp.
void StartLayersUnderTest();

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override;
  // Installs a fresh headless console with these options and starts the layers.
  void Start(platform::HeadlessOptions options = {});

  // Runs `body`; returns the exit code it ended the program with, or -1 when it returned.
  static int ExitCodeOf(const std::function<void()>& body);

  platform::HeadlessConsole* hw = nullptr;
};

// "0x74" for an attribute, in assertion messages.
std::string Hex(unsigned value);
