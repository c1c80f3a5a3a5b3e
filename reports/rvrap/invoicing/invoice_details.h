#pragma once
// What is left to invoice: the invoice detail lists of the uninvoiced work of a period,
// assignment by assignment ("Fakturaspesifikasjon"), and the balance list of the assignments that
// still have something to invoice ("-- Saldoliste ---"). All read the copy of the selection the run
// takes as it starts (the assignment page "Fakturaforslag"); none writes a table.
//
// The assignment-driven reports read the assignments of OppdragnrFra..OppdragnrTil that the user
// may open (their access lists, as every report over assignments; OPPDRAG in
// its number order, the customer joined) whose responsible (OPDANSVNRFRA..), second responsible
// (OPDANSV2NRFRA..) and customer's responsible (KunAnsvnrFra..) lie in their ranges, and for each
// one its transactions as one key range of TRAKART from the assignment's first key value, read in
// the slice that handles the assignment. A failed read there is message 35 naming TRAKART, and the
// data end as after a read error of the assignments.

#include <string>
#include <vector>

#include "runtime/storage/table.h"

namespace rv::storage {
class View;
}

namespace rvrap {

struct Selection;

// The choice of the page: SORT_VALG (trailing blanks ignored) "Aktivitet" by UTSKRIFTSNIVAA "T"
// RAPFAKTSPES, "A" RAPFAKTSPESAKTIVITET, "O" RAPFAKTSPESOMRAADE; "Dato" RAPFAKTSPESDATO;
// "Saldoliste" RAPSALDOLISTE; any other value or level: nothing.
void RAPFAKTFORSLAG();

// One line per transaction under its activity area and activity, with hours and amounts summed
// per activity, per area and per assignment; each assignment on pages of its own.
void RAPFAKTSPES();
// The same sums without the lines: per activity, per area and per assignment.
void RAPFAKTSPESAKTIVITET();
// Per activity area and per assignment.
void RAPFAKTSPESOMRAADE();
// One line per transaction in date order with a sum per assignment; every activity area.
void RAPFAKTSPESDATO();
// The date-ordered list of the one assignment Oppdragnr: its transactions from SISTEFAKTDATO.
void RAPFAKTSPESOPPDRAG();
// Per assignment the period's amounts ("Tot.påløpt") and what of them is not invoiced
// ("Gj.stående til fakt."), a line only when that is not 0, and the sums of the lines printed.
void RAPSALDOLISTE();

// The transaction in TRA against the period and TYPE ("T" every category but "K", "M" only "K",
// else both). A detail list keeps it when it also is uninvoiced and of an amount, and, in the
// activity-ordered members (`areas`), of an activity area in SumlinjenrFra..SumlinjenrTil.
bool inPeriodAndType(const Selection& s);
bool qualifies(const Selection& s, bool areas);
// The same rules as a condition over TRAKART's columns, so that the database leaves out the rows
// the rules pass over (`kept`: qualifies, else inPeriodAndType); the rules stay the rule of record.
std::string transactionCondition(const Selection& s, bool kept, bool areas, std::vector<rv::storage::SqlValue>& params);
// The view of the assignments of the number range that the user may open (their access lists), in
// number order with the customer joined (a missing one cleared).
void selectedAssignments(rv::storage::View& view, const Selection& s);
// The assignment in OPP (its customer in KUN) against the three employee ranges.
bool assignmentSelected(const Selection& s);

}  // namespace rvrap
