// The import window IMPORTAKONTOWIN: the assignments with on-account lines on the left, the
// person's picks (Imphjp) on the right, moved across by ">", ">>", "<", "<<", by type ("&Hent inn")
// and by dragging a row of the left list onto the right one; "&Start" runs DANN_AKONTOKLADD once
// per window. MERKETWIN, on a thread of its own, edits the two texts the run puts on every draft.

#include <mutex>
#include <string>

#include "core/lookups/ini_keys.h"
#include "data/forms/browse.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/basis/import.h"
#include "invoicing/basis/pick.h"
#include "invoicing/onaccount/onaccount.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// The text for the ">" button; a drop on the right list passes its own wording to pick().
constexpr const char* kAlreadyPicked = "Oppdraget ligger allerede til fakturering !";

// The basis's lists, with twelve rows; the pick list's tab names what it is for.
BrowseDecl activeAssignments() {
    // A copy by value, so the row count set here applies to this window's list alone.
    BrowseDecl b = onAccountCandidates();
    b.rows = 12;
    return b;
}

BrowseDecl picked() {
    BrowseDecl b = onAccountPicks();
    b.rows = 12;
    // Relies on the basis's pick list declaring at least one tab.
    b.tabs[0].caption = rv::shownTerm(GLO.Beoppdrag) + "(er) til avregning";
    return b;
}

// Adds the assignment to the picks: 0 added, 40 when it is there already, else the error.
int addPick(const Dec& assignment) {
    // Clears the buffer first, so that nothing from a row read earlier goes into the new record;
    // only the assignment number is set.
    Imphjp.clearRecord();
    IMP.OPPDRAGNR = assignment;
    return Imphjp.table().add();
}

void tellAlreadyPicked(const char* text) { rv::ui::message(text, "MERK!", rv::ui::Icon::Exclamation, rv::ui::button::Ok); }

// The number a list cell shows (its digits).
Dec numberIn(const std::string& cell) {
    // Keeps the digits and drops the rest, so a cell showing "1.234" gives 1234. A sign would be
    // lost too, which suits record numbers only.
    std::string digits;
    for (char c : cell)
        if (c >= '0' && c <= '9') digits += c;
    // A cell without digits gives 0 here, so the parse result is dereferenced only for a text of
    // one digit or more.
    return digits.empty() ? Dec(0) : *Dec::parse(digits);
}

void tellStop(const std::string& text) { rv::ui::message(text, "Stop", rv::ui::Icon::Stop); }

void tellFailedAdd(int rc) {
    // Silent on 0, so the callers can hand over the return code of a bulk pick unchecked.
    if (rc != 0) tellStop("Errokoden er : " + std::to_string(rc));
}

}  // namespace

void MERKETWIN() {
    rv::ui::Window w("Merket");
    w.prompt("Angi hvilken tekst som skal stå i \"Merket\" feltet på alle fakturaene");
    // Both entries are bound to PICK itself, the same fields DANN_AKONTOKLADD reads when it
    // starts. OK only closes the window; there is no button that takes the texts back.
    w.entry(PICK.MERKETTEKST, "@s45");
    w.prompt("Angi hvilken tekst som skal stå som første linje på alle fakturaene :");
    w.entry(PICK.FORSTELINJE, "@s45");
    rv::ui::Control& ok = w.button("OK").isDefault();
    w.open();
    for (const Event& e : w.events())
        if (e.accepted(ok)) w.close();
}

void DANN_AKONTOKLADD() {
    OnAccountRun run;
    // The window's values are copied into the run here, so the import works from its own set. A
    // zero due date is passed on as it is: draftOf then adds the customer's KUNFDAGER to the
    // invoice date, so 14 days give a due date 14 days after it.
    run.invoiceDate = Dec(importValues.invoiceDate);
    run.dueDate = Dec(importValues.dueDate);
    run.mark = PICK.MERKETTEKST.clip();
    run.firstLine = PICK.FORSTELINJE.clip();
    run.fAdr = rvlookup::keyNumber(rvlookup::syskey::Invoice_FAdr);
    const OnAccountResult r = importOnAccount(run, programSettings(), progressWalk("Importerer akontotransaksjoner...."));
    if (!r.failed.empty()) {
        tellStop(r.failed + "|Fakturakladdene er ikke endret.");
        return;
    }
    // Told only after a successful write. The picks named have by then left the pick list together
    // with the imported ones, so this message is where the user learns which assignments got no
    // draft.
    if (!r.passedOver.empty()) {
        std::string names;
        for (long a : r.passedOver) names += (names.empty() ? "" : ", ") + std::to_string(a);
        rv::ui::message("Disse oppdragene mangler akontotranser, " + rv::shownTerm(GLO.Bekunde) +
                            " eller oppdrag og er ikke importert:|" + names,
                        "MERK!", rv::ui::Icon::Exclamation, rv::ui::button::Ok);
    }
}

void IMPORTAKONTOWIN() {
    rvint::TableUse use{AKONTO, AkntoTyp, OPPDRAG, HODEKART, Imphjp};
    if (!use.ok()) return;
    // importValues outlives the window, so the invoice date is set anew at each opening, as is the
    // first line below. The "Merket" text and the type chosen last are left as they were.
    importValues.invoiceDate = Dec(static_cast<long>(rv::today()));
    PICK.FORSTELINJE = "Akontofaktura";
    std::string ownDue = "Nei", byType;

    rv::ui::Window w("Import Akontofakturaer ");
    w.mdiChild();
    // The window opens where the user left it last in this run of the program.
    static std::mutex placeMutex;
    static rv::ui::Window::Place lastPlace;
    {
        // The place is shared by every import window of the process, so it is read and written
        // under the lock.
        std::lock_guard lock(placeMutex);
        if (lastPlace.known()) w.setPlace(lastPlace);
    }
    rv::ui::Container& sides = w.group("").sideBySide();
    rv::ui::Container& leftSide = sides.group("Aktive oppdrag");
    const BrowseDecl leftList = activeAssignments(), rightList = picked();  // the lists keep them
    BrowseList left(leftList, w, leftSide);
    rv::ui::Container& middle = sides.group("");
    rv::ui::Control& one = middle.button(">");
    rv::ui::Control& all = middle.button(">>");
    rv::ui::Control& back = middle.button("<");
    rv::ui::Control& none = middle.button("<<");
    rv::ui::Container& rightSide = sides.group("Oppdrag til fakturering");
    BrowseList right(rightList, w, rightSide);
    right.list().acceptDropsFrom(left.list());

    rv::ui::Container& values = w.group("");
    values.prompt("Faktura dato :");
    values.entry(importValues.invoiceDate, "@d6.");
    rv::ui::Option& overrideDue = values.option("Overstyre forfallsdato ?", ownDue);
    overrideDue.choice("Nei", "Nei");
    overrideDue.choice("Ja", "Ja");
    rv::ui::Control& duePrompt = values.prompt("Forfall :");
    rv::ui::Field& due = values.entry(importValues.dueDate, "@d6.");
    // byType holds "1" when ticked and "0" when not; it starts empty, which follow() also treats
    // as not ticked.
    rv::ui::Check& typeChoice = values.check("Velg pr akontotype", byType).values("1", "0");
    std::string typeValue;
    rv::ui::DropList& types = values.dropList(typeValue);
    rv::ui::Control& fetch = values.button("&Hent inn");
    rv::ui::Container& buttons = w.group("").sideBySide();
    rv::ui::Control& texts = buttons.button("&Merket/1.linje");
    rv::ui::Control& start = buttons.button("&Start");
    rv::ui::Control& close = buttons.button("Lukk");

    // The types by number; the entry of the type chosen last highlighted.
    {
        rv::storage::Table& t = AkntoTyp.table();
        t.set(AkntoTyp_Fields::Key_TypeNr);
        while (t.next() == 0) types.row({AKN.BESKRIVELSE.clip()}, std::to_string(static_cast<long>(AKN.TYPENR)));
        for (const rv::ui::DropRow& r : types.rows())
            if (r.value == std::to_string(static_cast<long>(importValues.chosenType))) typeValue = r.value;
    }
    // Brings the due date and the type controls in line with the two choices. It has to run when
    // the window opens and after each change of either choice.
    auto follow = [&] {
        const bool own = ownDue == "Ja";
        // Without this a date typed before the user went back to "Nei", or left from an earlier
        // window, would go on every draft instead of the one worked out per customer.
        if (!own) importValues.dueDate = Dec(0);
        duePrompt.enable(own);
        due.enable(own);
        types.enable(byType == "1");
        fetch.enable(byType == "1");
    };
    // The lists let go of their walks while the window's own reads and writes work on the tables.
    auto changePicks = [&](const auto& body) {
        // Both lists are paused before the body touches the tables and brought up to date after
        // it. The right list is queried again because its rows are what the body changes.
        left.pause();
        right.pause();
        body();
        right.requery();
        left.refresh(true);
    };
    // The caller gives the text for a duplicate. The key on the assignment number refuses a second
    // pick of the same one, so the list stays as it was and the user is only told.
    auto pick = [&](const Dec& a, const char* already) {
        changePicks([&] {
            const int rc = addPick(a);
            if (rc == rv::err::DuplicateKey) tellAlreadyPicked(already);
            else if (rc != 0) tellStop("Errokoden er : " + std::to_string(rc));
        });
    };

    w.open();
    for (const Event& e : w.events()) {
        switch (e.kind()) {
            case EventKind::OpenWindow:
                follow();
                left.refresh();
                right.refresh();
                w.select(left.list());
                continue;
            case EventKind::GainFocus:
            case EventKind::Sized:
                left.refresh(true);
                right.refresh(true);
                continue;
            case EventKind::Dropped:
                // A row of the left list dropped on the right one: the row's assignment.
                if (e.dropped(right.list(), left.list())) {
                    const auto& rows = left.list().rows();
                    // The event's row number counts from 1, so row 1 is rows[0]; a number outside
                    // the rows shown is ignored. The first column of the left list must stay the
                    // assignment number, since the pick is read from that cell.
                    if (e.number() >= 1 && e.number() <= static_cast<int>(rows.size()))
                        pick(numberIn(rows[e.number() - 1].cells.at(0)), " Oppdraget ligger allerede til fakturering !");
                }
                continue;
            default: break;
        }
        // The lists see the event first; what they handle never reaches the buttons below.
        if (left.handle(e) || right.handle(e)) continue;
        if (e.accepted(one)) {
            // The number is copied out of AKO before pick() pauses the lists and works on the
            // tables, so later changes to the buffer do not affect it.
            if (left.current()) pick(Dec(AKO.OPPDRAG), kAlreadyPicked);
        } else if (e.accepted(all)) {
            changePicks([] { tellFailedAdd(pickOnAccountAssignments()); });
        } else if (e.accepted(back)) {
            // The erase names no key and takes the record current() has made the current one, so
            // the test must come first; with no row selected nothing happens.
            if (right.current()) changePicks([] { Imphjp.table().erase(); });
        } else if (e.accepted(none)) {
            changePicks([] {
                if (const int rc = Imphjp.table().empty(); rc != 0) tellStop("Errokoden er : " + std::to_string(rc));
            });
        } else if (e.accepted(overrideDue)) {
            follow();
        } else if (e.accepted(typeChoice)) {
            // Ticking and unticking both forget the type, so one chosen earlier is not fetched by
            // mistake after the box is ticked again.
            importValues.chosenType = 0;
            typeValue.clear();
            follow();
        } else if (e.accepted(types)) {
            // The list's values are type numbers written as text, so "7" becomes 7; no choice
            // becomes 0.
            importValues.chosenType = typeValue.empty() ? 0 : std::stol(typeValue);
        } else if (e.accepted(fetch)) {
            const long type = importValues.chosenType;
            changePicks([type] { tellFailedAdd(pickOnAccountAssignments(type)); });
        } else if (e.accepted(texts)) {
            // On its own thread the text window leaves this one working; the run uses the texts as
            // they stand in PICK when "&Start" is accepted.
            rv::ui::startThread(MERKETWIN, "MERKETWIN", 25000);
        } else if (e.accepted(start)) {
            // The question is asked only when drafts exist. Any answer but OK skips the run and
            // leaves "&Start" enabled.
            if (HODEKART.records() > 0 &&
                rv::ui::message("Det finnes fakturakladder som blir overskrevet !", "ADVARSEL!", rv::ui::Icon::Exclamation,
                                rv::ui::button::Ok | rv::ui::button::Cancel) != rv::ui::button::Ok)
                continue;
            // The run walks and erases Imphjp and reads AKONTO, so it needs the lists paused as
            // well. Picks a cancelled run did not reach show up again on the right afterwards.
            changePicks([] { DANN_AKONTOKLADD(); });
            FAKT.OverfKunde = 0;  // the line form's hand-over: no customer for a new line
            // Also after a failed or cancelled run: the picks still in the list are imported from
            // a window opened anew.
            start.disable();
        } else if (e.accepted(close)) {
            w.close();
        }
    }
    // Reached however the loop ends. With several import windows, the one closed last decides the
    // place.
    std::lock_guard lock(placeMutex);
    lastPlace = w.place();
}

}  // namespace rvfakt
