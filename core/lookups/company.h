#pragma once
// The user's company laid over the firm record held in memory (GLOP.F).

namespace rvlookup {

// Reads [License] CCN_ID of the employee's RV<n>.INI; when that company is in CCNNG, its name,
// addresses and numbers replace the firm record's in GLOP.F, and the system-wide "CCN" row of
// CCTTG gives its accounting numbers, giro numbers, export file and logo. The firm record on disk
// is never written.
void GET_CCNINFO(long employee);

}  // namespace rvlookup
