// The scope guards of the colour, window and mouse stacks: once on every way out, and a
// scope left by a fatal error leaves its report on the screen and the stacks in step.
#include "screen/scope_guards.h"

#include <gtest/gtest.h>

#include <vector>

#include "errors/errors.h"
#include "platform/console/mouse_driver.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/frames.h"
#include "screen/input_events.h"
#include "screen/mouse_zones.h"
#include "screen/screen_state.h"
#include "screen/window_stack.h"
#include "test_support.h"

namespace {

class ScopeGuardsTest : public HeadlessTest {
 protected:
  // Gives each stack something to save and restore: known colours, and a zone that covers the
  // screen and is already active.
  void SetUp() override {
    HeadlessTest::SetUp();
    screen::SetColors(14, 1, 0, 7);
    screen::AddMouseZone(1, 1, 80, 25, 5, screen::kLeftUp);
    screen::ActivateMouseZones();
  }
  // The sizes of the three stacks at one moment. A default Depths{} is all zeros, which the tests
  // use for "every stack empty".
  struct Depths {
    size_t Colors, Windows, Mouse;
    bool operator==(const Depths&) const = default;
  };
  static Depths Now() {
    return {screen::Screen().ColorStack.size(), screen::WindowStackDepth(),
            screen::Screen().Input.MouseStack.size()};
  }
  // Exchanges the handler for an empty one to learn what it was, then puts it back at once.
  static bool OurRoutineInstalled() {
    platform::MouseHandler current = platform::MouseDriverExchange({});
    platform::MouseDriverExchange(current);
    return current.Routine != nullptr;
  }
  // A box of the system's kind: other colours, a framed window over the report's rows,
  // zones of its own.
  static void DrawABox() {
    screen::SetColors(15, 4, 15, 4);
    screen::OpenWindow(2, 2, 60, 8, 130, "box");
    screen::AddMouseZone(2, 2, 60, 8, 7, screen::kLeftUp);
    screen::ActivateMouseZones();
  }
  // Returns a copy, so a picture taken before the box is drawn does not change with the screen.
  std::vector<platform::Cell> Cells() const {
    platform::Cell* v = platform::TheConsole().Video();
    return std::vector<platform::Cell>(v, v + 80 * 25);
  }
};

TEST_F(ScopeGuardsTest, OnTheOrdinaryWayOutEachGuardPopsOnce) {
  auto cells = Cells();
  struct Case {
    const char* name;
    bool popEarly;
  } cases[] = {{"at the end of the scope", false}, {"by Pop, then the end does nothing", true}};
  for (const Case& c : cases) {
    // Running the scope inside ExitCodeOf turns a pop on an empty stack into an exit code, so a
    // guard that popped twice would fail the check for -1.
    EXPECT_EQ(ExitCodeOf([&] {
                // Guards are destroyed in reverse order, mouse first and colours last; the early
                // pops below follow the same order.
                screen::ColorsGuard colors;
                screen::WindowGuard window(1, 1, 80, 25);
                screen::MouseGuard mouse;
                EXPECT_FALSE(OurRoutineInstalled()) << c.name << ": the zones are parked";
                DrawABox();
                if (c.popEarly) {
                  mouse.Pop();
                  window.Pop();
                  colors.Pop();
                }
              }),
              -1)
        << c.name << ": no pop may find its stack empty";
    // After an early Pop the destructors still run, and they must leave the empty stacks alone.
    EXPECT_TRUE(Now() == Depths{}) << c.name;
    EXPECT_EQ(screen::Screen().NormalAttr, screen::MakeAttr(14, 1)) << c.name;
    EXPECT_TRUE(Cells() == cells) << c.name << ": the box is gone from the screen";
    EXPECT_TRUE(OurRoutineInstalled()) << c.name << ": the first zones answer again";
    EXPECT_EQ(screen::Screen().Input.Zones.size(), 1u) << c.name;
  }
}

TEST_F(ScopeGuardsTest, AKeptWindowStaysOnTheStackForTheNextPop) {
  {
    screen::WindowGuard window(1, 1, 80, 25);
    DrawABox();
    // Gives up the guard's claim, so the end of the scope neither takes the entry off nor restores
    // the screen.
    window.Keep();
  }
  EXPECT_EQ(screen::WindowStackDepth(), 1u);
  // 0xC9 is the double-line top left corner in code page 437, at the cell where DrawABox opens its
  // window.
  EXPECT_EQ(hw->Text(2, 2, 1), "\xC9") << "the box lingers";
  screen::PopWindow();
  EXPECT_EQ(hw->Text(2, 2, 1), " ");
}

TEST_F(ScopeGuardsTest, AFatalErrorInTheScopeLeavesTheReportAndTheStacksAsBefore) {
  // An outer scope's entries, which the throw must leave alone.
  screen::PushColors();
  screen::PushWindow(1, 1, 80, 25);
  screen::PushMouse();
  screen::AddMouseZone(1, 1, 80, 25, 6, screen::kLeftUp);
  screen::ActivateMouseZones();
  // Taken after the outer pushes: each stack holds one entry here, and each must still hold it
  // after the throw.
  Depths outer = Now();
  EXPECT_EQ(ExitCodeOf([] {
              // When the error leaves the scope the guards act differently from an ordinary exit:
              // the window entry is dropped without putting the saved screen back, as that would
              // wipe the report from the top rows.
              screen::ColorsGuard colors;
              screen::WindowGuard window(1, 1, 80, 25);
              screen::MouseGuard mouse;
              DrawABox();
              errors::RaiseError(kInvalidParameter, "Raised in the box");
            }),
            errors::ExitCodeFor(kInvalidParameter));
  EXPECT_TRUE(Now() == outer) << "only the scope's own entries are taken off";
  EXPECT_EQ(hw->RowText(4).substr(0, 17), "Raised in the box") << "the report stays readable";
  EXPECT_EQ(screen::Screen().NormalAttr, screen::MakeAttr(14, 1))
      << "the colours of before the scope";
  // The mouse entry goes the same way. The zones it had parked do not return, so neither the box's
  // zone nor the outer one is active afterwards.
  EXPECT_FALSE(OurRoutineInstalled()) << "the box's zones no longer answer";
  EXPECT_TRUE(screen::Screen().Input.Zones.empty());
}

TEST_F(ScopeGuardsTest, AThrowAfterSomeoneElsePoppedTheEntryRaisesNothingMore) {
  EXPECT_EQ(ExitCodeOf([] {
              screen::ColorsGuard colors;
              screen::WindowGuard window(1, 1, 80, 25);
              screen::MouseGuard mouse;
              // All three entries are gone before the error is raised. The guards must notice this
              // while the error passes through, or they would raise a second one for an empty
              // stack and hide the first.
              screen::PopMouse();
              screen::PopWindow();
              screen::PopColors();
              errors::RaiseError(kInvalidParameter, "Raised after the pops");
            }),
            errors::ExitCodeFor(kInvalidParameter));
  EXPECT_TRUE(Now() == Depths{});
  // The first error is still the one on the screen.
  EXPECT_EQ(hw->RowText(4).substr(0, 21), "Raised after the pops");
}

}  // namespace
