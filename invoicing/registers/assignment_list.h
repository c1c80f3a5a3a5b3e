#pragma once
// RV-FAKT's selection list of the active assignments, OPPDRAGVALG: by number, by text, the
// assignments of one customer (chosen through KUNVALG) and by short name. It only reads; a choice
// leaves the assignment in the OPPDRAG buffer and its customer in the KUNKART buffer.

namespace rvforms {
struct BrowseDecl;
}

namespace rvfakt {

const rvforms::BrowseDecl& assignmentList();

void OPPDRAGVALG();

}  // namespace rvfakt
