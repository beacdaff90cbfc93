#include "platform/process/fault.h"

#include <cstdlib>

namespace platform {
namespace {
RaiseProc installed = nullptr;
}

void SetRaiseProc(RaiseProc proc) {
  installed = proc;
}

void RaiseFault(uint16_t code, const std::string& message) {
  if (installed == nullptr) std::abort();  // the errors layer starts before any service runs
  installed(code, message);
}

}  // namespace platform
