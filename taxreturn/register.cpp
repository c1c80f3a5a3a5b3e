/*
 * Makes the tax-return program's windows, lists and print routines reachable by their text names.
 * One run of registerProcedures() hands over two sets of names: first the procedures that can be
 * started, then the functions that describe lists and forms. The functions are passed without
 * being called, so no window opens and no declaration is built here. A name may stand in both
 * sets, as FRM_KUNDE does.
 */
#include "taxreturn/register.h"

#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"
#include "taxreturn/declarations.h"
#include "taxreturn/taxreturn.h"

namespace rvselv {

void registerProcedures() {
    rv::registerProcedure("SAMAIN", SAMAIN);
    rv::registerProcedure("OMSAWIN", OMSAWIN);
    rv::registerProcedure("TBL_KOMMUNE", TBL_KOMMUNE);
    rv::registerProcedure("UPD_KOMM", UPD_KOMM);
    rv::registerProcedure("TBLPOSTED", TBLPOSTED);
    rv::registerProcedure("TBL_SA", TBL_SA);
    rv::registerProcedure("FRM_KUNDE", FRM_KUNDE);
    rv::registerProcedure("UPDATESEAKART", UPDATESEAKART);
    rv::registerProcedure("GENERERSAWIN", GENERERSAWIN);
    rv::registerProcedure("VELGAARWIN", VELGAARWIN);
    rv::registerProcedure("FRM_KUNDE_AAR", FRM_KUNDE_AAR);
    rv::registerProcedure("UPD_SEAAR", UPD_SEAAR);
    rv::registerProcedure("FRISTWIN", FRISTWIN);
    rv::registerProcedure("RAPSAWIN", RAPSAWIN);
    rvforms::registerDeclaration("TBL_KOMMUNE", municipalityList);
    rvforms::registerDeclaration("UPD_KOMM", municipalityForm);
    rvforms::registerDeclaration("TBLPOSTED", postalPlaceChoice);
    rvforms::registerDeclaration("TBL_SA", activeCustomers);
    // A list embedded in a window is named by the window, a point and the list's own name.
    rvforms::registerDeclaration("FRM_KUNDE.Seakart", customerTaxpayers);
    rvforms::registerDeclaration("FRM_KUNDE", customerWindow);
    rvforms::registerDeclaration("UPDATESEAKART", taxpayerForm);
    rvforms::registerDeclaration("TBL_SA_AAR", customersOfYear);
    rvforms::registerDeclaration("FRM_KUNDE_AAR.Seaarkart", customerYearRows);
    rvforms::registerDeclaration("FRM_KUNDE_AAR", customerYearWindow);
    rvforms::registerDeclaration("UPD_SEAAR", yearRowForm);
}

}  // namespace rvselv
