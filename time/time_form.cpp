// TIMEREGISTRERING: the entry of one time line. Its rules are the line library's (the kind and
// billability checks, the proposed rate, hours to invoice, amount and cost, the stopwatch, the
// categories posted where the firm says), its save the line store's; what is decided here is the
// order of the fields, the two entry modes, the lookups and the messages.

#include <string>
#include <vector>

#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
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

// Takes one time line through entry, change, viewing or deletion, with the line itself in the
// global TRA record and the customer, assignment and activity looked up into KUN, OPP and ART.
// TIMEREGISTRERING hands the form's steps to runForm as callbacks. The mode and the stored values
// must be settled by started before declare binds the controls, and opened then closes what the
// user may not touch. From there event keeps the record, the lookups and the computed sums in step
// until check lets the save through to the store. What has no field in TRA, such as the long text
// and the adjustment hours, is held by the form object and passed along beside the record.
constexpr int kRed = 0xFF0000;
constexpr int kGreen = 0x008000;

// One object serves one run of the form. The control pointers are null until declare sets them, so
// the methods that use them or fw must not run earlier.
class TimeForm {
public:
    bool started(int request);
    void declare(FormWindow& f);
    void opened();
    void event(const Event& e);
    std::string check();
    int add();
    int update();
    int remove();
    // The long text and the adjustment lie outside the TRA record, so changes to them are reported
    // separately. They are compared with the values at opening: a text that is altered and then
    // put back counts as unchanged.
    bool extrasChanged() const { return UTVIDET_TEKST.clip() != textAtOpening || Dec(UTJ_ANTALL) != adjustmentAtOpening; }

private:
    FormWindow* fw = nullptr;
    int request = 0;
    // In mode 1 the customer is given first and the assignment chosen among his; in mode 2 the
    // assignment is given and brings its customer.
    int mode = 1;
    bool divided = false;     // [TIME] DivSWTime
    bool okPressed = false;   // the rate is proposed only before the first OK
    // Set by compute when amount or cost does not fit its field. check refuses the save until a
    // later compute has found room for both.
    bool tooLarge = false;
    // The customer the assignment number was entered for, used by customerAccepted to notice a
    // change.
    long customerSeen = 0;
    // The assignment number of mode 1 and of mode 2. A typed number stays here and is copied to
    // TRA.TRAOPPDRAG in check, so code that runs before that must ask assignmentField().
    rv::Decimal<11, 0> OPPKUN, OPPOPP;
    // The adjustment as typed and the hours to invoice derived from it: 2 hours with -0,50 give
    // 1,50.
    rv::Decimal<11, 2> UTJ_ANTALL, UTJ_FAKT;
    rv::String<250> UTVIDET_TEKST;
    rv::Long TID2;  // the stopwatch's elapsed time, as a clock value
    // The clock value when the watch was started; 0 means it is not running.
    long started_ = 0;
    std::string textAtOpening;
    Dec adjustmentAtOpening;

    Control *date = nullptr, *calendar = nullptr, *customer = nullptr, *customerButton = nullptr, *assignment = nullptr,
            *assignmentButton = nullptr, *activity = nullptr, *activityButton = nullptr, *hours = nullptr,
            *hoursCalc = nullptr, *adjustment = nullptr, *adjustmentCalc = nullptr, *rate = nullptr, *amount = nullptr,
            *shortText = nullptr, *category = nullptr, *copy = nullptr, *watch = nullptr, *watchTime = nullptr;
    std::vector<Control*> otherMode;

    // Returns a reference, so assigning to the result writes the number of the mode in use. The
    // mode must be settled first.
    rv::Decimal<11, 0>& assignmentField() { return mode == 2 ? OPPOPP : OPPKUN; }
    Dec assignmentNumber() { return Dec(assignmentField()); }
    tl::LineExtras extras() const { return {UTVIDET_TEKST.clip(), Dec(UTJ_ANTALL)}; }
    void readExtras();
    void newDate();
    bool customerAccepted();
    bool assignmentAccepted(bool fromOk, bool fromButton);
    bool assignmentOneAccepted(bool fromOk, bool fromButton);
    bool assignmentTwoAccepted(bool fromButton);
    bool assignmentStatus();
    bool activityLookup(bool fromButton);
    bool activityRules(bool all);
    void proposeRate();
    void compute();
    void categoryAccepted();
    void copyPrevious();
    void stopwatch();
    void calculator(rv::Decimal<11, 2>* adjustmentHours);
    void readAssignmentAndCustomer();
    void backTo(Control* c) { fw->focus(*c); }
};

// ---- opening ----------------------------------------------------------------------------------------

bool TimeForm::started(int req) {
    // Prepares the record before there is a window. False ends the request here, which happens
    // when an invoiced or transferred line is to be deleted; for a change or a viewing the user is
    // told and the form still opens.
    request = req;
    mode = TIME.GLO_Modus == 2 ? 2 : 1;
    // The mode is handed over for one opening only. Zeroed here, it gives mode 1 the next time
    // unless the caller sets it again.
    TIME.GLO_Modus = 0;
    divided = rvlookup::keyNumber(rvlookup::syskey::TIME_DivSWTime) == 1;
    if (tl::invoiced(TRA.TRAFANR)) lockedNotice(" Transaksjonen er fakturert ");
    if (req != 1) {
        OPPDRAG.clearRecord();
        if (Dec(TRA.TRAOPPDRAG).sign() != 0) {
            OPP.OPPDRAGNR = TRA.TRAOPPDRAG;
            // An assignment that is not found leaves a cleared record, so that the texts and
            // responsibles of another one are not taken for this line's.
            if (OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) OPPDRAG.clearRecord();
        }
        if (tl::transferred(TRA.TRAOVERDATO)) lockedNotice(" Transaksjonen er overført regnskap ");
        if (req == 3 && (tl::invoiced(TRA.TRAFANR) || tl::transferred(TRA.TRAOVERDATO))) return false;
    }
    // Needs the mode set above, as that decides which of the two numbers is filled.
    assignmentField() = TRA.TRAOPPDRAG;
    customerSeen = TRA.TRAKUNDE;
    if (req == 1) {
        TRA.TRAAAR = static_cast<long>(TIME.Aar);
        TRA.TRAPERIODE = static_cast<int16_t>(TIME.Periode);
        TRA.TRAANSATTNR = static_cast<long>(TIME.GLO_Ansatt);
        TRA.TRAKAT = "V";
        newDate();
    } else if (req != 3) {
        readExtras();
    }
    // Taken after readExtras; otherwise a stored text or adjustment would count as a change made
    // by the user.
    textAtOpening = UTVIDET_TEKST.clip();
    adjustmentAtOpening = UTJ_ANTALL;
    return true;
}

// In the "D" view the date is the one shown there, otherwise the date last used, and today's when
// there is none. copyPrevious calls this too, so a copied line gets its date by the same rule.
void TimeForm::newDate() {
    if (TIME.GLO_Visning == "D") TRA.TRADATO = static_cast<long>(TIME.GLO_DATO);
    else if (TIME.GLO_ForrigeDato != 0) TRA.TRADATO = static_cast<long>(TIME.GLO_ForrigeDato);
    else TRA.TRADATO = rv::today();
}

// Fetches what the store keeps beside the line, by TRA.ID, so TRA must already hold the stored
// line.
void TimeForm::readExtras() {
    const std::string text = tl::storedLongText(TRA.ID);
    UTVIDET_TEKST = text.empty() ? " " : text;
    UTJ_ANTALL = tl::storedAdjustment(TRA.ID);
    UTJ_FAKT = tl::hoursToInvoice(TRA.TRATIMER, UTJ_ANTALL);
}

// Builds the window and keeps pointers to the controls that event tells apart. The visible
// assignment entry is bound to the number of the current mode here, so a later change of mode
// would not move it.
void TimeForm::declare(FormWindow& f) {
    fw = &f;
    rv::ui::Window& w = f.window();
    // The timer events move the stopwatch's display; while the watch is not running, event ignores
    // them.
    w.setTimer(100);
    rv::ui::Container& when = w.group("").sideBySide();
    when.prompt("Dato");
    date = &f.entry(when, "TRA:TRADATO", "@d17");
    calendar = &when.button("...");
    calendar->setTip("Velg dato");
    rv::ui::Container& who = w.group("").sideBySide();
    who.prompt(rv::shownTerm(TIME.BEKUNDE));
    customer = &f.entry(who, "TRA:TRAKUNDE", "@N_6.0");
    customerButton = &who.button("...");
    rv::ui::Container& what = w.group("").sideBySide();
    what.prompt(rv::shownTerm(TIME.BEOPPDRAG));
    // The mode's own field after the prompt; the other mode's is hidden.
    assignment = &f.own(what.entry(assignmentField(), "@N_10"));
    assignmentButton = &what.button("...");
    Control& other = f.own(what.entry(mode == 2 ? OPPKUN : OPPOPP, "@N_10"));
    // Created in both modes and collected here, so that opened can hide the entry and its button
    // together.
    otherMode = {&other, &what.button("...")};
    rv::ui::Container& act = w.group("").sideBySide();
    act.prompt("Aktivitet");
    activity = &f.entry(act, "TRA:TRAARBART", "@N_4.0");
    activityButton = &act.button("...");
    activityButton->setTip("Oppslag");
    rv::ui::Container& time = w.group("").sideBySide();
    time.prompt("Timer");
    hours = &f.entry(time, "TRA:TRATIMER", "@N_10`2");
    hoursCalc = &time.button("...");
    hoursCalc->setTip("Omregning timer");
    time.prompt("Utj.:");
    // The adjustment has no field in TRA, so the entry is bound to the form's own variable instead
    // of being named as a column.
    adjustment = &f.own(time.entry(UTJ_ANTALL, "@N-10`2").setTip("Utjevningstimer"));
    adjustmentCalc = &time.button("...");
    adjustmentCalc->setTip("Omregning timer");
    w.field("", UTJ_FAKT, "@N-10`2").setReadOnly();
    rv::ui::Container& money = w.group("").sideBySide();
    money.prompt("Sats");
    rate = &f.entry(money, "TRA:TRASATS", "@N_10`2");
    money.prompt("Beløp");
    amount = &f.entry(money, "TRA:TRABELOP", "@N_13`2");
    amount->setReadOnly();
    rv::ui::Container& texts = w.group("").sideBySide();
    texts.prompt("Tekst");
    shortText = &f.entry(texts, "TRA:TRATXT", "@s15");
    f.own(w.textBox(UTVIDET_TEKST));
    // The letter, not the caption, is what TRA.TRAKAT holds and what timeCostOf and
    // categoryPosting are given. A changed letter therefore affects cost and posting; a changed
    // caption affects the display alone.
    rv::ui::Option& type = w.option("Type", TRA.TRAKAT);
    for (auto [caption, value] : {std::pair{"Vanlig", "V"}, {"Overtid", "O"}, {"Avspas.", "A"}, {"Mertid", "M"}, {"Ferie", "F"},
                                  {"Sykdom", "S"}, {"Syk m/ref.", "R"}})
        type.choice(caption, value);
    category = &f.own(type);
    rv::ui::Container& shown = w.group("");
    // These three show the lookup records directly. Whatever was last read into KUN, OPP and ART
    // appears at the next display, and a cleared record empties its line.
    shown.field(rv::shownTerm(TIME.BEKUNDE), KUN.KUNDENAVN, "@s40").setReadOnly().setColors(kRed);
    shown.field(rv::shownTerm(TIME.BEOPPDRAG), OPP.OPPDRAGTXT, "@s40").setReadOnly().setColors(kRed);
    shown.field("Aktivitet ", ART.ARTSBESKRIV, "@s40").setReadOnly().setColors(kRed);
    rv::ui::Container& buttons = w.group("").sideBySide();
    copy = &buttons.button("");
    copy->setTip("Kopierer forrige transaksjon");
    watch = &buttons.button("Start");
    watch->setTip("Starter tidtakning");
    watchTime = &buttons.entry(TID2, "@T4").setReadOnly().setColors(kGreen);
    w.alertKey(key::F(3)).alertKey(key::F(9));
}

void TimeForm::opened() {
    rv::ui::Window& w = fw->window();
    // In this view newDate has given the line the view's date, and the user may not move it from
    // there.
    if (TIME.GLO_Visning == "D") {
        date->disable();
        calendar->disable();
    }
    category->hide(rvlookup::numberOf(GLOP.F.BRUKTIMETYPE.clip()) == 0);
    if (request == 1) {
        // OPP is global and may still hold the assignment of an earlier line, whose text would be
        // shown on the empty form.
        OPP.OPPDRAGTXT.clear();
    } else {
        copy->disable();
        for (Control* c : {watch, watchTime}) c->hide();
        // The adjustment is the line's employee's, or its customer's or assignment's responsibles'.
        readAssignmentAndCustomer();
        const long me = TIME.GLO_Bruker;
        // Compares with KUN and OPP, so both must be read just before. On a line of employee 20
        // whose customer has 14 as responsible, users 20 and 14 may change the adjustment and user
        // 12 may not.
        const bool may = me == TRA.TRAANSATTNR || me == KUN.KUNANSVAR || me == KUN.KUNREGNSKAPF || me == OPP.OPPANSVAR ||
                         me == OPP.OPPSAKBEH;
        adjustment->enable(may);
        adjustmentCalc->enable(may);
    }
    // Such a line can be looked at, but not saved. The form may have no OK button, hence the test
    // of the pointer.
    if (tl::invoiced(TRA.TRAFANR) || tl::transferred(TRA.TRAOVERDATO))
        if (Control* ok = fw->okButton()) ok->disable();
    UTJ_FAKT = tl::hoursToInvoice(TRA.TRATIMER, UTJ_ANTALL);
    for (Control* c : otherMode) c->hide();
    if (mode == 2) {
        customer->disable();
        customerButton->disable();
    }
    w.setTitle(request == 1 ? "Ny post" : request == 6 ? "View Record" : "Post blir endret");
    // A stored line may already have a category whose posting is fixed. Its fields are closed at
    // once, as categoryAccepted does when such a category is chosen.
    if (tl::CategoryPosting p; tl::categoryPosting(TRA.TRAKAT.clip(), p))
        for (Control* c : {customer, customerButton, assignment, assignmentButton, activity, activityButton}) c->disable();
    w.display();
}

// Reads both records by the numbers now in the form, for their texts and responsibles. A number
// that is not found gives a cleared record and the error is dropped, since a line without customer
// or assignment is no failure at this point.
void TimeForm::readAssignmentAndCustomer() {
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = TRA.TRAKUNDE;
    if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.clearRecord();
    OPPDRAG.clearRecord();
    OPP.OPPDRAGNR = assignmentField();
    if (OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) OPPDRAG.clearRecord();
    rv::clearError();
}

// ---- the fields' events -------------------------------------------------------------------------------

void TimeForm::event(const Event& e) {
    // Timer and alert keys are dealt with first, as they may come without a control. Selected
    // means that a field is entered, and Accepted that its value is taken or its button pressed.
    Control* c = e.control();
    if (e.kind() == EventKind::Timer) {
        if (started_ != 0) {
            // The clock counts hundredths of a second, and one is added: after a minute TID2 is
            // 6001, and at the very start 1 and not the 0 of a stopped watch.
            TID2 = rv::clockNow() - started_ + 1;
            fw->window().display();
        }
        return;
    }
    if (e.kind() == EventKind::AlertKey) {
        if (!c) c = fw->window().focus();
        // The test of usable() keeps the key from changing the customer where the field is closed,
        // in mode 2 or under a category with fixed posting.
        if (e.number() == key::F(9) && c == customer && customer->usable()) {
            TRA.TRAKUNDE = tl::kMiscCustomer;
            customerAccepted();
        } else if (e.number() == key::F(3)) {
            // F3 treats the assignment and the activity as if their buttons were pressed, so the
            // list opens even over a valid number. The date sends a calendar event back through
            // this method.
            if (c == customer) customerAccepted();
            else if (c == assignment) assignmentAccepted(false, true);
            else if (c == activity) activityLookup(true) && activityRules(true);
            else if (c == date && calendar->usable()) event(Event(EventKind::Accepted, calendar));
        }
        return;
    }
    if (!c) return;
    if (e.kind() == EventKind::Selected) {
        // The assignments offered are the customer's, so a new line in mode 1 must have one before
        // the field is entered. OK's round is left out, or it could open the list in the middle of
        // a save.
        if (c == assignment && mode == 1 && request == 1 && !e.fromAcceptAll()) {
            if (KUN.KUNDENUMMER == 0) {
                if (!rvint::selectByName("VELGKUNDE")) return backTo(customer);
                TRA.TRAKUNDE = KUN.KUNDENUMMER;
                TIME.GLO_Kunde = TRA.TRAKUNDE;
            }
        } else if (c == activity && request == 1 && TRA.TRAARBART == 0 && OPP.OPPARTNR != 0) {
            // An assignment may name an activity of its own; it is filled in only while none is
            // given, so a typed one is kept.
            TRA.TRAARBART = static_cast<int16_t>(OPP.OPPARTNR);
            fw->window().display();
        } else if (c == hours && TRA.TRAARBART == 0) {
            // Entering the hours without an activity opens the list, because activityLookup treats
            // number 0 as not found.
            if (activityLookup(false)) activityRules(true);
        } else if (c == rate) {
            compute();
        }
        return;
    }
    if (e.kind() != EventKind::Accepted) return;
    const bool fromOk = e.fromAcceptAll();
    if (c == date) {
        // Remembered in TIME, where newDate finds it for the next line.
        TIME.GLO_ForrigeDato = TRA.TRADATO;
    } else if (c == calendar) {
        // The calendar works on the program's date: it is lent the line's and given its own back.
        const long shown = TIME.GLO_DATO;
        TIME.GLO_DATO = TRA.TRADATO;
        rvint::callByName("CALENDAR");
        TRA.TRADATO = static_cast<long>(TIME.GLO_DATO);
        TIME.GLO_DATO = shown;
        TIME.GLO_ForrigeDato = TRA.TRADATO;
        backTo(date);
    } else if (c == customer) {
        customerAccepted();
    } else if (c == customerButton) {
        // When the list is left without a choice the number already there is kept and checked
        // again.
        if (rvint::selectByName("VELGKUNDE")) TRA.TRAKUNDE = KUN.KUNDENUMMER;
        customerAccepted();
    } else if (c == assignment) {
        assignmentAccepted(fromOk, false);
    } else if (c == assignmentButton) {
        assignmentAccepted(false, true);
    } else if (c == activity) {
        if (activityLookup(false)) activityRules(true);
    } else if (c == activityButton) {
        // The focus moves on to the hours only when both succeed; otherwise the one that failed
        // has already sent it back to the activity.
        if (activityLookup(true) && activityRules(true)) backTo(hours);
    } else if (c == hours || c == adjustment || c == rate || c == amount) {
        compute();
    } else if (c == hoursCalc) {
        calculator(nullptr);
    } else if (c == adjustmentCalc) {
        // The pointer selects the adjustment; the null pointer above stands for the hours.
        calculator(&UTJ_ANTALL);
    } else if (c == shortText) {
        takePreviousText();
    } else if (c == category) {
        categoryAccepted();
    } else if (c == copy) {
        copyPrevious();
    } else if (c == watch) {
        stopwatch();
    }
}

// Shared by the typed number, F9 and the button. An unknown number opens the list, and leaving
// that without a choice gives false with the focus back on the customer. Number 0 passes here
// without a lookup.
bool TimeForm::customerAccepted() {
    if (TRA.TRAKUNDE != 0) {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = TRA.TRAKUNDE;
        if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) {
            if (!rvint::selectByName("VELGKUNDE")) {
                backTo(customer);
                return false;
            }
            TRA.TRAKUNDE = KUN.KUNDENUMMER;
        }
    }
    fw->restoreRequest();
    TIME.GLO_Kunde = TRA.TRAKUNDE;
    // An assignment belongs to one customer: going from 1010 to 1030 drops the numbers of both
    // modes. While customerSeen is 0 nothing is dropped, and check tests the pair at the save.
    if (customerSeen != 0 && customerSeen != TRA.TRAKUNDE) {
        customerSeen = TRA.TRAKUNDE;
        OPPKUN = 0;
        OPPOPP = 0;
    }
    fw->refresh();
    return true;
}

bool TimeForm::assignmentAccepted(bool fromOk, bool fromButton) {
    const bool ok = mode == 2 ? assignmentTwoAccepted(fromButton) : assignmentOneAccepted(fromOk, fromButton);
    fw->restoreRequest();
    fw->window().display();
    return ok;
}

// Mode 1. The number comes from the customer's list or from the keyboard, and it must end up other
// than 0 before the assignment's status is tested.
bool TimeForm::assignmentOneAccepted(bool fromOk, bool fromButton) {
    TIME.GLO_Kunde = TRA.TRAKUNDE;
    if (fromButton) {
        if (TRA.TRAKUNDE == 0) {
            rv::ui::message("Vennligst velg " + rv::shownTerm(TIME.BEKUNDE), "MELDING", Icon::Information);
            backTo(customer);
            return false;
        }
        // Leaving the list without a choice keeps the number there was; if that is 0 the message
        // below is given.
        if (rvint::selectByName("VELGKUNOPPDRAG")) OPPKUN = OPP.OPPDRAGNR;
    } else if (Dec(OPPKUN).sign() != 0) {
        OPPDRAG.clearRecord();
        // The key covers customer and number together, so an assignment that exists but belongs to
        // another customer is not found here and the customer's own list is offered.
        OPP.OPPDRKND = TRA.TRAKUNDE;
        OPP.OPPDRAGNR = OPPKUN;
        if (OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY2) != 0) {
            OPPDRAG.clearRecord();
            // In OK's round the pair is not looked up again: the save checks it.
            if (!fromOk) {
                if (!rvint::selectByName("VELGKUNOPPDRAG")) {
                    backTo(assignment);
                    return false;
                }
                OPPKUN = OPP.OPPDRAGNR;
            }
        }
    }
    if (Dec(OPPKUN).sign() == 0) {
        rv::ui::message(rv::shownTerm(TIME.BEOPPDRAG) + " skal angis!", "ADVARSEL", Icon::Exclamation);
        backTo(assignment);
        return false;
    }
    if (tl::invoiced(TRA.TRAFANR)) lockedNotice(" Transaksjonen er fakturert ");
    return assignmentStatus();
}

// Mode 2. The assignment is found by its number alone and the customer follows from it. The zero
// test comes before the read, so an empty number is refused without a lookup.
bool TimeForm::assignmentTwoAccepted(bool fromButton) {
    if (fromButton && rvint::selectByName("VELGOPPDRAG1")) OPPOPP = OPP.OPPDRAGNR;
    OPPDRAG.clearRecord();
    OPP.OPPDRAGNR = OPPOPP;
    if (Dec(OPPOPP).sign() == 0 || OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) {
        OPPDRAG.clearRecord();
        rv::ui::message(rv::shownTerm(TIME.BEOPPDRAG) + (fromButton ? " finnes ikke !" : " finnes ikke!"), "ADVARSEL", Icon::Exclamation);
        OPPOPP = 0;
        backTo(assignment);
        return false;
    }
    if (!assignmentStatus()) return false;
    // Taken over only after the status test, so an assignment that is passive, archived or closed
    // to the user leaves the line's customer as it was.
    TRA.TRAKUNDE = OPP.OPPDRKND;
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = TRA.TRAKUNDE;
    if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.clearRecord();
    // A customer that is not found has left a cleared record and is refused here in the same way
    // as an inactive one.
    if (KUN.KUNKATEGORI != "A") {
        rv::ui::message(rv::shownTerm(TIME.BEKUNDE) + " er ikke AKTIV, og kan ikke registreres på !", "M E R K !", Icon::Exclamation);
        backTo(assignment);
        return false;
    }
    if (tl::invoiced(TRA.TRAFANR)) lockedNotice(" Transaksjonen er fakturert ");
    return true;
}

// A passive or archived assignment, or one closed to the user by its access list, is not used:
// told, its number cleared.
bool TimeForm::assignmentStatus() {
    if (assignmentTakesLines()) return true;
    assignmentField() = 0;
    backTo(assignment);
    return false;
}

// The activity as typed, or chosen among the assignment's own list (or every time activity when it
// has none) when there is none of that number.
bool TimeForm::activityLookup(bool fromButton) {
    ARTKART.clearRecord();
    ART.ARTSNR = static_cast<long>(TRA.TRAARBART);
    // From the button a typed number is not even tried, so the list opens also when the number is
    // valid.
    const bool found = !fromButton && TRA.TRAARBART != 0 && ARTKART.get(ARTKART_Fields::ARTNR_KEY) == 0;
    if (!found) {
        // The selection windows are called by name without parameters, so the assignment is passed
        // to them through TIME.
        TIME.GLO_Oppdrag = assignmentField();
        // Asked with activity 0 just to learn whether the assignment has a list; any answer but
        // NoList means that it has.
        const bool listed = tl::allowedOnAssignment(assignmentNumber(), 0) != tl::Allowed::NoList;
        const bool chosen = rvint::selectByName(listed ? "VELGOPPART" : "VELGTIMEART");
        fw->restoreRequest();
        if (!chosen) {
            fw->refresh();
            backTo(activity);
            return false;
        }
        // The two windows leave their choice in different records, OAR and ART. ART is then read
        // again by the number, so that the texts and rules below belong to the chosen activity.
        TRA.TRAARBART = listed ? static_cast<int16_t>(OAR.ART) : static_cast<int16_t>(ART.ARTSNR);
        ARTKART.clearRecord();
        ART.ARTSNR = static_cast<long>(TRA.TRAARBART);
        if (ARTKART.get(ARTKART_Fields::ARTNR_KEY) != 0) ARTKART.clearRecord();
    }
    // A passive activity is only warned about; the lookup still succeeds.
    if (ART.ARTPASSIV != 0) rv::ui::message(tl::kPassiveText, "ADVARSEL", Icon::Exclamation);
    fw->window().display();
    return true;
}

// The activity's rules in order: its area, the billability both ways, the kind (only with `all`),
// the rate. False when one sent the focus back to the activity.
bool TimeForm::activityRules(bool all) {
    // The rules are read from the ART record, so it must hold the line's activity before this is
    // called.
    TRA.TRABRUDD = static_cast<uint8_t>(ART.ARTBRUDD);
    // Depends on the customer too: activity 40, not billable, is refused on customer 1010 but fits
    // on 99999, while the billable 20 is the other way round.
    const tl::Billability b = tl::billability(ART.ARTSFAKTBAR.clip(), TRA.TRAKUNDE);
    if (b != tl::Billability::Fits) {
        rv::ui::message(tl::billabilityText(b, "kunde"), tl::billabilityCaption(b), Icon::Exclamation);
        backTo(activity);
        return false;
    }
    if (all) {
        const tl::KindFit fit = tl::kindFit(tl::Kind::Time, ART.ARTSTYPE.clip());
        if (fit != tl::KindFit::Fits) {
            rv::ui::message(tl::kindText(fit), "ADVARSEL", Icon::Exclamation);
            backTo(activity);
            return false;
        }
    }
    proposeRate();
    return true;
}

// Only a new line's rate, and only until OK was first pressed.
void TimeForm::proposeRate() {
    if (request != 1 || okPressed) return;
    const tl::RateSources sources = tl::readRateSources(assignmentNumber(), TRA.TRAANSATTNR, TRA.TRAARBART);
    // The present rate goes in with the sources: a typed 1000 against the activity's 950 comes
    // back as 1000 with a warning, while an empty rate is filled with the proposal.
    const tl::Proposal p = tl::proposeRate(tl::Kind::Time, TRA.TRASATS, sources, rv::shownTerm(TIME.BEOPPDRAG));
    TRA.TRASATS = p.rate;
    if (!p.warning.empty()) rv::ui::message(p.warning, tl::kRateCaption, Icon::Exclamation);
    compute();
}

// Brings the hours to invoice, amount and cost in line with the fields. For 2 hours, -0,50
// adjusted, rate 1000 and a wage of 400 the amount is 1500 and the cost 800, as the adjustment
// does not count in the cost.
void TimeForm::compute() {
    UTJ_FAKT = tl::hoursToInvoice(TRA.TRATIMER, UTJ_ANTALL);
    const Dec sum = tl::lineAmount(TRA.TRATIMER, UTJ_ANTALL, TRA.TRASATS);
    const Dec cost = tl::timeCostOf(TRA.TRATIMER, TRA.TRAKAT.clip(), TRA.TRAANSATTNR);
    tooLarge = !tl::fitsAmount(sum) || !tl::fitsAmount(cost);
    if (tooLarge) {
        // The amount is emptied while the cost keeps its last value; tooLarge stops the save
        // meanwhile.
        TRA.TRABELOP = 0;
        rv::ui::message(!tl::fitsAmount(sum) ? tl::kAmountTooLarge : tl::kCostTooLarge, "ADVARSEL", Icon::Exclamation);
        backTo(hours);
    } else {
        TRA.TRABELOP = sum;
        TRA.TRASKOST = cost;
    }
    fw->window().display();
}

void TimeForm::categoryAccepted() {
    tl::CategoryPosting p;
    const bool special = tl::categoryPosting(TRA.TRAKAT.clip(), p);
    // Opens the fields again when an ordinary category follows a special one, except the customer
    // in mode 2, which must go on following the assignment.
    for (Control* c : {customer, customerButton, assignment, assignmentButton, activity, activityButton})
        c->enable(!special && !(mode == 2 && (c == customer || c == customerButton)));
    if (special) {
        // All three numbers must be in place before the records are read and the rules run, as
        // both work from them. Sickness may for instance be posted on customer 99999, assignment
        // 9001 and activity 40.
        TRA.TRAARBART = static_cast<int16_t>(p.activity);
        TRA.TRAKUNDE = p.customer;
        assignmentField() = p.assignment;
        readAssignmentAndCustomer();
        ARTKART.clearRecord();
        ART.ARTSNR = static_cast<long>(TRA.TRAARBART);
        if (ARTKART.get(ARTKART_Fields::ARTNR_KEY) != 0) ARTKART.clearRecord();
        rv::clearError();
        // With false the activity's kind is not checked, since the activity is the firm's setting
        // and not the user's choice.
        activityRules(false);
    }
    // Needed for ordinary categories as well, because the cost depends on the category: 2 hours of
    // overtime may cost 1200 where normal hours cost 800.
    compute();
}

// Takes over the category, customer, assignment and activity that check remembered. Hours and
// texts are not touched, and the date comes from newDate.
void TimeForm::copyPrevious() {
    newDate();
    TRA.TRAKAT = TIME.GLO_ForrigeKat;
    TRA.TRAKUNDE = TIME.GLO_ForrigeKunde;
    assignmentField() = TIME.GLO_ForrigeOppdrag;
    TRA.TRAARBART = static_cast<int16_t>(static_cast<long>(TIME.GLO_ForrigeArt));
    ARTKART.clearRecord();
    ART.ARTSNR = static_cast<long>(TRA.TRAARBART);
    if (ARTKART.get(ARTKART_Fields::ARTNR_KEY) != 0) ARTKART.clearRecord();
    proposeRate();
    // proposeRate returns without computing once OK has been pressed, so the sums are brought up
    // to date here too.
    compute();
    readAssignmentAndCustomer();
    fw->window().display();
    backTo(hours);
}

// The same button starts and stops, told apart by started_. Stopping replaces the hours and the
// adjustment already in the form; a second run is not added to the first.
void TimeForm::stopwatch() {
    if (started_ == 0) {
        started_ = rv::clockNow();
        TIME.GLO_StartTid = started_;
        watch->setText("Stopp");
        watch->setTip("Stopper tidtakning");
        backTo(mode == 2 ? assignment : customer);
        return;
    }
    const long stopped = rv::clockNow();
    // The text is written over only when the employee has asked for it. "Kl: 09:00-09:45" is 15
    // characters and fills the short text's entry, so there is no room for a longer prefix.
    if (rvlookup::keyValueFor(rvlookup::empkey::KlokkeTXT, TIME.LogAns) == "1")
        TRA.TRATXT = "Kl: " + rv::format(Dec(started_), "@T1") + "-" + rv::format(Dec(stopped), "@T1");
    watch->setTip("Starter ny tidtakning");
    watch->setText("Start");
    TID2 = 0;
    // 45 minutes give 0,75 hours. With divided set, 20 minutes give 0,33 hours and 0,17 adjusted.
    // started_ is read here and must not be zeroed earlier.
    const tl::StopwatchHours h = tl::stopwatchHours(tl::stopwatchSeconds(started_, stopped), divided);
    TRA.TRATIMER = h.hours;
    UTJ_ANTALL = h.adjustment;
    started_ = 0;
    TIME.GLO_StartTid = 0;
    compute();
    backTo(mode == 2 ? assignment : customer);
}

// The calculator by name, with the hours as text; the adjustment keeps its sign.
void TimeForm::calculator(rv::Decimal<11, 2>* adjustmentHours) {
    const Dec value = adjustmentHours ? Dec(*adjustmentHours) : Dec(TRA.TRATIMER);
    const bool negative = value.sign() < 0;
    // The calculator is given the amount without its sign, which is put back afterwards: -0,50 is
    // shown as 0 hours 30 minutes, and 45 minutes typed there come back as -0,75.
    TIME.GLO_KalkTekst = rv::format(negative ? -value : value, "@N_9.2");
    // A calculator that is cancelled, or a text below that is no number, leaves the field as it
    // was.
    if (!rvint::callByName("TIMEKALKULATOR")) return;
    fw->restoreRequest();
    const rv::Deformatted typed = rv::deformat(TIME.GLO_KalkTekst.clip(), "@N_9.2");
    if (!typed.ok) return;
    Dec back = typed.number;
    if (negative) back = -back;
    if (adjustmentHours) *adjustmentHours = back;
    else TRA.TRATIMER = back;
    compute();
}

// ---- saving ----------------------------------------------------------------------------------------

std::string TimeForm::check() {
    // The result steers the save: empty lets it go on, a field name or "-" holds it back. With "-"
    // the focus has already been placed here.
    if (tooLarge) return "TRA:TRATIMER";
    TRA.TRAOPPDRAG = assignmentField();
    if (Dec(TRA.TRAOPPDRAG).sign() == 0) {
        rv::ui::message(rv::shownTerm(TIME.BEOPPDRAG) + " er ikke angitt!", "MELDING", Icon::Exclamation);
        backTo(assignment);
        return "-";
    }
    // The assignment is the customer's: a number typed before the customer was changed is chosen
    // again among the customer's own.
    if (!tl::assignmentOfCustomer(TRA.TRAOPPDRAG, TRA.TRAKUNDE)) {
        // The list is given its customer through TIME, so this must be set before the call.
        TIME.GLO_Kunde = TRA.TRAKUNDE;
        if (!rvint::selectByName("VELGKUNOPPDRAG")) {
            fw->restoreRequest();
            backTo(assignment);
            return "-";
        }
        fw->restoreRequest();
        // Both are set: the number in the form, and the record's copy, which was taken at the top
        // and is now out of date.
        assignmentField() = OPP.OPPDRAGNR;
        TRA.TRAOPPDRAG = OPP.OPPDRAGNR;
    }
    // A warning only. Hours of 2 with an adjustment of -3 give amount 0, and such a line may be
    // saved.
    if (Dec(TRA.TRABELOP).isZero()) rv::ui::message("Beløpet har ingen verdi ! ", "ADVARSEL", Icon::Exclamation);
    // Set before the store has answered: if it refuses the line, for instance in a closed period,
    // the form stays open and rates typed afterwards are no longer proposed or checked.
    okPressed = true;
    if (request == 1) {
        OPP.OPPDRAGTXT.clear();
        KUN.KUNDENAVN.clear();
        ART.ARTSBESKRIV.clear();
    }
    // Kept in TIME and not in the form object, which is gone when the next line is entered.
    TIME.GLO_ForrigeDato = TRA.TRADATO;
    TIME.GLO_ForrigeKat = TRA.TRAKAT;
    TIME.GLO_ForrigeKunde = TRA.TRAKUNDE;
    TIME.GLO_ForrigeOppdrag = TRA.TRAOPPDRAG;
    TIME.GLO_ForrigeArt = static_cast<long>(TRA.TRAARBART);
    return {};
}

int TimeForm::add() { return addThroughStore(extras(), [this] { backTo(date); }); }

int TimeForm::update() {
    const int rc = updateThroughStore(extras(), [this] { backTo(date); });
    // On 2 the form's own copies are taken again from the store and the TRA record, as they do not
    // follow the record by themselves.
    if (rc == 2) {
        readExtras();
        assignmentField() = TRA.TRAOPPDRAG;
    }
    return rc;
}

int TimeForm::remove() { return deleteThroughStore(); }

}  // namespace

void TIMEREGISTRERING() {
    // The callbacks hold references to this object, so it must live until runForm has returned.
    TimeForm st;
    FormDecl f = lineFormDecl("TIMEREGISTRERING", "Ajourhold av timer");
    f.started = [&st](int request) { return st.started(request); };
    f.declare = [&st](FormWindow& w) { st.declare(w); };
    f.opened = [&st](FormWindow&) { st.opened(); };
    f.event = [&st](FormWindow&, const Event& e) { st.event(e); };
    f.check = [&st] { return st.check(); };
    f.add = [&st] { return st.add(); };
    f.update = [&st] { return st.update(); };
    f.remove = [&st] { return st.remove(); };
    f.alsoChanged = [&st] { return st.extrasChanged(); };
    runForm(f);
}

}  // namespace rvtime
