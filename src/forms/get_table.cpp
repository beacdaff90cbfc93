#include "forms/get_table.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "errors/errors.h"
#include "forms/conversions.h"
#include "forms/country.h"
#include "forms/formatting.h"
#include "forms/forms_state.h"
#include "platform/help/help_context.h"
#include "screen/console_ops.h"
#include "screen/screen_state.h"
#include "screen/video.h"

namespace forms {

namespace {

constexpr size_t kMaxText = 255;

// The C++ type each FieldType's variable has; Undefined has none.
bool Fits(const GetValue& value, FieldType type) {
  // The match is exact, with no widening: an int16_t* serves Integer but not Word. Codes outside
  // the enum reach the default and are refused.
  switch (type) {
    case FieldType::Logical:
      return std::holds_alternative<bool*>(value);
    case FieldType::Byte:
      return std::holds_alternative<uint8_t*>(value);
    case FieldType::Char:
      return std::holds_alternative<char*>(value);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::String:
    case FieldType::ShowOnly:
    case FieldType::Password:
      return std::holds_alternative<std::string*>(value);
    case FieldType::Word:
      return std::holds_alternative<uint16_t*>(value);
    case FieldType::Integer:
      return std::holds_alternative<int16_t*>(value);
    case FieldType::ShortInt:
      return std::holds_alternative<int8_t*>(value);
    case FieldType::LongInt:
      return std::holds_alternative<int32_t*>(value);
    case FieldType::Real:
      return std::holds_alternative<double*>(value);
    case FieldType::Memo:
      return std::holds_alternative<MemoRef*>(value);
    default:
      return false;
  }
}

bool IsNull(const GetValue& value) {
  return std::visit(
      [](auto p) {
        // The empty variant has no pointer to compare, so it is settled at compile time and counts
        // as null.
        if constexpr (std::is_same_v<decltype(p), std::monostate>)
          return true;
        else
          return p == nullptr;
      },
      value);
}

// The automatic range of an integer GET, by its width: the bounds a field of that many
// characters can show, up to what the variable holds. Widths below `from` get none.
struct AutoRange {
  FieldType Type;
  int DefaultWidth;
  int From;         // narrowest width with a range
  int Full;         // width from which the full range applies
  const char* Low;  // full range
  const char* High;
  const char* NarrowLow;   // at widths From..Full-1; nullptr: nines of the width
  const char* NarrowHigh;  // nullptr: nines of the width
};

// A minus sign takes a column, so the narrow low bound has one nine fewer than the width: Integer
// at width 5 runs from -9999 to 32767. Word at width 4 has no narrow high text and gets "9999";
// Integer at width 4 gets no range.
const AutoRange kAutoRanges[] = {
    {FieldType::Byte, 3, 2, 3, "0", "255", "0", "99"},
    {FieldType::ShortInt, 3, 3, 4, "-128", "127", "-99", "127"},
    {FieldType::Word, 5, 2, 5, "0", "65535", "0", nullptr},
    {FieldType::Integer, 6, 5, 6, "-32768", "32767", "-9999", "32767"},
    {FieldType::LongInt, 11, 10, 11, "-2147483648", "2147483647", "-999999999", "2147483647"},
};

void SetIntegerWidthAndRange(GetEntry& g, const AutoRange& r, int width) {
  g.Width = width == 0 ? r.DefaultWidth : width;
  if (g.Width < r.From) return;
  g.HasRange = true;
  if (g.Width >= r.Full) {
    g.RangeLow = r.Low;
    g.RangeHigh = r.High;
  } else {
    g.RangeLow = r.NarrowLow;
    g.RangeHigh = r.NarrowHigh ? r.NarrowHigh : std::string(g.Width, '9');
  }
}

void SetWidthByType(GetEntry& g, int width) {
  // Integer types finish here. The rest go by the switch, where Logical and Char keep the width of
  // 1 that FillGetEntry set beforehand.
  for (const AutoRange& r : kAutoRanges)
    if (r.Type == g.Type) return SetIntegerWidthAndRange(g, r, width);
  switch (g.Type) {
    case FieldType::Real:
      g.Width = width;
      g.Template.assign(width, '#');
      // Width 8 with 2 decimals gives "#####.##" where the point is a period. When the decimals
      // fill the whole width there is no room for a point and the template stays all '#'.
      if (g.Decimals >= 1 && width - g.Decimals >= 1)
        g.Template[width - g.Decimals - 1] = Country().DecimalPoint;
      break;
    case FieldType::String:
    case FieldType::ShowOnly:
    case FieldType::Password:
      // Width 0 takes the string's present length, at most 255, so an empty string gives a field
      // of width 0.
      g.Width = width != 0
                    ? width
                    : static_cast<int>(std::min(std::get<std::string*>(g.Value)->size(), kMaxText));
      break;
    case FieldType::Date:
      g.Width = 8;
      g.Template = DateTemplate();
      break;
    case FieldType::Time:
      g.Decimals = 0;
      g.Width = width == 5 ? 5 : 8;
      g.Template = width == 5 ? "99:99" : "99:99:99";
      break;
    case FieldType::Memo:
      g.Width = 4;
      break;
    default:  // Logical and Char
      break;
  }
}

// The text limits of the integer types, for clamping a Range. A clamped bound is shown in
// the range message as written here.
struct TypeLimits {
  FieldType Type;
  const char* Minimum;
  const char* Maximum;
};

const TypeLimits kTypeLimits[] = {
    {FieldType::Byte, "0", "255"},
    {FieldType::ShortInt, "-128", "127"},
    {FieldType::Word, "0", "65535"},
    {FieldType::Integer, "-32768", "32767"},
    {FieldType::LongInt, "-2,147,483,648", "2,147,483,647"},
};

const TypeLimits* LimitsOf(FieldType type) {
  for (const TypeLimits& limits : kTypeLimits)
    if (limits.Type == type) return &limits;
  return nullptr;
}

// A limit text read back as its number: its thousands commas are dropped first, whatever the
// country, since with a decimal comma TextToReal alone reads "2,147,483,647" as 2.147.
double LimitNumber(std::string_view limit) {
  std::string digits(limit);
  std::erase(digits, ',');
  return TextToReal(digits);
}

// Relies on the numeric order of the enum: codes 2 to 11 without Char leave out Logical, Memo,
// ShowOnly and Password.
bool TakesRange(FieldType type) {
  uint8_t code = static_cast<uint8_t>(type);
  return code >= 2 && code <= 11 && type != FieldType::Char;
}

bool Declarable(FieldType type) {
  uint8_t code = static_cast<uint8_t>(type);
  return code >= 1 && code <= 14 && type != FieldType::Memo;
}

}  // namespace

bool ValueFitsType(const GetValue& value, FieldType type) {
  return !IsNull(value) && Fits(value, type);
}

GetTable* CurrentTable() {
  FormsState& f = Forms();
  if (f.GetLevel < 1 || f.GetLevel > kMaxGetLevels) return nullptr;
  return f.Level().Table.get();
}

GetEntry* LastGet() {
  GetTable* table = CurrentTable();
  if (table == nullptr || table->Count == 0) return nullptr;
  return &table->Get(table->Count);
}

bool CanDeclare(FieldType type, const GetValue& value) {
  return type != FieldType::Memo && Declarable(type) && ValueFitsType(value, type);
}

void FillGetEntry(GetEntry& g, int x, int y, const std::string& sayText, GetValue value,
                  FieldType type, int width, int decimals) {
  g.SayText = sayText.substr(0, kMaxText);
  g.Row = y;
  g.SayCol = x;
  g.Type = type;
  g.Value = value;
  g.NormalAttr = screen::Screen().NormalAttr;
  g.EnhancedAttr = screen::Screen().EnhancedAttr;
  g.GetCol = x + static_cast<int>(g.SayText.size());
  g.Decimals = static_cast<int8_t>(std::clamp(decimals, 0, 255));
  g.Width = 1;
  SetWidthByType(g, std::clamp(width, 0, 255));
  g.EndCol = g.GetCol + g.Width - 1;
}

void SayGet(int x, int y, const std::string& sayText, GetValue value, FieldType type, int width,
            int decimals) {
  if (Forms().GetLevel > kMaxGetLevels) return screen::Say(x, y, "SayGet nesting limit exceeded");
  GetTable* table = CurrentTable();
  if (table == nullptr) return;
  if (table->Count == kMaxGets) return screen::Say(x, y, "Too many GETs");
  // No memo editor comes with the system, so a memo field could never be edited.
  if (type == FieldType::Memo)
    return errors::RaiseError(kInvalidParameter, "Memo unit not linked into program. [SayGet]");
  if (!Declarable(type))
    return errors::RaiseError(kInvalidParameter, "\"_UNDEFINED\" field type specified [SayGet]");
  if (!ValueFitsType(value, type))
    return errors::RaiseError(
        kInvalidParameter,
        "Variable does not fit field type " + std::to_string(static_cast<int>(type)) + " [SayGet]");

  std::unique_ptr<GetEntry> entry;
  try {
    entry = std::make_unique<GetEntry>();
    FillGetEntry(*entry, x, y, sayText, value, type, width, decimals);
    entry->Ordinal = table->Count + 1;
  } catch (const std::bad_alloc&) {
    screen::GotoXY(x, y);
    return errors::RaiseError(kInsufficientMemory, "[SayGet]");
  }
  int endCol = entry->EndCol;
  table->Slots[table->Count++] = std::move(entry);
  ShowGet(table->Count, false);
  if (endCol < 80) screen::GotoXY(endCol + 2, y);
}

void SetRange(GetEntry& g, const std::string& low, const std::string& high) {
  if (!TakesRange(g.Type)) return;
  g.HasRange = true;
  g.RangeLow = low.substr(0, kMaxRangeText);
  g.RangeHigh = high.substr(0, kMaxRangeText);
  const TypeLimits* limits = LimitsOf(g.Type);
  if (limits == nullptr) return;
  // Each bound is checked only against its own end of the type: "-5" to "300" on a Byte becomes
  // "0" to "255". Types without limits keep their texts as given.
  if (RangeBoundNumber(g, g.RangeLow) < LimitNumber(limits->Minimum)) g.RangeLow = limits->Minimum;
  if (RangeBoundNumber(g, g.RangeHigh) > LimitNumber(limits->Maximum))
    g.RangeHigh = limits->Maximum;
}

double RangeBoundNumber(const GetEntry& g, const std::string& bound) {
  const TypeLimits* limits = LimitsOf(g.Type);
  if (limits != nullptr && (bound == limits->Minimum || bound == limits->Maximum))
    return LimitNumber(bound);
  return TextToReal(bound);
}

void Range(const std::string& low, const std::string& high) {
  if (GetEntry* g = LastGet()) SetRange(*g, low, high);
}

void SetValidProc(FormProc proc) {
  if (GetEntry* g = LastGet()) g->ValidProc = proc;
}

void SetHintProc(FormProc proc) {
  // One hint procedure serves all levels, and ClearGets does not remove it.
  Forms().HintProc = proc;
}

void ShowGet(int n, bool form) {
  GetTable* table = CurrentTable();
  if (table == nullptr || n < 1 || n > table->Count) return;
  const GetEntry& g = table->Get(n);
  const screen::TextWindowRect& w = screen::Screen().Window;
  int row = w.Y1 + g.Row - 1;
  if (!form && !g.SayText.empty())
    screen::PutText(g.SayText, row, w.X1 + g.SayCol - 1, g.NormalAttr);
  screen::PutText(DisplayText(g), row, w.X1 + g.GetCol - 1, form ? g.EnhancedAttr : g.NormalAttr);
}

void ClearGets() {
  if (Forms().GetLevel > kMaxGetLevels) return;
  if (GetTable* table = CurrentTable()) {
    for (int n = table->Count; n >= 1; --n) table->Slots[n - 1].reset();
    table->Count = 0;
  }
  // Reset even when the level has no table; CallHook saves the old value and restores it after its
  // own ClearGets.
  platform::Help().Get = 0;
}

}  // namespace forms
