// The Field Settings screen, its form of the eleven questionnaire rows, and its save.
#pragma once

#include <vector>

#include "app/app_state.h"
#include "forms/field_rules.h"

namespace app {

// The Field Settings screen: label, shown or not, and requirement of the eleven
// questionnaire fields of CTL\_FSET.DBF, edited in FieldRows and saved on YES.
void FieldSettingsScreen();
// The row letters A to K and the sample answers beside them.
void DrawFieldSamples();
// Copies between the open table and FieldRows / RequiredYes.
void LoadFieldRows();
void SaveFieldRows();
// The hint line of the form: what the field under the cursor means, on row 20.
void FieldHint();

// Screen row of questionnaire row i (1 to 11): groups A-E, F-I and J-K.
int FieldScreenRow(int i);

// The 33 fields of the form, three per questionnaire row A to K, bound to app's FieldRows
// and RequiredYes, in form order: "A.TEXT", "A.ACTIVE", "A.REQUIRED", "B.TEXT", and so
// on. The screen declares its form from them and checks them before it saves.
std::vector<forms::FieldRule> FieldSettingsRules(AppState& app);

}  // namespace app
