/*
 * Prints the code registers as simple lists and picks between them for two window pages. Each
 * report function creates a Listing on its stack, adds a heading and a detail band, sets the row
 * callback and ends with go(), which hands report and run to runReport. The bands are laid out
 * once, before a row is read, and refer to the global record buffers such as ANS and ART, so each
 * print shows the record then in the buffer. Callbacks and bands also refer to the function's
 * locals, which must therefore last until go() returns.
 */
#include "reports/rvrap/registers/listings.h"

#include <string>

#include "reports/rvrap/run/run.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using rv::report::Band;
using rv::report::Report;
using rvforms::RelatedRow;
using rvforms::RowTest;

namespace {

// Width shared by page header, body and footer, each starting at x 500, so the right edge lies at
// 7800. Column positions count from the band's left: a page number at 6300 with width 1000 ends
// exactly at 7300.
constexpr int kWide = 7300;

// A listing of one register: every record in the order of `key`, the percentage against the
// register's records, message 35 naming `name`.
struct Listing {
    // Taken first and kept by value, so headings and filters hold to one set of choices for the
    // whole run. The date field in firmHeading refers to this member directly.
    Selection s = runSelection();
    Report report{rv::report::kA4};
    rv::storage::View view;
    rvforms::ReportRun run = viewRun();

    Listing(rv::storage::TableRef table, int key, const char* name) : view(table.table()) {
        // The body runs from 1300 to 11200 (1300 + 9900), between a header ending at 1200 (300 +
        // 900) and a footer starting at 11250. A taller header needs a new area, as in
        // RAPMOTPARTER.
        report.font({"Arial", 10}).area({500, 1300, kWide, 9900});
        view.order(key);
        // The run points at this object's own view, so a Listing must not be copied or moved: the
        // copy's run would still point at the first one's view.
        run.view = &view;
        run.tables = {table};
        run.tableName = name;
        run.estimate = 0;
        run.total = rvforms::sizeOf(table);
    }
    // The heading of the plain listings: the title (Arial 18, bold italic) and the column
    // headings over a rule; the page number alone in the footer.
    Band& titled(const std::string& title, std::initializer_list<std::pair<const char*, int>> columns, bool boldNumber = false) {
        // Each pair is a heading and its x position. These are not tied to the detail fields, so
        // moving a column means changing both. boldNumber affects the page number only.
        Band& h = report.pageHeader({500, 300, kWide, 900});
        h.label(title, {0, 0, 0, 0}).font("Arial", 18).bold().italic();
        for (const auto& [text, x] : columns) h.label(text, {x, 500, 0, 0}).bold();
        h.line({0, 740, kWide, 0});
        report.pageFooter({500, 11250, kWide, 200}).pageNumber({6300, 0, 1000, 0}, "@N_4").right().bold(boldNumber);
        return h;
    }
    // The heading of the activity listings: the firm and the title, today and the page number, and
    // a grey box of column headings.
    void firmHeading(const char* title, std::initializer_list<std::pair<const char*, int>> columns) {
        Band& h = report.pageHeader({500, 300, kWide, 900});
        h.computed([f = s.FIRMA.clip().substr(0, 35)] { return f; }, {0, 0, 4500, 0}).bold();
        h.label(title, {0, 230, 0, 0}).bold();
        h.field(s.DAGENSDATO, "@d17", {6300, 0, 1000, 0}).right();
        h.pageNumber({6000, 230, 1300, 0}, "@pSide <<<#p").right();
        h.box({0, 550, kWide, 230}).fill(kGrey);
        for (const auto& [text, x] : columns) h.label(text, {x, 580, 0, 0}).size(8).bold();
    }
    // Has to come last in a report function, once bands, tables, tests and the row callback are in
    // place.
    void go() { rvforms::runReport(report, run); }
};

std::string choiceOf(const rv::String<1>& field) {
    // The lock covers only the copying of the field. It is released on return, so the listing
    // chosen afterwards runs without this hold.
    rv::RuntimeLock::Hold lock;
    return field.clip();
}

}  // namespace

void RAPPERSONALKARTOTEK() {
    Listing l(ANSKART, ANSKART_Fields::ANSATT_KEY, "ANSKART");
    l.report.title("Ans");
    l.titled("Utskriftpersonalkartotek", {{"Nr", 0}, {"Navn", 500}, {"Sort./Søk", 2700}, {"Type", 3800},
                                          {"Timesats", 4800}, {"Kostpris", 5700}, {"Kostp.overtid", 6400}});
    Band& d = l.report.detail(200);
    d.size(9);
    d.field(ANS.ANSATTNR, "@n4", {0, 0, 350, 0}).right();
    d.computed([] { return ANS.ANSATTNAVN.clip().substr(0, 30); }, {500, 0, 2150, 0});
    d.field(ANS.ANSKORTNVN, "@s15", {2700, 0, 1050, 0});
    d.field(ANS.ANSNIVA, "@s11", {3800, 0, 950, 0});
    d.field(ANS.ANSATTSATS, "@n_10`2", {4700, 0, 750, 0}).right();
    d.field(ANS.ANSTIMELONN, "@n_10`2", {5550, 0, 750, 0}).right();
    // The picture has a minus sign, unlike the two before it, so a negative amount shows its sign
    // in this column.
    d.field(ANS.ANSOVERLONN, "@n-_10`2", {6450, 0, 850, 0}).right();
    l.run.row = [&] { l.report.print(d); };
    l.go();
}

void RAPARKIVKODER() {
    Listing l(Kategori, Kategori_Fields::Key_nr, "Kategori");
    l.titled(rv::shownTerm(l.s.BEARKIV), {{"Nr", 0}, {"Beskrivelse", 800}});
    Band& d = l.report.detail(260);
    d.size(12);
    d.field(KAT.NUMMER, "@s3", {0, 0, 700, 0});
    d.field(KAT.BESKRIVELSE, "@s30", {800, 0, 4000, 0});
    l.run.row = [&] { l.report.print(d); };
    l.go();
}

void RAPDOKUMENTMALER() {
    Listing l(MALFIL, MALFIL_Fields::KeyRekkef, "MALFIL");
    l.titled("Utskrift dokumentmaler", {{"Nr", 0}, {"Beskrivelse", 900}, {"Program", 3900}, {"Filnavn", 4700}}, true);
    Band& d = l.report.detail(220);
    d.field(MAL.REKKEF, "@s9", {0, 0, 850, 0});
    d.field(MAL.BESKRIVELSE, "@s35", {900, 0, 2950, 0});
    d.field(MAL.PROG, "@s8", {3900, 0, 750, 0});
    d.field(MAL.FILNAVN, "@s20", {4700, 0, 2600, 0});
    l.run.row = [&] { l.report.print(d); };
    l.go();
}

void RAPAKTIVITETER() {
    Listing l(ARTKART, ARTKART_Fields::ARTNR_KEY, "ARTKART");
    l.firmHeading("Oversikt arter/aktiviteter", {{"Nr", 0}, {"Beskrivelse", 450}, {"Sumlinje", 2700}, {"Varenr", 4950},
                                                  {"Konto", 5450}, {"Mva", 5950}, {"Vurd.", 6300}, {"Fakt.bar", 6620}, {"Type", 7080}});
    // Filled by the row callback below and read by the bands at print time, so they must be set
    // before each print.
    std::string BRUDDTEKST, MVAKODE;
    rv::Long KONTO;
    Band& d = l.report.detail(180);
    d.size(8);
    // The control is kept by reference because its strike-out is switched for each row.
    rv::report::Control& number = d.field(ART.ARTSNR, "@n4", {0, 0, 350, 0}).right();
    d.field(ART.ARTSBESKRIV, "@s30", {450, 0, 2200, 0});
    d.field(ART.ARTBRUDD, "@n_6", {2700, 0, 400, 0}).right();
    d.computed([&] { return BRUDDTEKST; }, {3200, 0, 1700, 0});
    d.field(ART.ARTHBKTO, "@n_6B", {4950, 0, 500, 0}).right();
    d.field(KONTO, "@n_6B", {5300, 0, 500, 0}).right();
    d.computed([&] { return MVAKODE; }, {5950, 0, 300, 0});
    d.field(ART.ARTVURD, "@s1", {6300, 0, 200, 0});
    d.field(ART.ARTSFAKTBAR, "@s1", {6620, 0, 200, 0});
    d.field(ART.ARTSTYPE, "@s1", {7080, 0, 200, 0});
    l.run.tables = {ARTKART, BRUDDTXT, VAREKART};
    // Worked out once before the run. With "K" passive activities are filtered out; with any other
    // value they are listed, and the strike-out marks them.
    const bool activeOnly = l.s.PASSIV_ART.clip() == "K";
    l.run.test = [activeOnly] { return activeOnly && ART.ARTPASSIV != 0 ? RowTest::Filtered : RowTest::Accepted; };
    // BRNR is a one-byte key, so the area number is narrowed on the way; 0 to 255 pass unchanged.
    const RelatedRow area{BRUDDTXT, BRUDDTXT_Fields::BRUDD_KEY, [] { BRU.BRNR = static_cast<uint8_t>(static_cast<int16_t>(ART.ARTBRUDD)); }};
    // ARTHBKTO serves as the item number here: it is printed under "Varenr" and looks up VAREKART,
    // whose KTO then supplies the "Konto" column.
    const RelatedRow item{VAREKART, VAREKART_Fields::KEY_VARENR, [] { VAR.VARENR = rv::Dec(static_cast<int32_t>(ART.ARTHBKTO)); }};
    l.run.row = [&] {
        // Both lookups are made here rather than through run.related because the result decides
        // what is printed. Without a match the text and the VAT code become empty and KONTO 0,
        // which the B in its picture prints as blank; otherwise the previous activity's values
        // would be repeated.
        BRUDDTEKST = rvforms::readRelated(area) ? BRU.BRUTEKST.clip() : std::string();
        const bool found = rvforms::readRelated(item);
        KONTO = found ? static_cast<int32_t>(VAR.KTO) : 0;
        MVAKODE = found ? VAR.MVAKODE.clip() : std::string();
        // Set for both outcomes, since a strike-out left on would carry over to the next active
        // row.
        number.strikeOut(ART.ARTPASSIV != 0);
        l.report.print(d);
    };
    l.go();
}

void RAPAKTOMRAADER() {
    Listing l(BRUDDTXT, BRUDDTXT_Fields::BRUDD_KEY, "BRUDDTXT");
    l.firmHeading("Oversikt aktivitetsområder", {{"Nr", 0}, {"Beskrivelse", 450}});
    Band& d = l.report.detail(200);
    d.field(BRU.BRNR, "@n3", {0, 0, 300, 0}).right();
    d.field(BRU.BRUTEKST, "@s30", {450, 0, 3000, 0});
    l.run.row = [&] { l.report.print(d); };
    l.go();
}

void RAPMOTPARTER() {
    Listing l(MOTPART, MOTPART_Fields::Key_Oppdrag, "KUNKART");
    // The filter below lets through only part of MOTPART, so the record count set by the
    // constructor would be too high a total; it is cleared and an estimate of 1000 given instead.
    l.run.total = {};
    l.run.estimate = 1000;
    l.run.tables = {MOTPART, OPPDRAG, KUNKART};
    l.view.where("COALESCE(\"KONFLIKT\", '') = ''");  // no conflict search recorded
    // Read once, so each page carries the same date even if the run passes midnight.
    const int32_t DATO = rv::today();
    Band& h = l.report.pageHeader({500, 300, kWide, 1350});
    h.box({0, 0, kWide, 420});
    h.computed([f = l.s.FIRMA.clip()] { return f; }, {100, 80, 4500, 0}).font("Arial", 14).bold().italic();
    h.label("Kjørt:", {5500, 120, 0, 0});
    h.computedNumber([DATO] { return rv::Dec(DATO); }, "@d6", {6100, 120, 1100, 0});
    h.label("--- Oversikt motparter uten konfliktsøk ---", {0, 550, kWide, 0}).font("Arial", 12).bold().italic().center();
    h.computed([t = rv::shownTerm(l.s.BEOPPDRAG)] { return t; }, {3000, 880, 0, 0}).bold();
    h.label("Motpart", {0, 1080, 0, 0}).bold();
    h.label("Nr", {3000, 1080, 0, 0}).bold();
    h.label("Navn", {3800, 1080, 0, 0}).bold();
    h.computed([t = rv::shownTerm(l.s.BEKUNDE)] { return t; }, {5500, 1080, 0, 0}).bold();
    h.line({0, 1300, kWide, 0});
    // Replaces the constructor's area: this header ends at 1650 (300 + 1350), so the body starts
    // at 1750 and ends at 11150, still above the footer.
    l.report.area({500, 1750, kWide, 9400});
    l.report.pageFooter({500, 11250, kWide, 200}).pageNumber({6000, 0, 1300, 0}).right();
    Band& d = l.report.detail(200);
    d.size(9);
    d.field(MOT.NAVN, "@s40", {0, 0, 2900, 0});
    d.field(MOT.OPPDRAG, "@n_10", {3000, 0, 700, 0}).right();
    d.computed([] { return OPP.OPPDRAGTXT.clip().substr(0, 30); }, {3800, 0, 1650, 0});
    d.computed([] { return KUN.KUNDENAVN.clip().substr(0, 30); }, {5500, 0, 1800, 0});
    // The order matters: the customer key is taken from OPPDRKND in the assignment row, so OPPDRAG
    // has to be read before KUNKART.
    l.run.related = {{OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = MOT.OPPDRAG; }},
                     {KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = OPP.OPPDRKND; }}};
    l.run.row = [&] { l.report.print(d); };
    l.go();
}

void RAPDOKUMENTDIVERSE() {
    const std::string choice = choiceOf(RAP.DIVRAP_DOK);
    if (choice == "A") RAPARKIVKODER();
    else if (choice == "M") RAPDOKUMENTMALER();
}

// The letters belong to this page alone: "A" gives activity areas here but archive codes in
// RAPDOKUMENTDIVERSE.
void RAPAKTIVITETDIVERSE() {
    const std::string choice = choiceOf(RAP.DIVRAP_ART);
    if (choice == "O") RAPAKTIVITETER();
    else if (choice == "A") RAPAKTOMRAADER();
}

}  // namespace rvrap
