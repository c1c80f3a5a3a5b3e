#pragma once
// The coverage core of RVRAP's transaction reports: what one time or expense line counts in each
// column mode (KOLONNE "T" hours, "B" hours and amount, "D" amount, cost and contribution), the
// running sums and ratios of a group, and the accept rules the reports share (TYPE, FAKT_FILTER,
// the year-period span, the date rule). The person, customer, assignment and office reports all
// reckon through these functions.
//
// Sums are rv::Dec over the whole run, rounded only by the picture they print through, so a group
// above ten million keeps its ratio. A quotient by 0 is 0.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/base/decimal.h"

namespace rvrap {

struct Selection;

namespace kit {

// The choices that shape the columns: KOLONNE, TYPE_BELOP ("F" invoiceable only, "A" all amounts
// with the cost as a share) and TYPE ("T" hours, "M" expenses, "B" both).
struct CoverageMode {
    char kolonne = 'T';
    char typeBelop = 'F';
    char type = 'B';
    static CoverageMode of(const Selection& s);
};

// One transaction as the core reads it.
struct CoverageInput {
    bool expense = false;  // TRA:TRAKAT "K": its hours are a quantity
    rv::Dec hours, amount, cost;
    std::string_view invoiceable = "J";  // ART:ARTSFAKTBAR
    std::string_view valuation = "V";    // ART:ARTVURD ("N" a write-down)
};

// What a line prints: its values and the headings of its columns (blank for a column the mode
// leaves empty).
struct CoverageLine {
    rv::Dec TIMER, MENGDER, BELOP, DBELOP, SELVKOST, BIDRAG, TRANSDG;
    std::string TIMERTXT, MENGDERTXT, BELOPTXT, DBELOPTXT, SELVKOSTTXT, BIDRAGTXT, DEKNINGSGRADTXT;
};

CoverageLine coverLine(const CoverageMode& mode, const CoverageInput& in);

// part / whole × 100; 0 when `whole` is 0.
rv::Dec percent(const rv::Dec& part, const rv::Dec& whole);

// The running sums of a group (activity, area, person) and its ratio: contribution share of the
// amount, or with TYPE_BELOP "A" the cost share.
struct CoverageSum {
    rv::Dec amount, contribution, cost;
    void add(const CoverageLine& l);
    void restart() { *this = {}; }
    rv::Dec ratio(char typeBelop) const;
};

// The three groups of a transaction report, restarted as their keys change: the activity when the
// activity or its area changes, the area when the area changes, the whole (a person's) never, or,
// with an outer group, all three when it changes. Only the column mode "D" reckons them; in "T" and "B" the ratios stay 0.
class CoverageGroups {
public:
    explicit CoverageGroups(CoverageMode mode) : mode_(mode) {}
    void add(int activity, int area, const CoverageLine& l) { add(0, activity, area, l); }
    // With an outer group (the office totals' year) that restarts all three as it changes.
    void add(int outer, int activity, int area, const CoverageLine& l);
    const CoverageSum& activity() const { return activity_; }
    const CoverageSum& area() const { return area_; }
    const CoverageSum& total() const { return total_; }
    rv::Dec activityRatio() const { return activity_.ratio(mode_.typeBelop); }
    rv::Dec areaRatio() const { return area_.ratio(mode_.typeBelop); }
    rv::Dec totalRatio() const { return total_.ratio(mode_.typeBelop); }

private:
    CoverageMode mode_;
    bool started_ = false;
    int outerKey_ = 0, activityKey_ = 0, areaKey_ = 0;
    CoverageSum activity_, area_, total_;
};

// The accept rules. TYPE: "T" time lines, "M" expense lines, anything else both.
bool typeAccepts(char type, bool expense);
// FAKT_FILTER: "F" invoiced lines (an invoice number), "I" not invoiced, anything else all.
bool invoicedAccepts(char faktFilter, int64_t invoiceNumber);
// From period `periodFrom` of `yearFrom` to period `periodTo` of `yearTo`, every period of a year
// in between counting.
bool inPeriodSpan(int yearFrom, int periodFrom, int yearTo, int periodTo, int year, int period);
// The date rule of a tab with "Utvalg fra/til dato": dates restrict only while the box is ticked
// (FILTER_VALG), so dates a stored definition brought back unseen never narrow a report; then the
// range of Selection's date rule (an unset bound an open end).
bool datesAccept(const Selection& s, int32_t date);

// low ≤ v ≤ high: a "Fra"/"Til" range of the selection.
inline bool within(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The first character of a one-letter option, or ' '.
char code(std::string_view option);

}  // namespace kit
}  // namespace rvrap
