/*
 * Copies the selected year's accepted transactions into a work table and prints them summed by
 * person, period, assignment and activity. The build drives a record feed: a view reads TRAKART, a
 * filter looks at the record in the buffer, and each accepted row is queued into TMP_TRA. The
 * report then reads TMP_TRA through its own view, so it relies on a build having filled the table
 * it finds. Both steps work through shared record buffers (TRA and TTRA), and the build's result
 * decides whether the report starts.
 */
#include "reports/rvrap/personnel/hours_cost.h"

#include <climits>
#include <string>

#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/work_tables.h"
#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/picture.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Group;
using rv::report::Report;

namespace {

constexpr const char* kHoursPicture = "@n-_10`2B";
constexpr const char* kDate = "@d6.B";

// The year's rows of the thread's TRAKART that the build copies.
bool copied(const Selection& s) {
    // Tests the record now in the TRA buffer. The year is not tested, because the view in build
    // already seeks on it.
    return kit::within(TRA.TRAPERIODE, s.PeriodeFra, s.PeriodeTil) && kit::within(TRA.TRAANSATTNR, s.AnsattnrFra, s.AnsattnrTil) &&
           TRA.TRAKAT.clip() != "K" && kit::within(TRA.TRAKUNDE, s.KundenrFra, s.KundenrTil) && kit::datesAccept(s, TRA.TRADATO);
}

// Stopped means the user cancelled; Failed covers tables that could not be used, a read error and
// a write error.
enum class Basis { Whole, Stopped, Failed };

Basis build(const Selection& s) {
    rvint::TableUse use{TMP_TRA, TRAKART};
    if (!use.ok()) return Basis::Failed;
    // The table may belong to a caller and hold rows of an earlier build. Those would be summed in
    // again, and their numbers would clash with the new ones, which restart at 1.
    TMP_TRA.empty();
    rv::storage::View view(TRAKART.table());
    // The view takes its seek value from this buffer. Clearing first leaves the year as the one
    // value set, and range(1) then holds the rows to that leading key part.
    TRAKART.clearRecord();
    TRA.TRAAAR = s.Aar;
    view.order(TRAKART_Fields::DATO_KEY).range(1);
    // The view is opened at the first read, so a failure to open comes back as a read code like
    // any other.
    bool opened = false;
    Basis basis = Basis::Whole;
    int64_t id = 0;
    rvforms::BatchAdd rows(TMP_TRA, INT_MAX, rvforms::BatchWrite::Queued);  // one transaction, many rows an INSERT
    rv::report::RecordFeed feed;
    feed.read = [&]() -> int {
        // After a failure the feed answers that no record is available, which ends the run early;
        // basis keeps the real reason.
        if (basis != Basis::Whole) return rv::err::RecordNotAvailable;
        if (!opened) {
            opened = true;
            if (int rc = view.set()) return rc;
        }
        // A nonzero code here takes the place of the read's result, and the view is not moved.
        if (int e = rv::faultAt("rvrap.hourscost.read")) return e;
        return view.next();
    };
    feed.accept = [&] { return copied(s); };
    feed.readError = [&](int) {
        rvint::STANDARDWARNING(35, "TRAKART");
        basis = Basis::Failed;
    };
    feed.print = [&] {
        if (basis != Basis::Whole) return;
        // Cleared for each row, so a field not assigned below cannot keep the value of the row
        // before.
        TMP_TRA.clearRecord();
        TTRA.ID = Dec(++id);  // numbered within the run: no number repeats
        TTRA.TRAAAR = TRA.TRAAAR;
        TTRA.TRAPERIODE = TRA.TRAPERIODE;
        TTRA.TRAANSATTNR = TRA.TRAANSATTNR;
        TTRA.TRAKUNDE = TRA.TRAKUNDE;
        TTRA.TRAOPPDRAG = TRA.TRAOPPDRAG.value();
        TTRA.TRAARBART = TRA.TRAARBART;
        TTRA.TRATIMER = TRA.TRATIMER.value();
        TTRA.TRASKOST = TRA.TRASKOST.value();
        if (int rc = rows.add()) {
            rv::ui::message(" Feil ved skriv av hjelpefil kode : " + std::to_string(rc));
            basis = Basis::Failed;
        }
    };
    rv::report::RunOptions o;
    o.caption = "Processing Records";
    o.estimate = 1000;
    o.startText = "0% Completed";
    o.endText = "Process Completed";
    const rv::report::RunOutcome outcome = rv::report::run(feed, o);
    view.close();
    // A failure is returned ahead of a cancel, and both leave before the flush: the last queued
    // rows matter only when the run reached its end.
    if (basis != Basis::Whole) return basis;
    if (outcome == rv::report::RunOutcome::Cancelled) return Basis::Stopped;
    // Rows are queued, so an add can succeed before its row is written. An insert error may first
    // show here, and the basis counts as whole only after this succeeds.
    if (int rc = rows.flush()) {
        rv::ui::message(" Feil ved skriv av hjelpefil kode : " + std::to_string(rc));
        return Basis::Failed;
    }
    return Basis::Whole;
}

}  // namespace

void DANN_TTRA() {
    // Empty when a caller already holds TMP_TRA, as KJOR_PERSONSTATISTIKK does. Otherwise own
    // keeps the table through the call to RAPTIMERKOST below, which then finds it active and reads
    // the same rows.
    const auto own = kit::WorkTables::unlessActive({TMP_TRA});
    if (own && !own->ok()) return;
    const Selection s = runSelection(true);
    switch (build(s)) {
        case Basis::Whole: RAPTIMERKOST(); break;
        case Basis::Stopped:
            rv::ui::message("Utvalget ble avbrutt. Rapporten skrives ikke ut.", "MERK", rv::ui::Icon::Information);
            break;
        // A read or write error has already shown its own message; this one adds that the report
        // is withheld.
        case Basis::Failed:
            rv::ui::message("Utvalget kunne ikke fullføres. Rapporten skrives ikke ut.", "MERK", rv::ui::Icon::Information);
            break;
    }
}

void RAPTIMERKOST() {
    const auto own = kit::WorkTables::unlessActive({TMP_TRA});
    if (own && !own->ok()) return;
    const Selection s = runSelection(true);
    const std::string range = [](long a, long b) { return std::to_string(a) + " - " + std::to_string(b); }(s.PeriodeFra, s.PeriodeTil);

    Report report(rv::report::kA4);
    report.title("Timer/kost. pr. person pr. periode/dato").font({"Arial", 10}).area({500, 1500, 7300, 9400});
    Band& h = report.pageHeader({500, 300, 7300, 1150});
    h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
    h.label("Timer/kost. pr. person pr. periode/dato", {0, 220, 0, 0}).bold();
    h.computed([y = std::to_string(static_cast<long>(s.Aar)), range] { return "År: " + y + "  Periode: " + range; }, {0, 440, 3000, 0});
    h.computed([r = std::to_string(static_cast<long>(s.AnsattnrFra)) + " - " + std::to_string(static_cast<long>(s.AnsattnrTil))] {
        return "Person: " + r;
    }, {3100, 440, 2000, 0});
    h.computed([d = static_cast<int32_t>(s.DatoFra), t = static_cast<int32_t>(s.DatoTil)] {
        return "Dato: " + rv::format(Dec(static_cast<int64_t>(d)), kDate) + "-" + rv::format(Dec(static_cast<int64_t>(t)), kDate);
    }, {5200, 440, 2100, 0});
    h.box({0, 750, 7300, 220}).fill(kGrey);
    h.label(rv::shownTerm(s.BEOPPDRAG), {0, 770, 0, 0}).bold();
    h.label("Aktivitet", {3300, 770, 0, 0}).bold();
    h.label("Timer", {5300, 770, 900, 0}).bold().right();
    h.label("Tot.kost.", {6300, 770, 1000, 0}).bold().right();
    Band& pf = report.pageFooter({500, 11000, 7300, 300});
    pf.line({0, 0, 7300, 0});
    pf.computedNumber([d = s.DAGENSDATO] { return Dec(static_cast<int64_t>(d)); }, "@d6.", {0, 40, 1200, 0});
    pf.pageNumber({6300, 40, 1000, 0}).right();

    // Groups break on a change of value, so this nesting has to agree with the order in which
    // Vis1Key delivers the rows. In another order one person or period would be split over several
    // footers.
    Group& person = report.group(TTRA.TRAANSATTNR);
    Group& period = report.group(TTRA.TRAPERIODE);
    // Its break also closes the activity group: activity 10 on assignments 1 and 2 gives two
    // lines, not one.
    report.group(TTRA.TRAOPPDRAG);  // no band of its own
    Group& activity = report.group(TTRA.TRAARBART);
    Band& ph = person.header(300);
    ph.line({0, 20, 7300, 0});
    ph.field(TTRA.TRAANSATTNR, "@n_6", {0, 60, 600, 0}).bold();
    ph.field(ANS.ANSATTNAVN, "@s40", {700, 60, 4000, 0}).bold();
    person.footer(60).line({0, 20, 7300, 0});
    Band& af = activity.footer(180).size(8);
    af.field(TTRA.TRAOPPDRAG, "@n_11", {0, 0, 900, 0});
    af.field(OPP.OPPDRAGTXT, "@s30", {950, 0, 2300, 0});
    af.field(TTRA.TRAARBART, "@n_6", {3300, 0, 500, 0});
    af.field(ART.ARTSBESKRIV, "@s30", {3850, 0, 1400, 0});
    af.total(report.sum(TTRA.TRATIMER, &activity), kHoursPicture, {5300, 0, 900, 0}).right();
    af.total(report.sum(TTRA.TRASKOST, &activity), kHours, {6300, 0, 1000, 0}).right();
    Band& pef = period.footer(220).size(8).bold();
    pef.label("Sum periode", {0, 20, 0, 0});
    pef.field(TTRA.TRAPERIODE, "@n_3", {950, 20, 300, 0});
    pef.field(ANS.ANSATTNAVN, "@s40", {1300, 20, 3900, 0});
    pef.total(report.sum(TTRA.TRATIMER, &period), kHoursPicture, {5300, 20, 900, 0}).right();
    pef.total(report.sum(TTRA.TRASKOST, &period), kHours, {6300, 20, 1000, 0}).right();
    Band& detail = report.detail(0);  // feeds the sums only

    rv::storage::View view(TMP_TRA.table());
    view.order(TMP_TRA_Fields::Vis1Key);

    rvforms::ReportRun run = viewRun();
    run.tables = {ANSKART, ARTKART, OPPDRAG, TMP_TRA};
    run.tableName = "TMP_TRA";
    run.view = &view;
    run.total = rvforms::sizeOf(TMP_TRA);
    // Each function only puts the key from the current TTRA row into the related buffer; the
    // lookup by the named key is left to the runner.
    run.related = {{ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = static_cast<int32_t>(TTRA.TRAARBART); }},
                   {OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = TTRA.TRAOPPDRAG.value(); }},
                   {ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = TTRA.TRAANSATTNR; }}};
    run.row = [&] { report.print(detail); };
    rvforms::runReport(report, run);
}

}  // namespace rvrap
