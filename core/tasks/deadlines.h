#pragma once
// When a deadline is due, which tasks of a methodology count, and the two checks at start: the
// overdue deadline of the logged-in user (SJEKKFRIST) and the notices and tasks that came since
// the user's last check (SJEKK_NYE, its mark in MerkSjekk).

#include "core/lookups/task_rules.h"  // dueSoon, assignmentDueSoon
#include "runtime/base/decimal.h"

namespace rvtasks {

// A task that belongs to a methodology (TAS:MET_ID not 0) counts only while that methodology is
// special ("S") and active. A methodology that cannot be found counts in the checks at start
// (MissingCounts) and nowhere else.
enum class Missing { Excluded, Counts };
bool methodologyCounts(const rv::Dec& methodology, Missing missing = Missing::Excluded);

// The deadline check: at most one message, assignments before documents before tasks.
void SJEKKFRIST();
// The new-item notice: the first run for a user only sets the mark; a later one tells of a notice
// and of a task that came after the mark (at most one message each) and moves the mark once.
void SJEKK_NYE();

}  // namespace rvtasks
