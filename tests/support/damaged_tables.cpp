/*
 * Lists named damages to one sound table, each a function that edits the file's bytes in place,
 * paired with the code and message that opening the result must end in. The offsets count on that
 * table's exact layout, so a change to the sound table means working the cases through again.
 * Where a case makes the records really wider, the column's descriptor, the record length at byte
 * 10 and the record bytes have to change together.
 */
#include "damaged_tables.h"

namespace {

// Stores `v` at offset `at`, low byte first, as the header holds its lengths: 641 becomes 0x81,
// then 0x02. The string must already reach `at` + 1, and `v` must fit in 16 bits.
void Set16(std::string& b, size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace

// A record is the deletion flag, 11 bytes of text, 1 for the switch and 2 for the count, so the
// sound file has 129 + 11 * 15 + 1 = 295 bytes. A text of width 0 therefore needs record length 1
// + 0 + 1 + 2 = 4, and a cut at 129 + 15 * 5 + 3 = 207 leaves five records and three bytes.
std::span<const DamagedCase> DamagedFieldTables() {
  // In the questionnaire table: descriptors at 32, 64 and 96, records from 129, 15 bytes each.
  static const DamagedCase kCases[] = {
      {"empty file", [](std::string& b) { b.clear(); }, 210,
       "Not a dBASE file: CTL\\_FSET.DBF [USE]"},
      {"shorter than a header prefix", [](std::string& b) { b.resize(20); }, 210,
       "Not a dBASE file: CTL\\_FSET.DBF [USE]"},
      {"text file", [](std::string& b) { b = std::string(300, 'x'); }, 210,
       "Not a dBASE file: CTL\\_FSET.DBF [USE]"},
      {"dBase with memo version byte", [](std::string& b) { b[0] = '\x83'; }, 1300,
       "CTL\\_FSET.DBF is a table with memo fields (version byte 0x83) [USE]"},
      {"header length short of its end mark", [](std::string& b) { Set16(b, 8, 128); }, 210,
       "Not a dBASE file: CTL\\_FSET.DBF [USE]"},
      {"header length below one field", [](std::string& b) { Set16(b, 8, 1); }, 210,
       "Not a dBASE file: CTL\\_FSET.DBF [USE]"},
      {"header end mark missing", [](std::string& b) { b[128] = ' '; }, 210,
       "Not a dBASE file: CTL\\_FSET.DBF [USE]"},
      {"record length disagrees with fields", [](std::string& b) { Set16(b, 10, 16); }, 210,
       "Not a dBASE file: CTL\\_FSET.DBF [USE]"},
      {"header longer than the file", [](std::string& b) { Set16(b, 8, 32 * 20 + 1); }, 213,
       "Unexpected end of file in CTL\\_FSET.DBF [USE]"},
      {"file cut inside the header", [](std::string& b) { b.resize(100); }, 213,
       "Unexpected end of file in CTL\\_FSET.DBF [USE]"},
      {"file cut inside the records", [](std::string& b) { b.resize(129 + 15 * 5 + 3); }, 213,
       "Unexpected end of file in CTL\\_FSET.DBF [USE]"},
      {"record count beyond the file", [](std::string& b) { b[4] = '\xFF', b[7] = '\x7F'; }, 213,
       "Unexpected end of file in CTL\\_FSET.DBF [USE]"},
      {"date field", [](std::string& b) { b[64 + 11] = 'D'; }, 211,
       "Invalid field definition in CTL\\_FSET.DBF [USE]"},
      {"memo field", [](std::string& b) { b[32 + 11] = 'M'; }, 211,
       "Invalid field definition in CTL\\_FSET.DBF [USE]"},
      {"no type letter", [](std::string& b) { b[96 + 11] = '\0'; }, 211,
       "Invalid field definition in CTL\\_FSET.DBF [USE]"},
      {"width 0", [](std::string& b) { b[32 + 16] = 0, b[32 + 17] = 0, Set16(b, 10, 4); }, 211,
       "Invalid field definition in CTL\\_FSET.DBF [USE]"},
      {"logical of width 2", [](std::string& b) { b[64 + 16] = 2, Set16(b, 10, 16); }, 211,
       "Invalid field definition in CTL\\_FSET.DBF [USE]"},
      {"as many decimals as width", [](std::string& b) { b[96 + 17] = 2; }, 211,
       "Invalid field definition in CTL\\_FSET.DBF [USE]"},
      {"number stored as text", [](std::string& b) { b[96 + 11] = 'C'; }, 216,
       "Database record/buffer size mismatch: CTL\\_FSET.DBF [USE]\n\rRecord Size=17, Buffer "
       "Size=18",
       "The field REQUIRED of the table is C(2), the program keeps it as N(2,0)."},
      {"label one column longer",
       [](std::string& b) {
         b[32 + 16] = 12;
         Set16(b, 10, 16);
         // The blank goes in after the flag and the 11 text bytes. Working from the last record
         // back keeps the offsets of the earlier ones valid.
         for (int r = 10; r >= 0; --r) b.insert(129 + 15 * r + 12, " ");
       },
       216,
       "Database record/buffer size mismatch: CTL\\_FSET.DBF [USE]\n\rRecord Size=19, Buffer "
       "Size=18",
       "The field TEXT of the table is C(12), the program keeps it as C(11)."},
      {"a number for the switch", [](std::string& b) { b[64 + 11] = 'N'; }, 216,
       "Database record/buffer size mismatch: CTL\\_FSET.DBF [USE]\n\rRecord Size=21, Buffer "
       "Size=18",
       "The field ACTIVE of the table is N(1,0), the program keeps it as L."},
      {"the switch renamed", [](std::string& b) { b.replace(64, 6, "ACTIVX"); }, 216,
       "Field ACTIVE missing in CTL\\_FSET.DBF [USE]\n\rExpected L width 1 decimals 0"},
      {"a fourth field",
       [](std::string& b) {
         // The length 17 is given because the literal holds zero bytes: 11 of name, the type, 4
         // zeros and the width. Fifteen more fill the 32-byte descriptor, and the end mark moves
         // to 160.
         b.insert(128, std::string("EXTRA\0\0\0\0\0\0L\0\0\0\0\x01", 17) + std::string(15, '\0'));
         Set16(b, 8, 161);
         Set16(b, 10, 16);
         // Each T closes record `r` - 1, from 326, just before the end-of-file mark, back to 176.
         for (int r = 11; r >= 1; --r) b.insert(161 + 15 * r, "T");
       },
       216,
       "Database record/buffer size mismatch: CTL\\_FSET.DBF [USE]\n\rRecord Size=19, Buffer "
       "Size=18",
       "The field EXTRA is not one of the program's."},
      {"end-of-file mark missing", [](std::string& b) { b.pop_back(); }, 0, ""},
      {"bytes after the last record", [](std::string& b) { b += "trailing junk"; }, 0, ""},
      // Valid dBase III that other writers make: bytes between the header's end mark and the
      // first record, counted by the header length.
      {"header padded before the records",
       [](std::string& b) {
         // The 263 bytes hold a second 0x0D, so the records are found by the header length, 129 +
         // 263 = 392, and not by the last such byte.
         b.insert(129, std::string("\0\0\0\x0D\0", 5) + std::string(258, '\0'));
         Set16(b, 8, 129 + 263);
       },
       0, ""},
      {"a required count of another width",
       [](std::string& b) {
         b[96 + 16] = 3;
         Set16(b, 10, 16);
         // Offset 13 is just before the two old digits, so the number stays at the right of its
         // wider column.
         for (int r = 10; r >= 0; --r) b.insert(129 + 15 * r + 13, " ");
       },
       0, ""},
  };
  return kCases;
}
