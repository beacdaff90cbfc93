// How the platform services (file services, table engine, help) raise an error: through
// the error reporter that the errors layer installs, so all layers share one error state.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using RaiseProc = void (*)(uint16_t code, const std::string& message);

void SetRaiseProc(RaiseProc proc);
// Raises through the installed reporter. Returns only when the reporter returns (errors
// not fatal); callers then give up the operation.
void RaiseFault(uint16_t code, const std::string& message);

}  // namespace platform
