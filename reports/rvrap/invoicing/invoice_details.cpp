/*
 * Prints the invoice detail list in five layouts from one class, and holds the selection rules
 * that the balance list shares. RAPFAKTFORSLAG picks a report from the selection, and DetailList
 * builds the bands for its Member value. It then reads either the selected assignments with their
 * transactions or the transactions of one assignment. Both ways end in print, which fills the
 * related records and report variables before the line goes out, and the engine adds up the group
 * totals. The limits exist both as SQL conditions and as tests on the current record, and the two
 * must be kept in step.
 */
#include "reports/rvrap/invoicing/invoice_details.h"

#include <string>
#include <vector>

#include "data/forms/report_run.h"
#include "data/integrity/access.h"
#include "reports/rvrap/kit/transaction_report.h"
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
using rv::report::Control;
using rv::report::Group;
using rv::report::Report;

namespace {

constexpr const char* kDate = "@d6.";
constexpr const char* kAmount = "@n-15_`2";  // leading minus, a space between thousands, two decimals

// Both bounds belong to the range; when low is above high, nothing is within it.
bool within(long v, long low, long high) { return v >= low && v <= high; }

// Transactions prints lines with totals per activity and area, Activities only the totals of both,
// and Areas only those per area. Dates prints lines in date order with one total per assignment,
// and Single does the same for one chosen assignment.
enum class Member { Transactions, Activities, Areas, Dates, Single };

// True for the layouts grouped by area. The answer decides the groups, the heading, the reading
// key and whether the area range applies, so these stay consistent with each other.
bool activityOrdered(Member m) { return m == Member::Transactions || m == Member::Activities || m == Member::Areas; }

// The related rows of a listed transaction (kit/transaction_report.h).
const rvforms::RelatedRow& kActivity = kit::kActivityOfLine;
const rvforms::RelatedRow& kArea = kit::kAreaOfLine;
const rvforms::RelatedRow& kEmployee = kit::kEmployeeOfLine;

// One detail list report: its bands by the member, its column switches, and the run.
class DetailList {
public:
    explicit DetailList(Member m) : m_(m), s_(runSelection(true)) {}

    // Call it once per object: build adds bands to report_ and entries to the control lists. It
    // has to come first, because print needs detail_ and applyColumns needs the lists.
    void run() {
        build();
        if (m_ == Member::Single) runSingle();
        else runAssignments();
    }

private:
    // Columns of the activity-ordered layout, and of the date-ordered one.
    static constexpr int kDateX = 0, kDescX = 800, kByX = 2700, kForX = 3700;
    static constexpr int kPersonX = 800, kActX = 1800;
    static constexpr int kHoursX = 4800, kHoursW = 800, kAmountX = 5700, kAmountW = 1500;

    // The layouts that print a line for each transaction; they are also the ones that may show the
    // long text and therefore use TRANTEXT.
    bool lines() const { return m_ == Member::Transactions || m_ == Member::Dates || m_ == Member::Single; }

    void build() {
        const bool byActivity = activityOrdered(m_);
        report_.title("Fakturaspesifikasjon").font({"Arial", 9}).area({500, 1900, 7300, 9300});
        heading(byActivity);
        Group& assignment = report_.group(TRA.TRAOPPDRAG);
        if (m_ != Member::Single) assignment.pageBefore();  // each assignment on pages of its own
        // The groups are made from the outermost inwards: assignment, area, activity. A pointer
        // stays null where the layout lacks that level, and its footer is then skipped below.
        Group* area = byActivity ? &report_.group(TRA.TRABRUDD) : nullptr;
        Group* activity = m_ == Member::Transactions || m_ == Member::Activities ? &report_.group(TRA.TRAARBART) : nullptr;

        detail_ = lines() ? &report_.detail(180) : &report_.detail(0);  // the total-level members' feed the sums only
        if (m_ == Member::Transactions) {
            detail_->field(TRA.TRADATO, kDate, {kDateX, 0, 750, 0});
            detail_->field(ART.ARTSBESKRIV, "@s30", {kDescX, 0, 1850, 0});
            detail_->field(ANS.ANSKORTNVN, "@s15", {kByX, 0, 950, 0});
            detail_->field(GJELDER, "@s20", {kForX, 0, 1050, 0});
            hours_.push_back(&detail_->field(TIMERE, "@n-_9`2", {kHoursX, 0, kHoursW, 0}).right());
            amounts_.push_back(&detail_->field(TRA.TRABELOP, kAmount, {kAmountX, 0, kAmountW, 0}).right());
            // Placed at 180, just below the line's own height of 180, so the long text starts
            // under the line.
            text_ = &detail_->field(TTX.TEKST, "@s250", {kDescX, 180, 4600, 0}).multiline();
        } else if (lines()) {
            detail_->field(TRA.TRADATO, kDate, {kDateX, 0, 750, 0});
            detail_->field(ANS.ANSKORTNVN, "@s15", {kPersonX, 0, 950, 0});
            detail_->field(ART.ARTSBESKRIV, "@s30", {kActX, 0, 1850, 0});
            detail_->field(TRA.TRATXT, "@s15", {kForX, 0, 1050, 0});
            hours_.push_back(&detail_->field(TIMERE, "@n-10_`2", {kHoursX, 0, kHoursW, 0}).right());
            amounts_.push_back(&detail_->field(TRA.TRABELOP, kAmount, {kAmountX, 0, kAmountW, 0}).right());
            text_ = &detail_->field(TTX.TEKST, "@s250", {kPersonX, 180, 4400, 0}).multiline();
        }

        if (activity) {
            Band& f = activity->footer(m_ == Member::Transactions ? 420 : 300).bold();
            const int y = m_ == Member::Transactions ? 80 : 40;
            f.field(TRA.TRAARBART, "@n_4", {0, y, 400, 0}).right();
            f.field(ART.ARTSBESKRIV, "@s30", {kDescX, y, 2500, 0});
            sums(f, activity, y, m_ == Member::Transactions);
        }
        if (area) {
            Band& f = area->footer(m_ == Member::Areas ? 300 : 460);
            const int y = m_ == Member::Areas ? 40 : 100;
            if (m_ == Member::Areas) f.size(10);
            else f.bold().italic();
            if (m_ != Member::Areas) f.line({0, 40, 7300, 0});
            if (m_ == Member::Transactions) f.line({0, 400, 7300, 0});
            f.field(TRA.TRABRUDD, "@n_3", {0, y, 400, 0}).right();
            f.field(BRU.BRUTEKST, "@s30", {kDescX, y, 2500, 0});
            // sums returns the amount total alone, so it is the amount and not the hours that
            // becomes bold for Areas.
            Control& amount = sums(f, area, y, false);
            if (m_ == Member::Areas) amount.bold();
        }
        Band& f = assignment.footer(m_ == Member::Dates || m_ == Member::Single ? 420 : 400).bold();
        if (m_ == Member::Dates || m_ == Member::Single) {
            f.line({0, 40, 7300, 0});
            f.label("Totalt", {kDescX, 100, 0, 0}).size(10).italic();
            sums(f, &assignment, 100, false).italic();
            // sums returns only the amount, so the hours total is reached as the last entry of
            // hours_. Nothing may be added to that list between the two statements.
            hours_.back()->italic();
            f.line({0, 360, 7300, 0});
        } else {
            if (m_ == Member::Areas) {
                f.size(10);
                f.line({0, 40, 7300, 0});
            }
            f.label("Sum", {0, 100, 0, 0});
            f.field(OPP.OPPDRAGTXT, "@s40", {kDescX, 100, 3000, 0});
            sums(f, &assignment, 100, false);
            f.line({0, 340, 7300, 0});
        }
    }

    // The page heading of the member: the firm, the title, the customer, the assignment and the
    // invoice period (where its lines start: SISTEFAKTDATO, blank when 0), and the column captions.
    void heading(bool byActivity) {
        Band& h = report_.pageHeader({500, 300, 7300, 1550});
        const bool dated = !byActivity;
        h.field(s_.FIRMA, "@s40", {0, 0, 5000, 0}).size(dated ? 12 : 11).bold(!dated);
        h.label("Fakturaspesifikasjon", {0, 270, 0, 0}).size(12).bold(byActivity).italic(byActivity);
        if (byActivity) {
            h.label(m_ == Member::Transactions ? "Dato :" : "Dato:", {5500, 0, 0, 0});
            h.field(DATO, kDate, {6300, 0, 1000, 0}).right();
        }
        const int y = 600;
        if (byActivity) {
            h.label(rv::shownTerm(s_.RAKUNDE_PROMPT), {0, y, 1000, 0});  // a term stored with its hot key shows without
            h.label(rv::shownTerm(s_.RAOPPDRAG_PROMPT), {0, y + 200, 1000, 0});
        }
        // Single reads TRAKART as its main table, so customer and assignment number come from the
        // transaction itself; the other layouts take them from the assignment being read.
        if (m_ == Member::Single) {
            h.field(TRA.TRAKUNDE, "@n_6", {1000, y, 500, 0}).right();
            h.computed([] { return TRA.TRAOPPDRAG.value().toString(); }, {1000, y + 200, 700, 0});
        } else {
            h.field(OPP.OPPDRKND, "@n_6", {1000, y, 500, 0}).right();
            h.field(OPP.OPPDRAGNR, "@n_10", {1000, y + 200, 700, 0}).right();
        }
        h.field(KUN.KUNDENAVN, "@s40", {1800, y, 4000, 0});
        h.field(OPP.OPPDRAGTXT, "@s40", {1800, y + 200, 4000, 0});
        h.label("Fakturaperiode:", {0, y + 400, 0, 0});
        h.field(s_.SISTEFAKTDATO, kDate, {1100, y + 400, 750, 0});
        h.label("-", {1900, y + 400, 0, 0});
        h.field(s_.FAKTURERINGSDATO_TOM, kDate, {2050, y + 400, 750, 0});

        constexpr int kBox = 1250, kY = kBox + 30;
        h.box({0, kBox, 7300, 250}).fill(kGrey).color(rv::report::kNoColor);
        if (m_ == Member::Transactions) {
            h.label("Dato", {kDateX, kY, 0, 0});
            h.label("Beskrivelse", {kDescX, kY, 0, 0});
            h.label("Utført av", {kByX, kY, 0, 0});
            h.label("Gjelder", {kForX, kY, 0, 0});
        } else if (byActivity) {
            h.label("Beskrivelse", {kDescX, kY, 0, 0});
        } else {
            h.label("Dato", {kDateX, kY, 0, 0});
            h.label("Person", {kPersonX, kY, 0, 0});
            h.label("Aktivitet", {kActX, kY, 0, 0});
            h.label("Gjelder", {kForX, kY, 0, 0});
        }
        // The captions go into the same lists as the columns and totals, so applyColumns hides a
        // caption together with the figures under it.
        hours_.push_back(&h.label("Antall", {kHoursX, kY, kHoursW, 0}).right());
        amounts_.push_back(&h.label("Beløp", {kAmountX, kY, kAmountW, 0}).right());
    }

    // A footer's two engine totals of its group (and, with `rules`, a short rule above and below
    // them); the amount total is returned.
    Control& sums(Band& f, const Group* reset, int y, bool rules) {
        hours_.push_back(&f.total(report_.sum(TIMERE, reset), "@n-_9`2", {kHoursX, y, kHoursW, 0}).right());
        Control& amount = f.total(report_.sum(TRA.TRABELOP, reset), kAmount, {kAmountX, y, kAmountW, 0}).right();
        amounts_.push_back(&amount);
        // With y at 80, as in the activity footer, the rules lie at 40 and 300, inside its height
        // of 420.
        if (rules) {
            f.line({kHoursX, y - 40, 7300 - kHoursX, 0});
            f.line({kHoursX, y + 220, 7300 - kHoursX, 0});
        }
        return amount;
    }

    // KOLONNE: "T" hours only, "O" neither (the captions, the columns and every footer's totals),
    // "B" and any other value both.
    void applyColumns() {
        const char k = s_.KOLONNE.data()[0];
        // hide is given the outcome either way, so a column that should show is set to show as
        // well, and repeated calls give the same result.
        for (Control* c : amounts_) c->hide(k == 'T' || k == 'O');
        for (Control* c : hours_) c->hide(k == 'O');
    }

    // The transaction in TRA, kept: its related rows, its values, its line.
    void print() {
        // The related rows must be read before the line is printed, because its fields are bound
        // to the record buffers of activity, area and employee.
        rvforms::readRelated(kActivity);
        // Dates and Single have no area footer, and tables() does not list BRUDDTXT for them, so
        // the area is not read.
        if (m_ != Member::Dates && m_ != Member::Single) rvforms::readRelated(kArea);
        rvforms::readRelated(kEmployee);
        // Set before report_.print, since both the hours column and the engine's sums take their
        // value from TIMERE and not from the record.
        TIMERE = TRA.TRATIMER;
        GJELDER = TRA.TRATXT.clip();
        // The argument is true only when the layout has a text field and the selection asks for
        // extra text with "1"; text_ is null for the layouts that print totals only.
        kit::longTextOfLine(text_ && s_.EKSTRATEKST.clip() == "1");
        report_.print(*detail_);
    }

    // The list follows what the layout reads: the area texts only when it groups by area, the long
    // texts only when it prints lines.
    std::vector<rv::storage::TableRef> tables() const {
        std::vector<rv::storage::TableRef> t{ANSKART, ARTKART};
        if (activityOrdered(m_)) t.push_back(BRUDDTXT);
        t.insert(t.end(), {KUNKART, OPPDRAG, TRAKART});
        if (lines()) t.push_back(TRANTEXT);
        return t;
    }

    // The selected assignments, each with its kept transactions read as one key range.
    void runAssignments() {
        rv::storage::View view(OPPDRAG.table());
        selectedAssignments(view, s_);
        rvforms::ReportRun run = viewRun();
        run.estimate = 2000;
        run.tables = tables();
        run.tableName = "KUNKART";
        run.view = &view;
        run.start = [this] { OPP.OPPDRAGNR = s_.OppdragnrFra; };
        run.test = [this] { return assignmentSelected(s_) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
        const bool areas = activityOrdered(m_);
        // The key must deliver transactions in the order of the groups: by area and activity for
        // the first three layouts, by date for Dates. In another order a group would break each
        // time its value changed and print several partial totals.
        const int key = areas ? TRAKART_Fields::KEY_L4 : TRAKART_Fields::ISA_Oppdrag1;
        // The condition and its parameters are the same for every assignment, so they are made
        // once. run.row holds both by reference, and they have to outlive runReport.
        std::vector<rv::storage::SqlValue> params;
        const std::string kept = transactionCondition(s_, true, areas, params);
        // An assignment without a qualifying transaction does not reach print, so it gets no
        // detail line and adds nothing to the sums.
        run.row = [this, areas, key, &kept, &params] {
            applyColumns();
            const Dec nr = OPP.OPPDRAGNR.value();
            TRAKART.clearRecord();  // from the assignment's first key value: area 0, activity 0, date 0
            TRA.TRAOPPDRAG = nr;
            rvforms::eachOf(
                TRAKART, key, "TRAKART", [&] { return TRA.TRAOPPDRAG.value() == nr; },
                [&] {
                    // Repeats on the record what the SQL condition asks for, including the area
                    // range when the layout is grouped by area.
                    if (qualifies(s_, areas)) print();
                },
                kept, params);
        };
        rvforms::runReport(report_, run);
    }

    // The one assignment's transactions from the first day of the period, in date order.
    void runSingle() {
        // Here the transactions are the main rows, unlike in runAssignments. The view limits them
        // to the assignment, while period, type, invoice number and amount are tested for each
        // record in run.test.
        TRAKART.clearRecord();
        TRA.TRAOPPDRAG = s_.Oppdragnr;
        rv::storage::View view(TRAKART.table());
        // Only when the user may open the assignment.
        const rvint::Condition rows = rvint::allOf(rvint::openableByUser(rvint::AccessOwner::Assignment, TRAKART.table(),
                                                                         TRAKART.def().fieldIndex("TRAOPPDRAG")),
                                                   {"\"TRAOPPDRAG\" = ?", {s_.Oppdragnr.value().toInt()}});
        view.order(TRAKART_Fields::ISA_Oppdrag1).range(1).where(rows.sql, rows.params);
        rvforms::ReportRun run = viewRun();
        run.estimate = 10000;
        run.tables = tables();
        run.tableName = "TRAKART";
        run.view = &view;
        // Starts at the assignment and the first day of the period, so that older transactions
        // need not be read through.
        run.start = [this] {
            TRA.TRAOPPDRAG = s_.Oppdragnr;
            TRA.TRADATO = s_.SISTEFAKTDATO;
        };
        run.test = [this] { return qualifies(s_, false) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered; };
        // The customer is looked up from the transaction's own TRAKUNDE, the number the heading
        // shows for Single, so name and number belong together.
        run.related = {{OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = TRA.TRAOPPDRAG; }},
                       {KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = TRA.TRAKUNDE; }}};
        run.row = [this] {
            applyColumns();
            print();
        };
        rvforms::runReport(report_, run);
    }

    const Member m_;
    Selection s_;
    Report report_{rv::report::kA4};
    Band* detail_ = nullptr;
    // Null for the layouts that print totals only; print tests it before asking for the long text.
    Control* text_ = nullptr;
    // Pointers to controls made through report_, collected while the bands are built: captions,
    // line columns and footer totals. A new hours or amount control must be added here to follow
    // the column choice.
    std::vector<Control*> hours_, amounts_;
    // Report variables: the line's hours, its short text, the run date.
    rv::Decimal<9, 2> TIMERE;
    rv::String<20> GJELDER;
    // Initialised from s_, which must stay declared above it, as members are initialised in the
    // order of their declaration.
    rv::Long DATO{s_.DAGENSDATO};
};

}  // namespace

// Works on the transaction now in TRA. Both dates belong to the period. Type 'T' leaves out
// records whose TRAKAT starts with 'K', 'M' takes only those, and any other type takes both; a
// blank TRAKAT thus passes for 'T' and not for 'M'.
bool inPeriodAndType(const Selection& s) {
    const int32_t date = TRA.TRADATO;
    if (date < static_cast<int32_t>(s.SISTEFAKTDATO) || date > static_cast<int32_t>(s.FAKTURERINGSDATO_TOM)) return false;
    const bool expense = TRA.TRAKAT.data()[0] == 'K';
    const char type = s.TYPE.data()[0];
    return type == 'T' ? !expense : type == 'M' ? expense : true;
}

// The SQL form of the tests in inPeriodAndType and qualifies. Earlier content of params is
// replaced, and the values must follow the order of the question marks: the two dates first, then
// the two area bounds when areas is set. So there are two parameters without areas and four with
// them.
std::string transactionCondition(const Selection& s, bool kept, bool areas, std::vector<rv::storage::SqlValue>& params) {
    std::string c = "\"TRADATO\" >= ? AND \"TRADATO\" <= ?";
    params = {int64_t{static_cast<int32_t>(s.SISTEFAKTDATO)}, int64_t{static_cast<int32_t>(s.FAKTURERINGSDATO_TOM)}};
    const char type = s.TYPE.data()[0];
    // A comparison with NULL is not true in SQL, so without coalesce a record with a NULL category
    // would drop out, although it is not an expense. The 'M' condition needs no such step, because
    // NULL should not match there.
    if (type == 'T') c += " AND coalesce(substr(\"TRAKAT\", 1, 1), '') <> 'K'";  // 'K': an expense
    if (type == 'M') c += " AND substr(\"TRAKAT\", 1, 1) = 'K'";
    if (kept) c += " AND \"TRAFANR\" = 0 AND \"TRABELOP\" <> 0";
    if (areas) {
        c += " AND \"TRABRUDD\" >= ? AND \"TRABRUDD\" <= ?";
        params.push_back(int64_t{static_cast<int32_t>(s.SumlinjenrFra)});
        params.push_back(int64_t{static_cast<int32_t>(s.SumlinjenrTil)});
    }
    return c;
}

// The record form of transactionCondition with kept set: not yet invoiced, amount other than 0,
// within period and type. The area range is tested only when areas is true, so the date layouts
// take transactions of any area.
bool qualifies(const Selection& s, bool areas) {
    if (TRA.TRAFANR != 0 || TRA.TRABELOP.value().isZero() || !inPeriodAndType(s)) return false;
    return !areas || within(TRA.TRABRUDD, static_cast<int32_t>(s.SumlinjenrFra), static_cast<int32_t>(s.SumlinjenrTil));
}

void selectedAssignments(rv::storage::View& view, const Selection& s) {
    // The number range, of the assignments the user may open (their access lists).
    const rvint::Condition rows = rvint::allOf(rvint::openableByUser(rvint::AccessOwner::Assignment, OPPDRAG.table()),
                                               {"\"OPPDRAGNR\" >= ? AND \"OPPDRAGNR\" <= ?",
                                                {s.OppdragnrFra.value().toInt(), s.OppdragnrTil.value().toInt()}});
    // The customer is joined through the assignment's OPPDRKND because assignmentSelected also
    // tests KUN.KUNANSVAR and the headings print the customer's name.
    view.order(OPPDRAG_Fields::OPPDRAG_KEY)
        .join(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {{0, &OPPDRAG.table(), OPPDRAG.def().fieldIndex("OPPDRKND")}})
        .where(rows.sql, rows.params);
}

// Needs OPP and KUN to hold the same assignment and its customer. All three ranges must hold, ends
// included; a responsible number of 0 fails a range that starts at 1.
bool assignmentSelected(const Selection& s) {
    return within(OPP.OPPANSVAR, static_cast<int32_t>(s.OPDANSVNRFRA), static_cast<int32_t>(s.OPDANSVNRTIL)) &&
           within(OPP.OPPSAKBEH, static_cast<int32_t>(s.OPDANSV2NRFRA), static_cast<int32_t>(s.OPDANSV2NRTIL)) &&
           within(KUN.KUNANSVAR, static_cast<int32_t>(s.KunAnsvnrFra), static_cast<int32_t>(s.KunAnsvnrTil));
}

void RAPFAKTSPES() { DetailList(Member::Transactions).run(); }
void RAPFAKTSPESAKTIVITET() { DetailList(Member::Activities).run(); }
void RAPFAKTSPESOMRAADE() { DetailList(Member::Areas).run(); }
void RAPFAKTSPESDATO() { DetailList(Member::Dates).run(); }
void RAPFAKTSPESOPPDRAG() { DetailList(Member::Single).run(); }

// The level counts only when the sort is "Aktivitet"; for "Dato" and "Saldoliste" it is ignored. A
// sort or level not named here prints nothing. The chosen report fetches its selection again with
// runSelection, so s serves only to choose.
void RAPFAKTFORSLAG() {
    const Selection s = runSelection(true);
    const std::string sort = s.SORT_VALG.clip(), level = s.UTSKRIFTSNIVAA.clip();
    if (sort == "Aktivitet") {
        if (level == "T") RAPFAKTSPES();
        else if (level == "A") RAPFAKTSPESAKTIVITET();
        else if (level == "O") RAPFAKTSPESOMRAADE();
    } else if (sort == "Dato") {
        RAPFAKTSPESDATO();
    } else if (sort == "Saldoliste") {
        RAPSALDOLISTE();
    }
}

}  // namespace rvrap
