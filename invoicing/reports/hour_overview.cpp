// The hour overview ("Timeoversikt"): per person and assignment the hours and amounts invoiced on
// invoices dated FRAHISDATO to TILHISDATO and those registered FRATRADATO to TILTRADATO and not
// invoiced; expenses are left out. DANN_TMP_HIS gathers the invoices of the date range (each once,
// with the date of its first line read), DANN_TMP_TRA2 the transactions, and RAPTIMEOVERSIKT
// prints them and removes both tables.
//
// The two tables are the run's own (HelperTables). A builder that cannot make or write its table
// says so and leaves GlobalResponse 2, and the window then prints nothing.

#include <string>

#include "data/integrity/tableuse.h"
#include "invoicing/reports/helper_tables.h"
#include "data/forms/report_run.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Group;
using rv::report::Report;

namespace {

void tellWriteError(int rc) { rv::ui::message(" Feil ved skriv av hjelpefil kode : " + std::to_string(rc)); }

// A table left by an earlier run goes before a builder opens its own anew.
void removeOld(rv::storage::TableRef table) {
    table.table().removeFile();
    rv::clearError();
}

// A builder's rows, written in batches of 100 (the table open); a row its unique key refuses is
// dropped. False after a write error (told).
class Build {
public:
    explicit Build(rv::storage::TableRef table) : table_(table) {}
    bool add() { return ok(rows_.add(), true); }
    bool flush() { return ok(rows_.flush(), false); }

private:
    static bool ok(int rc, bool duplicateDropped) {
        if (rc == 0 || (duplicateDropped && rc == rv::err::DuplicateKey)) {
            rv::clearError();
            return true;
        }
        tellWriteError(rc);
        return false;
    }
    rv::storage::TableRef table_;
    rvforms::BatchAdd rows_{table_, 100};
};

// Reads `read` to its end under the builder's counter window (`what` and the records read);
// false when a write failed.
bool counted(const char* caption, const char* what, int64_t records, const std::function<int()>& read,
             const std::function<bool()>& each) {
    long TELLER = 0;
    bool ok = true;
    auto text = [&] { return std::string(what) + "   Antall poster behandlet: " + rv::format(Dec(TELLER), "@N_8.0"); };
    rv::report::RecordFeed feed;
    feed.read = [&] { return ok ? read() : rv::err::RecordNotAvailable; };
    feed.readError = [&](int) { ok = false; };
    feed.print = [&] {
        ++TELLER;
        if (!each()) ok = false;
    };
    rv::report::RunOptions o;
    o.caption = caption;
    o.lineText = text();
    o.line = text;
    o.estimate = records;
    o.cancellable = false;  // a builder runs to its end; the overview can be stopped
    rv::report::run(feed, o);
    return ok;
}

bool within(long v, long low, long high) { return v >= low && v <= high; }

}  // namespace

void DANN_TMP_HIS() {
    const auto own = HelperTables::unlessActive();  // called on its own: its tables are still its own
    GlobalResponse = 2;
    const ReportSelection s = takeSelection();
    removeOld(TMP_HIS);
    rvint::TableUse use{TMP_HIS, HistFakt};
    if (!use.ok()) return;
    Build build(TMP_HIS);
    bool started = false;
    const bool ok = counted(
        "Danner hjelpedatabase 1", "Behandler fakturaer", HistFakt.records(),
        [&] {
            if (!started) {
                started = true;
                HistFakt.set(rv::storage::kRecordOrder);
            }
            return HistFakt.next();
        },
        [&] {
            const long date = static_cast<long>(HIS.FAKTDATO.value().toInt());
            if (!within(date, s.FRAHISDATO, s.TILHISDATO)) return true;
            THIS.FAKTURANR = HIS.FAKTURANR;
            THIS.FAKTDATO = HIS.FAKTDATO;
            return build.add();
        });
    if (ok && build.flush()) GlobalResponse = 1;
}

void DANN_TMP_TRA2() {
    const auto own = HelperTables::unlessActive();  // called on its own: its tables are still its own
    GlobalResponse = 2;
    const ReportSelection s = takeSelection();
    removeOld(TMP_TRA2);
    rvint::TableUse use{TMP_TRA2, TMP_HIS, TRAKART};
    if (!use.ok()) return;
    Build build(TMP_TRA2);
    bool started = false;
    int64_t id = 0;
    const bool ok = counted(
        "Danner hjelpedatabase 2", "Behandler transaksjoner", TRAKART.records(),
        [&] {
            if (!started) {
                started = true;
                TRAKART.clearRecord();
                TRA.TRAANSATTNR = s.FraAnsatt;
                TRAKART.setFrom(TRAKART_Fields::ANS_KEY);
            }
            const int rc = TRAKART.next();
            if (rc == 0 && Dec(TRA.TRAANSATTNR) > s.TilAnsatt.value()) return static_cast<int>(rv::err::RecordNotAvailable);
            return rc;
        },
        [&] {
            const Dec assignment = TRA.TRAOPPDRAG.value();
            if (assignment < s.FraOppdrag.value() || assignment > s.TilOppdrag.value() || TRA.TRAKAT.data()[0] == 'K') return true;
            TMP_TRA2.clearRecord();
            TTRA2.TRAANSATTNR = TRA.TRAANSATTNR;
            TTRA2.TRAOPPDRAG = TRA.TRAOPPDRAG;
            if (TRA.TRAFANR != 0) {
                THIS.FAKTURANR = TRA.TRAFANR;
                if (TMP_HIS.get(TMP_HIS_Fields::FakturaNrKey) != 0) return true;
                if (!within(static_cast<long>(THIS.FAKTDATO.value().toInt()), s.FRAHISDATO, s.TILHISDATO)) return true;
                TTRA2.TRATIMER_FAKT = TRA.TRATIMER;
                TTRA2.TRABELOP_FAKT = TRA.TRABELOP;
            } else {
                if (!within(TRA.TRADATO, s.FRATRADATO, s.TILTRADATO)) return true;
                TTRA2.TRATIMER_IKKE = TRA.TRATIMER;
                TTRA2.TRABELOP_IKKE = TRA.TRABELOP;
            }
            TTRA2.ID = Dec(++id);
            return build.add();
        });
    rv::clearError();
    if (ok && build.flush()) GlobalResponse = 1;
}

void RAPTIMEOVERSIKT() {
    const auto own = HelperTables::unlessActive();  // called on its own: its tables are still its own
    ReportSelection s = takeSelection();  // its dates print in the heading
    {
        rv::Long DAGENSDATO = rv::today();
        Report report(rv::report::kA4);
        report.title("Timeoversikt").font({"Arial", 10}).area({500, 1700, 7300, 9300});
        Band& head = report.pageHeader({500, 400, 7300, 1250});
        head.label("Timeoversikt", {0, 0, 0, 0}).size(12).bold();
        head.line({0, 300, 7300, 0});
        head.label("Fakturert", {3400, 380, 1700, 0}).size(8).bold().center();
        head.field(s.FRAHISDATO, "@d6.", {3400, 560, 800, 0}).size(8).bold();
        head.label(" - ", {4200, 560, 150, 0}).size(8).bold();
        head.field(s.TILHISDATO, "@d6.", {4350, 560, 800, 0}).size(8).bold();
        head.label("Registrert - Ikke fakturert", {5400, 380, 1900, 0}).size(8).bold().center();
        head.field(s.FRATRADATO, "@d6.", {5500, 560, 800, 0}).size(8).bold();
        head.label(" - ", {6300, 560, 150, 0}).size(8).bold();
        head.field(s.TILTRADATO, "@d6.", {6450, 560, 800, 0}).size(8).bold();
        head.line({3400, 780, 1700, 0});
        head.line({5400, 780, 1900, 0});
        head.label("Antall", {3400, 850, 700, 0}).size(8).bold().right();
        head.label("Beløp", {4100, 850, 1000, 0}).size(8).bold().right();
        head.label("Antall", {5400, 850, 700, 0}).size(8).bold().right();
        head.label("Beløp", {6100, 850, 1200, 0}).size(8).bold().right();
        head.line({0, 1100, 7300, 0});

        Group& person = report.group(TTRA2.TRAANSATTNR);
        Group& assignment = report.group(TTRA2.TRAOPPDRAG);
        auto sums = [&](Band& b, const Group* reset, int y) {
            b.total(report.sum(TTRA2.TRATIMER_FAKT, reset), "@n10`2B", {3400, y, 700, 0}).right();
            b.total(report.sum(TTRA2.TRABELOP_FAKT, reset), "@n-15`2B", {4100, y, 1000, 0}).right();
            b.total(report.sum(TTRA2.TRATIMER_IKKE, reset), "@n10`2B", {5400, y, 700, 0}).right();
            b.total(report.sum(TTRA2.TRABELOP_IKKE, reset), "@n-15`2B", {6100, y, 1200, 0}).right();
        };
        Band& ph = person.header(260).bold();
        ph.field(TTRA2.TRAANSATTNR, "@n_4", {0, 20, 400, 0}).right();
        ph.field(ANS.ANSATTNAVN, "@s40", {500, 20, 2800, 0});
        Band& af = assignment.footer(200).size(8);
        af.field(TTRA2.TRAOPPDRAG, "@s11", {100, 0, 900, 0});
        af.field(OPP.OPPDRAGTXT, "@s40", {1050, 0, 2300, 0});
        sums(af, &assignment, 0);
        Band& pf = person.footer(320).bold();
        pf.field(TTRA2.TRAANSATTNR, "@n_4", {0, 30, 400, 0}).right();
        pf.field(ANS.ANSATTNAVN, "@s40", {500, 30, 2800, 0});
        sums(pf, &person, 30);
        pf.line({0, 280, 7300, 0});
        Band& foot = report.pageFooter({500, 11000, 7300, 200}).size(8);
        foot.field(DAGENSDATO, "@d6.", {0, 0, 1000, 0});
        foot.pageNumber({6000, 0, 1300, 0}, "@pSide <<<#p").right();
        Band& row = report.detail(0);  // the rows only feed the sums

        rv::storage::View view(TMP_TRA2.table());
        view.order(TMP_TRA2_Fields::VisKey);
        rvforms::ReportRun run;
        run.tables = {TMP_TRA2, TMP_HIS, ANSKART, OPPDRAG};
        run.tableName = "TMP_TRA2";
        run.view = &view;
        run.total = rvforms::sizeOf(TMP_TRA2);
        run.related = {{ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = TTRA2.TRAANSATTNR; }},
                       {OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = TTRA2.TRAOPPDRAG; }}};
        run.row = [&] { report.print(row); };
        rvforms::runReport(report, run);
    }
    // Whatever the outcome, neither helper table is left.
    for (rv::storage::TableRef t : {TMP_TRA2, TMP_HIS}) {
        if (t.used() == 0) t.table().removeFile();
    }
    rv::clearError();
}

}  // namespace rvfakt
