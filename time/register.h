#pragma once
// The procedures of RV-TIME, registered by name.

namespace rvtime {
void registerProcedures();
}
