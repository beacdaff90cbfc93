/*
 * Two constant tables describe the global settings and the questionnaire rows, and small functions
 * derive bounds, checks and stored values from them. A row's MaxLength decides everything about
 * its requirement: above 0 it is a minimum length, at 0 a yes or no. Nothing here keeps state;
 * only CheckedLogPath changes its argument.
 */
#include "app/settings_rules.h"

#include <algorithm>

#include "forms/field_checks.h"
#include "forms/get_table.h"
#include "menu/utility.h"

namespace {

// The free-text answers: 24 characters, and 25 for the caller's BBS.
constexpr const char* kNameSample = "xxxxxxxxxxxxxxxxxxxxxxxx";
constexpr const char* kBbsSample = "xxxxxxxxxxxxxxxxxxxxxxxxx";

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

const GlobalSetting kGlobalSettings[kGlobalSettingCount] = {
    {"ulogpath", " Path to USERLOG.BBS:", 9, "Path to USERLOG.BBS", kLogPathWidth, "@!", nullptr,
     nullptr, nullptr},
    {"priv", "  Upgrade Priv Level:", 10, "Boost user to this level after registration [0-255].", 3,
     "@K", &GlobalRec::PRIV, "0", "255"},
    {"afield", "          Auth Field:", 11,
     "Set authorization flag in this field after registration [0-4].", 1, "@K", &GlobalRec::AFIELD,
     "0", "4"},
    {"aflag", "           Auth Flag:", 12,
     "Authorization flag number to set after registration [0-8].", 1, "@K", &GlobalRec::AFLAG, "0",
     "8"},
};

const QuestionnaireRow kQuestionnaireRows[kQuestionnaireRowCount] = {
    {'A', "x", 0},
    {'B', "xx/xx/xx", 0},
    {'C', "(###) ###-####", 0},
    {'D', "(###) ###-####", 0},
    {'E', "(###) ###-####", 0},
    {'F', kNameSample, 24},
    {'G', kNameSample, 24},
    {'H', kNameSample, 24},
    {'I', kNameSample, 24},
    {'J', kBbsSample, 25},
    {'K', "(###) ###-####", 0},
};

// Rows count from 1, so 1 is A and 11 is K; `i` is not checked.
const QuestionnaireRow& QuestionnaireRowAt(int i) {
  return kQuestionnaireRows[i - 1];
}

bool IsLengthRow(int i) {
  return QuestionnaireRowAt(i).MaxLength > 0;
}

std::string LengthLow() {
  return "0";
}

std::string LengthHigh(int i) {
  return std::to_string(QuestionnaireRowAt(i).MaxLength);
}

bool CheckedLogPath(std::string& text) {
  std::string path = Trimmed(text);
  int n = LastNonBlank(path);
  bool ok = true;
  // A path that fills the whole width has no room for an added backslash, so it must bring its own
  // or is refused. An empty one skips both tests and passes as blanks.
  if (n >= 1 && n < kLogPathWidth && path.back() != '\\') path += '\\';
  if (n == kLogPathWidth && path.back() != '\\') ok = false;
  // Pads to the field's width but never cuts; the caller's text is replaced even on refusal.
  path.resize(std::max(path.size(), static_cast<size_t>(kLogPathWidth)), ' ');
  text = path;
  return ok;
}

bool UpperCasedPicture(const GlobalSetting& setting) {
  return std::string(setting.Picture) == "@!";
}

bool InSettingRange(const char* low, const char* high, const std::string& text) {
  // The form's own check, on a field declared as the screens declare their numbers.
  GetEntry field;
  field.Type = FieldType::LongInt;
  field.HasRange = true;
  field.RangeLow = low;
  field.RangeHigh = high;
  return InRange(field, text);
}

// A hidden row stores 0 whatever else is given. Shown, row F (6) with minLength 5 stores 5,
// ignoring `requiredYes`; row A with yes stores 1.
int32_t StoredRequirement(int i, bool active, bool requiredYes, int32_t minLength) {
  if (!active) return 0;
  if (IsLengthRow(i)) return minLength;
  return requiredYes ? 1 : 0;
}

// Meant for yes/no rows: in a length row, 1 is a minimum of one character.
bool RequirementIsYes(int32_t stored) {
  return stored == 1;
}
