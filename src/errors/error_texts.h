// The text of every error number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process/error_codes.h"

// The names of the numbers are the platform's, shared by every layer that raises them: they
// stay in the global scope, where every layer names them alike.
using platform::ErrorCode;
using enum platform::ErrorCode;

namespace errors {

// The text that belongs to an error number; "Undefined error" for a number without one.
std::string ErrorText(uint16_t code);
// Every number that has a text of its own, in increasing order (the network errors 1203 to
// 1299, which share one, among them): the numbers a fatal report may name.
std::vector<uint16_t> ErrorNumbers();

}  // namespace errors
