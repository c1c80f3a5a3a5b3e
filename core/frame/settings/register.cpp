#include "core/frame/settings/settings.h"
#include "core/lookups/settings_rows.h"
#include "runtime/base/procedures.h"

namespace rvframe {

void registerSettingsProcedures() {
    rv::registerProcedure("WINSYST", WINSYST);
    rv::registerProcedure("BRUKERWIN", BRUKERWIN);
    rvlookup::registerLookupProcedures();
}

}  // namespace rvframe
