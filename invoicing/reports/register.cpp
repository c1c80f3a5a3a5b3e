/*
 * Binds procedure names to functions. The report window picks its reports by these strings when it
 * starts or calls them by name, so a string changed here has to change there too.
 */
#include "invoicing/reports/reports.h"
#include "runtime/base/procedures.h"

namespace rvfakt {

void registerReportProcedures() {
    rv::registerProcedure("FAKTRAPWIN", FAKTRAPWIN);
    rv::registerProcedure("RAPBEHKLIENT", RAPBEHKLIENT);
    rv::registerProcedure("RAPBEHOPPDRAG", RAPBEHOPPDRAG);
    rv::registerProcedure("RAPBEHANTALL", RAPBEHANTALL);
    rv::registerProcedure("RAPJOURNALOVERF", RAPJOURNALOVERF);
    rv::registerProcedure("FAKTJOURNALWIN", FAKTJOURNALWIN);
    rv::registerProcedure("FAKTJOURNAL_RAPP", FAKTJOURNAL_RAPP);
    rv::registerProcedure("KONTERING_RAPP", KONTERING_RAPP);
    rv::registerProcedure("KONTERINGSUM_RAPP", KONTERINGSUM_RAPP);
    rv::registerProcedure("RAPFAKTKOPI", RAPFAKTKOPI);
    rv::registerProcedure("RAPFORESPFAKT", RAPFORESPFAKT);
    // The window calls this before one of the three breakdowns below, and prints none of them
    // unless GlobalResponse is still 1 afterwards.
    rv::registerProcedure("DANN_HJP1", DANN_HJP1);
    rv::registerProcedure("RAPSPES", RAPSPES);
    rv::registerProcedure("RAPSPESOPPDRAG", RAPSPESOPPDRAG);
    rv::registerProcedure("RAPSPESTEKST", RAPSPESTEKST);
    rv::registerProcedure("DANN_TMP_HIS", DANN_TMP_HIS);
    rv::registerProcedure("DANN_TMP_TRA2", DANN_TMP_TRA2);
    rv::registerProcedure("RAPTIMEOVERSIKT", RAPTIMEOVERSIKT);
}

}  // namespace rvfakt
