/*
 * Fills two registries at program start: one maps a name to the procedure it runs, the other maps
 * a name to a browse, form or list declaration. A procedure and its declaration are tied together
 * only by the spelling of the name, so a renamed procedure has to change in both lists.
 */
#include "core/assignments/register.h"

#include "core/assignments/assignments.h"
#include "core/assignments/declarations.h"
#include "core/assignments/lines.h"
#include "core/assignments/numbering.h"
#include "data/forms/declarations.h"
#include "rvdb/dictionary.h"
#include "runtime/base/procedures.h"

namespace rvassignments {

void registerProcedures() {
    rv::registerProcedure("TBLBRUDD", TBLBRUDD);
    rv::registerProcedure("UPDBRUDD", UPDBRUDD);
    rv::registerProcedure("TBLAKT", TBLAKT);
    rv::registerProcedure("TBLUTLAKT", TBLUTLAKT);
    // Wrapped because UPDART takes the record's kind as an argument. The buffer is read when the
    // procedure is run, not here, so the row current at that moment decides: "M" gives 'M', while
    // "T", a blank or another value gives 'T'.
    rv::registerProcedure("UPDART", [] { UPDART(rvdb::ART.ARTSTYPE.clip() == "M" ? 'M' : 'T'); });
    rv::registerProcedure("SELECTARTKART", SELECTARTKART);
    rv::registerProcedure("GRPTABELL", GRPTABELL);
    rv::registerProcedure("HGRPFORM", HGRPFORM);
    rv::registerProcedure("UGRPFORM", UGRPFORM);
    rv::registerProcedure("TBLOPPDRAG", TBLOPPDRAG);
    rv::registerProcedure("UPDOPPDRAG", UPDOPPDRAG);
    rv::registerProcedure("VELGOPPDRAG3", VELGOPPDRAG3);
    rv::registerProcedure("VELGOPPDRAG", VELGOPPDRAG);
    rv::registerProcedure("TBLOPPDRAG_TIMER", TBLOPPDRAG_TIMER);
    rv::registerProcedure("FRMOPPTIM", FRMOPPTIM);
    rv::registerProcedure("UPDOPPART", UPDOPPART);
    rv::registerProcedure("TBLOPPART", TBLOPPART);
    rv::registerProcedure("UPDMATR", UPDMATR);
    // This one has no entry among the declarations below, and neither do MOTPART_MOTTAKWIN and
    // WIN_SENDTIL.
    rv::registerProcedure("ADDQUICKASSIGNMENT", ADDQUICKASSIGNMENT);
    rv::registerProcedure("UPDTILKUNDE", UPDTILKUNDE);
    rv::registerProcedure("UPDMOTPART", UPDMOTPART);
    rv::registerProcedure("MOTPART_MOTTAKWIN", MOTPART_MOTTAKWIN);
    rv::registerProcedure("WIN_SENDTIL", WIN_SENDTIL);

    using rvforms::registerDeclaration;
    registerDeclaration("TBLBRUDD", areaBrowse);
    registerDeclaration("UPDBRUDD", areaForm);
    registerDeclaration("TBLAKT", activityBrowse);
    registerDeclaration("TBLUTLAKT", expenseBrowse);
    registerDeclaration("UPDART", activityForm);
    registerDeclaration("SELECTARTKART", activitySelection);
    // A procedure with several lists needs a key for each, made of its name and a suffix after a
    // blank. GRPTABELL has two suffixed keys and none under the bare name, whereas
    // TBLOPPDRAG_TIMER has the bare name and two suffixed ones.
    registerDeclaration("GRPTABELL main groups", mainGroupList);
    registerDeclaration("GRPTABELL sub groups", subGroupList);
    registerDeclaration("HGRPFORM", mainGroupForm);
    registerDeclaration("UGRPFORM", subGroupForm);
    registerDeclaration("TBLOPPDRAG", assignmentBrowse);
    registerDeclaration("UPDOPPDRAG", assignmentForm);
    registerDeclaration("VELGOPPDRAG3", assignmentOverview);
    registerDeclaration("VELGOPPDRAG", customerAssignmentSelection);
    registerDeclaration("TBLOPPDRAG_TIMER", lineList);
    registerDeclaration("TBLOPPDRAG_TIMER rates", rateList);
    registerDeclaration("TBLOPPDRAG_TIMER activities", allowedActivityList);
    registerDeclaration("FRMOPPTIM", lineFormDecl);
    registerDeclaration("UPDOPPART", allowedActivityFormDecl);
    registerDeclaration("TBLOPPART", allowedActivitySelection);
    registerDeclaration("UPDMATR", rateFormDecl);
    registerDeclaration("UPDTILKUNDE", partyForm);
    registerDeclaration("UPDMOTPART", counterpartyForm);
}

}  // namespace rvassignments
