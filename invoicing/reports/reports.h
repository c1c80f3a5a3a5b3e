#pragma once
// RV-FAKT's report window and the reports of its set built here: the window FAKTRAPWIN
// ("Rapporter"), the work-in-progress lists RAPBEHKLIENT (amounts per customer), RAPBEHOPPDRAG
// (amounts per assignment) and RAPBEHANTALL (quantities and amounts still to be invoiced), and the
// journal overview by transfer state RAPJOURNALOVERF, the invoice journal window FAKTJOURNALWIN
// with its reports, the invoice copy and inquiry, the breakdowns and the hour overview. Each
// report takes its selection as it starts (selection.h) and runs as an invoicing report
// (report_run.h); the only tables written are the helper tables of a run's own (helper_tables.h).

#include <string>

#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rvfakt {

// The journal window's range and choice, program-wide: they keep their values between openings.
struct JournalChoice {
    rv::String<6> FraNr{"1"}, TilNr{"999999"};
    rv::Byte MELLOMSUM;  // "Kun sum pr. konto"
};
inline JournalChoice JOURNALS;

// Registers the window and the reports above by name (RV-FAKT's registry calls it).
void registerReportProcedures();

void FAKTRAPWIN();
void RAPBEHKLIENT();
void RAPBEHOPPDRAG();
void RAPBEHANTALL();
void RAPJOURNALOVERF();

// The invoice journal window and its reports over the journals JOURNALS.FraNr to TilNr.
void FAKTJOURNALWIN();
void FAKTJOURNAL_RAPP();
void KONTERING_RAPP();
void KONTERINGSUM_RAPP();

// The invoice copy of the invoices FraFakt to TilFakt, one page group each, and the invoice
// inquiry list per customer.
void RAPFAKTKOPI();
void RAPFORESPFAKT();

// The breakdown basis of the invoices FraFakt to TilFakt (GlobalResponse 1 when it is whole)
// and the three breakdowns over it; the window runs them inside one HelperTables.
void DANN_HJP1();
void RAPSPES();
void RAPSPESOPPDRAG();
void RAPSPESTEKST();
// The breakdowns' rows for a type (VELG_TYPE: 'T' time only, 'M' expenses only, else both), those
// of amount 0 left out: as a condition of the view over HjpRapp1, and as the test of the row in
// its buffer, which the run keeps beside it. Both keep the same rows.
std::string breakdownCondition(char type);
bool breakdownRowKept(char type);

// The hour overview's two helper tables and the overview itself, inside one HelperTables.
void DANN_TMP_HIS();
void DANN_TMP_TRA2();
void RAPTIMEOVERSIKT();

}  // namespace rvfakt
