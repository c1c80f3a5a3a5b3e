#include "admin/admin.h"
#include "admin/jobs.h"
#include "runtime/base/procedures.h"

namespace rvadmin {

void registerUserDeclarations();  // users.cpp
void registerCompanyDeclarations();  // companies.cpp

void registerProcedures() {
    rv::registerProcedure("Main", Main);
    rv::registerProcedure("Om", Om);
    rv::registerProcedure("Get_Opplysn", Get_Opplysn);
    rv::registerProcedure("SQLWin", SQLWin);
    rv::registerProcedure("TBLAnsatte", TBLAnsatte);
    rv::registerProcedure("UPDPass", UPDPass);
    rv::registerProcedure("SelectCCN", SelectCCN);
    rv::registerProcedure("CCNWin", CCNWin);
    rv::registerProcedure("UPDSysCount", UPDSysCount);
    rv::registerProcedure("ImpLANExcelWin", ImpLANExcelWin);
    registerUserDeclarations();
    registerCompanyDeclarations();
    registerJobs();
}

}  // namespace rvadmin
