#pragma once
// RV-FAKT's selection lists, each a browse declaration: a person (ANSVALG), an active assignment
// with its responsible person and customer (OPDVALG), an on-account type (SELECTAKNTOTYP), a customer
// (KUNVALG) and a postal place (TPLPOSTSTED, with its form UPDPOSTSTED).
//
// The caller sets GlobalRequest 4 (select) and may put key values into the table's buffer to choose
// where the list opens (not TPLPOSTSTED, which always opens at the first place); any other request
// only shows the records. On return GlobalResponse is 1 with the chosen record read again in full
// (for OPDVALG also its person in ANSKART's buffer and its customer in KUNKART's), or 2 with the
// buffers as the highlight left them: the row's fields over what they held, the field of the current
// tab's search blank (TPLPOSTSTED's place tab: its search text); a cleared record when the list was
// empty. The caller sets GlobalResponse back itself.
//
//   GlobalRequest = 4;
//   KUN.KUNDESORT = "HANSEN";  KUN.KUNDENUMMER = 0;
//   KUNVALG();
//   if (GlobalResponse == 1) use(KUN.KUNDENUMMER);

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvfakt {

const rvforms::BrowseDecl& personChoice();      // ANSVALG
const rvforms::BrowseDecl& assignmentChoice();  // OPDVALG (its title and headers take the office's words)
const rvforms::BrowseDecl& onAccountTypeChoice();  // SELECTAKNTOTYP
const rvforms::BrowseDecl& customerChoice();    // KUNVALG
// The postal places: the place tab first (an incremental search of up to 30 characters typed on the
// list), then the number tab; Insert and "&Ny" of the pop-up menu call UPDPOSTSTED with the insert
// request, again while it asks for another (VCRRequest), and an insert never chooses by itself.
const rvforms::BrowseDecl& postalPlaceChoice();  // TPLPOSTSTED
const rvforms::FormDecl& postalPlaceEntry();      // UPDPOSTSTED: a new place needs its number

void ANSVALG();
void OPDVALG();
void SELECTAKNTOTYP();
void KUNVALG();
void TPLPOSTSTED();
void UPDPOSTSTED();

}  // namespace rvfakt
