#pragma once
// The auxiliaries' procedures, by name.

namespace rvauxiliaries {

// Registers, once at program start, SELECT_VARE, TBLOPPTYPE and TBLOPPKAT by their names, and with
// them their browse declarations.
void registerProcedures();

}  // namespace rvauxiliaries
