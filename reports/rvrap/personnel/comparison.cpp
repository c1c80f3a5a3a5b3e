/*
 * Builds a work table of time lines from two period intervals and prints their hours side by side.
 * DANN_HJPRAPP6 walks the customers by responsible person and copies each one's matching
 * transactions into HjpRapp6, marked with the interval they belong to; RAPPERIODESAMMENLIGNING
 * reads that table back in key order and sums it by person, customer and activity. The builder
 * must have run first, and GlobalResponse tells how it went: 2 from the start of the work, 1 only
 * when every row is written.
 */
#include "reports/rvrap/personnel/comparison.h"

#include <climits>
#include <string>

#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/kit/builder.h"
#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/work_tables.h"
#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "rvdb/dictionary.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"

namespace rvrap {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Group;
using rv::report::Report;

namespace {

constexpr const char* kHoursPicture = "@n-_13`2";
constexpr const char* kPercent = "@n-_9`2";

// One side of the comparison. Both period limits lie within the single `year`, so an interval
// cannot cross a year end; `number` is what the rows carry in INT.
struct Interval {
    int number;
    int32_t year, from, to;
};

}  // namespace

void DANN_HJPRAPP6() {
    // An empty `own` lets the run go on; only work tables that were asked for here and are not ok
    // stop it.
    const auto own = kit::WorkTables::unlessActive({HjpRapp6});
    if (own && !own->ok()) return;
    // Set before anything can fail, so that each return below leaves 2 standing unless the end of
    // the build is reached.
    GlobalResponse = 2;
    const Selection s = runSelection(true);
    rvint::TableUse use{TRAKART, KUNKART, HjpRapp6};
    if (!use.ok()) return;
    HjpRapp6.empty();
    // The intervals are read independently and may overlap. With periods 1 to 6 and 4 to 9 of the
    // same year, a line in period 5 is stored twice, once with INT 1 and once with INT 2, and
    // counts on both sides.
    const Interval intervals[] = {{1, s.AarFra, s.PeriodeFra, s.PeriodeTil}, {2, s.AarTil, s.PERIODEFRA1, s.PERIODETIL1}};

    // The customers from KunAnsvnrFra by their responsible person; per customer its time lines of
    // each interval's year, both written before the next customer is read.
    rv::storage::View customers(KUNKART.table());
    // Cleared first so that no other key part keeps a value from an earlier read and moves the
    // starting point.
    KUNKART.clearRecord();
    KUN.KUNANSVAR = s.KunAnsvnrFra;
    customers.order(KUNKART_Fields::KUNANSVAR_K);
    bool started = false;
    int readError = 0;
    int64_t id = 0;
    rvforms::BatchAdd rows(HjpRapp6, INT_MAX, rvforms::BatchWrite::Queued);  // one transaction, many rows an INSERT
    // Copies the current customer's lines for one interval and returns 0, or -1 when a read or
    // write fails. It relies on KUN still holding the customer that step.read fetched.
    const auto lines = [&](const Interval& in) -> int {
        rv::storage::View v(TRAKART.table());
        TRAKART.clearRecord();
        TRA.TRAAAR = in.year;
        TRA.TRAKUNDE = KUN.KUNDENUMMER;
        v.order(TRAKART_Fields::KEY_L11).range(2);  // the year and the customer, none of the next year's
        int rc = rv::faultAt("rvrap.comparison.read");
        if (rc == 0) rc = v.set();
        // An error from the steps above is carried into the loop condition instead of being
        // overwritten by next, so the loop is skipped and the error is handled below.
        for (rc = rc ? rc : v.next(); rc == 0; rc = v.next()) {
            // The key covers only year and customer, so activity and period are tested row by row.
            // Rows of category K are left out.
            if (!kit::within(TRA.TRAARBART, s.Artnr, s.ARTNRTIL) || !kit::within(TRA.TRAPERIODE, in.from, in.to) || TRA.TRAKAT.clip() == "K")
                continue;
            HjpRapp6.clearRecord();
            // Numbered on across customers and both intervals, so each row of the build gets an ID
            // of its own.
            HJP6.ID = static_cast<int32_t>(++id);
            HJP6.ANSVARLIG = KUN.KUNANSVAR;
            HJP6.KUNDE = TRA.TRAKUNDE;
            HJP6.KUNDENAVN = KUN.KUNDENAVN.clip().substr(0, 30);
            HJP6.ANSATTNR = TRA.TRAANSATTNR;
            HJP6.ART = static_cast<int32_t>(TRA.TRAARBART);
            HJP6.TIMER = TRA.TRATIMER.value();
            HJP6.PERIODE = static_cast<int32_t>(TRA.TRAPERIODE);
            HJP6.AAR = TRA.TRAAAR;
            HJP6.INT = static_cast<uint8_t>(in.number);
            if (int w = rows.add()) {
                rv::ui::message(" Feil ved skriv av hjelpefil kode : " + std::to_string(w));
                return -1;
            }
        }
        v.close();
        // Running out of rows is the normal end. Other codes are kept in readError, because the
        // caller of this lambda sees only -1 and not the cause.
        if (rc != rv::err::RecordNotAvailable) readError = rc;
        return rc == rv::err::RecordNotAvailable ? 0 : -1;
    };
    kit::BuildStep step;
    step.read = [&]() -> int {
        // The view is positioned at the first read instead of before the build, so a failure to
        // open it is returned to the builder like any other read error.
        if (!started) {
            started = true;
            if (int rc = customers.setFrom()) return rc;
        }
        const int rc = customers.next();
        // The customers come in order of responsible person, so the first one past KunAnsvnrTil
        // ends the whole read. It is reported with the end-of-rows code, which makes it a normal
        // end.
        if (rc == 0 && static_cast<int32_t>(KUN.KUNANSVAR) > static_cast<int32_t>(s.KunAnsvnrTil)) return rv::err::RecordNotAvailable;
        return rc;
    };
    step.each = [&]() -> int {
        // `id` grows with each row added, so comparing it with its earlier value tells whether
        // this customer gave any lines: 1 if so, 0 if not.
        const int64_t was = id;
        for (const Interval& in : intervals)
            if (lines(in) < 0) return -1;
        return id > was ? 1 : 0;
    };
    kit::Built built = kit::buildCounted(step);
    customers.close();
    if (built == kit::Built::Complete && readError == 0) {
        // Rows are queued, so the last of them may first be written here and can still fail.
        // GlobalResponse must not become 1 before this has succeeded.
        if (int w = rows.flush()) {
            rv::ui::message(" Feil ved skriv av hjelpefil kode : " + std::to_string(w));
            return;
        }
        GlobalResponse = 1;
        return;
    }
    if (built == kit::Built::ReadError || readError != 0) rvint::STANDARDWARNING(35, "TRAKART");
}

// Reads the finished HjpRapp6 and keeps its own running sums in `v`, which the footers show by
// reference. The breaks and the resets in run.row compare a row only with the one before, so the
// view must deliver equal keys together.
void RAPPERIODESAMMENLIGNING() {
    const auto own = kit::WorkTables::unlessActive({HjpRapp6});
    if (own && !own->ok()) return;
    const Selection s = runSelection(true);
    struct {
        Dec PERINT1, PERINT2, PERPROS, KUNINT1, KUNINT2, KUNPROS, ANSVINT1, ANSVINT2, ANSVPROS, PERSINT1, PERSINT2, PERSPROS;
    } v;
    bool first = true;
    int32_t responsible = 0, customer = 0, activity = 0;

    Report report(rv::report::kA4);
    report.title("Sammenligning av timer").font({"Arial", 10}).area({500, 1300, 7300, 9700});
    Band& h = report.pageHeader({500, 300, 7300, 950});
    h.box({0, 0, 7300, 560});
    h.computed([f = s.FIRMA.clip()] { return f; }, {100, 40, 7100, 0}).size(11).bold();
    h.label("-- Rapport for sammenligning av timer i to periodeintervaller --", {100, 300, 7100, 0}).bold();
    const int y = 650;
    h.label("Ansvarlig", {0, y, 0, 0}).bold();
    h.label("Kunde", {800, y, 0, 0}).bold();
    h.label("Aktivitet", {3500, y, 0, 0}).bold();
    h.label("Per.int. 1", {4100, y, 1000, 0}).bold().right();
    h.label("Per.int 2", {5200, y, 1000, 0}).bold().right();
    h.label("% forskjell", {6300, y, 1000, 0}).bold().right();
    h.line({0, 900, 7300, 0});

    Group& byResponsible = report.group(HJP6.ANSVARLIG);
    Group& byCustomer = report.group(HJP6.KUNDE);
    Group& byActivity = report.group(HJP6.ART);
    Band& detail = report.detail(0);  // feeds the sums only
    Band& af = byActivity.footer(200).size(9);
    af.field(HJP6.ANSVARLIG, "@n_6", {0, 0, 700, 0});
    af.field(HJP6.KUNDE, "@n_6", {800, 0, 600, 0});
    af.field(HJP6.KUNDENAVN, "@s30", {1450, 0, 2000, 0});
    af.field(HJP6.ART, "@n_6", {3500, 0, 500, 0});
    af.field(v.PERINT1, kHoursPicture, {4100, 0, 1000, 0}).right();
    af.field(v.PERINT2, kHoursPicture, {5200, 0, 1000, 0}).right();
    af.field(v.PERPROS, kPercent, {6300, 0, 1000, 0}).right();
    Band& cf = byCustomer.footer(240).bold();
    cf.label("Sum for :", {800, 20, 0, 0});
    cf.field(HJP6.KUNDE, "@n_6", {1450, 20, 600, 0});
    cf.field(v.KUNINT1, kHoursPicture, {4100, 20, 1000, 0}).right();
    cf.field(v.KUNINT2, kHoursPicture, {5200, 20, 1000, 0}).right();
    cf.field(v.KUNPROS, kPercent, {6300, 20, 1000, 0}).right();
    Band& rf = byResponsible.footer(560);
    rf.line({0, 20, 7300, 0});
    rf.label("Sum timer for ansvarlig :", {0, 60, 0, 0});
    rf.field(v.ANSVINT1, kHoursPicture, {4100, 60, 1000, 0}).right();
    rf.field(v.ANSVINT2, kHoursPicture, {5200, 60, 1000, 0}).right();
    rf.field(v.ANSVPROS, kPercent, {6300, 60, 1000, 0}).right();
    rf.label("Sum timer for øvrige:", {0, 280, 0, 0}).bold();
    rf.field(v.PERSINT1, kHoursPicture, {4100, 280, 1000, 0}).right().bold();
    rf.field(v.PERSINT2, kHoursPicture, {5200, 280, 1000, 0}).right().bold();
    rf.field(v.PERSPROS, kPercent, {6300, 280, 1000, 0}).right().bold();
    rf.line({0, 520, 7300, 0});

    rv::storage::View view(HjpRapp6.table());
    view.order(HjpRapp6_Fields::Key_Rapp);

    rvforms::ReportRun run = viewRun();
    run.tables = {ANSKART, HjpRapp6, KUNKART};
    run.tableName = "HjpRapp6";
    run.view = &view;
    run.total = rvforms::sizeOf(HjpRapp6);
    run.row = [&] {
        const int32_t r = HJP6.ANSVARLIG, c = HJP6.KUNDE, a = HJP6.ART;
        // A change at an outer level also resets the inner sums. If one customer ends with
        // activity 10 and the next begins with activity 10, the activity number is unchanged, but
        // the customer test still starts its sum afresh.
        if (first || r != responsible) v.ANSVINT1 = v.ANSVINT2 = v.PERSINT1 = v.PERSINT2 = Dec();
        if (first || r != responsible || c != customer) v.KUNINT1 = v.KUNINT2 = Dec();
        if (first || r != responsible || c != customer || a != activity) v.PERINT1 = v.PERINT2 = Dec();
        first = false;
        responsible = r;
        customer = c;
        activity = a;
        const Dec hours = HJP6.TIMER.value();
        // Splits the person's total in two: hours the responsible person worked himself, and hours
        // others worked for his customers. Customer and activity sums take both.
        const bool own = HJP6.ANSATTNR == HJP6.ANSVARLIG;
        if (HJP6.INT == 1) {
            v.PERINT1 += hours;
            v.KUNINT1 += hours;
            (own ? v.ANSVINT1 : v.PERSINT1) += hours;
        } else {
            v.PERINT2 += hours;
            v.KUNINT2 += hours;
            (own ? v.ANSVINT2 : v.PERSINT2) += hours;
        }
        // Worked out anew from the sums at each row, since percentages of single lines cannot be
        // added up.
        v.PERPROS = kit::percent(v.PERINT2, v.PERINT1);
        v.KUNPROS = kit::percent(v.KUNINT2, v.KUNINT1);
        v.ANSVPROS = kit::percent(v.ANSVINT2, v.ANSVINT1);
        v.PERSPROS = kit::percent(v.PERSINT2, v.PERSINT1);
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

}  // namespace rvrap
