/*
 * Prints the draft lines with an amount, grouped by draft, beside the sums accrued on their
 * assignments. LinesReport binds its bands to the global record buffers when constructed; open
 * then sets filter and order, and read loads one line with its related records and sums. The bands
 * take their values from those buffers, so print must come before the next read. KLADDER_RAPP
 * feeds this through a preview, draftLinesDocument loops over it directly, and both hold the
 * tables through Tables, which removes the filter again.
 */
#include "invoicing/drafts/lines_report.h"

#include <cstdlib>
#include <string>

#include "data/integrity/tableuse.h"
#include "data/integrity/messages.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"

namespace rvfakt {

using namespace rvdb;
using rv::report::Rect;

namespace {

// An assignment number or a budget figure: a whole number, blank when 0.
constexpr const char* kWhole = "@n_11B";

// The sum of the amounts of the assignment's transactions, in TRA.KEY_OPPDRAG order from the
// assignment; ends at the end, at a read error or at the first transaction of another assignment.
rv::Dec accrued(const rv::Dec& assignment) {
    // Starts as 0.00 and is brought back to two decimals after each addition, so 100.50 and 49.50
    // give 150.00.
    rv::Dec sum = rv::Dec::fromUnits(0, 2);
    // Without this, a line with no assignment would gather the transactions that have no
    // assignment either.
    if (assignment.sign() == 0) return sum;
    rv::storage::Table& t = TRAKART.table();
    t.clearRecord();
    TRA.TRAOPPDRAG = assignment;
    if (t.setFrom(TRAKART_Fields::KEY_OPPDRAG) != 0) return sum;
    t.readAhead(100);
    while (t.next() == 0 && TRA.TRAOPPDRAG.value() == assignment) sum = (sum + TRA.TRABELOP.value()).withScale(2);
    return sum;
}

// The earlier number of the assignment as a number, 0 when blank or not a number.
rv::Dec earlierNumber(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    const auto n = rv::Dec::parse(text.substr(first, last - first + 1));
    // A negative number counts as no earlier assignment, just like 0.
    if (!n || n->sign() <= 0) return {};
    // Decimals are cut, not rounded: 1042.7 gives 1042.
    return n->truncated(0);
}

// The bands hold lambdas that capture this object, so it must neither be copied nor moved and has
// to outlive the printing.
class LinesReport {
public:
    LinesReport() { declare(); }

    int read() {
        // A code other than 0 is passed straight on and ends the reading; the related buffers are
        // then left as they were for the last line.
        const int rc = LINJEKAR.next();
        if (rc != 0) return rc;
        // The line's assignment, head and customer; a record that cannot be read is empty.
        OPPDRAG.clearRecord();
        // A line without an assignment leaves OPP empty, so the text and budgets of the line
        // before are not printed again.
        if (LIN.OPPDRAG.value().sign() != 0) {
            OPP.OPPDRAGNR = LIN.OPPDRAG.value();
            if (OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) OPPDRAG.clearRecord();
        }
        HOD.ORDRE = LIN.ORDRE;
        if (HODEKART.get(HODEKART_Fields::KEY_ORDRE) != 0) HODEKART.clearRecord();
        KUN.KUNDENUMMER = LIN.KUNDE;
        if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.clearRecord();
        const rv::Dec assignment = LIN.OPPDRAG.value();
        // Uses the OPP record loaded above, so the assignment must be read first.
        const rv::Dec earlier = assignment.sign() != 0 ? earlierNumber(OPP.OPPGMLNR.clip()) : rv::Dec();
        // The two sums stay apart, each in its own column. TRAKART is read through again for each
        // line, also when two lines share an assignment.
        total_ = accrued(assignment);
        earlier_ = earlier.sign() > 0 ? accrued(earlier) : rv::Dec::fromUnits(0, 2);
        return 0;
    }
    void print() { report_.print(*detail_); }
    rv::report::Report& report() { return report_; }

    // The view: the lines with an amount in LIN.Key_Rapp order. 0, or the error.
    int open() {
        // The filter stays on the shared LINJEKAR table after this object is gone; Tables takes it
        // off.
        if (int rc = LINJEKAR.table().setFilter("BELOP <> 0")) return rc;
        // The group breaks when LIN.ORDRE changes, so this order has to keep the lines of a draft
        // together.
        if (int rc = LINJEKAR.set(LINJEKAR_Fields::Key_Rapp)) return rc;
        LINJEKAR.table().readAhead(100);
        return 0;
    }

private:
    void declare() {
        report_.title("Oversikt registrerte kladder").font({"Arial", 10});
        report_.area(Rect{500, 1100, 7500, 9750});
        auto& h = report_.pageHeader(Rect{500, 400, 7500, 650});
        h.font("Arial", 12);
        // Copied once, so the heading stays the same on all pages whatever happens to FAKT
        // meanwhile.
        firm_ = FAKT.FIRMA.clip();
        h.computed([this] { return firm_; }, Rect{240, 0, 2400, 0});
        h.label("Oversikt registrerte kladder", Rect{2683, 0, 0, 0}).bold();
        h.label("Nr", Rect{875, 300, 0, 0});
        h.label(rv::shownTerm(GLO.Bekunde), Rect{1344, 300, 0, 0});
        h.label("Påløp.tidl.id", Rect{3250, 300, 0, 0});
        h.label("Tot påløpt", Rect{4260, 300, 0, 0});
        h.label("Budsj. 1", Rect{5198, 300, 0, 0});
        h.label("Budsj. 2", Rect{6010, 300, 0, 0});
        h.label("Beløp", Rect{7125, 300, 0, 0});
        // Positions inside a band count from the band's own corner: from 0 with a width of 7500
        // the line spans the whole header, which itself starts at 500.
        h.line(Rect{0, 560, 7500, 0});

        auto& draft = report_.group(LIN.ORDRE);
        auto& dh = draft.header(260).font("Arial", 10).bold();
        dh.field(LIN.ORDRE, "@n_8", Rect{323, 20, 600, 0}).right();
        dh.field(LIN.KUNDE, "@n_8", Rect{1240, 20, 600, 0}).right();
        dh.computed([] { return KUN.KUNDENAVN.clip().substr(0, 30); }, Rect{1906, 20, 2500, 0});
        dh.label("Dato: ", Rect{4542, 20, 0, 0});
        dh.field(HOD.DATO, "@D17", Rect{5125, 20, 1000, 0});

        // Kept as a pointer because print names this band for each line.
        detail_ = &report_.detail(200);
        auto& d = *detail_;
        d.font("Arial", 9);
        d.field(LIN.OPPDRAG, kWhole, Rect{94, 0, 800, 0}).right();
        d.computed([] { return OPP.OPPDRAGTXT.clip().substr(0, 30); }, Rect{927, 0, 2300, 0});
        d.computedNumber([this] { return earlier_; }, "@n-14`2", Rect{3240, 0, 800, 0}).right();
        d.computedNumber([this] { return total_; }, "@n-14`2", Rect{4115, 0, 800, 0}).right();
        d.field(OPP.OPPRAM1, kWhole, Rect{4917, 0, 700, 0}).right();
        d.field(OPP.OPPRAM2, kWhole, Rect{5729, 0, 700, 0}).right();
        d.field(LIN.BELOP, "@n-14`2", Rect{6531, 0, 900, 0}).right();

        // Tied to the draft group, so it starts again with each draft; the sum further down has no
        // group and runs through the whole list.
        auto& perDraft = report_.sum(LIN.BELOP, &draft);
        auto& df = draft.footer(300);
        df.line(Rect{4667, 20, 2800, 0});
        df.label("Totalt for kladd", Rect{4667, 50, 0, 0});
        df.total(perDraft, "@n-14`2", Rect{6417, 50, 1000, 0}).right();
        df.line(Rect{4667, 260, 2800, 0});

        auto& all = report_.sum(LIN.BELOP);
        auto& rf = report_.reportFooter(320);
        rf.line(Rect{4667, 20, 2800, 0});
        rf.label("Totalt i liste :", Rect{4667, 60, 0, 0});
        rf.total(all, "@n-14`2", Rect{6427, 60, 1000, 0}).right();
        rf.line(Rect{4667, 280, 2800, 0});

        auto& pf = report_.pageFooter(Rect{500, 10950, 7500, 300});
        pf.line(Rect{0, 0, 7500, 0});
        pf.pageNumber(Rect{6500, 60, 1000, 0});
    }

    rv::report::Report report_;
    rv::report::Band* detail_ = nullptr;
    std::string firm_;
    rv::Dec total_, earlier_;
};

// The destructor body runs before the member use is destroyed, so the filter is removed while the
// tables are still held. Declared ahead of the report in both callers, it also covers their early
// returns.
struct Tables {
    rvint::TableUse use{HODEKART, LINJEKAR, KUNKART, OPPDRAG, TRAKART};
    ~Tables() { LINJEKAR.table().setFilter({}); }
};

}  // namespace

void KLADDER_RAPP() {
    GuardCount showing(draftWindowsOpen);  // no posting run while the drafts are shown
    Tables tables;
    if (!tables.use.ok()) return;
    LinesReport r;
    if (r.open() != 0) {
        rvint::STANDARDWARNING(36);
        return;
    }
    // The callbacks refer to the local report, so runPreviewed must be done with them before this
    // function returns.
    rv::report::RecordFeed feed;
    feed.read = [&] { return r.read(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "LINJEKAR"); };
    feed.print = [&] { r.print(); };
    rv::report::RunOptions options;
    options.caption = "Genererer rapport";
    options.estimate = 500;
    rv::report::runPreviewed(r.report(), feed, options);
}

// Gives an empty document when the tables or the view cannot be opened, without the warning
// KLADDER_RAPP shows for the view.
rv::report::Document draftLinesDocument() {
    Tables tables;
    if (!tables.use.ok()) return {};
    LinesReport r;
    if (r.open() != 0) return {};
    bool any = false;
    while (r.read() == 0) {
        r.print();
        any = true;
    }
    if (!any) return {};
    // Ended before the document is taken, since the last draft's total and the list total can be
    // printed only once no more lines follow.
    r.report().end();
    return r.report().document();
}

}  // namespace rvfakt
