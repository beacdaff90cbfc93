#pragma once

// The Global Settings screen: the user log's directory, the privilege level and the
// authorisation field and flag. Leaves the screen as it found it.
void GlobalSettingsScreen();
