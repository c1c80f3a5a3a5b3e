/*
 * Ties the budget library's procedure names to the functions that run them, and gives six of those
 * names a declaration as well. registerProcedures() must run before a budget window is called by
 * name.
 */
#include "budget/register.h"

#include "budget/budget.h"
#include "budget/declarations.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvbudget {

void registerProcedures() {
    // The text is the key that a caller looks up, so it must stay the same even if the function is
    // renamed.
    rv::registerProcedure("MAINBUD", MAINBUD);
    rv::registerProcedure("TBLBUDVER", TBLBUDVER);
    rv::registerProcedure("UPDATEBUDVER", UPDATEBUDVER);
    rv::registerProcedure("TBLBUDLIN", TBLBUDLIN);
    rv::registerProcedure("UPDATEBUDLIN", UPDATEBUDLIN);
    rv::registerProcedure("TBLDISTIM", TBLDISTIM);
    rv::registerProcedure("UPDATEDISTIM", UPDATEDISTIM);
    rv::registerProcedure("COPYDTIWIN", COPYDTIWIN);
    rv::registerProcedure("ENDRE_BULWIN", ENDRE_BULWIN);
    rv::registerProcedure("HENT_BULWIN", HENT_BULWIN);
    rv::registerProcedure("RAPBULWIN", RAPBULWIN);
    rv::registerProcedure("RAPBUL1", RAPBUL1);
    rv::registerProcedure("DISRAPWIN", DISRAPWIN);
    rv::registerProcedure("DISRAP1", DISRAP1);
    rv::registerProcedure("DISRAP2", DISRAP2);

    using rvforms::registerDeclaration;
    // The browses and forms are registered a second time under the same names, so a name changed
    // above must be changed here too.
    registerDeclaration("TBLBUDVER", versionBrowse);
    registerDeclaration("UPDATEBUDVER", versionForm);
    registerDeclaration("TBLBUDLIN", lineList);
    registerDeclaration("UPDATEBUDLIN", lineForm);
    registerDeclaration("TBLDISTIM", hoursList);
    registerDeclaration("UPDATEDISTIM", hoursForm);
}

}  // namespace rvbudget
