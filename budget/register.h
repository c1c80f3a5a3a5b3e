#pragma once
// The budget library's procedures, by name.

namespace rvbudget {

// Registers, once at program start, MAINBUD, TBLBUDVER, UPDATEBUDVER, TBLBUDLIN, UPDATEBUDLIN,
// TBLDISTIM, UPDATEDISTIM and COPYDTIWIN by their names, and with them the library's browse and
// form declarations (declarations.h), each resolved against the dictionary.
void registerProcedures();

}  // namespace rvbudget
