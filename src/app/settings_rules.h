// What each setting of the two settings screens is and what it takes: where it is stored,
// its field, its range and its checks. The screens declare their forms from these tables
// and the settings commands check their values with the same functions, so the two can
// never disagree about a value.
#pragma once

#include <cstdint>
#include <string>

#include "app/control_records.h"

// One field of the Global Settings form, in form order.
struct GlobalSetting {
  const char* Key;    // its name for the settings commands
  const char* Label;  // at column 7, 21 characters
  int Row;            // screen row of label and field
  const char* Hint;   // at column 7, row 14
  int Width;          // of the field at column 29
  const char* Picture;
  // The number of GlobalRecord it edits, with its range; nullptr for the path.
  int32_t GlobalRec::*Number;
  const char* Low;
  const char* High;
};

inline constexpr int kGlobalSettingCount = 4;
extern const GlobalSetting kGlobalSettings[kGlobalSettingCount];
inline constexpr int kLogPathWidth = 45;

// One questionnaire row of the Field Settings form (record i of CTL\_FSET.DBF, i from 1).
struct QuestionnaireRow {
  char Letter;         // shown beside the row; its settings are named "a.text" and so on
  const char* Sample;  // the format of the answer, at column 27
  int MaxLength;       // the longest minimum length; 0 where the requirement is yes or no
};

inline constexpr int kQuestionnaireRowCount = 11;
extern const QuestionnaireRow kQuestionnaireRows[kQuestionnaireRowCount];
inline constexpr int kLabelWidth = 11;

// Questionnaire row i, from 1.
const QuestionnaireRow& QuestionnaireRowAt(int i);
// Rows whose requirement is a minimum length rather than yes or no.
bool IsLengthRow(int i);
// The range of row i's minimum length as the form takes it: "0" and "24" or "25".
std::string LengthLow();
std::string LengthHigh(int i);

// The path check of the path field: trims the blanks around the text, adds the final
// backslash where it has room, and pads it with blanks to 45 characters. False, with the
// text left so, for a full 45-character path that does not end in a backslash.
bool CheckedLogPath(std::string& text);
// The picture "@!" turns every character of the field to upper case as it is typed.
bool UpperCasedPicture(const GlobalSetting& setting);

// The range check the form makes when a number field is left, with the bounds low and high.
bool InSettingRange(const char* low, const char* high, const std::string& text);

// What record i keeps in REQUIRED: nothing for an inactive row, 1 or 0 for a yes/no row,
// else the minimum length.
int32_t StoredRequirement(int i, bool active, bool requiredYes, int32_t minLength);
// A yes/no requirement reads as yes only when its record holds exactly 1.
bool RequirementIsYes(int32_t stored);
