#include "time/register.h"

#include "runtime/base/procedures.h"
#include "time/frame.h"
#include "time/regwin.h"
#include "time/start.h"

namespace rvtime {

void registerProcedures() {
    rv::registerProcedure("OPPSTARTWIN", OPPSTARTWIN);
    rv::registerProcedure("TIMEMAIN", TIMEMAIN);
    rv::registerProcedure("TIMEREGWIN", TIMEREGWIN);
}

}  // namespace rvtime
