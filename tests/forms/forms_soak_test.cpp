// A long seeded stream of keys and mouse events against a form of every declarable type,
// read after read: nothing may crash or hang, and every stack must come back level.
// VELDCONF_SOAK_READS sets the number of reads for a longer run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "form_test_support.h"
#include "forms/formatting.h"
#include "platform/help/help_context.h"
#include "screen/console_ops.h"
#include "screen/input_events.h"
#include "screen/mouse_zones.h"
#include "screen/screen_state.h"
#include "screen/window_stack.h"

namespace {

// Feeds random input to a form of sixteen fields, read after read, while its hooks jump between
// fields, open a nested form and rewrite values. One generator, reached through this pointer,
// drives both the events and the hooks. The events of a read are queued before it starts and the
// hooks draw while it runs, so a change in how often hooks are called alters all later reads.
// After each read the test compares levels, stacks, mouse state and help state with their resting
// values. The two counters are judged once, at the end.
std::mt19937* rng = nullptr;
int formRows = 0;
std::string nestedValue;
int nestedForms = 0;  // how far the stream reached, so the run is known to test something
int rangeRefusals = 0;

// Gives 0 to n - 1. It needs n above 0 and rng already set.
int Random(int n) {
  return static_cast<int>((*rng)() % static_cast<unsigned>(n));
}

// The hint line, and now and then a jump elsewhere, as a hook may ask for.
void Hint() {
  // The trailing blanks wipe out the end of a longer number written earlier.
  screen::Say(1, 24, "Field " + std::to_string(forms::Forms().CurrentGet) + "   ");
  // Only from the outer form: the nested form has a single field.
  if (forms::Forms().GetLevel == 2 && Random(10) == 0)
    forms::Forms().SGNextField = 1 + Random(formRows);
}

// Asks for a value in a small boxed form of its own, and sometimes refuses or rewrites.
void ValidWithForm() {
  if (Random(3) == 0) {
    ++nestedForms;
    // Colours and window are pushed here and popped in reverse order after the nested read. If the
    // script ran out during that read, the exception would skip both pops, but the test then stops
    // at its check of waiting before it compares the stacks.
    screen::PushColors();
    screen::PushWindow(20, 15, 60, 19);
    screen::SetColors(15, 4, 14, 2);
    forms::SayGet(22, 16, "Value: ", nestedValue, forms::FieldType::String, 10, 0);
    forms::Picture("@K");
    // The nested read takes its keys from the same script as the outer form, so it uses up events
    // queued for that form.
    forms::ReadGets();
    screen::PopWindow();
    screen::PopColors();
  }
  // Half of the calls leave the value alone. The others use ValidOk and CurrentBuffer after the
  // nested read has returned, so by then both must serve the outer field again.
  switch (Random(6)) {
    case 0:
      forms::Forms().ValidOk = false;
      break;
    case 1:
      forms::Forms().CurrentBuffer->clear();
      break;
    case 2:
      *forms::Forms().CurrentBuffer = "rewritten text that is too long";
      break;
    default:
      break;
  }
}

// Several values start at the limit of their type, and integer starts outside its field's range of
// -50 to 50. One instance serves all reads, so each read starts from what the last one stored.
struct Variables {
  bool logical = true;
  uint8_t byte = 200;
  char ch = 'c';
  std::string date = "12/31/95";
  std::string wildDate = "01/01/99";
  std::string time = "12:30:00";
  std::string shortTime = "08:15";
  double real = -12.5;
  std::string text = "abc-12";
  std::string choice = "Yes";
  uint16_t word = 65535;
  int16_t integer = -32768;
  int8_t shortInt = -5;
  int32_t longInt = 2147483647;
  std::string shown = "read only";
  std::string password = "secret";
};

// Picture, Range and SetValidProc act on the field declared just before them, so each must stay
// directly below its SayGet.
void DeclareForm(Variables& v) {
  forms::SetHintProc(&Hint);
  forms::SayGet(2, 2, "Logical ", v.logical, forms::FieldType::Logical, 1, 0);
  forms::SetValidProc(&ValidWithForm);
  forms::SayGet(2, 3, "Byte ", v.byte, forms::FieldType::Byte, 3, 0);
  forms::Picture("@K");
  forms::SayGet(2, 4, "Char ", v.ch, forms::FieldType::Char, 1, 0);
  forms::Picture("@!");
  forms::SayGet(2, 5, "Date ", v.date, forms::FieldType::Date, 8, 0);
  forms::Range("01/01/90", "12/31/99");
  forms::SayGet(2, 6, "Any date ", v.wildDate, forms::FieldType::Date, 8, 64);
  forms::SayGet(2, 7, "Time ", v.time, forms::FieldType::Time, 8, 0);
  forms::SayGet(2, 8, "Short time ", v.shortTime, forms::FieldType::Time, 5, 0);
  forms::Picture("H");
  forms::SayGet(2, 9, "Real ", v.real, forms::FieldType::Real, 8, 2);
  forms::Range("-100", "100");
  // The width is given as 0; the template has six positions, as many as "abc-12", and the test
  // checks that the value still has six after each read.
  forms::SayGet(2, 10, "Text ", v.text, forms::FieldType::String, 0, 0);
  forms::Picture("@R !!!-99");
  forms::SetValidProc(&ValidWithForm);
  forms::SayGet(2, 11, "Choice ", v.choice, forms::FieldType::String, 3, 0);
  forms::Picture("@M Yes;No;Maybe");
  forms::SayGet(2, 12, "Word ", v.word, forms::FieldType::Word, 5, 0);
  forms::Picture("@Z");
  forms::SayGet(2, 13, "Integer ", v.integer, forms::FieldType::Integer, 6, 0);
  forms::Range("-50", "50");
  forms::SetValidProc(&ValidWithForm);
  forms::SayGet(2, 14, "ShortInt ", v.shortInt, forms::FieldType::ShortInt, 4, 0);
  // Label and field need 8 + 11 = 19 columns, but only 11 are left from column 70 to 80.
  forms::SayGet(70, 15, "LongInt ", v.longInt, forms::FieldType::LongInt, 11,
                0);  // flows onto row 16
  forms::Picture("@E");
  forms::SayGet(2, 17, "Shown ", v.shown, forms::FieldType::ShowOnly, 10, 0);
  forms::SayGet(2, 18, "Password ", v.password, forms::FieldType::Password, 8, 0);
  // Hint picks its jump targets from 1 to this count, so it must be taken after the last SayGet
  // and before the read.
  formRows = forms::CurrentTable()->Count;
}

class FormsSoak : public FormTest {
 protected:
  // One random event: a key of the tables, a typed or control character, or the mouse.
  void PushRandomEvent() {
    static constexpr uint8_t kScans[] = {screen::kScanUp,
                                         screen::kScanShiftTab,
                                         screen::kScanDown,
                                         screen::kScanLeft,
                                         screen::kScanRight,
                                         screen::kScanHome,
                                         screen::kScanEnd,
                                         screen::kScanPgUp,
                                         screen::kScanPgDn,
                                         screen::kScanIns,
                                         screen::kScanDel,
                                         screen::kScanCtrlLeft,
                                         screen::kScanCtrlRight,
                                         screen::kScanCtrlEnd,
                                         screen::kScanCtrlHome,
                                         screen::kScanF1,
                                         screen::kScanF10,
                                         screen::kScanShiftF1,
                                         screen::kScanAltF1,
                                         1,
                                         114,
                                         120,
                                         133};
    // Out of 100 events about 30 are scan codes, 32 printable characters, 5 characters from 128
    // up, 18 control characters, 12 mouse events and 3 pauses.
    int kind = Random(100);
    if (kind < 30) {
      // sizeof gives the number of entries only because each entry is one byte.
      hw->PushExtended(kScans[Random(sizeof kScans)]);
    } else if (kind < 62) {
      hw->PushKey(static_cast<uint8_t>(32 + Random(95)));
    } else if (kind < 67) {
      hw->PushKey(static_cast<uint8_t>(128 + Random(128)));
    } else if (kind < 85) {
      // The range 1 to 31 includes Ctrl-Q (17) and Esc (27), so a form can end well before its
      // events are used up.
      hw->PushKey(static_cast<uint8_t>(1 + Random(31)));
    } else if (kind < 97) {
      // Mostly on the fields, sometimes anywhere.
      int col = Random(4) == 0 ? 1 + Random(80) : 8 + Random(12);
      int row = Random(4) == 0 ? 1 + Random(25) : 2 + Random(17);
      int buttons = Random(5) == 0 ? 2 : 1;
      hw->PushMouse(static_cast<uint8_t>(buttons), col, row);
      // One press in five gets no release, so the form also meets a button that stays down.
      if (Random(5) != 0) hw->PushMouse(0, col, row);
    } else {
      hw->PushPause(static_cast<unsigned>(Random(400)));
    }
  }
};

TEST_F(FormsSoak, RandomKeysAndClicksLeaveEveryStackLevel) {
  int reads = 1000;
  // Text that is not a number gives 0 reads, and the run then fails at the end because no nested
  // form was reached.
  if (const char* env = std::getenv("VELDCONF_SOAK_READS")) reads = std::atoi(env);
  // The fixed seed repeats the same stream in every run, so a failing read number can be
  // reproduced.
  std::mt19937 generator(20240601u);
  rng = &generator;
  Variables v;
  // The depths before the first read are the reference, so the stacks need not start empty.
  size_t colours = screen::Screen().ColorStack.size();
  size_t windows = screen::WindowStackDepth();
  static constexpr int kCountries[] = {0, 2, 3, 4, 5, 6, 7, 8};

  for (int read = 0; read < reads; ++read) {
    // The argument must equal the number of entries in kCountries.
    forms::SetCountry(kCountries[Random(8)]);
    forms::Forms().EscapeEnabled = Random(2) == 0;
    forms::Forms().RangeMessage = Random(3) == 0;
    // Gives 0 to 24 although the form has sixteen fields, so the read is also asked to start at
    // fields that do not exist.
    forms::Forms().SGNextField = Random(25);
    screen::Screen().ActiveFieldAttr = Random(4) == 0 ? 0x4F : 0;
    if (v.date.size() != 8) v.date = "12/31/95";  // the variable follows its field's width
    DeclareForm(v);
    int events = 20 + Random(80);
    for (int i = 0; i < events; ++i) PushRandomEvent();
    // Enough Ctrl-Q to end the form and any form a hook runs, and to answer a range message.
    for (int i = 0; i < 6; ++i) hw->PushKey(17);
    bool waiting = false;
    int exitCode = ExitCodeOf([&waiting] { waiting = ReadUntilScriptEnds(); });
    // Checked before waiting, which stays false when the read ends the program and would then look
    // like a normal finish.
    ASSERT_EQ(exitCode, -1) << "read " << read << " ended the program: "
                            << (hw->Farewell().size() > 3
                                    ? hw->Farewell()[2] + " / " + hw->Farewell()[3]
                                    : "");
    ASSERT_FALSE(waiting) << "read " << read << " kept waiting";
    // Hint draws from rng, which is null once the test is over, so it must not stay set for forms
    // read later.
    forms::SetHintProc(nullptr);
    // Only counted here; the total is checked after the last read.
    if (hw->RowText(1).find("Range = ") != std::string::npos) ++rangeRefusals;

    ASSERT_EQ(forms::Forms().GetLevel, 1) << "read " << read;
    // Fields left in the table would stand before those of the next DeclareForm and shift the
    // numbers Hint jumps to.
    ASSERT_EQ(forms::CurrentTable()->Count, 0) << "read " << read;
    ASSERT_EQ(screen::Screen().ColorStack.size(), colours) << "read " << read;
    ASSERT_EQ(screen::WindowStackDepth(), windows) << "read " << read;
    ASSERT_TRUE(screen::Screen().Input.MouseStack.empty()) << "read " << read;
    ASSERT_TRUE(screen::Screen().Input.Zones.empty()) << "read " << read;
    ASSERT_FALSE(screen::Screen().Input.ZonesActive) << "read " << read;
    ASSERT_EQ(platform::Help().Context, platform::kHelpNone) << "read " << read;
    ASSERT_EQ(platform::Help().Get, 0) << "read " << read;
    // The valid hook may empty this value or replace it with 31 characters, and either must come
    // back as exactly six.
    ASSERT_EQ(v.text.size(), 6u) << "a text variable keeps its field's width";
  }
  rng = nullptr;
  // Without this check a stream that never opened the nested form would pass while testing far
  // less.
  EXPECT_GT(nestedForms, 0) << "the stream never reached the valid procedure's form";
  EXPECT_EQ(rangeRefusals, 0) << "a range message was left on row 1";
}

}  // namespace
