#pragma once
// Within time/: what the day list and the period lists share — the totals of the time lines
// shown under them, the closed period of the firm record, and the columns of a time line.

#include <string>
#include <vector>

#include "core/assignments/rules/line_store.h"
#include "data/forms/browse.h"
#include "runtime/base/decimal.h"
#include "runtime/base/strings.h"

namespace rv::ui {
class Container;
}

namespace rvtime {

// Whether a year and period are closed by the firm record copy (GLOP.F: OPL:AAR, OPL:PERIODE).
bool periodClosed(long year, long period);
// " Periode er avsluttet" ("MELDING", information icon), with a beep.
void tellClosed();

// The totals of a time list, over every line of the span (not only the page).
struct TimeTotals {
    rv::Decimal<11, 2> TOTTIMER, TOTMER, TOTOVER, TOTAVSP, TOTFERIE, TOTSYK, TOTREF;
    rv::Decimal<11, 2> TOTKUNREG, TOTKUNJUST, TOTKUNSUM, TOTINTREG, TOTINTJUST, TOTINTSUM, TOTSUMREG, TOTSUMJUST, TOTSUMSUM;
    rv::Decimal<13, 2> TOTBELOP;
    rv::String<40> NAME99999, TXTFORDELING;

    // The name of customer 99999 and the office's term for the customers, as the second tab names
    // its rows.
    void readNames();
    // Below the list: the hours, adjustments and amount; the tab "Fordeling timer pr. type" and the
    // tab "Fordeling totalt pr. " + the term.
    void declare(rv::ui::Container& where);
    // 0, or the failed read's code (the caller tells it).
    int compute(const rvtimelines::DaySpan& span);
};

// The columns of a time line in the day and period lists, headed with the office's terms.
std::vector<rvforms::BrowseColumn> timeColumns(bool dayList);

}  // namespace rvtime
