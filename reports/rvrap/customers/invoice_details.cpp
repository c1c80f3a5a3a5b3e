/*
 * Prints three lists of transactions still to be invoiced, which differ in their innermost group
 * and in whether each transaction gets a line of its own. One routine declares the page, the
 * nested groups and their totals for whichever list is asked for. Rows come from a view over the
 * shared TRAKART buffer, are tested there, and print through fields bound to the same buffers. The
 * totals rely on rows arriving sorted by group, so the view's key is chosen together with the
 * inner group.
 */
#include "reports/rvrap/customers/invoice_details.h"

#include <string>
#include <vector>

#include "data/forms/report_run.h"
#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/transaction_report.h"
#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Group;
using rv::report::Report;

namespace {

constexpr int kWidth = 7300;
constexpr const char* kAmount = "@n_12`2B";
// Columns: date, description (the long text wrapped below it), done by, hours, amount, subject.
constexpr int kDateX = 0, kDescX = 800, kByX = 2900, kHoursX = 3900, kHoursW = 800, kAmountX = 4750, kAmountW = 1100, kForX = 5950;

enum class Member { Transactions, Areas, Assignments };

// Declares the whole report for one list, then hands it to runReport, which drives the callbacks
// row by row. The view, the selection and the flags that the callbacks refer to live in this frame
// and must last until that call returns.
void detailList(Member m) {
    const Selection s = runSelection(true);
    const bool lines = m != Member::Areas;
    // Long texts need both a list with transaction lines and a non-blank EKSTRATEKST; the area
    // list leaves this false whatever the selection holds.
    const bool longTexts = lines && !s.EKSTRATEKST.clip().empty();

    Report report(rv::report::kA4);
    report.title("Fakturaspesifikasjon").font({"Arial", 10}).area({500, 1500, kWidth, 9700});
    Band& h = report.pageHeader({500, 300, kWidth, 1150});
    h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
    h.computedNumber([d = s.DAGENSDATO] { return Dec(static_cast<int64_t>(d)); }, "@d6.", {6300, 0, 1000, 0}).right();
    h.label("Fakturaspesifikasjon", {0, 220, 0, 0}).bold();
    // The period and year of the record the page starts with.
    h.label("Periode:", {0, 440, 0, 0});
    h.field(TRA.TRAPERIODE, "@n3", {800, 440, 300, 0}).right();
    h.label("/", {1150, 440, 0, 0});
    h.field(TRA.TRAAAR, "@n_4", {1250, 440, 450, 0});
    h.pageNumber({6300, 440, 1000, 0}, "@pSide <<<#p").right();
    h.box({0, 850, kWidth, 220}).fill(kGrey);
    if (lines) {
        h.label("Dato", {kDateX, 870, 0, 0}).bold();
        h.label("Beskrivelse", {kDescX, 870, 0, 0}).bold();
        h.label("Utført av", {kByX, 870, 0, 0}).bold();
        h.label("Antall", {kHoursX, 870, kHoursW, 0}).right().bold();
        h.label("Beløp", {kAmountX, 870, kAmountW, 0}).right().bold();
        h.label("Gjelder", {kForX, 870, 0, 0}).bold();
    } else {
        h.label("Beskrivelse", {kDescX, 870, 0, 0}).bold();
        h.label("Beløp", {kAmountX, 870, kAmountW, 0}).right().bold();
    }

    // Groups nest in the order they are declared, period outermost. A sum that is given one of
    // them as its reset starts again with that group, so the inner sum restarts per area or
    // assignment and the customer sum per customer.
    Group& period = report.group(TRA.TRAPERIODE);
    Group& customer = report.group(TRA.TRAKUNDE);
    Group& inner = m == Member::Assignments ? report.group(TRA.TRAOPPDRAG) : report.group(TRA.TRABRUDD);

    Band& ch = customer.header(260).bold();
    ch.field(TRA.TRAKUNDE, "@n_6", {0, 0, 700, 0});
    ch.field(KUN.KUNDENAVN, m == Member::Assignments ? "@s45" : "@s40", {kDescX, 0, 4000, 0});

    Band& detail = report.detail(lines ? 200 : 0);  // the area member's feeds the sums only
    if (lines) {
        detail.field(TRA.TRADATO, "@d5.", {kDateX, 0, 700, 0}).right();
        detail.field(ART.ARTSBESKRIV, "@s30", {kDescX, 0, kByX - kDescX - 50, 0});
        detail.field(ANS.ANSKORTNVN, "@s15", {kByX, 0, kHoursX - kByX, 0});
        detail.field(TRA.TRATIMER, "@n_9`2B", {kHoursX, 0, kHoursW, 0}).right();
        detail.field(TRA.TRABELOP, kAmount, {kAmountX, 0, kAmountW, 0}).right();
        detail.field(TRA.TRATXT, "@s15", {kForX, 0, kWidth - kForX, 0});
        detail.field(TTX.TEKST, "@s250", {kDescX, 200, 2188, 1400}).multiline();  // the line grows with it
    }
    // Adds a right-aligned sum of TRABELOP in the amount column at height y, restarted by the
    // given group. It returns a pointer so that a caller can go on styling the control, as the
    // period footer does.
    const auto sum = [&](Band& b, int y, const Group* reset) {
        return &b.total(report.sum(TRA.TRABELOP, reset), kAmount, {kAmountX, y, kAmountW, 0}).right();
    };

    if (m == Member::Assignments) {
        Band& f = inner.footer(520).bold();
        f.line({0, 20, kWidth, 0});
        f.computed([] { return TRA.TRAOPPDRAG.value().toString(); }, {0, 40, 750, 0});
        f.field(OPP.OPPDRAGTXT, "@s40", {kDescX, 40, 3000, 0});
        sum(f, 40, &inner);
        f.line({0, 270, kWidth, 0});
        f.label(".", {0, 300, 0, 0});
    } else if (m == Member::Transactions) {
        Band& f = inner.footer(520).bold();
        f.line({0, 20, kWidth, 0});
        f.field(TRA.TRABRUDD, "@n3", {0, 40, 700, 0});
        f.field(BRU.BRUTEKST, "@s30", {kDescX, 40, 3000, 0});
        sum(f, 40, &inner);
        f.line({0, 270, kWidth, 0});
        f.label(".", {0, 300, 0, 0});
    } else {
        Band& f = inner.footer(220);
        f.field(TRA.TRABRUDD, "@n3", {0, 0, 700, 0});
        f.field(BRU.BRUTEKST, "@s30", {kDescX, 0, 3000, 0});
        sum(f, 0, &inner);
    }
    {
        Band& f = customer.footer(320).bold();
        if (m == Member::Areas) f.line({0, 10, kWidth, 0});
        else f.italic();
        f.label("Totalt for", {0, 40, 0, 0});
        f.field(KUN.KUNDENAVN, "@s40", {kDescX, 40, 3500, 0});
        sum(f, 40, &customer);
        f.line({0, 290, kWidth, 0});
    }
    {
        Band& f = period.footer(420).font("Arial", 12).bold();
        f.label("Totalt for alle:", {0, 40, 0, 0});
        sum(f, 40, &period)->right();
        f.line({0, 320, kWidth, 0});
        f.line({0, 360, kWidth, 0});
    }

    rv::storage::View view(TRAKART.table());
    // The key has to deliver rows grouped as the bands are: KEY_L9 goes with the assignment group,
    // KEY_L6 with the area group. A mismatch would split one group into several footers with
    // partial sums.
    customerDetailRows(view, s, m == Member::Assignments ? TRAKART_Fields::KEY_L9 : TRAKART_Fields::KEY_L6);

    rvforms::ReportRun run = viewRun();
    run.estimate = m == Member::Areas ? 10000 : 2000;
    run.tables = m == Member::Assignments ? std::vector<rv::storage::TableRef>{ANSKART, ARTKART, KUNKART, OPPDRAG, TRAKART, TRANTEXT}
                 : lines                  ? std::vector<rv::storage::TableRef>{ANSKART, ARTKART, BRUDDTXT, KUNKART, TRAKART, TRANTEXT}
                                          : std::vector<rv::storage::TableRef>{ANSKART, ARTKART, BRUDDTXT, KUNKART, TRAKART};
    run.tableName = "TRAKART";
    run.view = &view;
    run.test = [&s] { return customerDetailKept(s) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    // The row test itself reads the customer and the activity, so those two are absent here. What
    // remains is the employee and the record that names the inner group.
    run.related = {kit::kEmployeeOfLine, m == Member::Assignments ? kit::kAssignmentOfLine : kit::kAreaOfLine};
    run.row = [&] {
        // Comes before the print, because the detail band shows TTX.TEKST from the shared buffer.
        kit::longTextOfLine(longTexts);
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

}  // namespace

// Fixes the year through the key: the record is cleared, TRAAAR is set, and range(1) holds the
// view to rows matching that first key field. The other limits go into the where clause, whose
// placeholders are filled in order, so a new condition needs its value at the same position in the
// list. Both ends of each range are included.
void customerDetailRows(rv::storage::View& view, const Selection& s, int key) {
    TRAKART.clearRecord();
    TRA.TRAAAR = s.Aar;
    view.order(key).range(1).where(
        "\"TRAANSATTNR\" >= ? AND \"TRAANSATTNR\" <= ? AND \"TRAKUNDE\" >= ? AND \"TRAKUNDE\" <= ? AND \"TRABRUDD\" >= ? AND \"TRABRUDD\" <= ?"
        " AND \"TRAOPPDRAG\" >= ? AND \"TRAOPPDRAG\" <= ? AND \"TRAFANR\" = 0 AND \"TRABELOP\" <> 0 AND \"TRAPERIODE\" >= ? AND \"TRAPERIODE\" <= ?",
        {int64_t{s.AnsattnrFra}, int64_t{s.AnsattnrTil}, int64_t{s.KundenrFra}, int64_t{s.KundenrTil}, int64_t{s.SumlinjenrFra},
         int64_t{s.SumlinjenrTil}, s.OppdragnrFra.value().toInt(), s.OppdragnrTil.value().toInt(), int64_t{s.PeriodeFra}, int64_t{s.PeriodeTil}});
}

// Works on the row now in TRA and has a side effect: it reads the customer and then the activity
// into KUN and ART. A row refused on its assignment returns before either read, so those buffers
// belong to the current row for certain after a true result.
bool customerDetailKept(const Selection& s) {
    const Dec assignment = TRA.TRAOPPDRAG.value();
    if (assignment < s.OppdragnrFra.value() || assignment > s.OppdragnrTil.value()) return false;
    rvforms::readRelated(kit::kCustomerOfLine);
    if (!kit::within(KUN.KUNANSVAR, s.KunAnsvnrFra, s.KunAnsvnrTil)) return false;
    rvforms::readRelated(kit::kActivityOfLine);
    if (ART.ARTVURD.clip() == "N") return false;  // a write-down
    if (TRA.TRAFANR != 0) return false;
    if (TRA.TRABELOP.value().isZero()) return false;
    return kit::within(TRA.TRAPERIODE, s.PeriodeFra, s.PeriodeTil);
}

void RAPFAKTSPESTRANS() { detailList(Member::Transactions); }
void RAPFAKTSPESAKTOMRADE() { detailList(Member::Areas); }
void RAPFAKTSPESKUNDEOPPDRAG() { detailList(Member::Assignments); }

}  // namespace rvrap
