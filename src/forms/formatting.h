// How a GET's value becomes text and back: display texts, the edit buffer's text, and the
// template characters the field editors enforce. Pure conversion: nothing here draws (the
// field's drawing is field_display.h). The number conversions are in conversions.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/get_entry.h"

namespace forms {

// Template characters that stand for a typed character; every other one is a literal.
inline constexpr std::string_view Placeholders = "!#9ALXYax";
bool IsPlaceholder(uint8_t c);

// The text that shows g's value: exactly Width characters for the fixed-width types,
// asterisks when the value does not fit.
std::string DisplayText(const GetEntry& g);
// The text EditBuffer takes when g is entered: as DisplayText, but a Password in clear, a
// Real with its decimal point in place, and Width characters long.
std::string EditText(const GetEntry& g);
// Stores EditBuffer into g's variable as its type says; Memo and ShowOnly store nothing.
// A number field whose buffer still holds the asterisks of a value too wide for it (see
// HoldsOverflow) keeps its variable: the asterisks are no number anyone typed.
void BufferToField(const GetEntry& g);
// True when `text` is what a number field g shows of a value that does not fit it: Width
// asterisks, for a variable whose value is wider than the field. A table written by
// another tool may hold such a value in a column wider than the field.
bool HoldsOverflow(const GetEntry& g, const std::string& text);
// The value of a number field's variable; 0 for a field of any other type.
double HeldNumber(const GetEntry& g);
// A Password's screen form: one '*' per character before the trailing blanks, then blanks.
std::string PasswordMask(const std::string& text, int width);

// True when a typed character c may stand at a template position holding templateChar.
// In a Date GET whose Decimals is 64 a '?' may stand for a digit. Upper-casing of the
// accepted character is the editor's business.
bool TemplateAccepts(uint8_t templateChar, uint8_t c, const GetEntry& g);
// True for the letters the A template takes: A-Z, a-z and code page 437 letters.
bool IsTemplateLetter(uint8_t c);

}  // namespace forms
