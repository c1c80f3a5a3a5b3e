#pragma once
// The employee register's procedures, by name.

namespace rvemployees {

// Registers, once at program start, the employee browse and card by their names, and with them
// their browse and form declarations, each resolved against the dictionary.
void registerProcedures();

}  // namespace rvemployees
