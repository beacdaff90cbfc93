/*
 * Turns error numbers into the words a fatal report prints, and lists the numbers that have words.
 * Both functions read one constant table and add a single block of network numbers that share one
 * text, so the two must be kept in step. Nothing here changes at run time, and the table needs no
 * set-up before the first call.
 */
#include "errors/error_texts.h"

#include <algorithm>
#include <array>

namespace errors {

namespace {

// One number and its words. The named codes convert to uint16_t at compile time, and a value that
// did not fit would be refused there.
struct ErrorEntry {
  uint16_t Code;
  // Must not be null, as ErrorText builds a std::string from it; the literals live as long as the
  // program.
  const char* Text;
};

// Each number should stand here once: ErrorText returns the first match, while ErrorNumbers would
// list a repeated number twice. The texts are not unique, so a number cannot be found back from
// its words: 151 to 161 repeat those of 20 to 30 one for one, as with 21 and 152, both "Drive not
// ready". The words go into the fatal report just as they are written here.
constexpr ErrorEntry kErrorTexts[] = {
    {1, "Invalid DOS function code"},
    {kFileNotFound, "File not found"},
    {kPathNotFound, "Path not found"},
    {kTooManyOpenFiles, "Too many open files"},
    {kFileAccessDenied, "File access denied"},
    {kInvalidFileHandle, "Invalid file handle"},
    {kNotEnoughMemory, "Not enough memory"},
    {9, "Memory block address invalid"},
    {10, "Environment invalid"},
    {11, "Format invalid"},
    {12, "Invalid file access code"},
    {13, "Data invalid"},
    {14, "Unknown unit"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "Too many open files"},
    {kDiskWriteProtected, "Disk write-protected"},
    {20, "Unknown unit"},
    {21, "Drive not ready"},
    {22, "Unknown command"},
    {23, "CRC error in data"},
    {24, "Bad drive request structure length"},
    {25, "Disk seek error"},
    {26, "Unknown media type"},
    {27, "Disk sector not found"},
    {28, "Printer out of paper"},
    {29, "Device write fault"},
    {30, "Device read fault"},
    {31, "General failure"},
    {kFileSharingViolation, "File sharing violation"},
    {33, "File lock violation"},
    {34, "Disk change invalid"},
    {35, "File Control Block unavailable"},
    {36, "File sharing buffer overflow"},
    {50, "Unsupported network request"},
    {51, "Remote machine not listening"},
    {52, "Duplicate name on network"},
    {53, "Network name not found"},
    {54, "Network busy"},
    {55, "Device no longer exists on network"},
    {56, "Net-Bios command limit exceeded"},
    {57, "Error in network adapter hardware"},
    {58, "Incorrect response from network"},
    {59, "Unexpected network error"},
    {60, "Remote adapter incompatible"},
    {kDiskReadError, "Disk read error"},
    {kDiskWriteError, "Disk write error (probable cause: Disk Full)."},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {kCriticalWriteProtected, "Disk write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Disk sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "File sharing violation"},
    {200, "Division by zero error"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay-manager not installed"},
    {209, "Overlay file read error"},
    {kNotADbaseFile, "Not a dBASE data file"},
    {kInvalidFieldType, "Invalid database field type encountered"},
    {kRequestBeyondRange, "Request beyond range"},
    {kUnexpectedEndOfFile, "End of file found unexpectedly"},
    {214, "File already in use"},
    {kNoDatabaseInUse, "No database in use"},
    {kInvalidSize, "Invalid size"},
    {kInsufficientMemory, "Insufficient memory"},
    {kInvalidPointer, "Invalid pointer specified"},
    {219, "Cannot duplicate file handle"},
    {kInvalidParameter, "Invalid parameter"},
    {221, "Index file not open"},
    {222, "Corrupted index file"},
    {223, "Index version mismatch"},
    {224, "Cyclical relationship detected"},
    {225, "Exclusive Use() required"},
    {226, "BROWSE not active"},
    {227, "Insufficient disk space "},
    {kUnbalancedPushPop, "Unbalanced Push/Pop operation "},
    {239, "Missing colon in time"},
    {240, "Non-numeric character in time"},
    {241, "Invalid time specified"},
    {242, "Negative time specified"},
    {243, "TimeDiff result negative"},
    {254, "Toolkit internal error"},
    {1003, "Invalid memo address"},
    {1004, "Disk full"},
    {1005, "Memo file write error"},
    {1007, "Memo file is already open"},
    {1012, "Insufficient disk space to pack memo file"},
    {1017, "Cannot lock memo file"},
    {1018, "Cannot unlock memo file"},
    {1019, "Invalid memo operation: database not open or no memo field in database"},
    {1100, "Not a valid operation on Linked List"},
    {1101, "Virtual File Manager Unit not Linked in"},
    {1102, "Virtual File Memory Management Error"},
    {1103, "Invalid Operation "},
    {1200, "Record not locked"},
    {1201, "File not locked"},
    {1202, "Semaphore file error"},
    {kFileFormatNotSupported, "File format not supported"},
};

// Both ends belong to the block, which makes 97 numbers. A table entry inside it would win in
// ErrorText, because the table is searched first, but ErrorNumbers would then give that number
// twice.
constexpr uint16_t kFirstNetworkError = 1203;
constexpr uint16_t kLastNetworkError = 1299;

}  // namespace

// Gathers the table's numbers, then the network block, into a new list that belongs to the caller.
std::vector<uint16_t> ErrorNumbers() {
  std::vector<uint16_t> numbers;
  for (const auto& entry : kErrorTexts) numbers.push_back(entry.Code);
  for (uint16_t code = kFirstNetworkError; code <= kLastNetworkError; ++code)
    numbers.push_back(code);
  // The network numbers were appended last whatever their size, so the promised order comes from
  // this sort alone; new table entries may therefore stand anywhere. Repeated numbers are not
  // removed.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Searches the table from the top, entry by entry, so it does not depend on the order of the
// numbers. It has an answer for every code and never returns an empty string for an unknown one.
std::string ErrorText(uint16_t code) {
  for (const auto& entry : kErrorTexts) {
    if (entry.Code == code) return entry.Text;
  }
  // Reached only when the table has no entry: 1250 ends here as "Network Error".
  if (code >= kFirstNetworkError && code <= kLastNetworkError) return "Network Error";
  return "Undefined error";
}

}  // namespace errors
