#pragma once
// The auxiliaries' procedures, by name.

namespace rvauxiliaries {

// Registers, once at program start, the auxiliaries' procedures by their names (the text lines,
// the districts, a customer's access list, the quick new customer, the assignment types and
// categories), and with them their browse and form declarations.
void registerProcedures();

}  // namespace rvauxiliaries
