// The invoice breakdowns ("Notaspesifikasjon") of the invoices FraFakt to TilFakt: the basis
// DANN_HJP1 copies the invoices' transactions into HjpRapp1, and RAPSPES (by date), RAPSPESOPPDRAG
// (per assignment) and RAPSPESTEKST (per invoice item) print it, each invoice on pages of its own
// numbered from 1.
//
// A build that fails on a row, or that the user stops, says so and leaves GlobalResponse 2: the
// window then prints no breakdown, since a part of a basis would print as if it were whole.

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "data/forms/shared.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/reports/helper_tables.h"
#include "data/forms/report_run.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/rows_ahead.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Control;
using rv::report::Group;
using rv::report::Report;

namespace {

// One basis row from the transaction in TRA, numbered `id`, with its first adjustment in UTJ (the
// walk's join: cleared when it has none); its activity read as a report's related row.
void fillRow(int64_t id) {
    const Dec adjustment = UTJ.TRAREF == TRA.ID ? UTJ.ANTALL.value() : Dec();
    static const rvforms::RelatedRow kActivity{ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = static_cast<int32_t>(TRA.TRAARBART); }};
    const bool activity = rvforms::readRelated(kActivity);

    HjpRapp1.clearRecord();
    HJP1.ID = Dec(id);
    HJP1.FAKTNR = TRA.TRAFANR;
    HJP1.DATO = Dec(static_cast<int64_t>(TRA.TRADATO));
    HJP1.AKTIVITET = TRA.TRAARBART;
    HJP1.ANSATT = TRA.TRAANSATTNR;
    HJP1.KUNDENR = TRA.TRAKUNDE;
    HJP1.OPPDRAG = TRA.TRAOPPDRAG.value().toString();
    HJP1.ANTALL = TRA.TRATIMER.value() + adjustment;
    HJP1.SATS = TRA.TRASATS;
    HJP1.BELOP = TRA.TRABELOP;
    HJP1.TEKST = TRA.TRATXT;
    // An activity no longer in the register has no item: 0.
    HJP1.VARENR = Dec(activity ? static_cast<int64_t>(ART.ARTHBKTO) : 0);
    HJP1.REFTEXT = TRA.ID;
    HJP1.KAT = TRA.TRAKAT;
}

}  // namespace

namespace {

// The basis rows of the selection's transactions, each as fillRow leaves the basis's buffer, made
// on `out`'s thread (its own tables and connections) while the run's thread writes them.
int walkTransactions(const ReportSelection& s, rv::RowsAhead& out) {
    rvint::TableUse use{TRAKART, Utjevn, ARTKART};
    if (!use.ok()) return out.failed(rv::errorCode() ? rv::errorCode() : rv::err::FileNotOpen);
    // Each transaction's first adjustment (by Key_Ref, in row order among its own) comes with it in
    // the walk's reads.
    rv::storage::View view(TRAKART.table());
    view.order(TRAKART_Fields::Key_FaNr)
        .join(Utjevn.table(), Utjevn_Fields::Key_Ref, {{0, &TRAKART.table(), TRAKART.table().def().fieldIndex("ID")}})
        .where("\"TRAFANR\" >= ? AND \"TRAFANR\" <= ?", {static_cast<int64_t>(s.FraFakt), static_cast<int64_t>(s.TilFakt)})
        // What a basis row takes of them (fillRow), not the fields of the transactions' other 24 keys.
        .reads({"ID", "TRAFANR", "TRADATO", "TRAARBART", "TRAANSATTNR", "TRAKUNDE", "TRAOPPDRAG", "TRATIMER", "TRASATS", "TRABELOP",
                "TRATXT", "TRAKAT", "UTJ:TRAREF", "UTJ:ANTALL"},
               rv::storage::View::KeyFields::Order);
    TRAKART.clearRecord();
    TRA.TRAFANR = s.FraFakt;
    int rc = view.setFrom();
    int64_t id = 0;
    while (rc == 0 && (rc = view.next()) == 0) {
        fillRow(++id);
        if (!out.put(HjpRapp1.table().record())) break;  // the run stopped
    }
    if (rc == rv::err::RecordNotAvailable) rc = 0;  // the end of the selection
    rc = out.failed(rc);
    view.close();
    return rc;
}

}  // namespace

void DANN_HJP1() {
    const auto own = HelperTables::unlessActive();  // called on its own: its tables are still its own
    GlobalResponse = 2;
    const ReportSelection s = takeSelection();
    // The basis is the run's own table (HelperTables): no other station or window writes to it.
    rvint::TableUse use{HjpRapp1};
    if (!use.ok()) return;
    HjpRapp1.empty();

    // The transactions are walked and their rows made on a thread of their own, while this one
    // writes the rows before them: so many ahead that the walk goes on while the basis writes what
    // its queue holds (kQueuedBeforeAdding at a time).
    std::optional<rv::RowsAhead> made;
    bool failed = false;
    rv::report::RecordFeed feed;
    feed.read = [&]() -> int {
        if (failed) return rv::err::RecordNotAvailable;
        if (!made) made.emplace(HjpRapp1.def().recordSize, 2 * rv::storage::Table::kQueuedBeforeAdding,
                                [&s](rv::RowsAhead& out) { return walkTransactions(s, out); });
        const char* row = made->next();
        if (!row) {
            const int rc = made->result();
            return rc != 0 ? rc : rv::err::RecordNotAvailable;
        }
        std::memcpy(HjpRapp1.table().record(), row, made->rowSize());
        return 0;
    };
    feed.readError = [&](int) {
        rvint::STANDARDWARNING(35, "TRAKART");
        failed = true;
    };
    // One transaction for the run, its rows written many to an INSERT, each key's index made in
    // one pass (the order a breakdown reads in when it first does): a failed write leaves no part
    // of a basis.
    rvforms::BatchAdd rows(HjpRapp1, INT_MAX, rvforms::BatchWrite::Loaded);
    auto tell = [&](int rc) {
        rv::ui::message(" Feil ved skriv av hjelpefil kode : " + std::to_string(rc));
        failed = true;
    };
    feed.print = [&] {
        if (int rc = rows.add()) tell(rc);
    };
    rv::report::RunOptions o;
    o.caption = "Processing Records";
    o.estimate = 2000;
    o.startText = "0% Completed";
    o.endText = "Process Completed";
    o.lineText = "Bygger hjelpedatabase for rapp.";
    const rv::report::RunOutcome outcome = rv::report::run(feed, o);
    made.reset();  // stopped where the run stopped
    if (failed || outcome == rv::report::RunOutcome::Cancelled) return;
    if (int rc = rows.flush()) {
        tell(rc);
        return;
    }
    // Every add wrote the row's keys, by the definitions the run's own table was made with: the
    // basis is ready to read in any of its orders, and no rebuild of its keys is wanted.
    GlobalResponse = 1;
}

// An expense is a row whose kind starts with 'K' (75); the amount is stored as a whole number.
std::string breakdownCondition(char type) {
    std::string c = "\"BELOP\" <> 0";
    if (type == 'T') c += " AND coalesce(substr(\"KAT\", 1, 1), '') <> 'K'";
    if (type == 'M') c += " AND substr(\"KAT\", 1, 1) = 'K'";
    return c;
}

bool breakdownRowKept(char type) {
    const bool expense = HJP1.KAT.data()[0] == 'K';
    return !((type == 'T' && expense) || (type == 'M' && !expense) || HJP1.BELOP.value().isZero());
}

namespace {

enum class BreakdownOrder { ByDate, ByAssignment, ByItem };

// The report's columns and where they stand; the switches hide a column's caption, value, sums
// and (for the amount) the footers' rules together.
struct Columns {
    std::vector<Control*> person, quantity, rate, amount, remark, text;
    void apply(const ReportSelection& s) {
        auto hide = [](std::vector<Control*>& cs, bool on) {
            for (Control* c : cs) c->hide(!on);
        };
        hide(person, s.ANSATT_MED == 1);
        hide(quantity, s.VELG_TIMER == 1);
        hide(rate, s.VELG_SATS == 1);
        hide(amount, s.VELG_BELOP == 1);
        hide(remark, s.VELG_MERKNAD == 1);
        hide(text, s.EKSTRA_TEKST == 1);
    }
};

// The row's assignment number (kept as text).
int64_t assignmentOf() { return std::strtoll(HJP1.OPPDRAG.clip().c_str(), nullptr, 10); }

constexpr int kDate = 0, kActivity = 700, kRemark = 2800, kPerson = 3900, kQuantity = 4800, kRate = 5500, kAmount = 6200;

void breakdown(BreakdownOrder kind) {
    const auto own = HelperTables::unlessActive();  // called on its own: its tables are still its own
    const ReportSelection s = takeSelection();
    std::string firm = FAKT.FIRMA.clip();
    rv::String<40> RAPPNAVN;
    Columns cols;

    Report report(rv::report::kA4);
    report.title("Notaspesifikasjon").font({"Arial", 8}).area({500, 1900, 7300, 9000});
    Band& head = report.pageHeader({500, 400, 7300, 1450}).size(10);
    head.box({0, 0, 7300, 450});
    head.field(firm, "@s100", {100, 80, 7100, 0}).size(14);
    head.label("---  Notaspesifikasjon  ---", {0, 550, 7300, 0}).size(12).center();
    head.label("Nota ", {0, 850, 0, 0}).bold();
    head.field(HJP1.FAKTNR, "@N_6.0", {450, 850, 700, 0}).bold();
    head.label(rv::shownTerm(GLO.Bekunde), {1400, 850, 0, 0}).bold();
    head.field(KUN.KUNDENUMMER, "@N_6.0", {2200, 850, 600, 0}).bold();
    head.field(RAPPNAVN, kind == BreakdownOrder::ByDate ? "@s35" : "@s40", {2900, 850, 4300, 0}).bold();
    head.box({0, 1150, 7300, 250}).fill(0xC0C0C0).color(rv::report::kNoColor);
    head.label("Dato", {kDate, 1170, 0, 0}).bold();
    head.label("Aktivitet", {kActivity, 1170, 0, 0}).bold();
    cols.remark.push_back(&head.label("Gjelder", {kRemark, 1170, 0, 0}).bold());
    cols.person.push_back(&head.label("Person", {kPerson, 1170, 0, 0}).bold());
    cols.quantity.push_back(&head.label("Antall", {kQuantity, 1170, 600, 0}).bold().right());
    cols.rate.push_back(&head.label("Sats", {kRate, 1170, 600, 0}).bold().right());
    cols.amount.push_back(&head.label("Beløp", {kAmount, 1170, 1100, 0}).bold().right());

    Group& byInvoice = report.group(HJP1.FAKTNR).pageBefore().restartPageNumbers();
    Group* inner = nullptr;
    if (kind == BreakdownOrder::ByAssignment) {
        inner = &report.group(HJP1.OPPDRAG);
        Band& ah = inner->header(260).size(10).bold();
        ah.field(HJP1.OPPDRAG, "@s10", {0, 30, 900, 0});
        ah.field(OPP.OPPDRAGTXT, "@s30", {1000, 30, 3500, 0});
    } else if (kind == BreakdownOrder::ByItem) {
        inner = &report.group(HJP1.VARENR);
    }

    Band& line = report.detail(180);
    line.field(HJP1.DATO, "@d6", {kDate, 0, 650, 0});
    line.field(ART.ARTSBESKRIV, "@s30", {kActivity, 0, 2050, 0});
    cols.remark.push_back(&line.field(HJP1.TEKST, "@s15", {kRemark, 0, 1050, 0}));
    cols.person.push_back(&line.field(ANS.ANSKORTNVN, "@s15", {kPerson, 0, 850, 0}));
    cols.quantity.push_back(&line.field(HJP1.ANTALL, "@n10.2", {kQuantity, 0, 600, 0}).right());
    cols.rate.push_back(&line.field(HJP1.SATS, "@n10.2", {kRate, 0, 600, 0}).right());
    cols.amount.push_back(&line.field(HJP1.BELOP, "@n-15.2", {kAmount, 0, 1100, 0}).right());
    cols.text.push_back(&line.field(TTX.TEKST, "@s250", {kActivity, 180, kQuantity + 600 - kActivity, 0}).multiline());

    // A footer of sums between two rules, under the quantity and amount columns.
    auto sums = [&](Band& f, const Group* reset, int y) {
        cols.quantity.push_back(&f.total(report.sum(HJP1.ANTALL, reset), "@n10.2", {kQuantity, y, 600, 0}).right());
        cols.amount.push_back(&f.total(report.sum(HJP1.BELOP, reset), "@n-15.2", {kAmount, y, 1100, 0}).right());
        cols.amount.push_back(&f.line({kAmount, y - 40, 1100, 0}));
        cols.amount.push_back(&f.line({kAmount, y + 200, 1100, 0}));
    };
    if (kind == BreakdownOrder::ByAssignment) {
        Band& af = inner->footer(320).size(9).bold();
        cols.amount.push_back(&af.label("Sum", {kRate, 50, 600, 0}).right());
        sums(af, inner, 50);
    } else if (kind == BreakdownOrder::ByItem) {
        Band& vf = inner->footer(320).size(9).bold();
        vf.field(HJP1.VARENR, "@N_10.0", {0, 50, 700, 0}).right();
        vf.field(VAR.VARENAVN, "@s50", {kActivity + 100, 50, 3500, 0});
        sums(vf, inner, 50);
    }
    Band& total = byInvoice.footer(360).size(10).bold();
    if (kind != BreakdownOrder::ByDate) cols.amount.push_back(&total.label("Totalt :", {kRate - 200, 80, 800, 0}));
    sums(total, &byInvoice, 80);
    report.pageFooter({500, 11000, 7300, 200}).size(8).pageNumber({6200, 0, 1100, 0}, "@N_5.0").right();
    cols.apply(s);

    rv::storage::View view(HjpRapp1.table());
    const int key = kind == BreakdownOrder::ByDate ? HjpRapp1_Fields::Key1 : kind == BreakdownOrder::ByAssignment ? HjpRapp1_Fields::Key3 : HjpRapp1_Fields::Key2;
    view.order(key);
    const char type = s.VELG_TYPE.data()[0];
    // The rows the test passes over are not read at all; the test stays, as the rule of record.
    if (kind == BreakdownOrder::ByDate)
        view.where("\"FAKTNR\" >= ? AND \"FAKTNR\" <= ? AND " + breakdownCondition(type),
                   {static_cast<int64_t>(s.FraFakt), static_cast<int64_t>(s.TilFakt)});
    else
        view.where(breakdownCondition(type));
    // Each row's long text comes in the walk's own query (the office's database attached to the
    // basis's): one a transaction, where the few assignments, customers, activities and employees
    // are answered from what their tables kept.
    view.join(TRANTEXT.table(), TRANTEXT_Fields::TRAID_KEY, {{0, &HjpRapp1.table(), HjpRapp1.def().fieldIndex("REFTEXT")}});
    // The fields the report shows, sums and tests, and of the text its words alone: not the fields
    // of the basis's other keys.
    std::vector<std::string> reads{"FAKTNR", "DATO", "AKTIVITET", "ANSATT", "KUNDENR", "ANTALL", "SATS", "BELOP", "TEKST", "KAT", "TTX:TEKST"};
    if (kind == BreakdownOrder::ByAssignment) reads.push_back("OPPDRAG");
    if (kind == BreakdownOrder::ByItem) reads.push_back("VARENR");
    view.reads(std::move(reads), rv::storage::View::KeyFields::Order);
    rvforms::ReportRun run;
    run.tables = {HjpRapp1, TRANTEXT, OPPDRAG, KUNKART, ARTKART, ANSKART, HistFakt, VAREKART};
    run.tableName = "HjpRapp1";
    run.view = &view;
    run.writingLine = true;
    run.test = [type] { return breakdownRowKept(type) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    // The rows whose fields the report shows: the assignment's text only in the breakdown per
    // assignment, the item's name only in the one per item. The customer is an invoice's, the
    // rows of an invoice together in every order: read again when it changes, as the person and
    // the activity, which repeat from row to row.
    run.related = {{KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = HJP1.KUNDENR; }, [] { return static_cast<int64_t>(HJP1.KUNDENR); }},
                   {ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = static_cast<int32_t>(HJP1.AKTIVITET); },
                    [] { return static_cast<int64_t>(HJP1.AKTIVITET); }},
                   {ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = HJP1.ANSATT; }, [] { return static_cast<int64_t>(HJP1.ANSATT); }}};
    if (kind == BreakdownOrder::ByAssignment)
        run.related.insert(run.related.begin(), {OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = Dec(assignmentOf()); },
                                                 assignmentOf});
    if (kind == BreakdownOrder::ByItem)
        run.related.push_back({VAREKART, VAREKART_Fields::KEY_VARENR, [] { VAR.VARENR = HJP1.VARENR; },
                               [] { return HJP1.VARENR.value().toInt(); }});
    int32_t named = -1;  // the invoice RAPPNAVN was read for: its rows are together in every order
    run.row = [&] {
        if (HJP1.FAKTNR != named) {
            named = HJP1.FAKTNR;
            HistFakt.clearRecord();
            HIS.FAKTURANR = HJP1.FAKTNR;
            HistFakt.setFrom(HistFakt_Fields::Key_FaktNr);
            RAPPNAVN = HistFakt.next() == 0 && HIS.FAKTURANR == HJP1.FAKTNR ? HIS.KUNDENAVN.clip() : std::string();
        }
        report.print(line);
    };
    rvforms::runReport(report, run);
}

}  // namespace

void RAPSPES() { breakdown(BreakdownOrder::ByDate); }
void RAPSPESOPPDRAG() { breakdown(BreakdownOrder::ByAssignment); }
void RAPSPESTEKST() { breakdown(BreakdownOrder::ByItem); }

}  // namespace rvfakt
