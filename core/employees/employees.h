#pragma once
// The employee register: the employee browse (TBLANSATT), the employee card (UPDANSATT) with its
// documents and CV tabs. Each takes GlobalRequest and leaves GlobalResponse as every register does
// (data/forms), on its caller's thread.
//
// Employees are the office's users: the employee number is the login number. The card is the main
// writer of ANSKART; besides the record it keeps the employee's mail accounts (the settings rows
// MAILIN and MAILOUT) and the employee's keys of the system INI and of RV<n>.INI.

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvemployees {

// The stack of a window the register starts on a thread of its own.
inline constexpr int kThreadStack = 25000;

// The browse: one per process (the frame is told 1045 as it opens and 1046 as it closes).
void TBLANSATT();
void UPDANSATT();

// Their declarations, each built once.
const rvforms::BrowseDecl& employeeBrowse();
const rvforms::FormDecl& employeeCard();
const rvforms::BrowseDecl& cardDocuments();
const rvforms::BrowseDecl& cardCv();

}  // namespace rvemployees
