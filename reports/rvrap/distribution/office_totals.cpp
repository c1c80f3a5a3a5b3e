/*
 * Produces the office totals in two steps: a build copies the chosen transactions into a work
 * table, and a report then reads that table and sums it by group. The build leaves its table in a
 * slot belonging to the thread, marked with the kind of data it holds, and the next report on the
 * same thread takes it over. A caller may instead hold the work tables itself around both steps.
 * Limits on year, period and employee are applied while building, so the reports trust the table
 * for those. Both reports keep their own running sums in local variables that the bands are bound
 * to.
 */
#include "reports/rvrap/distribution/office_totals.h"

#include <climits>
#include <memory>
#include <string>

#include "data/forms/report_run.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/kit/builder.h"
#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/work_tables.h"
#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Control;
using rv::report::Group;
using rv::report::Report;

namespace {

// ---- the table a build hands the report that follows on its thread ----

enum class Basis { None, Distributed, InvoicingRate };

// Pairs the work tables with the kind of data in them, so that a report can't pick up a table
// built for the other family.
struct Handed {
    Basis basis = Basis::None;
    std::unique_ptr<kit::WorkTables> tables;
};
// One slot per thread: a build and its report must run on the same thread, and a second build
// replaces what the first one left.
thread_local Handed handed;

// A build's own tables: the caller's (it holds a WorkTables around build and report), else new
// ones for this build; the table the thread's last build handed on goes first.
std::unique_ptr<kit::WorkTables> buildTables(rv::storage::TableRef table, bool& ok) {
    // Drops the previous result before new tables are made, so two sets from this slot don't exist
    // side by side.
    handed = {};
    std::unique_ptr<kit::WorkTables> own = kit::WorkTables::unlessActive({table});
    // A null result means the caller's tables are in use, which counts as success. For new tables
    // their own state decides.
    ok = !own || own->ok();
    return own;
}

// What a report reads: the table handed to it (its own now: removed as the report ends, whatever
// the outcome), or the caller's. False: nothing was built for it on this thread.
bool takeTables(Basis basis, std::unique_ptr<kit::WorkTables>& taken) {
    // The tables move to the report when the basis matches. The slot is emptied on the next line
    // in either case, so a report of the wrong kind also discards what was waiting, and a second
    // report needs a new build.
    if (handed.basis == basis) taken = std::move(handed.tables);
    handed = {};
    return taken || kit::WorkTables::active();
}

// Gives 0 when the divisor is 0, so an employee with expenses but no hours shows a rate of 0 and
// there is no division by zero.
Dec per(const Dec& sum, const Dec& divisor) { return divisor.isZero() ? Dec() : sum / divisor; }

void toldWrite(int code) { rv::ui::message(" Feil ved skriv av hjelpefil kode : " + std::to_string(code)); }

// One forward pass of TRAKART in TRA:KAT_KEY from Aar/PeriodeFra at the key's lowest category (a
// blank one included) to the first transaction past PeriodeTil or Aar; `take` fills the table's
// record for a transaction (false: passed over). Written in one transaction: a failed write or a
// read error leaves nothing. True when the table is whole.
bool buildFrom(rv::storage::TableRef table, rv::Decimal<15, 0>& idField, const Selection& s, const char* faultPoint,
               const std::function<bool()>& take) {
    // The starting point is set on a cleared record, which leaves the remaining key fields at
    // their lowest value. With Aar 2024 and periods 3 to 5, the pass starts at 2024/3 and ends at
    // the first row of 2024/6 or of a later year.
    rv::storage::View v(TRAKART.table());
    TRAKART.clearRecord();
    TRA.TRAAAR = s.Aar;
    TRA.TRAPERIODE = static_cast<int16_t>(static_cast<int32_t>(s.PeriodeFra));
    v.order(TRAKART_Fields::KAT_KEY);
    bool started = false;
    int64_t id = 0;
    rvforms::BatchAdd rows(table, INT_MAX, rvforms::BatchWrite::Queued);
    kit::BuildStep step;
    step.read = [&]() -> int {
        // A named fault point can make any read fail, and its code takes the same path as a real
        // read error.
        if (int f = rv::faultAt(faultPoint)) return f;
        // Positioning waits for the first read, so an error from setFrom is reported through the
        // same return code as one from next.
        if (!started) {
            started = true;
            if (int rc = v.setFrom()) return rc;
        }
        const int rc = v.next();
        // Passing the upper limit is reported as the end of the data, not as an error. This
        // depends on the key sorting by year and then period, because nothing after this row is
        // looked at.
        if (rc == 0 && (static_cast<int32_t>(TRA.TRAPERIODE) > static_cast<int32_t>(s.PeriodeTil) || static_cast<int32_t>(TRA.TRAAAR) > static_cast<int32_t>(s.Aar)))
            return rv::err::RecordNotAvailable;
        return rc;
    };
    step.each = [&]() -> int {
        // The buffer is cleared before each transaction, so a field that take leaves alone is
        // blank or 0 and doesn't carry over from the row before.
        table.clearRecord();
        if (!take()) return 0;
        // The number goes up after the row has been accepted, so the ids run 1, 2, 3 without gaps.
        // If the second of three transactions is passed over, the third gets id 2.
        idField = Dec(++id);
        if (int w = rows.add()) {
            toldWrite(w);
            // Minus one stops the build after the write error has been shown; 0 above passes a row
            // over and 1 below counts one as taken.
            return -1;
        }
        return 1;
    };
    const kit::Built built = kit::buildCounted(step);
    v.close();
    // Just the read error is announced here, since a failed write has already shown its own
    // message. Any outcome other than Complete then gives up the table.
    if (built == kit::Built::ReadError) rvint::STANDARDWARNING(35, "TRAKART");
    if (built != kit::Built::Complete) return false;
    // The rows were queued, so a write can still fail at this point. The table counts as whole
    // after the flush has succeeded.
    if (int w = rows.flush()) {
        toldWrite(w);
        return false;
    }
    return true;
}

// Runs the steps common to both builds. Sources must hold at least three tables, because the first
// three are taken by position; take copies one transaction into the work table's record, or
// returns false to leave it out.
void build(Basis basis, rv::storage::TableRef table, rv::Decimal<15, 0>& idField, std::vector<rv::storage::TableRef> sources, const char* faultPoint,
           const std::function<bool(const Selection&)>& take) {
    // Set to 2 before anything can fail and to 1 after the table is complete, so each early return
    // leaves 2 behind as the answer.
    GlobalResponse = 2;
    bool ok = false;
    std::unique_ptr<kit::WorkTables> own = buildTables(table, ok);
    if (!ok) return;
    const Selection s = runSelection();
    {
        // Lives in an inner block, so the use of the four tables ends before the result is handed
        // on.
        rvint::TableUse use{sources[0], sources[1], sources[2], table};
        if (!use.ok()) return;
        // Clears rows of an earlier build, which matters when the caller keeps the same work
        // tables for several builds.
        table.empty();
        if (!buildFrom(table, idField, s, faultPoint, [&] { return take(s); })) return;
    }
    GlobalResponse = 1;
    // Nothing is handed on when the caller holds the tables; the report then finds them through
    // WorkTables::active.
    if (own) handed = {basis, std::move(own)};
}

// ---- hours and expenses distributed ----

enum class Lines { Assignments, None, Groups };

// Describes how one of the distributed reports differs from the others: sort key, employee level,
// lines below it and header texts. The key has to suit the grouping, because responsible and lines
// decide which fields the bands break on.
struct Member {
    int key;
    bool responsible;  // the employee level is the assignment's responsible
    Lines lines;
    // When false, the name comes from ANSKART, also in the group report for the responsible.
    bool viaTansatt;   // the responsible's name read through Tansatt
    const char* title;  // nullptr: " --- Timer og utlegg fordelt pr " BEOPPDRAG " ---"
    const char* groupTitle;  // with BEOPPDRAG: the main-group reports
    const char* firstHeading;  // nullptr: KUNDEOPPDRAG
    const char* typePrompt;
    const char* invoicedPrompt;
    // Becomes the run's tableName.
    const char* table35;
    int nameWidth;
};

constexpr const char* kInvoiced = "Fakturerte/ikke fakturerte trans.:";
constexpr const char* kInvoicedSpaced = "Fakturerte/ikke fakturerte trans. :";

// The six variants are rows of one table. Fields are given by position, so a new field in Member
// has to be added to each of these at the same place.
constexpr Member kPerson{HjpRapp2_Fields::Key__Rapp1, false, Lines::Assignments, false, nullptr, nullptr, nullptr, "Type trans.. :", kInvoiced, "ANSKART", 30};
constexpr Member kPersonSum{HjpRapp2_Fields::Key__Rapp1, false, Lines::None, false, " --- Timer og utlegg fordelt pr person  ---", nullptr, "", "Type trans. :", kInvoiced, "ANSKART", 30};
constexpr Member kResponsible{HjpRapp2_Fields::Key_Rapp2, true, Lines::Assignments, true, nullptr, nullptr, nullptr, "Type trans.:", kInvoicedSpaced, "HjpRapp2", 30};
constexpr Member kResponsibleSum{HjpRapp2_Fields::Key_Rapp2, true, Lines::None, true, " --- Timer og utlegg fordelt pr ansvarlig  ---", nullptr, "", "Type trans. :", kInvoicedSpaced, "HjpRapp2", 30};
constexpr Member kGroupPerson{HjpRapp2_Fields::Key_Rapp3, false, Lines::Groups, false, nullptr, " --- Timer og utlegg fordelt pr h.gruppe ", "Gruppe", "Type trans.:", kInvoicedSpaced, "ANSKART", 30};
constexpr Member kGroupResponsible{HjpRapp2_Fields::Key_Rapp4, true, Lines::Groups, false, nullptr, " --- Timer og utlegg fordelt pr h.gruppe ", "Gruppe", "Type trans.:", kInvoicedSpaced, "HjpRapp2", 35};

// Keeps hours and expenses apart: the first four fill from rows of TYPE "T", the last four from
// the others. The same type serves the line, the employee and the report total.
struct Sums {
    Dec hours, charged, cost, contribution;
    Dec quantity, expCharged, expCost, expContribution;
    void clear() { *this = Sums(); }
};

constexpr const char* kQty = "@n9`2";
constexpr const char* kAmount = "@n-_15`2";
constexpr const char* kRate = "@n-_13`2";
constexpr const char* kRateNarrow = "@n-_10`2";

// The columns: the first (number and text), Timer, Utlegg, Belastet, Kostpris, Bidrag.
constexpr int kTimer = 2700, kUtlegg = 3500, kBelastet = 4300, kKostpris = 5300, kBidrag = 6300, kWide = 1000, kNarrow = 750;

// The three sums rows of a level: hours, expenses and (employee and report) the hour rates.
void sumsRows(Band& b, int y, Sums& v, const char* hoursLabel, const char* expLabel) {
    // Lays out two rows, hours at y and expenses 180 below it, each in its own quantity column. A
    // null label leaves the caption out. The fields are bound to the members of v, which change
    // with each row, so v must live until the report has run.
    if (hoursLabel) b.label(hoursLabel, {1900, y, 0, 0});
    b.field(v.hours, kQty, {kTimer, y, kNarrow, 0}).right();
    b.field(v.charged, kAmount, {kBelastet, y, kWide, 0}).right();
    b.field(v.cost, kAmount, {kKostpris, y, kWide, 0}).right();
    b.field(v.contribution, kAmount, {kBidrag, y, kWide, 0}).right();
    if (expLabel) b.label(expLabel, {1900, y + 180, 0, 0});
    b.field(v.quantity, kQty, {kUtlegg, y + 180, kNarrow, 0}).right();
    b.field(v.expCharged, kAmount, {kBelastet, y + 180, kWide, 0}).right();
    b.field(v.expCost, kAmount, {kKostpris, y + 180, kWide, 0}).right();
    b.field(v.expContribution, kAmount, {kBidrag, y + 180, kWide, 0}).right();
}

// Prints one distributed variant from the work table. It declares the bands from m, filters the
// rows by the choices that the build didn't apply, and adds each accepted row to three levels of
// sums itself.
void distributed(const Member& m) {
    std::unique_ptr<kit::WorkTables> taken;
    if (!takeTables(Basis::Distributed, taken)) return;  // nothing was built on this thread
    Selection s = runSelection();
    // In the group reports the group is the line itself, so the choice of one group is neither
    // applied nor shown there.
    const bool groupTest = m.lines != Lines::Groups;
    const std::string beoppdrag = rv::shownTerm(s.BEOPPDRAG), bekunde = rv::shownTerm(s.BEKUNDE);
    // A fixed title is used as it stands. Otherwise the start comes from groupTitle or the general
    // text, and the user's word for an assignment plus " ---" completes it.
    std::string title = m.title ? m.title : (m.groupTitle ? m.groupTitle : " --- Timer og utlegg fordelt pr ") + beoppdrag + " ---";
    // Empty while the bands are declared and filled when the run opens. The header closures hold
    // references to them and so show the later values.
    std::string kundeOppdrag, beskrType, beskrFakt, beskrTrans, beskrGruppe;
    Sums line, employee, total;
    Dec SABEL, SAKOS, SABID, SATOTBEL, SATOTKOS, SATOTBID;
    rv::String<35> name;
    // These remember the keys of the previous row, so the row step can see for itself when a group
    // changes; first covers the start, where the zeros could match a real key.
    bool first = true;
    int32_t person = 0, customer = 0, group = 0;
    Dec assignment;
    const std::string type = s.TYPE.clip(), fakt = s.FAKT_FILTER.clip(), trans = s.TYPE_TRANS.clip();
    const Dec chosenGroup = s.HOVEDGRUPPENR.value();

    Report report(rv::report::kA4);
    report.title("Timer og utlegg fordelt").font({"Arial", 9}).area({500, 2100, 7300, 8800});
    Band& h = report.pageHeader({500, 300, 7300, 1750});
    h.box({0, 0, 7300, 560});
    h.computed([f = s.FIRMA.clip()] { return f; }, {100, 40, 7100, 0}).size(12).bold().italic();
    h.label(title, {100, 300, 7100, 0}).size(11).bold().italic();
    h.label("Rapport valg :", {0, 640, 0, 0}).bold();
    h.label("År :", {0, 820, 0, 0});
    h.field(s.Aar, "@n_4", {1000, 820, 500, 0});
    h.label("Periode :", {1700, 820, 0, 0});
    h.field(s.PeriodeFra, "@n_3", {2400, 820, 300, 0});
    h.label("--", {2750, 820, 0, 0});
    h.field(s.PeriodeTil, "@n_3", {2950, 820, 300, 0});
    h.label("Fordelt pr :", {3700, 820, 0, 0});
    h.label(m.responsible ? "Ansvarlig" : "Utførende", {4600, 820, 0, 0});
    if (groupTest) {
        h.label("Gruppe :", {5400, 820, 0, 0});
        h.computed([&] { return beskrGruppe; }, {6000, 820, 1300, 0});
    }
    h.label(m.typePrompt, {0, 1000, 0, 0});
    h.computed([&] { return beskrType; }, {1000, 1000, 900, 0});
    h.label(m.invoicedPrompt, {2000, 1000, 0, 0});
    h.computed([&] { return beskrFakt; }, {4400, 1000, 1400, 0});
    h.label("Fakturerbare/ikke fakturerbare aktiviteter :", {0, 1180, 0, 0});
    h.computed([&] { return beskrTrans; }, {3000, 1180, 1800, 0});
    h.box({0, 1400, 7300, 300});
    if (m.firstHeading) h.label(m.firstHeading, {60, 1460, 0, 0}).bold();
    else h.computed([&] { return kundeOppdrag; }, {60, 1460, 2500, 0}).bold();
    h.label("Timer", {kTimer, 1460, kNarrow, 0}).bold().right();
    h.label("Utlegg", {kUtlegg, 1460, kNarrow, 0}).bold().right();
    h.label("Belastet", {kBelastet, 1460, kWide, 0}).bold().right();
    h.label("Kostpris", {kKostpris, 1460, kWide, 0}).bold().right();
    h.label("Bidrag", {kBidrag, 1460, kWide, 0}).bold().right();
    Band& pf = report.pageFooter({500, 11000, 7300, 300});
    pf.label("Side :", {6300, 40, 0, 0});
    pf.pageNumber({6800, 40, 500, 0}, "@n_3");

    // The employee group is declared first and is thus the outer one; customer and assignment, or
    // the main group, nest inside it. The summary variants have no inner group at all.
    Group& byEmployee = m.responsible ? report.group(HJP2.PERSONANSVSAK) : report.group(HJP2.PERSON);
    if (m.lines == Lines::Assignments) {
        Group& byCustomer = report.group(HJP2.KUNDE);
        Band& ch = byCustomer.header(260).bold().italic();
        ch.line({0, 20, 7300, 0});
        ch.field(HJP2.KUNDE, "@n_6", {0, 60, 600, 0}).right();
        ch.field(KUN.KUNDENAVN, "@s30", {750, 60, 2500, 0});
        Group& byAssignment = report.group(HJP2.OPPDRAG);
        Band& af = byAssignment.footer(380);
        af.field(HJP2.OPPDRAG, "@n_11", {0, 0, 800, 0}).right();
        af.field(OPP.OPPDRAGTXT, "@s30", {900, 0, 1800, 0});
        sumsRows(af, 0, line, nullptr, nullptr);
    } else if (m.lines == Lines::Groups) {
        Group& byGroup = report.group(HJP2.HGRUPPE);
        Band& gf = byGroup.footer(380);
        gf.field(HJP2.HGRUPPE, "@n_4", {0, 0, 400, 0}).right();
        gf.field(HGR.HGRPTEKST, "@s35", {500, 0, 2200, 0});
        sumsRows(gf, 0, line, nullptr, nullptr);
    }
    Band& detail = report.detail(0);  // feeds the groups only
    Band& ef = byEmployee.footer(700).bold().italic();
    ef.box({0, 20, 7300, 640});
    ef.box({0, 20, 80, 80});
    ef.field(name, m.nameWidth == 35 ? "@s35" : "@s30", {150, 60, 2500, 0});
    sumsRows(ef, 60, employee, "Timer", "Utlegg");
    ef.label("Timesats", {1900, 420, 0, 0});
    ef.field(SABEL, kRate, {kBelastet - 300, 420, kWide + 300, 0}).right();
    ef.field(SAKOS, kRateNarrow, {kKostpris, 420, kWide, 0}).right();
    ef.field(SABID, kRateNarrow, {kBidrag, 420, kWide, 0}).right();
    Band& rf = report.reportFooter(800);
    rf.box({0, 20, 7300, 740});
    rf.label("Totalt", {100, 60, 0, 0}).size(14).bold();
    sumsRows(rf, 160, total, "Timer", "Utlegg");
    rf.label("Timesats", {1900, 520, 0, 0});
    rf.field(SATOTBEL, kRate, {kBelastet - 300, 520, kWide + 300, 0}).right();
    rf.field(SATOTKOS, kRate, {kKostpris - 300, 520, kWide + 300, 0}).right();
    rf.field(SATOTBID, kRate, {kBidrag - 300, 520, kWide + 300, 0}).right();

    rv::storage::View view(HjpRapp2.table());
    view.order(m.key);

    rvforms::ReportRun run = viewRun();
    run.tables = {HjpRapp2, OPPDRAG, KUNKART, ANSKART, OPDHGRP};
    if (m.viaTansatt) run.tables.push_back(Tansatt);
    run.tableName = m.table35;
    run.view = &view;
    run.total = rvforms::sizeOf(HjpRapp2);
    run.test = [&] {
        // A chosen group of 0 means all groups. The choices below work alike: "B" accepts both
        // types, and a filter other than "F" or "I" lets both kinds through.
        if (groupTest && chosenGroup > Dec() && !(HJP2.HGRUPPE.value() == chosenGroup)) return rvforms::RowTest::Filtered;
        if (type != "B" && HJP2.TYPE.clip() != type) return rvforms::RowTest::Filtered;
        const bool invoiced = HJP2.FAKTURANR != 0;
        // With "F", a row whose FAKTURANR is 0 is dropped; with "I", a row that has an invoice
        // number is dropped.
        if ((fakt == "F" && !invoiced) || (fakt == "I" && invoiced)) return rvforms::RowTest::Filtered;
        const std::string billable = HJP2.FAKTBAR.clip();
        if ((trans == "F" && billable == "Nei") || (trans == "I" && billable == "Ja")) return rvforms::RowTest::Filtered;
        if (!kit::within(HJP2.BRUDD, s.SumlinjenrFra, s.SumlinjenrTil)) return rvforms::RowTest::Filtered;
        return rvforms::RowTest::Accepted;
    };
    run.related = {{OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = HJP2.OPPDRAG; }}};
    if (m.lines == Lines::Assignments) run.related.push_back({KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = HJP2.KUNDE; }});
    if (m.lines == Lines::Groups) run.related.push_back({OPDHGRP, OPDHGRP_Fields::HGRPNR_KEY, [] { HGR.HGRPNR = HJP2.HGRUPPE; }});
    // The two branches fill different buffers, TAN or ANS, and the row step must take the name
    // from the same one; viaTansatt decides in both places.
    if (m.viaTansatt) run.related.push_back({Tansatt, ANSKART_Fields::ANSATT_KEY, [] { TAN.ANSATTNR = HJP2.PERSONANSVSAK; }});
    else run.related.push_back({ANSKART, ANSKART_Fields::ANSATT_KEY, [&m] { ANS.ANSATTNR = m.responsible ? HJP2.PERSONANSVSAK : HJP2.PERSON; }});
    run.opened = [&] {
        kundeOppdrag = bekunde + "/" + beoppdrag;
        beskrType = type == "T" ? "Timer" : type == "M" ? "Mengder" : "Begge";
        beskrFakt = fakt == "F" ? "Fakturerte" : fakt == "I" ? "Ikke fakturerte" : "Alle";
        beskrTrans = trans == "F" ? "Fakturerbare" : trans == "I" ? "Ikke fakturerbare" : "Begge";
        // Anything below 1 counts as no choice. For a real choice the group is read once here, and
        // its text is cut to 30 characters for the header.
        if (chosenGroup < Dec(1)) beskrGruppe = "Alle grupper";
        else {
            rvforms::readRelated({OPDHGRP, OPDHGRP_Fields::HGRPNR_KEY, [&] { HGR.HGRPNR = chosenGroup; }});
            beskrGruppe = HGR.HGRPTEKST.clip().substr(0, 30);
        }
    };
    run.row = [&] {
        const int32_t p = m.responsible ? HJP2.PERSONANSVSAK : HJP2.PERSON;
        const int32_t c = HJP2.KUNDE, g = static_cast<int32_t>(HJP2.HGRUPPE.value().toInt());
        const Dec a = HJP2.OPPDRAG.value();
        // A change of employee also starts a new line, even when the customer and assignment stay
        // the same. Without that, two employees on one assignment would share a sum.
        const bool newLine = m.lines == Lines::Groups ? (p != person || g != group) : (p != person || c != customer || !(a == assignment));
        if (first || newLine) line.clear();
        // The employee's rates are cleared with the sums because they are recalculated on hour
        // rows alone; an employee with nothing but expenses would otherwise show the rates of the
        // one before.
        if (first || p != person) {
            employee.clear();
            SABEL = SAKOS = SABID = Dec();
        }
        first = false;
        person = p;
        customer = c;
        group = g;
        assignment = a;
        // Cut to the width of the variant, 30 or 35 characters, in line with the picture chosen
        // for the footer field.
        name = (m.viaTansatt ? TAN.ANSATTNAVN : ANS.ANSATTNAVN).clip().substr(0, static_cast<size_t>(m.nameWidth));
        const Dec A = HJP2.BELOP.value(), C = HJP2.KOSTPRIS.value();
        if (HJP2.TYPE.clip() == "T") {
            // A non-billable activity's hours contribute their cost alone, at every level.
            const Dec contribution = HJP2.FAKTBAR.clip() == "Ja" ? A - C : -C;
            // The row goes into all three levels at once, so the total is built from the rows and
            // not from the employee sums.
            for (Sums* v : {&line, &employee, &total}) {
                v->hours += HJP2.TIMER.value();
                v->charged += A;
                v->cost += C;
                v->contribution += contribution;
            }
            // Rates are recalculated from the sums so far and not averaged over rows. Billable
            // rows with 10 hours, 5000 charged and 3000 cost give 500, 300 and 200 per hour; if
            // the same rows weren't billable, the last rate would be -300.
            SABEL = per(employee.charged, employee.hours);
            SAKOS = per(employee.cost, employee.hours);
            SABID = per(employee.contribution, employee.hours);
            SATOTBEL = per(total.charged, total.hours);
            SATOTKOS = per(total.cost, total.hours);
            SATOTBID = per(total.contribution, total.hours);
        } else {
            // For expenses the contribution is the amount less the cost whatever FAKTBAR says, and
            // the hour rates aren't touched.
            for (Sums* v : {&line, &employee, &total}) {
                v->quantity += HJP2.ANTALL.value();
                v->expCharged += A;
                v->expCost += C;
                v->expContribution += A - C;
            }
        }
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

// ---- the invoicing rate ----

struct StatusRow {
    // One printed row of the invoicing rate report. Cost is held as a negative number. Average and
    // percent are derived from the other members and recalculated after each transaction. The
    // order of the members matters, since the year total is filled by position.
    Dec registered, adjusted, price, average, cost, contribution, percent;
};

// The sums for one employee: a row for each FAKTSTATUS 1, 2 and 3, and one for everything.
// FAKTPROS is the share of hours invoiced, in percent.
struct RateSums {
    StatusRow invoiced, billable, other, all;
    Dec FAKTPROS;
};

// The same figures for the whole report. SAMTIL holds the registered hours, SAMTIM the adjusted
// ones and SAMFTIM the adjusted hours that were invoiced; the ratios are worked out from these.
struct ReportSums {
    Dec SAMTIL, SAMTIM, SAMUP, SAMK, SAMB, SAMFTIM, SAMFG, SAMPROS, TIMSNITTTOT;
};

// Adds the transaction in HJP5 to the employee and to the report, then recalculates the ratios.
// That order matters, because the ratios must be taken from sums which already include this row.
void addRate(RateSums& e, ReportSums& r) {
    const Dec hours = HJP5.TIMER.value(), amount = HJP5.BELOP.value(), cost = HJP5.KOSTPRIS.value();
    const Dec adjHours = HJP5.UTJEVNTIMER.value(), adjAmount = HJP5.UTJEVNBELOP.value();
    Dec contribution;
    const int status = HJP5.FAKTSTATUS;
    StatusRow* row = status == 1 ? &e.invoiced : status == 2 ? &e.billable : status == 3 ? &e.other : nullptr;
    // A status outside 1 to 3 has no row of its own; it still counts in the totals below, with a
    // contribution of 0.
    if (row) {
        row->registered += hours;
        // Status 3 takes hours and amount as registered, while statuses 1 and 2 include the
        // adjustment.
        row->adjusted += status == 3 ? hours : hours + adjHours;
        row->price += status == 3 ? amount : amount + adjAmount;
        // Subtracting makes the cost column negative. An invoiced row of 1000 with an adjustment
        // of 100 and a cost of 600 shows price 1100, cost -600 and contribution 500; a row that
        // isn't invoiced contributes -600.
        row->cost -= cost;
        contribution = status == 1 ? amount + adjAmount - cost : -cost;
        row->contribution += contribution;
    }
    e.all.registered += hours;
    e.all.adjusted += hours + adjHours;
    e.all.price += amount;
    e.all.cost -= cost;
    e.all.contribution += contribution;
    r.SAMTIL += hours;
    r.SAMTIM += hours + adjHours;
    r.SAMUP += amount;
    r.SAMK -= cost;
    r.SAMB += contribution;
    if (status == 1) r.SAMFTIM += hours + adjHours;
    // All four rows are refreshed although one status changed, which keeps the code simple and has
    // no effect on the others. A row without hours or price gets 0.
    for (StatusRow* x : {&e.invoiced, &e.billable, &e.other, &e.all}) {
        x->average = per(x->price, x->registered);
        x->percent = per(x->contribution * Dec(100), x->price);
    }
    // Adjusted invoiced hours over all registered hours: 30 of 40 gives 75. An upward adjustment
    // can take it past 100.
    e.FAKTPROS = per(e.invoiced.adjusted * Dec(100), e.all.registered);
    r.SAMFG = per(r.SAMFTIM * Dec(100), r.SAMTIL);
    r.SAMPROS = per(r.SAMB * Dec(100), r.SAMUP);
    r.TIMSNITTTOT = per(r.SAMUP, r.SAMTIL);
}

constexpr const char* kMoney = "@n-_13`2";
constexpr const char* kAverage = "@n-_11`2";
constexpr const char* kRateP = "@n-_9`2";
constexpr const char* kPct = "@n-_7`2";

// The columns of the specified report: Fakt.grad, registrert, justert, Utpris, Gj.snitt, Kostpris,
// Bidrag, %; the one-line report has no Gj.snitt.
struct Columns {
    int rate, registered, adjusted, price, average, cost, contribution, percent;
};
constexpr Columns kSpecified{1300, 2000, 2850, 3700, 4550, 5250, 6100, 6950};
constexpr Columns kOneLine{2200, 2900, 3750, 4600, -1, 5450, 6300, 7150};

// Puts the captions on two lines, 180 apart. The hours caption and its rule span both hours
// columns, 1650 being the 850 step between them plus the 800 width of the second.
void rateHeadings(Band& b, int y, const Columns& c) {
    b.label("Fakt.grad", {c.rate, y + 180, 650, 0}).right();
    b.label("Timer", {c.registered, y, 1650, 0});
    b.line({c.registered, y + 170, 1650, 0});
    b.label("registrert", {c.registered, y + 180, 800, 0}).right();
    b.label("justert", {c.adjusted, y + 180, 800, 0}).right();
    b.label("Utpris", {c.price, y + 180, 800, 0}).right();
    if (c.average >= 0) {
        b.label("Gj.snitt", {c.average, y, 650, 0}).right();
        b.label("timepris", {c.average, y + 180, 650, 0}).right();
    }
    b.label("Kostpris", {c.cost, y + 180, 800, 0}).right();
    b.label("Bidrag", {c.contribution, y + 180, 800, 0}).right();
    b.label("    %    ", {c.percent, y + 180, 550, 0}).right();
}

// Prints one StatusRow at height y in the given columns. A null rate leaves the first column
// empty, as for the three status rows, which have no rate of their own. The fields are bound to r,
// so it must outlive the run.
Control& rateRow(Band& b, int y, const Columns& c, StatusRow& r, Dec* rate) {
    if (rate) b.field(*rate, kRateP, {c.rate, y, 650, 0}).right();
    b.field(r.registered, kMoney, {c.registered, y, 800, 0}).right();
    b.field(r.adjusted, kMoney, {c.adjusted, y, 800, 0}).right();
    b.field(r.price, kMoney, {c.price, y, 800, 0}).right();
    if (c.average >= 0) b.field(r.average, kAverage, {c.average, y, 650, 0}).right();
    b.field(r.cost, kMoney, {c.cost, y, 800, 0}).right();
    b.field(r.contribution, kMoney, {c.contribution, y, 800, 0}).right();
    return b.field(r.percent, kPct, {c.percent, y, 550, 0}).right();
}

// Prints the invoicing rate either as a small table per employee or as one line per employee. Both
// forms use the same sums and differ in the bands and column positions.
void invoicingRate(bool specified) {
    std::unique_ptr<kit::WorkTables> taken;
    if (!takeTables(Basis::InvoicingRate, taken)) return;
    const Selection s = runSelection();
    RateSums e;
    ReportSums r;
    StatusRow totalRow;  // the year footer's row: the report sums in the columns
    bool first = true;
    int32_t current = 0;
    const Columns& c = specified ? kSpecified : kOneLine;

    Report report(rv::report::kA4);
    report.title("Faktureringsgrad").font({"Arial", 10}).area({300, specified ? 1100 : 1600, 7700, 9600});
    Band& h = report.pageHeader({300, 300, 7700, specified ? 700 : 1250});
    h.box({0, 0, 7700, 600});
    h.computed([f = s.FIRMA.clip()] { return f; }, {100, 40, 7500, 0}).size(14);
    h.label("--  Faktureringsgrad --", {100, 320, 7500, 0}).size(14).bold();
    // The one-line form has its column headings at the top of each page. The specified form
    // repeats them in each employee's footer, and its body therefore starts higher up.
    if (!specified) {
        h.label("Person", {0, 830, 0, 0});
        rateHeadings(h, 650, c);
        h.line({0, 1050, 7700, 0});
    }
    Band& pf = report.pageFooter({300, 11000, 7700, 300});
    pf.pageNumber({6700, 40, 1000, 0}).right();

    // Employees nest inside the year. The build copies rows of a single year, so the year footer
    // comes once and can show the report sums.
    Group& byYear = report.group(HJP5.AAR);
    Group& byEmployee = report.group(HJP5.ANSATT);
    if (specified) {
        Band& eh = byEmployee.header(260).bold();
        eh.field(HJP5.ANSATT, "@n_4", {0, 40, 400, 0});
        eh.field(ANS.ANSATTNAVN, "@s30", {500, 40, 3000, 0});
    }
    Band& detail = report.detail(0);  // drives the groups only
    if (specified) {
        Band& ef = byEmployee.footer(1500).size(9);
        rateHeadings(ef, 0, c);
        ef.line({0, 380, 7700, 0});
        ef.label("Fakturerte", {0, 420, 0, 0});
        rateRow(ef, 420, c, e.invoiced, nullptr);
        ef.label("Ikke Fakturerte", {0, 620, 0, 0});
        rateRow(ef, 620, c, e.billable, nullptr);
        ef.label("Diversetid", {0, 820, 0, 0});
        rateRow(ef, 820, c, e.other, nullptr);
        ef.line({0, 1020, 7700, 0});
        rateRow(ef, 1060, c, e.all, &e.FAKTPROS);
        ef.line({0, 1260, 7700, 0});
    } else {
        Band& ef = byEmployee.footer(260);
        ef.field(ANS.ANSATTNAVN, "@s30", {0, 30, 2200, 0}).bold();
        rateRow(ef, 30, c, e.all, &e.FAKTPROS);
        ef.line({0, 240, 7700, 0});
    }
    Band& yf = byYear.footer(320).bold();
    yf.line({0, 0, 7700, 0});
    yf.label("Totalt", {0, 60, 0, 0});
    rateRow(yf, 60, c, totalRow, &r.SAMFG);
    yf.line({0, 280, 7700, 0});

    rv::storage::View view(HjpRapp5.table());
    view.order(HjpRapp5_Fields::Key_Ansatt);

    // There is no row test here, because DANN_FAKTGRAD has already left out the transactions that
    // don't belong.
    rvforms::ReportRun run = viewRun();
    run.tables = {ANSKART, HjpRapp5};
    run.tableName = "ANSKART";
    run.view = &view;
    run.total = rvforms::sizeOf(HjpRapp5);
    run.related = {{ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = static_cast<int16_t>(HJP5.ANSATT); }}};
    run.row = [&] {
        const int32_t who = HJP5.ANSATT;
        // A new employee starts with empty sums, while r goes on through the whole report.
        if (first || who != current) e = RateSums();
        first = false;
        current = who;
        addRate(e, r);
        // Copied by position into the order of StatusRow, with the average between price and cost.
        // It must follow addRate, or the year row would lag one transaction behind.
        totalRow = {r.SAMTIL, r.SAMTIM, r.SAMUP, r.TIMSNITTTOT, r.SAMK, r.SAMB, r.SAMPROS};
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

}  // namespace

// Fills HjpRapp2 for the distributed reports. Type, invoicing, billability, group and area aren't
// tested here but stored on the row, so the report can filter on them later.
void DANN_HJPRAPP2() {
    build(Basis::Distributed, HjpRapp2, HJP2.ID, {TRAKART, OPPDRAG, ARTKART}, "rvrap.officetotals.read", [](const Selection& s) {
        // Read before the range test because the responsible comes from the assignment, and its
        // group is copied further down.
        rvforms::readRelated({OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = TRA.TRAOPPDRAG; }});
        const std::string fordelt = s.FORDELT.clip();
        // The worker or the assignment's responsible in the employee range; a missing assignment
        // gives responsible 0 and group 0 (its buffer cleared).
        if (fordelt == "Ansvarlig" && !kit::within(OPP.OPPANSVAR, s.AnsattnrFra, s.AnsattnrTil)) return false;
        // FORDELT decides whose number is held against the employee range. A value other than
        // these two applies neither test.
        if (fordelt == "Person" && !kit::within(TRA.TRAANSATTNR, s.AnsattnrFra, s.AnsattnrTil)) return false;
        rvforms::readRelated({ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = static_cast<int16_t>(TRA.TRAARBART); }});
        // Category "K" marks an expense: TRATIMER then goes to ANTALL as a quantity, otherwise to
        // TIMER as hours. The other of the two stays 0 from the cleared record.
        const bool expense = TRA.TRAKAT.clip() == "K";
        HJP2.AAR = TRA.TRAAAR;
        HJP2.PERIODE = TRA.TRAPERIODE;
        HJP2.KUNDE = TRA.TRAKUNDE;
        HJP2.OPPDRAG = TRA.TRAOPPDRAG;
        (expense ? HJP2.ANTALL : HJP2.TIMER) = TRA.TRATIMER.value();
        HJP2.TYPE = expense ? "M" : "T";
        HJP2.BELOP = TRA.TRABELOP;
        HJP2.KOSTPRIS = TRA.TRASKOST;
        HJP2.HGRUPPE = OPP.OPPHGRPNR;
        HJP2.PERSON = TRA.TRAANSATTNR;
        HJP2.PERSONANSVSAK = OPP.OPPANSVAR;
        HJP2.FAKTURANR = TRA.TRAFANR;
        HJP2.FAKTBAR = ART.ARTSFAKTBAR.clip() == "J" ? "Ja" : "Nei";  // a missing activity: "Nei"
        HJP2.BRUDD = TRA.TRABRUDD;
        return true;
    });
}

void RAPFORDELTPERSON() { distributed(kPerson); }
void RAPFORDELTPERSONSUM() { distributed(kPersonSum); }
void RAPFORDELTANSVARLIG() { distributed(kResponsible); }
void RAPFORDELTANSVARLIGSUM() { distributed(kResponsibleSum); }
void RAPFORDELTGRUPPEPERSON() { distributed(kGroupPerson); }
void RAPFORDELTGRUPPEANSVARLIG() { distributed(kGroupResponsible); }

// Fills HjpRapp5 for the invoicing rate. Expenses are left out, as the rate is about hours, and
// employee and area limits are applied here because the report has no test of its own.
void DANN_FAKTGRAD() {
    build(Basis::InvoicingRate, HjpRapp5, HJP5.ID, {TRAKART, Utjevn, ARTKART}, "rvrap.invoicingrate.read", [](const Selection& s) {
        if (!kit::within(TRA.TRAANSATTNR, s.AnsattnrFra, s.AnsattnrTil) || TRA.TRAKAT.clip() == "K" ||
            !kit::within(TRA.TRABRUDD, s.SumlinjenrFra, s.SumlinjenrTil))
            return false;
        HJP5.AAR = TRA.TRAAAR;
        HJP5.PERIODE = TRA.TRAPERIODE;
        HJP5.ANSATT = static_cast<int16_t>(static_cast<int32_t>(TRA.TRAANSATTNR));
        HJP5.TIMER = TRA.TRATIMER;
        HJP5.BELOP = TRA.TRABELOP;
        HJP5.KOSTPRIS = TRA.TRASKOST;
        // Without an adjustment record both fields stay 0 from the cleared row, so adding them
        // later changes nothing.
        if (rvforms::readRelated({Utjevn, Utjevn_Fields::Key_Ref, [] { UTJ.TRAREF = TRA.ID; }})) {
            HJP5.UTJEVNTIMER = UTJ.ANTALL;
            HJP5.UTJEVNBELOP = UTJ.BELOP;
        }
        // The invoice number decides first: an invoiced transaction gets status 1 whatever its
        // activity says, and the activity is looked up for the rest alone.
        if (TRA.TRAFANR != 0) HJP5.FAKTSTATUS = 1;
        else {
            // A missing activity is not billable: status 3.
            const bool found = rvforms::readRelated({ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = static_cast<int16_t>(TRA.TRAARBART); }});
            // A billable activity, marked "J", gives status 2, still to be invoiced; other
            // activities give status 3.
            HJP5.FAKTSTATUS = found && ART.ARTSFAKTBAR.clip() == "J" ? 2 : 3;
        }
        return true;
    });
}

void RAPFAKTGRADSPES() { invoicingRate(true); }
void RAPFAKTGRAD() { invoicingRate(false); }

}  // namespace rvrap
