#include "apps/rv-time/program.h"

#include "core/frame/staff/staff.h"
#include "runtime/base/procedures.h"
#include "time/register.h"
#include "time/values.h"

namespace rvtimeapp {

void registerProcedures() {
    rvtime::registerProcedures();
    // The working window's calendar, over its date.
    rv::registerProcedure("CALENDAR", [] { rvtime::TIME.GLO_DATO = rvframe::CALENDAR(rvtime::TIME.GLO_DATO); });
}

}  // namespace rvtimeapp
