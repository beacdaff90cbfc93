#include "settings_test_support.h"

#include <cstdint>

#include "app/startup.h"
#include "app/title_line.h"

void SettingsTest::SetUp() {
  TableTest::SetUp();
  app::StartUp();
  app::ShowTitleLine();
}

std::string SettingsTest::RecordBytes(const std::string& path, int number) {
  std::string bytes = ReadBytes(path);
  int header = static_cast<uint8_t>(bytes[8]) | (static_cast<uint8_t>(bytes[9]) << 8);
  int length = static_cast<uint8_t>(bytes[10]) | (static_cast<uint8_t>(bytes[11]) << 8);
  return bytes.substr(static_cast<size_t>(header + (number - 1) * length),
                      static_cast<size_t>(length));
}

std::vector<platform::Cell> SettingsTest::Cells() {
  platform::Cell* v = platform::TheConsole().Video();
  return std::vector<platform::Cell>(v, v + 80 * 25);
}
