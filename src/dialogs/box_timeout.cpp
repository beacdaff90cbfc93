#include "dialogs/box_timeout.h"

#include "platform/console/console.h"

namespace dialogs {

namespace {
// The day of ticks that the deadline wraps at, and the window in which a deadline counts
// as passed (about eight hours).
constexpr uint32_t kDeadlineWrap = 1573039;
constexpr uint32_t kPassedWindow = 524464;
constexpr uint32_t kTicksPerHour = platform::kTicksPerDay / 24;
}  // namespace

BoxTimeout TimeoutFrom(uint32_t now, uint16_t seconds) {
  return BoxTimeout{
      true,
      (now + static_cast<uint32_t>(seconds) * platform::kTicksPerTenSeconds / 10) % kDeadlineWrap};
}

bool DeadlinePassed(const BoxTimeout& timeout, uint32_t now) {
  return timeout.InForce && now > timeout.Deadline && now - timeout.Deadline < kPassedWindow;
}

bool TimedOut(const BoxTimeout& timeout) {
  return timeout.InForce && DeadlinePassed(timeout, platform::TheConsole().Ticks());
}

std::optional<uint32_t> TimeoutTick(const BoxTimeout& timeout, uint32_t now) {
  if (!timeout.InForce) return std::nullopt;
  uint32_t tick = (timeout.Deadline + 1) % platform::kTicksPerDay;
  if (DeadlinePassed(timeout, now) || platform::TicksUntil(now, tick) > 0) return tick;
  return (now + kTicksPerHour) % platform::kTicksPerDay;
}

}  // namespace dialogs
