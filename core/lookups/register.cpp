#include "core/lookups/register.h"

#include "core/lookups/settings_rows.h"
#include "runtime/base/procedures.h"

namespace rvlookup {

void registerProcedures() {
    rv::registerProcedure("CCT_MAILSIGNATURWIN", [] { CCT_MAILSIGNATURWIN("MAILSIGN", ""); });
}

}  // namespace rvlookup
