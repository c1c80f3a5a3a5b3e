#pragma once
// The procedures of RV-FAKT, registered by name.

namespace rvfakt {
void registerProcedures();
}
