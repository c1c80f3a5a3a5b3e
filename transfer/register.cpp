#include "transfer/register.h"

#include "runtime/base/procedures.h"
#include "transfer/exports.h"
#include "transfer/program.h"

namespace rvtm {

void registerProcedures() {
    rv::registerProcedure("Main", Main);
    rv::registerProcedure("InitWin", InitWin);
    rv::registerProcedure("Om", Om);
    rv::registerProcedure("ExportKunWin", ExportKunWin);
    rv::registerProcedure("ExportOppWin", ExportOppWin);
    rv::registerProcedure("ExportTraWin", ExportTraWin);
    rv::registerProcedure("EkspStdKUN", EkspStdKUN);
    rv::registerProcedure("EkspEasyKUN", EkspEasyKUN);
    rv::registerProcedure("EkspComKUN", EkspComKUN);
    rv::registerProcedure("EkspComOPP", EkspComOPP);
    rv::registerProcedure("EkspComMOT", EkspComMOT);
}

}  // namespace rvtm
