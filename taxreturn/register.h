#pragma once
// The tax-return program's procedures by name, with their declarations.

namespace rvselv {

void registerProcedures();

}  // namespace rvselv
