#include "invoicing/register.h"

#include "data/forms/declarations.h"
#include "invoicing/factoring/companies.h"
#include "invoicing/factoring/factoring_file.h"
#include "invoicing/factoring/transfer.h"
#include "invoicing/basis/import.h"
#include "invoicing/drafts/draft_browse.h"
#include "invoicing/drafts/lines_report.h"
#include "invoicing/registers/adjustments.h"
#include "invoicing/registers/assignment_list.h"
#include "invoicing/start/frame.h"
#include "invoicing/start/person.h"
#include "invoicing/start/pickfile.h"
#include "invoicing/start/wizard.h"
#include "invoicing/transfer/transfer.h"
#include "runtime/base/procedures.h"

namespace rvfakt {

void registerProcedures() {
    rv::registerProcedure("FAKTMAIN", FAKTMAIN);
    rv::registerProcedure("FAKTSTARTWIN", FAKTSTARTWIN);
    rv::registerProcedure("VEIVISERWIN", VEIVISERWIN);
    rv::registerProcedure("DANN_HJELPEDB", DANN_HJELPEDB);
    rv::registerProcedure("TBLFACT", TBLFACT);
    rv::registerProcedure("UPDFACTOR", UPDFACTOR);
    rv::registerProcedure("OVERFFACTWIN", OVERFFACTWIN);
    rv::registerProcedure("DANN_FACTFIL", DANN_FACTFIL);
    rvforms::registerDeclaration("TBLFACT", companyBrowse);
    rvforms::registerDeclaration("UPDFACTOR", companyForm);
    rv::registerProcedure("IMPORT_OPPDRAG", IMPORT_OPPDRAG);
    rv::registerProcedure("IMPORT_KUNDE", IMPORT_KUNDE);
    rv::registerProcedure("TBL_FAKT", TBL_FAKT);
    rv::registerProcedure("KLADDER_RAPP", KLADDER_RAPP);
    rv::registerProcedure("OVERFREGNSKAPWIN", OVERFREGNSKAPWIN);
    rv::registerProcedure("OVERF_STD_OPPDRAG", OVERF_STD_OPPDRAG);
    rv::registerProcedure("OVERF_STD_KUNDER", OVERF_STD_KUNDER);
    rv::registerProcedure("OVERF_STD_JOURNAL", OVERF_STD_JOURNAL);
    rv::registerProcedure("TBL_BEH", TBL_BEH);
    rv::registerProcedure("UPD_BEH", UPD_BEH);
    rvforms::registerDeclaration("TBL_BEH", adjustmentBrowse);
    rvforms::registerDeclaration("UPD_BEH", adjustmentForm);
    rv::registerProcedure("OPPDRAGVALG", OPPDRAGVALG);
    rvforms::registerDeclaration("OPPDRAGVALG", assignmentList);
}

}  // namespace rvfakt
