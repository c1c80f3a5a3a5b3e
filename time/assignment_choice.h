#pragma once
// VELGOPPDRAG1, "Kun aktive vises": the time entry form's choice of an assignment among the active
// ones (all, or those the employee is responsible for), by short name, number, description, or by
// the sort name of any party of the assignment (the run's party table, parties.h). Two lists in one
// window: the assignments on the first three tabs, the parties on the fourth.
//
// Called with GlobalRequest 4 to choose; GlobalResponse is 1 when a row was chosen, else 2. On
// return OPP.OPPDRAGNR holds the assignment of the highlighted row of the list on the shown tab
// (0 when that list is empty); the rest of the buffer carries no promise.

namespace rvforms {
struct BrowseDecl;
}

namespace rvtime {

const rvforms::BrowseDecl& entryAssignments();  // tabs 1-3: the active assignments
const rvforms::BrowseDecl& entryParties();      // tab 4: the party table's rows of active assignments

void VELGOPPDRAG1();

}  // namespace rvtime
