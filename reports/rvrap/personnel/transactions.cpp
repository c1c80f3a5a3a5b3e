/*
 * Prints one employee's transactions at three levels of detail, and yearly statistics over a range
 * of employees. Both reports follow the same path: nested groups are laid out over the TRA buffer
 * and a local set of values, a view narrows the rows, a second test drops what the view was not
 * told about, and a row callback works out the values and prints a band. Bands read the buffers
 * and values when they are printed, so the callback must fill them first. The view functions also
 * leave their seek value in the TRA buffer, which has to stay unchanged until the view is opened.
 */
#include "reports/rvrap/personnel/transactions.h"

#include <string>

#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/coverage_layout.h"
#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/picture.h"
#include "runtime/base/strings.h"
#include "rvdb/dictionary.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"

namespace rvrap {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Group;
using rv::report::Report;
using rv::report::Total;

namespace {

constexpr int kGrey = 0xC0C0C0;
constexpr const char* kDate = "@d6.B";
using kit::kAmount, kit::kQuantity, kit::kText, kit::kSubject, kit::kCol1, kit::kCol2, kit::kCol3, kit::kCol4, kit::kColW;

std::string number(long v) { return std::to_string(v); }
std::string range(long from, long to) { return number(from) + " - " + number(to); }

// Transaction prints a line for each row; the other two only feed sums from the rows. Area also
// goes without the activity group.
enum class Level { Transaction, Activity, Area };

// The values of one run: the line as the coverage core made it, and the ratios of its groups.
struct Values {
    kit::CoverageLine line;
    // Printed in the activity, area and person footers in that order. KUNDEDG takes the ratio of
    // the whole run, which is the person's own because personRows seeks a single employee.
    Dec ARTDG, BRUDDDG, KUNDEDG;
    std::string TYPEVALG;
};

void personReport(Level level) {
    const Selection s = runSelection(true);
    // One mode serves the type heading, the line calculation and the group ratios, so the columns
    // and their figures follow the same choices.
    const kit::CoverageMode mode = kit::CoverageMode::of(s);
    // The bands keep references into v and read them during the run, so v has to live until
    // runReport returns.
    Values v;
    kit::CoverageGroups groups(mode);
    v.TYPEVALG = kit::typeHeading(mode.type);
    const std::string customerWord = rv::shownTerm(s.BEKUNDE);

    Report report(rv::report::kA4);
    report.title("Pr. ansatt").font({"Arial", 10}).area({500, 1900, 7300, 9300});
    Band& h = report.pageHeader({500, 300, 7300, 1550});
    h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
    h.computedNumber([d = s.DAGENSDATO] { return Dec(static_cast<int64_t>(d)); }, "@d6.", {6300, 0, 1000, 0}).right().bold();
    h.computed([who = "Pr. ansatt: " + number(s.Ansattnr) + " " + s.ANSNAVN.clip()] { return who; }, {0, 220, 4500, 0}).bold();
    h.computed([&v] { return v.TYPEVALG; }, {4600, 220, 2700, 0}).right();
    h.computed([d = static_cast<int32_t>(s.DatoFra), t = static_cast<int32_t>(s.DatoTil)] {
        return "Dato: " + rv::format(Dec(static_cast<int64_t>(d)), kDate) + " - " + rv::format(Dec(static_cast<int64_t>(t)), kDate);
    }, {0, 440, 3000, 0});
    h.computed([r = range(s.AarFra, s.AarTil)] { return "År: " + r; }, {3100, 440, 2000, 0});
    h.computed([r = range(s.PeriodeFra, s.PeriodeTil)] { return "Periode: " + r; }, {0, 660, 3000, 0});
    h.computed([p = customerWord + ":", r = range(s.KundenrFra, s.KundenrTil)] { return p + " " + r; }, {3100, 660, 2000, 0}).bold();
    h.computed([r = range(s.SumlinjenrFra, s.SumlinjenrTil)] { return "Akt.område: " + r; }, {0, 880, 3000, 0});
    h.pageNumber({6300, 880, 1000, 0}).right();
    h.box({0, 1150, 7300, 220}).fill(kGrey);
    const char* first = level == Level::Transaction ? "Dato" : level == Level::Activity ? "Art" : "Sumlinje";
    h.label(first, {0, 1170, 0, 0}).bold();
    h.label(customerWord, {kText, 1170, 0, 0}).bold();
    h.label("Gjelder", {kSubject, 1170, 0, 0}).bold();
    kit::valueHeadings(h, 1170, v.line);

    // A group ends when its value changes, so KEY_L1 must bring the rows in this nesting;
    // otherwise an area or activity would get several footers.
    Group& person = report.group(TRA.TRAANSATTNR);
    Group& area = report.group(TRA.TRABRUDD);
    // Null at area level, where the footer block below is then skipped.
    Group* activity = level == Level::Area ? nullptr : &report.group(TRA.TRAARBART);

    Band* line = nullptr;
    Band* lineWithText = nullptr;
    // The height test in the loop relies on the order of the two bands. On the first pass *b is
    // line itself, which gives 200. On the second pass line is set while lineWithText is still
    // null, so they differ and the height is 620.
    if (level == Level::Transaction) {
        // The line, and the line with its long text wrapped below it from the customer column on.
        for (Band** b : {&line, &lineWithText}) {
            *b = &report.detail(*b == line ? 200 : 620);
            Band& d = **b;
            d.field(TRA.TRADATO, "@d5.", {0, 0, 700, 0});
            d.field(KUN.KUNDESORT, "@s15", {kText, 0, 1100, 0});
            d.field(TRA.TRATXT, "@s15", {kSubject, 0, 1050, 0});
            kit::lineValues(d, 0, v.line);
        }
        // Starts at 200, just below the ordinary line, and is 400 high, so it ends at 600 within
        // the band's 620. The width runs from kText to the right edge.
        lineWithText->field(TTX.TEKST, "@s250", {kText, 200, 7300 - kText, 400}).multiline();
    } else {
        line = &report.detail(0);  // feeds the sums only
    }

    if (activity) {
        Band& f = activity->footer(220);
        // Under transaction lines this is a subtotal and stands out in bold; at activity level it
        // is the ordinary line of the report.
        if (level == Level::Transaction) f.bold();
        f.field(TRA.TRAARBART, "@n6", {0, 0, 700, 0});
        f.field(ART.ARTSBESKRIV, "@s30", {kText, 0, kCol1 - kText, 0});
        kit::sumValues(report, f, 0, activity, v.line, v.ARTDG);
    }
    {
        Band& f = area.footer(level == Level::Transaction ? 520 : 220);
        // At transaction level the text moves down 40 to clear the rule drawn at 20.
        const int y = level == Level::Transaction ? 40 : 0;
        if (level != Level::Area) f.bold();
        if (level == Level::Transaction) f.line({0, 20, 7300, 0});
        f.field(TRA.TRABRUDD, "@n3", {0, y, 700, 0});
        f.field(BRU.BRUTEKST, "@s30", {kText, y, kCol1 - kText, 0});
        kit::sumValues(report, f, y, &area, v.line, v.BRUDDDG);
        if (level == Level::Transaction) {
            f.line({0, 270, 7300, 0});
            f.label(".", {0, 300, 0, 0});
        }
    }
    {
        Band& f = person.footer(300);
        f.bold().italic();
        if (level != Level::Transaction) f.line({0, 10, 7300, 0});
        f.label("Totalt for ansatt", {0, 40, 0, 0});
        kit::sumValues(report, f, 40, &person, v.line, v.KUNDEDG);
        f.line({0, 280, 7300, 0});
    }

    rv::storage::View view(TRAKART.table());
    // Sets the seek value in the TRA buffer as well as the view's conditions, so TRA should not be
    // written to between here and the run.
    personRows(view, s);

    rvforms::ReportRun run = viewRun();
    // TRANTEXT is included only at transaction level, the one level that prints long texts; its
    // lookup is added under the same condition below.
    run.tables = level == Level::Transaction ? std::vector<rv::storage::TableRef>{ANSKART, ARTKART, BRUDDTXT, KUNKART, TRAKART, TRANTEXT}
                                             : std::vector<rv::storage::TableRef>{ANSKART, ARTKART, BRUDDTXT, KUNKART, TRAKART};
    run.tableName = level == Level::Transaction ? "TRANTEXT" : "TRAKART";
    run.view = &view;
    run.test = [&] { return personRowAccepted(s) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    // ARTKART supplies more than the printed name: the row callback takes ARTSFAKTBAR and ARTVURD
    // from it for the calculation, so the lookup must come before the row.
    run.related = {{KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = TRA.TRAKUNDE; }},
                   {ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = static_cast<int32_t>(TRA.TRAARBART); }},
                   {BRUDDTXT, BRUDDTXT_Fields::BRUDD_KEY, [] { BRU.BRNR = TRA.TRABRUDD; }}};
    if (level == Level::Transaction)
        run.related.push_back({TRANTEXT, TRANTEXT_Fields::TRAID_KEY, [] { TTX.TRAID = TRA.ID; }});
    run.row = [&] {
        kit::CoverageInput in;
        // The flag has to go with the hours: on a "K" row TRATIMER counts a quantity instead,
        // which is also how statisticsReport splits it.
        in.expense = TRA.TRAKAT.clip() == "K";
        in.hours = TRA.TRATIMER.value();
        in.amount = TRA.TRABELOP.value();
        in.cost = TRA.TRASKOST.value();
        // Named locals, so the texts outlive the call to coverLine even if the input only refers
        // to them.
        const std::string invoiceable = ART.ARTSFAKTBAR.clip(), valuation = ART.ARTVURD.clip();
        in.invoiceable = invoiceable;
        in.valuation = valuation;
        v.line = kit::coverLine(mode, in);
        // Added before the ratios are read, so that they include this row.
        groups.add(static_cast<int32_t>(TRA.TRAARBART), static_cast<int32_t>(TRA.TRABRUDD), v.line);
        v.ARTDG = groups.activityRatio();
        v.BRUDDDG = groups.areaRatio();
        v.KUNDEDG = groups.totalRatio();
        // The level test comes first because lineWithText is null at the other levels. A
        // transaction with a blank text uses the short band and leaves no gap.
        report.print(level == Level::Transaction && !TTX.TEKST.clip().empty() ? *lineWithText : *line);
    };
    rvforms::runReport(report, run);
}

void statisticsReport(bool perActivity) {
    const Selection s = runSelection(true);
    // Filled by the row callback and read by the sums, so it must live as long as the run.
    struct {
        Dec TIMER, MENGDER, BELOP;
    } v;
    const std::string customerWord = rv::shownTerm(s.BEKUNDE);

    Report report(rv::report::kA4);
    report.title("Statistikk pr. ansatt").font({"Arial", 10}).area({500, 1700, 7300, 9500});
    Band& h = report.pageHeader({500, 300, 7300, 1350});
    h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
    h.computedNumber([d = s.DAGENSDATO] { return Dec(static_cast<int64_t>(d)); }, "@d6.", {6300, 0, 1000, 0}).right();
    h.label("Statistikk pr. ansatt", {0, 220, 0, 0}).bold();
    h.computed([y = number(s.Aar), r = range(s.PeriodeFra, s.PeriodeTil)] { return "År: " + y + "  Periode: " + r; }, {0, 440, 3500, 0});
    h.computed([r = range(s.AnsattnrFra, s.AnsattnrTil)] { return "Ansatt: " + r; }, {3600, 440, 2000, 0});
    h.computed([d = static_cast<int32_t>(s.DatoFra), t = static_cast<int32_t>(s.DatoTil)] {
        return "Dato: " + rv::format(Dec(static_cast<int64_t>(d)), kDate) + " - " + rv::format(Dec(static_cast<int64_t>(t)), kDate);
    }, {0, 660, 3500, 0});
    h.pageNumber({6300, 660, 1000, 0}).right();
    h.box({0, 950, 7300, 220}).fill(kGrey);
    h.label("Dato", {0, 970, 0, 0}).bold();
    h.label(customerWord, {kText, 970, 0, 0}).bold();
    h.label("Gjelder", {kSubject, 970, 0, 0}).bold();
    h.label("Mengde", {kCol2, 970, kColW, 0}).right().bold();
    h.label("Timer", {kCol3, 970, kColW, 0}).right().bold();
    h.label("Beløp", {kCol4, 970, kColW, 0}).right().bold();

    // Every call creates sums of its own that restart with the given group, so the same three
    // values add up separately at each level.
    const auto sums = [&](Band& b, int y, const Group* reset) {
        b.total(report.sum(v.MENGDER, reset), kQuantity, {kCol2, y, kColW, 0}).right();
        b.total(report.sum(v.TIMER, reset), kQuantity, {kCol3, y, kColW, 0}).right();
        b.total(report.sum(v.BELOP, reset), kAmount, {kCol4, y, kColW, 0}).right();
    };

    // statisticsRows seeks a single year, so this group spans the whole report and its footer
    // serves as the grand total. As in the other report, the nesting must agree with the order of
    // the view's key.
    Group& year = report.group(TRA.TRAAAR);
    Group& employee = report.group(TRA.TRAANSATTNR);
    Group& customer = report.group(TRA.TRAKUNDE);
    // Without this group the customer footer is the lowest line printed, which is why it turns
    // bold only when activity lines stand above it.
    Group* activity = perActivity ? &report.group(TRA.TRAARBART) : nullptr;

    Band& eh = employee.header(280).bold();
    eh.field(TRA.TRAANSATTNR, "@n6", {0, 0, 700, 0});
    eh.field(ANS.ANSATTNAVN, "@s30", {kText, 0, 3000, 0});
    eh.line({0, 220, 3750, 0});
    Band& detail = report.detail(0);  // feeds the sums only
    if (activity) {
        Band& f = activity->footer(220);
        f.field(TRA.TRAARBART, "@n6", {0, 0, 700, 0});
        f.field(ART.ARTSBESKRIV, "@s30", {kText, 0, kCol2 - kText, 0});
        sums(f, 0, activity);
    }
    {
        Band& f = customer.footer(240);
        if (perActivity) f.bold();
        f.field(TRA.TRAKUNDE, "@n6", {0, 0, 700, 0});
        f.field(KUN.KUNDENAVN, "@s30", {kText, 0, kCol2 - kText, 0});
        sums(f, 0, &customer);
    }
    {
        Band& f = employee.footer(500).bold();
        f.line({0, 20, 7300, 0});
        f.label("Totalt for ansatt", {0, 50, 0, 0});
        f.field(TRA.TRAANSATTNR, "@n6", {1300, 50, 600, 0});
        f.field(ANS.ANSATTNAVN, "@s30", {kSubject, 50, kCol2 - kSubject, 0});
        sums(f, 50, &employee);
        f.label(".", {0, 280, 0, 0});
    }
    {
        Band& f = year.footer(320).bold().italic();
        f.line({0, 20, 7300, 0});
        f.label("Totalt", {0, 50, 0, 0});
        sums(f, 50, &year);
        f.line({0, 290, 7300, 0});
    }

    rv::storage::View view(TRAKART.table());
    statisticsRows(view, s);

    rvforms::ReportRun run = viewRun();
    run.tables = {ANSKART, ARTKART, KUNKART, TRAKART};
    run.tableName = "TRAKART";
    run.view = &view;
    // Customer and date are tested here; the period and employee ranges are already in the view's
    // condition.
    run.test = [&] { return statisticsRowAccepted(s) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    run.related = {{ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = TRA.TRAANSATTNR; }},
                   {ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = static_cast<int32_t>(TRA.TRAARBART); }},
                   {KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = TRA.TRAKUNDE; }}};
    run.row = [&] {
        const bool expense = TRA.TRAKAT.clip() == "K";
        v.BELOP = TRA.TRABELOP.value();
        // TRATIMER goes to one column or the other: an expense row with 3 gives quantity 3 and
        // hours 0, and any other row with 7.5 gives hours 7.5 and quantity 0. The unused one is
        // set to zero each time, or the previous row's value would be summed again.
        v.TIMER = expense ? Dec() : TRA.TRATIMER.value();
        v.MENGDER = expense ? TRA.TRATIMER.value() : Dec();
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

}  // namespace

void personRows(rv::storage::View& view, const Selection& s) {
    // Cleared so that the employee number is the one seek value set; range(1) keeps to that
    // leading key part. The values in the condition must stand in the order of its question marks.
    // Type, invoicing, period and date are left to personRowAccepted.
    TRAKART.clearRecord();
    TRA.TRAANSATTNR = s.Ansattnr;
    view.order(TRAKART_Fields::KEY_L1)
        .range(1)
        .where("\"TRAKUNDE\" >= ? AND \"TRAKUNDE\" <= ? AND \"TRABRUDD\" >= ? AND \"TRABRUDD\" <= ?",
               {int64_t{s.KundenrFra}, int64_t{s.KundenrTil}, int64_t{s.SumlinjenrFra}, int64_t{s.SumlinjenrTil}});
}

// Seeks on the year and filters on periods and employees. The period range applies even when dates
// are selected, so dates narrow it further here, while in personRowAccepted they replace it.
void statisticsRows(rv::storage::View& view, const Selection& s) {
    TRAKART.clearRecord();
    TRA.TRAAAR = s.Aar;
    view.order(TRAKART_Fields::KEY_L13)
        .range(1)
        .where("\"TRAPERIODE\" >= ? AND \"TRAPERIODE\" <= ? AND \"TRAANSATTNR\" >= ? AND \"TRAANSATTNR\" <= ?",
               {int64_t{s.PeriodeFra}, int64_t{s.PeriodeTil}, int64_t{s.AnsattnrFra}, int64_t{s.AnsattnrTil}});
}

bool personRowAccepted(const Selection& s) {
    if (!kit::typeAccepts(kit::code(s.TYPE.clip()), TRA.TRAKAT.clip() == "K")) return false;
    if (!kit::invoicedAccepts(kit::code(s.FAKT_FILTER.clip()), TRA.TRAFANR)) return false;
    // Without the date choice, year and period are passed as pairs, first the start and then the
    // end.
    if (s.FILTER_VALG == 0)
        return kit::inPeriodSpan(s.AarFra, s.PeriodeFra, s.AarTil, s.PeriodeTil, TRA.TRAAAR, TRA.TRAPERIODE);
    // With the date choice on, the date alone decides, and the year and period fields are ignored.
    return inDateRange(s, TRA.TRADATO);
}

bool statisticsRowAccepted(const Selection& s) {
    // Expects the record to be in the TRA buffer already, as the view's read leaves it.
    return kit::within(TRA.TRAKUNDE, s.KundenrFra, s.KundenrTil) && kit::datesAccept(s, TRA.TRADATO);
}

// These five names also stand as text in the dispatch tables of person_window.cpp, so a renamed
// function must be changed there too; the compiler does not link the two.
void RAPPERSONTRANS() { personReport(Level::Transaction); }
void RAPPERSONAKTIVITET() { personReport(Level::Activity); }
void RAPPERSONAKTOMRADE() { personReport(Level::Area); }
void RAPPERSONSTATAKTIVITET() { statisticsReport(true); }
void RAPPERSONSTATISTIKK() { statisticsReport(false); }

}  // namespace rvrap
