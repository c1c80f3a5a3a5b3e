// "Timer pr dag": one employee's time lines of one day, in the order they were entered, with the
// day's totals, the move to another day, the print-out of the day and its copy to the next day.

#include <memory>
#include <string>

#include "core/assignments/rules/line_store.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"
#include "time/entry.h"
#include "time/entry_common.h"
#include "time/list_common.h"
#include "time/period_lists.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::EventKind;
namespace tl = rvtimelines;
namespace button = rv::ui::button;

// Built on the first call and shared from then on. DayList works on a copy, since it sets headings
// and hooks that belong to one window.
const BrowseDecl& dayListDecl() {
    static const BrowseDecl d = [] {
        BrowseDecl b(TRAKART, "TBLTIMERDAG", "Timer pr dag");
        b.tabs = {{"", "TRA:DATO_KEY", Locator::None, Stops::Fixed}};  // within the day: the order of entry
        b.joins = {{KUNKART, "KUN:KUNDENR_KEY", {{0, "TRA:TRAKUNDE"}}, false},
                   {Utjevn, "UTJ:Key_Ref", {{0, "TRA:ID"}}, false},
                   {TRANTEXT, "TTX:TRAID_KEY", {{0, "TRA:ID"}}, false}};
        b.columns = timeColumns(true);
        // The condition is fixed here, while its values come from whereParams, which DayList sets;
        // a list built from this without them has no day to show.
        b.where = tl::spanCondition();
        b.noSelect = true;
        return b;
    }();
    return d;
}

namespace {

constexpr int kRed = 0xFF0000;

class DayList {
public:
    // The headings name the terms of the firm record the start read, not those the declaration was
    // made with at registration.
    DayList() : w("Timer pr dag"), decl(dayListDecl()) { decl.columns = timeColumns(true); }
    void run();

private:
    rv::ui::Window w;
    BrowseDecl decl;
    std::unique_ptr<BrowseList> list;
    // 1 or 2, taken from TIME.GLO_Modus at the start and handed on to the entry form at each call.
    int mode = 1;
    TimeTotals totals;
    rv::String<40> ANSATT, UKEDAG, BEOPPDRAGLOC;
    Control *previous = nullptr, *next = nullptr, *calendar = nullptr, *today = nullptr, *print = nullptr, *copy = nullptr;
    // Set by callForm() and cleared before the list handles an event, so run() can tell whether
    // the totals may have changed.
    bool formCalled = false;

    // Read from the TIME globals at each call and never stored, so the list, the totals and the
    // copy follow as soon as moveTo() has changed the date.
    tl::DaySpan span() const {
        return {static_cast<long>(TIME.Aar), static_cast<long>(TIME.Periode), static_cast<long>(TIME.GLO_Ansatt),
                static_cast<int32_t>(TIME.GLO_DATO), false};
    }
    void declare();
    void compute();
    void callForm();
    void moveTo(int32_t date);
    void showRow();
    void copyDay();
};

void DayList::declare() {
    rv::ui::Container& head = w.group("").sideBySide();
    head.field("", TIME.GLO_DATO, "@d17").setReadOnly().setColors(kRed).setFont({"", 10, true, false});
    head.entry(UKEDAG, "@s10").setReadOnly();
    head.field("År", TIME.Aar, "@n_4").setReadOnly();
    head.field("Periode", TIME.Periode, "@n_2").setReadOnly();
    head.field("Person", TIME.GLO_Ansatt, "@n_4").setReadOnly().setColors(kRed);
    head.entry(ANSATT, "@s30").setReadOnly().setColors(kRed);
    rv::ui::Container& moves = w.group("").sideBySide();
    previous = &moves.button("<");
    previous->setTip("Forrige dato");
    next = &moves.button(">");
    next->setTip("Neste dato");
    calendar = &moves.button("...");
    calendar->setTip("Oppslag i kalender for å velge dag");
    today = &moves.button("I dag");
    today->setTip("I dag");
    // The hooks are set on the declaration before the list is built from it further down. They
    // hold `this`, so the list may not outlive this object.
    decl.whereParams = [this] { return tl::spanConditionValues(span()); };
    decl.lockedNow = [] { return periodClosed(TIME.Aar, TIME.Periode); };
    // A new line gets the year, period, employee and date on show, which places it within the day
    // the list is limited to.
    decl.primeNew = [] {
        TRA.TRAAAR = static_cast<long>(TIME.Aar);
        TRA.TRAPERIODE = static_cast<int16_t>(TIME.Periode);
        TRA.TRAANSATTNR = static_cast<long>(TIME.GLO_Ansatt);
        TRA.TRADATO = static_cast<long>(TIME.GLO_DATO);
    };
    decl.form = [this] { callForm(); };
    list = std::make_unique<BrowseList>(decl, w, w);
    totals.declare(w);
    w.textBox(TTX.TEKST).setReadOnly();
    w.field(BEOPPDRAGLOC.clip(), OPP.OPPDRAGTXT, "@s40").setReadOnly();
    w.field("Aktivitet", ART.ARTSBESKRIV, "@s40").setReadOnly();
    rv::ui::Container& buttons = w.group("").sideBySide();
    print = &buttons.button("S&kriv");
    print->setTip("Skriver ut timer for dagen");
    copy = &buttons.button("&Kopier");
    copy->setTip("Kopierer timer i dag til i morgen");
}

// Adds up the day on show and redraws the window. A failed read closes the window after the
// warning, so that incomplete totals are not left standing.
void DayList::compute() {
    if (totals.compute(span()) != 0) {
        rvint::STANDARDWARNING(35, "TRAKART");
        w.close();
    }
    rv::clearError();
    w.display();
}

// The assignment text and activity description of the selected row (blank when not found).
void DayList::showRow() {
    rvint::TableUse use{OPPDRAG, ARTKART};
    OPPDRAG.clearRecord();
    OPP.OPPDRAGNR = TRA.TRAOPPDRAG;
    // An ID of 0 means that no row is selected. The record is cleared again after a failed lookup
    // too, or the text of an earlier row could stay beside this one.
    if (TRA.ID == 0 || OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) OPPDRAG.clearRecord();
    ARTKART.clearRecord();
    ART.ARTSNR = static_cast<long>(TRA.TRAARBART);
    if (TRA.ID == 0 || ARTKART.get(ARTKART_Fields::ARTNR_KEY) != 0) ARTKART.clearRecord();
    rv::clearError();
    w.display();
}

void DayList::callForm() {
    formCalled = true;
    const int request = GlobalRequest;
    // In a closed period the form is not opened and the answer is set to cancelled here, as the
    // list gets no answer from a form. Request 2 is turned away without the message.
    if (periodClosed(TIME.Aar, TIME.Periode)) {
        GlobalRequest = 0;
        GlobalResponse = 2;
        if (request != 2) tellClosed();
        return;
    }
    // Both are set anew for each call: run() has zeroed GLO_Modus, and the form takes its view and
    // mode from these globals.
    TIME.GLO_Visning = "D";
    TIME.GLO_Modus = static_cast<uint8_t>(mode);
    TIMEREGISTRERING();
}

// The date, year and period must move together, because span() uses all three. The period is the
// month of the date: one day on from the last of December gives period 1 of the next year. They
// are set before compute() and the restart, which read them; showRow() comes last, as it needs the
// row the list has then selected.
void DayList::moveTo(int32_t date) {
    TIME.GLO_DATO = date;
    TIME.Aar = static_cast<int16_t>(rv::yearOf(date));
    TIME.Periode = static_cast<uint8_t>(rv::monthOf(date));
    UKEDAG = rv::weekdayName(date);
    compute();
    list->restart();
    showRow();
    w.select(list->list());
}

// The day's time lines copied to the next day by the line store, all or none.
void DayList::copyDay() {
    if (GLO.ReadOnly == 1) return rvint::READONLYMESSAGE();
    if (rv::ui::message("Skal alle timer i dag kopieres til i morgen?", "Advarsel", rv::ui::Icon::Question, button::Yes | button::No) !=
        button::Yes)
        return;
    // The list is paused before the line store writes. On success moveTo() restarts it on the next
    // day, where the user sees the copies; a refusal or an error leaves the window on the day
    // copied from.
    list->pause();
    tl::Refusal refused;
    int copied = 0;
    const int rc = tl::copyDay(span(), refused, copied);
    if (rc == tl::kRefused) return tellClosed();
    if (rc != 0) {
        rvint::SAVEERRORSTATE();
        rvint::STANDARDWARNING(14);
        return;
    }
    moveTo(TIME.GLO_DATO + 1);
}

void DayList::run() {
    const rvint::TableUse use{ANSKART, ARTKART, KUNKART, Kun_oppslag, OPPDRAG, TRAKART, TRANTEXT, Utjevn, TRA_Oppslag};
    if (!use.ok()) return;
    // Any value but 2 counts as 1. The global is zeroed once it is read, so the choice does not
    // carry over to a later opening.
    mode = TIME.GLO_Modus == 2 ? 2 : 1;
    TIME.GLO_Modus = 0;
    // The names and the assignment term are read before declare(), which puts them into the window
    // as headings.
    totals.readNames();
    BEOPPDRAGLOC = rv::shownTerm(TIME.BEOPPDRAG);
    declare();
    w.open();
    ANSKART.clearRecord();
    ANS.ANSATTNR = TIME.GLO_Ansatt;
    // A missing card gives a blank name, not an error. The name and weekday are filled in after
    // the window is opened and appear when compute() redraws it.
    ANSATT = ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0 ? ANS.ANSATTNAVN.clip() : std::string();
    UKEDAG = rv::weekdayName(TIME.GLO_DATO);
    for (const Event& e : w.events()) {
        switch (e.kind()) {
            case EventKind::OpenWindow:
                list->refresh(false);
                compute();
                showRow();
                w.select(list->list());
                break;
            case EventKind::GainFocus: list->refresh(true); break;
            default:
                if (e.accepted(*previous)) {
                    moveTo(TIME.GLO_DATO - 1);
                } else if (e.accepted(*next)) {
                    moveTo(TIME.GLO_DATO + 1);
                } else if (e.accepted(*today)) {
                    moveTo(rv::today());
                } else if (e.accepted(*calendar)) {
                    rvint::callByName("CALENDAR");
                    // The calendar returns its choice in TIME.GLO_DATO. If the date is unchanged,
                    // moveTo() just reads the same day again.
                    moveTo(TIME.GLO_DATO);
                } else if (e.accepted(*print)) {
                    // An empty day is not printed. The report is looked up by name, so it is
                    // called only when that lookup gives a procedure.
                    if (list->rows() > 0 && list->current()) {
                        if (rv::Procedure report = rvint::procedureOrTell("RAPTIMERDAG")) report();
                    }
                    list->refresh(true);
                } else if (e.accepted(*copy)) {
                    copyDay();
                } else {
                    formCalled = false;
                    if (list->handle(e)) {
                        // The totals are read again just when the form was asked for; the texts
                        // below the list follow every event the list has handled, since the
                        // selected row may have changed.
                        if (formCalled) compute();
                        showRow();
                    }
                }
                break;
        }
    }
    GlobalResponse = 1;
}

}  // namespace

void TBLTIMERDAG() { DayList().run(); }

}  // namespace rvtime
