#pragma once
// The two report shapes the family windows' transaction reports share, declared per family:
// - the coverage report (transactionReport): the transactions of one person, customer or assignment in the
//   columns of the coverage core (KOLONNE), at three levels: each line with its long text wrapped
//   below it, one line per activity, or one per activity area; footers per activity, per area and
//   for the whole (person or customer), with their ratios;
// - the statistics (statisticsReport): one year's quantities, hours and amounts per outer and inner
//   key (person and customer, or customer and person) and, when asked, per activity, with a total.
// The declaration gives what differs: the outer key, the page header, the heading bar, the rows
// (view, accept rules, related rows) and a few layout switches. Per-line values and sums belong to
// the run.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/forms/report_run.h"
#include "reports/rvrap/kit/coverage.h"
#include "runtime/base/fields.h"
#include "runtime/report/report.h"

namespace rv::storage {
class View;
}

namespace rvrap {
struct Selection;
}

namespace rvrap::kit {

// Print pictures of the reports' columns.
inline constexpr const char* kAmountPicture = "@n_12`2B";
inline constexpr const char* kSignedPicture = "@n-_12`2B";
inline constexpr const char* kQuantityPicture = "@n_9`2B";
inline constexpr const char* kRatioPicture = "@n-_6`1B";
inline constexpr const char* kDatePicture = "@d6.B";

// The print positions: number or date, text, subject, then the four value columns, two values
// standing in one where the column modes never fill both.
inline constexpr int kTextX = 750, kSubjectX = 1900, kCol1 = 3000, kCol2 = 4000, kCol3 = 5000, kCol4 = 6000, kColW = 950;
inline constexpr int kWidth = 7300;  // the page's printed width

// The related rows of the transaction in TRA, each read by its primary key (a missing one leaves
// its buffer cleared, so that no line prints the previous line's name): its customer, activity,
// activity area, employee, assignment and long text.
extern const rvforms::RelatedRow kCustomerOfLine, kActivityOfLine, kAreaOfLine, kEmployeeOfLine, kAssignmentOfLine, kTextOfLine;

// The long text of the transaction in TRA into TTX when `asked`; else, and when it has none, blank.
void longTextOfLine(bool asked);

// The accept rules of the one-person and one-customer transaction reports, in their order, for
// the transaction in TRA: TYPE, FAKT_FILTER, then with "Utvalg fra/til dato" ticked the dates,
// else the span from period PeriodeFra of AarFra to period PeriodeTil of AarTil.
bool transactionAccepted(const Selection& s);

// "a - b" of a selection's range, and "Dato: from - to" of its dates.
std::string rangeText(long from, long to);
std::string datesText(int32_t from, int32_t to);

enum class Level { Transaction, Activity, Area };

// The pieces of the coverage columns, for a report of another shape (the office totals): the
// heading of the TYPE choice ("Både mengde og timer", "Bare mengde", "Bare timer" or blank); the
// seven value headings of `line` in a heading bar at height `y` (the line's own, blank where the
// mode leaves a column empty); a line's six values and its ratio (TRANSDG) in a detail band; the
// sums of the six over the group `reset` (nullptr: the whole report) with the group's ratio.
// The grey heading bar at height `y` with its fixed captions at their x.
void headingBar(rv::report::Band& h, int y, const std::vector<std::pair<std::string, int>>& bar);
std::string typeHeading(char type);
void valueHeadings(rv::report::Band& h, int y, const CoverageLine& line);
void lineValues(rv::report::Band& d, int y, CoverageLine& line);
void sumValues(rv::report::Report& report, rv::report::Band& b, int y, const rv::report::Group* reset, CoverageLine& line, rv::Dec& ratio);

// The values of one coverage run: the line as the core made it, and the ratios of its groups.
struct CoverageValues {
    CoverageLine line;
    rv::Dec ARTDG, BRUDDDG, TOTALDG;
    std::string TYPEVALG;  // the TYPE choice's header text
};

// The line of the transaction in TRA (its activity in ART) in the columns of `mode` into `v`, added
// to `groups` (all three restarted as the `outer` key changes: the office totals' year; 0 none),
// with the groups' ratios after it.
void addTransaction(CoverageValues& v, CoverageGroups& groups, const CoverageMode& mode, int outer = 0);

// A run's rows: the view over the thread's TRAKART, the accept rules, the tables opened and the
// related rows looked up per line.
struct Rows {
    std::function<void(rv::storage::View&)> view;
    std::function<bool()> accepted;
    std::vector<rv::storage::TableRef> tables;
    std::vector<rvforms::RelatedRow> related;
    std::string tableName = "TRAKART";  // what message 35 names
};

struct TransactionReport {
    Level level = Level::Transaction;
    CoverageMode mode;
    std::string title;
    rv::Long* outer = nullptr;  // the whole's key: TRA.TRAANSATTNR or TRA.TRAKUNDE
    // The whole's group when its key is no Long (the assignment's TRA.TRAOPPDRAG); `outer` unset.
    std::function<rv::report::Group&(rv::report::Report&)> wholeGroup;
    rv::report::Rect area, header;
    // The page header above its heading bar, with the run's values (TYPEVALG).
    std::function<void(rv::report::Band&, const CoverageValues&)> heading;
    int barY = 0;
    std::vector<std::pair<std::string, int>> bar;  // the bar's fixed captions and their x
    // A line's second column (under the bar's second caption) and where its long text is wrapped
    // (the line grows with it).
    std::function<std::string()> lineSubject;
    rv::report::Rect textBlock;
    int textLineHeight = 620;
    // The area footer's rules and spacer also at the activity level; the whole's footer with a
    // rule above it also at the activity level.
    bool areaRulesPerActivity = false;
    bool totalRuleAtActivity = true;
    std::string totalCaption;  // "Totalt for ansatt"
    Rows rows;
};
void transactionReport(const TransactionReport& d);

struct StatisticsReport {
    bool perActivity = false;
    std::string title;
    rv::Long* outer = nullptr;  // TRA.TRAANSATTNR or TRA.TRAKUNDE, with the inner the other
    rv::Long* inner = nullptr;
    std::function<std::string()> outerName, innerName;
    const char* innerNamePicture = "@s30";
    std::string outerTotal;  // the outer footer's caption before its number and name
    rv::report::Rect area, header;
    std::function<void(rv::report::Band&)> heading;
    int barY = 0;
    std::vector<std::pair<std::string, int>> bar;
    std::string quantityCaption = "Mengde";
    Rows rows;
};
void statisticsReport(const StatisticsReport& d);

}  // namespace rvrap::kit
