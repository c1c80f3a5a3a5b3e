#include "core/tasks/register.h"

#include "core/tasks/deadlines.h"
#include "runtime/base/procedures.h"

namespace rvtasks {

void registerProcedures() {
    rv::registerProcedure("SJEKKFRIST", SJEKKFRIST);
    rv::registerProcedure("SJEKK_NYE", SJEKK_NYE);
}

}  // namespace rvtasks
