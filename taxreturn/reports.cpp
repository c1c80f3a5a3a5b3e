// The tax-return reports: the window "Rapporter" and its three printouts, the fixed data per
// customer (RAPFASTESA), a year by municipality with how far it has come (RAPSAAR), and the year's
// totals (BEREGNSA counting, then RAPSATOTAL). Every per cent is the not-finished share rounded
// half away from zero to two places, the finished share 100 minus it, in both reports alike.

#include <algorithm>
#include <memory>
#include <string>

#include "data/forms/report_run.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"
#include "runtime/ui/control.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "taxreturn/taxreturn.h"

namespace rvselv {

using namespace rvdb;
using rv::report::Band;
using rv::report::Report;
using rv::storage::Table;

namespace {

constexpr int kGrey = 0xC0C0C0;
// The width shared by header, rows and footer of the two lists. Their row areas end at 11100 (1900
// + 9200 and 1700 + 9400), just above the page footer at 11200; a taller area would run into it.
constexpr int kWidth = 7300;

// Works for blank text too: nothing is found, npos + 1 wraps round to 0, and the result is empty.
std::string trimmedRight(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// Both ends belong to the range. With "from" above "to" no value passes.
bool within(const rv::Dec& v, long from, long to) { return v >= rv::Dec(from) && v <= rv::Dec(to); }

std::string runDate() { return rv::format(rv::Dec(rv::today()), "@d6."); }

// The firm's name, from the firm record "1" (blank without one).
void readFirm() {
    // Cleared first, so that without a firm record the heading stays blank instead of showing what
    // was read earlier.
    Opplysn.table().clearRecord();
    rvforms::readRelated({Opplysn, Opplysn_Fields::Nr_Key, [] { OPL.NR = "1"; }});
}

// The page footer both lists print: "Side" and the number.
void sideFooter(Report& r) { r.pageFooter({500, 11200, kWidth, 200}).pageNumber({6300, 0, 1000, 0}).right().size(8); }

}  // namespace

rv::Dec notFinishedShare(int64_t notFinished, int64_t total) {
    // An empty selection has no share; answering 0.00 here also keeps the division below from
    // dividing by zero.
    if (total == 0) return rv::Dec(0).withScale(2);
    // Multiplied before dividing, then fixed to two decimals: 1 of 3 gives 33.33 and 1 of 8 gives
    // 12.50.
    return (rv::Dec(notFinished) * rv::Dec(100) / rv::Dec(total)).rounded(2).withScale(2);
}

ShareCounts& ShareCounts::add(bool finished) {
    // The counters must be raised before the shares are worked out from them; the total is then at
    // least 1.
    ++total;
    if (finished)
        ++done;
    else
        ++open;
    totalShare = rv::Dec(100).withScale(2);
    openShare = notFinishedShare(open, total);
    // Taken as the remainder instead of being rounded on its own, so the two shares add up to
    // exactly 100.00. With 1 open of 3 they are 33.33 and 66.67.
    doneShare = (rv::Dec(100) - openShare).withScale(2);
    return *this;
}

// Joins street, postal number and place from the SEAA record, for example "Storgata 1   0150
// Oslo". A postal number of 0 is left out, though the blanks around it remain. The result has at
// most 50 characters, which is what the report's address variable is declared for.
std::string addressLine() {
    std::string line = trimmedRight(SEAA.ADRESSE.clip()) + "   " + (SEAA.POSTNR != 0 ? postalCode(SEAA.POSTNR) : std::string()) + " " +
                       trimmedRight(SEAA.POSTSTED.clip());
    // Cut by characters, never inside one.
    size_t chars = 0, at = 0;
    // In UTF-8 the bytes after a character's first have the bits 10 on top; they are not counted,
    // so "å" is two bytes but one character. The loop stops just after the first byte of character
    // 50, and the next loop takes in the rest of that character.
    for (; at < line.size() && chars < 50; ++at)
        if ((static_cast<unsigned char>(line[at]) & 0xC0) != 0x80) ++chars;
    while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
    return line.substr(0, at);
}

// ---- the fixed data per customer ----------------------------------------------------------------------

void RAPFASTESA(const ReportValues& s) {
    // The layout is described first and the rows are read afterwards. The bands are bound to the
    // record fields themselves, so each printed row shows what SEA and KUN hold at that moment.
    Report report(rv::report::kA4);
    report.title("Oversikt faste selvangivelser").font({"Arial", 9}).area({500, 1900, kWidth, 9200});
    // Formatted once and copied into the header, so that the pages agree even if the run passes
    // midnight.
    const std::string date = runDate();
    Band& h = report.pageHeader({500, 300, kWidth, 1500});
    h.field(OPL.FIRMA, "@s60", {0, 0, 5000, 0}).size(14);
    h.label("Oversikt faste selvangivelser", {0, 300, 5000, 0}).size(14).bold();
    h.label("Kjøredato:", {5400, 300, 0, 0});
    h.computed([date] { return date; }, {6300, 300, 1000, 0});
    h.box({0, 900, kWidth, 420}).fill(kGrey);
    // Two lines of captions, since a taxpayer takes two lines. The x values are those of the
    // detail fields below; move them together.
    for (auto [text, x, y] : {std::tuple{"Kunde", 0, 920}, {"Navn", 700, 920}, {"Personnummer", 3400, 920}, {"Adresse", 4800, 920},
                              {"Postnr", 0, 1120}, {"Poststed", 700, 1120}, {"Type", 3400, 1120}, {"Skattekomm.", 4800, 1120}})
        h.label(text, {x, y, 0, 0}).bold();
    sideFooter(report);

    // A new group starts when the customer number changes, so the rows must come sorted by
    // customer; the view's order sees to that.
    auto& customer = report.group(SEA.KUNDENR);
    Band& g = customer.header(480);
    g.field(SEA.KUNDENR, "@n_6", {0, 40, 700, 0}).size(12).bold();
    g.field(KUN.KUNDENAVN, "@s30", {0, 240, 4000, 0}).size(12).bold();
    Band& d = report.detail(440);
    d.field(SEA.NAVN, "@s40", {700, 0, 2650, 0});
    d.field(SEA.PNR, "@s20", {3400, 0, 1350, 0});
    d.field(SEA.ADRESSE, "@s40", {4800, 0, 2500, 0});
    d.field(SEA.POSTNR, "@n_5", {0, 180, 600, 0});
    d.field(SEA.POSTSTED, "@s35", {700, 180, 2650, 0});
    d.field(SEA.TYPE, "@s10", {3400, 180, 1350, 0});
    d.field(SEA.SKKOMM, "@n_5", {4800, 180, 600, 0});
    d.line({0, 400, kWidth, 0}).lineWidth(5);

    Table& sea = Seakart.table();
    rv::storage::View rows(sea);
    // The customer range is part of the query. Municipality and responsible are tested row by row
    // in run.test, the latter on the joined customer record.
    rows.order(Seakart_Fields::Key_Kunde)
        .join(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {{0, &sea, Seakart.def().fieldIndex("KUNDENR")}})
        .where("\"KUNDENR\" >= ? AND \"KUNDENR\" <= ?", {int64_t{s.customerFrom}, int64_t{s.customerTo}});
    rvforms::ReportRun run;
    run.tables = {Seakart, KUNKART, Opplysn};
    run.tableName = "Seakart";
    run.view = &rows;
    run.total = rvforms::sizeOf(Seakart);
    run.test = [&s] {
        // A missing customer reads as responsible 0.
        if (!within(rv::Dec(SEA.SKKOMM), s.municipalityFrom, s.municipalityTo)) return rvforms::RowTest::Filtered;
        // So a row without a customer is kept when the range starts at 0 and left out when it
        // starts at 1.
        return within(rv::Dec(KUN.KUNANSVAR), s.responsibleFrom, s.responsibleTo) ? rvforms::RowTest::Accepted
                                                                                : rvforms::RowTest::Filtered;
    };
    run.opened = readFirm;
    // The lambdas refer to local variables of this function; they stay valid because runReport()
    // is called before it returns.
    run.row = [&] { report.print(d); };
    rvforms::runReport(report, run);
}

// ---- a year by municipality ---------------------------------------------------------------------------

struct YearOverview::Parts {
    // Holds everything the report is bound to. The bands keep the addresses of year, address, done
    // and the counters, so these must not move; the object is allocated once and held by pointer.
    explicit Parts(const ReportValues& v) : s(v), rows(Seaarkart.table()) {}
    ReportValues s;
    Report report{rv::report::kA4};
    rv::storage::View rows;
    Band* detail = nullptr;
    rv::Long year;
    rv::String<50> address;
    rv::String<3> done;
    ShareCounts counts;
    rv::Dec current;
    // Needed besides the current municipality, since the first row's number could equal the value
    // that variable starts with.
    bool first = true;
};

YearOverview::YearOverview(const ReportValues& s) : p_(std::make_unique<Parts>(s)) {
    Parts& p = *p_;
    const std::string date = runDate();
    // Mind the letters: "F" selects the rows that are not finished and "K" the finished ones; any
    // other value selects both. yearRowPasses() reads them the same way. The heading then becomes,
    // for instance, "Alle - Ikke ferdige".
    const std::string selection = s.finished == "F" ? "Ikke ferdige" : s.finished == "K" ? "Ferdige" : "Alle";
    const std::string chosen = s.kind + " - " + selection;
    p.year = s.year;
    Report& report = p.report;
    report.title("Oversikt selvangivelser").font({"Arial", 9}).area({500, 1700, kWidth, 9400});
    Band& h = report.pageHeader({500, 300, kWidth, 1300});
    h.field(OPL.FIRMA, "@s60", {0, 0, 5000, 0}).size(14).bold();
    h.box({0, 330, 5000, 380}).fill(kGrey);
    h.label("Oversikt selvangivelser", {100, 360, 0, 0}).size(16).bold();
    h.field(p.year, "@n_4", {3900, 360, 800, 0}).size(16).bold();
    h.label("Utvalg :", {0, 850, 0, 0}).size(12).bold();
    h.computed([chosen] { return chosen; }, {1000, 850, 4000, 0}).size(12).bold();
    h.label("Kjøredato :", {5400, 850, 0, 0});
    h.computed([date] { return date; }, {6300, 850, 1000, 0});
    sideFooter(report);

    // Depends on the view being ordered by municipality; otherwise the same municipality would get
    // several headings.
    auto& municipality = report.group(SEAA.SKKOMM);
    Band& g = municipality.header(700);
    g.label("Skattekommune :", {0, 60, 0, 0}).size(12).bold();
    g.field(SEAA.SKKOMM, "@n_5", {1700, 60, 600, 0}).size(12).bold();
    g.field(KOM.NAVN, "@s35", {2400, 60, 3000, 0}).size(12).bold();
    for (auto [text, x] : {std::pair{"Pers/Org.nr", 0}, {"Navn", 1200}, {"Adresse", 3300}, {"Ferdig", 5900}, {"Foreløpig frist", 6400}})
        g.label(text, {x, 400, 0, 0}).bold();
    g.line({0, 620, kWidth, 0});
    Band& d = report.detail(240);
    p.detail = &d;
    d.field(SEAA.PNR, "@s20", {0, 0, 1150, 0});
    d.field(SEAA.NAVN, "@s40", {1200, 0, 2050, 0});
    // This and the next field are bound to variables, not to the record; row() fills them before
    // it prints.
    d.field(p.address, "@s50", {3300, 0, 2550, 0});
    d.field(p.done, "@s3", {5900, 0, 450, 0});
    d.field(SEAA.FRIST, "@d6.B", {6400, 0, 900, 0});
    d.line({0, 220, kWidth, 0}).lineWidth(5);
    Band& f = municipality.footer(1000);
    f.label("Antall", {4300, 80, 0, 0}).bold();
    f.label("%", {5800, 80, 0, 0}).bold();
    const std::pair<const char*, int> lines[] = {
        {"Totalt selvangivelser i utvalg :", 300}, {"Ferdige selvangivelser i utvalg :", 520}, {"Ikke ferdige selvangivelser  i utvalg :", 740}};
    // Matched with the captions above by index: total, finished, not finished. The totals report
    // has the last two the other way round.
    const std::pair<const int32_t*, const rv::Dec*> values[] = {
        {&p.counts.total, &p.counts.totalShare}, {&p.counts.done, &p.counts.doneShare}, {&p.counts.open, &p.counts.openShare}};
    for (int i = 0; i < 3; ++i) {
        f.label(lines[i].first, {0, lines[i].second, 0, 0});
        const auto [count, share] = values[i];
        // The pointer is captured, not the number: at this point the counters are still zero, and
        // the value has to be read when the band is printed.
        f.computed([count] { return rv::format(rv::Dec(*count), "@n_6"); }, {3800, lines[i].second, 800, 0}).right();
        f.computedNumber([share] { return *share; }, "@n6`2", {5300, lines[i].second, 800, 0}).right();
    }

    Table& seaa = Seaarkart.table();
    // The query picks the year alone; the other choices of the window are tested on each row by
    // passes().
    p.rows.order(Seaarkart_Fields::Key_Kommune)
        .join(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {{0, &seaa, Seaarkart.def().fieldIndex("KUNDENR")}})
        .join(Kommune.table(), Kommune_Fields::Key_Nr, {{0, &seaa, Seaarkart.def().fieldIndex("SKKOMM")}})
        .keepJoined()
        .where("\"AAR\" = ?", {int64_t{s.year}});
}

// Defined here, where Parts is a complete type, as the unique_ptr needs that to delete it.
YearOverview::~YearOverview() = default;
Report& YearOverview::report() { return p_->report; }
rv::storage::View& YearOverview::rows() { return p_->rows; }
bool YearOverview::passes() const { return yearRowPasses(p_->s); }

void YearOverview::row() {
    Parts& p = *p_;
    // The counters start again at each municipality's first row.
    if (p.first || rv::Dec(SEAA.SKKOMM) != p.current) p.counts = ShareCounts{};
    // Comparing with the row before is enough, because the view delivers each municipality's rows
    // together.
    p.first = false;
    p.current = SEAA.SKKOMM;
    const bool finished = rv::Dec(SEAA.FERDIG) != rv::Dec(0);
    p.counts.add(finished);
    // The bound variables must be filled before print(), or the line would show the values of the
    // previous row.
    p.address = addressLine();
    p.done = finished ? "Ja" : "Nei";
    p.report.print(*p.detail);
}

// The overview supplies the view, the test and the printing of a row; the run reads the rows and
// calls them. The overview must outlive the run, as the view and the report belong to it.
void RAPSAAR(const ReportValues& s) {
    YearOverview overview(s);
    rvforms::ReportRun run;
    run.tables = {Seaarkart, KUNKART, Kommune, Opplysn};
    run.tableName = "Seaarkart";
    run.view = &overview.rows();
    run.estimate = 500;
    run.test = [&overview] { return overview.passes() ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
    run.opened = readFirm;
    run.row = [&overview] { overview.row(); };
    rvforms::runReport(overview.report(), run);
}

// Judges the row now in SEAA together with its customer in KUN, so both records must be read
// before the call. The conditions all have to hold.
bool yearRowPasses(const ReportValues& s) {
    if (SEAA.AAR != s.year) return false;
    if (s.kind != "Alle" && SEAA.TYPE.clip() != s.kind) return false;
    const bool finished = rv::Dec(SEAA.FERDIG) != rv::Dec(0);
    // "F" turns away finished rows and "K" unfinished ones; "A" meets neither test and lets both
    // through.
    if (s.finished == "F" && finished) return false;
    if (s.finished == "K" && !finished) return false;
    if (!within(rv::Dec(SEAA.SKKOMM), s.municipalityFrom, s.municipalityTo)) return false;
    return within(rv::Dec(KUN.KUNANSVAR), s.responsibleFrom, s.responsibleTo);
}

// ---- the year's totals --------------------------------------------------------------------------------

YearCount countYear(int32_t year) {
    YearCount c;
    // Every row handed over is counted, whatever its kind, municipality or responsible. The result
    // tells whether the whole year was read.
    c.complete = eachRowOfYear(year, "Beregner s/a....", 500, [&c] { c.counts.add(rv::Dec(SEAA.FERDIG) != rv::Dec(0)); });
    return c;
}

// Counting comes before printing, as the report shows the finished figures and counts nothing
// itself.
void BEREGNSA(int32_t year) {
    const YearCount c = countYear(year);
    // Counts cut short by "Avbryt" or a read error are not the year's: no report.
    if (c.complete) RAPSATOTAL(year, c.counts);
}

void RAPSATOTAL(int32_t year, const ShareCounts& counts) {
    // The field on the page is bound to a variable of the runtime's own type, so the plain number
    // is copied into one.
    rv::Long shownYear;
    shownYear = year;
    Report report(rv::report::kA4);
    report.title("Selvangivelser totalt").font({"Arial", 10}).area({0, 0, 8000, 11000});
    Band& d = report.detail(3600);
    d.field(OPL.FIRMA, "@s60", {300, 300, 5000, 0});
    d.field(shownYear, "@n_4", {5400, 300, 800, 0});
    d.line({300, 700, 6000, 0});
    d.label("Antall", {4625, 1800, 0, 0});
    d.label("%", {6000, 1800, 0, 0});
    d.line({400, 2100, 5900, 0});
    const char* captions[] = {"Totale  selvangivelser :", "Gjenstående selvangivelser :", "Ferdige selvangivelser :"};
    // Captions, counts and shares go together by index: total, remaining, finished. Change the
    // order in all three at once.
    const int32_t* count[] = {&counts.total, &counts.open, &counts.done};
    const rv::Dec* share[] = {&counts.totalShare, &counts.openShare, &counts.doneShare};
    for (int i = 0; i < 3; ++i) {
        const int y = 2200 + 400 * i;
        d.label(captions[i], {500, y, 0, 0});
        d.computed([n = count[i]] { return rv::format(rv::Dec(*n), "@n_6"); }, {4300, y, 700, 0}).right();
        d.computedNumber([p = share[i]] { return *p; }, "@n6.2", {5600, y, 700, 0}).right();
    }
    d.line({400, 3400, 5900, 0});

    // The firm table is itself the source of the rows, so OPL.FIRMA is filled by the run and
    // readFirm is not used here. The year's figures come from counts, which must stay alive until
    // runReport() returns.
    rv::storage::View firm(Opplysn.table());
    rvforms::ReportRun run;
    run.tables = {Opplysn};
    run.tableName = "Opplysn";
    run.view = &firm;
    run.total = rvforms::sizeOf(Opplysn);
    run.perTick = 1000;
    run.row = [&] { report.print(d); };
    rvforms::runReport(report, run);
}

// ---- the window ---------------------------------------------------------------------------------------

void RAPSAWIN() {
    ReportValues v;
    rv::Long customerFrom, customerTo, responsibleFrom, responsibleTo, municipalityFrom, municipalityTo, year;
    rv::String<10> kind;
    rv::String<1> finished;
    // The window edits these local variables; the starting values come from a fresh ReportValues,
    // except for the year.
    customerFrom = v.customerFrom;
    customerTo = v.customerTo;
    responsibleFrom = v.responsibleFrom;
    responsibleTo = v.responsibleTo;
    municipalityFrom = v.municipalityFrom;
    municipalityTo = v.municipalityTo;
    // The year before the current one is proposed: in 2024 the window starts with 2023.
    year = rv::yearOf(rv::today()) - 1;
    kind = v.kind;
    finished = v.finished;

    rv::ui::Window w("Rapporter");
    w.mdiChild();
    rv::ui::Container& side = w.group("").sideBySide();
    auto& print = side.button("&Skriv");
    rv::ui::Sheet& sheet = side.sheet();
    // A range's row: its caption, "Fra" and "Til".
    auto range = [](rv::ui::Container& tab, const char* caption, rv::Long& from, rv::Long& to, const char* fromPicture,
                    const char* toPicture) {
        // The two ends have a picture each, because the municipality's "Til" is wider than its
        // "Fra".
        rv::ui::Container& row = tab.group("").sideBySide();
        row.field(caption, from, fromPicture);
        row.field("", to, toPicture);
    };
    rv::ui::Container& data = sheet.tab("S/A - Data");
    data.prompt("Fra");
    data.prompt("Til");
    range(data, "Kundenr :", customerFrom, customerTo, "@n_6", "@n_6");
    range(data, "Kundeansvar :", responsibleFrom, responsibleTo, "@n_4", "@n_4");
    range(data, "Kommune:", municipalityFrom, municipalityTo, "@n_4", "@n_5");
    rv::ui::Container& ofYear = sheet.tab("S/A - 20..");
    ofYear.prompt("År :");
    ofYear.spin(year, "@n_4", 1900, 2999);
    // Bound to the same variables as on the first tab, so a range typed on one tab also holds for
    // the other. The year is shared with the totals tab in the same way.
    range(ofYear, "Kundeansvar", responsibleFrom, responsibleTo, "@n_4", "@n_4");
    range(ofYear, "Kommune:", municipalityFrom, municipalityTo, "@n_4", "@n_5");
    rv::ui::Option& kinds = ofYear.option("Type", kind);
    // The first text is both caption and value, and yearRowPasses() compares it with the stored
    // type, so it must be spelled as in taxpayerKinds(). "Alle" is the exception and means no
    // filter. The order is free here, since each message stands beside its caption.
    const std::pair<const char*, const char*> kindTexts[] = {{"Pers.nær", "Forskuddspliktige/per.næringsdrivende"},
                                                            {"Flere komm", "Forsk. og ettersk.pl., flere sk.kommuner"},
                                                            {"Aksjeselsk", "Ettersk.pliktige/aksjeselskaper"},
                                                            {"Lønnsmott", "Personlige lønnsmottakere"},
                                                            {"ANS m.m.", "Deltakerlignede selskap"},
                                                            {"Alle", "Alle de ovennevnte"}};
    for (const auto& [caption, text] : kindTexts) kinds.choice(caption, caption).setMessage(text);
    rv::ui::Option& choice = ofYear.option("Valg", finished);
    choice.choice("Alle", "A");
    choice.choice("Ikke ferdige", "F");
    choice.choice("Ferdige", "K");
    rv::ui::Container& totals = sheet.tab("Total antall");
    totals.prompt("År :");
    totals.spin(year, "@n_4", 1900, 2999);
    totals.prompt("Dette programmet vil vise totalt antall selvangivelser, selvangivelser ");
    totals.prompt("som er ferdige og ikke ferdige.  Videre vil det vises prosentvis");
    totals.prompt("fordeling mellom ferdige og ikke ferdige selvangivelser.");

    for (const rv::ui::Event& e : w.events()) {
        if (!e.accepted(print)) continue;
        // The values of this moment go with the report; nothing is checked.
        ReportValues now;
        now.customerFrom = customerFrom;
        now.customerTo = customerTo;
        now.responsibleFrom = responsibleFrom;
        now.responsibleTo = responsibleTo;
        now.municipalityFrom = municipalityFrom;
        now.municipalityTo = municipalityTo;
        now.year = year;
        now.kind = kind.clip();
        now.finished = finished.clip();
        // Tabs are numbered from 1 in the order they were added above: customer data, year, and
        // the totals as the remaining case. A tab put in between shifts the numbers. Each report
        // runs in its own thread and gets its values by copy, so what is typed in the window
        // afterwards does not reach it.
        switch (sheet.selected()) {
            case 1: rv::ui::startThread([now] { RAPFASTESA(now); }, "RAPFASTESA", kStack); break;
            case 2: rv::ui::startThread([now] { RAPSAAR(now); }, "RAPSAAR", kStack); break;
            default: rv::ui::startThread([y = now.year] { BEREGNSA(y); }, "BEREGNSA", kStack); break;
        }
    }
}

}  // namespace rvselv
