#pragma once
// The auxiliaries' procedures, by name.

namespace rvauxiliaries {

// Registers, once at program start, SELECT_VARE by its name, and with it its browse declaration.
void registerProcedures();

}  // namespace rvauxiliaries
