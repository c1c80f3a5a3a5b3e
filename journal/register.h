#pragma once
// The journal library's procedures, by name.

namespace rvjournal {

// Registers, once at program start, the journal library's procedures by their names, and with them
// its browse and form declarations, each resolved against the dictionary.
void registerProcedures();

}  // namespace rvjournal
