/*
 * Prints two grouped transaction reports from declarations: one with coverage columns and ratios,
 * one with plain quantities, hours and amounts. Each report function first declares its header,
 * groups, detail band and footers, then hands control to runRows, which calls the function's row
 * callback for the accepted rows. The callback turns the buffers TRA and ART into a local set of
 * values and prints a detail band, which feeds the sums. Bands and sums are tied to that set once,
 * so it is declared before the Report and lives until the run ends.
 */
#include "reports/rvrap/kit/transaction_report.h"

#include <string>

#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/picture.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap::kit {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Group;
using rv::report::Report;

namespace {
// The report over the declared rows: their view of TRAKART, accept rules, tables and related rows.
void runRows(Report& report, const Rows& rows, std::function<void()> row) {
    // The view lives on this stack frame and the run only points to it, so nothing of the run may
    // be used after runReport returns.
    rv::storage::View view(TRAKART.table());
    rows.view(view);
    rvforms::ReportRun run = viewRun();
    run.tables = rows.tables;
    run.tableName = rows.tableName;
    run.view = &view;
    run.test = [&] { return rows.accepted() ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    run.related = rows.related;
    run.row = std::move(row);
    rvforms::runReport(report, run);
}
}  // namespace

// Each of these puts a value of the transaction into the key field of the other table's buffer for
// a read by the key named beside it, so TRA must hold the current line first.
const rvforms::RelatedRow kCustomerOfLine{KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = TRA.TRAKUNDE; }};
const rvforms::RelatedRow kActivityOfLine{ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = static_cast<int32_t>(TRA.TRAARBART); }};
const rvforms::RelatedRow kAreaOfLine{BRUDDTXT, BRUDDTXT_Fields::BRUDD_KEY, [] { BRU.BRNR = TRA.TRABRUDD; }};
const rvforms::RelatedRow kEmployeeOfLine{ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = TRA.TRAANSATTNR; }};
const rvforms::RelatedRow kAssignmentOfLine{OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = TRA.TRAOPPDRAG; }};
const rvforms::RelatedRow kTextOfLine{TRANTEXT, TRANTEXT_Fields::TRAID_KEY, [] { TTX.TRAID = TRA.ID; }};

void longTextOfLine(bool asked) {
    // Blanked before the test, so a line without long text cannot show the text of the line
    // before; transactionReport picks its band by whether this field is empty.
    TTX.TEKST = "";
    if (asked) rvforms::readRelated(kTextOfLine);
}

bool transactionAccepted(const Selection& s) {
    if (!typeAccepts(code(s.TYPE.clip()), TRA.TRAKAT.clip() == "K")) return false;
    if (!invoicedAccepts(code(s.FAKT_FILTER.clip()), TRA.TRAFANR)) return false;
    // The two ways of limiting time are alternatives: with FILTER_VALG 0 the answer is given here
    // and TRADATO is never looked at.
    if (s.FILTER_VALG == 0) return inPeriodSpan(s.AarFra, s.PeriodeFra, s.AarTil, s.PeriodeTil, TRA.TRAAAR, TRA.TRAPERIODE);
    return inDateRange(s, TRA.TRADATO);
}

std::string rangeText(long from, long to) { return std::to_string(from) + " - " + std::to_string(to); }

std::string datesText(int32_t from, int32_t to) {
    return "Dato: " + rv::format(Dec(static_cast<int64_t>(from)), kDatePicture) + " - " + rv::format(Dec(static_cast<int64_t>(to)), kDatePicture);
}

void headingBar(Band& h, int y, const std::vector<std::pair<std::string, int>>& bar) {
    // The text stands 20 below the top of the bar: at y 1000 the bar covers 1000 to 1220 and the
    // captions start at 1020. Both reports place their value headings at barY + 20 to share that
    // line.
    h.box({0, y, kWidth, 220}).fill(kGrey);
    for (const auto& [caption, x] : bar) h.label(caption, {x, y + 20, 0, 0}).bold();
}

std::string typeHeading(char type) {
    return type == 'B' ? "Både mengde og timer" : type == 'M' ? "Bare mengde" : type == 'T' ? "Bare timer" : "";
}

void valueHeadings(Band& h, int y, const CoverageLine& line) {
    // The caption is fetched through the member pointer when it is asked for, not copied here,
    // because addTransaction later replaces the whole line. The line must therefore outlive the
    // band.
    const auto heading = [&](const std::string CoverageLine::*text, int x) {
        h.computed([&line, text] { return line.*text; }, {x, y, kColW, 0}).right().bold();
    };
    heading(&CoverageLine::DBELOPTXT, kCol1);
    // Columns 2, 3 and 4 each hold two captions at the same place, which would print over each
    // other if a mode filled both.
    heading(&CoverageLine::SELVKOSTTXT, kCol2);
    heading(&CoverageLine::MENGDERTXT, kCol2);
    heading(&CoverageLine::BIDRAGTXT, kCol3);
    heading(&CoverageLine::TIMERTXT, kCol3);
    heading(&CoverageLine::DEKNINGSGRADTXT, kCol4);
    heading(&CoverageLine::BELOPTXT, kCol4);
}

void lineValues(Band& d, int y, CoverageLine& line) {
    d.field(line.DBELOP, kAmountPicture, {kCol1, y, kColW, 0}).right();
    d.field(line.SELVKOST, kSignedPicture, {kCol2, y, kColW, 0}).right();
    d.field(line.MENGDER, kQuantityPicture, {kCol2, y, kColW, 0}).right();
    d.field(line.BIDRAG, kSignedPicture, {kCol3, y, kColW, 0}).right();
    d.field(line.TIMER, kQuantityPicture, {kCol3, y, kColW, 0}).right();
    d.field(line.BELOP, kAmountPicture, {kCol4, y, kColW, 0}).right();
    d.field(line.TRANSDG, kRatioPicture, {kCol4, y, kColW, 0}).right();
}

void sumValues(Report& report, Band& b, int y, const Group* reset, CoverageLine& line, Dec& ratio) {
    b.total(report.sum(line.DBELOP, reset), kAmountPicture, {kCol1, y, kColW, 0}).right();
    b.total(report.sum(line.SELVKOST, reset), kSignedPicture, {kCol2, y, kColW, 0}).right();
    b.total(report.sum(line.MENGDER, reset), kQuantityPicture, {kCol2, y, kColW, 0}).right();
    b.total(report.sum(line.BIDRAG, reset), kSignedPicture, {kCol3, y, kColW, 0}).right();
    b.total(report.sum(line.TIMER, reset), kQuantityPicture, {kCol3, y, kColW, 0}).right();
    b.total(report.sum(line.BELOP, reset), kAmountPicture, {kCol4, y, kColW, 0}).right();
    // A ratio cannot be added up over lines, so the caller's running value is printed instead of a
    // sum; it has to be the ratio of the same group as `reset`.
    b.field(ratio, kRatioPicture, {kCol4, y, kColW, 0}).right();
}

void addTransaction(CoverageValues& v, CoverageGroups& groups, const CoverageMode& mode, int outer) {
    CoverageInput in;
    in.expense = TRA.TRAKAT.clip() == "K";
    in.hours = TRA.TRATIMER.value();
    in.amount = TRA.TRABELOP.value();
    in.cost = TRA.TRASKOST.value();
    // ART must already hold this line's activity, so a run that calls this needs kActivityOfLine
    // among its related rows.
    const std::string invoiceable = ART.ARTSFAKTBAR.clip(), valuation = ART.ARTVURD.clip();
    in.invoiceable = invoiceable;
    in.valuation = valuation;
    // The order matters: the groups take the finished line, and the three ratios are read only
    // after it is added, so that they include this transaction.
    v.line = coverLine(mode, in);
    groups.add(outer, static_cast<int32_t>(TRA.TRAARBART), static_cast<int32_t>(TRA.TRABRUDD), v.line);
    v.ARTDG = groups.activityRatio();
    v.BRUDDDG = groups.areaRatio();
    v.TOTALDG = groups.totalRatio();
}

void transactionReport(const TransactionReport& d) {
    const Level level = d.level;
    CoverageValues v;
    CoverageGroups groups(d.mode);
    v.TYPEVALG = typeHeading(d.mode.type);

    Report report(rv::report::kA4);
    report.title(d.title).font({"Arial", 10}).area(d.area);
    Band& h = report.pageHeader(d.header);
    d.heading(h, v);
    headingBar(h, d.barY, d.bar);
    valueHeadings(h, d.barY + 20, v.line);

    // Groups are declared from the widest to the narrowest, and the view has to deliver the rows
    // in the same order: whole, area, activity. Without a wholeGroup the outer key is
    // dereferenced, so one of the two must be set.
    Group& whole = d.wholeGroup ? d.wholeGroup(report) : report.group(*d.outer);
    Group& area = report.group(TRA.TRABRUDD);
    Group* activity = level == Level::Area ? nullptr : &report.group(TRA.TRAARBART);

    Band* line = nullptr;
    Band* lineWithText = nullptr;
    // Both pointers start as null, so the first pass finds *b equal to line and makes the band 200
    // high; the second compares null with the band just made and takes textLineHeight.
    if (level == Level::Transaction) {
        // The line, and the line with its long text wrapped below it.
        for (Band** b : {&line, &lineWithText}) {
            *b = &report.detail(*b == line ? 200 : d.textLineHeight);
            Band& l = **b;
            l.field(TRA.TRADATO, "@d5.", {0, 0, 700, 0}).right();
            l.computed(d.lineSubject, {kTextX, 0, 1100, 0});
            l.field(TRA.TRATXT, "@s15", {kSubjectX, 0, 1050, 0});
            lineValues(l, 0, v.line);
        }
        lineWithText->field(TTX.TEKST, "@s250", d.textBlock).multiline();
    } else {
        line = &report.detail(0);  // feeds the sums only
    }

    if (activity) {
        Band& f = activity->footer(220);
        if (level == Level::Transaction) f.bold();
        f.field(TRA.TRAARBART, "@n_6", {0, 0, 700, 0});
        f.field(ART.ARTSBESKRIV, "@s30", {kTextX, 0, kCol1 - kTextX, 0});
        sumValues(report, f, 0, activity, v.line, v.ARTDG);
    }
    {
        const bool rules = level == Level::Transaction || (level == Level::Activity && d.areaRulesPerActivity);
        // With rules the footer is 520 high: a rule at 20, the values at 40, a second rule at 270
        // and the spacer dot at 300. Without them it is 220 high and the values start at 0.
        Band& f = area.footer(rules ? 520 : 220);
        const int y = rules ? 40 : 0;
        if (level != Level::Area) f.bold();
        if (rules) f.line({0, 20, kWidth, 0});
        f.field(TRA.TRABRUDD, "@n3", {0, y, 700, 0});
        f.field(BRU.BRUTEKST, "@s30", {kTextX, y, kCol1 - kTextX, 0});
        sumValues(report, f, y, &area, v.line, v.BRUDDDG);
        if (rules) {
            f.line({0, 270, kWidth, 0});
            f.label(".", {0, 300, 0, 0});
        }
    }
    {
        Band& f = whole.footer(300);
        f.bold().italic();
        if (level == Level::Area || (level == Level::Activity && d.totalRuleAtActivity)) f.line({0, 10, kWidth, 0});
        f.label(d.totalCaption, {0, 40, 0, 0});
        sumValues(report, f, 40, &whole, v.line, v.TOTALDG);
        f.line({0, 280, kWidth, 0});
    }

    runRows(report, d.rows, [&] {
        // The values must be in place before print, which takes the sums from them.
        addTransaction(v, groups, d.mode);
        // lineWithText is made at the Transaction level only, so the level is tested first; at the
        // other levels the pointer is null.
        report.print(level == Level::Transaction && !TTX.TEKST.clip().empty() ? *lineWithText : *line);
    });
}

void statisticsReport(const StatisticsReport& d) {
    struct {
        Dec TIMER, MENGDER, BELOP;
    } v;

    Report report(rv::report::kA4);
    report.title(d.title).font({"Arial", 10}).area(d.area);
    Band& h = report.pageHeader(d.header);
    d.heading(h);
    headingBar(h, d.barY, d.bar);
    h.label(d.quantityCaption, {kCol2, d.barY + 20, kColW, 0}).right().bold();
    h.label("Timer", {kCol3, d.barY + 20, kColW, 0}).right().bold();
    h.label("Beløp", {kCol4, d.barY + 20, kColW, 0}).right().bold();

    const auto sums = [&](Band& b, int y, const Group* reset) {
        b.total(report.sum(v.MENGDER, reset), kQuantityPicture, {kCol2, y, kColW, 0}).right();
        b.total(report.sum(v.TIMER, reset), kQuantityPicture, {kCol3, y, kColW, 0}).right();
        b.total(report.sum(v.BELOP, reset), kAmountPicture, {kCol4, y, kColW, 0}).right();
    };

    // The year is the outermost group, so the "Totalt" footer sums one year. The outer and inner
    // keys are dereferenced untested and must both be set.
    Group& year = report.group(TRA.TRAAAR);
    Group& outer = report.group(*d.outer);
    Group& inner = report.group(*d.inner);
    Group* activity = d.perActivity ? &report.group(TRA.TRAARBART) : nullptr;

    Band& oh = outer.header(280).bold();
    oh.field(*d.outer, "@n_6", {0, 0, 700, 0});
    oh.computed(d.outerName, {kTextX, 0, 3000, 0});
    oh.line({0, 220, 3750, 0});
    Band& detail = report.detail(0);  // feeds the sums only
    if (activity) {
        Band& f = activity->footer(220);
        f.field(TRA.TRAARBART, "@n_6", {0, 0, 700, 0});
        f.field(ART.ARTSBESKRIV, "@s30", {kTextX, 0, kCol2 - kTextX, 0});
        sums(f, 0, activity);
    }
    {
        Band& f = inner.footer(240);
        if (d.perActivity) f.bold();
        f.field(*d.inner, "@n_6", {0, 0, 700, 0});
        f.computed(d.innerName, {kTextX, 0, kCol2 - kTextX, 0});
        sums(f, 0, &inner);
    }
    {
        Band& f = outer.footer(500).bold();
        f.line({0, 20, kWidth, 0});
        f.label(d.outerTotal, {0, 50, 0, 0});
        // The number ends where the name begins: 1300 + 600 = 1900, which is kSubjectX.
        f.field(*d.outer, "@n_6", {1300, 50, 600, 0});
        f.computed(d.outerName, {kSubjectX, 50, kCol2 - kSubjectX, 0});
        sums(f, 50, &outer);
        f.label(".", {0, 280, 0, 0});
    }
    {
        Band& f = year.footer(320).bold().italic();
        f.line({0, 20, kWidth, 0});
        f.label("Totalt", {0, 50, 0, 0});
        sums(f, 50, &year);
        f.line({0, 290, kWidth, 0});
    }

    runRows(report, d.rows, [&] {
        const bool expense = TRA.TRAKAT.clip() == "K";
        v.BELOP = TRA.TRABELOP.value();
        // TRATIMER carries hours or a quantity depending on TRAKAT: a 3 on an expense row goes to
        // MENGDER, on another row to TIMER. Both fields are set for each row, so nothing remains
        // from the previous one.
        v.TIMER = expense ? Dec() : TRA.TRATIMER.value();
        v.MENGDER = expense ? TRA.TRATIMER.value() : Dec();
        report.print(detail);
    });
}

}  // namespace rvrap::kit
