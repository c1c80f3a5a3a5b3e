/*
 * Gathers the library's registrations into one call. newEntry goes through registerTyped because
 * it takes arguments and answers an id, while UPDJOURNAL and TBLJOURNAL take and return nothing.
 */
#include "journal/register.h"

#include "core/lookups/journal_context.h"

#include "data/forms/declarations.h"
#include "journal/inquiry_groups.h"
#include "journal/journal.h"
#include "journal/reports.h"
#include "runtime/base/procedures.h"

namespace rvjournal {

void registerProcedures() {
    registerInquiryGroups();
    rv::registerTyped<rvlookup::JournalEntry>(rvlookup::kJournalEntry, newEntry);
    rv::registerProcedure("UPDJOURNAL", UPDJOURNAL);
    rv::registerProcedure("TBLJOURNAL", TBLJOURNAL);
    registerCategories();
    registerReports();
}

}  // namespace rvjournal
