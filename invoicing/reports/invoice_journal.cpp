// FAKTJOURNALWIN ("Utskrift av fakturajournal....") and its reports over the posted lines of a
// range of journals: the invoice journal FAKTJOURNAL_RAPP (one line per invoice) and the posting
// summaries KONTERING_RAPP (per account, assignment and department) and KONTERINGSUM_RAPP (per
// account).
//
// The journal's sums of an invoice are the invoice's own: the one invoice-sums computation over
// its lines with each line's exact VAT rate, the total rounded to whole kroner as a sum when the
// firm has a rounding account. So "Fakt.tot." is the customer posting the transfer writes for the
// invoice, and a summary's account line (with its sign reversed, the line gross summed) is the
// ledger posting of that account.

#include <string>

#include "data/integrity/helpers.h"
#include "data/integrity/invoice_sums.h"
#include "data/integrity/tableuse.h"
#include "core/lookups/counters.h"
#include "data/forms/report_run.h"
#include "invoicing/reports/reports.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Group;
using rv::report::Report;

namespace {

long asNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// The journal range as the run starts; the lines between them read in `key` order.
struct Range {
    long from = asNumber(JOURNALS.FraNr.clip());
    long to = asNumber(JOURNALS.TilNr.clip());
};

void readRange(rv::storage::View& view, rvforms::ReportRun& run, int key, const Range& r) {
    view.order(key).where("\"JOURNALNR\" >= ? AND \"JOURNALNR\" <= ?", {int64_t{r.from}, int64_t{r.to}});
    run.tables = {HistFakt, KUNKART};
    run.tableName = "HistFakt";
    run.view = &view;
    run.start = [from = r.from] { HIS.JOURNALNR = static_cast<int32_t>(from); };
}

// The page heading of the three reports: firm, title, run date, period and journal of the line at
// the top of the page.
struct Heading {
    std::string firm = FAKT.FIRMA.clip();
    rv::Long date = rv::today();
};

// Returns the page header, for the report's column captions (at y 800).
Band& pageBands(Report& report, Heading& h, std::function<std::string()> title, const char* period, bool journalLine) {
    Band& head = report.pageHeader({500, 400, 7300, 1000});
    head.field(h.firm, "@s100", {0, 0, 5000, 0}).font("Arial", 12).bold();
    head.computed(std::move(title), {0, 300, 5000, 0}).font("Arial", 12).bold().italic();
    head.label("Kjøredato :", {5300, 0, 0, 0});
    head.field(h.date, "@d6", {6300, 0, 1000, 0});
    head.label(period, {5300, 200, 0, 0});
    head.computed([] { return HIS.REGNPER.clip() + "--" + HIS.REGNSKAR.clip(); }, {6300, 200, 1000, 0});
    if (journalLine) {
        head.label("Journal Nummer :", {5300, 400, 0, 0});
        head.field(HIS.JOURNALNR, "@N_10.0", {6300, 400, 1000, 0}).right();
    }
    Band& foot = report.pageFooter({500, 11000, 7300, 200}).size(8);
    foot.label("Side :", {6400, 0, 0, 0});
    foot.pageNumber({6800, 0, 500, 0}, "@N_4.0").right();
    return head;
}

// One invoice's figures and the journal's, as the journal prints them.
struct Figures {
    rv::Decimal<11, 2> PLIKTIG, FRITT;
    rv::Decimal<9, 2> AVRUND;
    rv::Decimal<9, 2> TOTAL;
    void add(const Figures& o) {
        PLIKTIG = PLIKTIG.value() + o.PLIKTIG.value();
        FRITT = FRITT.value() + o.FRITT.value();
        AVRUND = AVRUND.value() + o.AVRUND.value();
        TOTAL = TOTAL.value() + o.TOTAL.value();
    }
};

Figures figuresOf(const rvint::InvoiceSums& s, bool rounds) {
    Figures f;
    const Dec total = rvint::printedTotal(s.total, rounds);
    f.PLIKTIG = s.total - s.vatFree;
    f.FRITT = s.vatFree;
    f.TOTAL = total;
    f.AVRUND = rounds ? total - s.total : Dec();
    return f;
}

}  // namespace

void FAKTJOURNAL_RAPP() {
    const Range range;
    const bool rounds = GLOP.F.KONTOAVR != 0;
    Heading h;
    Report report(rv::report::kA4);
    report.title("Fakturajournal").font({"Arial", 9}).area({500, 1500, 7300, 9400});
    Band& head = pageBands(report, h, [] { return "Fakturajournal " + std::to_string(HIS.JOURNALNR); }, "Periode :", false);
    head.label("Fakt.nr", {0, 800, 700, 0}).right().bold();
    head.label(rv::shownTerm(GLO.Bekunde), {900, 800, 0, 0}).bold();
    head.label("Pl.inkl.mva", {3600, 800, 900, 0}).right().bold();
    head.label("Fritt", {4600, 800, 800, 0}).right().bold();
    head.label("Avrund.", {5500, 800, 700, 0}).right().bold();
    head.label("Fakt.tot.", {6300, 800, 1000, 0}).right().bold();

    Figures invoice, journal, done;
    rvint::InvoiceSums sums;
    int32_t lastJournal = 0, lastInvoice = 0;
    bool any = false;

    Group& byJournal = report.group(HIS.JOURNALNR);
    Group& byInvoice = report.group(HIS.FAKTURANR);
    Band& line = byInvoice.footer(200);
    line.field(HIS.FAKTURANR, "@N_8.0", {0, 0, 700, 0}).right();
    line.field(HIS.KUNDENR, "@N_6.0", {800, 0, 500, 0}).right();
    line.field(KUN.KUNDENAVN, "@s30", {1400, 0, 2200, 0});
    line.field(invoice.PLIKTIG, "@n-13`2", {3600, 0, 900, 0}).right();
    line.field(invoice.FRITT, "@n-13`2", {4500, 0, 900, 0}).right();
    line.field(invoice.AVRUND, "@n-9`2", {5500, 0, 700, 0}).right();
    line.field(invoice.TOTAL, "@n-13`2", {6300, 0, 1000, 0}).right();
    Band& total = byJournal.footer(400).bold();
    total.line({0, 40, 7300, 0});
    total.label("Totalt for journal nr :", {0, 100, 0, 0});
    total.field(HIS.JOURNALNR, "@N_8.0", {1800, 100, 700, 0}).right();
    total.field(journal.PLIKTIG, "@n-15`2", {3400, 100, 1100, 0}).right();
    total.field(journal.FRITT, "@n-15`2", {4400, 100, 1000, 0}).right();
    total.field(journal.AVRUND, "@n-9`2", {5500, 100, 700, 0}).right();
    total.field(journal.TOTAL, "@n-13`2", {6300, 100, 1000, 0}).right();
    Band& row = report.detail(0);  // every line only feeds its invoice's figures

    rv::storage::View view(HistFakt.table());
    rvforms::ReportRun run;
    readRange(view, run, HistFakt_Fields::Key_JourFakt, range);
    run.related = {{KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = HIS.KUNDENR; }}};
    run.row = [&] {
        const bool newJournal = !any || HIS.JOURNALNR != lastJournal;
        if (newJournal || HIS.FAKTURANR != lastInvoice) {
            if (newJournal) done = {};
            else done.add(invoice);
            sums = {};
        }
        any = true;
        lastJournal = HIS.JOURNALNR;
        lastInvoice = HIS.FAKTURANR;
        const Dec rate = rvint::GET_MVASATS(HIS.MVAKODE.clip());
        sums.add(HIS.BELOP.value(), rate, !rate.isZero());
        invoice = figuresOf(sums, rounds);
        journal = done;
        journal.add(invoice);
        report.print(row);
    };
    rvforms::runReport(report, run);
}

namespace {

// The posting summaries: per line its gross with the sign reversed, the VAT-liable ones and the
// VAT-free ones apart, summed per printed group and per journal.
void postingSummary(bool perAccountOnly) {
    const Range range;
    Heading h;
    Report report(rv::report::kA4);
    report.title("Konteringssammendrag").font({"Arial", 9}).area({500, 1500, 7300, 9400});
    Band& cols = pageBands(report, h, [] { return std::string("Konteringssammendrag"); }, "Periode:", true);
    rv::Decimal<11, 2> PL, FR;

    Group& byJournal = report.group(HIS.JOURNALNR);
    Group& byAccount = report.group(HIS.KONTO);
    Group* inner = &byAccount;
    Band* lineBand = nullptr;
    if (perAccountOnly) {
        lineBand = &byAccount.footer(200);
    } else {
        Group& byAssignment = report.group(HIS.OPPDRAG);
        Group& byDepartment = report.group(HIS.AVDELING);
        byAssignment.footer(80);  // a small gap after each assignment
        lineBand = &byDepartment.footer(200);
        inner = &byDepartment;
    }
    Band& line = *lineBand;
    const int x = perAccountOnly ? 0 : 1500;
    if (!perAccountOnly) {
        line.field(HIS.AVDELING, "@N_6.0", {0, 0, 500, 0}).right();
        line.field(HIS.OPPDRAG, "@N_10B", {1900, 0, 900, 0}).right();
    }
    line.field(HIS.KONTO, "@N_8.0", {600, 0, 700, 0}).right();
    line.total(report.sum(PL, inner), "@n-15`2", {x + 2400, 0, 1100, 0}).right();
    line.total(report.sum(FR, inner), "@n-15`2", {x + 3600, 0, 1100, 0}).right();
    if (!perAccountOnly) {
        cols.label("Avd.", {0, 800, 500, 0}).right().bold();
        cols.label(rv::shownTerm(GLO.Beoppdrag), {1900, 800, 900, 0}).right().bold();
    }
    cols.label("Konto", {600, 800, 700, 0}).right().bold();
    cols.label("Pl.Inkl.mva", {x + 2400, 800, 1100, 0}).right().bold();
    cols.label("Fritt", {x + 3600, 800, 1100, 0}).right().bold();
    Band& total = byJournal.footer(400).bold();
    total.line({0, 40, 7300, 0});
    total.label("Totalt til reskontro :", {0, 100, 0, 0});
    total.total(report.sum(PL, &byJournal), "@n-15`2", {x + 2400, 100, 1100, 0}).right();
    total.total(report.sum(FR, &byJournal), "@n-15`2", {x + 3600, 100, 1100, 0}).right();
    Band& row = report.detail(0);

    rv::storage::View view(HistFakt.table());
    rvforms::ReportRun run;
    readRange(view, run, HistFakt_Fields::Key_Konter, range);
    run.test = [] { return HIS.BELOP.value().isZero() ? rvforms::RowTest::Filtered : rvforms::RowTest::Accepted; };
    run.row = [&] {
        const Dec rate = rvint::GET_MVASATS(HIS.MVAKODE.clip());
        const Dec amount = HIS.BELOP.value();
        PL = rate.isZero() ? Dec() : -rvint::lineTotal(amount, rate);
        FR = rate.isZero() ? -amount : Dec();
        report.print(row);
    };
    rvforms::runReport(report, run);
}

}  // namespace

void KONTERING_RAPP() { postingSummary(false); }
void KONTERINGSUM_RAPP() { postingSummary(true); }

namespace {

// The last journal produced: the person's own series, the company's journal counter, or the firm
// record's last number.
long lastJournal() {
    if (asNumber(GLOP.F.ANSATTSERIE.clip()) == 1) {
        ANSKART.clearRecord();
        ANS.ANSATTNR = static_cast<int32_t>(asNumber(FAKT.FaktPersonNr.clip()));
        return ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0 ? static_cast<long>(ANS.ANSJNR) : 0;
    }
    if (!GLO.CCN_Filename.clip().empty()) {
        std::string counter = rvlookup::GET_SYSCOUNT(rvlookup::counter::Journal, FAKT.CCN_ID, 0);
        counter.erase(counter.find_last_not_of(' ') + 1);
        if (counter != "x") return asNumber(counter);
    }
    OPL.NR = "1";
    Opplysn.get(Opplysn_Fields::Nr_Key);
    return OPL.SISTEJOURNALNR;
}

}  // namespace

void FAKTJOURNALWIN() {
    rvint::TableUse use{ANSKART, Opplysn};
    if (!use.ok()) return;
    rv::Decimal<7, 0> SISTE = Dec(static_cast<int64_t>(lastJournal()));
    JOURNALS.FraNr = std::to_string(SISTE.value().toInt());
    JOURNALS.TilNr = JOURNALS.FraNr;

    rv::ui::Window w("Utskrift av fakturajournal....");
    w.prompt("Fra Journalnummer :");
    w.spin(JOURNALS.FraNr, "@n_6", Dec(0), Dec(999999));
    w.prompt("Til Journal nummer :");
    w.spin(JOURNALS.TilNr, "@n_6", Dec(0), Dec(999999));
    w.check("Kun sum pr. konto", JOURNALS.MELLOMSUM);
    w.prompt("Siste produserte journalnr :");
    w.entry(SISTE, "@n_7").setReadOnly();
    auto& journal = w.button("&Journal");
    journal.setTip("Fakturajournal pr kunde");
    auto& posting = w.button("&Kontering");
    posting.setTip("Konteringsammendrag pr journal");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(journal)) {
            FAKTJOURNAL_RAPP();
            w.display();
        } else if (e.accepted(posting)) {
            if (JOURNALS.MELLOMSUM == 1) KONTERINGSUM_RAPP();
            else KONTERING_RAPP();
            w.display();
        }
    }
}

}  // namespace rvfakt
