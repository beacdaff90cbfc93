// The Global Settings screen, its form of the door's global record, and its save.
#pragma once

#include <vector>

#include "app/control_records.h"
#include "forms/field_rules.h"

namespace app {

// The Global Settings screen: the user log path, the privilege level and the
// authorisation flag of CTL\_GSET.DBF, edited in its record buffer and saved on YES.
void GlobalSettingsScreen();
// Writes the record buffer over the record of the open CTL\_GSET.DBF, as YES saves it.
void SaveGlobalRecord();
// The hint line of the form: the text of the field under the cursor on row 14.
void GlobalHint();
// The valid procedure of the path field: trims the path, adds the final backslash where
// it has room, and refuses a full 45-character path that does not end in one.
void CheckLogPath();

// The four fields of the form, bound to `record`, in form order: ULOGPATH, PRIV, AFIELD,
// AFLAG. The screen declares its form from them and checks them before it saves.
std::vector<forms::FieldRule> GlobalRules(GlobalRec& record);

}  // namespace app
