// Nested GET levels: hook procedures that run forms of their own, what CallHook puts aside
// and brings back, and the nesting limit.
#include "forms/get_levels.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/errors.h"
#include "form_test_support.h"
#include "platform/help/help_context.h"
#include "screen/input_events.h"
#include "screen/screen_state.h"

namespace {

// Hook procedures are plain function pointers and can capture nothing, so they exchange values
// with the tests through these variables. SetUp resets them, because they outlive a single test.
std::string inner1, inner2;
std::string seenBuffer;
int seenLevel = 0;
int depth = 0;
int depthLimit = 0;
int procCalls = 0;

class GetLevels : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    inner1 = "     ";
    inner2 = "     ";
    seenBuffer.clear();
    seenLevel = depth = depthLimit = procCalls = 0;
  }
};

// A valid procedure that asks for two values in a small form of its own.
void AskTwoValues() {
  // Already 2 when called from a level 1 form: the new level is opened before the hook runs, so
  // its GETs go into a table of their own.
  seenLevel = forms::Forms().GetLevel;
  forms::SayGet(30, 10, "", inner1, forms::FieldType::String, 5, 0);
  forms::SayGet(30, 11, "", inner2, forms::FieldType::String, 5, 0);
  forms::ReadGets();
  // Taken after the inner read, to show that CurrentBuffer points at the outer field's text again
  // before the hook returns.
  seenBuffer = *forms::Forms().CurrentBuffer;
}

TEST_F(GetLevels, AHookRunsItsOwnFormAndTheOuterFormIsAsBefore) {
  std::string a = "abcde", b = "fghij";
  platform::Help().Subject = "GLOBAL SETTINGS";
  platform::Help().Page = 3;
  forms::SayGet(11, 2, "", a, forms::FieldType::String, 5, 0);
  // Attaches to the last GET declared, so it must come before the second SayGet to belong to the
  // first field.
  forms::SetValidProc(&AskTwoValues);
  forms::SayGet(11, 3, "", b, forms::FieldType::String, 5, 0);
  // Both reads take their keys from one queue, so the order matters. The outer read uses X and
  // PgDn; leaving the field then runs the hook, whose read uses the rest up to Ctrl-W.
  hw->PushKey('X');
  hw->PushExtended(screen::kScanPgDn);  // outer: end the read, after the checks
  hw->PushText("q\tr");                 // inner: one value, Tab, the other
  hw->PushKey(23);                      // inner: Ctrl-W
  forms::ReadGets();

  EXPECT_EQ(seenLevel, 2);
  EXPECT_EQ(inner1, "q    ");
  EXPECT_EQ(inner2, "r    ");
  EXPECT_EQ(seenBuffer, "Xbcde") << "CurrentBuffer is the outer field's text again";
  EXPECT_EQ(a, "Xbcde") << "the inner form must not overwrite the outer field's text";
  EXPECT_EQ(b, "fghij");
  EXPECT_EQ(forms::Forms().ReadExitCode, -1) << "the outer read's own ending comes back";
  EXPECT_EQ(forms::Forms().ExitKey, 23) << "ExitKey is what the inner read left";
  EXPECT_EQ(forms::Forms().CurrentGet, 1);
  EXPECT_EQ(forms::Forms().GetLevel, 1);
  EXPECT_EQ(platform::Help().Subject, "GLOBAL SETTINGS");
  EXPECT_EQ(platform::Help().Page, 3);
  EXPECT_EQ(platform::Help().Get, 0);
  EXPECT_EQ(platform::Help().Context, platform::kHelpNone);
  EXPECT_EQ(screen::Screen().Input.MouseStack.size(), 0u);
}

TEST_F(GetLevels, GetsAHookLeavesUnreadAreFreed) {
  std::string a = "abcde";
  forms::SayGet(11, 2, "", a, forms::FieldType::String, 5, 0);
  forms::SetValidProc([] {
    forms::SayGet(30, 10, "", inner1, forms::FieldType::String, 5, 0);
    forms::SayGet(30, 11, "", inner2, forms::FieldType::String, 5, 0);
    // seenLevel holds a count of GETs here, not a level: the two that the hook declares and does
    // not read.
    seenLevel = forms::CurrentTable()->Count;
  });
  hw->PushKey(13);
  forms::ReadGets();
  EXPECT_EQ(seenLevel, 2);
  EXPECT_EQ(forms::Forms().GetLevel, 1);
  // Closing the hook's level frees its table along with the unread GETs.
  EXPECT_EQ(forms::Forms().Levels[2].Table, nullptr);
  EXPECT_EQ(forms::CurrentTable()->Count, 0);
  forms::ReadGets();  // nothing left to read: returns at once
}

TEST_F(GetLevels, AHookThatEmptiesTheTextLeavesBlanksOfTheFullWidth) {
  std::string a = "abcde";
  forms::SayGet(11, 2, "", a, forms::FieldType::String, 5, 0);
  // The text must be filled up to the field's width again before it is stored, so an emptied
  // buffer ends as five blanks.
  forms::SetValidProc([] { forms::Forms().CurrentBuffer->clear(); });
  hw->PushKey(13);
  forms::ReadGets();
  EXPECT_EQ(a, "     ");
}

// Each call declares one field whose valid procedure is this procedure again, until the
// limit, and reads it.
void NestDeeper() {
  // Counted before the limit check, so the call that turns back is included. With a limit of 5 the
  // calls run on levels 2 to 6 and the last one returns at once, which makes 5.
  ++depth;
  if (forms::Forms().GetLevel > depthLimit) return;
  forms::SayGet(1, 10 + depth, "", inner1, forms::FieldType::String, 5, 0);
  forms::SetValidProc(&NestDeeper);
  forms::ReadGets();
}

TEST_F(GetLevels, HooksNestFiveDeepAndTheSixthIsError220) {
  std::string a = "abcde";
  depthLimit = 5;  // the hook on level 6 runs no form
  forms::SayGet(11, 2, "", a, forms::FieldType::String, 5, 0);
  forms::SetValidProc(&NestDeeper);
  // More than enough Enter keys: five nested reads use one each here, and six in the second half.
  for (int i = 0; i < 8; ++i) hw->PushKey(13);
  forms::ReadGets();
  EXPECT_EQ(depth, 5);
  EXPECT_EQ(forms::Forms().GetLevel, 1);
  EXPECT_EQ(screen::Screen().Input.MouseStack.size(), 0u);

  Start();
  screen::SetColors(7, 1, 0, 3);
  depth = 0;
  depthLimit = 6;  // the form on level 6 calls one hook more
  forms::SayGet(11, 2, "", a, forms::FieldType::String, 5, 0);
  forms::SetValidProc(&NestDeeper);
  for (int i = 0; i < 8; ++i) hw->PushKey(13);
  EXPECT_EQ(ExitCodeOf([] { forms::ReadGets(); }), 220);
  // Still 5: the sixth call would need level 7, so the error comes before the procedure is
  // entered.
  EXPECT_EQ(depth, 5);
  ASSERT_GE(hw->Farewell().size(), 4u);
  EXPECT_EQ(hw->Farewell()[3], "Attempting to nest GETS beyond 6 levels [ReadGets]");
}

TEST_F(GetLevels, WhenNoLevelCanBeOpenedTheHookIsNotRun) {
  errors::Errors().ErrorsFatal = false;
  for (int i = 0; i < 5; ++i) forms::PushGetLevel();
  ASSERT_EQ(forms::Forms().GetLevel, 6);
  // The five calls above went from level 1 to 6. This one is refused, leaving the level alone and
  // recording error 220.
  forms::PushGetLevel();
  EXPECT_EQ(forms::Forms().GetLevel, 6);
  EXPECT_EQ(errors::Errors().LastErrorCode, 220);

  std::string a = "abcde";
  forms::SayGet(11, 2, "", a, forms::FieldType::String, 5, 0);
  forms::SetValidProc([] { ++procCalls; });
  hw->PushKey('X');
  hw->PushKey(13);
  forms::ReadGets();
  // Without a level to run on, the hook is skipped, but the read goes on and still stores the
  // typed text.
  EXPECT_EQ(procCalls, 0);
  EXPECT_EQ(a, "Xbcde");
  EXPECT_EQ(forms::Forms().GetLevel, 6);
  // Five pops match the five pushes that succeeded; the refused one opened nothing and needs no
  // pop.
  for (int i = 0; i < 5; ++i) forms::PopGetLevel();
  EXPECT_EQ(forms::Forms().GetLevel, 1);
  forms::PopGetLevel();  // unpaired: level 1 stays
  EXPECT_EQ(forms::Forms().GetLevel, 1);
  EXPECT_NE(forms::CurrentTable(), nullptr) << "level 1's table must survive";
}

}  // namespace
