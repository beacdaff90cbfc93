/*
 * Converts between a GET's variable and the text of its field. ValueText picks the conversion by
 * the type of the variable in Value; DisplayText and EditText both start from it and then apply
 * the rules for overflow, passwords and blank zeros. BufferToField goes the other way and parses
 * the shared EditBuffer into the variable, again by its type. The template functions decide which
 * characters may stand in a column, and typing and rule checks both rely on them.
 */
#include "forms/formatting.h"

#include <algorithm>
#include <type_traits>

#include "forms/conversions.h"
#include "forms/country.h"
#include "forms/forms_state.h"
#include "screen/letter_case.h"

namespace forms {

namespace {

// The longest text stored into a string variable; what lies beyond is cut off.
constexpr size_t kMaxText = 255;

// A number too long for the width is returned whole, because MarkOverflow recognises overflow by
// the length: 1234 at width 3 stays four characters and then becomes "***".
std::string RightAligned(long long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// A text variable as its field shows it: padded, the template's literals in place (a list
// of choices has none), cut to the field.
std::string TextWithLiterals(const GetEntry& g, const std::string& value) {
  // Padding comes first so that literals beyond the end of the value find a place: "12" at width 5
  // with template 99:99 gives "12:  ". The final cut means a long text is shortened, not replaced
  // by asterisks.
  std::string text = value;
  if (static_cast<int>(text.size()) < g.Width) text.resize(g.Width, ' ');
  if (g.FunctionChar != 'M')
    for (size_t i = 0; i < g.Template.size() && i < text.size(); ++i)
      if (!IsPlaceholder(static_cast<uint8_t>(g.Template[i]))) text[i] = g.Template[i];
  if (static_cast<int>(text.size()) > g.Width) text.resize(g.Width);
  return text;
}

// The value of a variable as text before the overflow, password and zero rules.
struct ValueTextOf {
  const GetEntry& g;
  const CountrySettings& country;
  std::string operator()(std::monostate) const { return std::string(g.Width, ' '); }
  // The bool is the index: the first of LogicalChars stands for false, the second for true.
  std::string operator()(bool* v) const { return std::string(1, country.LogicalChars[*v]); }
  std::string operator()(char* v) const { return std::string(1, *v); }
  std::string operator()(double* v) const { return RealToText(*v, g.Width, g.Decimals); }
  std::string operator()(MemoRef* v) const { return v->Ref != 0 ? "MEMO" : "memo"; }
  std::string operator()(std::string* v) const { return TextWithLiterals(g, *v); }
  // Takes the integer types not listed above. Widening to long long makes the 8-bit ones print as
  // numbers, not as characters.
  template <typename Integer>
  std::string operator()(Integer* v) const {
    return RightAligned(static_cast<long long>(*v), g.Width);
  }
};

std::string ValueText(const GetEntry& g) {
  return std::visit(ValueTextOf{g, Country()}, g.Value);
}

// Width asterisks when the text does not fit.
void MarkOverflow(const GetEntry& g, std::string& text) {
  if (static_cast<int>(text.size()) > g.Width) text.assign(g.Width, '*');
}

// Judges the formatted text, not the variable, so what counts is the value as the field would show
// it.
bool ZeroShowsBlank(const GetEntry& g, const std::string& text) {
  return IsNumericType(g.Type) && g.FunctionChar == 'Z' && TextToReal(text) == 0;
}

// A zero byte is never a member, even if the set holds one.
bool Contains(const std::string& set, uint8_t c) {
  return c != 0 && set.find(static_cast<char>(c)) != std::string::npos;
}

// Stores an edit buffer into a variable of each type.
struct StoreInto {
  const GetEntry& g;
  const std::string& buffer;
  const CountrySettings& country;
  void operator()(std::monostate) const {}
  // A character in neither set, such as a blank that neither lists, leaves the variable as it was.
  // FalseChars is asked first and wins if both hold the character.
  void operator()(bool* v) const {
    if (buffer.empty()) return;
    uint8_t c = screen::UpCaseChar(static_cast<uint8_t>(buffer[0]));
    if (Contains(country.FalseChars, c))
      *v = false;
    else if (Contains(country.TrueChars, c))
      *v = true;
  }
  // Out-of-range numbers stop at the nearest bound: a parsed 300 is stored as 255, a parsed -5 as
  // 0.
  void operator()(uint8_t* v) const {
    *v = static_cast<uint8_t>(std::clamp<int>(TextToInt(buffer), 0, 255));
  }
  void operator()(int8_t* v) const {
    *v = static_cast<int8_t>(std::clamp<int32_t>(TextToLong(buffer), -128, 127));
  }
  void operator()(char* v) const {
    if (!buffer.empty()) *v = buffer[0];
  }
  void operator()(int16_t* v) const { *v = TextToInt(buffer); }
  // Keeps the low 16 bits and does not clamp like the 8-bit types: a parsed 65537 is stored as 1.
  void operator()(uint16_t* v) const {
    *v = static_cast<uint16_t>(static_cast<uint32_t>(TextToLong(buffer)) & 0xFFFF);
  }
  void operator()(int32_t* v) const { *v = TextToLong(buffer); }
  void operator()(double* v) const { *v = TextToReal(buffer); }
  // The buffer holds only the marker word for a memo, so there is nothing to store.
  void operator()(MemoRef*) const {}
  void operator()(std::string* v) const {
    if (g.Type == FieldType::ShowOnly) return;
    std::string text = buffer.substr(0, kMaxText);
    // In a String field, non-zero Decimals asks for blanks to be trimmed at both ends. For an
    // all-blank text the search finds nothing, and min turns that into erasing the whole text.
    if (g.Type == FieldType::String && g.Decimals != 0) {
      text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
      text.erase(text.find_last_not_of(' ') + 1);
    }
    *v = text;
  }
};

}  // namespace

bool IsPlaceholder(uint8_t c) {
  return c != 0 && Placeholders.find(static_cast<char>(c)) != std::string_view::npos;
}

// Blanks inside the text are masked, trailing ones are not: "ab c" at width 6 gives "****  ". The
// width only pads; a longer mask is not cut.
std::string PasswordMask(const std::string& text, int width) {
  size_t end = text.find_last_not_of(' ');
  std::string mask(end == std::string::npos ? 0 : end + 1, '*');
  if (static_cast<int>(mask.size()) < width) mask.resize(width, ' ');
  return mask;
}

std::string DisplayText(const GetEntry& g) {
  std::string text = ValueText(g);
  MarkOverflow(g, text);
  if (g.Type == FieldType::Password) text = PasswordMask(text, g.Width);
  if (ZeroShowsBlank(g, text)) text.assign(g.Width, ' ');
  return text;
}

// Unlike DisplayText this leaves a password readable, since the result is edited and stored back;
// the mask is applied when the buffer is drawn.
std::string EditText(const GetEntry& g) {
  std::string text = ValueText(g);
  MarkOverflow(g, text);
  // Width 8 with 2 decimals puts the point at position 6, leaving positions 7 and 8 for the
  // decimals.
  int point = g.Width - g.Decimals;  // from 1
  if (g.Type == FieldType::Real && g.Decimals >= 1 && point >= 1 &&
      point <= static_cast<int>(text.size()))
    text[point - 1] = Country().DecimalPoint;
  // Comes after the point is placed, so a blank zero loses its point as well.
  if (ZeroShowsBlank(g, text)) text.assign(g.Width, ' ');
  // Short texts such as a logical's single character are padded here to the full width.
  text.resize(std::max(g.Width, 0), ' ');
  return text;
}

void BufferToField(const GetEntry& g) {
  // Asterisks standing for a number that did not fit carry no value, so the variable keeps what it
  // has.
  if (HoldsOverflow(g, Forms().EditBuffer)) return;
  std::visit(StoreInto{g, Forms().EditBuffer, Country()}, g.Value);
}

// Asterisks alone are not enough; the variable's own text must be too long as well. A byte of 255
// at width 2 shows "**" and counts, while the same asterisks over a value of 7 do not.
bool HoldsOverflow(const GetEntry& g, const std::string& text) {
  if (!IsNumericType(g.Type) || g.Width <= 0) return false;
  std::string shown = text.substr(0, static_cast<size_t>(g.Width));
  return shown == std::string(static_cast<size_t>(g.Width), '*') &&
         static_cast<int>(ValueText(g).size()) > g.Width;
}

// Reads the variable itself, not the buffer. 8-bit integers count as numbers; bool and char are
// arithmetic in C++ too and have to be excluded by name. Everything else gives 0.
double HeldNumber(const GetEntry& g) {
  return std::visit(
      [](auto v) -> double {
        using P = decltype(v);
        if constexpr (std::is_pointer_v<P>) {
          using T = std::remove_pointer_t<P>;
          if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool> &&
                        !std::is_same_v<T, char>)
            return static_cast<double>(*v);
        }
        return 0;
      },
      g.Value);
}

// Above ASCII only two byte ranges count as letters; 155 to 159 and everything from 168 up are
// refused.
bool IsTemplateLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 154) ||
         (c >= 160 && c <= 167);
}

bool TemplateAccepts(uint8_t templateChar, uint8_t c, const GetEntry& g) {
  const CountrySettings& country = Country();
  bool digitOrBlank = (c >= '0' && c <= '9') || c == ' ';
  switch (templateChar) {
    case '9':
      // Only a Date entry whose Decimals is 64 lets a question mark stand in a digit's place.
      return digitOrBlank || (c == '?' && g.Type == FieldType::Date && g.Decimals == 64);
    case '#':
      return digitOrBlank || c == '-' || c == static_cast<uint8_t>(country.DecimalPoint);
    case 'A':
    case 'a':
      return IsTemplateLetter(c);
    case 'L':
      return Contains(country.LogicalInput, c);
    case 'Y':
      // Compared in upper case, so the small form of a listed capital passes too; UpperCasedAt
      // then has it stored as a capital.
      return Contains(country.LogicalChars, screen::UpCaseChar(c));
    case 'X':
    case 'x':
    case '!':
      return true;
    // A literal takes no character, not even its own, so the cursor has to step over it.
    default:
      return false;
  }
}

}  // namespace forms
