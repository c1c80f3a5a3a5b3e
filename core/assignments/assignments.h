#pragma once
// The assignment register: the assignments' list, form and selections, and its code tables:
// activity areas, activities and expense kinds, the activity selection and the assignment groups.
//
// The browses and forms take GlobalRequest and leave GlobalResponse as every register does
// (data/forms); they run on the caller's thread. The frame starts TBLAKT, TBLUTLAKT, TBLBRUDD and
// GRPTABELL by name, each on a thread of its own. They are registers of fixed information: adding,
// changing and deleting need the login's right to change fixed information (TILGFASTE).

namespace rvassignments {

// "Aktivitetsområder" and the form of one area.
void TBLBRUDD();
void UPDBRUDD();

// "Aktiviteter" (kind "T") and "Utleggsarter" (kind "M"): each list hands its kind to the form it
// opens, which gives a new record that kind and lays itself out by it. With GlobalRequest 4 Velg
// leaves the chosen record in the ARTKART buffer and its area in the BRUDDTXT buffer.
void TBLAKT();
void TBLUTLAKT();
void UPDART(char kind);

// "Aktiviteter" to choose one active activity of either kind, starting on time activities.
void SELECTARTKART();

// "Grupper oppdrag": the main groups beside the sub groups of the one selected, and their forms.
void GRPTABELL();
void HGRPFORM();
void UGRPFORM();

// The login's right to change fixed information.
bool mayChangeFixed();

// "Oversikt <assignments>": the assignments in eight orders, narrowed to one responsible or second
// responsible and to one status ([OPP] options, the user's stored choices), urgent ones in red; its
// Ny, Åpne and Slett call UPDOPPDRAG. The frame starts it on a thread of its own; it tells the
// frame (events 1029 and 1030) while it is open.
void TBLOPPDRAG();

// The assignment form, called on the caller's thread with GlobalRequest 1 (insert; with GLO.TMP_S20
// "Kopier oppdrag" a copy of the assignment in the buffer), 2 change, 3 delete, 6 view, and the
// assignment in the OPPDRAG buffer. It answers GlobalResponse 1 or 2 with the saved record in the
// buffer; GLO.TMP_GUID holds a completed copy's new number (else 0); after an insert
// rvframe::GLO_Kunde holds the new assignment's customer.
void UPDOPPDRAG();

// The assignment selections other registers call by name with GlobalRequest 4: VELGOPPDRAG3 the
// assignments of one status and responsible (or all) in three orders, opening at the buffer's
// description and number; VELGOPPDRAG the active assignments of the customer rvframe::GLO_VelgKunde,
// opening at the buffer's number. GlobalResponse 1 leaves the chosen assignment whole in the buffer.
void VELGOPPDRAG3();
void VELGOPPDRAG();

}  // namespace rvassignments
