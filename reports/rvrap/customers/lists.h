#pragma once
// The customer window's register reports over KUNKART (never the transactions), each on the copy
// of the selection its run takes as it starts, over the customers the user may open:
// - RAPKUNDELISTE_NR: the customer list in number order over KundenrFra..KundenrTil, three lines
//   a customer (its responsible's name blank when he is not in the register, the free fields
//   joined by "/"), the trade, type and district names in the header, "Totalt antall :" once at
//   the end; RAPKUNDELISTE_ALFA the same in sort-name order over the whole register, the number
//   range a row test and the register's size the estimate;
// - KJOR_KUNDEDIVERSE, the "&Diverse" tab's print step: by DIVRAP_KUNDE "E" the address labels,
//   "K" and "A" the two lists, "N" the number labels (labels.h); any other value prints nothing.

#include <string>

namespace rvrap {

struct Selection;

void RAPKUNDELISTE_NR();
void RAPKUNDELISTE_ALFA();
void KJOR_KUNDEDIVERSE();

// The customer rules of the lists and labels on the thread's KUN row, in their order: KUNDESTATUS
// ("Alle", or the status itself), the responsible and the second responsible within their ranges
// (bounds inclusive), BRANSJENR and KUNTYPENR (0 any), DISTRIKT_NR (blank any, else the five
// characters exactly).
bool customerPasses(const Selection& s);

// The list's status text of the KUN row: "Aktiv" for "A", else "Passiv".
std::string statusText();
// The three free fields of the KUN row, trailing blanks removed, joined by "/".
std::string freeFields();

}  // namespace rvrap
