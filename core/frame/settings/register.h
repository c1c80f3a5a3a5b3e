#pragma once
// The settings windows of the frame, by name.

namespace rvframe::settings {

// Registers WINSYST and BRUKERWIN, once at program start.
void registerProcedures();

}  // namespace rvframe::settings
