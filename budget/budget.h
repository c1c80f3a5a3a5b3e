#pragma once
// The budget library (PLANLIB): budget versions with their lines, and the employees' available
// hours per year, category and month. The frame, the employee browse and the assignment browses
// reach TBLBUDVER, TBLBUDLIN and TBLDISTIM by name; the windows take their context from the scratch
// globals GLO:TMP_GUID (a version), GLO:TMP_ID (an employee or a year), GLO:TMP_ID_1 (an
// assignment or a year) and GLO:TMP_S5_1 ("Kopi"), each read and cleared at once.
//
// The forms take GlobalRequest (1 insert, 2 change, 3 delete) with the record in the table's
// buffer and answer GlobalResponse (1 completed, 2 cancelled); the browses and forms run on the
// caller's thread. Every check and the write it allows are one write transaction.

#include <functional>

namespace rv::storage {
class Table;
}

namespace rvbudget {

// "MainBud": the library's own frame, working as the employee of [MainBud] Ansatt.
void MAINBUD();

// "Budsjetter" and the version form (a copy with GLO:TMP_S5_1 = "Kopi", its lines with it).
void TBLBUDVER();
void UPDATEBUDVER();

// The lines of a version (GLO:TMP_GUID), of an employee (GLO:TMP_ID) or of an assignment
// (GLO:TMP_ID_1), and the line form.
void TBLBUDLIN();
void UPDATEBUDLIN();

// "Disponible timer": one employee's available hours of one year, the form of one category, and
// "Hent disponible timer" (GLO:TMP_ID the employee, GLO:TMP_ID_1 the year to fill).
void TBLDISTIM();
void UPDATEDISTIM();
void COPYDTIWIN();

// "Masseendring budsjettlinjer": the lines of the version GLO:TMP_GUID (of the employee GLO:TMP_ID or
// the assignment GLO:TMP_ID_1 when the lines browse shows one) deleted or changed in bulk.
void ENDRE_BULWIN();
// "Hente budsjettgrunnlag": new lines of the version GLO:TMP_GUID from another version's lines or from
// the registered time, through a basis list.
void HENT_BULWIN();

// "Budsjettrapporter": the version GLO:TMP_GUID, the person GLO:TMP_ID and the assignment GLO:TMP_ID_1
// preselected; the budget list (RAPBUL1) and the grouped reports of the basis (RAPBULGRUNNLAG) print
// the selection of the window on the same thread.
void RAPBULWIN();
void RAPBUL1();
void RAPBULGRUNNLAG();

// "Rapport disponible timer": the year GLO:TMP_ID; "Disponible timer" (DISRAP1) and
// "Disponible/registrerte timer" (DISRAP2) print the rows the window collected on the same thread.
void DISRAPWIN();
void DISRAP1();
void DISRAP2();

// What adds one row of a copy (a copied version's line, a fetched category of available hours):
// addWithFreshId, unless a test puts another in its place (nullptr: back to it) to see that a copy
// that fails half-way leaves nothing.
using CopyAdd = int (*)(rv::storage::Table& table, int idKey, const std::function<void()>& setId);
void setCopyAdd(CopyAdd add);
// Likewise what writes back (remove false) or deletes (remove true) one line of a run: put or erase.
using RowWriter = int (*)(rv::storage::Table& table, bool remove);
void setRowWriter(RowWriter writer);

}  // namespace rvbudget
