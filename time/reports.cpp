// The print-outs of the day and period lists: one family of reports over the lines that share the
// year, period and employee (and for the day's, the date) of the line in the TRAKART buffer, read
// in date order, previewed and printed from the preview. They differ in their filter, the count the
// progress counts against and their layout.

#include <string>

#include "core/assignments/rules/line_store.h"
#include "data/forms/shared.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "time/entry.h"
#include "time/entry_common.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using namespace rv::report;
namespace tl = rvtimelines;

namespace {

constexpr int kLightGrey = 0xC0C0C0;

// The three entry points at the end fill this by position, so the order of the fields must stay
// day, expenses, estimate.
struct ReportKind {
    bool day = false;       // the day of the line, not its period
    bool expenses = false;  // the expense lines, not the time lines
    int estimate = 20;      // the lines the progress counts against
};

// Takes the span from the TRAKART buffer, declares the layout, then feeds the lines of a view
// through it. The caller must have the wanted line in the buffer on entry. GlobalResponse stays 2
// on every early return and becomes 1 when the preview reports that it printed.
void transactionReport(const ReportKind& kind) {
    GlobalRequest = 0;
    GlobalResponse = 2;
    // Copied before anything else touches the tables, since the same TRA buffer is cleared below
    // and then refilled by each line read. For a period report the date is 0: employee 12 in
    // period 3 of 2024 gives 2024, 3, 12, 0.
    const tl::DaySpan span{static_cast<long>(TRA.TRAAAR), static_cast<long>(TRA.TRAPERIODE), static_cast<long>(TRA.TRAANSATTNR),
                           kind.day ? static_cast<int32_t>(TRA.TRADATO) : 0, kind.expenses};
    rvint::TableUse use{TRAKART, ARTKART, OPPDRAG, KUNKART, ANSKART};
    if (!use.ok()) return;
    const std::string customerTerm = rv::shownTerm(TIME.BEKUNDE), assignmentTerm = rv::shownTerm(TIME.BEOPPDRAG);
    ANSKART.clearRecord();
    ANS.ANSATTNR = span.employee;
    rvforms::readOrClear(ANSKART, ANSKART_Fields::ANSATT_KEY);
    const std::string name = ANS.ANSATTNAVN.clip().substr(0, 30);
    const std::string firm = GLOP.F.FIRMA.clip();
    // The header's fields are bound to variables, so the span's plain numbers are put into report
    // variables that keep their value while TRA moves from line to line.
    rv::Long employee, year, period;
    employee = span.employee;
    year = span.year;
    period = span.period;

    Report r(kA4);
    r.title(kind.expenses ? "Utleggstransaksjoner" : "Timetransaksjoner");
    r.font({"Arial", 8}).area({240, 1500, 7573, 9300});
    Band& head = r.pageHeader({240, 300, 7573, 1150});
    head.computed([firm] { return firm; }, {0, 0, 7500, 0}).size(12).bold();
    head.label(kind.expenses ? "Utleggstransaksjoner" : "Timetransaksjoner", {0, 250, 0, 0}).size(10).bold();
    head.label(kind.expenses ? "--- Utleggsliste ---" : "--- Timeliste ---", {3000, 250, 0, 0}).size(10).bold();
    // The time list names its employee once in the header; the expense list shows the number on
    // every line and in the page footer instead.
    if (!kind.expenses) {
        head.field(employee, "@n04", {0, 480, 0, 0});
        head.computed([name] { return name; }, {500, 480, 0, 0});
    }
    if (!kind.day) {
        head.box({5400, 200, 2100, 420});
        head.label("Periode :", {5500, 250, 0, 0});
        head.field(period, "@n02", {6300, 250, 0, 0});
        head.label("År :", {5500, 450, 0, 0});
        head.field(year, "@n04", {6300, 450, 0, 0});
    }
    head.box({0, 800, 7573, 229}).fill(kLightGrey);
    head.label("Dato", {52, 830, 0, 0});
    head.computed([customerTerm] { return customerTerm; }, {800, 830, 0, 0});
    head.computed([assignmentTerm] { return assignmentTerm; }, {1700, 830, 0, 0});
    head.label(kind.expenses ? "Utlegg" : "Aktivitet", {4200, 830, 0, 0});
    head.label(kind.expenses ? "Person" : "Timer", {6100, 830, 0, 0});
    head.label("Beløp", {7000, 830, 0, 0});

    Band& detail = r.detail(200);
    detail.field(TRA.TRADATO, "@d6", {0, 0, 0, 0});
    detail.field(KUN.KUNDESORT, "@s10", {800, 0, 0, 0});
    detail.field(OPP.OPPDRAGNR, "@n_10B", {1700, 0, 0, 0});
    detail.field(OPP.OPPDRAGTXT, "@s30", {2350, 0, 0, 0});
    detail.field(ART.ARTSBESKRIV, "@s30", {4200, 0, 0, 0});
    if (kind.expenses) detail.field(TRA.TRAANSATTNR, "@n04", {6100, 0, 0, 0});
    else detail.field(TRA.TRATIMER, "@n10.2", {5700, 0, 700, 0}).right();
    detail.field(TRA.TRABELOP, "@n-14.2", {6500, 0, 1000, 0}).right();

    Total& hours = r.sum(TRA.TRATIMER);
    Total& amount = r.sum(TRA.TRABELOP);
    // The group's value is the same empty string for every line, so it never breaks between lines,
    // and its footer with the totals comes once, after the last one.
    Group& all = r.group([] { return std::string(); });
    Band& foot = all.footer(300);
    foot.line({0, 20, 7573, 0});
    foot.label("Totalt:", {4200, 60, 0, 0}).bold();
    if (!kind.expenses) foot.total(hours, "@n10.2", {5700, 60, 700, 0}).right().bold();
    foot.total(amount, "@n-14.2", {6500, 60, 1000, 0}).right().bold();
    foot.line({0, 260, 7573, 0});
    Band& page = r.pageFooter({240, 10813, 7573, 250});
    page.label("Side :", {6500, 50, 0, 0});
    page.pageNumber({7000, 50, 400, 0}, "@n3");
    if (kind.expenses) page.field(TRA.TRAANSATTNR, "@n04", {0, 50, 0, 0});

    // The view is opened after the layout is declared: the bands hold references to the TRA, ART,
    // OPP and KUN fields and pick up whatever the buffers contain when a line is printed.
    rv::storage::View view(TRAKART.table());
    TRAKART.clearRecord();
    TRA.TRAAAR = span.year;
    TRA.TRAPERIODE = static_cast<int16_t>(span.period);
    TRA.TRAANSATTNR = span.employee;
    // range(3) holds the view to the year, period and employee filled in just above, so these must
    // be set before it is called. The condition built from the whole span narrows it further.
    view.order(TRAKART_Fields::DATO_KEY).range(3).where(tl::spanCondition(), tl::spanConditionValues(span));
    if (view.set() != 0) {
        rvint::STANDARDWARNING(36);
        return;
    }
    RecordFeed feed;
    int64_t printed = 0;
    feed.read = [&] { return view.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "TRAKART"); };
    // Runs once for each line read. The activity, assignment and customer named by the line are
    // fetched before the detail band is printed, because the band shows fields of those three
    // buffers. Each buffer is cleared before its key is set, so nothing from the previous line's
    // card remains in it.
    feed.print = [&] {
        ARTKART.clearRecord();
        ART.ARTSNR = static_cast<long>(TRA.TRAARBART);
        rvforms::readOrClear(ARTKART, ARTKART_Fields::ARTNR_KEY);
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = TRA.TRAOPPDRAG;
        rvforms::readOrClear(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY);
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = TRA.TRAKUNDE;
        rvforms::readOrClear(KUNKART, KUNKART_Fields::KUNDENR_KEY);
        r.print(detail);
        ++printed;
    };
    RunOptions options;
    options.estimate = kind.estimate;
    // The counter is captured by reference, so the progress sees it grow as feed.print runs.
    options.progress = [&] { return printed; };  // the transactions printed so far
    options.perTick = 25;
    GlobalResponse = runPreviewed(r, feed, options).printed ? 1 : 2;
    view.close();
}

}  // namespace

// These three differ in the kind alone: the day's time lines, the period's time lines, and the
// period's expense lines with the larger progress estimate of 200.
void RAPTIMERDAG() { transactionReport({true, false, 20}); }
void RAPTIMERPERIODE() { transactionReport({false, false, 20}); }
void RAPUTLEGGPERIODE() { transactionReport({false, true, 200}); }

}  // namespace rvtime
