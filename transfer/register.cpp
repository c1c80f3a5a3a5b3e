/*
 * Ties the name texts that the start and the action table use to the functions that carry them
 * out, so that a procedure can be run from its name alone. It has to run before startProgram
 * reaches Main by name.
 */
#include "transfer/register.h"

#include "runtime/base/procedures.h"
#include "transfer/erp_export.h"
#include "transfer/exports.h"
#include "transfer/factoring.h"
#include "transfer/outside.h"
#include "transfer/template_import.h"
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
    rv::registerProcedure("BrowseDBOBJWin", BrowseDBOBJWin);
    rv::registerProcedure("TestDBOWin", TestDBOWin);
    rv::registerProcedure("UpdateFromDBOBJWin", UpdateFromDBOBJWin);
    rv::registerProcedure("MalimpWin", MalimpWin);
    rv::registerProcedure("ExpAgrWin", ExpAgrWin);
    rv::registerProcedure("ExportFactoringWin", ExportFactoringWin);
    rv::registerProcedure("ExportFactSGWin", ExportFactSGWin);
    rv::registerProcedure("ExportFactFPWin", ExportFactFPWin);
    // importTemplates calls this and Proc_mal directly, one after the other; a call by name works
    // on the same thread-local hand-over variables in template_import.cpp.
    rv::registerProcedure("Unzip_mal", Unzip_mal);
    rv::registerProcedure("Proc_mal", Proc_mal);
}

}  // namespace rvtm
