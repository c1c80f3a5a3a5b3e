#include "journal/register.h"

#include "data/forms/declarations.h"
#include "journal/inquiry_groups.h"
#include "journal/journal.h"
#include "runtime/base/procedures.h"

namespace rvjournal {

void registerProcedures() {
    registerInquiryGroups();
    rv::registerProcedure("FRMJOURNAL", FRMJOURNAL);
    rv::registerProcedure("UPDJOURNAL", UPDJOURNAL);
    rv::registerProcedure("TBLJOURNAL", TBLJOURNAL);
}

}  // namespace rvjournal
