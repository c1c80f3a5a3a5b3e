#pragma once
// The customer register's procedures, by name.

namespace rvcustomers {

// Registers, once at program start, every procedure of the customer register by its name (the code
// tables, the card with its contacts, the customer selection, the print-outs and the save of a new
// customer that the quick new-customer form calls), and with them its browse and form
// declarations, each resolved against the dictionary.
void registerProcedures();

}  // namespace rvcustomers
