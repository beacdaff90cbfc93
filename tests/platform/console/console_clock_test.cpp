// The console's clock: ticks counted around midnight, and the waits of the headless console,
// which let virtual time pass at once to the tick waited for or to the end of a pause.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/console/console.h"
#include "test_support.h"

namespace {

constexpr uint32_t kHour = platform::kTicksPerDay / 24;

TEST(TicksUntilTest, CountsAroundMidnightAndTakesAnHourBehindAsCome) {
  struct Case {
    const char* name;
    uint32_t now, until, ticks;
  } cases[] = {
      {"ahead", 1000, 1091, 91},
      {"the tick itself", 1000, 1000, 0},
      {"just behind: a wait that ended late", 1000, 990, 0},
      {"ahead past midnight", platform::kTicksPerDay - 10, 5, 15},
      {"behind across midnight", 5, platform::kTicksPerDay - 10, 0},
      {"an hour behind, nearly", 100000, 100000 - kHour + 1, 0},
      {"more than that: tomorrow's", 100000, 100000 - kHour, platform::kTicksPerDay - kHour},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::TicksUntil(c.now, c.until), c.ticks) << c.name;
}

class HeadlessClockTest : public HeadlessTest {};

TEST_F(HeadlessClockTest, AWaitSleepsToItsTickOrTheNextInputAtOnce) {
  struct Case {
    const char* name;
    std::function<void(platform::HeadlessConsole&)> script;
    int ticksAhead;   // the tick waited for, from now; -1 for no limit
    uint32_t millis;  // virtual time that passes
    int sleeps;
    bool onTheTick;  // ends on the first millisecond of the tick waited for
  } cases[] = {
      {"to its tick", [](auto&) {}, 10, 550, 1, true},
      {"ended early by a pause's end", [](auto& hw) { hw.PushPause(100); }, 10, 100, 1, false},
      {"no limit: to the pause's end", [](auto& hw) { hw.PushPause(5000); }, -1, 5000, 1, false},
      {"a key already there", [](auto& hw) { hw.PushKey('a'); }, -1, 0, 0, false},
      {"a tick that has come", [](auto&) {}, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    Start();
    c.script(*hw);
    uint32_t start = hw->Millis();
    std::optional<uint32_t> until;
    if (c.ticksAhead >= 0) until = hw->Ticks() + static_cast<uint32_t>(c.ticksAhead);
    hw->WaitForInput(until);
    EXPECT_EQ(hw->Millis() - start, c.millis) << c.name;
    EXPECT_EQ(hw->Sleeps(), c.sleeps) << c.name;
    if (c.onTheTick) {
      EXPECT_EQ(hw->Ticks(), *until) << c.name;
      EXPECT_EQ(uint64_t{hw->Millis() - 1} * 182 / 10000, *until - 1)
          << c.name << ": not a moment later";
    }
  }
}

TEST_F(HeadlessClockTest, NothingToComeWithoutALimitEndsTheScript) {
  EXPECT_THROW(hw->WaitForInput(std::nullopt), platform::ScriptExhausted);
}

TEST_F(HeadlessClockTest, PollsWithoutAWaitAreCountedAsSpinningAndMoveTheClockOn) {
  uint32_t start = hw->Millis();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(hw->KeyReady());
  EXPECT_EQ(hw->SpinningPolls(), 3) << "two empty polls before a wait are a loop's own";
  EXPECT_EQ(hw->Millis() - start, 3 * 55u);
  hw->WaitForInput(hw->Ticks());
  EXPECT_FALSE(hw->KeyReady());
  EXPECT_EQ(hw->SpinningPolls(), 4) << "a wait for a tick that has come is no wait";
}

}  // namespace
