#pragma once
// RAPOPPRETTEDEDOK, "Opprettede Dokumenter": the documents of DOKFIL newest first (DOK:KeyDato)
// within the document window's ranges of person, customer, assignment, archive code (compared as
// text, so 10 and 19 lie between 1 and 2 and a blank code only in a range from blank) and date,
// and of the direction DOKKODE ("X" all). Each in two lines: date, description, customer,
// assignment, archive code and its text, person and program; then its file name when
// SKRIV_FILNAVN is "Ja". Its customer, assignment, archive code and person are read for it and
// print blank when missing. Landscape; a read error is message 35 naming KUNKART.

namespace rv::storage {
class View;
}

namespace rvrap {

struct Selection;

void RAPOPPRETTEDEDOK();

// The documents the report reads, as a view over the thread's DOKFIL, and whether the thread's
// DOK row passes the report's ranges and direction.
void createdRows(rv::storage::View& view, const Selection& s);
bool createdRowAccepted(const Selection& s);

}  // namespace rvrap
