#pragma once
// The start-up work done for an employee before the frame (or the employee form) relies on it:
// the mail accounts of the per-user INI moved into the employee's settings rows, and the logged-in
// user's budget rights loaded into GLO.User.

#include <string>
#include <string_view>

namespace rvlookup {

// The second reversible scrambler: the text up to its last non-blank character reversed, each of
// those characters combined by exclusive or with one key byte; the rest unchanged. The key is the
// system INI's [Default] ReversedScrambleKey (a byte value, default 31): it must be the one with
// which the installation's INI files were written.
std::string SCRAMBLE_REVERSED(std::string_view text);
unsigned char reversedScrambleKey();

// Moves the employee's [MAIL] account keys of RV<n>.INI into the CCTTG rows "MAILIN"/"POP3" and
// "MAILOUT"/"SMTP" (only with [MAIL] UseExtendedMail=1, and only rows that do not exist yet), and
// for the logged-in user sets GLO.User's budget rights from the "BUD" row.
void CHECKUSERSTARTUP(long employee);

}  // namespace rvlookup
