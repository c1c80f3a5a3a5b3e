#include "journal/register.h"

#include "journal/journal.h"
#include "runtime/base/procedures.h"

namespace rvjournal {

void registerProcedures() {
    rv::registerProcedure("FRMJOURNAL", FRMJOURNAL);
    rv::registerProcedure("UPDJOURNAL", UPDJOURNAL);
    rv::registerProcedure("TBLJOURNAL", TBLJOURNAL);
}

}  // namespace rvjournal
