#pragma once
// RV-FAKT's report window and the reports of its set built here: the window FAKTRAPWIN
// ("Rapporter"), the work-in-progress lists RAPBEHKLIENT (amounts per customer), RAPBEHOPPDRAG
// (amounts per assignment) and RAPBEHANTALL (quantities and amounts still to be invoiced), and the
// journal overview by transfer state RAPJOURNALOVERF. Each report takes its selection as it starts
// (selection.h), runs as an invoicing report (report_run.h) and writes no table.

namespace rvfakt {

// Registers the window and the reports above by name (RV-FAKT's registry calls it; so does the
// tool that pictures every window).
void registerReportProcedures();

void FAKTRAPWIN();
void RAPBEHKLIENT();
void RAPBEHOPPDRAG();
void RAPBEHANTALL();
void RAPJOURNALOVERF();

}  // namespace rvfakt
