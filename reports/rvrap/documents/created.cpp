/*
 * Prints a landscape A4 list of DOKFIL documents, one detail band per accepted row, with customer,
 * assignment, category and employee texts taken from related tables. The selection is applied
 * twice: createdRows turns the customer, employee and date bounds into a query, and
 * createdRowAccepted tests those again on each row along with category, assignment and document
 * code, which the query leaves out. Bands are laid out first and read the record fields and a
 * small local struct when printed, so the run callbacks must fill these before the detail band is
 * printed.
 */
#include "reports/rvrap/documents/created.h"

#include <string>
#include <vector>

#include "reports/rvrap/documents/document_window.h"
#include "reports/rvrap/kit/coverage.h"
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
using rv::report::Report;

namespace {

constexpr int kWidth = 11000;
// Left edges of the columns, shared by headings and detail fields. Most widths come from the next
// edge less a gap of 50, e.g. the description gets 3900 - 1000 - 50 = 2850, so moving one edge
// also resizes the column to its left.
constexpr int kDesc = 1000, kCustomer = 3900, kAssignment = 5800, kCode = 7700, kCodeText = 8200, kPerson = 9500, kProgram = 10400;

// Gives the heading text for a document code; a code outside the four cases yields an empty
// heading, not an error.
std::string directionText(char code) {
    switch (code) {
        case 'X': return "Alle";
        case 'U': return "Utgående";
        case 'A': return "Internt";
        case 'I': return "Inngående";
    }
    return "";
}

}  // namespace

void createdRows(rv::storage::View& view, const Selection& s) {
    // Placeholders are bound by position, so each condition added to the text needs its value
    // appended to params in the same order.
    std::string where = "\"KUNDE\" >= ? AND \"KUNDE\" <= ? AND \"ANSATT\" >= ? AND \"ANSATT\" <= ?";
    std::vector<rv::storage::SqlValue> params{int64_t{s.KundenrFra}, int64_t{s.KundenrTil}, int64_t{s.AnsattnrFra}, int64_t{s.AnsattnrTil}};
    // The date rule's set bounds (an unset one an open end), as the accept rule has them.
    if (dateRangeSet(s) && s.DatoFra != 0) {
        where += " AND \"DATO\" >= ?";
        params.emplace_back(int64_t{s.DatoFra});
    }
    // The two date bounds are independent: with DatoFra 0 and DatoTil set, only the upper
    // condition is added, giving five parameters in all.
    if (dateRangeSet(s) && s.DatoTil != 0) {
        where += " AND \"DATO\" <= ?";
        params.emplace_back(int64_t{s.DatoTil});
    }
    // The column list covers the DOK fields used by the row test, the lookups and the detail band;
    // a newly used field belongs here too.
    view.order(DOKFIL_Fields::KeyDato)
        .reads({"DATO", "KUNDE", "ANSATT", "OPPDRAG", "KATEGORI", "DOKUMENT_KODE", "BESKRIVELSE", "FILNAVN", "PROG"})
        .where(where, params);
}

bool createdRowAccepted(const Selection& s) {
    if (!inDateRange(s, static_cast<int32_t>(DOK.DATO.value().toInt()))) return false;
    if (!kit::within(DOK.KUNDE, s.KundenrFra, s.KundenrTil) || !kit::within(DOK.ANSATT, s.AnsattnrFra, s.AnsattnrTil)) return false;
    const std::string code = DOK.KATEGORI.clip();
    // Categories compare as text, not numbers, with both ends included: a range from "1" to "5"
    // also accepts "10".
    if (code < s.ArkivkodeFra.clip() || s.ArkivkodeTil.clip() < code) return false;
    const Dec assignment = DOK.OPPDRAG.value();
    if (assignment < s.OppdragnrFra.value() || s.OppdragnrTil.value() < assignment) return false;
    const char direction = kit::code(s.DOKKODE.clip());
    // 'X' lets every document code through; otherwise the whole clipped code must be equal, not
    // just its first letter.
    return direction == 'X' || DOK.DOKUMENT_KODE.clip() == s.DOKKODE.clip();
}

void RAPOPPRETTEDEDOK() {
    const Selection s = runSelection(false, layDocumentOwn);
    // The band callbacks hold references to this struct, which works because runReport is called
    // before the function returns.
    struct {
        std::string FILNAVN, KODETEKST;
    } v;
    const bool fileNames = s.SKRIV_FILNAVN.clip() == "Ja";

    Report report(rv::report::kA4, rv::report::Orientation::Landscape);
    report.title("Opprettede Dokumenter").font({"Arial", 9}).area({300, 1000, kWidth, 6800});
    Band& h = report.pageHeader({300, 300, kWidth, 650});
    h.label("Opprettede Dokumenter", {0, 0, 0, 0}).bold();
    h.computed([&v] { return v.KODETEKST; }, {9000, 0, 2000, 0}).right();
    h.label("Dato", {0, 330, 0, 0}).bold();
    h.label("Beskrivelse", {kDesc, 330, 0, 0}).bold();
    h.label(rv::shownTerm(s.BEKUNDE), {kCustomer, 330, 0, 0}).bold();
    h.label(rv::shownTerm(s.BEOPPDRAG), {kAssignment, 330, 0, 0}).bold();
    h.label(rv::shownTerm(s.BEARKIV), {kCode, 330, 0, 0}).bold();
    h.label("Ansatt", {kPerson, 330, 0, 0}).bold();
    h.label("Program", {kProgram, 330, 0, 0}).bold();
    h.line({0, 580, kWidth, 0});

    Band& d = report.detail(440);
    d.line({0, 0, kWidth, 0});
    d.field(DOK.DATO, "@d6B", {0, 20, 950, 0});
    d.field(DOK.BESKRIVELSE, "@s48", {kDesc, 20, kCustomer - kDesc - 50, 0});
    d.field(KUN.KUNDENAVN, "@s30", {kCustomer, 20, kAssignment - kCustomer - 50, 0});
    d.field(OPP.OPPDRAGTXT, "@s30", {kAssignment, 20, kCode - kAssignment - 50, 0});
    d.field(DOK.KATEGORI, "@s3", {kCode, 20, 450, 0});
    d.field(KAT.BESKRIVELSE, "@s30", {kCodeText, 20, kPerson - kCodeText - 50, 0});
    d.field(ANS.ANSKORTNVN, "@s15", {kPerson, 20, kProgram - kPerson - 50, 0});
    d.field(DOK.PROG, "@s8", {kProgram, 20, 600, 0});
    // The file name sits on a second line inside the 440-high band, starting under the description
    // and running to the right edge.
    d.computed([&v] { return v.FILNAVN; }, {kDesc, 230, kWidth - kDesc, 0});

    report.pageFooter({300, 7900, kWidth, 200}).pageNumber({9000, 0, 2000, 0}, "@pSide : <<<#p").right();

    rv::storage::View view(DOKFIL.table());
    createdRows(view, s);

    rvforms::ReportRun run = viewRun();
    run.estimate = 5000;
    run.tables = {ANSKART, DOKFIL, Kategori, KUNKART, OPPDRAG};
    run.tableName = "KUNKART";
    run.view = &view;
    run.test = [&] { return createdRowAccepted(s) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    // Each lookup copies a key from the current DOK row into the related record's key field, so
    // the detail band can show names in place of numbers.
    run.related = {{OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = DOK.OPPDRAG.value(); }},
                   {Kategori, Kategori_Fields::Key_nr, [] { KAT.NUMMER = DOK.KATEGORI.clip(); }},
                   {ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = DOK.ANSATT; }},
                   {KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = DOK.KUNDE; }}};
    // The direction text depends on the selection alone, so it is set on opening and not per row.
    run.opened = [&] { v.KODETEKST = directionText(kit::code(s.DOKKODE.clip())); };
    run.row = [&] {
        // Assigned on every row, so no earlier name lingers; with file names switched off the
        // second line is blank but the band keeps its height.
        v.FILNAVN = fileNames ? "Filnavn : " + DOK.FILNAVN.clip() : std::string();
        report.print(d);
    };
    rvforms::runReport(report, run);
}

}  // namespace rvrap
