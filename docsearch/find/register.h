#pragma once
// RVFIND's procedures by name.

namespace rvfind {
void registerProcedures();
}
