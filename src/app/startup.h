#pragma once

// The start-up sequence: version, title line, loading notice, service settings, first-run
// creation of directories and tables, help.
void StartUp();
