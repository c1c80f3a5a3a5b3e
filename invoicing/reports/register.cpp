#include "invoicing/reports/reports.h"
#include "runtime/base/procedures.h"

namespace rvfakt {

void registerReportProcedures() {
    rv::registerProcedure("FAKTRAPWIN", FAKTRAPWIN);
    rv::registerProcedure("RAPBEHKLIENT", RAPBEHKLIENT);
    rv::registerProcedure("RAPBEHOPPDRAG", RAPBEHOPPDRAG);
    rv::registerProcedure("RAPBEHANTALL", RAPBEHANTALL);
    rv::registerProcedure("RAPJOURNALOVERF", RAPJOURNALOVERF);
}

}  // namespace rvfakt
