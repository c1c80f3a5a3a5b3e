/*
 * Prints a budget list with one entry per accepted assignment. A view walks the assignments by
 * number or by customer, budgetAssignmentAccepted filters them, and budgetLine adds up the
 * transactions of each one that passes. The row step adds the result to the totals in v and prints
 * the detail band. The bands refer to v and to the table buffers instead of holding copies, so
 * both must be filled before a band is printed.
 */
#include "reports/rvrap/assignments/budget.h"

#include <string>

#include "data/forms/report_run.h"
#include "data/integrity/access.h"
#include "data/integrity/by_name.h"
#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/picture.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Report;

namespace {

constexpr const char* kValue = "@n-_13`2B";
constexpr const char* kWhole = "@n-_12B";
constexpr const char* kPercent = "@n-_9`1B";
constexpr const char* kDate = "@d6.B";
// Left edges and a common width, used by the header, detail and footer bands alike so that
// captions, values and totals line up.
constexpr int kName = 1100, kDeadline = 3900, kUsed = 4700, kBudget = 5450, kRest = 6150, kRestPct = 6850, kW = 700;

std::string number(long v) { return std::to_string(v); }
Dec dateOf(int32_t d) { return Dec(static_cast<int64_t>(d)); }

std::string statusText(char c) {
    switch (c) {
        case 'A': return "Alle";
        case 'K': return "Kun aktive";
        case 'P': return "Passive";
        case 'F': return "Ferdige";
    }
    return "";
}
std::string staffText(char c) { return c == 'M' ? "Medarbeider" : c == 'A' ? "Ansvarlig" : c == 'B' ? "Begge" : ""; }

}  // namespace

// Reads the OPP and KUN buffers, so the customer record must be loaded before the call; its
// responsible person is one of the tests.
bool budgetAssignmentAccepted(const Selection& s) {
    if (!kit::within(OPP.OPPDRKND, s.KundenrFra, s.KundenrTil)) return false;
    if (!kit::within(KUN.KUNANSVAR, s.KunAnsvnrFra, s.KunAnsvnrTil)) return false;
    if (!kit::within(OPP.OPPANSVAR, s.OPDANSVNRFRA, s.OPDANSVNRTIL)) return false;
    if (!inDateRange(s, static_cast<int32_t>(OPP.OPPFRIST.value().toInt()))) return false;
    // Main group 0 takes every group and ignores UGRPNR. Main group 3 with sub group 0 takes all
    // of group 3, and with sub group 2 just that part of it.
    if (s.KategoriOppdrag != 0) {
        if (OPP.OPPHGRPNR.value() != Dec(s.KategoriOppdrag)) return false;
        if (s.UGRPNR != 0 && OPP.OPPUGRPNR.value() != Dec(s.UGRPNR)) return false;
    }
    const char status = kit::code(s.STATUSOPPDRAG.clip());
    const std::string own = OPP.OPPSTATUS.clip();
    // The selection's codes differ from the stored ones: K in the selection means active, which
    // the assignment stores as A, while A in the selection means all and falls through to the last
    // line. P and F are the same in both.
    if (status == 'K') return own == "A";
    if (status == 'P' || status == 'F') return own == std::string(1, status);
    return true;
}

// Needs the assignment in OPP and overwrites the TRA buffer.
bool budgetLine(const Selection& s, kit::BudgetLine& line) {
    Dec hours, amount;
    const char unit = kit::code(s.TYPETRANS.clip()), staff = kit::code(s.ANSATT.clip()), value = kit::code(s.NEI_JA.clip());
    const Dec nr = OPP.OPPDRAGNR.value();
    const int32_t responsible = OPP.OPPANSVAR;
    TRAKART.clearRecord();
    TRA.TRAOPPDRAG = nr;
    // Earlier years count in full and the last year up to its period, which is why AarTil is bound
    // twice. With period 4 of 2023, period 11 of 2022 is included and period 5 of 2023 is not.
    const bool read = rvforms::eachOf(
        TRAKART, TRAKART_Fields::KEY_OPPDRAG, "TRAKART", [&] { return TRA.TRAOPPDRAG.value() == nr; },
        [&] {
            // Local copies, so that the exclusions below can zero them without touching the record
            // buffer.
            Dec h = TRA.TRATIMER.value(), a = TRA.TRABELOP.value();
            // In hour units a transaction of category K adds no hours. This comes before the
            // amount is worked out, so its rate times hours is also zero.
            if (unit == 'T' && TRA.TRAKAT.clip() == "K") h = Dec();
            // A transaction outside the chosen staff level adds nothing to either sum.
            if (!kit::staffCounts(staff, TRA.TRAANSATTNR == responsible)) h = a = Dec();
            // J takes the recorded amount; otherwise the amount is rate times counted hours, so 2
            // hours at a rate of 500 give 1000.
            amount += value == 'J' ? a : TRA.TRASATS.value() * h;
            hours += h;
        },
        "(\"TRAAAR\" < ? OR (\"TRAAAR\" = ? AND \"TRAPERIODE\" <= ?))", {int64_t{s.AarTil}, int64_t{s.AarTil}, int64_t{s.PeriodeTil}});
    // The line is filled even after a failed read, with the sums so far, so the caller must look
    // at the return value before using it.
    line = kit::budgetLine(unit, kit::chosenBudget(kit::code(s.BUDSJETT.clip()), OPP.OPPRAM1.value(), OPP.OPPRAM2.value()), hours, amount);
    return read;
}

void RAPOPPDRAGBUDSJETT() {
    // One constant selection serves the header, the filter and the sums, so they all describe the
    // same run.
    const Selection s = runSelection(true);
    const char unit = kit::code(s.TYPETRANS.clip()), which = kit::code(s.BUDSJETT.clip());
    const bool byCustomer = kit::code(s.SORTERT.clip()) == 'K';
    const std::string word = rv::shownTerm(s.BEOPPDRAG);
    // Declared before the report, so it outlives the bands that refer to its members.
    struct {
        kit::BudgetLine line;
        Dec hours, amount, budget, rest, restPercent, plus, minus;
        std::string used = "Påløpt";
    } v;
    const std::string unitText = unit == 'T' ? "timer" : unit == 'B' ? "beløp" : "";
    const std::string budgetText = which == '2' ? "Budsjett II" : which == 'B' ? "Budsj. I+II" : "Budsjett I";

    Report report(rv::report::kA4);
    report.title("Budsjettliste").font({"Arial", 9}).area({500, 1900, 7300, 9300});
    Band& h = report.pageHeader({500, 300, 7300, 1550});
    h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
    h.computed([t = "Budsjettliste " + word] { return t; }, {0, 200, 4000, 0}).bold();
    h.computedNumber([d = s.DAGENSDATO] { return dateOf(d); }, "@d6.", {6300, 200, 1000, 0}).right();
    h.pageNumber({6300, 400, 1000, 0}).right();
    h.computed([p = rv::shownTerm(s.BEKUNDE) + ":"] { return p; }, {0, 400, 1100, 0}).bold();
    h.computed([r = number(s.KundenrFra) + " - " + number(s.KundenrTil)] { return r; }, {1150, 400, 1800, 0});
    h.label("Ansvarlig:", {3000, 400, 0, 0}).bold();
    h.computed([r = number(s.KunAnsvnrFra) + " - " + number(s.KunAnsvnrTil)] { return r; }, {3900, 400, 1500, 0});
    h.computed([p = word + ":"] { return p; }, {0, 600, 1100, 0}).bold();
    h.computed([r = s.OppdragnrFra.value().toString() + " - " + s.OppdragnrTil.value().toString() + "  " + number(s.KategoriOppdrag) + " / " +
                    statusText(kit::code(s.STATUSOPPDRAG.clip()))] { return r; }, {1150, 600, 1800, 0});
    h.label("Ansvarlig:", {3000, 600, 0, 0}).bold();
    h.computed([r = number(s.OPDANSVNRFRA) + " - " + number(s.OPDANSVNRTIL)] { return r; }, {3900, 600, 1500, 0});
    h.label("Periode til og med:", {0, 800, 0, 0}).bold();
    h.computed([r = number(s.PeriodeTil) + "/" + number(s.AarTil)] { return r; }, {1500, 800, 800, 0});
    h.label("Ansattnivå:", {2400, 800, 0, 0}).bold();
    h.computed([t = staffText(kit::code(s.ANSATT.clip()))] { return t; }, {3300, 800, 1100, 0});
    h.label("Frist:", {4500, 800, 0, 0}).bold();
    h.computed([r = rv::format(dateOf(s.DatoFra), kDate) + " - " + rv::format(dateOf(s.DatoTil), kDate)] { return r; }, {5000, 800, 2300, 0});
    h.box({0, 1100, 7300, 220}).fill(kGrey);
    h.label("Nr", {0, 1120, 0, 0}).bold();
    h.label("Navn", {kName, 1120, 0, 0}).bold();
    h.label("Frist", {kDeadline, 1120, 0, 0}).bold();
    // Captured by reference because the row step sets this caption; the other header texts are
    // fixed for the run and captured by copy.
    h.computed([&v] { return v.used; }, {kUsed, 1120, kW, 0}).right().bold();
    h.computed([unitText] { return unitText; }, {kUsed, 1300, kW, 0}).right().bold();
    h.computed([budgetText] { return budgetText; }, {kBudget, 1120, kW, 0}).right().bold();
    h.label("Rest", {kRest, 1120, 600, 0}).right().bold();
    h.label("Rest %", {kRestPct, 1120, 450, 0}).right().bold();

    report.group(OPP.OPPDRAGNR);
    Band& d = report.detail(480);
    d.field(OPP.OPPDRAGNR, "@n_11", {0, 0, 1050, 0});
    d.field(OPP.OPPDRAGTXT, "@s40", {kName, 0, kDeadline - kName - 50, 0});
    d.computedNumber([] { return dateOf(static_cast<int32_t>(OPP.OPPFRIST.value().toInt())); }, kDate, {kDeadline, 0, 800, 0});
    d.field(v.line.hours, kValue, {kUsed, 0, kW, 0}).right();
    d.field(v.line.amount, kValue, {kUsed, 0, kW, 0}).right();
    d.field(v.line.budget, kWhole, {kBudget, 0, kW, 0}).right();
    d.field(v.line.rest, kWhole, {kRest, 0, 600, 0}).right();
    d.field(v.line.restPercent, kPercent, {kRestPct, 0, 450, 0}).right();
    // An assignment without a customer prints an empty text here instead of 0.
    d.computed([] { return KUN.KUNDENUMMER == 0 ? std::string() : number(KUN.KUNDENUMMER); }, {0, 200, 1050, 0});
    d.field(KUN.KUNDENAVN, "@s40", {kName, 200, kDeadline - kName - 50, 0});
    d.line({kName, 420, 2500, 0});

    // The footer fields refer to the running totals in v, so they show what the row step has added
    // up by the time the footer is printed.
    Band& t = report.reportFooter(1000).bold();
    t.line({0, 20, 7300, 0});
    t.label("Positiv rest:", {0, 60, 0, 0});
    t.field(v.plus, kWhole, {kRest - 700, 60, 1250, 0}).right();
    t.label("Negativ rest:", {0, 280, 0, 0});
    t.field(v.minus, kWhole, {kRest - 700, 280, 1250, 0}).right();
    t.line({0, 500, 7300, 0});
    t.label("Totalt", {0, 540, 0, 0});
    t.field(v.hours, kValue, {kUsed - 400, 540, kW + 400, 0}).right();
    t.field(v.amount, kValue, {kUsed - 400, 540, kW + 400, 0}).right();
    t.field(v.budget, kWhole, {kBudget, 540, kW, 0}).right();
    t.field(v.rest, kWhole, {kRest - 200, 540, 750, 0}).right();
    t.field(v.restPercent, kPercent, {kRestPct, 540, 450, 0}).right();
    t.line({0, 780, 7300, 0});

    // The number range, of the assignments the user may open (their access lists).
    const rvint::Condition rows = rvint::allOf(rvint::openableByUser(rvint::AccessOwner::Assignment, OPPDRAG.table()),
                                               {"\"OPPDRAGNR\" >= ? AND \"OPPDRAGNR\" <= ?",
                                                {s.OppdragnrFra.value().toInt(), s.OppdragnrTil.value().toInt()}});
    rv::storage::View view(OPPDRAG.table());
    // The number range and the user's access are conditions in the view itself; the other
    // selection rules are left to run.test.
    view.order(byCustomer ? OPPDRAG_Fields::OPPDRAG_KEY2 : OPPDRAG_Fields::OPPDRAG_KEY)
        .join(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {{0, &OPPDRAG.table(), OPPDRAG.def().fieldIndex("OPPDRKND")}})
        .where(rows.sql, rows.params);

    rvforms::ReportRun run = viewRun();
    run.estimate = 2000;
    run.tables = {KUNKART, OPPDRAG, TRAKART};
    run.tableName = "KUNKART";
    run.view = &view;
    if (byCustomer)
        run.start = [&] {
            // In customer order, reading starts at the first customer and number of the selection,
            // as the view's condition has no customer limit. Customers above KundenrTil are turned
            // away by the test.
            OPPDRAG.clearRecord();
            OPP.OPPDRKND = s.KundenrFra;
            OPP.OPPDRAGNR = s.OppdragnrFra.value();
        };
    run.test = [&] { return budgetAssignmentAccepted(s) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    run.related = {{KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = OPP.OPPDRKND; }}};
    run.row = [&] {
        // Leaves before anything is added or printed, so an incomplete sum does not reach the
        // totals.
        if (!budgetLine(s, v.line)) return;
        if (unit != 'M') v.used = kit::code(s.NEI_JA.clip()) == 'J' ? "Oppnådd" : "Belastet";
        else v.used.clear();
        v.amount += v.line.amount;
        v.hours += v.line.hours;
        v.budget += v.line.budget;
        // The total rest comes from the running totals. Budgets of 100 and 50 with 120 and 10 used
        // give 150 - 130 = 20, while the lines' own rests of -20 and 40 go to the negative and
        // positive sums.
        v.rest = v.budget - (unit == 'T' ? v.hours : v.amount);
        v.restPercent = kit::percent(v.rest, v.budget);
        // A rest of exactly zero goes into neither sum, and the negative sum keeps its sign.
        if (v.line.rest > Dec()) v.plus += v.line.rest;
        if (v.line.rest < Dec()) v.minus += v.line.rest;
        // Printing comes last, once the line and the totals hold this assignment's values.
        report.print(d);
    };
    rvforms::runReport(report, run);
}

void KJOR_BUDSJETTLISTE() { rvint::callByName("RAPOPPDRAGBUDSJETT"); }

}  // namespace rvrap
