#include "core/lookups/document_numbers.h"

#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"

namespace rvlookup {

using namespace rvdb;

int drawDocumentNumber(const rv::Dec& assignment, int32_t& number) {
    if (!rv::storage::inTransaction()) return rv::failWith(rv::err::TransactionRefused, "OPPDRAG");
    rv::storage::Table& t = OPPDRAG.table();
    static const int counter = t.def().fieldIndex("OPPDOKTELL");
    t.clearRecord();
    OPP.OPPDRAGNR = assignment;
    if (const int rc = t.get(OPPDRAG_Fields::OPPDRAG_KEY); rc != 0) return rc;
    const int32_t next = static_cast<int32_t>(OPP.OPPDOKTELL) + 1;
    OPP.OPPDOKTELL = next;
    if (const int rc = t.putFields({counter}); rc != 0) return rc;
    number = next;
    return 0;
}

}  // namespace rvlookup
