#pragma once
// The system settings window and the user settings window, started by the frame by name.

namespace rvframe {

// "Systemopplysninger": the firm record, the office-wide keys of the system INI and the last
// closed time-payout period. Runs on the calling thread; returns when the window closes.
void WINSYST();

// "Brukerinstillinger for <name>": the logged-in user's own settings in the employee section of
// the system INI and in the per-user INI.
void BRUKERWIN();

}  // namespace rvframe
