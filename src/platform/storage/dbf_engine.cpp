#include "platform/storage/dbf_engine.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/process/error_codes.h"
#include "platform/process/fault.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dos_files.h"
#include "platform/storage/dos_names.h"
#include "platform/storage/file_system.h"
#include "platform/storage/save_intent.h"
#include "platform/storage/staged_file.h"
#include "platform/storage/table_columns.h"
#include "platform/storage/unique_fd.h"

namespace platform {
namespace {

TableState state;

}  // namespace

TableState& Tables() {
  return state;
}

DbfDate Today() {
  if (state.FixedDate) return *state.FixedDate;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DbfDate{static_cast<uint8_t>(local.tm_year), static_cast<uint8_t>(local.tm_mon + 1),
                 static_cast<uint8_t>(local.tm_mday)};
}

ssize_t ReadFully(int fd, char* data, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = Files().ReadAt(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -errno;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

UniqueFd DetachWorkArea() {
  UniqueFd fd = std::move(state.Work.Fd);
  state.Work = {};
  state.Save = {};
  return fd;
}

namespace {

bool Building(const std::string& name) {
  return !state.Build.Name.empty() && name == state.Build.Name;
}

// Where the table `name` lives on the host: its scratch file while it is being built.
std::string TablePath(const std::string& name) {
  if (Building(name) && state.Build.Scratch) return state.Build.Scratch->TemporaryPath();
  // A reader after a killed save of several tables reads them as the save left them.
  return ReadPathOf(HostPath(name));
}

// The descriptor that reads and writes go to: the save's copy once there is one.
int ActiveFd() {
  return state.Save.Copy ? state.Save.Copy->Descriptor() : state.Work.Fd.Get();
}

// For a save of a group that failed: the tables saved before it in the group, which stay
// as they were.
std::string KeptTables() {
  if (!state.Group.Active || state.Group.Pending.empty()) return "";
  std::vector<std::string> names;
  for (const auto& pending : state.Group.Pending) names.push_back(pending.Name);
  return "; " + Listed(names) + " kept as before";
}

}  // namespace

void RaiseInTable(uint16_t code, const std::string& message) {
  std::string kept = KeptTables();
  if (kept.empty()) {
    RaiseFault(code, message);
    return;
  }
  size_t bracket = message.find(" [");
  RaiseFault(code, bracket == std::string::npos
                       ? message + kept
                       : message.substr(0, bracket) + kept + message.substr(bracket));
}

void RaiseWriteFault(int err, const std::string& name, const std::string& operation) {
  if (err == kNotTheLoadedFile) {
    RaiseInTable(DosErrorFor(err, kFileAccessDenied),
                 name + " was replaced by another file since it was read; nothing was saved [" +
                     operation + "]");
    return;
  }
  if (err == kWouldLose) {
    // What would be lost may be long: the message is broken into lines that the report's
    // 80 columns hold, the tables kept as before of a group named in it.
    RaiseFault(DosErrorFor(err, kFileAccessDenied),
               WrappedAt(name + " would lose " + LastSaveLoss().What + "; nothing was saved" +
                             KeptTables() + " [" + operation + "]",
                         80));
    return;
  }
  RaiseInTable(DosErrorFor(err, kDiskWriteError), "Error writing " + name + " [" + operation + "]");
}

int WriteDate(int fd) {
  DbfDate d = Today();
  const char date[3] = {static_cast<char>(d.YearSince1900), static_cast<char>(d.Month),
                        static_cast<char>(d.Day)};
  return WriteAt(fd, date, sizeof date, kDateOffset);
}

namespace {

// Closes the open table. A changed table gets today's date in its header and is flushed
// to the disk before it is closed.
void CloseTable(const char* operation) {
  if (!state.Work.Fd.Valid()) return;
  bool changed = state.Work.Changed;
  std::string name = state.Work.Name;
  UniqueFd fd = DetachWorkArea();
  int err = 0;
  if (changed) {
    err = WriteDate(fd.Get());
    if (err == 0 && Files().Sync(fd.Get()) != 0) err = errno;
  }
  if (fd.Close() != 0 && err == 0) err = errno;
  if (err != 0) {
    if (Building(name)) state.Build.Failed = true;
    RaiseInTable(DosErrorFor(err, kDiskWriteError),
                 "Error writing " + name + " [" + operation + "]");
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
  if (state.Work.Fd.Valid()) return true;
  RaiseInTable(kNoDatabaseInUse, std::string("No database in use [") + operation + "]");
  return false;
}

// Reads record `number` into the buffer. On failure raises and leaves the buffer as it was.
bool LoadRecord(uint32_t number, const char* operation) {
  std::string record(state.Work.Header.RecordLength, '\0');
  ssize_t n = ReadFully(ActiveFd(), record.data(), record.size(),
                        static_cast<off_t>(RecordOffset(state.Work.Header, number)));
  if (n < 0) {
    RaiseInTable(DosErrorFor(static_cast<int>(-n), kDiskReadError),
                 "Error reading " + state.Work.Name + " [" + operation + "]");
    return false;
  }
  if (static_cast<size_t>(n) != record.size()) {
    RaiseInTable(kUnexpectedEndOfFile,
                 "Unexpected end of file in " + state.Work.Name + " [" + operation + "]");
    return false;
  }
  DecodeRecord(record, state.Work.Header.Fields, state.Work.Buffer);
  return true;
}

void MoveToEof() {
  state.Work.RecNo = state.Work.Header.RecordCount + 1;
  ClearBuffer(state.Work.Buffer);
}

// Opens the open table's file once more, now for writing, for a write outside a save: the
// same file (device and inode) as the one read, or kNotTheLoadedFile. Returns 0 or errno.
int OpenForWriting() {
  UniqueFd fd(Files().Open(state.Work.HostPath, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) return errno == EPERM || errno == EROFS ? EACCES : errno;
  struct stat now, read;
  int err = 0;
  if (Files().FileStat(fd.Get(), &now) != 0 || Files().FileStat(state.Work.Fd.Get(), &read) != 0) {
    err = errno;
  } else if (!S_ISREG(now.st_mode) || now.st_dev != read.st_dev || now.st_ino != read.st_ino) {
    err = kNotTheLoadedFile;
  }
  if (err != 0) return err;
  state.Work.Fd = std::move(fd);  // the descriptor read through is closed
  state.Work.ReadOnly = false;
  return 0;
}

// A write that failed: the save or the build it belongs to is lost whole.
void WriteLost() {
  if (state.Save.Active) LoseSave();
  if (Building(state.Work.Name)) state.Build.Failed = true;
}

// A number that its column has no room for would be written as asterisks, which read back
// as 0: the record is not written, and the save or build it belongs to is lost whole.
bool FitsColumns(const char* operation) {
  std::string unfit = UnfitNumber(state.Work.Buffer, state.Work.Header.Fields);
  if (unfit.empty()) return true;
  WriteLost();
  RaiseInTable(kInvalidSize, "The field " + unfit + " in " + state.Work.Name +
                                 "; nothing was saved [" + operation + "]");
  return false;
}

// Makes ready the file a write goes to: the save's copy during a save, else the table
// itself, opened for writing at its first write. Returns 0 or errno (EACCES for a table
// that UseReadable opened, which is never written).
int PrepareWrite(const char* operation) {
  if (state.Work.NeverWritten) return EACCES;
  if (state.Save.Active) return PrepareSaveWrite(operation);
  return state.Work.ReadOnly ? OpenForWriting() : 0;
}

bool WriteOrRaise(const std::string& bytes, uint64_t offset, const char* operation) {
  int err = PrepareWrite(operation);
  if (err == 0) err = WriteAt(ActiveFd(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
  if (err == 0) {
    // A save's copy is dated when it takes the table's place; the table itself is not.
    if (!state.Save.Active) state.Work.Changed = true;
    return true;
  }
  WriteLost();
  RaiseWriteFault(err, state.Work.Name, operation);
  return false;
}

void RaiseTableFault(TableFault fault, const std::string& name) {
  switch (fault) {
    case TableFault::NotDbf:
      RaiseInTable(kNotADbaseFile, "Not a dBASE file: " + name + " [USE]");
      break;
    case TableFault::MemoTable:
      RaiseInTable(kFileFormatNotSupported,
                   name + " is a table with memo fields (version byte 0x83) [USE]");
      break;
    case TableFault::BadField:
      RaiseInTable(kInvalidFieldType, "Invalid field definition in " + name + " [USE]");
      break;
    case TableFault::Truncated:
      RaiseInTable(kUnexpectedEndOfFile, "Unexpected end of file in " + name + " [USE]");
      break;
    case TableFault::None:
      break;
  }
}

// Opens the table file for reading alone: whoever only reads the settings (show, get,
// check, a screen left without saving) writes nothing, and a save writes a new copy (see
// TableSave). Only the scratch file of a table being built, which is this process's own,
// is opened for writing. Never waiting: a FIFO in a table's place would wait for a writer,
// and a terminal line would be taken as the controlling one; either is refused once open,
// as anything else that is no file. Returns -1 with errno set when it cannot be opened.
int OpenTableFile(const std::string& path, bool scratch) {
  constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  return Files().Open(path, (scratch ? O_RDWR : O_RDONLY) | kFlags);
}

void RaiseSizeMismatch(const std::string& name, int recordSize, int bufferSize) {
  RaiseInTable(kInvalidSize, "Database record/buffer size mismatch: " + name + " [USE]\n\r" +
                                 "Record Size=" + std::to_string(recordSize) +
                                 ", Buffer Size=" + std::to_string(bufferSize));
}

// Checks the table's columns against the buffer and binds them by name. Raises 216 when
// they do not fit: first the record size against the buffer's, which says the table is of
// another shape (the column at fault kept for the report's remedy); then, where the sizes
// agree, a column missing by name or of another type, named in the message.
bool FitsBuffer(const std::string& name, const TableHeader& header, RecordBuffer& buffer,
                int size) {
  int recordSize = RuleSize(header.Fields);
  if (buffer.Deleted == nullptr || recordSize != size) {
    if (buffer.Deleted != nullptr) state.Work.Misfit = MisfitColumn(buffer, header.Fields);
    RaiseSizeMismatch(name, recordSize, size);
    return false;
  }
  std::string misfit = MatchColumns(buffer, header.Fields, name);
  if (!misfit.empty()) {
    RaiseInTable(kInvalidSize, misfit);
    return false;
  }
  // A column that no field asks for, in a record of the buffer's size: the size given does
  // not count the buffer's own fields.
  if (buffer.Fields.size() != header.Fields.size()) {
    state.Work.Misfit = MisfitColumn(buffer, header.Fields);
    RaiseSizeMismatch(name, recordSize, size);
    return false;
  }
  return true;
}

// How OpenTable binds the buffer to the table's columns.
enum class Binding {
  Checked,   // as USE binds them: every field, of the size and shape the buffer has
  Readable,  // as UseReadable does: those that can be read, the table opened for reading
};

// Opens and checks the table file; on success the work area holds it, with no record yet.
bool OpenTable(const std::string& name, RecordBuffer& buffer, int size, Binding binding) {
  std::string path = TablePath(name);
  bool scratch = Building(name) && state.Build.Scratch;
  UniqueFd fd(OpenTableFile(path, scratch));
  if (!fd.Valid()) {
    RaiseInTable(DosOpenErrorFor(errno, path, kFileNotFound),
                 "Failure to open " + name + " [OpenDbf]");
    return false;
  }
  struct stat st;
  if (Files().FileStat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    RaiseInTable(kFileAccessDenied, "Failure to open " + name + " [OpenDbf]");
    return false;
  }
  std::string start(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), kMaxHeaderLength), '\0');
  ssize_t n = ReadFully(fd.Get(), start.data(), start.size(), 0);
  if (n < 0) {
    RaiseInTable(DosErrorFor(static_cast<int>(-n), kDiskReadError),
                 "Error reading " + name + " [USE]");
    return false;
  }
  start.resize(static_cast<size_t>(n));
  TableHeader header;
  TableFault fault = ParseHeader(start, static_cast<uint64_t>(st.st_size), header);
  if (fault != TableFault::None) {
    RaiseTableFault(fault, name);
    return false;
  }
  if (binding == Binding::Readable) {
    state.Work.ReadColumns = BindReadableColumns(buffer, header.Fields);
  } else if (!FitsBuffer(name, header, buffer, size)) {
    return false;
  }
  state.Work.Fd = std::move(fd);
  state.Work.ReadOnly = !scratch;
  // What UseReadable opened may be of another shape: writing it would break it up.
  state.Work.NeverWritten = binding == Binding::Readable;
  state.Work.Name = name;
  state.Work.HostPath = path;
  state.Work.Header = std::move(header);
  state.Work.Buffer = std::move(buffer);
  return true;
}

}  // namespace

void ResetTables() {
  DetachWorkArea();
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
      RaiseInTable(kInvalidFieldType, "Invalid dBASE field definition [CreateDBF]");
      return;
    }
    recordLength += def.Width;
  }
  if (recordLength > 0xFFFF || 32 * (fields.size() + 1) + 1 > kMaxHeaderLength) {
    RaiseInTable(kInvalidFieldType, "Invalid dBASE field definition [CreateDBF]");
    return;
  }
  std::vector<FieldDef> defs(fields.begin(), fields.end());
  std::string bytes = EncodeHeader(defs, 0, Today());
  bytes += static_cast<char>(kEndOfFileMark);

  std::string path = HostPath(name);
  int err = 0;
  if (Building(name)) {
    // The build's scratch file is written afresh; it takes the name only at Finish.
    if (!state.Build.Scratch) {
      auto scratch = std::make_unique<StagedFile>();
      err = scratch->Begin(path, 0666);
      if (err == 0) state.Build.Scratch = std::move(scratch);
    } else if (Files().Truncate(state.Build.Scratch->Descriptor(), 0) != 0) {
      err = errno;
    }
    if (err == 0) err = WriteAt(state.Build.Scratch->Descriptor(), bytes.data(), bytes.size(), 0);
  } else {
    StagedFile file;
    err = file.Begin(path, 0666);
    if (err == 0) err = file.Write(bytes.data(), bytes.size());
    if (err == 0) err = file.Commit();
  }
  if (err != 0) {
    if (Building(name)) state.Build.Failed = true;
    RaiseInTable(DosOpenErrorFor(err, path, kDiskWriteError),
                 "Error writing " + name + ". [CreateDbf]");
  }
}

namespace {

void OpenAndLoad(const std::string& name, RecordBuffer& buffer, int size, Binding binding) {
  std::string misfit = std::move(state.Work.Misfit);
  CloseTable("USE");
  // What UseReadable reads is told by the USE it follows, which it leaves named.
  state.Work.Misfit = binding == Binding::Readable ? std::move(misfit) : std::string();
  state.Work.ReadColumns.clear();
  if (name.empty()) return;
  if (!OpenTable(name, buffer, size, binding)) return;
  if (state.Work.Header.RecordCount == 0) {
    MoveToEof();
    return;
  }
  state.Work.RecNo = 1;
  if (!LoadRecord(1, "USE")) DetachWorkArea();
}

}  // namespace

void USE(const std::string& name, RecordBuffer buffer, int size) {
  OpenAndLoad(name, buffer, size, Binding::Checked);
}

std::vector<std::string> UseReadable(const std::string& name, RecordBuffer buffer) {
  OpenAndLoad(name, buffer, 0, Binding::Readable);
  return TableOpen() ? state.Work.ReadColumns : std::vector<std::string>{};
}

const TableHeader& OpenTableHeader() {
  return state.Work.Header;
}

const std::string& LastUseMisfit() {
  return state.Work.Misfit;
}

void APPEND() {
  if (!NeedOpenTable("APPEND") || !FitsColumns("APPEND")) return;
  uint32_t number = state.Work.Header.RecordCount + 1;
  std::string bytes = EncodeRecord(state.Work.Buffer, state.Work.Header.Fields);
  bytes += static_cast<char>(kEndOfFileMark);
  // The record and the end mark are in place before the header counts the record, so a
  // table cut short at any moment still opens, with or without the new record.
  if (!WriteOrRaise(bytes, RecordOffset(state.Work.Header, number), "APPEND")) return;
  const char count[4] = {static_cast<char>(number & 0xFF), static_cast<char>((number >> 8) & 0xFF),
                         static_cast<char>((number >> 16) & 0xFF),
                         static_cast<char>((number >> 24) & 0xFF)};
  if (!WriteOrRaise(std::string(count, 4), kRecordCountOffset, "APPEND")) return;
  state.Work.Header.RecordCount = number;
  state.Work.RecNo = number;
}

void GoTop() {
  if (!NeedOpenTable("GoTop")) return;
  if (state.Work.Header.RecordCount == 0) {
    MoveToEof();
    return;
  }
  if (LoadRecord(1, "GoTop")) state.Work.RecNo = 1;
}

void SKIP(int count) {
  if (!NeedOpenTable("SKIP")) return;
  if (state.Work.Header.RecordCount == 0) {
    RaiseInTable(kRequestBeyondRange, "Database " + state.Work.Name + " is empty [SKIP]");
    return;
  }
  if (AtEof() && count > 0) {
    RaiseInTable(kRequestBeyondRange, "Database " + state.Work.Name + " is past EOF [SKIP]");
    return;
  }
  int64_t target = int64_t{state.Work.RecNo} + count;
  if (target < 1) target = 1;
  if (target > state.Work.Header.RecordCount) {
    MoveToEof();
    return;
  }
  if (LoadRecord(static_cast<uint32_t>(target), "SKIP"))
    state.Work.RecNo = static_cast<uint32_t>(target);
}

void REPLACE() {
  if (!NeedOpenTable("REPLACE")) return;
  if (state.Work.Header.RecordCount == 0 || AtEof()) {
    const char* where =
        state.Work.Header.RecordCount == 0 ? " is empty [REPLACE]" : " is at EOF [REPLACE]";
    RaiseInTable(kRequestBeyondRange, "Database " + state.Work.Name + where);
    return;
  }
  if (!FitsColumns("REPLACE")) return;
  WriteOrRaise(EncodeRecord(state.Work.Buffer, state.Work.Header.Fields),
               RecordOffset(state.Work.Header, state.Work.RecNo), "REPLACE");
}

bool TableOpen() {
  return state.Work.Fd.Valid();
}
bool AtEof() {
  return state.Work.Fd.Valid() && state.Work.RecNo > state.Work.Header.RecordCount;
}
uint32_t RecordCount() {
  return state.Work.Header.RecordCount;
}
uint32_t CurrentRecord() {
  return state.Work.RecNo;
}

TableBuild::TableBuild(const std::string& name) {
  state.Build.Name = name;
  state.Build.Scratch.reset();
  state.Build.Failed = false;
}

TableBuild::~TableBuild() {
  state.Build.Name.clear();
  state.Build.Scratch.reset();  // removes a scratch file that did not take the name
  state.Build.Failed = false;
}

bool TableBuild::Finish() {
  std::string name = state.Build.Name;
  std::unique_ptr<StagedFile> scratch = std::move(state.Build.Scratch);
  bool failed = state.Build.Failed;
  state.Build.Name.clear();
  state.Build.Failed = false;
  if (!scratch || failed) return false;  // a write of the build failed, and has raised
  const std::string message = "Error writing " + name + ". [CreateDbf]";
  if (int err = scratch->Flush(); err != 0) {
    RaiseInTable(DosErrorFor(err, kDiskWriteError), message);
    return false;
  }
  int err = scratch->Rename(false);
  if (err == EEXIST) return false;
  if (err != 0) {
    uint16_t fallback = scratch->DirectoryFlushFailed() ? kDiskWriteError : kFileAccessDenied;
    RaiseInTable(DosOpenErrorFor(err, scratch->FinalPath(), fallback), message);
    return false;
  }
  return true;
}

}  // namespace platform
