// The form layer's start-up and shutdown, which sit above the state they set up: the GET
// table of level 1, the country, and the release of every level at the end.
#pragma once

namespace forms {

// Starts the form layer: level 1's table, SGNextField 0, ActiveFieldAttr 0, and the
// country found in the environment (country.h). Error 217 when the table cannot be had.
void StartForms();
// Releases the GETs of every level and sets the start-up cursor shape again.
void EndForms();

}  // namespace forms
