#include "core/customers/register.h"

#include "core/customers/printouts.h"
#include "core/frame/session.h"
#include "runtime/base/procedures.h"

namespace rvcustomers {

void registerProcedures() {
    // On the caller's thread, for the customer in its KUNKART buffer.
    rv::registerProcedure("RAPKONV", RAPKONV);
    rv::registerProcedure("KUNDEKORT_RAPP", KUNDEKORT_RAPP);
    // Started on threads of their own: the selection is what the starter left in the presets when
    // the thread started, whatever the starter sets them to afterwards.
    rv::registerProcedure("RAPKONV1", [] { RAPKONV1(rvframe::GLO_Ansatt); });
    rv::registerProcedure("UTSUKOMPLETT", [] { UTSUKOMPLETT({UtsuAnsvFilter.ansi()[0], UtsuAnsvNr}); });
}

}  // namespace rvcustomers
