#include "forms/real_fields.h"

#include <algorithm>

#include "forms/conversions.h"
#include "forms/country.h"
#include "forms/field_cursor.h"
#include "forms/field_display.h"
#include "forms/formatting.h"
#include "forms/forms_state.h"

namespace forms {

namespace {
std::string& Text() {
  return Forms().EditBuffer;
}

std::string Trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Position (from 1) of the decimal point in the template; 0 without decimals.
int DecimalPosition(const GetEntry& f) {
  if (f.Decimals <= 0) return 0;
  size_t p = f.Template.find(Country().DecimalPoint);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

int Decimals(const GetEntry& f) {
  return f.Type == FieldType::Real ? std::max<int>(f.Decimals, 0) : 0;
}

// The number written back in the field's length; a number too long for it shows as
// asterisks, as a value that does not fit always does.
void WriteNumber(const GetEntry& f, double value) {
  int length = FieldLength(f);
  std::string text = RealToText(value, length, Decimals(f));
  if (static_cast<int>(text.size()) > length) text.assign(static_cast<size_t>(length), '*');
  Text() = text;
  FitToField(f);
}
}  // namespace

bool RealAcceptsDecimalPoint(const GetEntry& f) {
  if (f.Decimals <= 0) return false;
  return CursorIndex(f) - 1 <= DecimalPosition(f);
}

bool RealAcceptsMinus(const GetEntry& f) {
  int i = CursorIndex(f);
  int p = DecimalPosition(f);
  if (p != 0 && i > p) return false;
  size_t minus = Text().find('-');
  int firstMinus = minus == std::string::npos ? 0 : static_cast<int>(minus) + 1;
  return i - 1 <= firstMinus;
}

void AfterDecimalPoint(const GetEntry& f) {
  const std::string& text = Text();
  std::string whole = Trimmed(text.substr(0, text.find(Country().DecimalPoint)));
  double value = TextToReal(whole);
  WriteNumber(f, value);
  // "-." keeps its sign although its value is 0, so "-0.5" can be typed from the left.
  if (!whole.empty() && whole[0] == '-' && value == 0 && f.Decimals >= 1) {
    size_t point = Text().find(Country().DecimalPoint);
    if (point != std::string::npos && point > 0) Text()[point - 1] = '-';
  }
  RedrawField(f);
  Forms().Cursor = f.EndCol - f.Decimals;
}

void RealignNumber(const GetEntry& f, bool wholeText, int screenCursor) {
  std::string number = Text();
  if (!wholeText) {
    int count = std::clamp(screenCursor - f.GetCol, 0, static_cast<int>(number.size()));
    number = Trimmed(number.substr(0, static_cast<size_t>(count)));
  }
  WriteNumber(f, TextToReal(number));
  RedrawField(f);
}

}  // namespace forms
