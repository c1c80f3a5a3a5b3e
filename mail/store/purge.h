#pragma once
// Emptying the user's mail store (EMPTYALLMAILWIN).

#include <string>
#include <vector>

namespace rvmail {

// "Tømmer e-post": empties the logged-in user's store. Asks nothing (the user settings window has
// asked twice). While the small window shows "Vennligst vent..." with the busy cursor it lists the
// files of EML/ and AQ/ of the user's folder (the files DIR_FILES lists: those the user may write),
// deletes every row of MailQ and AttachmentQ in one transaction, and then the listed files, the
// last in name order first. TMP/ and the mail server are not touched. The rows go first so that a
// process killed half-way leaves either the whole store or no row at all, and never a row whose
// file is gone; the files a killed run left are found by the next purge (and no receiving run
// gives their GUIDs out again). A failure of the rows is told and deletes no file.
void EMPTYALLMAILWIN();

// The files the purge removes, in the order it removes them.
std::vector<std::string> purgeList();

}  // namespace rvmail
