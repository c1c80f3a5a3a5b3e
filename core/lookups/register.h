#pragma once
// The procedures of the shared lookup and settings library, by name.

namespace rvlookup {

// Registers CCT_MAILSIGNATURWIN (with the codes "MAILSIGN" and blank), the postal-place and the
// municipality lists and forms with their declarations, once at program start.
void registerProcedures();

}  // namespace rvlookup
