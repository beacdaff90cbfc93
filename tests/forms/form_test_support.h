// A form on the headless console: GETs declared in known colours, read by a script.
#pragma once

#include <string>

#include "forms/country.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "forms/picture.h"
#include "forms/read_gets.h"
#include "screen/colors.h"
#include "test_support.h"

class FormTest : public HeadlessTest {
 protected:
  static constexpr uint8_t kNormal = 0x17;    // white on blue: labels and fields at rest
  static constexpr uint8_t kEnhanced = 0x30;  // black on cyan: fields while a form runs

  void SetUp() override {
    HeadlessTest::SetUp();
    forms::SetCountry(0);
    screen::SetColors(7, 1, 0, 3);
  }
  // Runs ReadGets; true when it was still waiting for input when the script ran out, so
  // that a test can look at the field in the middle of editing.
  static bool ReadUntilScriptEnds() {
    try {
      forms::ReadGets();
    } catch (const platform::ScriptExhausted&) {
      return true;
    }
    return false;
  }
  // The screen cursor, counted from 1.
  int CursorCol() const { return hw->CursorCol() + 1; }
  int CursorRow() const { return hw->CursorRow() + 1; }
  void Enter() { hw->PushKey(13); }
  void Esc() { hw->PushKey(27); }
  void RightClick(int col, int row) {
    hw->PushMouse(2, col, row);
    hw->PushMouse(0, col, row);
  }
};
