#pragma once
// "Fakturaspesifikasjon" of the customer window: what is still to be invoiced for a range of
// customers in the year Aar and the periods PeriodeFra..PeriodeTil, per period and customer, on the
// copy of the selection the run takes as it starts:
// - RAPFAKTSPESTRANS: one line per transaction under its activity area, the long text below it
//   when "Ekstra Tekst" is ticked;
// - RAPFAKTSPESAKTOMRADE: one total line per activity area;
// - RAPFAKTSPESKUNDEOPPDRAG: one line per transaction under its assignment (the assignment window's
//   RAPFAKTSPESOPPDRAG is the single-assignment list, another report).
// A transaction is kept when its assignment lies in OppdragnrFra..OppdragnrTil, its customer's
// responsible in KunAnsvnrFra..KunAnsvnrTil, its activity is no write-down, it is not invoiced, its
// amount is not 0 and its period lies in the range, tested in that order. Each period ends with
// "Totalt for alle:".

#include <string>
#include <vector>

#include "runtime/storage/table.h"

namespace rv::storage {
class View;
}

namespace rvrap {

struct Selection;

void RAPFAKTSPESTRANS();
void RAPFAKTSPESAKTOMRADE();
void RAPFAKTSPESKUNDEOPPDRAG();

// The rows of the year Aar within the person, customer and area ranges, as a view over the
// thread's TRAKART in the order `key` (TRA:KEY_L6 or TRA:KEY_L9); the rules that need no other
// table are given to the database too, and stay the rule of record in customerDetailKept.
void customerDetailRows(rv::storage::View& view, const Selection& s, int key);
// The accept rules, in their order, for the transaction in TRA (its customer and activity read).
bool customerDetailKept(const Selection& s);

}  // namespace rvrap
