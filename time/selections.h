#pragma once
// RV-TIME's selection lists, each a browse declaration in select mode: the entry forms call them
// on their own thread with GlobalRequest 4 and read the answer (GlobalResponse) and the chosen
// record in the table's buffer.

namespace rvforms {
struct BrowseDecl;
}

namespace rvtime {

const rvforms::BrowseDecl& customerAssignments();  // VELGKUNOPPDRAG: the active assignments of TIME.GLO_Kunde
const rvforms::BrowseDecl& activeCustomers();      // VELGKUNDE
const rvforms::BrowseDecl& expenseKinds();         // VELGUTLART: the active activities of type "M"
const rvforms::BrowseDecl& timeActivities();       // VELGTIMEART: the active activities of type "T"
const rvforms::BrowseDecl& assignmentActivities(); // VELGOPPART: the active activities of TIME.GLO_Oppdrag

void VELGKUNOPPDRAG();
void VELGKUNDE();
void VELGUTLART();
void VELGTIMEART();
void VELGOPPART();

}  // namespace rvtime
