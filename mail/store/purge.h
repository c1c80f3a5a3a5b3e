#pragma once
// Emptying the user's mail store (EMPTYALLMAILWIN).

#include <string>
#include <vector>

namespace rvmail {

// "Tømmer e-post": empties the logged-in user's store. Asks nothing (the user settings window has
// asked twice). While the small window shows "Vennligst vent..." with the busy cursor it lists the
// files of EML/ and AQ/ of the user's folder (the files DIR_FILES lists: those the user may write)
// and, in one transaction, deletes every row of MailQ and AttachmentQ and stages the listed files'
// removal (rv::storage::FileSteps), which is carried out after the commit, the last in name order
// first. A process killed at any moment leaves the whole store or, once the next start has carried
// out what is pending, none of it. TMP/ and the mail server are not touched. A failure of the rows
// is told and deletes no file.
void EMPTYALLMAILWIN();

// The files the purge removes, in the order it removes them.
std::vector<std::string> purgeList();

}  // namespace rvmail
