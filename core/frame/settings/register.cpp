/*
 * Binds the two settings windows to the names by which the frame starts them.
 */
#include "core/frame/settings/register.h"

#include "core/frame/settings/settings.h"
#include "runtime/base/procedures.h"

namespace rvframe::settings {

void registerProcedures() {
    rv::registerProcedure("WINSYST", WINSYST);
    rv::registerProcedure("BRUKERWIN", BRUKERWIN);
}

}  // namespace rvframe::settings
