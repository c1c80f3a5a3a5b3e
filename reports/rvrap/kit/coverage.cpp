/*
 * Turns one transaction into its printed columns, keeps the group sums and ratios built on them,
 * and holds the row filters. coverLine fills a line under the mode taken from the selection, and
 * CoverageGroups adds that line to its running sums. Lines must arrive ordered by outer key, area
 * and activity, since a changed key discards the sum so far.
 */
#include "reports/rvrap/kit/coverage.h"

#include "reports/rvrap/selection/selection.h"

namespace rvrap::kit {

using rv::Dec;

char code(std::string_view option) { return option.empty() ? ' ' : option[0]; }

CoverageMode CoverageMode::of(const Selection& s) {
    return {code(s.KOLONNE.clip()), code(s.TYPE_BELOP.clip()), code(s.TYPE.clip())};
}

CoverageLine coverLine(const CoverageMode& mode, const CoverageInput& in) {
    CoverageLine l;
    l.TIMERTXT = "Timer";
    l.MENGDERTXT = "Mengde";
    if (mode.kolonne == 'B') {
        l.BELOP = in.amount;
        l.BELOPTXT = "Beløp";
    }
    // An expense line's hours are a quantity, never hours.
    (in.expense ? l.MENGDER : l.TIMER) = in.hours;
    if (mode.type == 'T') l.MENGDERTXT.clear();
    if (mode.type == 'M') l.TIMERTXT.clear();
    if (mode.kolonne != 'D') return l;

    l.TIMER = Dec();
    l.MENGDER = Dec();
    l.TIMERTXT.clear();
    l.MENGDERTXT.clear();
    l.DBELOPTXT = "Beløp";
    // A line that is not invoiceable, or is a write-down, counts with amount 0 but keeps its cost,
    // so its contribution is the cost alone.
    const bool counts = in.invoiceable != "N" && in.valuation != "N";
    l.DBELOP = counts ? in.amount : Dec();
    l.SELVKOSTTXT = "Selvkost";
    l.SELVKOST = Dec() - in.cost;
    l.BIDRAGTXT = "Bidrag";
    l.BIDRAG = l.DBELOP + l.SELVKOST;
    l.DEKNINGSGRADTXT = "%";
    l.TRANSDG = percent(l.BIDRAG, l.DBELOP);
    // SELVKOST is the cost negated: amount 1000 and cost 600 give -600, contribution 400 and 40
    // per cent. Here the ratio is the cost's share instead, 60 per cent, taken of the full amount.
    if (mode.typeBelop == 'A') {
        l.DBELOP = in.amount;
        l.BELOPTXT = "Kostn";
        l.SELVKOSTTXT = "Kostnad";
        l.TRANSDG = percent(Dec() - l.SELVKOST, l.DBELOP);
    }
    return l;
}

Dec percent(const Dec& part, const Dec& whole) {
    if (whole.isZero()) return Dec();
    return part * Dec(100) / whole;
}

void CoverageSum::add(const CoverageLine& l) {
    amount = amount + l.DBELOP;
    contribution = contribution + l.BIDRAG;
    cost = cost + l.SELVKOST;
}

Dec CoverageSum::ratio(char typeBelop) const {
    return typeBelop == 'A' ? percent(Dec() - cost, amount) : percent(contribution, amount);
}

void CoverageGroups::add(int outer, int activity, int area, const CoverageLine& l) {
    if (mode_.kolonne != 'D') return;
    if (!started_ || outer != outerKey_) {
        started_ = true;
        outerKey_ = outer;
        activityKey_ = activity;
        areaKey_ = area;
        activity_.restart();
        area_.restart();
        total_.restart();
    }
    // areaKey_ still holds the previous area here, so an activity number that recurs in the next
    // area starts afresh; updating it earlier would merge the two.
    if (activity != activityKey_ || area != areaKey_) {
        activity_.restart();
        activityKey_ = activity;
    }
    activity_.add(l);
    if (area != areaKey_) {
        area_.restart();
        areaKey_ = area;
    }
    area_.add(l);
    total_.add(l);
}

bool typeAccepts(char type, bool expense) {
    if (type == 'M') return expense;
    if (type == 'T') return !expense;
    return true;
}

bool invoicedAccepts(char faktFilter, int64_t invoiceNumber) {
    if (faktFilter == 'F') return invoiceNumber != 0;
    if (faktFilter == 'I') return invoiceNumber == 0;
    return true;
}

// Each period bound applies only in its end year: 2022 period 11 to 2024 period 2 takes in 2023
// period 6 but not 2024 period 3.
bool inPeriodSpan(int yearFrom, int periodFrom, int yearTo, int periodTo, int year, int period) {
    if (year < yearFrom || year > yearTo) return false;
    if (year <= yearFrom && period < periodFrom) return false;
    if (year >= yearTo && period > periodTo) return false;
    return true;
}

bool datesAccept(const Selection& s, int32_t date) { return s.FILTER_VALG == 0 || inDateRange(s, date); }

}  // namespace rvrap::kit
