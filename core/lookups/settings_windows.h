#pragma once
// The settings windows of the installation-wide rows of CCTTG: the outside SQL connections, the
// SMS gateway account and the factoring export. Each takes no arguments, runs on the caller's
// thread and leaves its result in the rows (settings_rows.h).
//
// They share one declaration (RowsWindow): entries bound to the rows' slices, the checks of OK in
// their order (a missing value told under "MELDING" with the focus put in its field, a warning
// under "ADVARSEL" that goes on), and the save of every row in one transaction. A save that fails
// is told and the window stays open with the user's input.

namespace rvlookup {

void CCT_SQLWIN();
void CCT_SMSWIN();
void CCT_FACTORINGWIN();

}  // namespace rvlookup
