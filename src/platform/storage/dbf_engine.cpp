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
    ssize_t n = Files().ReadAt(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -errno;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Forgets the work area; returns the descriptor it held (or -1) for the caller to close.
// A table build in progress outlives the tables opened during it; a save in progress ends
// with its table, and its copy is removed.
int DetachWorkArea() {
  int fd = state.Fd;
  TableState kept;
  kept.FixedDate = state.FixedDate;
  kept.BuildName = std::move(state.BuildName);
  kept.Build = std::move(state.Build);
  kept.BuildFailed = state.BuildFailed;
  kept.Grouped = state.Grouped;
  kept.GroupFailed = state.GroupFailed;
  kept.Pending = std::move(state.Pending);
  kept.IntentDir = std::move(state.IntentDir);
  state = std::move(kept);
  return fd;
}

bool Building(const std::string& name) {
  return !state.BuildName.empty() && name == state.BuildName;
}

// Where the table `name` lives on the host: its scratch file while it is being built.
std::string TablePath(const std::string& name) {
  if (Building(name) && state.Build) return state.Build->TemporaryPath();
  // A reader after a killed save of several tables reads them as the save left them.
  return ReadPathOf(HostPath(name));
}

// The descriptor that reads and writes go to: the save's copy once there is one.
int ActiveFd() {
  return state.Save ? state.Save->Descriptor() : state.Fd;
}

// For a save of a group that failed: the tables saved before it in the group, which stay
// as they were.
std::string KeptTables() {
  if (!state.Grouped || state.Pending.empty()) return "";
  std::string names;
  for (size_t i = 0; i < state.Pending.size(); ++i) {
    if (i > 0) names += i + 1 == state.Pending.size() ? " and " : ", ";
    names += state.Pending[i].Name;
  }
  return "; " + names + " kept as before";
}

// Raises as RaiseFault does; within a group of saves the message also names the tables
// saved before in the group, which the failure leaves as they were.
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

// The report of a write to table `name` that failed with `err`.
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

// Closes the open table. A changed table gets today's date in its header and is flushed
// to the disk before it is closed.
void CloseTable(const char* operation) {
  if (state.Fd < 0) return;
  bool changed = state.Changed;
  std::string name = state.Name;
  int fd = DetachWorkArea();
  int err = 0;
  if (changed) {
    err = WriteDate(fd);
    if (err == 0 && Files().Sync(fd) != 0) err = errno;
  }
  if (Files().Close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    if (Building(name)) state.BuildFailed = true;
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
  if (state.Fd >= 0) return true;
  RaiseInTable(kNoDatabaseInUse, std::string("No database in use [") + operation + "]");
  return false;
}

// Reads record `number` into the buffer. On failure raises and leaves the buffer as it was.
bool LoadRecord(uint32_t number, const char* operation) {
  std::string record(state.Header.RecordLength, '\0');
  ssize_t n = ReadAt(ActiveFd(), record.data(), record.size(),
                     static_cast<off_t>(RecordOffset(state.Header, number)));
  if (n < 0) {
    RaiseInTable(DosErrorFor(static_cast<int>(-n), kDiskReadError),
                 "Error reading " + state.Name + " [" + operation + "]");
    return false;
  }
  if (static_cast<size_t>(n) != record.size()) {
    RaiseInTable(kUnexpectedEndOfFile,
                 "Unexpected end of file in " + state.Name + " [" + operation + "]");
    return false;
  }
  DecodeRecord(record, state.Header.Fields, state.Buffer);
  return true;
}

void MoveToEof() {
  state.RecNo = state.Header.RecordCount + 1;
  ClearBuffer(state.Buffer);
}

// Copies the whole open table into a new staged file beside it (beside the file it names
// when it is a link), with the table's own owner, permissions and attributes; the name
// must still lead to the file USE opened. Returns 0 or errno.
int MakeSaveCopy(const char* operation) {
  struct stat st;
  if (Files().FileStat(state.Fd, &st) != 0) return errno;
  auto copy = std::make_unique<StagedFile>();
  int err = copy->BeginReplacing(state.HostPath, st);
  std::string chunk(64 * 1024, '\0');
  for (off_t offset = 0; err == 0;) {
    ssize_t n = ReadAt(state.Fd, chunk.data(), chunk.size(), offset);
    if (n < 0) err = static_cast<int>(-n);
    if (n <= 0) break;
    err = copy->Write(chunk.data(), static_cast<size_t>(n));
    offset += n;
  }
  if (err != 0) return err;
  state.Save = std::move(copy);
  state.SaveOperation = operation;
  return 0;
}

// Opens the open table's file once more, now for writing, for a write outside a save: the
// same file (device and inode) as the one read, or kNotTheLoadedFile. Returns 0 or errno.
int OpenForWriting() {
  int fd = Files().Open(state.HostPath, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == EPERM || errno == EROFS ? EACCES : errno;
  struct stat now, read;
  int err = 0;
  if (Files().FileStat(fd, &now) != 0 || Files().FileStat(state.Fd, &read) != 0) {
    err = errno;
  } else if (!S_ISREG(now.st_mode) || now.st_dev != read.st_dev || now.st_ino != read.st_ino) {
    err = kNotTheLoadedFile;
  }
  if (err != 0) {
    Files().Close(fd);
    return err;
  }
  Files().Close(state.Fd);
  state.Fd = fd;
  state.ReadOnly = false;
  return 0;
}

// A number that its column has no room for would be written as asterisks, which read back
// as 0: the record is not written, and the save or build it belongs to is lost whole.
bool FitsColumns(const char* operation) {
  std::string unfit = UnfitNumber(state.Buffer, state.Header.Fields);
  if (unfit.empty()) return true;
  if (state.Saving) {
    state.SaveFailed = true;
    state.Save.reset();
    if (state.Grouped) state.GroupFailed = true;
  }
  if (Building(state.Name)) state.BuildFailed = true;
  RaiseInTable(kInvalidSize, "The field " + unfit + " in " + state.Name + "; nothing was saved [" +
                                 operation + "]");
  return false;
}

bool WriteOrRaise(const std::string& bytes, uint64_t offset, const char* operation) {
  int err = 0;
  if (state.NeverWritten) {
    err = EACCES;
  } else if (!state.Saving && state.ReadOnly) {
    err = OpenForWriting();
  } else if (state.Saving && !state.Save && !state.SaveFailed) {
    err = MakeSaveCopy(operation);
  } else if (state.SaveFailed) {
    // With errors not fatal a caller may go on writing after a failure: the save is lost
    // already, and writing to the table in place now would break it up.
    err = EIO;
  }
  if (err == 0) err = WriteAt(ActiveFd(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
  if (err == 0) {
    // A save's copy is dated when it takes the table's place; the table itself is not.
    if (!state.Saving) state.Changed = true;
    return true;
  }
  if (state.Saving) {
    state.SaveFailed = true;
    state.Save.reset();
    if (state.Grouped) state.GroupFailed = true;
  }
  if (Building(state.Name)) state.BuildFailed = true;
  RaiseWriteFault(err, state.Name, operation);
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
    if (buffer.Deleted != nullptr) state.Misfit = MisfitColumn(buffer, header.Fields);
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
    state.Misfit = MisfitColumn(buffer, header.Fields);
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
  bool scratch = Building(name) && state.Build;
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
  ssize_t n = ReadAt(fd.Get(), start.data(), start.size(), 0);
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
    state.ReadColumns = BindReadableColumns(buffer, header.Fields);
  } else if (!FitsBuffer(name, header, buffer, size)) {
    return false;
  }
  state.Fd = fd.Release();
  state.ReadOnly = !scratch;
  // What UseReadable opened may be of another shape: writing it would break it up.
  state.NeverWritten = binding == Binding::Readable;
  state.Name = name;
  state.HostPath = path;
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
  if (fd >= 0) Files().Close(fd);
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
    if (!state.Build) {
      auto scratch = std::make_unique<StagedFile>();
      err = scratch->Begin(path, 0666);
      if (err == 0) state.Build = std::move(scratch);
    } else if (Files().Truncate(state.Build->Descriptor(), 0) != 0) {
      err = errno;
    }
    if (err == 0) err = WriteAt(state.Build->Descriptor(), bytes.data(), bytes.size(), 0);
  } else {
    StagedFile file;
    err = file.Begin(path, 0666);
    if (err == 0) err = file.Write(bytes.data(), bytes.size());
    if (err == 0) err = file.Commit();
  }
  if (err != 0) {
    if (Building(name)) state.BuildFailed = true;
    RaiseInTable(DosOpenErrorFor(err, path, kDiskWriteError),
                 "Error writing " + name + ". [CreateDbf]");
  }
}

namespace {

void OpenAndLoad(const std::string& name, RecordBuffer& buffer, int size, Binding binding) {
  std::string misfit = std::move(state.Misfit);
  CloseTable("USE");
  // What UseReadable reads is told by the USE it follows, which it leaves named.
  state.Misfit = binding == Binding::Readable ? std::move(misfit) : std::string();
  state.ReadColumns.clear();
  if (name.empty()) return;
  if (!OpenTable(name, buffer, size, binding)) return;
  if (state.Header.RecordCount == 0) {
    MoveToEof();
    return;
  }
  state.RecNo = 1;
  if (!LoadRecord(1, "USE")) Files().Close(DetachWorkArea());
}

}  // namespace

void USE(const std::string& name, RecordBuffer buffer, int size) {
  OpenAndLoad(name, buffer, size, Binding::Checked);
}

std::vector<std::string> UseReadable(const std::string& name, RecordBuffer buffer) {
  OpenAndLoad(name, buffer, 0, Binding::Readable);
  return TableOpen() ? state.ReadColumns : std::vector<std::string>{};
}

const TableHeader& OpenTableHeader() {
  return state.Header;
}

const std::string& LastUseMisfit() {
  return state.Misfit;
}

void APPEND() {
  if (!NeedOpenTable("APPEND") || !FitsColumns("APPEND")) return;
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
    RaiseInTable(kRequestBeyondRange, "Database " + state.Name + " is empty [SKIP]");
    return;
  }
  if (AtEof() && count > 0) {
    RaiseInTable(kRequestBeyondRange, "Database " + state.Name + " is past EOF [SKIP]");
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
    RaiseInTable(kRequestBeyondRange, "Database " + state.Name + where);
    return;
  }
  if (!FitsColumns("REPLACE")) return;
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
  state.BuildName = name;
  state.Build.reset();
  state.BuildFailed = false;
}

TableBuild::~TableBuild() {
  state.BuildName.clear();
  state.Build.reset();  // removes a scratch file that did not take the name
  state.BuildFailed = false;
}

bool TableBuild::Finish() {
  std::string name = state.BuildName;
  std::unique_ptr<StagedFile> scratch = std::move(state.Build);
  bool failed = state.BuildFailed;
  state.BuildName.clear();
  state.BuildFailed = false;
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

TableSave::TableSave() {
  state.Saving = true;
  state.SaveFailed = false;
  state.Save.reset();
}

TableSave::~TableSave() {
  if (state.Saving && state.SaveFailed && state.Grouped) state.GroupFailed = true;
  state.Saving = false;
  state.SaveFailed = false;
  state.Save.reset();  // removes a copy that did not take the table's place
}

bool TableSave::Finish() {
  std::unique_ptr<StagedFile> copy = std::move(state.Save);
  bool saving = state.Saving && !state.SaveFailed;
  state.Saving = false;
  state.SaveFailed = false;
  if (!saving && state.Grouped) state.GroupFailed = true;
  if (!saving || !copy || state.Fd < 0) return false;
  std::string name = state.Name;
  std::string operation = state.SaveOperation;
  int err = WriteDate(copy->Descriptor());
  if (err == 0) err = state.Grouped ? copy->Flush() : copy->Commit();
  if (err != 0) {
    if (state.Grouped) state.GroupFailed = true;
    RaiseWriteFault(err, name, operation);
    return false;
  }
  // The table now is the new file (or will be, with its group); the old one, still open,
  // is closed unchanged.
  state.Changed = false;
  Files().Close(DetachWorkArea());
  if (state.Grouped) state.Pending.push_back({name, operation, std::move(copy)});
  return true;
}

TableSaves::TableSaves(const std::string& intentDir) {
  state.Grouped = true;
  state.GroupFailed = false;
  state.Pending.clear();
  state.IntentDir = intentDir;
}

TableSaves::~TableSaves() {
  state.Grouped = false;
  state.GroupFailed = false;
  state.Pending.clear();  // removes copies that never took their tables' places
  state.IntentDir.clear();
}

namespace {
// The names of `saves`, as "A and B" or "A, B and C".
std::string NamesOf(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}
// Writes the record of the renames of `pending` into `dir`; raises and returns false when
// it cannot be written, and nothing is put in place.
bool RecordRenames(const std::vector<TableState::PendingSave>& pending, const std::string& dir) {
  std::vector<IntentEntry> entries;
  int err = 0;
  for (const TableState::PendingSave& save : pending) {
    struct stat st;
    if (Files().LinkStat(save.Copy->TemporaryPath(), &st) != 0) {
      err = errno;
      break;
    }
    entries.push_back({save.Copy->FinalPath(), save.Copy->TemporaryPath(), st.st_dev, st.st_ino});
  }
  if (err == 0) err = WriteSaveIntent(dir, entries);
  if (err == 0) return true;
  std::vector<std::string> names;
  for (const TableState::PendingSave& save : pending) names.push_back(save.Name);
  RaiseInTable(DosErrorFor(err, kDiskWriteError),
               "Error writing " + NamesOf(names) + " (the record of their save, " +
                   kSaveIntentFile + "); nothing was saved [" + pending.front().Operation + "]");
  return false;
}

}  // namespace

bool TableSaves::Finish() {
  std::vector<TableState::PendingSave> pending = std::move(state.Pending);
  bool failed = state.GroupFailed;
  std::string intentDir = std::move(state.IntentDir);
  state.Grouped = false;
  state.GroupFailed = false;
  state.Pending.clear();
  state.IntentDir.clear();
  if (failed) return false;  // a save of the group failed, and has raised
  // Every copy is whole and flushed: the renames to come are recorded first.
  const bool recorded = pending.size() > 1 && !intentDir.empty();
  if (recorded && !RecordRenames(pending, intentDir)) return false;
  for (size_t i = 0; i < pending.size(); ++i) {
    int err = pending[i].Copy->Rename(true);
    if (err == 0) continue;
    std::vector<std::string> putBack, notPutBack;
    for (size_t j = i; j-- > 0;) {
      (pending[j].Copy->PutBack() == 0 ? putBack : notPutBack).push_back(pending[j].Name);
    }
    std::string message = err == kNotTheLoadedFile
                              ? pending[i].Name +
                                    " was replaced by another file since it was read;" +
                                    " nothing was saved"
                              : "Error writing " + pending[i].Name;
    if (!putBack.empty()) message += "; " + NamesOf(putBack) + " kept as before";
    if (!notPutBack.empty()) message += "; " + NamesOf(notPutBack) + " could not be put back";
    // Put back as far as it could be: what the record would finish is what now stands.
    if (recorded) RemoveSaveIntent(intentDir);
    RaiseInTable(DosErrorFor(err, kDiskWriteError), message + " [" + pending[i].Operation + "]");
    return false;
  }
  // Every table is in place: the save is done. A record whose removal did not reach the
  // disk names only what is in place now, which the next copy finds so and removes. The
  // old files, put aside, go with the copies; a copy killed before that leaves them to the
  // next one's removal of scratch files.
  if (recorded) RemoveSaveIntent(intentDir);
  return true;
}

}  // namespace platform
