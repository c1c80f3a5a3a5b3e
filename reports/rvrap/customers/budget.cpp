/*
 * Prints one line per customer with the work accrued against a chosen budget, and a total line at
 * the end. The selection is taken first, then the bands are tied to the customer row, one line
 * record and the totals, and last the run walks the customers. For each accepted customer the
 * transactions go one by one through accrue, and their sums become the line and feed the totals.
 * The bands read those same variables, so they must be filled before the line is printed.
 */
#include "reports/rvrap/customers/budget.h"

#include "data/forms/report_run.h"
#include "data/integrity/access.h"
#include "data/integrity/by_name.h"
#include "reports/rvrap/kit/budget.h"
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

// Reads the TRA and KUN rows in the buffers, so both must be loaded before the call. A line that
// fails a test is still added, but as zero: with PeriodeTil 6 a line of period 6 counts and one of
// period 7 adds 0.
void accrue(const Selection& s, Dec& hours, Dec& amount) {
    Dec h, a;
    if (TRA.TRAAAR == s.Aar && TRA.TRAPERIODE <= s.PeriodeTil) {
        a = TRA.TRABELOP.value();
        h = TRA.TRATIMER.value();
        // A "K" line loses its hours only when hours are the unit; its amount is kept.
        if (TRA.TRAKAT.clip() == "K" && kit::code(s.TYPETRANS.clip()) == 'T') h = Dec();
    }
    // Comes after the year test because it clears both figures, whatever was let through above.
    if (!kit::staffCounts(kit::code(s.ANSATT.clip()), TRA.TRAANSATTNR == KUN.KUNANSVAR)) h = a = Dec();
    amount += a;
    hours += h;
}

namespace {

// The right edge of the last column, 6500 + 800, so that the rules reach across the columns;
// change it together with them.
constexpr int kWidth = 7300;
constexpr const char* kAccrued = "@n_9`2B";
constexpr const char* kAccruedTotal = "@n_11`2B";
constexpr const char* kBudget = "@n_9B";
constexpr const char* kRest = "@n-_9B";
constexpr const char* kPercent = "@n-_6`1B";
// The columns: number, name, accrued, budget, rest, rest per cent.
constexpr int kName = 600, kAccruedX = 3000, kBudgetX = 4300, kRestX = 5400, kPercentX = 6500, kColW = 1000, kPercentW = 800;

}  // namespace

void KJOR_KUNDEBUDSJETT() { rvint::callByName("RAPKUNDEBUDSJETT"); }

void RAPKUNDEBUDSJETT() {
    // A copy of its own, which lives until runReport returns; the run's lambdas refer to it.
    const Selection s = runSelection(true);
    kit::BudgetLine l;
    Dec TOTKUNTIMER, TOTKUNBELOP, TOTBUDSJETTBELOP, TOTRESTBELOP, TOTRESTPROSENT;
    const char unit = kit::code(s.TYPETRANS.clip());
    // Unit "M" matches neither, so the accrued column then has no heading at all.
    const std::string TRANSTYPETEKST = unit == 'T' ? "timer" : unit == 'B' ? "beløp" : "";
    const std::string PALOPT = unit == 'T' || unit == 'B' ? "Påløpt" : "";
    const char budget = kit::code(s.BUDSJETT.clip());
    const std::string BUDSJETTTEKST = budget == '1' ? "Budsjett I" : budget == '2' ? "Budsjett II" : budget == 'B' ? "Budsj. I+II" : "";
    const std::string customerWord = rv::shownTerm(s.BEKUNDE);

    Report report(rv::report::kA4);
    report.title("Budsjettliste").font({"Arial", 9}).area({500, 1500, kWidth, 9600});
    Band& h = report.pageHeader({500, 300, kWidth, 1150});
    h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
    h.computed([d = s.DAGENSDATO] { return rv::format(Dec(int64_t{d}), "@d6."); }, {6000, 0, 1300, 0}).right();
    h.computed([t = "Budsjettliste " + customerWord] { return t; }, {0, 230, 5000, 0}).bold();
    h.computed([p = std::to_string(s.PeriodeTil), y = std::to_string(s.Aar)] { return "Periode til og med: " + p + "/" + y; },
               {0, 460, 4000, 0});
    h.pageNumber({6000, 460, 1300, 0}, "@pSide <<<#p").right();
    h.box({-50, 800, kWidth + 100, 220}).fill(kGrey);
    h.label(customerWord, {0, 820, 0, 0}).bold();
    h.label(PALOPT, {kAccruedX, 820, 0, 0}).bold();
    h.label(TRANSTYPETEKST, {kAccruedX + 480, 820, 0, 0}).bold();
    h.label(BUDSJETTTEKST, {kBudgetX, 820, kColW, 0}).right().bold();
    h.label("Rest", {kRestX, 820, kColW, 0}).right().bold();
    h.label("Rest %", {kPercentX, 820, kPercentW, 0}).right().bold();

    Band& line = report.detail(200);
    line.field(KUN.KUNDENUMMER, "@n_6", {0, 0, 500, 0}).right();
    line.field(KUN.KUNDENAVN, "@s30", {kName, 0, kAccruedX - kName, 0});
    // Hours and amount are printed in the same place. The B of the picture leaves a zero blank, so
    // the column is readable only while at least one of the two is zero.
    line.field(l.hours, kAccrued, {kAccruedX, 0, kColW, 0}).right();
    line.field(l.amount, kAccrued, {kAccruedX, 0, kColW, 0}).right();
    line.field(l.budget, kBudget, {kBudgetX, 0, kColW, 0}).right();
    line.field(l.rest, kRest, {kRestX, 0, kColW, 0}).right();
    line.field(l.restPercent, kPercent, {kPercentX, 0, kPercentW, 0}).right();

    Band& total = report.reportFooter(360).bold();
    total.line({0, 20, kWidth, 0});
    total.label("Totalt", {0, 70, 0, 0});
    // Starts 200 further left and is 200 wider than the line's field, to hold the longer picture:
    // 2800 + 1200 ends at 4000, as 3000 + 1000 does.
    total.field(TOTKUNBELOP, kAccruedTotal, {kAccruedX - 200, 70, kColW + 200, 0}).right();
    total.field(TOTKUNTIMER, kAccruedTotal, {kAccruedX - 200, 70, kColW + 200, 0}).right();
    total.field(TOTBUDSJETTBELOP, kBudget, {kBudgetX, 70, kColW, 0}).right();
    total.field(TOTRESTBELOP, kRest, {kRestX, 70, kColW, 0}).right();
    total.field(TOTRESTPROSENT, kPercent, {kPercentX, 70, kPercentW, 0}).right();
    total.line({0, 320, kWidth, 0});

    rv::storage::View customers(KUNKART.table());
    // The access rule and the number range must both hold, so a customer the user may not open
    // reaches neither the lines nor the totals.
    const rvint::Condition rows = rvint::allOf(rvint::openableByUser(rvint::AccessOwner::Customer, KUNKART.table()),
                                               {"\"KUNDENUMMER\" >= ? AND \"KUNDENUMMER\" <= ?", {int64_t{s.KundenrFra}, int64_t{s.KundenrTil}}});
    customers.order(KUNKART_Fields::KUNDENR_KEY).where(rows.sql, rows.params);
    // Only the year's lines up to the period add anything: the others are left in the database.
    const std::vector<rv::storage::SqlValue> params{int64_t{s.Aar}, int64_t{s.PeriodeTil}};
    // The placeholders take params in order, the year before the period. accrue repeats the test,
    // so the two must be changed together.
    const std::string counted = "\"TRAAAR\" = ? AND \"TRAPERIODE\" <= ?";

    rvforms::ReportRun run;
    run.estimate = 10000;
    run.completedAnswers = true;
    run.tables = {KUNKART, TRAKART};
    run.tableName = "KUNKART";
    run.view = &customers;
    run.start = [&] { KUN.KUNDENUMMER = s.KundenrFra; };
    // Tests the customer already read. Only "K" looks at the category; any other choice takes
    // customers of every category.
    run.test = [&] {
        if (!kit::within(KUN.KUNANSVAR, s.KunAnsvnrFra, s.KunAnsvnrTil)) return rvforms::RowTest::Filtered;
        if (kit::code(s.KATEGORIKUNDE.clip()) == 'K' && KUN.KUNKATEGORI.clip() != "A") return rvforms::RowTest::Filtered;
        return rvforms::RowTest::Accepted;
    };
    run.row = [&] {
        Dec hours, amount;
        // Cleared before the number is set, as clearing afterwards would wipe it; nothing of the
        // former customer's last line is then left in the key fields.
        TRAKART.clearRecord();
        TRA.TRAKUNDE = KUN.KUNDENUMMER;
        // When the reading answers false, the customer is neither printed nor added to the totals.
        if (!rvforms::eachOf(TRAKART, TRAKART_Fields::KUNDE_KEY, "TRAKART", [] { return true; }, [&] { accrue(s, hours, amount); }, counted,
                             params))
            return;
        l = kit::budgetLine(unit, kit::chosenBudget(kit::code(s.BUDSJETT.clip()), KUN.KUNDEBUD1.value(), KUN.KUNDEBUD2.value()), hours, amount);
        TOTKUNBELOP += l.amount;
        TOTKUNTIMER += l.hours;
        TOTBUDSJETTBELOP += l.budget;
        // Worked out anew from the sums, not added up from the lines. Budgets of 1000 and 500 with
        // 800 and 600 accrued give rests of 200 and -100, and a total rest of 100, which is 6.7
        // per cent of 1500.
        TOTRESTBELOP = TOTBUDSJETTBELOP - (unit == 'T' ? TOTKUNTIMER : TOTKUNBELOP);
        TOTRESTPROSENT = kit::percent(TOTRESTBELOP, TOTBUDSJETTBELOP);
        report.print(line);
    };
    rvforms::runReport(report, run);
}

}  // namespace rvrap
