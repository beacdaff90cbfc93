// The timeout of a message box, on the BIOS tick count (18.2 a second, back to 0 at
// midnight).
#pragma once

#include <cstdint>
#include <optional>

namespace dialogs {

struct BoxTimeout {
  bool InForce = false;
  uint32_t Deadline = 0;  // tick count
};

// The deadline `seconds` from the tick count `now`.
BoxTimeout TimeoutFrom(uint32_t now, uint16_t seconds);
// The deadline has passed when `now` lies above it by less than about eight hours, so a
// deadline past midnight does not count as passed before midnight.
bool DeadlinePassed(const BoxTimeout& timeout, uint32_t now);
// The same against the console's clock.
bool TimedOut(const BoxTimeout& timeout);
// The tick a wait that is still short of the deadline sleeps until, seen from `now`: the
// first after the deadline; none without a timeout. A wait woken late, past midnight, can
// find that tick just behind it while the midnight rule has the deadline still to come
// (it comes round the next day): then an hour ahead, so the wait sleeps on, not spins.
std::optional<uint32_t> TimeoutTick(const BoxTimeout& timeout, uint32_t now);

}  // namespace dialogs
