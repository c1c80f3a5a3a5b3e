/*
 * Prints the lists of assignments read from OPPDRAG. A List object holds what one run needs: its
 * selection copy, text values, layout, view and run settings. Each list function builds a List,
 * declares its bands, sets order, tables and callbacks, and calls go() last. During the run the
 * test callback judges the row in the record buffers, and the row callback then fills the List's
 * values and prints. The helpers share those buffers (OPP, KUN, ANS and others), so a read
 * replaces what an earlier one left there, and a related row has to be read before it is tested or
 * printed.
 */
#include "reports/rvrap/assignments/lists.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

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
using rv::report::Group;
using rv::report::Report;
using rvforms::RelatedRow;
using rvforms::RowTest;

namespace {

constexpr int kWide = 7300;
constexpr const char* kNumber = "@n_10";  // an assignment number: ten digits, no grouping
constexpr const char* kDate = "@d17";     // day.month.four-digit year
constexpr const char* kAmount = "@n-15_`2";

int64_t whole(const rv::Dec& d) { return d.toInt(); }

// The short name of an employee; blank when there is none (number 0 too).
std::string shortName(int32_t employee) {
    // The function sets the key in the ANS buffer and readRelated looks the row up by it. The name
    // is returned as a string of its own because the next call reuses the same buffer.
    const RelatedRow r{ANSKART, ANSKART_Fields::ANSATT_KEY, [employee] { ANS.ANSATTNR = employee; }};
    return rvforms::readRelated(r) ? ANS.ANSKORTNVN.clip() : std::string();
}

const RelatedRow& customerRow() {
    // The setter captures nothing and takes the customer number from OPP when it is called, so one
    // static object serves whatever assignment is current.
    static const RelatedRow r{KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = OPP.OPPDRKND; }};
    return r;
}

// The choice codes are not the status codes: choice "A" means all, while status "A" means active.
// statusText translates the latter.
std::string statusChoiceText(std::string_view choice) {
    if (choice == "A") return "Alle";
    if (choice == "K") return "Kun aktive";
    if (choice == "F") return "Arkiverte";
    if (choice == "P") return "Passive";
    return "";
}

// One list's run: its copy of the selection, its report variables and its report.
struct List {
    // Declared first, so the selection is in place before the constructor body builds the titles
    // and the status text from it.
    Selection s = runSelection(true);
    std::string title, statusPrompt, vstatus, disNavn;
    std::string kundeAnsvarlig, ansattNavn, arkivNavn, statusTxt;
    bool archived = false;
    rv::Long NRTELL;
    rv::Decimal<9, 2> OPPTIMER;
    rv::Decimal<11, 2> IFAKTBEL, FAKTBEL;
    Report report{rv::report::kA4};
    rv::storage::View view{OPPDRAG.table()};
    rvforms::ReportRun run = viewRun();

    explicit List(const char* order = " pr. ") {
        title = rv::shownTerm(s.BEOPPDRAG) + order + rv::shownTerm(s.BEKUNDE);
        statusPrompt = "Status " + rv::shownTerm(s.BEOPPDRAG);
        vstatus = statusChoiceText(s.STATUSOPPDRAG.clip());
        report.font({"Arial", 10}).area({500, 1350, kWide, 9800});
        run.tableName = "KUNKART";
        // The run keeps the address of this object's view, and the callbacks below capture this. A
        // List must therefore stay where it was built, which is why the helpers take it by
        // reference.
        run.view = &view;
        run.estimate = 0;
        run.total = rvforms::sizeOf(OPPDRAG);
        // The district's name, once the tables are open: blank when none is chosen or found.
        run.opened = [this] {
            // Without a chosen district nothing is read and disNavn keeps its initial empty text.
            if (s.DISTRIKT_NR.clip().empty()) return;
            const RelatedRow d{Distrikt, Distrikt_Fields::NrKey, [this] { DIS.NR = s.DISTRIKT_NR; }};
            if (rvforms::readRelated(d)) disNavn = DIS.NAVN.clip();
        };
    }

    // The common code filter with the customer read first.
    void filtered(bool byStatus = true) {
        // The customer has to be in KUN before commonFilter runs, since the filter compares
        // KUN.KUNANSVAR. Without this read it would judge the row by the customer of an earlier
        // assignment.
        run.test = [this, byStatus] {
            rvforms::readRelated(customerRow());
            return commonFilter(s, byStatus) ? RowTest::Accepted : RowTest::Filtered;
        };
    }

    // The common before-print step: the customer (cleared when missing), the two responsible
    // persons' short names, the status text and whether the archive reference shows.
    void common() {
        rvforms::readRelated(customerRow());
        // Both names come through the one ANS buffer, the second lookup replacing the first
        // person. That is why the bands print these strings and not ANS fields.
        kundeAnsvarlig = shortName(KUN.KUNANSVAR);
        ansattNavn = shortName(OPP.OPPANSVAR);
        statusTxt = statusText(OPP.OPPSTATUS.clip());
        // This only records the state; showReference applies it to the controls, so it has to be
        // called after common() and before the band is printed.
        archived = OPP.OPPSTATUS.clip() == "F";
    }

    // The page heading of the lists: the firm, the title and today, the customer range with the
    // status choice and the district, the page number, and the grey box of column headings.
    Band& heading(const std::vector<std::pair<const char*, int>>& columns, const char* over = nullptr) {
        Band& h = report.pageHeader({500, 300, kWide, 1000});
        // The firm name is copied into the function when the heading is declared. The title,
        // status and district texts below are read through this when the heading is produced, so a
        // district name found later, in run.opened, still gets in.
        h.computed([f = s.FIRMA.clip()] { return f; }, {0, 0, 4000, 0}).bold();
        if (over) h.label(over, {3000, 0, 3000, 0}).size(12).bold();
        h.computed([this] { return title; }, {0, 220, 5000, 0}).bold();
        h.field(s.DAGENSDATO, kDate, {6300, 220, 1000, 0}).right();
        h.label("Kunde:", {0, 440, 0, 0}).bold();
        h.field(s.KundenrFra, "@n_6", {550, 440, 500, 0}).right();
        h.label(" - ", {1100, 440, 0, 0});
        h.field(s.KundenrTil, "@n_6", {1300, 440, 500, 0}).right();
        h.computed([this] { return statusPrompt; }, {2000, 440, 1300, 0}).bold();
        h.computed([this] { return vstatus; }, {3400, 440, 1000, 0});
        h.computed([this] { return disNavn; }, {4500, 440, 1700, 0});
        h.pageNumber({6300, 440, 1000, 0}).right();
        h.box({0, 700, kWide, 230}).fill(kGrey);
        // The column captions stand at 720, inside the grey box that spans 700 to 930. The x
        // values should match those used by customerLine and assignmentLines.
        for (const auto& [text, x] : columns) h.label(text, {x, 720, 0, 0}).bold();
        return h;
    }

    // The customer line: number, name and the customer's responsible person.
    void customerLine(Band& b, int y) {
        b.field(KUN.KUNDENUMMER, "@n_6", {0, y, 600, 0}).right();
        // Cuts the name to 30 characters at most. Starting at position 0, substr is valid for an
        // empty name too and gives an empty text.
        b.computed([] { return KUN.KUNDENAVN.clip().substr(0, 30); }, {1000, y, 2600, 0});
        b.computed([this] { return kundeAnsvarlig; }, {3700, y, 1200, 0});
    }

    // The assignment's two lines: number, name, responsible, dates, status; the keywords and, on
    // an archived assignment only, its archive reference.
    void assignmentLines(Band& b, int y) {
        b.field(OPP.OPPDRAGNR, kNumber, {0, y, 900, 0}).right();
        b.computed([] { return OPP.OPPDRAGTXT.clip().substr(0, 30); }, {1000, y, 2600, 0});
        b.computed([this] { return ansattNavn; }, {3700, y, 1200, 0});
        b.field(OPP.OPPSTART, kDate, {5000, y, 850, 0});
        b.field(OPP.OPPSLUTT, kDate, {5900, y, 850, 0});
        b.computed([this] { return statusTxt; }, {6800, y, 500, 0});
        // The second line lies 200 below the first, so the calling band needs room for both: with
        // y = 260 the keywords and the archive reference stand at 460.
        const int y2 = y + 200;
        b.label("Stikkord:", {1000, y2, 0, 0});
        b.field(OPP.OPPSTIKK1, "@s10", {1700, y2, 800, 0});
        b.field(OPP.OPPSTIKK2, "@s10", {2550, y2, 800, 0});
        b.field(OPP.OPPSTIKK3, "@s10", {3400, y2, 800, 0});
        auto& label = b.label("Arkivref.:", {5000, y2, 0, 0});
        auto& number = b.field(OPP.OPPARKIVNR, "@n_9", {5900, y2, 700, 0});
        // Keeps the addresses of the two controls so that showReference can switch them for each
        // row. They are used until the run ends, so the band must not be dropped before that.
        references.push_back({&label, &number});
    }
    std::vector<std::pair<rv::report::Control*, rv::report::Control*>> references;
    void showReference() {
        for (auto& [label, number] : references) {
            // Sets the state in both directions. After a row with status "A" has hidden the pair,
            // a following row with status "F" shows it again.
            label->hide(!archived);
            number->hide(!archived);
        }
    }

    // "Totalt antall i listen :" and NRTELL at the end.
    void countAtEnd() {
        Band& f = report.reportFooter(300);
        f.label("Totalt antall i listen :", {0, 80, 0, 0}).bold();
        f.field(NRTELL, "@n_6", {2200, 80, 600, 0}).right().bold();
    }

    // Starts the run with what has been declared so far. Bands, order, tables and callbacks have
    // to be in place before this call.
    void go() { rvforms::runReport(report, run); }
};

const std::vector<std::pair<const char*, int>> kListColumns = {{"Nr", 50}, {"Navn", 1000}, {"Ansvarlig", 3700},
                                                              {"Start", 5000}, {"Slutt", 5900}, {"Status", 6800}};

// "K" and "A": the customer heading at each change of customer, the two-line entry and a rule
// closing each customer.
void perCustomer(List& l, int order) {
    l.heading(kListColumns);
    // The group breaks when OPPDRKND differs from the row before, so the view's order decides how
    // often a customer is headed. Rows of customers 5, 5, 9, 5 give three headings, with customer
    // 5 headed twice.
    Group& customer = l.report.group(OPP.OPPDRKND);
    Band& head = customer.header(240);
    head.bold();
    l.customerLine(head, 20);
    customer.footer(80).line({0, 40, kWide, 0});
    Band& entry = l.report.detail(420);
    l.assignmentLines(entry, 0);
    l.countAtEnd();
    l.view.order(order);
    l.run.tables = {ANSKART, Distrikt, KUNKART, OPPDRAG};
    // The order of steps matters: common() fills the names and the archived flag, showReference()
    // uses the flag, and print then takes the values. The count rises for accepted rows, so the
    // footer shows the number of assignments printed.
    l.run.row = [&l, &entry] {
        l.common();
        l.showReference();
        l.NRTELL = l.NRTELL + 1;
        l.report.print(entry);
    };
    // The row function refers to the local entry, which works because the run is carried out
    // inside this call.
    l.go();
}

}  // namespace

// Choice and status are compared as separate codes. Choice "K" with status "A" gives true and with
// status "P" false; choice "A" matches none of the tests and reaches the final true, whatever the
// status.
bool statusKept(std::string_view choice, std::string_view status) {
    if (choice == "K") return status == "A";
    if (choice == "P") return status == "P";
    if (choice == "F") return status == "F";
    return true;
}

bool commonFilter(const Selection& s, bool byStatus) {
    const int32_t customer = OPP.OPPDRKND;
    // Ranges here include both ends: from 100 to 200 keeps customers 100 and 200 and drops 201. A
    // range whose start is above its end keeps nothing.
    if (customer < s.KundenrFra || customer > s.KundenrTil) return false;
    if (byStatus && !statusKept(s.STATUSOPPDRAG.clip(), OPP.OPPSTATUS.clip())) return false;
    // Reads the customer's responsible person from KUN, so the caller must have read the customer
    // of this very assignment. A missing customer is tested with its cleared number and passes
    // only when the range includes that number.
    if (KUN.KUNANSVAR < s.KunAnsvnrFra || KUN.KUNANSVAR > s.KunAnsvnrTil) return false;
    if (OPP.OPPANSVAR < s.OPDANSVNRFRA || OPP.OPPANSVAR > s.OPDANSVNRTIL) return false;
    // OPPSTART holds a day number, so the year is derived before comparing. With AarFra 2010 and
    // AarTil 2012, a start in 2010 or 2012 is kept and one in 2013 is not.
    const int year = rv::yearOf(static_cast<int32_t>(whole(OPP.OPPSTART.value())));
    if (year < s.AarFra || year > s.AarTil) return false;
    // The value 0 turns this test off, just as a blank district number turns off the next one.
    if (s.HGRPNR_DIVERSE != 0 && whole(OPP.OPPHGRPNR.value()) != s.HGRPNR_DIVERSE) return false;
    if (!s.DISTRIKT_NR.clip().empty() && OPP.DIS_NR.clip() != s.DISTRIKT_NR.clip()) return false;
    return true;
}

std::string statusText(std::string_view status) {
    if (status == "A") return "Aktiv";
    if (status == "P") return "Passiv";
    if (status == "F") return "Arkivert";
    return "";
}

void RAPOPPDRAGDIVERSE() {
    std::string choice;
    {
        // The lock covers the copying of the choice and is released at the end of this block, so
        // it is not held here while the chosen report runs.
        rv::RuntimeLock::Hold lock;
        choice = RAP.DIVRAP_OPPDRAG.clip();
    }
    static const std::pair<const char*, void (*)()> members[] = {
        {"O", RAPOPPDRAGUTSKRIFT}, {"K", RAPOPPDRAGPRKUNDE},  {"A", RAPOPPDRAGALFABETISK}, {"F", RAPOPPDRAGFRISTER},
        {"G", RAPOPPDRAGGRUPPE},   {"N", RAPOPPDRAGNUMMER},   {"X", RAPARKIVERTEARKIVNR},  {"W", RAPARKIVERTEALFABETISK},
    };
    // The comparison is exact and the codes are distinct, so at most one report runs and the order
    // of the table has no effect.
    for (const auto& [code, member] : members)
        if (choice == code) return member();
}

void RAPOPPDRAGPRKUNDE() {
    List l;
    l.filtered();
    // The constructor sets the total to the size of the whole OPPDRAG table, which does not fit a
    // view narrowed to a customer range. The total is emptied and a fixed estimate used in its
    // place.
    l.run.total = {};
    l.run.estimate = 2000;
    // The customer range as the view's condition too; the code filter tests it again.
    l.view.where("\"OPPDRKND\" >= ? AND \"OPPDRKND\" <= ?",
                 {int64_t{static_cast<int32_t>(l.s.KundenrFra)}, int64_t{static_cast<int32_t>(l.s.KundenrTil)}});
    perCustomer(l, OPPDRAG_Fields::OPPDRAG_KEY2);
}

void RAPOPPDRAGALFABETISK() {
    List l;
    l.filtered();
    perCustomer(l, OPPDRAG_Fields::OPPKORT_KEY);
}

void RAPOPPDRAGNUMMER() {
    List l;
    l.filtered();
    l.heading(kListColumns);
    Band& entry = l.report.detail(680);
    // The band stacks its parts by position: the rule at 30, the customer at 60, the assignment at
    // 260 and its keywords at 460, within a height of 680. Moving one part means moving those
    // below it.
    entry.line({0, 30, kWide, 0});
    l.customerLine(entry, 60);
    l.assignmentLines(entry, 260);
    l.countAtEnd();
    l.view.order(OPPDRAG_Fields::OPPDRAG_KEY);
    l.run.tables = {ANSKART, Distrikt, KUNKART, OPPDRAG};
    l.run.row = [&] {
        l.common();
        l.showReference();
        l.NRTELL = l.NRTELL + 1;
        l.report.print(entry);
    };
    l.go();
}

void RAPOPPDRAGGRUPPE() {
    List l;
    l.filtered();
    l.heading(kListColumns);
    l.report.pageFooter({500, 11200, kWide, 200}).pageNumber({6000, 0, 1300, 0}, "@pSide: <<<#p").right();

    Group& group = l.report.group(OPP.OPPHGRPNR);
    Band& head = group.header(320);
    head.font("Arial", 11).bold();
    head.line({0, 30, kWide, 0});
    head.field(HGR.HGRPNR, "@n4", {0, 70, 400, 0}).right();
    head.field(HGR.HGRPTEKST, "@s35", {600, 70, 4000, 0});

    Band& entry = l.report.detail(900);
    // This entry is laid out as in the number list, with a line of hours and amounts added at 680.
    // That is why the band is 900 high.
    entry.size(9);
    entry.line({0, 30, kWide, 0});
    l.customerLine(entry, 60);
    l.assignmentLines(entry, 260);
    entry.label("Timer :", {1000, 680, 0, 0});
    entry.field(l.OPPTIMER, "@n-13_`2", {1600, 680, 1000, 0}).right();
    entry.label("Ikke fakt :", {2900, 680, 0, 0});
    entry.field(l.IFAKTBEL, kAmount, {3700, 680, 1100, 0}).right();
    entry.label("Fakt :", {5000, 680, 0, 0});
    entry.field(l.FAKTBEL, kAmount, {5600, 680, 1100, 0}).right();

    // Lays out the same totals for two footers. The reset argument sets their scope: &group starts
    // them afresh for each main group, while a null pointer lets them run over the whole list.
    const auto sums = [&](Band& b, const Group* reset, int y) {
        b.label("Ikke Fakt", {3000, y, 0, 0});
        b.total(l.report.sum(l.IFAKTBEL, reset), kAmount, {3700, y, 1100, 0}).right();
        b.label("Fakt", {5000, y, 0, 0});
        b.total(l.report.sum(l.FAKTBEL, reset), kAmount, {5400, y, 1100, 0}).right();
        b.label("Ant", {6600, y, 0, 0});
        b.total(l.report.count(reset), "@n_6", {6900, y, 400, 0}).right();
    };
    Band& foot = group.footer(320);
    foot.bold();
    foot.line({0, 30, kWide, 0});
    foot.label("Totalt for :", {0, 80, 0, 0});
    foot.field(HGR.HGRPTEKST, "@s35", {900, 80, 2000, 0});
    sums(foot, &group, 80);
    Band& end = l.report.reportFooter(380);
    end.bold();
    end.line({0, 30, kWide, 0});
    end.label("Totalt for listen :", {0, 80, 0, 0});
    sums(end, nullptr, 80);
    end.line({0, 330, kWide, 0});

    l.view.order(OPPDRAG_Fields::OPPHGRPNR_KEY);
    l.run.tables = {ANSKART, Distrikt, KUNKART, OPDHGRP, OPPDRAG, TRAKART};
    const RelatedRow mainGroup{OPDHGRP, OPDHGRP_Fields::HGRPNR_KEY, [] { HGR.HGRPNR = OPP.OPPHGRPNR; }};
    l.run.row = [&] {
        // The group bands print from HGR, so the main group is read before anything is printed for
        // the assignment.
        rvforms::readRelated(mainGroup);
        l.common();
        l.showReference();
        // The assignment's transactions: one key range of TRAKART within this tick.
        rv::Dec hours, open, invoiced;
        // Kept as a value of its own, because the loop condition compares each transaction with it
        // to notice the end of this assignment's rows.
        const rv::Dec nr = OPP.OPPDRAGNR.value();
        // Clearing first removes what the last transaction left in the other key fields. With just
        // the assignment number set, the walk can begin at the start of its key range.
        TRAKART.clearRecord();
        TRA.TRAOPPDRAG = OPP.OPPDRAGNR;
        const bool read = rvforms::eachOf(TRAKART, TRAKART_Fields::KEY_OPPDRAG, "TRAKART", [&] { return TRA.TRAOPPDRAG.value() == nr; },
                                          [&] {
                                              // A nonzero TRAFANR puts the amount under invoiced.
                                              // Three rows of 100 with TRAFANR 0, 250 with TRAFANR
                                              // 7 and 40 of category "K" with TRAFANR 0 give open
                                              // 140 and invoiced 250; the "K" row adds its amount
                                              // but no hours.
                                              rv::Dec& amount = TRA.TRAFANR != 0 ? invoiced : open;
                                              amount = amount + TRA.TRABELOP.value();
                                              if (TRA.TRAKAT.clip() != "K") hours = hours + TRA.TRATIMER.value();
                                          });
        // When the transactions could not be read through, the assignment is neither printed nor
        // counted, so half-finished sums stay out of the list.
        if (!read) return;
        // The bands and the totals work on these List members and not on the locals above, so they
        // are set before print. Fresh locals for each row keep one assignment's sums out of the
        // next.
        l.OPPTIMER = hours;
        l.IFAKTBEL = open;
        l.FAKTBEL = invoiced;
        l.NRTELL = l.NRTELL + 1;
        l.report.print(entry);
    };
    l.go();
}

void RAPOPPDRAGUTSKRIFT() {
    List l;
    l.run.tableName = "ANSKART";
    // The customer range, the assignment's responsible range and the status choice only.
    l.run.test = [&l] {
        const Selection& s = l.s;
        const int32_t customer = OPP.OPPDRKND;
        // The test uses OPP fields alone, so no customer has to be read first. The start years,
        // the main group, the district and the customer's responsible person play no part in this
        // list.
        const bool kept = customer >= s.KundenrFra && customer <= s.KundenrTil && OPP.OPPANSVAR >= s.OPDANSVNRFRA &&
                          OPP.OPPANSVAR <= s.OPDANSVNRTIL && statusKept(s.STATUSOPPDRAG.clip(), OPP.OPPSTATUS.clip());
        return kept ? RowTest::Accepted : RowTest::Filtered;
    };
    Band& h = l.report.pageHeader({500, 300, kWide, 800});
    h.label("Utskrift av oppdrag pr.kunde", {0, 0, 0, 0}).font("Arial", 18).bold().italic();
    const std::pair<const char*, int> columns[] = {{"Oppdragnr :", 0},    {"Oppdragsnavn", 1000}, {"Kunde", 3700},
                                                   {"Status", 4700},      {"Sort./søk", 5400},    {"Ansvarlig", 6300}};
    for (const auto& [text, x] : columns) h.label(text, {x, 450, 0, 0}).bold();
    h.line({0, 680, kWide, 0});
    l.report.pageFooter({500, 11200, kWide, 200}).pageNumber({6000, 0, 1300, 0}).right();
    l.report.group(OPP.OPPDRKND).header(200);  // a blank gap before each new customer
    // The status column refers to this local string. It must live until go() returns and be set
    // before each print.
    std::string status;
    Band& line = l.report.detail(220);
    line.field(OPP.OPPDRAGNR, kNumber, {0, 0, 900, 0}).right();
    line.computed([] { return OPP.OPPDRAGTXT.clip().substr(0, 30); }, {1000, 0, 2600, 0});
    line.field(KUN.KUNDESORT, "@s10", {3700, 0, 950, 0});
    line.computed([&] { return status; }, {4700, 0, 650, 0});
    line.field(OPP.OPPKORT, "@s9", {5400, 0, 850, 0});
    line.field(ANS.ANSKORTNVN, "@s15", {6300, 0, 1000, 0});
    l.view.order(OPPDRAG_Fields::OPPDRAG_KEY);
    l.run.tables = {ANSKART, KUNKART, OPPDRAG};
    // The run is given these two related rows, the customer and the responsible person, so the
    // line can print KUN and ANS fields directly and the row function does no lookups.
    l.run.related = {customerRow(), {ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = OPP.OPPANSVAR; }}};
    l.run.row = [&] {
        const std::string st = OPP.OPPSTATUS.clip();
        // Differs from statusText: whatever is neither "A" nor "P" is shown as "Ferdig", a blank
        // status included.
        status = st == "A" ? "Aktiv" : st == "P" ? "Passiv" : "Ferdig";
        l.report.print(line);
    };
    l.go();
}

void RAPOPPDRAGFRISTER() {
    List l;
    // The common filter, then the deadline test: an own deadline not marked done, else the first
    // document (newest first) with a deadline not met; one key range of DOKFIL that stops there.
    const auto openDocument = [] { return DOK.FRISTDATO.value().toInt() != 0 && DOK.DATOUTFORT == 0; };
    l.run.test = [&] {
        rvforms::readRelated(customerRow());
        if (!commonFilter(l.s)) return RowTest::Filtered;
        // An own deadline that is still open settles the matter, and DOKFIL is not searched for
        // that assignment.
        if (!OPP.OPPFRIST.value().isZero() && OPP.OPPUTF == 0) return RowTest::Accepted;
        bool found = false;
        const rv::Dec nr = OPP.OPPDRAGNR.value();
        DOKFIL.clearRecord();
        DOK.OPPDRAG = OPP.OPPDRAGNR;
        // The loop condition turns false as soon as found is set, so one open document is enough.
        // A walk that ends without one leaves the row out.
        rvforms::eachOf(DOKFIL, DOKFIL_Fields::KeyOppdrag, "DOKFIL", [&] { return !found && DOK.OPPDRAG.value() == nr; },
                        [&] { found = openDocument(); });
        return found ? RowTest::Accepted : RowTest::Filtered;
    };
    l.heading({{"Nr", 50}, {"Navn", 1000}, {"Ansvarlig", 3700}, {"Frist", 5000}, {"Frist notat", 5900}}, "-- Oversikt frister --");
    // The assignment's block heads its documents: a group keyed by the assignment.
    Band& block = l.report.group(OPP.OPPDRAGNR).header(960);
    block.field(OPP.OPPDRAGNR, kNumber, {0, 500, 900, 0}).right();
    block.computed([] { return OPP.OPPDRAGTXT.clip().substr(0, 30); }, {1000, 500, 2600, 0});
    // Printed from the List, so the row function sets ansattNavn itself; it does not call
    // common().
    block.computed([&] { return l.ansattNavn; }, {3700, 500, 1200, 0});
    block.field(OPP.OPPFRIST, "@d6", {5000, 500, 900, 0});
    block.label("Dokumenter :", {1000, 720, 0, 0});
    Band& document = l.report.detail(220);
    document.field(DOK.BESKRIVELSE, "@s100", {1000, 0, 3900, 0});
    document.field(DOK.FRISTDATO, "@d6", {5000, 0, 900, 0});
    document.field(DOK.NOTAT, "@s35", {5900, 0, 1400, 0});
    Band& alone = l.report.detail(0);  // the block of an assignment due by its own deadline only
    l.view.order(OPPDRAG_Fields::OPPFRIST_KEY);
    l.run.tables = {ANSKART, DOKFIL, Distrikt, KUNKART, OPPDRAG};
    l.run.row = [&] {
        rvforms::readRelated(customerRow());
        l.ansattNavn = shortName(OPP.OPPANSVAR);
        int lines = 0;
        const rv::Dec nr = OPP.OPPDRAGNR.value();
        DOKFIL.clearRecord();
        DOK.OPPDRAG = OPP.OPPDRAGNR;
        // Unlike the test's search, this walk does not stop at a hit, since each open document
        // gets a line. Of three documents, one open, one carried out and one without a deadline,
        // the open one is printed and lines ends at 1.
        const bool read = rvforms::eachOf(DOKFIL, DOKFIL_Fields::KeyOppdrag, "DOKFIL", [&] { return DOK.OPPDRAG.value() == nr; }, [&] {
            if (!openDocument()) return;
            ++lines;
            l.report.print(document);
        });
        // An assignment accepted for its own deadline may have no open document. Printing the
        // empty band of height 0 brings out the group header, so its block still appears. After a
        // failed read this is not done.
        if (read && lines == 0) l.report.print(alone);
    };
    l.go();
}

namespace {

// "X" and "W": archived assignments only, each block once and a line per archive object under it
// (none: one line of captions).
void archived(List& l, int order, bool bySortName) {
    // The status choice is left out here because the next test admits archived assignments alone.
    // With the choice "K" applied as well, nothing could pass both.
    l.filtered(false);
    // A copy is taken before run.test is replaced. A new function calling l.run.test would call
    // itself without end.
    const auto test = l.run.test;
    // The status is checked first, so the customer is read just for archived assignments.
    l.run.test = [test] { return OPP.OPPSTATUS.clip() == "F" ? test() : RowTest::Filtered; };
    l.heading({{"Nr", 50}, {"Navn", 1000}, {"Ansvarlig", 3700}, {"Start", 5000}, {"Slutt", 5900}});
    l.report.pageFooter({500, 11200, kWide, 200}).pageNumber({6000, 0, 1300, 0}, bySortName ? "" : "@pSide : <<<#p").right();
    Band& block = l.report.group(OPP.OPPDRAGNR).header(900);
    block.line({0, 30, kWide, 0});
    {
        const int y = 70;
        block.label("Arkivref.:", {0, y, 0, 0}).bold();
        block.field(OPP.OPPARKIVNR, "@n_9", {700, y, 700, 0}).bold();
        // x moves the captions right when the sort name is shown. With it, x becomes 2800 and the
        // archive date starts at 5700; without it, x stays 1500 and the date starts at 4400.
        int x = 1500;
        if (bySortName) {
            block.label("Sort:", {x, y, 0, 0}).bold();
            block.field(OPP.OPPKORT, "@s9", {x + 400, y, 800, 0}).bold();
            x += 1300;
        }
        block.label("Arkivert av :", {x, y, 0, 0}).bold();
        block.computed([&l] { return l.arkivNavn.substr(0, 15); }, {x + 900, y, 1100, 0}).bold();
        block.label("Arkiv dato :", {x + 2100, y, 0, 0}).bold();
        block.field(OPP.OPPUTFD, kDate, {x + 2900, y, 850, 0}).bold();
    }
    l.customerLine(block, 280);
    block.field(OPP.OPPDRAGNR, kNumber, {0, 480, 900, 0}).right();
    block.computed([] { return OPP.OPPDRAGTXT.clip().substr(0, 30); }, {1000, 480, 2600, 0});
    block.computed([&l] { return l.ansattNavn; }, {3700, 480, 1200, 0});
    block.field(OPP.OPPSTART, kDate, {5000, 480, 850, 0});
    block.field(OPP.OPPSLUTT, kDate, {5900, 480, 850, 0});
    block.field(OPP.TXT2, "@s40", {1000, 680, 3500, 0});
    Band& object = l.report.detail(220);
    object.size(9);
    object.label("Arkiv:", {1000, 0, 0, 0});
    object.computed([] { return AOB.NAVN.clip().substr(0, 30); }, {1500, 0, 2300, 0});
    object.computed([] { return AOY.NAVN.clip().substr(0, 30); }, {3900, 0, 2000, 0});
    object.label("Lokasjon:", {5900, 0, 0, 0});
    object.field(AOB.LOKASJON, "@s20", {6550, 0, 750, 0});
    l.view.order(order);
    l.run.tables = {ANSKART, Arkobj, Arktype, Distrikt, KUNKART, OPPDRAG};
    const RelatedRow type{Arktype, Arktype_Fields::TypeKey, [] { AOY.TYPE = AOB.TYPE; }};
    // The type lookup is captured by value; its setter takes the type from whatever AOB row is
    // current when it runs.
    l.run.row = [&l, &object, type] {
        l.common();
        l.arkivNavn = shortName(OPP.OPPUTF);
        int lines = 0;
        const rv::Dec nr = OPP.OPPDRAGNR.value();
        Arkobj.clearRecord();
        AOB.OPPDRAGNR = OPP.OPPDRAGNR;
        const bool read = rvforms::eachOf(Arkobj, Arkobj_Fields::OppdragNrKey, "Arkobj", [&] { return AOB.OPPDRAGNR.value() == nr; }, [&] {
            // Has to follow the arrival of the archive object in AOB and come before print,
            // because the line shows both the object's name and its type's name.
            rvforms::readRelated(type);
            ++lines;
            l.report.print(object);
        });
        // Leaves when the objects could not be read through or when at least one line was printed.
        // What remains is an assignment without archive objects.
        if (!read || lines > 0) return;
        // The walk may have left another assignment's object in AOB, and AOY may still hold an
        // earlier type. Both are cleared so that the line shows its captions without foreign
        // values.
        Arkobj.clearRecord();
        Arktype.clearRecord();
        l.report.print(object);
    };
    l.go();
}

}  // namespace

void RAPARKIVERTEARKIVNR() {
    List l(" pr. ");
    // Added before archived() declares and runs the report, so the heading gets the full title.
    l.title += " i arkivnr.rekkef.";
    archived(l, OPPDRAG_Fields::OPPARKIVNR_KEY, false);
}

void RAPARKIVERTEALFABETISK() {
    List l(" pr. ");
    l.title += " i alfabet.rekkef.";  // ordered by responsible and short name
    archived(l, OPPDRAG_Fields::OPPKORT_KEY1, true);
}

}  // namespace rvrap
