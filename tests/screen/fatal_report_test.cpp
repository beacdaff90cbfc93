// The error reporter: texts, the report on the top rows, and exit codes.
#include <gtest/gtest.h>

#include "errors/errors.h"
#include "screen/console_ops.h"
#include "test_support.h"

namespace {

using FatalReport = HeadlessTest;

// Codes 14 and 20 share one text, and 1203 to 1299 all read as a network error, while 1300 has a
// text of its own and 1301 falls back to the one for unknown codes. The space that ends the text
// for 227 is part of what is expected.
TEST(ErrorTexts, SharedAndRangedTexts) {
  struct Case {
    uint16_t code;
    const char* text;
  } cases[] = {
      {2, "File not found"},       {7, "Undefined error"},
      {18, "Too many open files"}, {14, "Unknown unit"},
      {20, "Unknown unit"},        {227, "Insufficient disk space "},
      {1203, "Network Error"},     {1250, "Network Error"},
      {1299, "Network Error"},     {1300, "File format not supported"},
      {1301, "Undefined error"},   {101, "Disk write error (probable cause: Disk Full)."},
  };
  for (const Case& c : cases) EXPECT_EQ(errors::ErrorText(c.code), c.text) << c.code;
}

TEST(ErrorExitCodes, TheNumberItselfOr255WhereNoExitCodeHoldsIt) {
  EXPECT_EQ(errors::ExitCodeFor(216), 216);
  EXPECT_EQ(errors::ExitCodeFor(2), 2);
  EXPECT_EQ(errors::ExitCodeFor(254), 254);
  // 1300 is 5 * 256 + 20, so its low byte alone would be 20.
  EXPECT_EQ(errors::ExitCodeFor(1300), 255) << "1300 must not end the program as error 20 would";
  // 1280 is 5 * 256, so its low byte alone would be 0.
  EXPECT_EQ(errors::ExitCodeFor(1280), 255) << "an error must never end the program as a success";
  EXPECT_EQ(errors::ExitCodeFor(1203), 255);
}

TEST_F(FatalReport, OneLineMessage) {
  // Puts the cursor far from the top, so its place at the end can only come from the report.
  screen::GotoXY(5, 12);
  int code = ExitCodeOf([] { errors::RaiseError(2, "Failure to open CTL\\_VER.DBF [OpenDbf]"); });
  EXPECT_EQ(code, 2);
  // Entry 0 is row 1. An empty entry compares no characters, so rows 1 and 6 are checked for their
  // colour only.
  const std::string expected[] = {
      "",
      "Program halted.",
      "Error #   2 (File not found)",
      "Failure to open CTL\\_VER.DBF [OpenDbf]",
      std::string(80, '-'),
      "",
  };
  for (int row = 1; row <= 6; ++row) {
    std::string text = hw->RowText(row);
    EXPECT_EQ(text.substr(0, expected[row - 1].size()), expected[row - 1]) << "row " << row;
    EXPECT_EQ(hw->At(80, row).Attr, 0x0E) << "row " << row << " is yellow on black";
  }
  // One message line gives 1 + 5 = 6 rows, so row 7 keeps the colour it had.
  EXPECT_EQ(hw->At(1, 7).Attr, 0x07) << "the report covers only m + 5 rows";
  EXPECT_EQ(screen::WhereY(), 7);
  EXPECT_EQ(screen::WhereX(), 1);
  EXPECT_EQ(hw->BellCount(), 1);
  EXPECT_EQ(hw->Farewell().size(), 5u) << "the report stays readable after the program ends";
  // The message is used up by the report, but the code stays readable afterwards.
  EXPECT_TRUE(errors::Errors().LastErrorMessage.empty());
  EXPECT_EQ(errors::Errors().LastErrorCode, 2);
}

TEST_F(FatalReport, TwoLineMessageMakesItOneRowTaller) {
  int code = ExitCodeOf([] {
    // The line end inside the message splits it: the second part must start at column 1 of row 5,
    // which pushes the dashes to row 6 and the last yellow row to 2 + 5 = 7.
    errors::RaiseError(
        216, "Database record/buffer size mismatch: X [USE]\n\rRecord Size=9, Buffer Size=7");
  });
  EXPECT_EQ(code, 216);
  EXPECT_EQ(hw->RowText(3).substr(0, 26), "Error # 216 (Invalid size)");
  EXPECT_EQ(hw->RowText(5).substr(0, 28), "Record Size=9, Buffer Size=7");
  EXPECT_EQ(hw->RowText(6), std::string(80, '-'));
  EXPECT_EQ(hw->At(1, 7).Attr, 0x0E);
  EXPECT_EQ(hw->At(1, 8).Attr, 0x07);
  EXPECT_EQ(screen::WhereY(), 8);
}

TEST_F(FatalReport, WideNumbersTakeTheRoomTheyNeed) {
  // Shorter numbers are padded to three places, as in "#   2"; four digits must push the text
  // along and not be cut.
  EXPECT_EQ(ExitCodeOf([] { errors::RaiseError(1280, "x"); }), 255);
  EXPECT_EQ(hw->RowText(3).substr(0, 28), "Error # 1280 (Network Error)");
}

TEST_F(FatalReport, CodeZeroAndNonFatalModeReturn) {
  // ExitCodeOf gives -1 when the call comes back without ending the program.
  EXPECT_EQ(ExitCodeOf([] { errors::RaiseError(0, "nothing"); }), -1);
  errors::Errors().ErrorsFatal = false;
  EXPECT_EQ(ExitCodeOf([] { errors::RaiseError(212, "kept"); }), -1);
  EXPECT_EQ(errors::Errors().LastErrorCode, 212);
  // Taking the message also empties it, so the second call gets an empty text.
  EXPECT_EQ(errors::TakeErrorMessage(), "kept");
  EXPECT_EQ(errors::TakeErrorMessage(), "");
  EXPECT_EQ(hw->BellCount(), 0);
}

}  // namespace
