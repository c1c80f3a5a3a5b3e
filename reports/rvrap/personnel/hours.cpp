/*
 * Prints one employee's hours as either a summary by type, with the chosen periods beside the year
 * so far, or a dated list for one period. Both take a copy of the selection, lay out bands that
 * refer to local arrays, position a TRAKART view, and let run.row update the arrays before each
 * print. The arrays must therefore outlive the run.
 */
#include "reports/rvrap/personnel/hours.h"

#include <array>
#include <string>

#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using rv::report::Band;
using rv::report::Group;
using rv::report::Report;

namespace {

// A letter's position here is also its index in kRowTitles and in the summary's arrays: O is 2,
// which gives "Overtid:" and period[2]. A new type needs a place in all of them, and the loops and
// the layout below count on seven.
constexpr const char* kTypes = "VMOAFSR";  // the summary's rows in order
constexpr const char* kRowTitles[] = {"Vanlig:", "Mertid:", "Overtid:", "Avspasering:", "Ferie:", "Sykdom:", "Syk m/ref"};

std::string employeeLine(const Selection& s) { return std::to_string(static_cast<long>(s.Ansattnr)) + " " + s.ANSNAVN.clip(); }

// The header both reports share: the firm, the title with the employee, today, the year with the
// periods, the page number and a grey bar.
Band& pageHeader(Report& r, const Selection& s, const char* title, const std::string& periods) {
    // The lambdas run after this function has returned, so they copy the texts they show. `title`
    // is copied only as a pointer, which holds because both callers pass a string literal.
    Band& h = r.pageHeader({500, 300, 7300, 1000});
    h.computed([firm = s.FIRMA.clip()] { return firm; }, {0, 0, 5000, 0}).bold();
    h.computedNumber([d = s.DAGENSDATO] { return rv::Dec(static_cast<int64_t>(d)); }, "@d17", {6300, 0, 1000, 0}).right();
    h.computed([title, who = employeeLine(s)] { return std::string(title) + " " + who; }, {0, 250, 5500, 0}).bold();
    h.computed([year = static_cast<long>(s.Aar), periods] { return "År: " + std::to_string(year) + "  Periode: " + periods; },
               {0, 500, 5000, 0});
    h.pageNumber({6300, 500, 1000, 0}).right();
    h.box({0, 750, 7300, 200}).fill(kGrey);
    return h;
}

}  // namespace

// The year, the employee and the periods up to PeriodeTil: a seek on the year and the employee.
void summaryRows(rv::storage::View& view, const Selection& s) {
    TRAKART.clearRecord();
    TRA.TRAAAR = s.Aar;
    TRA.TRAANSATTNR = s.Ansattnr;
    // Only the upper period limit is set. The earlier periods must be read too, as the
    // year-to-date column needs them; PeriodeFra is applied in the summary's run.row.
    view.order(TRAKART_Fields::KEY_L8).range(2).where("\"TRAPERIODE\" <= ?", {static_cast<int64_t>(static_cast<int32_t>(s.PeriodeTil))});
}

// The year, the period and the employee: a seek on the first three parts of the date order.
void listRows(rv::storage::View& view, const Selection& s) {
    TRAKART.clearRecord();
    TRA.TRAAAR = s.Aar;
    TRA.TRAPERIODE = static_cast<int16_t>(static_cast<int32_t>(s.Periode));
    TRA.TRAANSATTNR = s.Ansattnr;
    view.order(TRAKART_Fields::DATO_KEY).range(3);
}

// Gives the summary row for a category, or -1 when it is empty, longer than one letter or not in
// kTypes. K is not in the list, so such lines add nothing to the summary.
int summaryRow(std::string_view type) {
    if (type.size() != 1) return -1;
    for (int i = 0; kTypes[i]; ++i)
        if (kTypes[i] == type[0]) return i;
    return -1;
}

void RAPTIMESAMMENDRAG() {
    const Selection s = runSelection(true);
    std::array<rv::Dec, 7> period{}, year{};
    const auto sum = [](const std::array<rv::Dec, 7>& v) {
        rv::Dec t;
        for (const rv::Dec& d : v) t = t + d;
        return t;
    };

    Report report(rv::report::kA4);
    report.title("Timesammendrag").font({"Arial", 10}).area({500, 1400, 7300, 9600});
    pageHeader(report, s, "Timesammendrag for",
               std::to_string(static_cast<long>(s.PeriodeFra)) + " - " + std::to_string(static_cast<long>(s.PeriodeTil)));
    Band& detail = report.detail(0);  // feeds the sums only

    // One break on the year, the same for every row: its footer prints once, at the end.
    Group& all = report.group(TRA.TRAAAR);
    Band& foot = all.footer(2400);
    foot.label("Sum timer", {0, 0, 0, 0}).bold();
    foot.label("Periode", {2000, 0, 1400, 0}).bold().right();
    foot.label("Hittil i år", {3600, 0, 1400, 0}).bold().right();
    for (int i = 0; i < 7; ++i) {
        // The seven rows lie 220 apart from 250 to 1570, which leaves room for the rule at 1830
        // and the sum under it.
        const int y = 250 + i * 220;
        foot.label(kRowTitles[i], {0, y, 0, 0});
        foot.computedNumber([&period, i] { return period[i]; }, kHours, {2000, y, 1400, 0}).right();
        foot.computedNumber([&year, i] { return year[i]; }, kHours, {3600, y, 1400, 0}).right();
    }
    foot.line({0, 1830, 5000, 0});
    foot.label("Sum for ansatt:", {0, 1880, 0, 0}).bold();
    foot.computedNumber([&] { return sum(period); }, kHours, {2000, 1880, 1400, 0}).right().bold();
    foot.computedNumber([&] { return sum(year); }, kHours, {3600, 1880, 1400, 0}).right().bold();
    foot.line({0, 2130, 5000, 0});

    rv::storage::View view(TRAKART.table());
    summaryRows(view, s);

    rvforms::ReportRun run = viewRun();
    run.tables = {ANSKART, TRAKART};
    run.tableName = "TRAKART";
    run.view = &view;
    run.row = [&] {
        const int row = summaryRow(TRA.TRAKAT.clip());
        if (row >= 0) {
            year[row] = year[row] + TRA.TRATIMER.value();
            // With PeriodeFra 4 and PeriodeTil 6, a line in period 2 adds to the year only and a
            // line in period 5 to both columns; period 7 is never read, as summaryRows stops it.
            if (static_cast<int32_t>(TRA.TRAPERIODE) >= static_cast<int32_t>(s.PeriodeFra)) period[row] = period[row] + TRA.TRATIMER.value();
        }
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

void RAPTIMELISTE() {
    const Selection s = runSelection(true);
    // The line's hours by column: Vanlig (V, S, R), Avspas. (A), Mertid (M), Overtid (O), Ferie (F).
    std::array<rv::Dec, 5> hours{}, totals{};
    // Seven letters share five columns: sickness, S and R, is shown under Vanlig with V. Any other
    // category gives -1, and its line is printed without hours and left out of the totals.
    const auto column = [](std::string_view type) {
        if (type == "V" || type == "S" || type == "R") return 0;
        if (type == "A") return 1;
        if (type == "M") return 2;
        if (type == "O") return 3;
        if (type == "F") return 4;
        return -1;
    };

    Report report(rv::report::kA4);
    report.title("Timeliste").font({"Arial", 10}).area({500, 1400, 7300, 9600});
    Band& h = pageHeader(report, s, "Timeliste for", std::to_string(static_cast<long>(s.Periode)));
    constexpr int kY = 770;
    h.label("Dato", {50, kY, 0, 0});
    h.computed([term = rv::shownTerm(s.BEKUNDE)] { return term; }, {850, kY, 0, 0});
    const char* headings[] = {"Vanlig", "Avspas.", "Mertid", "Overtid", "Ferie"};
    for (int i = 0; i < 5; ++i) h.label(headings[i], {3000 + i * 700, kY, 650, 0}).right();
    h.label("Kommentar", {6600, kY, 0, 0});

    Band& detail = report.detail(180);
    detail.size(8);
    detail.field(TRA.TRADATO, "@d17", {0, 0, 800, 0});
    detail.computed([] { return KUN.KUNDENAVN.clip().substr(0, 30); }, {850, 0, 2100, 0});
    for (int i = 0; i < 5; ++i) detail.computedNumber([&hours, i] { return hours[i]; }, kHours, {3000 + i * 700, 0, 650, 0}).right();
    detail.field(TRA.TRATXT, "@s15", {6600, 0, 1000, 0});

    // listRows holds the year fixed, so this group has a single break and its footer serves as the
    // total of the list.
    Group& all = report.group(TRA.TRAAAR);
    Band& foot = all.footer(320);
    foot.line({0, 20, 7300, 0});
    foot.label("Totalt", {0, 60, 0, 0}).bold();
    for (int i = 0; i < 5; ++i)
        foot.computedNumber([&totals, i] { return totals[i]; }, kHours, {3000 + i * 700, 60, 650, 0}).right().bold();
    foot.line({0, 290, 7300, 0});

    rv::storage::View view(TRAKART.table());
    listRows(view, s);

    rvforms::ReportRun run = viewRun();
    run.tables = {ANSKART, ARTKART, BRUDDTXT, KUNKART, TRAKART};
    run.tableName = "TRAKART";
    run.view = &view;
    run.test = [] { return TRA.TRAKAT.clip() == "K" ? rvforms::RowTest::Filtered : rvforms::RowTest::Accepted; };
    // A customer that is not found leaves the buffer cleared: its name prints blank.
    run.related = {{KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = TRA.TRAKUNDE; }}};
    run.row = [&] {
        // Emptied for each row, as a line fills at most one column. Otherwise 7.5 hours under
        // Vanlig would be printed again on a following line of overtime. `totals` is kept through
        // the run.
        hours = {};
        if (const int c = column(TRA.TRAKAT.clip()); c >= 0) {
            hours[c] = TRA.TRATIMER.value();
            totals[c] = totals[c] + hours[c];
        }
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

}  // namespace rvrap
