#pragma once
// The assignment register's procedures, by name.

namespace rvassignments {

// Registers, once at program start, the activity-area, activity and expense-kind registers, the
// activity selection and the assignment groups by their names, and with them the folder's browse
// and form declarations (declarations.h), each resolved against the dictionary. UPDART by name
// takes the kind of the record in the calling thread's ARTKART buffer ("T" when it has none).
void registerProcedures();

}  // namespace rvassignments
