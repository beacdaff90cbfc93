// Tests that work with files: each runs in a fresh empty directory of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

// Makes a fresh empty directory the current directory; puts the old one back and removes
// the scratch directory when it goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

// A headless program started in its own scratch directory; table headers are dated
// 22 December 2026 so that files compare byte for byte.
class TableTest : public HeadlessTest {
 protected:
  void SetUp() override;
  // Starts the program afresh in the same directory, as a second run would.
  void Restart();

  ScratchDirectory scratch_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Names in a directory, sorted, "" for the current one.
std::vector<std::string> Listing(const std::string& dir = ".");

// One column of a table as its header holds it.
struct TableColumn {
  std::string name;  // up to 10 characters
  char type;
  int width;
  int decimals = 0;
};
// A dBase III table of these columns and one record (its text, deletion flag first), dated
// 22 December 2026 as the tests date the tables they write.
std::string OneRecordTable(const std::vector<TableColumn>& columns, const std::string& record);

// What an operation raised with errors not fatal: the code and the exact message.
struct Raised {
  uint16_t Code = 0;
  std::string Message;
};
Raised RaisedBy(const std::function<void()>& body);
