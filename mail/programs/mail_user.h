#pragma once
// What the mail programs set up for the user whose start they took: the user's tables (MQ<n>,
// AQ<n>), the user's folder systmp/U<n>/ of the data folder, the per-user INI RV<n>.INI, and
// [Default] Language as the language of the data-access messages ("ENG" and "SWE" English, else
// Norwegian).

namespace rvmail {

// `makeFolders`: systmp/, the user's folder and its AQ/ and EML/ are made when missing (the user's
// own folders readable by the user only, as the login makes them).
void enterMailUser(long user, bool makeFolders);

}  // namespace rvmail
