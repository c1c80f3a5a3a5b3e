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
    rvforms::registerDeclaration("TBL_KOMMUNE", municipalityList);
    rvforms::registerDeclaration("UPD_KOMM", municipalityForm);
    rvforms::registerDeclaration("TBLPOSTED", postalPlaceChoice);
    rvforms::registerDeclaration("TBL_SA", activeCustomers);
    rvforms::registerDeclaration("FRM_KUNDE.Seakart", customerTaxpayers);
    rvforms::registerDeclaration("FRM_KUNDE", customerWindow);
    rvforms::registerDeclaration("UPDATESEAKART", taxpayerForm);
}

}  // namespace rvselv
