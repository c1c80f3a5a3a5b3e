/*
 * Compares what hours were worth at their rates with what was invoiced for them, one printed line
 * per row of an outer view and a total at the end. For each outer row the caller's line reader
 * walks the transactions; each is copied out of the record buffers, tested by deviationCounts and
 * added to both the row's group and the running total. The group is then printed if the caller
 * accepts it. The database condition drops most of the unwanted transactions beforehand, but
 * deviationCounts still decides.
 */
#include "reports/rvrap/kit/deviation.h"

#include <memory>

#include "data/forms/report_run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "rvdb/dictionary.h"

namespace rvrap::kit {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Report;

// An uninvoiced line counts only while its amount is 0. Two hours at 500 with no invoice and no
// amount thus count as calculated 1000 and invoiced 0, a deviation of -1000.
bool deviationCounts(const DeviationLine& l) {
    if (l.invoice == 0 && !l.amount.isZero()) return false;
    if (l.expense) return false;
    return l.billable != "N";
}

// Rounds each transaction before it is summed, so 7.25 hours at 333.33 add 2416.64 and not
// 2416.6425; group and total both use this and therefore agree.
Dec calculated(const DeviationLine& l) { return (l.hours * l.rate).rounded(2); }

void DeviationGroup::add(const DeviationLine& l) {
    ANTALL += l.hours;
    KALKBELOP += calculated(l);
    // The average is weighted by hours and renewed at every line: 2 hours at 500 and 6 at 700 give
    // 5200 / 8 = 650, not 600. Against 5000 invoiced the deviation is then -200.
    SATS = KALKBELOP / ANTALL;
    FAKVERDI += l.amount;
    AVVIK = FAKVERDI - KALKBELOP;
}

void DeviationTotal::add(const DeviationLine& l) {
    hours += l.hours;
    value += calculated(l);
}

Dec DeviationTotal::TOTSATS() const { return value / hours; }

// Reads the current TRA and ART buffers, so the activity row must already have been fetched for
// this transaction.
DeviationLine deviationLineOfRow() {
    DeviationLine l;
    l.invoice = TRA.TRAFANR;
    l.amount = TRA.TRABELOP.value();
    l.expense = TRA.TRAKAT.clip() == "K";
    l.billable = ART.ARTSFAKTBAR.data()[0] == 'N' ? "N" : "";
    l.hours = TRA.TRATIMER.value();
    l.rate = TRA.TRASATS.value();
    return l;
}

// Mirrors the invoice and expense tests of deviationCounts. The billable test cannot be made here,
// since that column belongs to the activity and not to TRAKART.
std::string deviationCondition(const Selection& s, bool periods, std::vector<rv::storage::SqlValue>& params) {
    // Without coalesce a null category would make the comparison null, and the database would drop
    // the row.
    std::string c = "(\"TRAFANR\" <> 0 OR \"TRABELOP\" = 0) AND coalesce(substr(\"TRAKAT\", 1, 1), '') <> 'K'";  // 'K': an expense
    params.clear();
    if (periods) {
        c += " AND \"TRAPERIODE\" >= ? AND \"TRAPERIODE\" <= ?";
        // The values stand in the order of the question marks, and both end periods are included.
        params = {int64_t{s.PeriodeFra}, int64_t{s.PeriodeTil}};
    }
    return c;
}

namespace {

std::function<bool(const std::function<void()>&)> linesBy(const Selection& s, int key, bool periods, int components, std::function<void()> seek) {
    // The returned function runs after this call has ended, so it owns the condition and its
    // parameters. The periods are fixed here, while seek runs anew at each call and can follow the
    // current outer row.
    auto params = std::make_shared<std::vector<rv::storage::SqlValue>>();
    const std::string counted = deviationCondition(s, periods, *params);
    return [key, components, seek = std::move(seek), counted, params](const std::function<void()>& each) {
        static const rvforms::RelatedRow activity{ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = static_cast<int32_t>(TRA.TRAARBART); }};
        // Clears what the previous pass left in the record, so key fields that seek does not set
        // start out empty.
        TRAKART.clearRecord();
        seek();
        return rvforms::eachOf(
            TRAKART, key, "TRAKART", [] { return true; },
            [&] {
                // Must come before each, which would otherwise judge the line by the activity of
                // an earlier transaction.
                rvforms::readRelated(activity);
                each();
            },
            counted, *params, components);
    };
}

}  // namespace

// The condition tests the period but not the year, so keeping to one year rests on the key and on
// the components seek fills in.
std::function<bool(const std::function<void()>&)> linesOfTheYear(const Selection& s, int key, std::function<void()> seek) {
    return linesBy(s, key, true, 2, std::move(seek));
}

// No period test here: the period range belongs to the selection's single year, and this reader
// spans them all.
std::function<bool(const std::function<void()>&)> linesOfEveryYear(const Selection& s, int key, std::function<void()> seek) {
    return linesBy(s, key, false, 1, std::move(seek));
}

namespace {

// The hours and rates, and the values (a leading minus); the second of each pair in digit groups.
constexpr const char* kHoursRate[] = {"@n-_10`2", "@n10_`2"};
constexpr const char* kValue[] = {"@n-_15`2", "@n-15_`2"};

// The columns, left to right.
constexpr int kNumber = 0, kName = 700, kAntall = 3200, kSats = 4050, kKalk = 4900, kFakt = 5700, kAvvik = 6500;
constexpr int kNarrow = 800, kWide = 800, kWidth = 7300;

}  // namespace

void deviationReport(const Selection& s, DeviationReport& d) {
    const char* const hoursRate = kHoursRate[d.digitGroups];
    const char* const value = kValue[d.digitGroups];
    // The bands refer to these locals and the ones declared below, so they must live until
    // runReport returns, and a row's values must be in place before its line is printed.
    DeviationGroup g;
    DeviationTotal total;
    Dec NUMMER;
    rv::String<30> NAVN;
    const int32_t DATO = s.DAGENSDATO;

    Report report(rv::report::kA4);
    report.title("Avviksrapport").font({"Arial", 9}).area({500, 1750, kWidth, 9350});
    Band& h = report.pageHeader({500, 300, kWidth, 1400});
    h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).font("Arial", 14).bold().italic();
    if (d.yearHeading) h.computed([y = rv::format(Dec(int64_t{s.Aar}), "@n_4")] { return "År : " + y; }, {5600, 0, 1700, 0}).right();
    h.label("--- Avviksrapport belastet - fakturert---", {0, 330, 5000, 0}).font("Arial", 12);
    if (d.yearHeading)
        h.computed([f = rv::format(Dec(int64_t{s.PeriodeFra}), "@n3"), t = rv::format(Dec(int64_t{s.PeriodeTil}), "@n3")] {
            return "Periode : " + f + "--" + t;
        }, {0, 650, 3000, 0});
    h.computed([DATO] { return "Kjørt : " + rv::format(Dec(int64_t{DATO}), "@d6."); }, {5000, 650, 2300, 0}).right();
    h.box({-50, 1000, kWidth + 100, 300});
    h.label(d.heading, {kNumber, 1050, 0, 0}).bold();
    h.label("Antall", {kAntall, 1050, kNarrow, 0}).right().bold();
    h.label("Gj.snitt sats", {kSats, 1050, kNarrow, 0}).right().bold();
    h.label("Kalk.verdi", {kKalk, 1050, kWide, 0}).right().bold();
    h.label("Fakt verdi", {kFakt, 1050, kWide, 0}).right().bold();
    h.label("Avvik", {kAvvik, 1050, kWide, 0}).right().bold();
    report.pageFooter({500, 11200, kWidth, 200}).pageNumber({6300, 0, 1000, 0}, "@n3").right();

    rv::String<40> ABOVE;
    // Room above the values: 280 for a rule and a heading text, 40 for a rule alone. The band
    // grows by as much, to 480 or 240 from 200.
    const int y = d.above ? 280 : d.ruleAbove ? 40 : 0;
    Band& line = report.detail(200 + y);
    if (d.ruleAbove) line.line({0, 10, kWidth, 0}).lineWidth(5);
    if (d.above) {
        line.line({0, 10, kWidth, 0});
        line.field(ABOVE, "@s30", {kNumber, 50, kAntall, 0}).bold();
    }
    line.field(NUMMER, "@n_" + std::to_string(d.numberDigits), {kNumber, y, kName - 100, 0}).right();
    line.field(NAVN, "@s30", {kName, y, kAntall - kName, 0});
    line.field(g.ANTALL, hoursRate, {kAntall, y, kNarrow, 0}).right();
    line.field(g.SATS, hoursRate, {kSats, y, kNarrow, 0}).right();
    line.field(g.KALKBELOP, value, {kKalk, y, kWide, 0}).right();
    line.field(g.FAKVERDI, value, {kFakt, y, kWide, 0}).right();
    line.field(g.AVVIK, value, {kAvvik, y, kWide, 0}).right();

    // The total line: the printed lines' sums, and the average rate of every counted line.
    Band& totals = report.detail(320);
    totals.font("Arial", 10);
    totals.line({0, 20, kWidth, 0});
    totals.label("Totalt", {kNumber, 70, 0, 0});
    const auto sum = [&](Dec& v, int x, const char* picture) {
        // Tied to the line band, so a group that is not printed stays out of the sums.
        totals.total(report.sum(v).onlyOn(line), picture, {x, 70, x == kAntall ? kNarrow : kWide, 0}).right();
    };
    sum(g.ANTALL, kAntall, hoursRate);
    Dec TOTSATS;  // as it stood at the last printed line
    // The two choices differ when groups counted after the last printed line were themselves left
    // out: TOTSATS ignores them, total.TOTSATS() includes them.
    totals.computedNumber([&] { return d.rateAtLastLine ? TOTSATS : total.TOTSATS(); }, hoursRate, {kSats, 70, kNarrow, 0}).right();
    sum(g.KALKBELOP, kKalk, value);
    sum(g.FAKVERDI, kFakt, value);
    sum(g.AVVIK, kAvvik, value);

    rvforms::ReportRun run;
    run.estimate = 5000;
    run.perTick = 25;
    run.completedAnswers = true;
    run.tables = d.tables;
    run.tableName = d.tableName;
    run.view = d.outer;
    run.start = d.start;
    run.row = [&] {
        g = {};
        const bool read = d.lines([&] {
            const DeviationLine l = deviationLineOfRow();
            if (!deviationCounts(l)) return;
            g.add(l);
            // Added before it is known whether the group prints. If 10 hours worth 5000 are left
            // out and 10 worth 7000 are printed, the total line shows 10 hours and 7000, but an
            // average rate of 12000 / 20 = 600.
            total.add(l);
        });
        // Asked only once the group is complete, since its sums change with every line; a failed
        // read prints nothing for the row.
        if (!read || !d.printed(g)) return;
        NUMMER = Dec(d.number());
        NAVN = d.name();
        if (d.above) ABOVE = d.above();
        TOTSATS = total.TOTSATS();
        report.print(line);
    };
    run.ended = [&] { report.print(totals); };
    rvforms::runReport(report, run);
}

}  // namespace rvrap::kit
