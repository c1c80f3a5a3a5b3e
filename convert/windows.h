#pragma once
// The conversion program's windows: the start window StartWin with its question, the step window
// that shows the backup and the copy (its step text, counters and progress bar), and the finish
// window; every window carries the program's title.

#include <string>

namespace rvconvert {

inline constexpr const char* kTitle = "Konvertering av Revikon database fra versjon 2.4 og 2.5 til versjon 3";

// The start window over the working folder: "OK" runs the conversion, "Avbryt" asks first.
void StartWin();

// Registers StartWin by name.
void registerProcedures();

}  // namespace rvconvert
