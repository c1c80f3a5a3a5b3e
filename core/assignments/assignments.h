#pragma once
// The assignment register: the assignments' list, form and selections, and its code tables:
// activity areas, activities and expense kinds, the activity selection and the assignment groups.
//
// The browses and forms take GlobalRequest and leave GlobalResponse as every register does
// (data/forms); they run on the caller's thread. The frame starts TBLAKT, TBLUTLAKT, TBLBRUDD and
// GRPTABELL by name, each on a thread of its own. They are registers of fixed information: adding,
// changing and deleting need the login's right to change fixed information (TILGFASTE).

#include <string>

#include "runtime/base/decimal.h"
#include "runtime/base/strings.h"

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

// The child forms of the assignment form's tabs, with GlobalRequest 1, 2, 3 or 6 on the record in
// the buffer: a party of the assignment (UPDTILKUNDE; a new one takes OPP:OPPDRAGNR of the buffer,
// and is refused, told, when that number is more than TIL:OPPDRAGNR holds) and a counterparty with
// its lawyer (UPDMOTPART; a new one takes rvframe::GLO_NyOppdrag and GLO_NyKunde).
// MOTPART_MOTTAKWIN: "Velg mottaker", the counterparty ("MO") or its lawyer ("MA") in GLO:TMP_S2,
// GLO:TMP_ID as it was, however the window is closed.
void UPDTILKUNDE();
void UPDMOTPART();
void MOTPART_MOTTAKWIN();
bool assignmentFitsParty(const rv::Dec& assignment);

// "Kopier ut dokument": the document SEND_FRA names (a Windows-style path) to the clipboard, or
// copied to a file of the user's choice, by default the user's folder under OPL:USER_KAT of the
// firm. The window takes SEND_FRA when it opens and sets SEND_TIL to its default target, and works
// on its own copies of both: another window's document never changes it. A copy replaces an
// existing target through a temporary file in the target's folder renamed over it (a StagedWrite
// that no row joins), so a failed or killed copy leaves no half file; a target that is the
// document itself is refused. A target in a folder
// that is not there, or that cannot be written (rvint::fileUsable), is told and the window stays on it.
inline rv::String<255> SEND_FRA, SEND_TIL;
void WIN_SENDTIL();
// The copy itself: 0, or the errno of the failure (EINVAL: the target is the document itself).
int copyReplacing(const std::string& from, const std::string& to);

}  // namespace rvassignments
