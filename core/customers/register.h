#pragma once
// The customer register's procedures, by name.

namespace rvcustomers {

// Registers, once at program start, every procedure of the customer register by its name (the code
// tables and the print-outs), and with them its browse and form declarations, each resolved
// against the dictionary.
void registerProcedures();

}  // namespace rvcustomers
