/*
 * Fills two registries keyed by name: the procedures that menus, lists and forms start by name,
 * and the declarations of the browse lists. It must run before the first lookup, such as the
 * frame's start of the working window. The names are plain strings the compiler cannot check, so
 * each must match its callers' spelling exactly, for instance the targets in timeMenu().
 */
#include "time/register.h"

#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"
#include "time/assignment_choice.h"
#include "time/bank_forms.h"
#include "time/calculator.h"
#include "time/entry.h"
#include "time/frame.h"
#include "time/period_lists.h"
#include "time/regwin.h"
#include "time/selections.h"
#include "time/start.h"
#include "time/values.h"

namespace rvtime {

void registerProcedures() {
    rv::registerProcedure("OPPSTARTWIN", OPPSTARTWIN);
    rv::registerProcedure("TIMEMAIN", TIMEMAIN);
    rv::registerProcedure("TIMEREGWIN", TIMEREGWIN);
    rv::registerProcedure("VELGKUNOPPDRAG", VELGKUNOPPDRAG);
    rv::registerProcedure("VELGKUNDE", VELGKUNDE);
    rv::registerProcedure("VELGUTLART", VELGUTLART);
    rv::registerProcedure("VELGTIMEART", VELGTIMEART);
    rv::registerProcedure("VELGOPPART", VELGOPPART);
    rv::registerProcedure("VELGOPPDRAG1", VELGOPPDRAG1);
    rv::registerProcedure("OMTIMEWIN", OMTIMEWIN);
    // The entry form's calculator buttons call it by name: decimal hours in and out, as text in
    // GLO_KalkTekst, through the one calculator window.
    rv::registerProcedure("TIMEKALKULATOR", [] {
        // A registered procedure takes no arguments, so this wrapper passes the text in and stores
        // the result in the same value, replacing the input once the calculator returns.
        TIME.GLO_KalkTekst = TIMEKALKULATOR(TIME.GLO_KalkTekst.clip(), 1, calc::Decimal, calc::Decimal);
    });
    rv::registerProcedure("TIMEREGISTRERING", TIMEREGISTRERING);
    rv::registerProcedure("UTLEGGSREGISTRERING", UTLEGGSREGISTRERING);
    rv::registerProcedure("TBLTIMERDAG", TBLTIMERDAG);
    rv::registerProcedure("TBLTIMERPERIODE", TBLTIMERPERIODE);
    rv::registerProcedure("TBLUTLEGGPERIODE", TBLUTLEGGPERIODE);
    rv::registerProcedure("RAPTIMERDAG", RAPTIMERDAG);
    // The print button of the period lists finds this report and the next by these names.
    rv::registerProcedure("RAPTIMERPERIODE", RAPTIMERPERIODE);
    rv::registerProcedure("RAPUTLEGGPERIODE", RAPUTLEGGPERIODE);
    rv::registerProcedure("TBLUTTAK", TBLUTTAK);
    rv::registerProcedure("UPDUTTAK", UPDUTTAK);
    rv::registerProcedure("OVERSIKTUTTAKWIN", OVERSIKTUTTAKWIN);
    rv::registerProcedure("TBLSALDOUTTAK", TBLSALDOUTTAK);
    rv::registerProcedure("UPDSALDOUTTAK", UPDSALDOUTTAK);
    rv::registerProcedure("HENTSALDIWIN", HENTSALDIWIN);
    rv::registerProcedure("TBLOPPGJORUTTAK", TBLOPPGJORUTTAK);
    rv::registerProcedure("RAPTIMEUTTAKWIN", RAPTIMEUTTAKWIN);
    rv::registerProcedure("OVERFGRUNNLAGWIN", OVERFGRUNNLAGWIN);

    using rvforms::registerDeclaration;
    registerDeclaration("VELGKUNOPPDRAG", customerAssignments);
    registerDeclaration("VELGKUNDE", activeCustomers);
    registerDeclaration("VELGUTLART", expenseKinds);
    registerDeclaration("VELGTIMEART", timeActivities);
    registerDeclaration("VELGOPPART", assignmentActivities);
    registerDeclaration("VELGOPPDRAG1", entryAssignments);
    // This name has a declaration only; no procedure is registered under it above.
    registerDeclaration("VELGOPPDRAG1_PARTER", entryParties);
    registerDeclaration("TBLTIMERDAG", dayListDecl);
    // periodListDecl needs an argument, so each lambda fixes it: false for time, true for
    // expenses. The unary plus turns the lambda into a plain function pointer, like the functions
    // registered above.
    registerDeclaration("TBLTIMERPERIODE", +[]() -> const rvforms::BrowseDecl& { return periodListDecl(false); });
    registerDeclaration("TBLUTLEGGPERIODE", +[]() -> const rvforms::BrowseDecl& { return periodListDecl(true); });
}

}  // namespace rvtime
