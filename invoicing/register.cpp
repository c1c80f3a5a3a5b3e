/*
 * Enters the invoicing procedures and window declarations in the runtime's registries under text
 * names, all from one function. One registry ties a name to code that can be run, the other ties a
 * name to the declaration of a window. Where a window is entered in both, the two calls carry the
 * same name. The settlement, report and transfer groups bring their own names, through a function
 * call or a list, so a new step there needs no line here.
 */
#include "invoicing/register.h"

#include "data/forms/declarations.h"
#include "invoicing/factoring/companies.h"
#include "invoicing/factoring/factoring_file.h"
#include "invoicing/factoring/transfer.h"
#include "invoicing/basis/import.h"
#include "invoicing/basis/pick.h"
#include "invoicing/basis/settlement.h"
#include "invoicing/drafts/distribution.h"
#include "invoicing/drafts/draft_browse.h"
#include "invoicing/drafts/draft_form.h"
#include "invoicing/drafts/lines_report.h"
#include "invoicing/drafts/line_form.h"
#include "invoicing/drafts/split.h"
#include "invoicing/drafts/transactions.h"
#include "invoicing/lookup/selections.h"
#include "invoicing/onaccount/onaccount.h"
#include "invoicing/posting/checks.h"
#include "invoicing/posting/log_viewer.h"
#include "invoicing/posting/posting.h"
#include "invoicing/posting/print_window.h"
#include "invoicing/registers/adjustments.h"
#include "invoicing/registers/assignment_list.h"
#include "invoicing/registers/text_lines.h"
#include "invoicing/reports/reports.h"
#include "invoicing/start/frame.h"
#include "invoicing/start/person.h"
#include "invoicing/start/pickfile.h"
#include "invoicing/start/wizard.h"
#include "invoicing/transfer/transfer.h"
#include "runtime/base/procedures.h"

namespace rvfakt {

// The compiler does not compare the quoted name with the function beside it, so a misspelt name
// still builds. When a procedure is renamed, the string has to be changed by hand along with any
// place that uses it.
void registerProcedures() {
    rv::registerProcedure("FAKTMAIN", FAKTMAIN);
    rv::registerProcedure("OMFAKTWIN", OMFAKTWIN);
    rv::registerProcedure("FAKTSTARTWIN", FAKTSTARTWIN);
    rv::registerProcedure("VEIVISERWIN", VEIVISERWIN);
    rv::registerProcedure("DANN_HJELPEDB", DANN_HJELPEDB);
    rv::registerProcedure("TBLFACT", TBLFACT);
    rv::registerProcedure("UPDFACTOR", UPDFACTOR);
    rv::registerProcedure("OVERFFACTWIN", OVERFFACTWIN);
    rv::registerProcedure("DANN_FACTFIL", DANN_FACTFIL);
    // The declaration is handed over as it stands, under the name its procedure was given above.
    // Changing one of the two names without the other would separate the window from its
    // procedure.
    rvforms::registerDeclaration("TBLFACT", companyBrowse);
    rvforms::registerDeclaration("UPDFACTOR", companyForm);
    rv::registerProcedure("IMPORT_OPPDRAG", IMPORT_OPPDRAG);
    rv::registerProcedure("IMPORT_KUNDE", IMPORT_KUNDE);
    rv::registerProcedure("TBL_IMPHJP", TBL_IMPHJP);
    rv::registerProcedure("TBL_HJPIMPKUN", TBL_HJPIMPKUN);
    rv::registerProcedure("DANN_IMPHJP", DANN_IMPHJP);
    rv::registerProcedure("DANN_HJPIMPKUN", DANN_HJPIMPKUN);
    rv::registerProcedure("FRATILOPPWIN", FRATILOPPWIN);
    rv::registerProcedure("FRATILKUNWIN", FRATILKUNWIN);
    rv::registerProcedure("UBP_IMP", UBP_IMP);
    rv::registerProcedure("UBP_IMPKUN", UBP_IMPKUN);
    rv::registerProcedure("MERKETTEKSTWIN", MERKETTEKSTWIN);
    rv::registerProcedure("VELGTYPEWIN", VELGTYPEWIN);
    rv::registerProcedure("IMPHJP_RAPP", IMPHJP_RAPP);
    rv::registerProcedure("HJPIMPKUN_RAPP", HJPIMPKUN_RAPP);
    // The settlement part enters its procedures itself, so their names are to be looked for there
    // and not in this list.
    registerSettlementProcedures();
    rv::registerProcedure("TBL_FAKT", TBL_FAKT);
    rv::registerProcedure("KLADDER_RAPP", KLADDER_RAPP);
    rv::registerProcedure("UPDFAKT", UPDFAKT);
    rv::registerProcedure("TBL_KONTLIN", TBL_KONTLIN);
    rv::registerProcedure("UPDKONTLIN", UPDKONTLIN);
    rv::registerProcedure("SPLITTFAKTWIN", SPLITTFAKTWIN);
    rv::registerProcedure("OVERFREGNSKAPWIN", OVERFREGNSKAPWIN);
    // The posting procedures live in a nested namespace, but their registered names carry no
    // prefix, so they share one set of names with the rest.
    rv::registerProcedure("FAKTUTSKRIFTWIN", posting::FAKTUTSKRIFTWIN);
    // The lambda calls the check without arguments and drops any result, which gives the registry
    // a plain procedure. Code that needs the outcome of the check has to call the function
    // directly.
    rv::registerProcedure("SJEKKFORDELING", [] { posting::SJEKKFORDELING(); });
    rv::registerProcedure("PRO_SjekkOp", [] { posting::PRO_SjekkOp(); });
    rv::registerProcedure("OPPDATERFAKTURA", posting::OPPDATERFAKTURA);
    rv::registerProcedure("LOGGFAKTWIN", posting::LOGGFAKTWIN);
    rv::registerProcedure("ANSVALG", ANSVALG);
    rv::registerProcedure("OPDVALG", OPDVALG);
    rv::registerProcedure("SELECTAKNTOTYP", SELECTAKNTOTYP);
    rv::registerProcedure("KUNVALG", KUNVALG);
    rv::registerProcedure("TPLPOSTSTED", TPLPOSTSTED);
    rv::registerProcedure("UPDPOSTSTED", UPDPOSTSTED);
    // All six choice windows above have a declaration as well; a window added to this group needs
    // both calls.
    rvforms::registerDeclaration("ANSVALG", personChoice);
    rvforms::registerDeclaration("OPDVALG", assignmentChoice);
    rvforms::registerDeclaration("SELECTAKNTOTYP", onAccountTypeChoice);
    rvforms::registerDeclaration("KUNVALG", customerChoice);
    rvforms::registerDeclaration("TPLPOSTSTED", postalPlaceChoice);
    rvforms::registerDeclaration("UPDPOSTSTED", postalPlaceEntry);
    rv::registerProcedure("TBL_AKTYPE", TBL_AKTYPE);
    rv::registerProcedure("UPD_AKTYPE", UPD_AKTYPE);
    rvforms::registerDeclaration("TBL_AKTYPE", typeBrowse);
    rvforms::registerDeclaration("UPD_AKTYPE", typeForm);
    rv::registerProcedure("UPD_AKONTO", UPD_AKONTO);
    rvforms::registerDeclaration("UPD_AKONTO", onAccountForm);
    rv::registerProcedure("TBL_AKONTOTRANSER", TBL_AKONTOTRANSER);
    rv::registerProcedure("AKONTOTRANS_RAPP", AKONTOTRANS_RAPP);
    rv::registerProcedure("IMPORTAKONTOWIN", IMPORTAKONTOWIN);
    rv::registerProcedure("MERKETWIN", MERKETWIN);
    rv::registerProcedure("DANN_AKONTOKLADD", DANN_AKONTOKLADD);
    rv::registerProcedure("TBL_TRANS", TBL_TRANS);
    rv::registerProcedure("UPDATETRAOPD", UPDATETRAOPD);
    rv::registerProcedure("UPDLINJER", UPDLINJER);
    rv::registerProcedure("TBL_VARE", TBL_VARE);
    rv::registerProcedure("UPDVARE", UPDVARE);
    rvforms::registerDeclaration("TBL_VARE", itemRegister);
    rvforms::registerDeclaration("UPDVARE", itemForm);
    // Each step carries its own name and function, so the transfer list alone decides what is
    // entered here. An empty list would simply add nothing.
    for (const NamedStep& s : transferSteps()) rv::registerProcedure(s.name, s.step);
    rv::registerProcedure("HENTFACTSWIN", HENTFACTSWIN);
    rv::registerProcedure("HENTSALDI_FACTS", HENTSALDI_FACTS);
    rv::registerProcedure("TBL_BEH", TBL_BEH);
    rv::registerProcedure("UPD_BEH", UPD_BEH);
    rvforms::registerDeclaration("TBL_BEH", adjustmentBrowse);
    rvforms::registerDeclaration("UPD_BEH", adjustmentForm);
    rv::registerProcedure("OPPDRAGVALG", OPPDRAGVALG);
    rvforms::registerDeclaration("OPPDRAGVALG", assignmentList);
    // Like the settlement group, the reports enter their own names, which keeps this list
    // unchanged when a report is added there.
    registerReportProcedures();
}

}  // namespace rvfakt
