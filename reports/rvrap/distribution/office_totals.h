#pragma once
// The office-total window's hours and expenses distributed per employee and its invoicing rate.
//
// DANN_HJPRAPP2 copies the time and expense transactions of Aar, PeriodeFra..PeriodeTil (the
// employee range on the worker or the assignment's responsible, FORDELT) into HjpRapp2 with the
// assignment's responsible and main group and the activity's billability; the six RAPFORDELT*
// reports print it per worker or responsible, per customer and assignment, per main group or in
// total. DANN_FAKTGRAD copies the time transactions of the employee and area ranges into HjpRapp5
// with their invoicing status (1 invoiced, 2 billable, 3 not) and adjustment; RAPFAKTGRADSPES
// (per status) and RAPFAKTGRAD (one line per employee) print the invoicing rate.
//
// How the table reaches the report: each build's table is the run's own (kit::WorkTables, a private
// folder), written in one transaction. A caller that holds a WorkTables of its own around the pair
// builds and prints in it. Without one, the builder makes the table and hands it to the thread; the
// report called next on the same thread takes it and removes it after every outcome (printed,
// discarded, "Avbryt", nothing found). A handed table no report took goes with the thread's next
// build or with the thread. So the office window calls, on its thread and by name:
//
//   rv::findProcedure("DANN_HJPRAPP2")();  then  rv::findProcedure("RAPFORDELTPERSON")();  // or another
//   rv::findProcedure("DANN_FAKTGRAD")();  then  rv::findProcedure("RAPFAKTGRADSPES")();    // or RAPFAKTGRAD
//
// A failed write or a read error of TRAKART (message 35 naming it) abandons the build with its
// message: no table is handed, GlobalResponse is 2 and the report that follows prints nothing.
// A build that completes sets GlobalResponse to 1.

namespace rvrap {

void DANN_HJPRAPP2();
void RAPFORDELTPERSON();
void RAPFORDELTPERSONSUM();
void RAPFORDELTANSVARLIG();
void RAPFORDELTANSVARLIGSUM();
void RAPFORDELTGRUPPEPERSON();
void RAPFORDELTGRUPPEANSVARLIG();

void DANN_FAKTGRAD();
void RAPFAKTGRADSPES();
void RAPFAKTGRAD();

}  // namespace rvrap
