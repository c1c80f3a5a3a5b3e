// The work-in-progress lists ("Beholdningsliste") at a cut-off year and period: per customer
// (RAPBEHKLIENT), per assignment (RAPBEHOPPDRAG) and in quantities (RAPBEHANTALL). All three read
// the assignments with their customer joined, never customer 99999, through one row test of the
// selection's ranges and status, and read each assignment's adjustments, transactions and posted
// invoice lines as keyed ranges of their own.

#include <cstdlib>
#include <string>
#include <unordered_map>

#include "data/integrity/access.h"
#include "data/forms/report_run.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Control;
using rv::report::Group;
using rv::report::Rect;
using rv::report::Report;

namespace {

constexpr long kOwnCustomer = 99999;  // the office's own customer record: its assignments are internal

// A text field holding digits, as a number (blank or no digits: 0).
template <int N>
long number(const rv::String<N>& text) {
    char digits[N + 1];
    std::copy(text.data(), text.data() + N, digits);
    digits[N] = 0;
    return std::strtol(digits, nullptr, 10);
}

bool within(const Dec& v, const Dec& low, const Dec& high) { return v >= low && v <= high; }

// The assignment and its customer (in the buffers) against the selection's ranges and status.
bool selected(const ReportSelection& s) {
    if (!within(Dec(KUN.KUNDENUMMER), s.FraKunde, s.TilKunde)) return false;
    if (!within(OPP.OPPDRAGNR.value(), s.FraOppdrag, s.TilOppdrag)) return false;
    if (!within(Dec(KUN.KUNANSVAR), s.FRAKANSV, s.TILKANSV)) return false;
    if (!within(Dec(OPP.OPPANSVAR), s.FRAOANSV, s.TILOANSV)) return false;
    const std::string status = s.TestAktiv.clip();
    if (status != "X" && OPP.OPPSTATUS.data()[0] != s.TestAktiv.data()[0]) return false;
    return static_cast<long>(OPP.OPPDRKND) != kOwnCustomer;
}

// The cut-off: the year `Aar` up to the period `TilPeriode`.
struct CutOff {
    Dec year;
    long period;
    explicit CutOff(const ReportSelection& s) : year(s.Aar.value()), period(s.TilPeriode) {}
    // A transaction of a later year, or of the year in a later period.
    bool after(long trYear, long trPeriod) const {
        const Dec y(trYear);
        return y > year || (y == year && trPeriod > period);
    }
};

bool isExpense() { return TRA.TRAKAT.data()[0] == 'K'; }

// The six values of one assignment, by the rules of the amount lists.
struct Balance {
    rv::Decimal<11, 2> BEHOLD11;  // "Beholdn.1.1.": the balance at 1 January of the cut-off year
    rv::Decimal<9, 2> TOTBELASTET;  // "Påløpt i år": registered in the year up to the cut-off
    rv::Decimal<9, 2> FAKTURERT;    // "Fakt.i år": invoiced in the year up to the cut-off
    rv::Decimal<9, 2> JUSTERT;      // "Justert": every adjustment of the assignment
    rv::Decimal<9, 2> REST;         // "Beholdning": the balance at the cut-off
    rv::Decimal<9, 2> TOTTILFAKT;   // "Til fakturering": not invoiced, of the kind shown
    bool onAccount = false;         // one of its invoice lines within the cut-off is on account ("A")

    bool any() const {
        return !BEHOLD11.value().isZero() || !TOTBELASTET.value().isZero() || !FAKTURERT.value().isZero() ||
               !JUSTERT.value().isZero() || !REST.value().isZero() || !TOTTILFAKT.value().isZero();
    }
    void clear() { *this = Balance{}; }

    // Reads the adjustments, transactions and invoice lines of the assignment in OPP's buffer;
    // false after a read error (handed to the run).
    bool compute(const ReportSelection& s, const CutOff& cut) {
        const Dec nr = OPP.OPPDRAGNR.value();
        Dec opening, accrued, invoiced, adjusted, toInvoice;
        Justkart.clearRecord();
        JUS.OPPDRAG = nr;
        if (!rvforms::eachOf(Justkart, Justkart_Fields::Oppdrag_Key, "Justkart", [&] { return JUS.OPPDRAG.value() == nr; },
                    [&] { adjusted += JUS.JUST.value(); }))
            return false;
        const char shown = s.VIS_TIL_FAKTURERING.data()[0];
        TRAKART.clearRecord();
        TRA.TRAOPPDRAG = nr;
        if (!rvforms::eachOf(TRAKART, TRAKART_Fields::KEY_OPPDRAG, "TRAKART", [&] { return TRA.TRAOPPDRAG.value() == nr; }, [&] {
                if (cut.after(TRA.TRAAAR, TRA.TRAPERIODE)) return;
                const Dec amount = TRA.TRABELOP.value();
                if (Dec(TRA.TRAAAR) == cut.year) accrued += amount;
                else opening += amount;
                const bool kind = shown == 'T' ? !isExpense() : shown == 'U' ? isExpense() : true;
                if (TRA.TRAFANR == 0 && kind) toInvoice += amount;
            }))
            return false;
        HistFakt.clearRecord();
        HIS.OPPDRAG = nr;
        if (!rvforms::eachOf(HistFakt, HistFakt_Fields::Key_Oppdrag, "HistFakt", [&] { return HIS.OPPDRAG.value() == nr; }, [&] {
                if (HIS.TYPE.data()[0] == 'G') return;
                const Dec year(number(HIS.REGNSKAR));
                if (number(HIS.REGNPER) > cut.period && year >= cut.year) return;
                if (HIS.TYPE.data()[0] == 'A') onAccount = true;
                if (year < cut.year) opening -= HIS.BELOP.value();
                else if (year == cut.year) invoiced += HIS.BELOP.value();
            }))
            return false;
        BEHOLD11 = opening;
        TOTBELASTET = accrued;
        FAKTURERT = invoiced;
        JUSTERT = adjusted;
        TOTTILFAKT = toInvoice;
        REST = BEHOLD11.value() + TOTBELASTET.value() - FAKTURERT.value() + JUSTERT.value();
        return true;
    }
};

// The run totals of the amount lists.
struct Totals {
    rv::Decimal<11, 2> TOTBEHOLD11, TOTPAL, TOTFAKT, TOTJUST, TOTREST, TOTTFAKT;
    void add(const Balance& b) {
        TOTBEHOLD11 += b.BEHOLD11.value();
        TOTPAL += b.TOTBELASTET.value();
        TOTFAKT += b.FAKTURERT.value();
        TOTJUST += b.JUSTERT.value();
        TOTREST += b.REST.value();
        TOTTFAKT += b.TOTTILFAKT.value();
    }
};

// The columns of the amount lists (x and width, right-aligned), on a landscape page.
constexpr Rect kNumberCol{100, 0, 600, 0}, kNameCol{800, 0, 2300, 0}, kAssignmentCol{100, 0, 900, 0}, kTextCol{1100, 0, 2300, 0};
constexpr Rect kAmountCols[6] = {{3500, 0, 1300, 0}, {4900, 0, 1150, 0}, {6150, 0, 1150, 0},
                                 {7400, 0, 1150, 0}, {8650, 0, 1150, 0}, {9900, 0, 1150, 0}};
constexpr int kWidth = 11100;

Rect at(Rect r, int y) {
    r.y = y;
    return r;
}

// A customer's line of the amount lists: a rule above its number and name, in bold.
void customerLine(Band& b) {
    b.line({0, 10, kWidth, 0});
    b.field(KUN.KUNDENUMMER, "@N_6.0", at(kNumberCol, 40)).right().bold();
    b.field(KUN.KUNDENAVN, "@s30", at(kNameCol, 40)).bold();
}

// What the three lists share: the headings of the run, the page header and footer, and the reading
// of the assignments in an order from a start.
class WorkInProgressList {
public:
    explicit WorkInProgressList(const char* title) : s_(takeSelection()), cut_(s_), report_(rv::report::kA4, rv::report::Orientation::Landscape) {
        firm_ = FAKT.FIRMA.clip();
        report_.title(title).font({"Arial", 9}).area({300, 1400, kWidth, 6300});
    }

protected:
    // The headings, set when the first assignment is accepted.
    void setHeadings(const std::string& overskrift) {
        OVERSKRIFT = overskrift;
        BENEVNOPPDRAG = rv::shownTerm(GLO.Beoppdrag);
        BENEVNKUNDE = rv::shownTerm(GLO.Bekunde);
        DATO = rv::today();
    }
    // The page header: the firm in a box, the cut-off, the heading, the run date and the column
    // captions (the first two the office's words; the rest `captions`, right-aligned over `cols`).
    Band& pageHeader(const char* datePicture, const std::vector<std::pair<std::string, Rect>>& captions) {
        Band& h = report_.pageHeader({300, 300, kWidth, 1050});
        h.box({0, 0, kWidth, 450});
        h.field(firm_, "@s100", {100, 100, 6500, 0}).font("Arial", 16).bold().italic();
        h.label("Til per. - år", {7300, 100, 0, 0});
        h.field(s_.TilPeriode, "@N_2.0", {8300, 100, 250, 0}).right();
        h.label("-", {8600, 100, 0, 0});
        h.field(s_.Aar, "@N_4.0", {8700, 100, 450, 0}).right();
        h.field(OVERSKRIFT, "@s50", {100, 560, 7000, 0}).font("Arial", 14);
        h.label("Kjøredato :", {8300, 560, 0, 0});
        h.field(DATO, datePicture, {9200, 560, 1100, 0});
        h.field(BENEVNOPPDRAG, "@s12", at(kNumberCol, 850));
        h.field(BENEVNKUNDE, "@s12", at(kNameCol, 850));
        for (const auto& [caption, col] : captions) {
            Control& c = h.label(caption, at(col, 850)).right();
            if (caption == "Til fakturering") lastCaption_ = &c;
        }
        h.line({0, 1040, kWidth, 0});
        Band& f = report_.pageFooter({300, 7800, kWidth, 250});
        f.label("Side :", {9900, 0, 0, 0});
        f.pageNumber({10400, 0, 400, 0}, "@N_3.0").right();
        return h;
    }
    std::vector<std::pair<std::string, Rect>> amountCaptions() const {
        const char* names[6] = {"Beholdn.1.1.", "Påløpt i år", "Fakt.i år", "Justert", "Beholdning", "Til fakturering"};
        std::vector<std::pair<std::string, Rect>> out;
        for (int i = 0; i < 6; ++i) out.push_back({names[i], kAmountCols[i]});
        return out;
    }
    // The six values of a band in the amount columns at `y`.
    void amountFields(Band& b, Balance& v, int y) {
        b.field(v.BEHOLD11, "@n-15.2", at(kAmountCols[0], y)).right();
        b.field(v.TOTBELASTET, "@n-13.2", at(kAmountCols[1], y)).right();
        b.field(v.FAKTURERT, "@n-13.2", at(kAmountCols[2], y)).right();
        b.field(v.JUSTERT, "@n-13.2", at(kAmountCols[3], y)).right();
        b.field(v.REST, "@n-13.2", at(kAmountCols[4], y)).right();
        b.field(v.TOTTILFAKT, "@n-13.2", at(kAmountCols[5], y)).right().bold();
    }
    // The report footer on the firm (printed once, at the end): the run totals.
    void totalsFooter() {
        Band& f = report_.group(firm_).footer(320).bold();
        f.line({0, 20, kWidth, 0});
        f.field(totals_.TOTBEHOLD11, "@n-15.2", at(kAmountCols[0], 60)).right();
        f.field(totals_.TOTPAL, "@N-14.2", at(kAmountCols[1], 60)).right();
        f.field(totals_.TOTFAKT, "@n-14.2", at(kAmountCols[2], 60)).right();
        f.field(totals_.TOTJUST, "@n-14.2", at(kAmountCols[3], 60)).right();
        f.field(totals_.TOTREST, "@n-14.2", at(kAmountCols[4], 60)).right();
        f.field(totals_.TOTTFAKT, "@n-14.2", at(kAmountCols[5], 60)).right();
    }
    // The caption of the last column by what it sums.
    void captionOfToInvoice(bool quantities) {
        if (!lastCaption_) return;
        const char shown = s_.VIS_TIL_FAKTURERING.data()[0];
        if (quantities) {
            if (shown == 'T') lastCaption_->setText("Timer");
            else if (shown == 'U') lastCaption_->setText("Utlegg");
        } else {
            lastCaption_->setText(shown == 'T' ? "Til fakt.(timer)" : shown == 'U' ? "Til fakt.(utlegg)" : shown == 'A' ? "Til fakt.(alle)" : "Til fakturering");
        }
    }

    // The run over the assignments in `key` order (with the customer joined), from the start
    // values `start` puts in the buffer (none: the key's first).
    void run(int key, std::function<void()> start, std::vector<rv::storage::TableRef> tables, std::function<void()> opened,
             std::function<void()> row) {
        // Only the assignments the user may open print, their names and amounts and their sums.
        rvint::Condition rows = rvint::allOf(rvint::openableByUser(rvint::AccessOwner::Assignment, OPPDRAG.table()),
                                             {"\"OPPDRKND\" <> ?", {int64_t{kOwnCustomer}}});
        rv::storage::View view(OPPDRAG.table());
        view.order(key)
            .join(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {{0, &OPPDRAG.table(), OPPDRAG.def().fieldIndex("OPPDRKND")}})
            .where(std::move(rows.sql), std::move(rows.params));
        rvforms::ReportRun r;
        r.tables = std::move(tables);
        r.tableName = "OPPDRAG";
        r.view = &view;
        r.start = std::move(start);
        r.test = [this] { return selected(s_) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
        r.opened = std::move(opened);
        r.row = std::move(row);
        r.estimate = 500;
        rvforms::runReport(report_, r);
    }

    ReportSelection s_;  // the report's copy, taken as it starts
    const CutOff cut_;
    Report report_;
    std::string firm_;
    rv::String<50> OVERSKRIFT;
    rv::String<12> BENEVNOPPDRAG, BENEVNKUNDE;
    rv::Long DATO;
    Totals totals_;
    Control* lastCaption_ = nullptr;
};

// RAPBEHKLIENT: one line per customer, its sums of the assignments that printed a detail.
class PerCustomer : public WorkInProgressList {
public:
    PerCustomer() : WorkInProgressList("Beholdningsliste") {
        pageHeader("@D6", amountCaptions());
        totalsFooter();
        Group& customer = report_.group(OPP.OPPDRKND);
        // The detail shows nothing: it only feeds the customer's sums.
        Band& detail = report_.detail(0);
        detail_ = &detail;
        Band& f = customer.footer(260).font("Arial", 9);
        customerLine(f);
        const char* pictures[6] = {"@n-15.2", "@n-13.2", "@n-13.2", "@n-13.2", "@n-13.2", "@n-13.2"};
        rv::Decimal<9, 2>* values[5] = {&v_.TOTBELASTET, &v_.FAKTURERT, &v_.JUSTERT, &v_.REST, &v_.TOTTILFAKT};
        f.total(report_.sum(v_.BEHOLD11, &customer), pictures[0], at(kAmountCols[0], 40)).right();
        for (int i = 0; i < 5; ++i) {
            Control& c = f.total(report_.sum(*values[i], &customer), pictures[i + 1], at(kAmountCols[i + 1], 40)).right();
            if (i == 4) c.bold();
        }
    }
    void run() {
        WorkInProgressList::run(
            OPPDRAG_Fields::OPPDRAG_KEY2,
            [this] {
                OPP.OPPDRKND = static_cast<int32_t>(s_.FraKunde.value().toInt());
                OPP.OPPDRAGNR = s_.FraOppdrag.value();
            },
            {OPPDRAG, KUNKART, Justkart, TRAKART, HistFakt},
            [this] {
                setHeadings("Beholdningsliste pr " + rv::shownTerm(GLO.Bekunde));
                captionOfToInvoice(false);
            },
            [this] {
                if (!v_.compute(s_, cut_)) return;
                totals_.add(v_);
                if (v_.any()) report_.print(*detail_);
                v_.clear();
            });
    }

private:
    Balance v_;
    Band* detail_ = nullptr;
};

// RAPBEHOPPDRAG: one line per assignment under its customer's heading; "Kun akonto" keeps only
// the assignments with an on-account invoice line within the cut-off, in the lines and the totals.
class PerAssignment : public WorkInProgressList {
public:
    PerAssignment() : WorkInProgressList("Beholdningsliste") {
        pageHeader("@D6", amountCaptions());
        totalsFooter();
        Group& customer = report_.group(OPP.OPPDRKND);
        Band& h = customer.header(260).font("Arial", 9);
        customerLine(h);
        Band& d = report_.detail(200).font("Arial", 9);
        d.field(OPP.OPPDRAGNR, "@N_10.0", at(kAssignmentCol, 0)).right();
        d.field(OPP.OPPDRAGTXT, "@s30", at(kTextCol, 0));
        amountFields(d, v_, 0);
        detail_ = &d;
    }
    void run() {
        const bool onAccountOnly = s_.KUNAKONTO.clip() == "1";
        WorkInProgressList::run(
            OPPDRAG_Fields::OPPDRAG_KEY2, {}, {OPPDRAG, KUNKART, Justkart, TRAKART, HistFakt},
            [this] {
                setHeadings("Beholdningsliste pr " + rv::shownTerm(GLO.Beoppdrag));
                captionOfToInvoice(false);
            },
            [this, onAccountOnly] {
                if (!v_.compute(s_, cut_)) return;
                const bool counts = !onAccountOnly || v_.onAccount;
                if (counts) totals_.add(v_);
                if (counts && v_.any()) report_.print(*detail_);
                v_.clear();
            });
    }

private:
    Balance v_;
    Band* detail_ = nullptr;
};

// RAPBEHANTALL: per assignment the quantity and amount of its transactions that were still not
// invoiced at the cut-off.
class Quantities : public WorkInProgressList {
public:
    Quantities() : WorkInProgressList("Beholdningsliste antall") {
        Band& h = pageHeader("@D6.", {{"Antall", {6000, 0, 1300, 0}}, {"Beløp", {7500, 0, 1300, 0}}});
        lastCaption_ = &h.label("Til fakturering", {9300, 100, 1700, 0}).right().bold();
        Band& d = report_.detail(420).font("Arial", 9);
        d.field(KUN.KUNDENUMMER, "@N_6.0", at(kNumberCol, 0)).right().bold();
        d.field(KUN.KUNDENAVN, "@s40", at(kNameCol, 0)).bold();
        d.field(OPP.OPPDRAGNR, "@N_10.0", at(kAssignmentCol, 210)).right();
        d.field(OPP.OPPDRAGTXT, "@s30", at(kTextCol, 210));
        d.field(ANTALL, "@N15.`2B", {6000, 210, 1300, 0}).right();
        d.field(BELOP, "@N15.`2B", {7500, 210, 1300, 0}).right();
        detail_ = &d;
        Band& f = report_.group(firm_).footer(320).bold();
        f.line({0, 20, kWidth, 0});
        f.field(TOTANTALL, "@N15.`2B", {6000, 60, 1300, 0}).right();
        f.field(TOTBELOP, "@N15.`2B", {7500, 60, 1300, 0}).right();
    }
    void run() {
        WorkInProgressList::run(
            OPPDRAG_Fields::OPPDRAG_KEY, [this] { OPP.OPPDRAGNR = s_.FraOppdrag.value(); }, {OPPDRAG, KUNKART, TRAKART, HistFakt},
            [this] {
                setHeadings("Beholdningsliste pr " + rv::shownTerm(GLO.Beoppdrag) + ", antall");
                captionOfToInvoice(true);
            },
            [this] {
                if (!compute()) return;
                if (!ANTALL.value().isZero() || !BELOP.value().isZero()) report_.print(*detail_);
                ANTALL = Dec();
                BELOP = Dec();
            });
    }

private:
    // Whether the invoice was still open at the cut-off: its first posted line lies after it. An
    // invoice without a posted line does not count. Kept per run by invoice number.
    bool openAtCutOff(int32_t invoice) {
        auto it = invoices_.find(invoice);
        if (it != invoices_.end()) return it->second;
        HistFakt.clearRecord();
        HIS.FAKTURANR = invoice;
        bool open = false;
        const int rc = HistFakt.get(HistFakt_Fields::Key_FaktNr);
        if (rc == 0) {
            const Dec year(number(HIS.REGNSKAR));
            open = year > cut_.year || (year == cut_.year && number(HIS.REGNPER) > cut_.period);
        } else if (rc != rv::err::RecordNotFound && rc != rv::err::RecordNotAvailable) {
            rvforms::failRead("HistFakt");
        }
        invoices_.emplace(invoice, open);
        return open;
    }

    bool compute() {
        const Dec nr = OPP.OPPDRAGNR.value();
        const char shown = s_.VIS_TIL_FAKTURERING.data()[0];
        Dec quantity, amount;
        TRAKART.clearRecord();
        TRA.TRAOPPDRAG = nr;
        if (!rvforms::eachOf(TRAKART, TRAKART_Fields::KEY_OPPDRAG, "TRAKART", [&] { return TRA.TRAOPPDRAG.value() == nr; }, [&] {
                if (cut_.after(TRA.TRAAAR, TRA.TRAPERIODE)) return;
                const bool kind = shown == 'T' ? !isExpense() : shown == 'U' ? isExpense() : false;
                if (!kind) return;
                if (TRA.TRAFANR != 0 && !openAtCutOff(TRA.TRAFANR)) return;
                quantity += TRA.TRATIMER.value();
                amount += TRA.TRABELOP.value();
            }))
            return false;
        ANTALL = quantity;
        BELOP = amount;
        TOTANTALL += quantity;
        TOTBELOP += amount;
        return true;
    }

    rv::Decimal<11, 2> ANTALL, BELOP, TOTANTALL, TOTBELOP;
    std::unordered_map<int32_t, bool> invoices_;
    Band* detail_ = nullptr;
};

}  // namespace

void RAPBEHKLIENT() { PerCustomer().run(); }
void RAPBEHOPPDRAG() { PerAssignment().run(); }
void RAPBEHANTALL() { Quantities().run(); }

}  // namespace rvfakt
