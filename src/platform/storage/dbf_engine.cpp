#include "platform/storage/dbf_engine.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/process/fault.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dos_files.h"
#include "platform/storage/dos_names.h"
#include "platform/storage/staged_file.h"
#include "platform/storage/table_columns.h"

namespace platform {
namespace {

constexpr uint16_t kRequestBeyondRange = 212;
constexpr uint16_t kUnexpectedEnd = 213;
constexpr uint16_t kNoDatabase = 215;
constexpr uint16_t kInvalidSize = 216;
constexpr uint16_t kNotDbf = 210;
constexpr uint16_t kBadField = 211;

TableState state;

DbfDate Today() {
  if (state.FixedDate) return *state.FixedDate;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DbfDate{static_cast<uint8_t>(local.tm_year), static_cast<uint8_t>(local.tm_mon + 1),
                 static_cast<uint8_t>(local.tm_mday)};
}

// Reads up to `size` bytes at `offset`; fewer only at the end of the file. Returns the
// count read, or -errno.
ssize_t ReadAt(int fd, char* data, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -errno;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Forgets the work area; returns the descriptor it held (or -1) for the caller to close.
// A table build in progress outlives the tables opened during it.
int DetachWorkArea() {
  int fd = state.Fd;
  TableState kept;
  kept.FixedDate = state.FixedDate;
  kept.BuildName = std::move(state.BuildName);
  kept.BuildHostPath = std::move(state.BuildHostPath);
  state = std::move(kept);
  return fd;
}

// Where the table `name` lives on the host: its scratch file while it is being built.
std::string TablePath(const std::string& name) {
  if (!state.BuildName.empty() && name == state.BuildName) return state.BuildHostPath;
  return HostPath(name);
}

std::string DirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return "";
  return hostPath.substr(0, slash + 1);
}

// Closes the open table. A changed table gets today's date in its header and is flushed
// to the disk before it is closed.
void CloseTable(const char* operation) {
  if (state.Fd < 0) return;
  bool changed = state.Changed;
  std::string name = state.Name;
  int fd = DetachWorkArea();
  int err = 0;
  if (changed) {
    DbfDate d = Today();
    const char date[3] = {static_cast<char>(d.YearSince1900), static_cast<char>(d.Month),
                          static_cast<char>(d.Day)};
    err = WriteAt(fd, date, sizeof date, kDateOffset);
    if (err == 0 && fsync(fd) != 0) err = errno;
  }
  if (close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    RaiseFault(DosErrorFor(err, 101), "Error writing " + name + " [" + operation + "]");
  }
}

void CloseAtProgramEnd() {
  // The program is ending: a failure here has been reported already and cannot end the
  // program a second time.
  try {
    CloseTable("USE");
  } catch (const ProgramExit&) {
  }
}

bool NeedOpenTable(const char* operation) {
  if (state.Fd >= 0) return true;
  RaiseFault(kNoDatabase, std::string("No database in use [") + operation + "]");
  return false;
}

// Reads record `number` into the buffer. On failure raises and leaves the buffer as it was.
bool LoadRecord(uint32_t number, const char* operation) {
  std::string record(state.Header.RecordLength, '\0');
  ssize_t n = ReadAt(state.Fd, record.data(), record.size(),
                     static_cast<off_t>(RecordOffset(state.Header, number)));
  if (n < 0) {
    RaiseFault(DosErrorFor(static_cast<int>(-n), 100),
               "Error reading " + state.Name + " [" + operation + "]");
    return false;
  }
  if (static_cast<size_t>(n) != record.size()) {
    RaiseFault(kUnexpectedEnd, "Unexpected end of file in " + state.Name + " [" + operation + "]");
    return false;
  }
  DecodeRecord(record, state.Header.Fields, state.Buffer);
  return true;
}

void MoveToEof() {
  state.RecNo = state.Header.RecordCount + 1;
  ClearBuffer(state.Buffer);
}

bool WriteOrRaise(const std::string& bytes, uint64_t offset, const char* operation) {
  int err = state.ReadOnly
                ? EACCES
                : WriteAt(state.Fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
  if (err == 0) {
    state.Changed = true;
    return true;
  }
  RaiseFault(DosErrorFor(err, 101), "Error writing " + state.Name + " [" + operation + "]");
  return false;
}

void RaiseTableFault(TableFault fault, const std::string& name) {
  switch (fault) {
    case TableFault::NotDbf:
      RaiseFault(kNotDbf, "Not a dBASE file: " + name + " [USE]");
      break;
    case TableFault::BadField:
      RaiseFault(kBadField, "Invalid field definition in " + name + " [USE]");
      break;
    case TableFault::Truncated:
      RaiseFault(kUnexpectedEnd, "Unexpected end of file in " + name + " [USE]");
      break;
    case TableFault::None:
      break;
  }
}

// Opens the table file for reading and writing, or for reading alone when the host
// refuses write access (a write-protected CTL\ still shows its settings). Returns -1 with
// errno set when it cannot be opened at all.
int OpenTableFile(const std::string& path, bool& readOnly) {
  readOnly = false;
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) return fd;
  int refused = errno;
  fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    readOnly = true;
  } else if (errno == EACCES) {
    errno = refused;
  }
  return fd;
}

// Opens and checks the table file; on success the work area holds it, with no record yet.
bool OpenTable(const std::string& name, RecordBuffer& buffer, int size) {
  std::string path = TablePath(name);
  bool readOnly = false;
  int fd = OpenTableFile(path, readOnly);
  if (fd < 0) {
    RaiseFault(DosOpenErrorFor(errno, path, 2), "Failure to open " + name + " [OpenDbf]");
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    RaiseFault(5, "Failure to open " + name + " [OpenDbf]");
    return false;
  }
  std::string start(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), kMaxHeaderLength), '\0');
  ssize_t n = ReadAt(fd, start.data(), start.size(), 0);
  if (n < 0) {
    close(fd);
    RaiseFault(DosErrorFor(static_cast<int>(-n), 100), "Error reading " + name + " [USE]");
    return false;
  }
  start.resize(static_cast<size_t>(n));
  TableHeader header;
  TableFault fault = ParseHeader(start, static_cast<uint64_t>(st.st_size), header);
  if (fault != TableFault::None) {
    close(fd);
    RaiseTableFault(fault, name);
    return false;
  }
  // The columns first: a table of another shape is best told by the column at fault.
  std::string misfit = buffer.Deleted == nullptr ? "" : MatchColumns(buffer, header.Fields, name);
  if (!misfit.empty()) {
    close(fd);
    RaiseFault(kInvalidSize, misfit);
    return false;
  }
  int recordSize = RuleSize(header.Fields);
  if (recordSize != size || buffer.Deleted == nullptr ||
      buffer.Fields.size() != header.Fields.size()) {
    close(fd);
    RaiseFault(kInvalidSize, "Database record/buffer size mismatch: " + name + " [USE]\n\r" +
                                 "Record Size=" + std::to_string(recordSize) +
                                 ", Buffer Size=" + std::to_string(size));
    return false;
  }
  state.Fd = fd;
  state.ReadOnly = readOnly;
  state.Name = name;
  state.Header = std::move(header);
  state.Buffer = std::move(buffer);
  return true;
}

}  // namespace

TableState& Tables() {
  return state;
}

void ResetTables() {
  int fd = DetachWorkArea();
  if (fd >= 0) close(fd);
  state.FixedDate.reset();
}

void StartTables() {
  ResetTables();
  AddExitProc(&CloseAtProgramEnd);
}

void CreateDbf(const std::string& name, std::span<const FieldDef> fields) {
  uint32_t recordLength = 1;
  for (const FieldDef& def : fields) {
    if (!ValidFieldDef(def)) {
      RaiseFault(kBadField, "Invalid dBASE field definition [CreateDBF]");
      return;
    }
    recordLength += def.Width;
  }
  if (recordLength > 0xFFFF || 32 * (fields.size() + 1) + 1 > kMaxHeaderLength) {
    RaiseFault(kBadField, "Invalid dBASE field definition [CreateDBF]");
    return;
  }
  std::vector<FieldDef> defs(fields.begin(), fields.end());
  std::string bytes = EncodeHeader(defs, 0, Today());
  bytes += static_cast<char>(kEndOfFileMark);

  std::string path = TablePath(name);
  StagedFile file;
  int err = file.Begin(path, 0666);
  if (err == 0) err = file.Write(bytes.data(), bytes.size());
  if (err == 0) err = file.Commit();
  if (err != 0) {
    RaiseFault(DosOpenErrorFor(err, path, 101), "Error writing " + name + ". [CreateDbf]");
  }
}

void USE(const std::string& name, RecordBuffer buffer, int size) {
  CloseTable("USE");
  if (name.empty()) return;
  if (!OpenTable(name, buffer, size)) return;
  if (state.Header.RecordCount == 0) {
    MoveToEof();
    return;
  }
  state.RecNo = 1;
  if (!LoadRecord(1, "USE")) close(DetachWorkArea());
}

void APPEND() {
  if (!NeedOpenTable("APPEND")) return;
  uint32_t number = state.Header.RecordCount + 1;
  std::string bytes = EncodeRecord(state.Buffer, state.Header.Fields);
  bytes += static_cast<char>(kEndOfFileMark);
  // The record and the end mark are in place before the header counts the record, so a
  // table cut short at any moment still opens, with or without the new record.
  if (!WriteOrRaise(bytes, RecordOffset(state.Header, number), "APPEND")) return;
  const char count[4] = {static_cast<char>(number & 0xFF), static_cast<char>((number >> 8) & 0xFF),
                         static_cast<char>((number >> 16) & 0xFF),
                         static_cast<char>((number >> 24) & 0xFF)};
  if (!WriteOrRaise(std::string(count, 4), kRecordCountOffset, "APPEND")) return;
  state.Header.RecordCount = number;
  state.RecNo = number;
}

void GoTop() {
  if (!NeedOpenTable("GoTop")) return;
  if (state.Header.RecordCount == 0) {
    MoveToEof();
    return;
  }
  if (LoadRecord(1, "GoTop")) state.RecNo = 1;
}

void SKIP(int count) {
  if (!NeedOpenTable("SKIP")) return;
  if (state.Header.RecordCount == 0) {
    RaiseFault(kRequestBeyondRange, "Database " + state.Name + " is empty [SKIP]");
    return;
  }
  if (AtEof() && count > 0) {
    RaiseFault(kRequestBeyondRange, "Database " + state.Name + " is past EOF [SKIP]");
    return;
  }
  int64_t target = int64_t{state.RecNo} + count;
  if (target < 1) target = 1;
  if (target > state.Header.RecordCount) {
    MoveToEof();
    return;
  }
  if (LoadRecord(static_cast<uint32_t>(target), "SKIP"))
    state.RecNo = static_cast<uint32_t>(target);
}

void REPLACE() {
  if (!NeedOpenTable("REPLACE")) return;
  if (state.Header.RecordCount == 0 || AtEof()) {
    const char* where =
        state.Header.RecordCount == 0 ? " is empty [REPLACE]" : " is at EOF [REPLACE]";
    RaiseFault(kRequestBeyondRange, "Database " + state.Name + where);
    return;
  }
  WriteOrRaise(EncodeRecord(state.Buffer, state.Header.Fields),
               RecordOffset(state.Header, state.RecNo), "REPLACE");
}

bool TableOpen() {
  return state.Fd >= 0;
}
bool AtEof() {
  return state.Fd >= 0 && state.RecNo > state.Header.RecordCount;
}
uint32_t RecordCount() {
  return state.Header.RecordCount;
}
uint32_t CurrentRecord() {
  return state.RecNo;
}

TableBuild::TableBuild(const std::string& name) {
  std::string path = HostPath(name);
  std::string dir = DirectoryOf(path);
  state.BuildName = name;
  // A leading dot keeps the scratch file out of every DOS directory search; its fixed name
  // means a scratch file left by a kill is simply replaced by the next build.
  state.BuildHostPath = dir + "." + path.substr(dir.size()) + ".new";
}

TableBuild::~TableBuild() {
  if (state.BuildHostPath.empty()) return;
  unlink(state.BuildHostPath.c_str());
  state.BuildName.clear();
  state.BuildHostPath.clear();
}

void TableBuild::Finish() {
  std::string name = state.BuildName;
  std::string scratch = state.BuildHostPath;
  std::string path = HostPath(name);
  if (rename(scratch.c_str(), path.c_str()) != 0) {
    RaiseFault(DosOpenErrorFor(errno, path, 5), "Error writing " + name + ". [CreateDbf]");
    return;
  }
  SyncDirectoryOf(path);
  state.BuildName.clear();
  state.BuildHostPath.clear();
}

}  // namespace platform
