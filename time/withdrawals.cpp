// "Uttak timer" and its form: one employee's withdrawals from the time bank in one year and
// period, each set off in time ("M") or to be paid out ("U"); a paid-out one (its settlement date
// set) is read-only.

#include <string>

#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "time/bank_forms.h"
#include "time/frame.h"
#include "time/list_common.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Align;
using rv::ui::Icon;

// Runs a browse over the TRU record and, from its rows, an entry form on that same record. The
// employee, year and period come from the shared TIME values, which filter the list, key the sums
// and prime new records. The list passes each form call through the closing test here before
// opening the form. The sums read through the separate TRU1 buffer, so adding them up leaves the
// browse's current TRU row alone. The form keeps use and type compatible and turns back changes to
// settled payouts.
bool withdrawalsClosed(long year, long period) {
    const long closedYear = TIME.GLO_TruAar, closedPeriod = TIME.GLO_TruPeriode;
    // Zero in both values means that nothing has been closed yet.
    if (closedYear == 0 && closedPeriod == 0) return false;
    // The closing period itself counts as closed. With 2023 and 6 as the limit, 2022/12 and 2023/6
    // are closed and 2023/7 is open.
    return year < closedYear || (year == closedYear && period <= closedPeriod);
}

namespace {

// The row's quantity under the column of its state: set off, to be paid out, paid out.
enum class State { SetOff, ToPay, Paid, None };
// The settlement date matters only for "U"; an "M" row stays SetOff even with a date. Any other
// use gives None, so its quantity appears in no column and in no sum.
State stateOf(const std::string& use, long settled) {
    if (use == "M") return State::SetOff;
    if (use == "U") return settled == 0 ? State::ToPay : State::Paid;
    return State::None;
}
// Works on the current TRU row. The three quantity columns call this with different states, so at
// most one of them gets the real quantity and the others format zero.
std::string quantityIf(State s) {
    return rv::format(stateOf(TRU.BRUK.clip(), TRU.OVERDATO) == s ? Dec(TRU.ANTALL) : Dec(0), "N-10`2B");
}

// The browse callbacks capture this object, so it must live until runBrowse returns.
class WithdrawalList {
public:
    void run();

private:
    rv::String<40> name;
    // Bound to the read-only sum fields of the window and refilled by sums().
    rv::Decimal<11, 2> sumSetOff, sumToPay, sumPaid, sumTotal;
    // Set while the window is declared; the event handler dereferences it, so the declaration has
    // to come first.
    rv::ui::Control* overview = nullptr;

    void sums();
    void callForm();
};

// The three sums over every withdrawal of the list's employee, year and period (not only those on
// the page), read through a buffer of their own.
void WithdrawalList::sums() {
    // The members keep their values between calls, so without this reset each new pass would add
    // to the last.
    sumSetOff = sumToPay = sumPaid = Dec(0);
    rv::storage::Table& t = TRU_Sum.table();
    t.clearRecord();
    TRU1.ANSATTNR = TIME.LogAns;
    TRU1.AAR = static_cast<long>(TIME.Aar);
    TRU1.PERIODE = static_cast<uint8_t>(TIME.Periode);
    // Positions by the key values just set in TRU1, so they must be filled in before this call.
    t.setFrom(TraUt_Fields::Vis_Key);
    int rc = 0;
    while ((rc = t.next()) == 0) {
        // Reading in key order lets the loop stop at the first row of another employee, year or
        // period. This break leaves rc at 0, so it is not taken for a read error below.
        if (TRU1.ANSATTNR != TIME.LogAns || TRU1.AAR != TIME.Aar || TRU1.PERIODE != TIME.Periode) break;
        // Rows of 7.5 "M", 10 unsettled "U" and 4 settled "U" give 7.5, 10 and 4, and a total of
        // 21.5.
        switch (stateOf(TRU1.BRUK.clip(), TRU1.OVERDATO)) {
            case State::SetOff: sumSetOff += Dec(TRU1.ANTALL); break;
            case State::ToPay: sumToPay += Dec(TRU1.ANTALL); break;
            case State::Paid: sumPaid += Dec(TRU1.ANTALL); break;
            case State::None: break;
        }
    }
    // Running out of rows is a normal end; other errors warn, and the sums then hold only what was
    // read so far.
    if (rc != 0 && rc != rv::err::RecordNotAvailable) rvint::STANDARDWARNING(35, "TraUt");
    sumTotal = sumSetOff + sumToPay + sumPaid;
    rv::clearError();
}

void WithdrawalList::callForm() {
    // Tested on every call, whatever the request. For a closed period the request and response are
    // set here, because the form that would otherwise handle them is not opened.
    if (withdrawalsClosed(TIME.Aar, TIME.Periode)) {
        GlobalRequest = 0;
        GlobalResponse = 2;
        tellClosed();
        return;
    }
    UPDUTTAK();
}

void WithdrawalList::run() {
    const rvint::TableUse use{TraUt, TRU_Sum, ANSKART};
    if (!use.ok()) return;
    ANSKART.clearRecord();
    ANS.ANSATTNR = TIME.LogAns;
    // An employee who can't be read leaves the name empty and the list still opens; the error is
    // cleared so that it doesn't linger.
    name = ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0 ? ANS.ANSATTNAVN.clip() : std::string();
    rv::clearError();

    BrowseDecl b(TraUt, "TBLUTTAK", "Uttak timer");
    BrowseTab tab{"", "TRU:Vis_Key", Locator::None, Stops::Fixed};
    tab.rangeField = "TRU:ANSATTNR";
    // A callback, so the employee is read from TIME when the browse asks for it.
    tab.rangeValue = [] { return std::to_string(static_cast<long>(TIME.LogAns)); };
    b.tabs = {tab};
    b.where = "\"AAR\" = ? AND \"PERIODE\" = ?";
    // The order must match the question marks in the condition above: year first, then period.
    b.whereParams = [] { return std::vector<rv::storage::SqlValue>{int64_t{TIME.Aar}, int64_t{TIME.Periode}}; };
    b.columns = {{"TRU:DATO", "Dato", "@d6.B"},
                 {"TRU:TRAKAT", "Type", "@s1"},
                 {"", "Motregnes", "@N-10`2B", 0, Align::Right, [] { return quantityIf(State::SetOff); }},
                 {"", "Utbetales", "@N-10`2B", 0, Align::Right, [] { return quantityIf(State::ToPay); }},
                 {"", "Utbetalt/overført", "@N-10`2B", 0, Align::Right, [] { return quantityIf(State::Paid); }},
                 {"TRU:OVERDATO", "Dato", "@d6.B"},
                 {"TRU:TEKST", "Tekst", "@s40"}};
    b.noSelect = true;
    b.primeNew = [] { TRU.ANSATTNR = TIME.LogAns; };
    b.form = [this] { callForm(); };
    // Recalculates from the table on this callback, so the totals follow changes made through the
    // form.
    b.rowShown = [this](int) { sums(); };
    b.declare = [this](rv::ui::Container& where) {
        rv::ui::Container& head = where.group("").sideBySide();
        head.field("År", TIME.Aar, "@N_4.0").setReadOnly();
        head.field("Periode", TIME.Periode, "@N_2.0").setReadOnly();
        head.field("Person", TIME.LogAns, "@N_4.0").setReadOnly();
        head.entry(name, "@s40").setReadOnly();
        rv::ui::Container& box = where.group("Sum");
        box.field("Motregnes:", sumSetOff, "@N-10`2B").setReadOnly();
        box.field("Utbetales:", sumToPay, "@N-10`2B").setReadOnly();
        box.field("Utbetalt/overført:", sumPaid, "@N-10`2B").setReadOnly();
        box.field("Totalt:", sumTotal, "@N-10`2B").setReadOnly();
        overview = &where.button("&Oversikt");
    };
    b.event = [this](const rv::ui::Event& e) {
        if (e.accepted(*overview)) startOnNewThread("OVERSIKTUTTAKWIN");
        return false;
    };
    runBrowse(b);
}

// ---- the form -----------------------------------------------------------------------------------

class WithdrawalForm {
public:
    void declare(FormWindow& f);
    void useRule(bool tell);
    std::string check();

    int request = 0;
    // These pointers are filled by declare() and used by useRule(), which does not test them for
    // null.
    rv::ui::Control* use = nullptr;
    rv::ui::Control *lieu = nullptr, *holiday = nullptr;
};

void WithdrawalForm::declare(FormWindow& f) {
    rv::ui::Window& w = f.window();
    w.prompt("Dato:");
    f.entry(w, "TRU:DATO", "@d6.B");
    w.prompt("Timer:");
    f.entry(w, "TRU:ANTALL", "@N-10`2B");
    rv::ui::Option& u = w.option("", TRU.BRUK);
    u.choice("Utbetales", "U");
    u.choice("Motregnes", "M");
    u.setMessage("Utbetaling/motregning");
    use = &f.own(u);
    w.prompt("Tekst:");
    f.entry(w, "TRU:TEKST", "@s40");
    rv::ui::Option& type = w.option("Type", TRU.TRAKAT);
    for (auto [caption, value] : {std::pair{"Variabel tid", "V"}, {"Mertid", "M"}, {"Overtid", "O"}, {"Avspas.", "A"}, {"Ferie", "F"},
                                  {"Sykdom", "S"}, {"Syk m/ref.", "R"}}) {
        rv::ui::Radio& r = type.choice(caption, value);
        // These three types remain choices of the option but are hidden from the user.
        if (std::string(value) == "M" || std::string(value) == "S" || std::string(value) == "R") r.hide();
        if (std::string(value) == "A") lieu = &r;
        if (std::string(value) == "F") holiday = &r;
    }
    f.own(type);
    // Keeps a settled payout from being switched to "M", which would get it past the paid test in
    // check().
    if (f.request() == 2 && TRU.BRUK == "U" && TRU.OVERDATO != 0) use->disable();
    // Must come last, when all three controls exist. A stored payout of type "A" or "F" is
    // therefore reported and changed to "V" as the form opens.
    useRule(true);
}

// "Avspas." and "Ferie" only with "Motregnes": a payout of either becomes variable time.
void WithdrawalForm::useRule(bool tell) {
    const bool payout = TRU.BRUK == "U";
    lieu->enable(!payout);
    holiday->enable(!payout);
    if (payout && (TRU.TRAKAT == "A" || TRU.TRAKAT == "F")) {
        if (tell) rv::ui::message(" Valgt type er ikke gyldig.", "MELDING", Icon::Exclamation);
        TRU.TRAKAT = "V";
        // The type was changed in the record, not by the user, so the window has to be redrawn to
        // show it.
        use->window().display();
    }
}

// Returns the name of the field to go back to, or an empty string when the record may be saved.
// Only a quantity of exactly zero is refused as missing.
std::string WithdrawalForm::check() {
    if (Dec(TRU.ANTALL).isZero()) {
        rv::ui::message(" Timer ikke angitt", "MELDING", Icon::Exclamation);
        return "TRU:ANTALL";
    }
    if (TRU.BRUK == "U" && TRU.OVERDATO != 0) {
        rv::ui::message(kPaidText, "MELDING", Icon::Exclamation);
        return "TRU:ANTALL";
    }
    return {};
}

}  // namespace

void TBLUTTAK() { WithdrawalList().run(); }

void UPDUTTAK() {
    // The callbacks below hold references to this object; runForm is called before it goes out of
    // scope.
    WithdrawalForm st;
    FormDecl f(TraUt, "UPDUTTAK", "Nytt uttak", "Endre uttak");
    f.cancelButton = false;
    f.ditto = DittoScope::Thread;
    f.freshId = {"TRU:ID", "TRU:KEY_ID", {}};
    f.keys = {{"TRU:KEY_ID", "Etter ID"}};
    f.addFailFocus = "TRU:ANTALL";
    f.prime = [] {
        TRU.AAR = static_cast<long>(TIME.Aar);
        TRU.PERIODE = static_cast<uint8_t>(TIME.Periode);
        TRU.DATO = rv::today();
        TRU.ANSATTNR = TIME.LogAns;
        // "U" with "V" is a pair that useRule() accepts, so a new record opens without a message.
        TRU.BRUK = "U";
        TRU.TRAKAT = "V";
    };
    f.started = [&st](int request) {
        st.request = request;
        // Tests the record as loaded, before the form proceeds; the test in the delete itself
        // covers a settlement made after that.
        if (request == 3 && TRU.OVERDATO != 0) {
            rv::ui::message(kPaidText, "MELDING", Icon::Exclamation);
            return false;
        }
        return true;
    };
    f.declare = [&st](FormWindow& w) { st.declare(w); };
    f.event = [&st](FormWindow&, const rv::ui::Event& e) {
        if (st.use && e.accepted(*st.use)) st.useRule(true);
    };
    f.check = [&st] { return st.check(); };
    // The delete looks at the row as stored inside its transaction: one paid out meanwhile stays.
    f.remove = [] {
        const int rc = rvint::deleteRecord("TraUt", "TRU:KEY_ID", [] { return TRU.OVERDATO == 0; });
        // Only a refusal by the condition above gets the paid message; any other result goes back
        // to the form unchanged.
        if (rc != rvint::kRefusedInside) return rc;
        rv::ui::message(kPaidText, "MELDING", Icon::Exclamation);
        return kAddTold;
    };
    runForm(f);
}

}  // namespace rvtime
