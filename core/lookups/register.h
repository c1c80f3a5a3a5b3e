#pragma once
// The procedures of the shared lookup and settings library, by name.

namespace rvlookup {

// Registers CCT_MAILSIGNATURWIN (with the codes "MAILSIGN" and blank), once at program start.
void registerProcedures();

}  // namespace rvlookup
