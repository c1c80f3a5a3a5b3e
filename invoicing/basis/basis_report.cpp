/*
 * Prints the transactions an import of the pick list would take, grouped by assignment or by
 * customer. The pick list is read once into a list of numbers, and the feed then walks the
 * transactions of one number at a time: read() finds the next, accept() decides, print() puts it
 * on the page. These steps talk through the tables' global record buffers and a few members, and
 * the report's controls read both when they print. The buffers must therefore be filled before a
 * band is printed, and ok() must hold before the report is run.
 */
#include "invoicing/basis/basis_report.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/basis/drafts.h"
#include "invoicing/basis/pick.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/storage/table.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::report::Rect;

// Holds the walk, the report and the values its controls show. The feed and the controls capture
// this object's address, so it must stay in one place; BasisReport keeps it behind a pointer and
// cannot be copied.
struct BasisReport::Impl {
    explicit Impl(bool byCustomer)
        : byCustomer(byCustomer),
          use{AKONTO, ANSKART, ARTKART, KUNKART, OPPDRAG, TRAKART, TRANTEXT, Utjevn, VAREKART,
              byCustomer ? rv::storage::TableRef(Hjpimpkun) : rv::storage::TableRef(Imphjp)},
          set(pickChoice(byCustomer), programSettings()) {
        // Without open tables the pick list stays empty, nothing is declared on the report and the
        // feed has no functions, which is why ok() comes first for a caller.
        if (!use.ok()) return;
        // The pick list, read once: by customer number, or by assignment number.
        rv::storage::Table& pick = byCustomer ? Hjpimpkun.table() : Imphjp.table();
        pick.set(byCustomer ? Hjpimpkun_Fields::Key_Nr : Imphjp_Fields::Oppdrag_Key);
        int rc;
        while ((rc = pick.next()) == 0)
            items.push_back(byCustomer ? static_cast<long>(HJP4.KUNDENR) : static_cast<long>(Dec(IMP.OPPDRAGNR).toInt()));
        // Running out of rows is the normal end. Another code gives a warning only, and the report
        // goes on with the numbers read so far.
        if (rc != rv::err::RecordNotAvailable) rvint::STANDARDWARNING(35, byCustomer ? "KUNKART" : "Imphjp");
        declare();
        feed.read = [this] { return read(); };
        feed.accept = [this] { return accept(); };
        feed.print = [this] { print(); };
    }

    // The assignment has on-account rows (asked once per assignment).
    bool onAccount(long assignment) {
        auto known = onAccountOf.find(assignment);
        if (known != onAccountOf.end()) return known->second;
        AKONTO.clearRecord();
        AKO.OPPDRAG = assignment;
        AKONTO.table().setFrom(AKONTO_Fields::OPPDRAG_KEY);
        // The row found may belong to another assignment, so its number is compared with the one
        // asked for. The answer is kept because by customer the same assignment can come up for
        // many transactions.
        const bool has = AKONTO.next() == 0 && Dec(AKO.OPPDRAG) == Dec(assignment);
        onAccountOf.emplace(assignment, has);
        return has;
    }

    // The next item's heading records and its walk of transactions; false when it is left out.
    bool openItem(long item) {
        // Set before anything is read: belongs() compares with it, and the report's group is tied
        // to it, so a new value starts a new group.
        group = item;
        KUNKART.clearRecord();
        OPPDRAG.clearRecord();
        TRAKART.clearRecord();
        if (byCustomer) {
            KUN.KUNDENUMMER = item;
            if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) {
                KUNKART.clearRecord();
                // The number is put back after the clear, so the heading of an unknown customer
                // still shows the number, with no name.
                KUN.KUNDENUMMER = item;
            }
            TRAKART.clearRecord();
            TRA.TRAKUNDE = item;
            return TRAKART.table().setFrom(TRAKART_Fields::KUNDE_KEY) == 0;
        }
        const RunChoice& c = set.choice();
        // By assignment the choice leaves out the whole item here. By customer accept() asks it
        // for each transaction, as one customer can have several assignments.
        if (c.skipOnAccount && onAccount(item)) return false;
        OPP.OPPDRAGNR = item;
        if (OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) OPPDRAG.clearRecord();
        // The customer comes from the assignment just read, so the assignment has to be read
        // first.
        KUN.KUNDENUMMER = OPP.OPPDRKND;
        if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.clearRecord();
        TRAKART.clearRecord();
        TRA.TRAOPPDRAG = item;
        return TRAKART.table().setFrom(TRAKART_Fields::ISA_Oppdrag1) == 0;
    }

    bool belongs() const {
        return byCustomer ? static_cast<long>(TRA.TRAKUNDE) == group : Dec(TRA.TRAOPPDRAG) == Dec(group);
    }

    // Gives the next transaction in TRAKART's buffer and 0. With items 5 and 8 it returns the rows
    // of 5 until a row of another number or the end of the table turns up, then positions anew on
    // 8. The end of the table ends only the item; the end of the items ends the feed. Other error
    // codes go straight to the caller.
    int read() {
        for (;;) {
            if (walking) {
                const int rc = TRAKART.next();
                if (rc == 0 && belongs()) return 0;
                if (rc != 0 && rc != rv::err::RecordNotAvailable) return rc;
                walking = false;
            }
            if (next >= items.size()) return rv::err::RecordNotAvailable;
            // When openItem() says no, walking stays false and the loop goes on to the following
            // item.
            walking = openItem(items[next++]);
        }
    }

    // The transactions the import takes: its own rule, and by customer the span of periods and
    // the on-account choice per assignment.
    bool accept() {
        if (byCustomer) {
            const long year = TRA.TRAAAR, period = TRA.TRAPERIODE;
            const long toYear = FAKT.TilAar, toPeriod = FAKT.TilPeriode, fromYear = FAKT.FraAar, fromPeriod = FAKT.FraPeriode;
            // Both ends are included, and a period counts only within its own end year. From
            // 2023/11 to 2024/2 takes 2023/11 and 2024/1, and refuses 2023/10 and 2024/3.
            if (year > toYear || (year == toYear && period > toPeriod)) return false;
            if (year < fromYear || (year == fromYear && period < fromPeriod)) return false;
            if (set.choice().skipOnAccount && onAccount(static_cast<long>(Dec(TRA.TRAOPPDRAG).toInt()))) return false;
        }
        // admits() also reads the transaction's type into ARTKART's buffer, and the detail line
        // prints its description from there, so this must run before print().
        return set.admits();
    }

    // Fills the members and buffers the controls read, then prints the detail line and, if there
    // is a long text, a second line below it.
    void print() {
        ANSKART.clearRecord();
        ANS.ANSATTNR = TRA.TRAANSATTNR;
        if (ANSKART.get(ANSKART_Fields::ANSATT_KEY) != 0) ANSKART.clearRecord();
        const bool expense = rvtimelines::kindOfCategory(TRA.TRAKAT.clip()) == rvtimelines::Kind::Expense;
        // TRATIMER is a quantity on an expense and hours on other transactions. One of the two
        // columns gets the value and the other gets zero, so the sums stay apart.
        quantity = expense ? Dec(TRA.TRATIMER) : Dec(0);
        hours = expense ? Dec(0) : rvtimelines::hoursToInvoice(TRA.TRATIMER, rvtimelines::storedAdjustment(TRA.ID));
        const bool extra = PICK.EKSTRATEKST.clip() == "1";
        longText = extra ? rvtimelines::storedLongText(TRA.ID) : std::string();
        // The options as they stand now, for this transaction.
        const bool amounts = PICK.VELG_BELOP.clip() == "1", counts = PICK.VELG_TIMER.clip() == "1",
                   who = PICK.ANSATT_MED == 1;
        // Each list holds the heading, detail and sum controls of one option, so a column is shown
        // or hidden as a whole.
        for (rv::report::Control* c : amountControls) c->hide(!amounts);
        for (rv::report::Control* c : countControls) c->hide(!counts);
        for (rv::report::Control* c : whoControls) c->hide(!who);
        report.print(*detail);
        if (!longText.empty()) report.print(*textLine);
        // next already points past the item being printed, so this counts picks begun, not
        // transactions: while the third of ten is printed it is 3. Items left out on the way count
        // too.
        done = static_cast<int64_t>(next);
    }

    // Lays out the report once. The functions given to the controls are called at printing, so
    // they show the record in the buffers at that time, not the one at declaration.
    void declare() {
        report.title("Fakturagrunnlag").font({"Arial", 9});
        report.area(Rect{500, 1300, 7500, 9500});
        auto& h = report.pageHeader(Rect{500, 300, 7500, 1000});
        firm = FAKT.FIRMA.clip();
        h.computed([this] { return firm; }, Rect{0, 0, 4000, 0}).font("Arial", 11).bold();
        h.label("Fakturagrunnlag", Rect{4500, 0, 0, 0}).font("Arial", 11).bold();
        h.label("Kunde:", Rect{0, 250, 0, 0});
        h.computed([] { return rv::format(Dec(static_cast<long>(KUN.KUNDENUMMER)), "@N_6.0"); }, Rect{700, 250, 600, 0});
        h.computed([] { return KUN.KUNDENAVN.clip().substr(0, 30); }, Rect{1400, 250, 3000, 0});
        if (!byCustomer) {
            h.label("Oppdrag:", Rect{0, 450, 0, 0});
            h.computed([] { return Dec(OPP.OPPDRAGNR).isZero() ? std::string() : Dec(OPP.OPPDRAGNR).toString(); },
                       Rect{700, 450, 600, 0});
            h.computed([] { return OPP.OPPDRAGTXT.clip(); }, Rect{1400, 450, 3000, 0});
        }
        h.box(Rect{0, 700, 7500, 250}).fill(0xD9D9D9);
        h.label("Dato", Rect{50, 740, 0, 0});
        h.label("Beskrivelse", Rect{800, 740, 0, 0});
        h.label("Gjelder", Rect{3000, 740, 0, 0});
        // The controls of the optional columns are remembered here for print() to hide; one that
        // is left out of its list would stay visible when its option is off.
        whoControls.push_back(&h.label("Utført av", Rect{4200, 740, 0, 0}));
        countControls.push_back(&h.label("Antall", Rect{5200, 740, 0, 0}));
        countControls.push_back(&h.label("Timer", Rect{5900, 740, 0, 0}));
        amountControls.push_back(&h.label("Beløp", Rect{6900, 740, 0, 0}));

        auto& g = report.group(group);
        detail = &report.detail(200);
        auto& d = *detail;
        d.computed([] { return rv::format(Dec(static_cast<long>(TRA.TRADATO)), "@D6"); }, Rect{50, 0, 700, 0});
        d.computed([] { return ART.ARTSBESKRIV.clip(); }, Rect{800, 0, 2150, 0});
        d.computed([] { return TRA.TRATXT.clip(); }, Rect{3000, 0, 1150, 0});
        whoControls.push_back(&d.computed([] { return ANS.ANSKORTNVN.clip(); }, Rect{4200, 0, 900, 0}));
        countControls.push_back(&d.computedNumber([this] { return quantity; }, "@N11.2B", Rect{4900, 0, 650, 0}).right());
        countControls.push_back(&d.computedNumber([this] { return hours; }, "@N11.2B", Rect{5600, 0, 650, 0}).right());
        amountControls.push_back(&d.field(TRA.TRABELOP, "@n-15.2", Rect{6300, 0, 1150, 0}).right());
        textLine = &report.detail(200);
        textLine->computed([this] { return longText; }, Rect{800, 0, 6600, 0}).multiline();

        // The sums follow the detail band alone, because the long text is a second detail band for
        // the same transaction and would otherwise add its values again.
        auto& quantities = report.sum(quantity, &g).onlyOn(*detail);
        auto& hourSum = report.sum(hours, &g).onlyOn(*detail);
        auto& amounts = report.sum(TRA.TRABELOP, &g).onlyOn(*detail);
        auto& f = g.footer(350);
        f.line(Rect{0, 30, 7500, 0});
        f.label("Sum", Rect{50, 80, 0, 0});
        if (!byCustomer) f.computed([] { return OPP.OPPDRAGTXT.clip(); }, Rect{800, 80, 3300, 0});
        countControls.push_back(&f.total(quantities, "@N11.2", Rect{4900, 80, 650, 0}).right());
        countControls.push_back(&f.total(hourSum, "@N11.2", Rect{5600, 80, 650, 0}).right());
        amountControls.push_back(&f.total(amounts, "@n-15.2", Rect{6300, 80, 1150, 0}).right().bold());
        if (!byCustomer) {
            auto& pf = report.pageFooter(Rect{500, 10950, 7500, 250});
            pf.label("Side", Rect{6400, 0, 0, 0});
            pf.pageNumber(Rect{6800, 0, 600, 0});
        }
    }

    bool byCustomer;
    rvint::TableUse use;
    DraftSet set;
    std::vector<long> items;
    // Index in items of the next one to open; walking tells whether TRAKART stands within the item
    // before it.
    size_t next = 0;
    bool walking = false;
    rv::Long group;
    rv::Decimal<11, 2> quantity, hours;
    std::string longText, firm;
    int64_t done = 0;
    std::unordered_map<long, bool> onAccountOf;
    rv::report::Report report;
    rv::report::Band *detail = nullptr, *textLine = nullptr;
    std::vector<rv::report::Control*> amountControls, countControls, whoControls;
    rv::report::RecordFeed feed;
};

BasisReport::BasisReport(bool byCustomer) : d_(std::make_unique<Impl>(byCustomer)) {}
BasisReport::~BasisReport() = default;
bool BasisReport::ok() const { return d_->use.ok(); }
rv::report::Report& BasisReport::report() { return d_->report; }
const rv::report::RecordFeed& BasisReport::feed() const { return d_->feed; }
int64_t BasisReport::items() const { return static_cast<int64_t>(d_->items.size()); }
int64_t BasisReport::itemsDone() const { return d_->done; }

namespace {

// The estimate and the progress both count rows of the pick list, so they can be compared. Nothing
// is printed when the tables could not be opened.
void runBasisReport(bool byCustomer) {
    BasisReport r(byCustomer);
    if (!r.ok()) return;
    rv::report::RunOptions o;
    o.estimate = r.items();
    o.progress = [&r] { return r.itemsDone(); };
    rv::report::runPreviewed(r.report(), r.feed(), o);
}

}  // namespace

void IMPHJP_RAPP() { runBasisReport(false); }
void HJPIMPKUN_RAPP() { runBasisReport(true); }

}  // namespace rvfakt
