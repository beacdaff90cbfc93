/*
 * Turns a table's language byte into a warning when that byte declares a code page other than 437.
 * CodePageWarning takes the wording from OtherCodePage, which looks the byte up in
 * kLanguageDrivers; at both steps an empty string means that there is nothing to report.
 */
#include "app/table_code_page.h"

#include <cstdio>

namespace app {

namespace {

// Language driver bytes as dBase, FoxPro and the GIS tools write them, with their code page.
struct LanguageDriver {
  uint8_t Byte;
  int CodePage;
};

constexpr LanguageDriver kLanguageDrivers[] = {
    {0x01, 437}, {0x02, 850},  {0x03, 1252}, {0x04, 10000}, {0x08, 865},  {0x09, 437},  {0x0A, 850},
    {0x0B, 437}, {0x0C, 850},  {0x0D, 437},  {0x0E, 850},   {0x0F, 437},  {0x10, 850},  {0x11, 437},
    {0x12, 850}, {0x13, 932},  {0x14, 850},  {0x15, 437},   {0x16, 850},  {0x17, 865},  {0x18, 437},
    {0x19, 437}, {0x1A, 850},  {0x1B, 437},  {0x1C, 863},   {0x1D, 850},  {0x1F, 852},  {0x22, 852},
    {0x23, 852}, {0x24, 860},  {0x25, 850},  {0x26, 866},   {0x37, 850},  {0x40, 852},  {0x4D, 936},
    {0x4E, 949}, {0x4F, 950},  {0x50, 874},  {0x57, 1252},  {0x58, 1252}, {0x59, 1252}, {0x64, 852},
    {0x65, 866}, {0x66, 865},  {0x67, 861},  {0x6A, 737},   {0x6B, 857},  {0x78, 950},  {0x79, 949},
    {0x7A, 936}, {0x7B, 932},  {0x7C, 874},  {0x7D, 1255},  {0x7E, 1256}, {0x86, 737},  {0x87, 852},
    {0x88, 857}, {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254},  {0xCB, 1253}, {0xCC, 1257},
};

constexpr int kDoorCodePage = 437;

}  // namespace

std::string OtherCodePage(uint8_t languageDriver) {
  // 0 is not in the table, so without this exit it would be reported as "language byte 0x00".
  if (languageDriver == 0) return "";
  for (const LanguageDriver& d : kLanguageDrivers) {
    if (d.Byte != languageDriver) continue;
    // 0x02 gives "code page 850"; 0x09 is listed with 437 and gives "", whereas an unlisted byte
    // goes on to the hexadecimal wording.
    return d.CodePage == kDoorCodePage ? "" : "code page " + std::to_string(d.CodePage);
  }
  // The text takes 18 characters and a closing zero, so 32 hold it for any byte.
  char unknown[32];
  std::snprintf(unknown, sizeof unknown, "language byte 0x%02X", languageDriver);
  return unknown;
}

std::string CodePageWarning(const std::string& table, uint8_t languageDriver) {
  std::string other = OtherCodePage(languageDriver);
  if (other.empty()) return "";
  return table + ": marked for " + other +
         "; its text is read and saved as code page 437, the door's";
}

}  // namespace app
