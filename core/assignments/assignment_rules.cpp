/*
 * Judges urgency from the record in the shared OPPDRAG buffer and colours list rows by it, so the
 * buffer must hold the row's own record when markUrgent runs.
 */
#include "core/assignments/assignment_rules.h"

#include <algorithm>

#include "data/forms/fieldvalue.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/storage/view.h"

namespace rvassignments {

using namespace rvdb;

namespace {
constexpr int kUrgentColour = 0xFF0000;       // red
constexpr int kUrgentSelectedBg = 0xC0C0C0;   // silver
constexpr int kUrgentDays = 2;
}  // namespace

bool urgent() {
    const rv::Dec deadline(OPP.OPPFRIST);
    // Without the zero test a missing deadline would count as long passed. If today is day 1000,
    // 1002 is urgent and 1003 is not.
    return !deadline.isZero() && OPP.OPPUTF == 0 && deadline <= rv::Dec(rv::today() + kUrgentDays);
}

void markUrgent(rv::ui::ListRow& row, std::initializer_list<int> cells) {
    if (!urgent()) return;
    row.colourCells(kUrgentColour, cells);
    row.selectedBg = kUrgentSelectedBg;
}

}  // namespace rvassignments
