// UTLEGGSREGISTRERING: the entry of one expense line (category "K"): a quantity of an expense kind
// on a customer and assignment at a price per unit, with its cost price. The line library's
// expense options: no rate matrix and no rate warnings, a rate of 0 taking the kind's price and
// cost price, amount and cost computed again at every OK, a quantity of 0 dividing to 0.

#include <string>

#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"
#include "time/entry.h"
#include "time/entry_common.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::EventKind;
using rv::ui::Icon;
namespace tl = rvtimelines;
namespace key = rv::ui::key;

namespace {

constexpr int kRed = 0xFF0000;

// State of one expense form while it runs, wired to the form's callbacks in UTLEGGSREGISTRERING.
// The line itself lives in the TRA buffer; what is kept here is the cost price per unit and the
// long text, which are not entry fields of that record. Event handlers deal with one field at a
// time, and check goes over the whole line again before it is saved.
class ExpenseForm {
public:
    bool started(int request);
    void declare(FormWindow& f);
    void opened();
    void event(const Event& e);
    std::string check();
    // Reports a change of the long text alone, which a comparison of the TRA buffer would not
    // show. Both sides are clipped, so trailing blanks do not count.
    bool extrasChanged() const { return UTVIDET_TEKST.clip() != textAtOpening; }
    tl::LineExtras extras() const { return {UTVIDET_TEKST.clip(), std::nullopt}; }
    void focusDate() { fw->focus(*date); }

private:
    FormWindow* fw = nullptr;
    int request = 0;
    // Cost price of one unit, while TRASKOST is the cost of the whole line. A stored cost of
    // 100.00 for a quantity of 4 opens as 25.00 here, and compute turns it into the line's cost
    // again.
    rv::Decimal<9, 2> ENKOST;
    rv::String<250> UTVIDET_TEKST;
    std::string textAtOpening;
    // Set in declare and compared by address in event. They are null until then, as is fw, so
    // nothing that moves the focus may run earlier.
    Control *date = nullptr, *customer = nullptr, *assignment = nullptr, *kind = nullptr, *quantity = nullptr,
            *price = nullptr, *cost = nullptr, *amount = nullptr, *shortText = nullptr;

    void backTo(Control* c) { fw->focus(*c); }
    bool customerAccepted();
    bool assignmentAccepted(bool fromOk);
    bool kindAccepted();
    bool chooseKind();
    void readKind();
    void defaultPrice();
    void compute();
};

// Fills the buffers before the form is shown; false stops it from opening. Request 1 starts a new
// line from the TIME globals. Request 3 is turned away for an invoiced or transferred line, while
// another request on such a line still opens, with OK disabled in opened.
bool ExpenseForm::started(int req) {
    request = req;
    if (tl::invoiced(TRA.TRAFANR)) rv::ui::message(" Transaksjonen er fakturert ", "ADVARSEL", Icon::Exclamation);
    if (req != 1) {
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = TRA.TRAOPPDRAG;
        // After a failed read OPP still holds the number searched for, so the buffer is emptied
        // and no assignment seems to be loaded.
        if (Dec(TRA.TRAOPPDRAG).isZero() || OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) OPPDRAG.clearRecord();
        if (tl::transferred(TRA.TRAOVERDATO)) rv::ui::message(" Transaksjonen er overført regnskap ", "ADVARSEL", Icon::Exclamation);
        if (req == 3 && (tl::invoiced(TRA.TRAFANR) || tl::transferred(TRA.TRAOVERDATO))) return false;
    }
    if (req == 1) {
        TRA.TRAAAR = static_cast<long>(TIME.Aar);
        TRA.TRAPERIODE = static_cast<int16_t>(TIME.Periode);
        TRA.TRAANSATTNR = static_cast<long>(TIME.GLO_Ansatt);
        TRA.TRAKAT = "K";
        // A run of new lines keeps the date last used; 0 means that none has been used yet, and
        // today is taken.
        TRA.TRADATO = TIME.GLO_ForrigeDato != 0 ? static_cast<long>(TIME.GLO_ForrigeDato) : rv::today();
        OPP.OPPDRAGTXT.clear();
    } else if (req != 3) {
        ENKOST = tl::perUnit(TRA.TRASKOST, TRA.TRATIMER);
        const std::string text = tl::storedLongText(TRA.ID);
        UTVIDET_TEKST = text.empty() ? " " : text;
    }
    // Taken after the long text is loaded. Taken earlier, an untouched text would already look
    // changed.
    textAtOpening = UTVIDET_TEKST.clip();
    return true;
}

void ExpenseForm::declare(FormWindow& f) {
    fw = &f;
    rv::ui::Window& w = f.window();
    rv::ui::Container& head = w.group("").sideBySide();
    head.field("År :", TIME.Aar, "@n_4").setReadOnly();
    head.field("Periode :", TIME.Periode, "@n_2").setReadOnly();
    head.field("Person:", TIME.GLO_Ansatt, "@n_4").setReadOnly();
    rv::ui::Container& tab = w.sheet().tab("Utlegg");
    tab.prompt("Dato");
    date = &f.entry(tab, "TRA:TRADATO", "@d17");
    tab.prompt(rv::shownTerm(TIME.BEKUNDE));
    customer = &f.entry(tab, "TRA:TRAKUNDE", "@N_6.0");
    tab.prompt(rv::shownTerm(TIME.BEOPPDRAG));
    assignment = &f.entry(tab, "TRA:TRAOPPDRAG", "@N_10.0");
    tab.prompt("Utleggsart");
    kind = &f.entry(tab, "TRA:TRAARBART", "@N_4.0");
    tab.prompt("Antall");
    quantity = &f.entry(tab, "TRA:TRATIMER", "@N_8`2");
    tab.prompt("Sats");
    price = &f.entry(tab, "TRA:TRASATS", "@N_9`2B");
    tab.prompt("Kostpris:");
    // The cost price is a member and not a field of the record, so it is bound with own, like the
    // long text below. It reaches the line through TRASKOST, and the long text through extras.
    cost = &f.own(tab.entry(ENKOST, "@N_9`2B"));
    tab.prompt("Beløp");
    amount = &f.entry(tab, "TRA:TRABELOP", "@N_14`2B");
    tab.prompt("Tekst");
    shortText = &f.entry(tab, "TRA:TRATXT", "@s15");
    f.own(tab.textBox(UTVIDET_TEKST));
    rv::ui::Container& shown = w.group("");
    shown.field("Utleggsart", ART.ARTSBESKRIV, "@s40").setReadOnly().setColors(kRed);
    shown.field(rv::shownTerm(TIME.BEKUNDE), KUN.KUNDENAVN, "@s40").setReadOnly().setColors(kRed);
    shown.field(rv::shownTerm(TIME.BEOPPDRAG), OPP.OPPDRAGTXT, "@s40").setReadOnly().setColors(kRed);
    w.alertKey(key::F(3)).alertKey(key::F(9));
}

void ExpenseForm::opened() {
    fw->window().setTitle(request == 1 ? "Ny post" : "Post endres....");
    if (tl::invoiced(TRA.TRAFANR) || tl::transferred(TRA.TRAOVERDATO))
        if (Control* ok = fw->okButton()) ok->disable();
    if (Control* ok = fw->okButton()) ok->setTip("Oppdaterer og avslutter");
}

void ExpenseForm::event(const Event& e) {
    Control* c = e.control();
    if (e.kind() == EventKind::AlertKey) {
        // The keys are set on the whole window, so the focused control stands in when the event
        // names none. Outside the customer field they do nothing.
        if (!c) c = fw->window().focus();
        if (c != customer) return;
        if (e.number() == key::F(9)) TRA.TRAKUNDE = tl::kMiscCustomer;
        if (e.number() == key::F(9) || e.number() == key::F(3)) customerAccepted();
        return;
    }
    if (!c) return;
    if (e.kind() == EventKind::Selected) {
        // OK runs through the fields by itself. A selection made that way must not open a chooser
        // or put a fresh value over the cost price the user typed.
        if (e.fromAcceptAll()) return;
        // The assignments offered are those of one customer, so a new line with no customer loaded
        // has to get one first.
        if (c == assignment && KUN.KUNDENUMMER == 0 && request == 1) {
            if (!rvint::selectByName("VELGKUNDE")) return backTo(customer);
            fw->restoreRequest();
            TRA.TRAKUNDE = KUN.KUNDENUMMER;
            TIME.GLO_Kunde = TRA.TRAKUNDE;
            fw->refresh();
        } else if (c == quantity && TRA.TRAARBART == 0) {
            if (!chooseKind()) return backTo(kind);
            defaultPrice();
        } else if (c == cost) {
            // Selecting the field sets the cost price anew: from the kind on a new line, otherwise
            // from the stored cost, so 90.00 over 3 units gives 30.00.
            ENKOST = request == 1 ? Dec(ART.ARTKOST) : tl::perUnit(TRA.TRASKOST, TRA.TRATIMER);
            fw->window().display();
        }
        return;
    }
    if (e.kind() != EventKind::Accepted) return;
    if (c == date) {
        TIME.GLO_ForrigeDato = TRA.TRADATO;
    } else if (c == customer) {
        customerAccepted();
    } else if (c == assignment) {
        assignmentAccepted(e.fromAcceptAll());
    } else if (c == kind) {
        kindAccepted();
    } else if (c == quantity || c == price || (c == amount && Dec(TRA.TRABELOP).isZero())) {
        // A typed amount comes here only when it is 0. Another amount stays on screen until check
        // computes it again at OK.
        compute();
    } else if (c == shortText) {
        takePreviousText();
    }
}

// True for a customer that exists and also for 0, which is not looked up. An unknown number opens
// the chooser, and a cancelled choice gives false with the focus back on the field.
bool ExpenseForm::customerAccepted() {
    if (TRA.TRAKUNDE != 0) {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = TRA.TRAKUNDE;
        if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) {
            const bool chosen = rvint::selectByName("VELGKUNDE");
            fw->restoreRequest();
            if (!chosen) {
                backTo(customer);
                return false;
            }
            TRA.TRAKUNDE = KUN.KUNDENUMMER;
        }
    }
    fw->refresh();
    // Set last, since the chooser may have replaced the number typed.
    TIME.GLO_Kunde = TRA.TRAKUNDE;
    return true;
}

// Checks the assignment against the customer, then its status and the user's access to it. With
// fromOk set, a number that is not the customer's opens no chooser here, because check offers that
// choice itself.
bool ExpenseForm::assignmentAccepted(bool fromOk) {
    TIME.GLO_Kunde = TRA.TRAKUNDE;
    OPPDRAG.clearRecord();
    // The lookup takes customer and number together: assignment 1200 of customer 10 is not found
    // while the line says customer 20.
    OPP.OPPDRKND = TRA.TRAKUNDE;
    OPP.OPPDRAGNR = TRA.TRAOPPDRAG;
    if (!Dec(TRA.TRAOPPDRAG).isZero() && OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY2) != 0) {
        OPPDRAG.clearRecord();
        if (!fromOk) {
            const bool chosen = rvint::selectByName("VELGKUNOPPDRAG");
            fw->restoreRequest();
            if (!chosen) {
                backTo(assignment);
                return false;
            }
            TRA.TRAOPPDRAG = OPP.OPPDRAGNR;
        }
    }
    fw->refresh();
    // A number of 0 skips the lookup above and is stopped here.
    if (Dec(TRA.TRAOPPDRAG).isZero()) {
        rv::ui::message(rv::shownTerm(TIME.BEOPPDRAG) + " skal angis !", "ADVARSEL", Icon::Exclamation);
        backTo(assignment);
        return false;
    }
    if (tl::invoiced(TRA.TRAFANR)) rv::ui::message(" Transaksjonen er fakturert ", "ADVARSEL", Icon::Exclamation);
    // Reads the OPP buffer, so it has to come after the lookup or the choice that fills it.
    if (assignmentTakesLines()) return true;
    backTo(assignment);
    return false;
}

// Loads the line's kind into ART, and leaves ART empty when the number is unknown. chooseKind
// needs this because a choice from the assignment's list arrives in OAR and not in ART.
void ExpenseForm::readKind() {
    ARTKART.clearRecord();
    ART.ARTSNR = static_cast<long>(TRA.TRAARBART);
    if (ARTKART.get(ARTKART_Fields::ARTNR_KEY) != 0) ARTKART.clearRecord();
}

// The kinds the assignment allows (VELGOPPART), or every expense kind when it has no list of its
// own (VELGUTLART): false when cancelled.
bool ExpenseForm::chooseKind() {
    TIME.GLO_Oppdrag = TRA.TRAOPPDRAG;
    // Kind 0 is asked for only to learn whether the assignment has a list at all; answers other
    // than NoList are treated alike.
    const bool listed = tl::allowedOnAssignment(TRA.TRAOPPDRAG, 0) != tl::Allowed::NoList;
    const bool chosen = rvint::selectByName(listed ? "VELGOPPART" : "VELGUTLART");
    fw->restoreRequest();
    if (!chosen) return false;
    TRA.TRAARBART = listed ? static_cast<int16_t>(OAR.ART) : static_cast<int16_t>(ART.ARTSNR);
    readKind();
    fw->refresh();
    return true;
}

bool ExpenseForm::kindAccepted() {
    if (TRA.TRAARBART != 0) {
        ARTKART.clearRecord();
        ART.ARTSNR = static_cast<long>(TRA.TRAARBART);
        if (ARTKART.get(ARTKART_Fields::ARTNR_KEY) != 0) {
            const bool chosen = rvint::selectByName("VELGUTLART");
            fw->restoreRequest();
            if (!chosen) {
                backTo(kind);
                return false;
            }
            TRA.TRAARBART = static_cast<int16_t>(ART.ARTSNR);
        }
        // A kind typed on an assignment with a list of its own is one of those it lists.
        if (tl::allowedOnAssignment(TRA.TRAOPPDRAG, TRA.TRAARBART) == tl::Allowed::NotListed && !chooseKind()) {
            backTo(kind);
            return false;
        }
    }
    fw->refresh();
    // Tested on the record now in ART, after the choosers, so a kind of another type is refused
    // whether it was typed or picked.
    if (ART.ARTSTYPE != "M") {
        rv::ui::message("Her må utleggsaktivitet benyttes !", "ADVARSEL", Icon::Exclamation);
        backTo(kind);
        return false;
    }
    // A passive kind gives a warning only, and the checks go on.
    if (ART.ARTPASSIV != 0) rv::ui::message(tl::kPassiveText, "ADVARSEL", Icon::Exclamation);
    TRA.TRABRUDD = static_cast<uint8_t>(ART.ARTBRUDD);
    defaultPrice();
    const tl::Billability b = tl::billability(ART.ARTSFAKTBAR.clip(), TRA.TRAKUNDE);
    if (b != tl::Billability::Fits) {
        rv::ui::message(tl::billabilityText(b, rv::shownTerm(TIME.BEKUNDE)), tl::billabilityCaption(b), Icon::Exclamation);
        backTo(kind);
        return false;
    }
    return true;
}

void ExpenseForm::defaultPrice() {
    // A price already on the line is kept together with its cost price. Only a price of 0 takes
    // both from the kind.
    if (!Dec(TRA.TRASATS).isZero()) return;
    TRA.TRASATS = ART.ARTSPRIS;
    ENKOST = ART.ARTKOST;
    fw->window().display();
}

// Derives the line's amount and cost from the quantity: 3 units at 150.00 with a cost price of
// 100.00 give 450.00 and 300.00.
void ExpenseForm::compute() {
    TRA.TRABELOP = tl::lineAmount(TRA.TRATIMER, Dec(0), TRA.TRASATS);
    TRA.TRASKOST = tl::expenseCost(TRA.TRATIMER, ENKOST);
    fw->window().display();
}

// Returns the name of the field to go back to, or an empty string when the line may be saved.
std::string ExpenseForm::check() {
    // Computed first because accepting the cost price does not recompute; without this the line
    // could be saved with the cost from before the change.
    compute();
    if (!tl::fitsAmount(TRA.TRABELOP) || !tl::fitsAmount(TRA.TRASKOST)) {
        rv::ui::message(tl::kAmountTooLarge, "ADVARSEL", Icon::Exclamation);
        // Both amount and cost grow with the quantity, so that field gets the focus whichever of
        // them is too large.
        return "TRA:TRATIMER";
    }
    if (Dec(TRA.TRAOPPDRAG).isZero()) {
        rv::ui::message(rv::shownTerm(TIME.BEOPPDRAG) + " er ikke angitt!", "MELDING", Icon::Exclamation);
        return "TRA:TRAOPPDRAG";
    }
    // The assignment is the customer's: one kept from an earlier customer is chosen again among the
    // customer's own, so that the expense is never invoiced to another customer.
    if (!tl::assignmentOfCustomer(TRA.TRAOPPDRAG, TRA.TRAKUNDE)) {
        TIME.GLO_Kunde = TRA.TRAKUNDE;
        const bool chosen = rvint::selectByName("VELGKUNOPPDRAG");
        fw->restoreRequest();
        // A cancelled choice leaves the old number in TRA and stops the save at that field.
        if (!chosen) return "TRA:TRAOPPDRAG";
        TRA.TRAOPPDRAG = OPP.OPPDRAGNR;
        fw->refresh();
    }
    // An amount of 0 is a warning and does not hold the line back.
    if (Dec(TRA.TRABELOP).isZero()) rv::ui::message("Beløpet har ingen verdi ! ", "ADVARSEL", Icon::Exclamation);
    // Remembered here as well, since a date left untouched may not have passed through the date
    // field's own handler.
    TIME.GLO_ForrigeDato = TRA.TRADATO;
    return {};
}

}  // namespace

void UTLEGGSREGISTRERING() {
    // The callbacks below hold this object by reference, so they must not be used after this
    // function has returned.
    ExpenseForm st;
    FormDecl f = lineFormDecl("UTLEGGSREGISTRERING", "Ajourhold av utlegg");
    f.started = [&st](int request) { return st.started(request); };
    f.declare = [&st](FormWindow& w) { st.declare(w); };
    f.opened = [&st](FormWindow&) { st.opened(); };
    f.event = [&st](FormWindow&, const Event& e) { st.event(e); };
    f.check = [&st] { return st.check(); };
    // The extras are gathered when the save runs and not when the form is declared, so the long
    // text is written as it stands at that moment.
    f.add = [&st] { return addThroughStore(st.extras(), [&st] { st.focusDate(); }); };
    f.update = [&st] { return updateThroughStore(st.extras(), [&st] { st.focusDate(); }); };
    f.remove = [] { return deleteThroughStore(); };
    f.alsoChanged = [&st] { return st.extrasChanged(); };
    runForm(f);
}

}  // namespace rvtime
