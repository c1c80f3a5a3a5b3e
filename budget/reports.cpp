// The budget reports: the selection window, the budget list (format 1), and the basis and the four
// grouped reports (formats 2 to 5: by person and period, by person and customer, by customer and
// assignment, and against the registered time).

#include "budget/reports.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "budget/budget.h"
#include "budget/lookups.h"
#include "budget/model.h"
#include "budget/report_parts.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvbudget {

using namespace rvdb;
using rv::storage::Table;
using rv::ui::Container;
using rv::ui::Event;

// ---- the selection ------------------------------------------------------------------------------

bool BudgetSelection::isInternal(const rv::Dec& assignment) const {
    // The search needs `internal` in ascending order, which readInternal sees to; while the list
    // is empty every assignment counts as external.
    return std::binary_search(internal.begin(), internal.end(), assignment);
}

bool BudgetSelection::assignmentKind(const rv::Dec& assignment) const {
    // Assignment 0 passes before the list is consulted, so a line without an assignment stays in
    // under "E" and "I" too.
    if (IEOPP == "A" || assignment.isZero()) return true;
    // With IEOPP "E" an assignment in the list fails and one outside it passes; with "I" it is the
    // other way round.
    return isInternal(assignment) ? IEOPP != "E" : IEOPP != "I";
}

bool BudgetSelection::selects(const BudLin_Fields& l) const {
    // The type of BUV_ID differs between the line and the selection, so both are compared as
    // rv::Dec.
    if (rv::Dec(l.BUV_ID) != BUV_ID) return false;
    if (KUNAKTIVE == "1" && l.AKTIV != "1") return false;
    // A zero number in the selection means no filter on that field, here and in the two tests
    // below; it doesn't pick out lines whose own number is zero.
    if (ANS_ID != 0 && ANS_ID != l.ANS_ID) return false;
    if (KUN_ID != 0 && KUN_ID != l.KUN_ID) return false;
    if (!OPP_ID.isZero() && OPP_ID != rv::Dec(l.OPP_ID)) return false;
    // Year and period are compared as a pair, the period counting only in the first and last year.
    // For 10/2023 to 3/2024, 9/2023 and 4/2024 fall out while 12/2023 passes, although 12 is above
    // the end period 3.
    if (l.AAR < BAARFRA || l.AAR > BAARTIL || (l.AAR == BAARFRA && l.PERIODE < BPERIODEFRA) ||
        (l.AAR == BAARTIL && l.PERIODE > BPERIODETIL))
        return false;
    return assignmentKind(rv::Dec(l.OPP_ID));
}

// Fills the list that isInternal searches. It moves the position and record of OPPDRAG, so a
// caller in the middle of reading that table would lose its place.
void BudgetSelection::readInternal() {
    internal.clear();
    Table& t = OPPDRAG.table();
    t.clearRecord();
    // The key is seeded on an otherwise cleared record, so reading starts at the first row of
    // customer 99999; the loop ends at the first row of another customer or at any read error.
    OPP.OPPDRKND = 99999;
    t.setFrom(OPPDRAG_Fields::OPPDRAG_KEY2);
    while (t.next() == 0 && OPP.OPPDRKND == 99999) internal.push_back(rv::Dec(OPP.OPPDRAGNR));
    // The rows come in the order of OPPDRAG_KEY2, which isn't relied on to be that of the
    // assignment number, so the list is sorted for the binary search.
    std::sort(internal.begin(), internal.end());
}

namespace {

// The one selection that the window edits and the reports read. RAPBULWIN resets it before and
// after each run, and since it is per thread, a report has to run on the thread of its window.
thread_local BudgetSelection selection;

// Decides whether a transaction of this kind is added to the registered time. The four switches
// govern V, M, O and F; K, A, S and R are left out whatever the switches say, and any other kind,
// a blank one included, counts.
bool kindCounts(const BudgetSelection& s, const std::string& kind) {
    if (kind == "V") return s.USE_V == 1;
    if (kind == "M") return s.USE_M == 1;
    if (kind == "O") return s.USE_O == 1;
    if (kind == "F") return s.USE_F == 1;
    return kind != "K" && kind != "A" && kind != "S" && kind != "R";
}

// The available hours by person, year and period, and the registered time by year, period,
// person, customer and assignment: ordered maps, so that finding, adding and taking away one costs
// a look-up among them and not a move of all those after it (the sums of a year's transactions
// are tens of thousands).
using AvailableKey = std::tuple<long, int, int>;
using ActualKey = std::tuple<int, int, long, long, rv::Dec>;
// Only one of the two is added up in a run: hours for a version of type "A", amount for the
// others. The other stays zero.
struct Registered {
    rv::Dec hours, amount;
};

}  // namespace

// ---- the basis ----------------------------------------------------------------------------------

std::vector<BasisRow> budgetBasis(const BudgetSelection& s) {
    // Type "A" budgets are measured in hours and the rest in amounts; this choice decides which
    // figures are gathered at all.
    const bool quantities = s.BUV_TYPE == "A";
    // Both maps are filled first and then emptied by the lines, each entry being erased once a
    // line has taken it. That keeps a figure from being counted twice in the sums.
    std::map<AvailableKey, rv::Dec> available;
    std::map<ActualKey, Registered> actual;

    // The available hours of the years, every person, by the counted categories.
    Table& d = DisTim.table();
    d.clearRecord();
    // Only the year is seeded, so whole years are read even when the range starts mid-year. Hours
    // of periods outside the range do no harm, as no selected line asks for them.
    DTI.AAR = s.BAARFRA;
    d.setFrom(DisTim_Fields::AAR_Key);
    // The order must follow the categories 10, 20, 30 and 40, since the category picks its switch
    // by position.
    const int flags[] = {s.USE_V, s.USE_M, s.USE_O, s.USE_F};
    while (d.next() == 0 && DTI.AAR <= s.BAARTIL) {
        // Category 30 gives 30 / 10 - 1 = 2, which is USE_O. Categories that aren't one of the
        // four, such as 35 or 50, have no switch and are always added.
        if (DTI.KAT % 10 == 0 && DTI.KAT >= 10 && DTI.KAT <= 40 && flags[DTI.KAT / 10 - 1] != 1) continue;
        const rv::Decimal<9, 2>* months[] = {&DTI.ANT1, &DTI.ANT2, &DTI.ANT3, &DTI.ANT4, &DTI.ANT5,  &DTI.ANT6,
                                             &DTI.ANT7, &DTI.ANT8, &DTI.ANT9, &DTI.ANT10, &DTI.ANT11, &DTI.ANT12};
        // There are twelve month columns while the range allows period 13, so lines in period 13
        // find no available hours.
        for (int p = 1; p <= 12; ++p) {
            // A new entry starts at zero, and the rows of several categories for the same person
            // and year add up in it.
            available[AvailableKey{DTI.ANS, DTI.AAR, p}] += rv::Dec(*months[p - 1]);
        }
    }

    // The registered time of the range.
    if (s.RNRSELECTED == 5) {
        Table& t = TRA_Oppslag.table();
        t.clearRecord();
        // Year and period are both seeded here, so the pass begins at the first period of the
        // range and not at the start of the year.
        TRA1.TRAAAR = s.BAARFRA;
        TRA1.TRAPERIODE = s.BPERIODEFRA;
        // The transactions decode the fields the sums look at alone.
        rv::storage::View v(t);
        // A field used in the loop below must also be named in reads, or it won't be decoded for
        // the row.
        v.order(TRAKART_Fields::DATO_KEY)
            .reads({"TRAAAR", "TRAPERIODE", "TRAANSATTNR", "TRAKUNDE", "TRAOPPDRAG", "TRAKAT", "TRATIMER", "TRABELOP"});
        v.setFrom();
        v.readAhead(1000);
        while (v.next() == 0) {
            // Leaving the loop at the first row past the end relies on the view's order running by
            // year and then period; with another order this would have to skip rows instead.
            if (TRA1.TRAAAR > s.BAARTIL || (TRA1.TRAAAR == s.BAARTIL && TRA1.TRAPERIODE > s.BPERIODETIL)) break;
            // These are the same filters as in BudgetSelection::selects, with zero again meaning
            // all. Transactions have no version or active mark to test, so selects itself can't be
            // used; a change to one filter belongs in both places.
            if ((s.ANS_ID != 0 && s.ANS_ID != TRA1.TRAANSATTNR) || (s.KUN_ID != 0 && s.KUN_ID != TRA1.TRAKUNDE) ||
                (!s.OPP_ID.isZero() && s.OPP_ID != rv::Dec(TRA1.TRAOPPDRAG)))
                continue;
            // The switches also apply in format 5, where the window hides them, so the values they
            // were left with decide which kinds are counted.
            if (!s.assignmentKind(rv::Dec(TRA1.TRAOPPDRAG)) || !kindCounts(s, TRA1.TRAKAT.clip())) continue;
            // The key holds everything a budget line is matched on, so all transactions of one
            // combination end in a single entry.
            Registered& r = actual[ActualKey{static_cast<int>(TRA1.TRAAAR), TRA1.TRAPERIODE, TRA1.TRAANSATTNR, TRA1.TRAKUNDE,
                                             rv::Dec(TRA1.TRAOPPDRAG)}];
            if (quantities) r.hours += rv::Dec(TRA1.TRATIMER);
            else r.amount += rv::Dec(TRA1.TRABELOP);
        }
        v.readAhead(0);
    }

    // The lines, each with the available hours of its person and period (the first line met takes
    // them) and the registered time of its combination.
    std::vector<BasisRow> rows;
    Table& b = BudLin.table();
    // The whole table is read and selects does the filtering, so the rows arrive in no order that
    // matters here; the sort at the end sets it.
    b.set();
    b.readAhead(1000);
    while (b.next() == 0) {
        if (!s.selects(BUL)) continue;
        // The line is copied, since BUL is overwritten by the next read.
        BasisRow row{BUL, {}, {}, {}};
        if (quantities) {
            // Say a person has 150 available hours in a period and two lines of 100 and 40. The
            // first row gets 150 and the second 0, so the group sums to 150 available, 140
            // budgeted and a rest of 50 - 40 = 10.
            if (auto a = available.find(AvailableKey{BUL.ANS_ID, BUL.AAR, BUL.PERIODE}); a != available.end()) {
                row.available = a->second;
                available.erase(a);
            }
        }
        if (s.RNRSELECTED == 5) {
            // Lines that share year, period, person, customer and assignment take the registered
            // time once, on the first of them, and the difference of the group still comes out
            // right.
            if (auto a = actual.find(ActualKey{BUL.AAR, BUL.PERIODE, BUL.ANS_ID, BUL.KUN_ID, rv::Dec(BUL.OPP_ID)}); a != actual.end()) {
                row.hours = a->second.hours;
                row.amount = a->second.amount;
                actual.erase(a);
            }
        }
        rows.push_back(row);
    }
    b.readAhead(0);
    // What is left is time registered without a budget line. Each entry becomes a row with a zero
    // budget, so its difference is the negative of the registered figure. Outside format 5 the map
    // is empty and nothing is added.
    for (const auto& [k, a] : actual) {
        BasisRow row;
        row.line.AAR = std::get<0>(k);
        row.line.PERIODE = std::get<1>(k);
        row.line.ANS_ID = std::get<2>(k);
        row.line.KUN_ID = std::get<3>(k);
        row.line.OPP_ID = std::get<4>(k);
        // The row is marked active so that it prints with the same mark as an active budget line.
        row.line.AKTIV = "1";
        row.hours = a.hours;
        row.amount = a.amount;
        rows.push_back(row);
    }

    using Key = std::array<int64_t, 5>;
    // Arrays compare element by element, so the first number weighs most. The order has to agree
    // with the groups in printBasis: were they to differ, a group would break and start again
    // several times in the report.
    auto key = [&](const BasisRow& r) {
        const BudLin_Fields& l = r.line;
        const int64_t person = l.ANS_ID, customer = l.KUN_ID, assignment = rv::Dec(l.OPP_ID).toInt(), year = l.AAR, period = l.PERIODE;
        if (s.RNRSELECTED == 2) return Key{person, year, period, customer, assignment};
        if (s.RNRSELECTED == 3) return Key{person, customer, assignment, year, period};
        // Formats 4 and 5 share this order and differ only in the columns they print.
        return Key{customer, assignment, person, year, period};
    };
    // Being stable, the sort leaves lines with equal keys in the order they were read.
    std::stable_sort(rows.begin(), rows.end(), [&](const BasisRow& a, const BasisRow& b2) { return key(a) < key(b2); });
    return rows;
}

namespace {

constexpr int kGrey = 0xC0C0C0;
constexpr const char* kFigure = "@n-15`2B";
constexpr const char* kMark = "√";

// The whole year 2024 gives "Periode 1/2024 - 13/2024".
std::string periodRange(const BudgetSelection& s) {
    return "Periode " + std::to_string(s.BPERIODEFRA) + "/" + std::to_string(s.BAARFRA) + " - " + std::to_string(s.BPERIODETIL) + "/" +
           std::to_string(s.BAARTIL);
}

std::string numbered(const rv::Dec& number, const std::string& name) {
    std::string t = number.toString() + " " + name;
    // Trailing blanks go, so a number without a name prints as "12" and not "12 ". The number
    // always leaves at least one character to keep.
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

}  // namespace

void datedPageFooter(rv::report::Report& r, int x, int y, int width) {
    auto& f = r.pageFooter({x, y, width, 219});
    f.label("Dato:", {0, 0, 400, 180}).size(8);
    // Date and time are computed through functions, so they are taken when the footer is produced
    // and not when the report is laid out.
    f.computed([] { return rv::format(rv::today(), "@d6."); }, {400, 0, 900, 180}).size(8);
    f.label("Tid:", {1400, 0, 300, 180}).size(8);
    f.computed([] { return rv::format(rv::clockNow(), "@t1"); }, {1700, 0, 700, 180}).size(8);
    f.pageNumber({width - 1046, 0, 1046, 180}).size(8).right();
}

rv::report::RunOptions runOptions(int estimate, int perTick, const std::string& cancel, const std::string& cancelTip) {
    rv::report::RunOptions o;
    o.caption = "Genererer rapport";
    // The estimate is kept at 1 or more, so the progress never counts against zero rows.
    o.estimate = std::max(estimate, 1);
    o.perTick = perTick;
    o.cancel = cancel;
    o.cancelTip = cancelTip;
    return o;
}

// ---- format 1 -----------------------------------------------------------------------------------

void RAPBUL1() {
    // Format 1 needs no available or registered figures, so it feeds the report straight from
    // BudLin and skips budgetBasis.
    const BudgetSelection& s = selection;
    rvint::TableUse use{BudLin, BudVer};
    if (!use.ok()) return;
    BudVer.table().clearRecord();
    BUV.ID = s.BUV_ID;
    // If the version isn't found the record is cleared, so that the header doesn't show text left
    // over from another row.
    if (BudVer.table().get(BudVer_Fields::BUV_IDKey) != 0) BudVer.table().clearRecord();
    const bool quantities = s.BUV_TYPE == "A";
    const std::string word = assignmentWord();
    // The detail fields and the sum are bound to these two variables. They must be set before each
    // r.print and must outlive the preview run.
    rv::Dec figure;
    std::string mark;

    rv::report::Report r;
    r.title("BUDSJETTLISTE");
    r.font({"Arial", 10}).area({323, 1300, 7646, 9650});
    auto& head = r.pageHeader({323, 208, 7646, 1050});
    head.label("BUDSJETTLISTE", {0, 0, 3000, 219}).bold();
    head.label("Budsjett", {0, 250, 800, 180}).bold();
    head.computed([] { return BUV.TEKST.clip(); }, {800, 250, 3500, 180});
    // The person and assignment headings appear only when the report is limited to one of them.
    head.label("Ansatt:", {0, 440, 800, 180}).hide(s.ANS_ID == 0);
    head.computed([&s] { return std::to_string(s.ANS_ID); }, {800, 440, 1000, 180}).hide(s.ANS_ID == 0);
    head.label(word + ":", {2000, 440, 1000, 180}).hide(s.OPP_ID.isZero());
    head.computed([&s] { return s.OPP_ID.toString(); }, {3000, 440, 1200, 180}).hide(s.OPP_ID.isZero());
    head.computed([&s] { return periodRange(s); }, {4500, 250, 3146, 180}).right();
    head.box({0, 800, 7646, 220}).fill(kGrey);
    head.label("Aktiv", {0, 820, 400, 180});
    head.label("År", {450, 820, 400, 180}).right();
    head.label("Per", {900, 820, 300, 180}).right();
    head.label("Person", {1250, 820, 550, 180}).right();
    head.label(word, {1850, 820, 900, 180}).right();
    head.label(quantities ? "Antall" : "Beløp", {2800, 820, 1000, 180}).right();
    head.label("Tekst", {3900, 820, 1600, 180});
    head.label("Registrert", {5550, 820, 1000, 180}).right();
    head.label("Endret", {6600, 820, 1000, 180}).right();

    auto& line = r.detail(200);
    line.field(mark, "@s1", {100, 0, 300, 180});
    line.field(BUL.AAR, "@n_4B", {450, 0, 400, 180}).right();
    line.field(BUL.PERIODE, "@n_2B", {900, 0, 300, 180}).right();
    line.field(BUL.ANS_ID, "@n_6B", {1250, 0, 550, 180}).right();
    line.field(BUL.OPP_ID, "@n_11B", {1850, 0, 900, 180}).right();
    line.field(figure, kFigure, {2800, 0, 1000, 180}).right();
    line.field(BUL.TEKST, "@s20", {3900, 0, 1600, 180});
    line.field(BUL.REGDATO, "@d6.B", {5550, 0, 1000, 180}).right();
    line.field(BUL.ENDRETDATO, "@d6.B", {6600, 0, 1000, 180}).right();
    // A band of no height, printed instead of the line when only sums are wanted: the row still
    // passes through r.print and reaches the total, but takes no space.
    auto& silent = r.detail(0);
    auto& total = r.sum(figure);
    auto& foot = r.reportFooter(300);
    foot.label("Sum:", {1850, 40, 900, 180}).bold();
    foot.total(total, kFigure, {2800, 40, 1000, 180}).right().bold();
    foot.line({0, 250, 7646, 0});
    datedPageFooter(r, 323, 11031, 7646);

    rv::storage::View view(BudLin.table());
    view.order(BudLin_Fields::BUL_DatoKey);
    // The condition narrows the read to the one version; the remaining rules are left to selects
    // in feed.accept.
    view.where("\"BUV_ID\" = ?", {s.BUV_ID.toInt()});
    if (view.set() != 0) {
        rvint::STANDARDWARNING(36);
        return;
    }
    view.readAhead(500);
    rv::report::RecordFeed feed;
    feed.read = [&] { return view.next(); };
    feed.accept = [&s] { return s.selects(BUL); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "BudLin"); };
    // Runs for accepted rows only. The figure and mark are filled first, because r.print reads
    // them from the bound variables.
    feed.print = [&] {
        figure = quantities ? rv::Dec(BUL.ANTALL) : rv::Dec(BUL.BELOP);
        mark = BUL.AKTIV == "1" ? kMark : "";
        r.print(s.VISKUNSUM == 1 ? silent : line);
    };
    rv::report::runPreviewed(r, feed, runOptions(500, 25));
    view.readAhead(0);
}

// ---- formats 2 to 5 -----------------------------------------------------------------------------

namespace {

// One row of the basis as the grouped reports print it.
struct Printed {
    std::string mark, personName, personText, customerText, assignmentText, lineText;
    rv::Dec budget, actual, difference, available, rest;
    // The groups break on these numbers and not on the texts, so two persons or customers of the
    // same name stay apart.
    long person = 0, customer = 0;
    rv::Dec assignment;
    int year = 0, period = 0;
};

void printBasis(const BudgetSelection& s, const std::vector<BasisRow>& rows) {
    // With nothing selected no report is built and no preview opens.
    if (rows.empty()) return;
    const int format = s.RNRSELECTED;
    const bool quantities = s.BUV_TYPE == "A";
    const bool byPerson = format == 2 || format == 3;
    const std::string typeText = quantities ? "Antall" : "Beløp";
    // The single row that fields, sums, group keys and captions all look at. The feed refills it
    // for each row, so everything below holds references to it and it has to live until the
    // preview has been run.
    Printed p;
    // The counted categories are named in the header for hours only; for amounts the field stays
    // empty.
    std::string vmof = quantities ? s.VMOF_TXT : std::string();

    rv::report::Report r;
    r.title(s.RTXTSELECTED);
    r.font({"Arial", 10}).area({323, 1300, 7646, 9650});
    auto& head = r.pageHeader({323, 208, 7646, 1050});
    head.label(s.RTXTSELECTED, {0, 0, 4500, 219}).bold();
    if (byPerson) head.field(vmof, "@s35", {4500, 0, 3146, 180}).right();
    else head.label(typeText, {4500, 0, 3146, 180}).right();
    head.label("Kun aktive linjer", {0, 250, 2000, 180}).hide(s.KUNAKTIVE != "1");
    head.label("Budsjett", {0, 440, 800, 180}).bold();
    head.label(s.BUDVERTEKST, {800, 440, 3500, 180});
    head.label(periodRange(s), {4500, 440, 3146, 180}).right();
    head.box({0, 800, 7646, 220}).fill(kGrey);
    head.label("Aktiv", {0, 820, 400, 180}).hide(s.VISKUNSUM == 1);
    // The three figure columns are shared by the header, the detail line and the footers, so they
    // move together.
    constexpr int kF1 = 4500, kF2 = 5550, kF3 = 6600, kW = 1000;
    if (format == 5) {
        head.label("Budsjett", {kF1, 820, kW, 180}).right();
        head.label("Medgått tid", {kF2, 820, kW, 180}).right();
        head.label("Differanse", {kF3, 820, kW, 180}).right();
    } else if (format == 4) {
        head.label(typeText, {kF1, 820, kW, 180}).right();
    } else {
        head.label(typeText, {kF1, 820, kW, 180}).right();
        // Available hours and the rest have no meaning for a budget in amounts, so these headings
        // go, as do their totals in the footers.
        head.label("Disp.", {kF2, 820, kW, 180}).right().hide(!quantities);
        head.label("Rest", {kF3, 820, kW, 180}).right().hide(!quantities);
    }

    // The groups, from the outside in, each with its footer's totals.
    struct Level {
        rv::report::Group* group;
        std::function<std::string()> caption;
        // Tells whether the available hours may be summed at this level. They belong to a person
        // and period and sit on whichever line was met first, so below the person, by customer or
        // assignment, the sum would say nothing.
        bool withAvailable;
        int size;
        bool bold;
    };
    std::vector<Level> levels;
    // Builds the function that gives a group its key. The depth and format are copied into it,
    // because it is called long after keyOf has returned, while the row is read by reference.
    auto keyOf = [&p](int depth, int format) {
        return [&p, depth, format] {
            std::string k;
            // The positions are 0 person, 1 customer, 2 assignment and 3 year with period; the
            // table below refers to them by these numbers and must follow the sort in budgetBasis.
            const std::string parts[] = {std::to_string(p.person), std::to_string(p.customer), p.assignment.toString(),
                                         std::to_string(p.year) + "/" + std::to_string(p.period)};
            // The parts of the format's groups, outermost first.
            static const int orders[6][3] = {{}, {}, {0, 3, 3}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}};
            // The key includes the outer parts, so an inner group also breaks when only the outer
            // one changes: in format 3, "7|12|" is followed by "8|12|" for the next person with
            // the same customer. The bar keeps 1 and 23 apart from 12 and 3.
            for (int i = 0; i <= depth; ++i) k += parts[orders[format][i]] + "|";
            return k;
        };
    };
    if (byPerson) {
        auto& person = r.group(keyOf(0, format));
        person.header(220).computed([&p] { return p.personName; }, {0, 20, 4000, 190}).bold();
        levels.push_back({&person, [&p] { return p.personName; }, true, 10, true});
        if (format == 2) {
            auto& period = r.group(keyOf(1, format));  // the year and the period: one period of two years stays apart
            // Format 2 groups by person and period, exactly what available hours are kept by, so
            // both levels can show them.
            levels.push_back({&period, [&p] { return std::to_string(p.period) + "/" + std::to_string(p.year); }, true, 10, false});
        } else {
            auto& customer = r.group(keyOf(1, format));
            levels.push_back({&customer, [&p] { return p.customerText; }, false, 10, false});
            auto& assignment = r.group(keyOf(2, format));
            levels.push_back({&assignment, [&p] { return p.assignmentText; }, false, 10, false});
        }
    } else {
        auto& customer = r.group(keyOf(0, format));
        customer.header(220).computed([&p] { return p.customerText; }, {0, 20, 5000, 190}).bold();
        levels.push_back({&customer, [&p] { return p.customerText; }, false, 10, false});
        auto& assignment = r.group(keyOf(1, format));
        levels.push_back({&assignment, [&p] { return p.assignmentText; }, false, 10, false});
        auto& person = r.group(keyOf(2, format));
        levels.push_back({&person, [&p] { return p.personName; }, false, 8, true});
    }

    // Adds the totals of one footer. The group passed as `reset` is where the sums start afresh;
    // null makes them run through the whole report.
    auto figures = [&](rv::report::Band& band, const rv::report::Group* reset, bool withAvailable, int size, bool bold) {
        auto put = [&](const rv::report::Total& t, int x, const char* picture) {
            auto& c = band.total(t, picture, {x, 20, kW, 180}).right().size(size);
            if (bold) c.bold();
        };
        put(r.sum(p.budget, reset), kF1, kFigure);
        if (format == 5) {
            put(r.sum(p.actual, reset), kF2, kFigure);
            put(r.sum(p.difference, reset), kF3, kFigure);
        } else if (byPerson && withAvailable && quantities) {
            // The grand total asks for available hours in every format, so the test on byPerson is
            // what keeps them out of format 4.
            put(r.sum(p.available, reset), kF2, kFigure);
            put(r.sum(p.rest, reset), kF3, kFigure);
        }
    };
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        const bool outermost = i == 0;
        // The outermost footer of formats 4 and 5 is taller to make room for the rule drawn at
        // 260.
        auto& foot = l.group->footer(outermost && !byPerson ? 300 : 240);
        if (format == 2 && i == 1) {
            foot.label("Sum periode", {400, 20, 1200, 180}).size(l.size);
        } else {
            foot.label("Sum", {400, 20, 500, 180}).size(l.size).bold(l.bold);
        }
        // The caption starts further right in the period footer, as "Sum periode" is longer than
        // "Sum".
        foot.computed(l.caption, {format == 2 && i == 1 ? 1600 : 900, 20, 3500, 180}).size(l.size).bold(l.bold);
        figures(foot, l.group, l.withAvailable, l.size, l.bold);
        if (outermost && !byPerson) foot.line({0, 260, 7646, 0});
    }
    auto& total = r.reportFooter(300);
    total.label("Totalt", {400, 20, 1000, 180}).bold();
    figures(total, nullptr, true, 10, true);

    // The line shows no available hours or rest: these are on one arbitrary line of the period and
    // only make sense in the sums.
    auto& line = r.detail(180).size(8);
    line.field(p.mark, "@s1", {100, 0, 300, 170});
    line.field(p.lineText, "@s120", {400, 0, 4050, 170});
    line.field(p.budget, kFigure, {kF1, 0, kW, 170}).right();
    if (format == 5) {
        line.field(p.actual, kFigure, {kF2, 0, kW, 170}).right();
        line.field(p.difference, kFigure, {kF3, 0, kW, 170}).right();
    }
    auto& silent = r.detail(0);
    datedPageFooter(r, 323, 11031, 7646);

    rvint::TableUse use{Tansatt, Kun_oppslag, Oppdrag_Vis};
    size_t next = 0;
    rv::report::RecordFeed feed;
    // Reading only tells whether a row is left. The position moves in feed.print, which has to
    // take exactly one row per call or the run wouldn't end.
    feed.read = [&] { return next < rows.size() ? 0 : rv::err::RecordNotAvailable; };
    feed.print = [&] {
        const BasisRow& row = rows[next++];
        const BudLin_Fields& l = row.line;
        Tansatt.table().clearRecord();
        TAN.ANSATTNR = l.ANS_ID;
        // When the person isn't found the record is cleared and the number put back, so the row
        // prints with its number and a blank name and not with the previous person's name.
        // Customer and assignment below follow the same pattern.
        if (Tansatt.table().get(ANSKART_Fields::ANSATT_KEY) != 0) {
            Tansatt.table().clearRecord();
            TAN.ANSATTNR = l.ANS_ID;
        }
        Kun_oppslag.table().clearRecord();
        KUN1.KUNDENUMMER = l.KUN_ID;
        if (Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) != 0) {
            Kun_oppslag.table().clearRecord();
            KUN1.KUNDENUMMER = l.KUN_ID;
        }
        Oppdrag_Vis.table().clearRecord();
        OPP1.OPPDRAGNR = l.OPP_ID;
        if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) != 0) {
            Oppdrag_Vis.table().clearRecord();
            OPP1.OPPDRAGNR = l.OPP_ID;
        }
        // The numbers come from the basis row and not from the looked-up records, so grouping
        // doesn't depend on whether the look-ups succeed.
        p.person = l.ANS_ID;
        p.customer = l.KUN_ID;
        p.assignment = rv::Dec(l.OPP_ID);
        p.year = l.AAR;
        p.period = l.PERIODE;
        p.mark = l.AKTIV == "1" ? kMark : "";
        p.personName = TAN.ANSATTNAVN.clip();
        p.personText = numbered(rv::Dec(TAN.ANSATTNR), p.personName);
        p.customerText = numbered(rv::Dec(KUN1.KUNDENUMMER), KUN1.KUNDENAVN.clip());
        p.assignmentText = numbered(rv::Dec(OPP1.OPPDRAGNR), OPP1.OPPDRAGTXT.clip());
        const std::string periodText = "Periode " + std::to_string(p.period) + "/" + std::to_string(p.year);
        // The text leaves out what the group already tells: the period in format 2 and, in formats
        // 4 and 5, the customer.
        if (format == 2) p.lineText = p.customerText + " / " + p.assignmentText;
        else if (format == 3) p.lineText = periodText + " - " + p.customerText + " / " + p.assignmentText;
        else p.lineText = periodText + " - " + p.personText + " / " + p.assignmentText;
        p.budget = quantities ? rv::Dec(l.ANTALL) : rv::Dec(l.BELOP);
        p.actual = quantities ? row.hours : row.amount;
        p.difference = p.budget - p.actual;
        p.available = quantities ? row.available : rv::Dec(0);
        // On lines that got no available hours this is negative, such as 0 - 40 = -40; the group
        // sum sets it right against the line that carries them all.
        p.rest = quantities ? p.available - p.budget : rv::Dec(0);
        r.print(s.VISKUNSUM == 1 ? silent : line);
    };
    // The number of rows is known here, so the progress counts against it exactly, one row a tick.
    rv::report::runPreviewed(r, feed, runOptions(static_cast<int>(rows.size()), 1));
}

}  // namespace

// Gathers all the rows before anything is printed, as sorting and the leftover registered time
// need the complete set.
void RAPBULGRUNNLAG() {
    const BudgetSelection& s = selection;
    rvint::TableUse use{BudLin, DisTim, TRA_Oppslag};
    if (!use.ok()) return;
    std::vector<BasisRow> rows;
    {
        rv::ui::Window wait("Budsjettrapport");
        wait.prompt("Danner rapportgrunnlag.");
        wait.prompt("Vennligst vent...");
        wait.open();
        rv::ui::BusyCursor busy;
        rows = budgetBasis(s);
        wait.close();
    }
    printBasis(s, rows);
}

// ---- the window ---------------------------------------------------------------------------------

namespace {

// Goes through the kinds backwards and puts each name in front, so the text comes out in the
// window's order. With F off and the others on it grows from "Overtid" to "Mertid, Overtid" to
// "Vanlig tid, Mertid, Overtid".
std::string kindsText(const BudgetSelection& s) {
    std::string t;
    const std::pair<int, const char*> kinds[] = {{s.USE_F, "Ferie"}, {s.USE_O, "Overtid"}, {s.USE_M, "Mertid"}, {s.USE_V, "Vanlig tid"}};
    for (const auto& [flag, name] : kinds) {
        if (flag != 1) continue;
        t = t.empty() ? std::string(name) : std::string(name) + ", " + t;
    }
    return t.empty() ? "Ingen disponible timer" : t;
}

struct ReportWindow {
    // The controls edit the shared selection directly, so the reports see a change without any
    // copying back.
    BudgetSelection& s = selection;
    // The drop lists write the chosen row's value here as text; chooseVersion and chooseFormat
    // turn it into the numbers in the selection.
    std::string versionChoice, formatChoice = "1";
    std::vector<std::string> formats;
    // Declared ahead of the look-ups, so that it is destroyed after them, as they are built on its
    // containers. The plain pointers below point to its controls and are of use only while it
    // exists.
    std::unique_ptr<rv::ui::Window> w;
    rv::ui::DropList *versions = nullptr, *formatList = nullptr;
    rv::ui::Field* yearFrom = nullptr;
    rv::ui::Control *personPrompt = nullptr, *customerPrompt = nullptr;
    Container *assignmentGroup = nullptr, *kinds = nullptr;
    std::unique_ptr<NumberLookup> person, customer, assignment;
    rv::ui::Button *ok = nullptr, *cancel = nullptr;

    void declare() {
        const std::string customerW = customerWord(), assignmentW = assignmentWord();
        // The order is the format number: the first name is format 1. chooseFormat and the values
        // of the drop list both count on it.
        formats = {"Budsjettliste", "Person/periode/" + assignmentW, "Person/" + customerW + "/" + assignmentW + "/periode",
                   customerW + "/" + assignmentW + "/Person/periode", customerW + "/" + assignmentW + "/Person/periode - medgått tid"};
        w = std::make_unique<rv::ui::Window>("Budsjettrapporter");
        w->prompt("Budsjett:");
        versions = &w->dropList(versionChoice);
        w->prompt("Rapportformat:");
        formatList = &w->dropList(formatChoice);
        for (size_t i = 0; i < formats.size(); ++i) formatList->row({formats[i]}, std::to_string(i + 1));
        w->check("Kun sumlinjer", s.VISKUNSUM).values("1", "0");
        w->check("Kun aktive budsjettlinjer", s.KUNAKTIVE).values("1", "0");
        Container& range = w->group("").sideBySide();
        range.prompt("År/periode:");
        yearFrom = &range.spin(s.BAARFRA, "@n_4", rv::Dec(1900), rv::Dec(2999));
        // Periods run to 13, one more than the months of the year.
        range.spin(s.BPERIODEFRA, "@n_2", rv::Dec(1), rv::Dec(13));
        range.spin(s.BAARTIL, "@n_4", rv::Dec(1900), rv::Dec(2999));
        range.spin(s.BPERIODETIL, "@n_2", rv::Dec(1), rv::Dec(13));
        Container& personRow = w->group("").sideBySide();
        personPrompt = &personRow.prompt("Person:");
        person = std::make_unique<NumberLookup>(personRow, Register::Employee, s.ANS_ID, "@n_6B");
        Container& customerRow = w->group("").sideBySide();
        customerPrompt = &customerRow.prompt(customerW);
        customer = std::make_unique<NumberLookup>(customerRow, Register::Customer, s.KUN_ID, "@n_8B");
        assignmentGroup = &w->group(assignmentW);
        assignmentGroup->prompt("Nr:");
        assignment = std::make_unique<NumberLookup>(*assignmentGroup, Register::Assignment, s.OPP_ID, "@n_11B");
        auto& kind = assignmentGroup->option("", s.IEOPP);
        kind.choice("Alle", "A");
        kind.choice("Eksterne", "E");
        kind.choice("Interne", "I");
        kinds = &w->group("Disponible timer");
        kinds->check("Vanlig tid", s.USE_V).values("1", "0");
        kinds->check("Mertid", s.USE_M).values("1", "0");
        kinds->check("Overtid", s.USE_O).values("1", "0");
        kinds->check("Ferie", s.USE_F).values("1", "0");
        ok = &w->button("OK");
        ok->setIcon("~print.ico").isDefault();
        cancel = &w->button("Avbryt");
    }

    // The version's levels and type govern the filters; hidden filters keep their values.
    void versionRule() {
        // Applies the chosen version to the window: which filters show, and whether figures are
        // hours or amounts. Called after each change of version and once the list is filled.
        BudVer.table().clearRecord();
        BUV.ID = s.BUV_ID;
        // With no version, or one not found, the record is cleared so that levels and type of an
        // earlier row don't linger.
        if (s.BUV_ID.isZero() || BudVer.table().get(BudVer_Fields::BUV_IDKey) != 0) BudVer.table().clearRecord();
        const bool employees = BUV.USEANS == "1", assignments = BUV.USEOPP == "1";
        personPrompt->hide(!employees);
        person->show(employees);
        // A person number left behind a hidden control would still be applied by selects, so it is
        // set to zero; the same goes for the assignment and customer below. IEOPP and the hour
        // switches are left as they are.
        if (!employees) s.ANS_ID = 0;
        customerPrompt->hide(!assignments);
        customer->show(assignments);
        assignmentGroup->hide(!assignments);
        if (!assignments) {
            s.OPP_ID = rv::Dec(0);
            s.KUN_ID = 0;
        }
        s.BUV_TYPE = BUV.TYPE.clip();
        showKinds();
    }

    // The choice of available hours is offered only where they are printed: hours budgets in
    // formats 2 and 3.
    void showKinds() { kinds->hide(!(s.BUV_TYPE == "A" && (s.RNRSELECTED == 2 || s.RNRSELECTED == 3))); }

    // False when the window is to close (a read error).
    bool fillVersions() {
        versions->clearRows();
        rv::storage::View view(BudVer.table());
        view.order(BudVer_Fields::BUV_NrKey);
        view.where("\"AKTIV\" = '1'");
        // If the list can't be opened the user is warned, and the window stays up without
        // versions.
        if (view.set() != 0) {
            rvint::STANDARDWARNING(36);
            return true;
        }
        int rc;
        int rows = 0;
        while ((rc = view.next()) == 0) {
            // The version handed over arrives as a number only. Its text is picked up when its row
            // goes by, and the test further down then selects that row in the list. If it isn't
            // among the active versions, the text stays empty and print asks for a choice.
            if (s.BUDVERTEKST.empty() && rv::Dec(BUV.ID) == s.BUV_ID) s.BUDVERTEKST = BUV.TEKST.clip();
            versions->row({BUV.TEKST.clip(), BUV.NR.clip(), BUV.AAR == 0 ? "" : std::to_string(BUV.AAR)}, rv::Dec(BUV.ID).toString());
            if (BUV.TEKST.clip() == s.BUDVERTEKST && versionChoice.empty()) versionChoice = rv::Dec(BUV.ID).toString();
            ++rows;
        }
        // Running out of rows is the normal end of the loop; any other code is a read error.
        if (rc != rv::err::RecordNotAvailable) {
            rvint::STANDARDWARNING(35, "BudVer");
            return false;
        }
        if (rows == 0) s.BUDVERTEKST.clear();
        // The loop has left BUV on another row, so the rule reads the selected version again.
        versionRule();
        return true;
    }

    void chooseVersion() {
        // A choice that isn't a number gives version 0, which versionRule treats as none.
        s.BUV_ID = rv::Dec::parse(versionChoice).value_or(rv::Dec(0));
        s.BUDVERTEKST.clear();
        for (const auto& row : versions->rows())
            if (row.value == versionChoice) s.BUDVERTEKST = row.columns[0];
        versionRule();
    }

    void chooseFormat() {
        s.RNRSELECTED = static_cast<int>(rv::Dec::parse(formatChoice).value_or(rv::Dec(0)).toInt());
        // Outside 1 to 5 the title is empty, which keeps the index within `formats`.
        s.RTXTSELECTED = s.RNRSELECTED >= 1 && s.RNRSELECTED <= 5 ? formats[s.RNRSELECTED - 1] : "";
        showKinds();
    }

    void print() {
        // The text stands for the version: it is empty until a row of the list has been chosen or
        // matched, even if a number was handed over.
        if (s.BUDVERTEKST.empty()) {
            inform("Budsjettversjon må velges");
            w->select(*versions);
            return;
        }
        if (s.RNRSELECTED == 0) {
            inform("Rapportformat må velges");
            w->select(*formatList);
            return;
        }
        // The end must not lie before the start: 5/2024 to 3/2024 is turned down, 5/2024 to 1/2025
        // accepted, and a single period is allowed.
        if (!(s.BAARTIL > s.BAARFRA || (s.BAARTIL == s.BAARFRA && s.BPERIODETIL >= s.BPERIODEFRA))) {
            inform("År/periode Fra og Til feil angitt");
            w->select(*yearFrom);
            return;
        }
        // Set at each print, since the switches may have changed since the last one.
        s.VMOF_TXT = kindsText(s);
        if (s.RNRSELECTED == 1) RAPBUL1();
        else RAPBULGRUNNLAG();
    }

    void run() {
        declare();
        // The format starts as "1" without any event from the list, so it is applied here. It
        // needs the names and the group that declare creates.
        chooseFormat();
        w->open();
        for (const Event& e : w->events()) {
            if (e.is(rv::ui::EventKind::OpenWindow)) {
                if (!fillVersions()) w->close();
            } else if (e.accepted(*ok)) {
                print();
            } else if (e.accepted(*cancel)) {
                w->close();
            } else if (e.accepted(*versions) || e.newSelection(*versions)) {
                // Both events lead here, so a choice already in force is skipped. An empty text
                // forces it through, as the number may have been handed over without its row being
                // found.
                if (rv::Dec::parse(versionChoice).value_or(rv::Dec(0)) != s.BUV_ID || s.BUDVERTEKST.empty()) chooseVersion();
            } else if (e.accepted(*formatList) || e.newSelection(*formatList)) {
                chooseFormat();
            } else if (!person->handle(e) && !customer->handle(e)) {
                assignment->handle(e);
            }
        }
    }
};

}  // namespace

void RAPBULWIN() {
    // Starts from the defaults, so nothing from an earlier run carries over.
    selection = BudgetSelection{};
    BudgetSelection& s = selection;
    // The version, person and assignment handed over become the starting filters; versionRule may
    // clear the last two again if the version doesn't use those levels.
    const HandOver h = takeHandOver();
    s.BUV_ID = h.version;
    s.ANS_ID = static_cast<long>(h.employee.toInt());
    s.OPP_ID = h.assignment;
    // Together with the default periods 1 to 13 this selects the whole current year.
    s.BAARFRA = s.BAARTIL = rv::yearOf(rv::today());
    rvint::TableUse use{BudVer, BudLin, ANSKART, KUNKART, OPPDRAG};
    if (!use.ok()) return;
    // Has to come after OPPDRAG is opened and before a report can be printed, as both the line
    // selection and the registered time look in this list.
    s.readInternal();
    ReportWindow state;
    state.run();
    selection = BudgetSelection{};
}

}  // namespace rvbudget
