/*
 * Ties the names that the menu, the selection window and the program's start use to the functions
 * they stand for.
 */
#include "reports/rapp/register.h"

#include "reports/rapp/amounts.h"
#include "reports/rapp/column_setup.h"
#include "reports/rapp/columns.h"
#include "reports/rapp/counts.h"
#include "reports/rapp/program.h"
#include "reports/rapp/selection_window.h"
#include "reports/rapp/setups.h"
#include "runtime/base/procedures.h"

namespace rapp {

// Names must match the callers' text exactly. The selection window's print() joins "Rap_OPP1_" and
// the type's letter, so type 'A' finds Rap_OPP1_A; a new report letter needs a line here, or the
// user is told and no basis is built. mainMenu() reaches TBL_Roppsett, WinSysRap and Om the same
// way. Run this before startProgram(), which calls Main by name.
void registerProcedures() {
    rv::registerProcedure("Main", Main);
    rv::registerProcedure("InitWin", InitWin);
    rv::registerProcedure("Om", Om);
    rv::registerProcedure("RappVindu", RappVindu);
    rv::registerProcedure("Rap_OPP1_A", Rap_OPP1_A);
    rv::registerProcedure("Rap_OPP1_B", Rap_OPP1_B);
    rv::registerProcedure("Rap_OPP1_C", Rap_OPP1_C);
    rv::registerProcedure("Rap_OPP1_D", Rap_OPP1_D);
    rv::registerProcedure("Rap_OPP1_E", Rap_OPP1_E);
    rv::registerProcedure("Rap_OPP1_F", Rap_OPP1_F);
    rv::registerProcedure("Rap_OPP1_1", Rap_OPP1_1);
    rv::registerProcedure("Rap_OPP1_2", Rap_OPP1_2);
    rv::registerProcedure("Rap_OPP1_3", Rap_OPP1_3);
    rv::registerProcedure("Rap_OPP1_4", Rap_OPP1_4);
    rv::registerProcedure("Rap_OPP1_M", Rap_OPP1_M);
    rv::registerProcedure("Rap_OPP1_N", Rap_OPP1_N);
    rv::registerProcedure("Rap_OPP1_P", Rap_OPP1_P);
    rv::registerProcedure("Rap_OPP1_Q", Rap_OPP1_Q);
    rv::registerProcedure("Rap_OPP1_R", Rap_OPP1_R);
    rv::registerProcedure("Rap_OPP1_S", Rap_OPP1_S);
    rv::registerProcedure("Rap_OPP1_U", Rap_OPP1_U);
    rv::registerProcedure("WinSysRap", WinSysRap);
    rv::registerProcedure("FRMRop", FRMRop);
    rv::registerProcedure("TBL_Roppsett", TBL_Roppsett);
    rv::registerProcedure("UPDRop", UPDRop);
}

}  // namespace rapp
