#include "core/auxiliaries/register.h"

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvauxiliaries {

void registerProcedures() {
    const std::pair<const char*, void (*)()> procedures[] = {
        {"SELECT_VARE", SELECT_VARE}, {"TBLDISTRIKT", TBLDISTRIKT}, {"UPDDISTRIKT", UPDDISTRIKT},
        {"TBL_KUNTILG", TBL_KUNTILG}, {"OPD_KUNTILG", OPD_KUNTILG}, {"FRMKUNDE", FRMKUNDE},
        {"TBLOPPTYPE", TBLOPPTYPE},   {"TBLOPPKAT", TBLOPPKAT},
    };
    for (const auto& [name, procedure] : procedures) rv::registerProcedure(name, procedure);

    using rvforms::registerDeclaration;
    registerDeclaration("SELECT_VARE", textLineSelection);
    registerDeclaration("TBLDISTRIKT", districtList);
    registerDeclaration("UPDDISTRIKT", districtForm);
    registerDeclaration("TBL_KUNTILG", customerAccessList);
    registerDeclaration("OPD_KUNTILG", customerAccessForm);
    registerDeclaration("FRMKUNDE", quickCustomerForm);
    registerDeclaration("TBLOPPTYPE", assignmentTypeList);
    registerDeclaration("TBLOPPKAT", assignmentCategoryList);
}

}  // namespace rvauxiliaries
