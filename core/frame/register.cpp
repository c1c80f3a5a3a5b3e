/*
 * Gives the runtime two frame procedures under the names they are called by.
 */
#include "core/frame/register.h"

#include "core/frame/frame.h"
#include "runtime/base/procedures.h"

namespace rvframe {

void registerProcedures() {
    rv::registerProcedure("OMWIN", OMWIN);
    rv::registerProcedure("START_MENY", START_MENY);
}

}  // namespace rvframe
