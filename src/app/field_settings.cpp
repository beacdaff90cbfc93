#include "app/field_settings.h"

void FieldSettingsScreen() {
  // The screen comes with the settings work; until then the choice leads back to the menu.
}
