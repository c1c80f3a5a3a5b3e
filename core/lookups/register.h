#pragma once
// The procedures of the shared lookup and settings library, by name.

namespace rvlookup {

// Registers CCT_MAILSIGNATURWIN (with the codes "MAILSIGN" and blank), the postal-place and the
// municipality lists and forms with their declarations, the settings windows, the pickers and
// the file procedures (FILERENAMEWIN and DIR_FILES by name take their path from GLO:TMP_CS255),
// once at program start.
void registerProcedures();

}  // namespace rvlookup
