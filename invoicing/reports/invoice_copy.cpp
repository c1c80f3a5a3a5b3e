// The invoice copy RAPFAKTKOPI ("Fakturakopi") and the invoice inquiry list RAPFORESPFAKT
// ("--  Forespørring på fakturaer --"), both over the posted lines in HistFakt.
//
// The copy's summary of an invoice is the invoice's own: the one invoice-sums computation over its
// lines with each line's exact VAT rate, the total rounded to whole kroner as a sum when the firm
// has a rounding account, so the copy shows what the invoice showed and what was transferred.

#include <cstdlib>
#include <string>

#include "data/integrity/helpers.h"
#include "data/integrity/invoice_sums.h"
#include "data/forms/report_run.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Group;
using rv::report::Report;

namespace {

// The type texts of the two reports.
std::string inquiryType(char type) {
    // A blank type gets a text here, unlike in copyType, because the list has a type column to
    // fill for ordinary invoices too.
    switch (type) {
        case ' ': return "Vanlig";
        case 'A': return "Akonto";
        case 'R': return "Akonto avreg";
        case 'V': return "Avregningsnota";
        default: return "";
    }
}

// A blank type falls to the default, so an ordinary invoice's copy carries no type text under its
// number and dates.
std::string copyType(char type) {
    switch (type) {
        case 'A': return "Akontofaktura";
        case 'R': return "Avregnet akontofaktura";
        case 'V': return "Avregningsnota";
        default: return "";
    }
}

// Reads the leading digits in base 10, so "05" gives 5 and a blank text gives 0. Periods and years
// are stored as text and must pass through here before a range test.
template <int N>
long number(const rv::String<N>& text) {
    return std::strtol(text.clip().c_str(), nullptr, 10);
}

}  // namespace

// Lays out the bands first, tied to record fields and to the locals below, and only then reads the
// lines. run.row refreshes those locals for each line before it prints, so a new computed column
// needs both a field here and an assignment there.
void RAPFAKTKOPI() {
    const ReportSelection s = takeSelection();
    // One switch for two things: whether the total is rounded and whether the rounding column
    // shows. Both must follow the same value, or the summary would not add up for the reader.
    const bool rounds = GLOP.F.KONTOAVR != 0;
    std::string firm = FAKT.FIRMA.clip();
    rv::Decimal<9, 2> FRITT, PLIKTIG, MVA, TOTAL;
    rv::Decimal<7, 2> OREAVR;
    rv::Decimal<5, 2> LOKMVAPROS;
    rv::String<30> TYPEN;
    rvint::InvoiceSums sums;
    int32_t invoice = 0;
    bool any = false;

    Report report(rv::report::kA4);
    report.title("Fakturakopi").font({"Arial", 11}).area({500, 500, 7300, 10300});
    Group& byInvoice = report.group(HIS.FAKTURANR).pageBefore();
    Band& head = byInvoice.header(3000);
    head.field(firm, "@s100", {0, 0, 4500, 0}).font("Arial", 20).italic();
    head.label("Fakturakopi", {4800, 0, 2500, 0}).font("Arial", 26).italic().right();
    head.field(GLOP.F.ADR1, "@s40", {0, 450, 4000, 0});
    head.field(GLOP.F.ADR2, "@s40", {0, 650, 4000, 0});
    head.field(GLOP.F.PNR, "@s10", {0, 850, 600, 0});  // a postcode is text: "0150" stays "0150"
    head.field(GLOP.F.PSTED, "@s35", {650, 850, 3000, 0});
    head.label("Org.nr:", {5000, 450, 0, 0}).size(9);
    head.field(GLOP.F.FORETAKSNR, "@s15", {5900, 450, 1400, 0}).size(9);
    head.label("Telefon :", {5000, 620, 0, 0}).size(9);
    head.field(GLOP.F.TELEFON, "@s15", {5900, 620, 1400, 0}).size(9);
    head.label("Telefax :", {5000, 790, 0, 0}).size(9);
    head.field(GLOP.F.TELEFAX, "@s15", {5900, 790, 1400, 0}).size(9);
    head.field(HIS.KUNDENR, "@N_6.0", {0, 1300, 600, 0}).font("Arial", 12).bold();
    head.field(HIS.KUNDENAVN, "@s40", {700, 1300, 4000, 0}).font("Arial", 12).bold();
    head.box({4900, 1250, 2400, 800});
    head.label("Nummer", {5000, 1300, 0, 0}).size(9);
    head.field(HIS.FAKTURANR, "@N_6.0", {6300, 1300, 900, 0}).right();
    head.label("Dato", {5000, 1530, 0, 0}).size(9);
    head.field(HIS.FAKTDATO, "@D6", {6200, 1530, 1000, 0}).right();
    head.label("Forfallsdato", {5000, 1760, 0, 0}).size(9);
    head.field(HIS.FORFALLDATO, "@D6", {6200, 1760, 1000, 0}).right();
    head.field(TYPEN, "@s30", {4900, 2150, 2400, 0}).bold();
    head.box({0, 2550, 7300, 300});
    head.label(rv::shownTerm(GLO.Beoppdrag), {50, 2600, 800, 0}).size(9).bold();
    head.label("Artikkel", {900, 2600, 0, 0}).size(9).bold();
    head.label("Tekst", {1600, 2600, 0, 0}).size(9).bold();
    head.label("Mva.", {5750, 2600, 500, 0}).size(9).bold().right();
    head.label("Beløp", {6300, 2600, 1000, 0}).size(9).bold().right();

    Band& line = report.detail(200).size(9);
    line.field(HIS.OPPDRAG, "@N_10B", {0, 0, 800, 0}).right();
    line.field(HIS.VARENR, "@N_9B", {850, 0, 700, 0}).right();
    line.field(HIS.BESKRIVELSE, "@s50", {1600, 0, 2300, 0});
    auto& unit = line.field(VAR.BENEVN, "@s5", {3900, 0, 400, 0});
    auto& quantity = line.field(HIS.ANTALL, "@n-13.2B", {4300, 0, 600, 0}).right();
    line.field(HIS.SATS, "@N-13.2B", {4900, 0, 600, 0}).right();
    line.field(HIS.RABATT, "@N-6.2B", {5500, 0, 350, 0}).right();
    line.field(LOKMVAPROS, "@n5`2B", {5850, 0, 400, 0}).right();
    line.field(HIS.BELOP, "@n-13.2B", {6300, 0, 1000, 0}).right();

    Band& summary = byInvoice.footer(600);
    // The summary sits at a fixed height whatever the number of lines. With its height of 600 it
    // ends at 10800, which is also the bottom of the print area (500 + 10300), so a taller band or
    // a lower position would run past it.
    byInvoice.footerAt(10200);
    summary.line({0, 0, 7300, 0}).lineWidth(30);
    summary.label("Avg.fritt", {0, 80, 1300, 0}).right();
    summary.label("Avg.pliktig", {1400, 80, 1300, 0}).right();
    summary.label("Mva", {2800, 80, 1300, 0}).right();
    auto& roundingHead = summary.label("Avrund.", {4200, 80, 1000, 0}).right();
    summary.label("Totalt", {5800, 80, 1500, 0}).right();
    summary.field(FRITT, "@n-13.2", {0, 330, 1300, 0}).right();
    summary.field(PLIKTIG, "@n-13.2", {1400, 330, 1300, 0}).right();
    summary.field(MVA, "@n-13.2", {2800, 330, 1300, 0}).right();
    auto& roundingValue = summary.field(OREAVR, "@n-10.2", {4200, 330, 1000, 0}).right();
    summary.field(TOTAL, "@n-13.2", {5800, 330, 1500, 0}).right().bold();
    report.pageFooter({500, 11000, 7300, 200}).size(8).pageNumber({6300, 0, 1000, 0}, "@pSide <<<#p").right();

    // The hidden parts depend on the firm and the selection, not on the line, so they are settled
    // once before the run. Unit and quantity show only when JA_NEI is 1.
    roundingHead.hide(!rounds);
    roundingValue.hide(!rounds);
    unit.hide(s.JA_NEI != 1);
    quantity.hide(s.JA_NEI != 1);

    // The lines of one invoice must arrive together, since both the page break and the restart of
    // the sums react to a change of invoice number. Both limits are included, and a range with its
    // ends swapped finds nothing.
    rv::storage::View view(HistFakt.table());
    view.order(HistFakt_Fields::Key_Fakt)
        .where("\"FAKTURANR\" >= ? AND \"FAKTURANR\" <= ?", {static_cast<int64_t>(s.FraFakt), static_cast<int64_t>(s.TilFakt)});
    // The run holds a pointer to the local view and lambdas that refer to the locals above, so it
    // must not be kept beyond this function.
    rvforms::ReportRun run;
    run.tables = {HistFakt, VAREKART, KUNKART};
    run.tableName = "HistFakt";
    run.view = &view;
    run.start = [&] { HIS.FAKTURANR = s.FraFakt; };
    run.estimate = 100;
    // Each entry puts the line's value in the other table's key field for the lookup. The unit
    // text comes from VAREKART this way, while the customer number and name in the heading are
    // read from the posted line itself.
    run.related = {{VAREKART, VAREKART_Fields::KEY_VARENR, [] { VAR.VARENR = HIS.VARENR; }},
                   {KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = HIS.KUNDENR; }}};
    run.row = [&] {
        // Without this restart the figures of one invoice would run on into the next. `any` makes
        // the first line start afresh too, whatever its number.
        if (!any || HIS.FAKTURANR != invoice) sums = {};
        any = true;
        invoice = HIS.FAKTURANR;
        const Dec rate = rvint::GET_MVASATS(HIS.MVAKODE.clip());
        LOKMVAPROS = rate;
        // A line counts as VAT-free when its code gives a zero rate; there is no separate mark for
        // it. The rate goes in line by line, so one invoice may mix several rates.
        sums.add(HIS.BELOP.value(), rate, !rate.isZero());
        // These are the figures of the invoice so far, renewed at each line; they are complete
        // only once its last line has been added.
        FRITT = sums.vatFree;
        PLIKTIG = sums.vatBase;
        MVA = sums.vat;
        TOTAL = rvint::printedTotal(sums.total, rounds);
        // The difference is what rounding added: a sum of 1249.60 prints as 1250.00 with 0.40
        // here, and 1249.40 prints as 1249.00 with -0.40. Without a rounding account it is zero
        // and its column is hidden.
        OREAVR = rounds ? TOTAL.value() - sums.total : Dec();
        TYPEN = copyType(HIS.TYPE.data()[0]);
        report.print(line);
    };
    rvforms::runReport(report, run);
}

// Prints one row per invoice under its customer, although it reads single lines. The lines
// themselves print as empty bands that drive the group changes and feed the sums, and everything
// visible about an invoice stands in its group footer.
void RAPFORESPFAKT() {
    const ReportSelection s = takeSelection();
    std::string firm = FAKT.FIRMA.clip();
    rv::Long DATO = rv::today();
    rv::String<15> RTYPE;

    Report report(rv::report::kA4);
    report.title("Forespørring på fakturaer").font({"Arial", 10}).area({500, 1400, 7300, 9400});
    Band& page = report.pageHeader({500, 400, 7300, 900});
    page.box({0, 0, 7300, 700});
    page.field(firm, "@s100", {100, 50, 7100, 0}).font("Arial", 14).bold().italic();
    page.label("--  Forespørring på fakturaer --", {100, 350, 5000, 0}).font("Arial", 14).bold().italic();
    page.label("Kjøredato :", {5400, 400, 0, 0});
    page.field(DATO, "@d6", {6300, 400, 900, 0}).right();
    page.line({0, 800, 7300, 0});

    // This group is made before the invoice group, which makes the customer the outer level: an
    // invoice's row and sum belong under one customer heading.
    Group& byCustomer = report.group(HIS.KUNDENR);
    Band& ch = byCustomer.header(650);
    ch.label(rv::shownTerm(GLO.Bekunde), {0, 50, 0, 0}).size(12);
    ch.field(KUN.KUNDENUMMER, "@N_6.0", {900, 50, 600, 0}).size(12).right();
    ch.field(HIS.KUNDENAVN, "@s30", {1700, 50, 4000, 0}).size(12);
    ch.label("Fakt.nr", {0, 350, 600, 0}).size(9).right();
    ch.label("Journalnr", {700, 350, 900, 0}).size(9).right();
    ch.label("Dato", {1800, 350, 0, 0}).size(9);
    ch.label("Periode", {2700, 350, 0, 0}).size(9);
    ch.label("År", {3400, 350, 0, 0}).size(9);
    ch.label("Type", {3900, 350, 0, 0}).size(9);
    ch.label("Beløp", {5800, 350, 1100, 0}).size(9).right();
    ch.line({0, 600, 7300, 0});

    Group& byInvoice = report.group(HIS.FAKTURANR);
    // The invoice's row is a footer, not a header, because its amount is known only after the last
    // of its lines.
    Band& invoice = byInvoice.footer(220);
    invoice.field(HIS.FAKTURANR, "@N_6.0", {0, 0, 600, 0}).right();
    invoice.field(HIS.JOURNALNR, "@N_10.0", {700, 0, 900, 0}).right();
    invoice.field(HIS.FAKTDATO, "@D6", {1800, 0, 900, 0});
    invoice.field(HIS.REGNPER, "@N_2.0", {2700, 0, 300, 0}).right();
    invoice.field(HIS.REGNSKAR, "@s4", {3400, 0, 400, 0});
    invoice.field(RTYPE, "@s15", {3900, 0, 1500, 0});
    // BELOP is the line amount before VAT, so this sum is not the total shown on the invoice copy.
    // Invoices with lines of 100.00 and 50.00, and of 25.00, print 150.00 and 25.00, and their
    // customer's total is 175.00.
    invoice.total(report.sum(HIS.BELOP, &byInvoice), "@n-15.2", {5800, 0, 1100, 0}).right();

    Band& cf = byCustomer.footer(400);
    cf.line({5800, 20, 1100, 0});
    cf.label("Totalt  :", {4600, 60, 0, 0});
    cf.total(report.sum(HIS.BELOP, &byCustomer), "@n-15.2", {5800, 60, 1100, 0}).right();
    cf.line({5800, 290, 1100, 0});
    cf.line({0, 340, 7300, 0}).lineWidth(30);

    Band& all = report.reportFooter(350).bold();
    all.line({5800, 20, 1100, 0});
    all.label("Alle :", {4600, 60, 0, 0});
    // With no group given, the sum is never restarted and covers all accepted lines of the report.
    all.total(report.sum(HIS.BELOP), "@n-15.2", {5800, 60, 1100, 0}).right();
    all.line({5800, 290, 1100, 0});
    Band& foot = report.pageFooter({500, 11000, 7300, 200}).size(8);
    foot.label("Side :", {6300, 0, 0, 0});
    foot.pageNumber({6800, 0, 500, 0}, "@N_4.0").right();

    Band& row = report.detail(42);  // each line: an empty band under its invoice

    rv::storage::View view(HistFakt.table());
    // Only the customer range is put to the table; the other limits of the selection are tested
    // line by line in run.test. The order must keep a customer's lines together, and within them
    // each invoice's, or headings and totals would be split.
    view.order(HistFakt_Fields::Key_Spor)
        .where("\"KUNDENR\" >= ? AND \"KUNDENR\" <= ?",
               {int64_t{s.FraKunde.value().toInt()}, int64_t{s.TilKunde.value().toInt()}});
    rvforms::ReportRun run;
    run.tables = {HistFakt, KUNKART};
    run.tableName = "HistFakt";
    run.view = &view;
    run.test = [&] {
        const auto within = [](const Dec& v, const Dec& low, const Dec& high) { return v >= low && v <= high; };
        // Period and year are compared as numbers, since as text "10" would sort before "9". All
        // ranges include both ends, and a blank period counts as 0. Type "B" takes every type; any
        // other choice must equal the first character of the line's type.
        const bool kept = HIS.FAKTURANR >= s.FraFakt && HIS.FAKTURANR <= s.TilFakt &&
                          within(Dec(number(HIS.REGNPER)), Dec(s.FraPeriode), Dec(s.TilPeriode)) &&
                          within(Dec(number(HIS.REGNSKAR)), s.FraAar.value(), s.TilAar.value()) &&
                          (s.FaktType.clip() == "B" || HIS.TYPE.data()[0] == s.FaktType.data()[0]);
        // A filtered line must not reach run.row, or its amount would enter the invoice, customer
        // and final sums.
        return kept ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered;
    };
    run.related = {{KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = HIS.KUNDENR; }}};
    run.row = [&] {
        // The text is set before the print because the invoice's row shows this local, not the
        // type code in the record.
        RTYPE = inquiryType(HIS.TYPE.data()[0]);
        report.print(row);
    };
    rvforms::runReport(report, run);
}

}  // namespace rvfakt
