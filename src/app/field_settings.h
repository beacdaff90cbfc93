#pragma once

// The Field Settings screen: labels, visibility and required answers of the eleven
// questionnaire fields. Leaves the screen as it found it.
void FieldSettingsScreen();
