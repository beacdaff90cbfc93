#include "forms/picture.h"

#include <new>

#include "errors/errors.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "platform/storage/ascii_case.h"
#include "screen/console_ops.h"

namespace forms {

namespace {

// Function letters that act instead of building a template.
bool IsFunctionLetter(uint8_t c) {
  c = platform::AsciiUpper(c);
  return c == 'E' || c == 'K' || c == 'M' || c == 'R' || c == 'Z';
}

// Date, Time and Real GETs keep the template SayGet gave them; the picture can only mark
// a five-character time as hours and minutes, or make a zero Real show as blanks.
void FixedTemplatePicture(GetEntry& g, const std::string& picture) {
  if (g.Type == FieldType::Time && !picture.empty() && platform::AsciiUpper(picture[0]) == 'H')
    g.Decimals = 1;
  if (g.Type == FieldType::Real && picture.size() >= 2 && platform::AsciiUpper(picture[1]) == 'Z')
    g.FunctionChar = 'Z';
}

// "@c" and "@c template". The template's extent decides the field's last column, except
// for a list of choices, whose text is longer than the field.
void FunctionPicture(GetEntry& g, const std::string& picture) {
  uint8_t c = static_cast<uint8_t>(picture[1]);
  if (!IsFunctionLetter(c)) {
    g.Template.assign(g.Width, static_cast<char>(c));
    g.EndCol = g.GetCol + g.Width - 1;
  }
  g.FunctionChar = c;
  if (platform::AsciiUpper(c) == 'R') g.Required = true;
  if (picture.size() >= 3) {
    g.Template = picture.substr(3);
    if (c != 'M') g.EndCol = g.GetCol + static_cast<int>(g.Template.size()) - 1;
  }
}

void PlainPicture(GetEntry& g, const std::string& picture) {
  g.Template = picture;  // for a Memo GET, the memo editor's title
  if (g.Type != FieldType::Memo) g.EndCol = g.GetCol + static_cast<int>(picture.size()) - 1;
}

}  // namespace

void SetPicture(GetEntry& g, const std::string& given) {
  if (g.Type == FieldType::Date || g.Type == FieldType::Time || g.Type == FieldType::Real) {
    FixedTemplatePicture(g, given);
  } else {
    g.Template.clear();
    g.Template.shrink_to_fit();
    const uint8_t oldFunction = g.FunctionChar;
    const int oldEndCol = g.EndCol;
    const bool oldRequired = g.Required;
    try {
      std::string picture = given.substr(0, 255);
      if (picture.size() >= 2 && picture[0] == '@' && platform::AsciiUpper(picture[1]) == 'M') {
        picture[1] = 'M';
        picture.erase(picture.find_last_not_of(' ') + 1);
        picture += ';';
      }
      if (picture.size() >= 2 && picture[0] == '@' && g.Type != FieldType::Memo)
        FunctionPicture(g, picture);
      else if (picture != "@" || g.Type == FieldType::Memo)
        PlainPicture(g, picture);
    } catch (const std::bad_alloc&) {
      g.Template.clear();
      g.FunctionChar = oldFunction;
      g.EndCol = oldEndCol;
      g.Required = oldRequired;
      screen::GotoXY(g.SayCol, g.Row);
      return errors::RaiseError(kInsufficientMemory, "[PICTURE]");
    }
  }
}

void Picture(const std::string& given) {
  GetEntry* last = LastGet();
  if (last == nullptr) return;
  SetPicture(*last, given);
  if (last->FunctionChar == 'Z') ShowGet(last->Ordinal, false);
}

}  // namespace forms
