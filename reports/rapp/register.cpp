#include "reports/rapp/register.h"

#include "reports/rapp/counts.h"
#include "reports/rapp/program.h"
#include "reports/rapp/selection_window.h"
#include "runtime/base/procedures.h"

namespace rapp {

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
}

}  // namespace rapp
