/*
 * Prints the office's transactions with their coverage figures at three levels of detail through
 * one routine, officeReport; the level decides which bands and breaks exist, while the rows and
 * the rules stay the same. officeRows narrows TRAKART in storage, officeRowAccepted tests the rest
 * on the current TRA record, and addTransaction then works the row's figures into `v` before the
 * detail band is printed. These steps share the thread's record buffers, so each must run while
 * the row it concerns is still the current one.
 */
#include "reports/rvrap/office/totals.h"

#include <cstdint>
#include <string>

#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/transaction_report.h"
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
using rv::report::Group;
using rv::report::Report;
using namespace kit;

namespace {

// The main group of the row's assignment (0 when the assignment is not there).
int64_t groupOfRow() {
    // The lambda puts the key into OPP before the look-up, so whatever OPP held is replaced. This
    // costs one read for each row that gets this far.
    rvforms::readRelated({OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = TRA.TRAOPPDRAG; }});
    return OPP.OPPHGRPNR.value().toInt();
}

// The bands hold references to `v` and `group`, and the run holds a pointer to the view, so all of
// them must live until runReport returns. Values from the selection are copied into the lambdas.
void officeReport(Level level) {
    const Selection s = runSelection();
    const CoverageMode mode = CoverageMode::of(s);
    CoverageValues v;
    std::string group;  // the chosen main group's heading
    CoverageGroups groups(mode);
    v.TYPEVALG = typeHeading(mode.type);
    const std::string customerWord = rv::shownTerm(s.BEKUNDE);

    Report report(rv::report::kA4);
    report.title("Totalt for kontoret").font({"Arial", 10}).area({500, 2150, kWidth, 9050});
    Band& h = report.pageHeader({500, 300, kWidth, 1800});
    h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 5000, 0}).bold();
    h.computedNumber([d = s.DAGENSDATO] { return Dec(static_cast<int64_t>(d)); }, "@d6.", {6300, 0, 1000, 0}).right().bold();
    // Taken by reference because `group` is still empty here; run.opened fills it later, and a
    // copy would print blank.
    h.computed([&group] { return group; }, {0, 220, 4500, 0}).bold();
    h.computed([&v] { return v.TYPEVALG; }, {4600, 220, 2700, 0}).right();
    h.computed([r = rangeText(s.Aar, s.AarTil)] { return "År " + r; }, {0, 440, 2400, 0});
    h.computed([r = rangeText(s.PeriodeFra, s.PeriodeTil)] { return "Periode: " + r; }, {2500, 440, 2400, 0});
    h.computed([r = rangeText(s.SumlinjenrFra, s.SumlinjenrTil)] { return "Sumlinje: " + r; }, {5000, 440, 2300, 0});
    h.computed([d = datesText(s.DatoFra, s.DatoTil)] { return d; }, {0, 660, 2400, 0});
    h.computed([r = rangeText(s.AnsattnrFra, s.AnsattnrTil)] { return "Ansatt: " + r; }, {2500, 660, 2400, 0});
    h.computed([p = rv::shownTerm(s.RAKUNDE_PROMPT), r = rangeText(s.KundenrFra, s.KundenrTil)] { return p + " " + r; }, {5000, 660, 2300, 0});
    h.computed([p = rv::shownTerm(s.RAOPPDRAG_PROMPT), r = rangeText(s.OppdragnrFra.value().toInt(), s.OppdragnrTil.value().toInt())] {
        return p + " " + r;
    }, {0, 880, 5000, 0});
    h.pageNumber({6300, 880, 1000, 0}).right();
    if (level == Level::Transaction)
        headingBar(h, 1400, {{"Dato", 0}, {"Ansatt", kTextX}, {customerWord, kSubjectX}});
    else
        headingBar(h, 1400, {{level == Level::Activity ? "Art" : "Sumlinje", 0}});
    valueHeadings(h, 1420, v.line);

    Group& year = report.group(TRA.TRAAAR);
    Group& area = report.group(TRA.TRABRUDD);
    // Null at Area level, where no activity break exists and the area footer is the lowest line
    // printed. The groups are declared from the outermost inwards, in the order KEY_L5 delivers
    // the rows.
    Group* activity = level == Level::Area ? nullptr : &report.group(TRA.TRAARBART);

    Band* detail = nullptr;
    if (level == Level::Transaction) {
        detail = &report.detail(200);
        detail->field(TRA.TRADATO, "@d5.", {0, 0, 700, 0});
        detail->field(ANS.ANSKORTNVN, "@s15", {kTextX, 0, 1100, 0});
        detail->field(KUN.KUNDESORT, "@s10", {kSubjectX, 0, 1050, 0});
        lineValues(*detail, 0, v.line);
    } else {
        detail = &report.detail(0);  // feeds the sums only
    }
    if (activity) {
        Band& f = activity->footer(220);
        f.field(TRA.TRAARBART, "@n_6", {0, 0, 700, 0});
        f.field(ART.ARTSBESKRIV, "@s30", {kTextX, 0, kCol1 - kTextX, 0});
        sumValues(report, f, 0, activity, v.line, v.ARTDG);
    }
    {
        // Above Area level of detail this is a sum under other lines, so it is bold with rules at
        // 20 and 280 and its text at 40, in a band of 320. At Area level it is the ordinary line:
        // no rules, text at 0, height 220.
        const bool rules = level != Level::Area;
        Band& f = area.footer(rules ? 320 : 220);
        const int y = rules ? 40 : 0;
        if (rules) {
            f.bold();
            f.line({0, 20, kWidth, 0});
        }
        f.field(TRA.TRABRUDD, "@n3", {0, y, 700, 0});
        f.field(BRU.BRUTEKST, "@s30", {kTextX, y, kCol1 - kTextX, 0});
        sumValues(report, f, y, &area, v.line, v.BRUDDDG);
        if (rules) f.line({0, 280, kWidth, 0});
    }
    {
        Band& f = year.footer(320);
        f.bold().italic();
        // The area footers draw no rule at Area level, so the year total brings its own; at the
        // other levels the rule closing the last area already stands above it.
        if (level == Level::Area) f.line({0, 10, kWidth, 0});
        f.label("Totalt for år", {0, 40, 0, 0});
        sumValues(report, f, 40, &year, v.line, v.TOTALDG);
        f.line({0, 290, kWidth, 0});
    }

    rv::storage::View view(TRAKART.table());
    officeRows(view, s);

    rvforms::ReportRun run = viewRun();
    // OPPDRAG and OPDHGRP are listed though run.related does not name them: groupOfRow reads the
    // first and run.opened the second.
    run.tables = {ANSKART, ARTKART, BRUDDTXT, KUNKART, OPDHGRP, OPPDRAG, TRAKART};
    run.tableName = "TRAKART";
    run.view = &view;
    run.test = [&] { return officeRowAccepted(s, groupOfRow) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    run.related = {{KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = TRA.TRAKUNDE; }},
                   {ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = TRA.TRAANSATTNR; }},
                   {ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = static_cast<int32_t>(TRA.TRAARBART); }},
                   {BRUDDTXT, BRUDDTXT_Fields::BRUDD_KEY, [] { BRU.BRNR = TRA.TRABRUDD; }}};
    // The heading is read once for the run, not per row. With main group 0 `group` stays empty and
    // the heading line is blank.
    run.opened = [&] {
        if (s.HOVEDGRUPPENR.value().isZero()) return;
        OPDHGRP.clearRecord();
        HGR.HGRPNR = s.HOVEDGRUPPENR.value();
        OPDHGRP.get(OPDHGRP_Fields::HGRPNR_KEY);
        group = "Gruppe " + rv::shownTerm(s.BEOPPDRAG) + ": " + HGR.HGRPTEKST.clip();
    };
    run.row = [&] {
        // Must come before the print, since the detail columns and the footers' sums take their
        // figures from v.line.
        addTransaction(v, groups, mode, TRA.TRAAAR);
        report.print(*detail);
    };
    rvforms::runReport(report, run);
}

}  // namespace

// Years are taken whole here, because the period limits apply only to the first and last year.
// From period 10 of one year to period 3 of the next, periods 1 to 9 of the first year still come
// through and are dropped by officeRowAccepted. A field newly used by a rule, look-up or column
// must also be added to the reads list, and the values must keep the order of the question marks.
void officeRows(rv::storage::View& view, const Selection& s) {
    // The fields the rules, look-ups and columns read; the long record's others stay unread.
    view.order(TRAKART_Fields::KEY_L5)
        .reads({"TRAAAR", "TRAPERIODE", "TRABRUDD", "TRAARBART", "TRADATO", "TRAANSATTNR", "TRAKUNDE", "TRAOPPDRAG", "TRAKAT", "TRATIMER",
                "TRABELOP", "TRASKOST", "TRAFANR"})
        .where("\"TRAAAR\" >= ? AND \"TRAAAR\" <= ? AND \"TRAKUNDE\" >= ? AND \"TRAKUNDE\" <= ? AND \"TRABRUDD\" >= ? AND \"TRABRUDD\" <= ?"
               " AND \"TRAANSATTNR\" >= ? AND \"TRAANSATTNR\" <= ? AND \"TRAOPPDRAG\" >= ? AND \"TRAOPPDRAG\" <= ?",
               {int64_t{s.Aar}, int64_t{s.AarTil}, int64_t{s.KundenrFra}, int64_t{s.KundenrTil}, int64_t{s.SumlinjenrFra},
                int64_t{s.SumlinjenrTil}, int64_t{s.AnsattnrFra}, int64_t{s.AnsattnrTil}, s.OppdragnrFra.value().toInt(),
                s.OppdragnrTil.value().toInt()});
}

// The customer and activity-area ranges are not tested here; officeRows alone applies them, so the
// rows must come from its view. The tests on the TRA record itself come before the main group,
// which needs a read of the assignment.
bool officeRowAccepted(const Selection& s, int64_t (*groupOf)()) {
    if (!typeAccepts(code(s.TYPE.clip()), TRA.TRAKAT.clip() == "K")) return false;
    if (!within(TRA.TRAANSATTNR, s.AnsattnrFra, s.AnsattnrTil)) return false;
    const Dec assignment = TRA.TRAOPPDRAG.value();
    if (assignment < s.OppdragnrFra.value() || s.OppdragnrTil.value() < assignment) return false;
    if (!invoicedAccepts(code(s.FAKT_FILTER.clip()), TRA.TRAFANR)) return false;
    // Year and period are judged together: from 10 of 2022 to 3 of 2024, every period of 2023
    // passes, while period 9 of 2022 and period 4 of 2024 do not.
    if (!inPeriodSpan(s.Aar, s.PeriodeFra, s.AarTil, s.PeriodeTil, TRA.TRAAAR, TRA.TRAPERIODE)) return false;
    // The zero test stands first so that groupOf, and its read, is skipped when all groups are
    // wanted. An assignment that is not found gives group 0 and so fails against a chosen group.
    if (!s.HOVEDGRUPPENR.value().isZero() && Dec(groupOf()) != s.HOVEDGRUPPENR.value()) return false;
    return datesAccept(s, TRA.TRADATO);
}

void RAPKONTORTRANS() { officeReport(Level::Transaction); }
void RAPKONTORAKTIVITET() { officeReport(Level::Activity); }
void RAPKONTORAKTOMRADE() { officeReport(Level::Area); }

}  // namespace rvrap
