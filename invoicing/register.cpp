#include "invoicing/register.h"

#include "data/forms/declarations.h"
#include "invoicing/factoring/companies.h"
#include "invoicing/factoring/factoring_file.h"
#include "invoicing/factoring/transfer.h"
#include "invoicing/basis/import.h"
#include "invoicing/drafts/distribution.h"
#include "invoicing/drafts/draft_browse.h"
#include "invoicing/drafts/draft_form.h"
#include "invoicing/drafts/lines_report.h"
#include "invoicing/drafts/line_form.h"
#include "invoicing/drafts/split.h"
#include "invoicing/drafts/transactions.h"
#include "invoicing/lookup/selections.h"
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
    rv::registerProcedure("UPDFAKT", UPDFAKT);
    rv::registerProcedure("TBL_KONTLIN", TBL_KONTLIN);
    rv::registerProcedure("UPDKONTLIN", UPDKONTLIN);
    rv::registerProcedure("SPLITTFAKTWIN", SPLITTFAKTWIN);
    rv::registerProcedure("OVERFREGNSKAPWIN", OVERFREGNSKAPWIN);
    rv::registerProcedure("OVERF_STD_OPPDRAG", OVERF_STD_OPPDRAG);
    rv::registerProcedure("OVERF_STD_KUNDER", OVERF_STD_KUNDER);
    rv::registerProcedure("OVERF_STD_JOURNAL", OVERF_STD_JOURNAL);
    rv::registerProcedure("ANSVALG", ANSVALG);
    rv::registerProcedure("OPDVALG", OPDVALG);
    rv::registerProcedure("SELECTAKNTOTYP", SELECTAKNTOTYP);
    rv::registerProcedure("KUNVALG", KUNVALG);
    rv::registerProcedure("TPLPOSTSTED", TPLPOSTSTED);
    rv::registerProcedure("UPDPOSTSTED", UPDPOSTSTED);
    rvforms::registerDeclaration("ANSVALG", personChoice);
    rvforms::registerDeclaration("OPDVALG", assignmentChoice);
    rvforms::registerDeclaration("SELECTAKNTOTYP", onAccountTypeChoice);
    rvforms::registerDeclaration("KUNVALG", customerChoice);
    rvforms::registerDeclaration("TPLPOSTSTED", postalPlaceChoice);
    rvforms::registerDeclaration("UPDPOSTSTED", postalPlaceEntry);
    rv::registerProcedure("TBL_TRANS", TBL_TRANS);
    rv::registerProcedure("UPDATETRAOPD", UPDATETRAOPD);
    rv::registerProcedure("UPDLINJER", UPDLINJER);
    rv::registerProcedure("TBL_VARE", TBL_VARE);
    rvforms::registerDeclaration("TBL_VARE", itemChoice);
}

}  // namespace rvfakt
