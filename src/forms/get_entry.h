// The GET records: one declared form field (GetEntry), the variable it is bound to, its
// type, and the table of the GETs of one level.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace forms {

// What kind of variable a GET edits, by its one-byte code.
enum class FieldType : uint8_t {
  Undefined = 0,  // refused by SayGet
  Logical = 1,    // bool
  Byte = 2,       // uint8_t
  Char = 3,       // char
  Date = 4,       // std::string of 8 characters in the country's order
  Time = 5,       // std::string of 5 or 8 characters
  Real = 6,       // double
  String = 7,     // std::string
  Word = 8,       // uint16_t
  Integer = 9,    // int16_t
  ShortInt = 10,  // int8_t
  LongInt = 11,   // int32_t
  Memo = 12,      // MemoRef
  ShowOnly = 13,  // std::string, shown and visited but never changed by typing
  Password = 14,  // std::string, shown as asterisks
};

constexpr int kMaxGets = 128;      // GETs of one level
constexpr int kMaxGetLevels = 6;   // nested levels
constexpr int kMaxRangeText = 14;  // characters of a range bound
constexpr uint8_t kNoFunction = 0xFF;

// A memo GET's variable: a 32-bit reference to a memo text, 0 when there is none.
struct MemoRef {
  int32_t Ref = 0;
};

// The caller's variable a GET is bound to. Each alternative is a pointer to one of the
// variable types above; which FieldTypes it may serve is checked at declaration.
using GetValue = std::variant<std::monostate, bool*, uint8_t*, char*, std::string*, uint16_t*,
                              int16_t*, int8_t*, int32_t*, double*, MemoRef*>;

// The C++ types a GET can be bound to.
template <typename T>
concept GetVariable = std::same_as<T, bool> || std::same_as<T, uint8_t> || std::same_as<T, char> ||
    std::same_as<T, std::string> || std::same_as<T, uint16_t> || std::same_as<T, int16_t> ||
    std::same_as<T, int8_t> || std::same_as<T, int32_t> || std::same_as<T, double> ||
    std::same_as<T, MemoRef>;

// The types whose field holds a number: Byte, Real, Word, Integer, ShortInt, LongInt.
constexpr bool IsNumericType(FieldType type) {
  switch (type) {
    case FieldType::Byte:
    case FieldType::Real:
    case FieldType::Word:
    case FieldType::Integer:
    case FieldType::ShortInt:
    case FieldType::LongInt:
      return true;
    default:
      return false;
  }
}

// A procedure without arguments installed by the caller: a hint or valid procedure. It
// learns about the field through the shared form-entry state (forms_state.h).
using FormProc = void (*)();

// One declared GET.
struct GetEntry {
  std::string SayText;   // the label, up to 255 characters
  std::string Template;  // picture template; empty when the GET has none
  uint8_t FunctionChar = kNoFunction;
  uint8_t NormalAttr = 0;  // colours in force at declaration
  uint8_t EnhancedAttr = 0;
  int Row = 0;     // row of label and field, relative to the text window
  int SayCol = 0;  // column of the label
  int GetCol = 0;  // first column of the field
  GetValue Value;  // the caller's variable, which must outlive the form
  int EndCol = 0;  // last column of the field; may exceed 80 (the field wraps)
  // Real: decimals. String: non-zero trims blanks when stored. Date: 64 lets '?' stand in
  // digit positions. Time: 1 makes a five-character time hours and minutes.
  int8_t Decimals = 0;
  bool Required = false;
  bool HasRange = false;
  std::string RangeLow;   // at most 14 characters
  std::string RangeHigh;  // at most 14 characters
  FieldType Type = FieldType::Undefined;
  FormProc ValidProc = nullptr;
  int Ordinal = 0;  // place in its table, from 1
  int Width = 0;    // characters of the field

  bool HasTemplate() const { return !Template.empty(); }
};

// The GETs of one level: slots 1 to Count are in use.
struct GetTable {
  std::array<std::unique_ptr<GetEntry>, kMaxGets> Slots;
  int Count = 0;

  // GET number n, from 1; n must lie in 1..Count.
  GetEntry& Get(int n) { return *Slots[n - 1]; }
  const GetEntry& Get(int n) const { return *Slots[n - 1]; }
};

}  // namespace forms
