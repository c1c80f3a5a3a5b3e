// The drop list of a customer's active assignments.

#include "core/lookups/assignment_drop.h"

#include <cstdint>

#include "data/forms/fieldvalue.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/errors.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/view.h"

namespace rvlookup {

using namespace rvdb;

namespace {

// Text leaves the switch by its break and takes the return below, which also serves as the
// fallback for a value outside the enum.
int keyOf(AssignmentOrder order) {
    switch (order) {
        case AssignmentOrder::EndDate: return OPPDRAG_Fields::OPPKUN_KEY;
        case AssignmentOrder::TextNoCase: return OPPDRAG_Fields::OPPDRAG_KEY3;
        case AssignmentOrder::Text: break;
    }
    return OPPDRAG_Fields::OPPDRTXT_KEY;
}

}  // namespace

bool activeAssignments(long customer, AssignmentOrder order, std::vector<AssignmentEntry>& out) {
    out.clear();
    rvint::TableUse use{Oppdrag_Vis};
    if (!use.ok()) return false;  // told by the open
    rv::storage::Table& t = Oppdrag_Vis.table();
    // The view reads into the table's shared buffer, so the caller's record is kept here and put
    // back once the view is closed.
    const rvforms::RecordImage callers = rvforms::RecordImage::of(t);
    rv::storage::View view(t);
    view.order(keyOf(order))
        .where(std::string("\"OPPDRKND\" = ? AND ") + kActiveAssignment, {int64_t{customer}})
        .reads({"OPPDRAGNR", "OPPDRAGTXT"});
    // The two keys led by the customer seek to its assignments; the text key walks the condition.
    if (order != AssignmentOrder::Text) {
        // The range takes its customer from the buffer, so OPPDRKND is set on a cleared record
        // before range(1) limits the view to that one leading key field.
        t.clearRecord();
        OPP1.OPPDRKND = customer;
        view.range(1);
    }
    bool ok = view.set() == 0;
    if (!ok) rvint::STANDARDWARNING(36);
    int rc = rv::err::RecordNotAvailable;
    if (ok)
        while ((rc = view.next()) == 0) out.push_back({rv::Dec(OPP1.OPPDRAGNR), OPP1.OPPDRAGTXT.clip()});
    view.close();
    // RecordNotAvailable is the normal end of the loop; another code means that the reading broke
    // off, and the entries gathered so far are then dropped below.
    if (ok && rc != rv::err::RecordNotAvailable) {
        rvint::STANDARDWARNING(35, "Oppdrag_Vis");
        ok = false;
    }
    callers.restore(t);
    if (!ok) out.clear();
    return ok;
}

rv::ui::DropRow assignmentRow(const AssignmentEntry& entry) {
    const std::string nr = entry.number.toString();
    return {{entry.text, nr}, nr};
}

// The pointer leads into `entries` itself and holds only while that vector lives and is not
// changed.
const AssignmentEntry* assignmentOf(const std::vector<AssignmentEntry>& entries, const rv::Dec& number) {
    for (const AssignmentEntry& e : entries)
        if (e.number == number) return &e;
    return nullptr;
}

}  // namespace rvlookup
