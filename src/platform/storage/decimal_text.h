// Numbers as decimal text with a fixed number of decimals, rounded as a person rounds: the
// notation of a table's numeric fields, and of the form layer's number fields.
#pragma once

#include <string>

namespace platform {

// `value` with `decimals` digits after a '.', rounded half away from zero (0.5 gives 1, 2.5
// gives 3, -0.125 with two decimals -0.13), with no padding and no thousands separator; a
// value that rounds to zero has no minus sign. The digit rounded on is that of the decimal
// the value stands for, its shortest text that reads back as the same double: 1.005 was
// typed or stored as 1.005 and gives 1.01, although the nearest double lies just below it.
// `decimals` is taken as 0 to 30; a value that is not finite gives "inf", "-inf" or "nan".
std::string DecimalText(double value, int decimals);

}  // namespace platform
