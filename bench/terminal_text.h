// The text a terminal would show from a stream of output, without its control sequences:
// enough to tell that a word has been drawn, whatever colours and cursor moves surround it.
#pragma once

#include <string>

namespace bench {

// `bytes` with every escape sequence (CSI, OSC, charset designations, two-byte escapes)
// and every other control character taken out. A sequence cut off at the end is dropped.
std::string PlainText(const std::string& bytes);

}  // namespace bench
