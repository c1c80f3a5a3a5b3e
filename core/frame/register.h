#pragma once
// The procedures of the frame itself, by name (its settings and staff modules register their own).

namespace rvframe {

// Registers OMWIN and START_MENY, once at program start.
void registerProcedures();

}  // namespace rvframe
