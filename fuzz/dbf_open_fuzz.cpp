// Opens arbitrary bytes as a table and reads it through: USE, SKIP to the end, GoTop,
// REPLACE, APPEND, close; then for what can still be read (UseReadable). Errors are raised both
// ways, returning and fatal (the fatal end of the program is caught), and neither may crash, hang
// or leak.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dbf_engine.h"

namespace {

using namespace platform;

// The table lives in a directory of its own, named in full: the fuzzer's own corpus paths
// are relative, so the current directory must stay. A run that ends takes it away.
std::string TablePath() {
  static const std::string path = [] {
    static char dir[] = "/tmp/dbf-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr) abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    errors::StartErrors();
    return std::string(dir) + "/T.DBF";
  }();
  return path;
}

// Variables for every field the header declares, so that reading gets past the size check.
struct FittingBuffer {
  explicit FittingBuffer(const std::vector<FieldDef>& fields)
      : texts(fields.size()),
        flags(new bool[fields.size() + 1]()),
        ints(fields.size()),
        reals(fields.size()) {
    buffer.Deleted = &flags[fields.size()];
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldDef& def = fields[i];
      if (def.Type == 'C') {
        buffer.Fields.push_back({def, TextSlot{&texts[i], def.Width}});
      } else if (def.Type == 'L') {
        buffer.Fields.push_back({def, &flags[i]});
      } else if (def.Decimals == 0) {
        buffer.Fields.push_back({def, &ints[i]});
      } else {
        buffer.Fields.push_back({def, &reals[i]});
      }
    }
  }
  std::vector<std::string> texts;
  std::unique_ptr<bool[]> flags;
  std::vector<int32_t> ints;
  std::vector<double> reals;
  RecordBuffer buffer;
};

void ReadThrough(const RecordBuffer& buffer, int size) {
  USE(TablePath(), buffer, size);
  for (uint32_t steps = 0; TableOpen() && !AtEof() && steps <= RecordCount(); ++steps) SKIP(1);
  if (!TableOpen()) return;
  SKIP(1);  // past the end: refused
  GoTop();
  if (!AtEof()) REPLACE();
  APPEND();
  USE("");
}

// What can still be read of the table, with every other field of the buffer left out: the
// columns of those are skipped, and the table, opened for reading alone, refuses a write.
void ReadWhatCan(const RecordBuffer& buffer) {
  RecordBuffer some{buffer.Deleted, {}};
  for (size_t i = 0; i < buffer.Fields.size(); i += 2) some.Fields.push_back(buffer.Fields[i]);
  UseReadable(TablePath(), some);
  for (uint32_t steps = 0; TableOpen() && !AtEof() && steps <= RecordCount(); ++steps) SKIP(1);
  if (!TableOpen()) return;
  GoTop();
  if (!AtEof()) REPLACE();
  USE("");
}

void WriteTable(const std::string& bytes) {
  std::ofstream out(TablePath(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TablePath();  // its directory, and the error reporter started, before the first input
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  TableHeader header;
  bool sound = ParseHeader(std::string_view(bytes).substr(0, kMaxHeaderLength), size, header) ==
               TableFault::None;
  FittingBuffer fitting(header.Fields);
  int fittingSize = RuleSize(header.Fields);

  for (bool fatal : {false, true}) {
    errors::Errors().ErrorsFatal = fatal;
    WriteTable(bytes);
    try {
      // A table that declares no sound header is still offered, with a small buffer.
      ReadThrough(fitting.buffer, sound ? fittingSize : 1 + (fatal ? 4 : 0));
    } catch (const ProgramExit&) {
    }
    ResetTables();
    WriteTable(bytes);
    try {
      ReadWhatCan(fitting.buffer);
    } catch (const ProgramExit&) {
    }
    ResetTables();
    errors::Errors().LastErrorCode = 0;
    errors::TakeErrorMessage();
  }
  return 0;
}
