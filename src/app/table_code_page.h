// The code page a control table says its text is in. The door reads and writes its tables in
// code page 437, the DOS character set, and so does the program, whatever a table says: a
// table that another tool wrote may declare another code page in its language byte (850 for
// python-dbf's cp850, 1252 for GDAL's default), and that tool then reads the text the program
// saved with its own code page. The program keeps the byte as it was, and says so.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// What a language byte declares that is not code page 437: "code page 850", or "language
// byte 0x9F" for one the program does not know; "" for 437 (in any of its national
// variants) and for 0, which declares nothing.
std::string OtherCodePage(uint8_t languageDriver);
// The warning for a table (named as the commands name it, "CTL/_GSET.DBF") whose language
// byte declares another code page; "" when it declares 437 or nothing.
std::string CodePageWarning(const std::string& table, uint8_t languageDriver);

}  // namespace app
