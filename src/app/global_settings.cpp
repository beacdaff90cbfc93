#include "app/global_settings.h"

void GlobalSettingsScreen() {
  // The screen comes with the settings work; until then the choice leads back to the menu.
}
