#pragma once
// The new hour rate of registered time (Omregn_frm): rate, amount and cost of the time lines of a
// year's periods, employees and assignments recalculated from today's rate sources, inside the
// maintenance lease and one transaction (admin/jobs.h).

#include <string>

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"

namespace rvadmin {

// The window's choices, kept for the program's run: a second opening shows the first's. A to-bound
// left at 0 lets only lines whose value is 0 too pass it.
struct RecalcChoices {
    rv::Byte rate = 0;          // "Endre sats"
    rv::Byte cost = 0;          // "Endre kostpris"
    rv::Byte alsoInvoiced = 0;  // "Også fakturerte timer"
    rv::Long year = 0;
    rv::Short fromPeriod = 0, toPeriod = 0;
    rv::Long fromEmployee = 0, toEmployee = 0;
    rv::Decimal<11, 0> fromAssignment, toAssignment;
};
RecalcChoices& recalcChoices();

// Lines already invoiced (TRA:TRAFANR, reached only with "Også fakturerte timer") or transferred to
// accounting (TRA:TRAOVERDATO) are locked: the job changes them only when `alsoLocked`, and then
// lists each in the log Omregn-<year>.log of the data folder, extended in the job's transaction (a
// staged write, runtime/storage/exportunit.h): the lines and their log are there together or not at
// all. A line whose activity or employee is gone, or whose new amount or cost would not fit its
// field, is skipped and counted.
struct RecalcOutcome {
    bool committed = false;
    int read = 0;        // the lines of the selection (expenses and invoiced ones not asked for left out)
    int changed = 0;     // whose rate, amount or cost changed
    int keptLocked = 0;  // locked lines that would have changed, kept
    int gone = 0;        // skipped: the activity or the employee no longer exists
    int tooLarge = 0;    // skipped: the new amount or cost does not fit the line
    std::string cause;   // why it was rolled back
    std::string log;     // the log's path, "" when no locked line changed
    bool logFailed = false;  // the log committed but not yet in place: the next start puts it there
};
RecalcOutcome recalculateHours(const RecalcChoices& choices, bool alsoLocked);
// How many locked lines of the selection the job would change.
int countLockedRecalc(const RecalcChoices& choices);

// The window, called by name from the frame's menu.
void Omregn_frm();

}  // namespace rvadmin
