#pragma once
// The name register's procedures, by name.

namespace rvobjects {

// Registers, once at program start, the name register's procedures by their names, and with them
// their browse and form declarations.
void registerProcedures();

}  // namespace rvobjects
