/*
 * Gives file tests a directory of their own, a fixed table date, and helpers to read, write and
 * build files and to catch raised errors. The scratch directory is a member of the fixture, so it
 * is already current when SetUp starts the program.
 */
#include "table_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "errors/errors.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dbf_engine.h"

ScratchDirectory::ScratchDirectory() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "veldconf-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in `pattern` itself.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
  dir_ = pattern;
  std::filesystem::current_path(dir_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Leaves the directory before removing it; the error code keeps a failure from throwing out of
  // the destructor.
  std::filesystem::current_path(previous_, ignored);
  // A test may have taken the owner's rights away, and without them the contents could not be
  // removed.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

void TableTest::SetUp() {
  HeadlessTest::SetUp();
  // The year counts from 1900, so 126 is 2026.
  platform::Tables().FixedDate = platform::DbfDate{126, 12, 22};
}

void TableTest::Restart() {
  platform::RunExitProcs();
  Start();
  platform::Tables().FixedDate = platform::DbfDate{126, 12, 22};
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Clears the last code first, so that a body raising nothing gives 0 and not an older error.
// Errors are fatal again afterwards.
Raised RaisedBy(const std::function<void()>& body) {
  errors::ErrorState& errors = errors::Errors();
  errors.ErrorsFatal = false;
  errors.LastErrorCode = 0;
  errors.LastErrorMessage.clear();
  body();
  Raised raised{errors.LastErrorCode, errors::TakeErrorMessage()};
  errors.LastErrorCode = 0;
  errors.ErrorsFatal = true;
  return raised;
}

std::string OneRecordTable(const std::vector<TableColumn>& columns, const std::string& record) {
  auto le16 = [](int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  };
  // Starts at 1 for the deletion flag: widths 11, 1 and 2 give 15.
  int recordLength = 1;
  for (const TableColumn& c : columns) recordLength += c.width;
  std::string b = std::string("\x03\x7E\x0C\x16\x01\x00\x00\x00", 8);
  // Three columns give a header of 32 + 32 * 3 + 1 = 129 bytes, the last being the end mark.
  b += le16(32 + 32 * static_cast<int>(columns.size()) + 1) + le16(recordLength);
  b += std::string(20, '\0');
  for (const TableColumn& c : columns) {
    // Zeros fill the name to 11 bytes; with type, width, decimals and the other zeros a descriptor
    // comes to 32.
    b += c.name + std::string(11 - c.name.size(), '\0') + c.type + std::string(4, '\0');
    b += static_cast<char>(c.width);
    b += static_cast<char>(c.decimals);
    b += std::string(14, '\0');
  }
  return b + "\r" + record + "\x1A";
}
