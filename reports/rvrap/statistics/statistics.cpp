/*
 * Prints the hours and amounts of a range of assignments as one report whose shape follows a
 * Member value. The entry functions pass that value to statistics, which reads the selection,
 * opens the groups, lays out the bands and then hands a view over TRAKART to runReport. For an
 * accepted row the row callback fills TIMER and BELOP before it prints the detail band, which
 * feeds the sums in the group footers. Groups, footers and view order have to agree, because a sum
 * restarts when its group changes.
 */
#include "reports/rvrap/statistics/statistics.h"

#include <string>

#include "data/forms/report_run.h"
#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/family.h"
#include "reports/rvrap/kit/transaction_report.h"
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
using rv::report::Group;
using rv::report::Report;

namespace {

enum class Member { Assignment, Person, Activity, PersonActivity };

constexpr const char* kHours = "@n10_`2";
constexpr const char* kAmount = "@n-15_`2";
// The two sum columns are laid from the right edge: the amount ends at 5700 + 1600 = 7300, which
// is kWidth, and the hours end at 4300 + 1200 = 5500, which leaves 200 between them.
constexpr int kWidth = 7300, kHoursX = 4300, kAmountX = 5700, kHoursW = 1200, kAmountW = 1600;

// The counted rule beyond the view's assignment range: the responsible employees of the line's
// assignment and customer, the customer range, the kind by TYPE, and the span from period
// PeriodeFra of AarFra to period PeriodeTil of AarTil. A missing assignment or customer reads 0.
bool counted(const Selection& s) {
    using kit::within;
    // OPP and KUN hold the rows joined to the current line. The customer is found by the line's
    // own TRAKUNDE, not by the assignment's OPPDRKND, so a line booked on another customer is
    // tested by that one.
    return within(OPP.OPPANSVAR, s.OPDANSVNRFRA, s.OPDANSVNRTIL) && within(KUN.KUNANSVAR, s.KunAnsvnrFra, s.KunAnsvnrTil) &&
           within(KUN.KUNDENUMMER, s.KundenrFra, s.KundenrTil) && kit::typeAccepts(kit::code(s.TYPE.clip()), TRA.TRAKAT.clip() == "K") &&
           kit::inPeriodSpan(s.AarFra, s.PeriodeFra, s.AarTil, s.PeriodeTil, TRA.TRAAAR, TRA.TRAPERIODE);
}

void statistics(Member m) {
    const Selection s = runSelection(true);
    const bool perPerson = m == Member::Person || m == Member::PersonActivity;
    const bool perActivity = m == Member::Activity || m == Member::PersonActivity;
    const char type = kit::code(s.TYPE.clip());
    // For other types the hours are still summed, but their heading and totals are hidden, and the
    // amount column keeps its place.
    const bool hoursShown = type == 'T' || type == 'M';
    const std::string hoursHeading = type == 'M' ? "Mengder" : "Timer";
    const int32_t DATO = s.DAGENSDATO;

    Dec TIMER, BELOP;
    rv::String<40> ANSATTNAVN;

    Report report(rv::report::kA4);
    report.title("Statistikk").font({"Arial", 9}).area({500, 1500, kWidth, 9600});
    Band& h = report.pageHeader({500, 300, kWidth, 1150});
    h.box({-50, 0, 4200, 600});
    h.computed([f = s.FIRMA.clip()] { return f; }, {50, 30, 4000, 0}).font("Arial", 12).bold().italic();
    h.label("--- Statistikk ---", {50, 300, 4000, 0}).font("Arial", 12);
    h.computed([DATO] { return "Kjøredato : " + rv::format(Dec(int64_t{DATO}), "@d6"); }, {0, 700, 3000, 0});
    if (m == Member::Assignment) {
        h.label(rv::shownTerm(s.BEOPPDRAG), {0, 900, 2900, 0}).bold();
        h.label(rv::shownTerm(s.BEKUNDE), {2000, 900, 2200, 0}).bold();
        h.label(hoursHeading, {kHoursX, 900, kHoursW, 0}).right().bold().hide(!hoursShown);
        h.label("Beløp", {kAmountX, 900, kAmountW, 0}).right().bold();
        h.line({0, 1120, kWidth, 0});
    }
    Band& footer = report.pageFooter({500, 11200, kWidth, 200});
    footer.label("Side", {6000, 0, 500, 0});
    footer.pageNumber({6500, 0, 800, 0}, "@n4").right();

    // A footer passes its own group as the reset, so the same two variables give separate totals
    // per level: activities of 2 and 3 hours under one employee show 2, 3 and then 5.
    const auto sums = [&](Band& b, int y, const Group& reset) {
        b.total(report.sum(TIMER, &reset), kHours, {kHoursX, y, kHoursW, 0}).right().hide(!hoursShown);
        b.total(report.sum(BELOP, &reset), kAmount, {kAmountX, y, kAmountW, 0}).right();
    };

    // The order of these calls is the nesting, outermost first: for PersonActivity it is
    // assignment, employee, activity. A level not in use stays null, and the layout below tests
    // the pointers.
    Group& assignment = report.group(TRA.TRAOPPDRAG);
    Group* person = perPerson ? &report.group(TRA.TRAANSATTNR) : nullptr;
    Group* activity = perActivity ? &report.group(TRA.TRAARBART) : nullptr;
    Band& detail = report.detail(0);  // feeds the sums only

    if (m == Member::Assignment) {
        Band& f = assignment.footer(200).size(8);
        f.field(TRA.TRAOPPDRAG, "@n_10", {0, 0, 800, 0}).right();
        f.field(OPP.OPPDRAGTXT, "@s30", {900, 0, 1900, 0});
        f.field(KUN.KUNDENAVN, "@s30", {2000, 0, 2200, 0}).italic();
        sums(f, 0, assignment);
    } else {
        Band& g = assignment.header(600).size(10).bold();
        g.field(TRA.TRAOPPDRAG, "@n_10", {0, 0, 800, 0});
        g.field(OPP.OPPDRAGTXT, "@s30", {900, 0, 2500, 0});
        g.field(OPP.OPPDRKND, "@n_6", {3500, 0, 500, 0}).right();
        g.field(KUN.KUNDENAVN, "@s30", {4100, 0, 3200, 0});
        g.line({0, 250, kWidth, 0});
        g.label(hoursHeading, {kHoursX, 330, kHoursW, 0}).right().size(9).hide(!hoursShown);
        g.label("Beløp", {kAmountX, 330, kAmountW, 0}).right().size(9);
        if (activity) {
            Band& f = activity->footer(200);
            f.field(ART.ARTSNR, "@n_4", {0, 0, 400, 0}).right();
            f.field(ART.ARTSBESKRIV, "@s30", {500, 0, 3000, 0});
            sums(f, 0, *activity);
        }
        if (person) {
            const bool under = activity != nullptr;  // the sum of an employee's activity lines
            // After activity lines this footer closes them and needs 320 for a rule at 20 and the
            // text at 60; without them it is itself the list line, at 0 and 200 high.
            Band& f = person->footer(under ? 320 : 200);
            if (under) {
                f.bold();
                f.line({0, 20, 3500, 0});
                f.label("Sum", {0, 60, 400, 0});
            }
            const int y = under ? 60 : 0;
            f.field(TRA.TRAANSATTNR, "@n_4", {400, y, 400, 0}).right();
            f.field(ANSATTNAVN, "@s30", {900, y, 2600, 0});
            sums(f, y, *person);
        }
        Band& f = assignment.footer(420).bold();
        f.line({0, 30, kWidth, 0});
        f.field(TRA.TRAOPPDRAG, "@n_10", {0, 80, 800, 0});
        f.field(OPP.OPPDRAGTXT, "@s30", {900, 80, 3000, 0});
        sums(f, 80, assignment);
        f.line({0, 330, kWidth, 0});
    }

    rv::storage::View lines(TRAKART.table());
    // The key must bring the lines in the order of the groups, or a group would break more than
    // once for the same value. The two members with an employee group read by ISA_Stat1, the other
    // two by ISA_Stat2.
    lines.order(m == Member::Assignment || m == Member::Activity ? TRAKART_Fields::ISA_Stat2 : TRAKART_Fields::ISA_Stat1)
        .join(ARTKART.table(), ARTKART_Fields::ARTNR_KEY, {{0, &TRAKART.table(), TRAKART.def().fieldIndex("TRAARBART")}})
        .join(OPPDRAG.table(), OPPDRAG_Fields::OPPDRAG_KEY, {{0, &TRAKART.table(), TRAKART.def().fieldIndex("TRAOPPDRAG")}})
        .join(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {{0, &TRAKART.table(), TRAKART.def().fieldIndex("TRAKUNDE")}})
        .where("\"TRAOPPDRAG\" >= ? AND \"TRAOPPDRAG\" <= ?", {s.OppdragnrFra.value().toInt(), s.OppdragnrTil.value().toInt()});

    rvforms::ReportRun run;
    run.estimate = 99999;
    run.tables = {ANSKART, ARTKART, KUNKART, OPPDRAG, TRAKART};
    run.tableName = "TRAKART";
    run.view = &lines;
    run.start = [&] { TRA.TRAOPPDRAG = s.OppdragnrFra; };
    run.test = [&] { return counted(s) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    // The view does not join ANSKART, so the employee's name in the row callback depends on this
    // related read.
    run.related = {kit::kEmployeeOfLine};
    run.row = [&] {
        ANSATTNAVN = ANS.ANSATTNAVN.clip().substr(0, m == Member::PersonActivity ? 30 : 40);
        TIMER = TRA.TRATIMER.value();
        BELOP = TRA.TRABELOP.value();
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

}  // namespace

void RAPSTATOPPDRAG() { statistics(Member::Assignment); }
void RAPSTATPERSON() { statistics(Member::Person); }
void RAPSTATAKTIVITET() { statistics(Member::Activity); }
void RAPSTATPERSONAKTIVITET() { statistics(Member::PersonActivity); }

void RAPSTATISTIKK() {
    // The reports are named by strings here, so renaming one of the functions means changing its
    // string as well.
    kit::dispatch(RAP.STAT_VALG_1.clip(), {{"1", "RAPSTATOPPDRAG"}, {"2", "RAPSTATPERSON"}, {"3", "RAPSTATAKTIVITET"}, {"4", "RAPSTATPERSONAKTIVITET"}});
}

}  // namespace rvrap
