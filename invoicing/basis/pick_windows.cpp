// The pick-window helper (PickWindow, pick_window.h) and the two pick windows of the invoice basis on
// it: by assignment and by customer, where ">>" and the range picks fill the list anew.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "invoicing/basis/import.h"
#include "invoicing/basis/pick.h"
#include "invoicing/basis/pick_window.h"
#include "invoicing/start/pickfile.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Event;
using rv::ui::EventKind;

// Freezes the window's settings into one RunChoice when Start is pressed. By customer, lastDate
// stays 0 because that window limits its transactions by the years and periods takeSpan puts in
// FAKT. useRemark can only be set by assignment and assignmentText only by customer, so a value
// left in PICK by the other window has no effect.
RunChoice pickChoice(bool byCustomer) {
    RunChoice c;
    c.invoiceDate = rv::Dec(static_cast<long>(PICK.TILDATO));
    c.lastDate = byCustomer ? rv::Dec(0) : rv::Dec(static_cast<long>(PICK.TILDATO2));
    c.dueDate = rv::Dec(static_cast<long>(PICK.FORFAL));
    c.skipOnAccount = PICK.AKTOIMP.clip() == "Nei";
    c.kind = FAKT.FILTER_TYPE.clip();
    c.useRemark = !byCustomer && PICK.BRUKMERKNAD.clip() == "1";
    c.useUnit = PICK.OPPDATBEN == 1;
    c.markText = PICK.MERKETTEKST.clip();
    c.firstLine = PICK.FORSTELINJE.clip();
    c.byCustomer = byCustomer;
    c.assignmentText = byCustomer && PICK.OPPVALG.clip() == "Oppdrag";
    return c;
}

namespace {

constexpr int kStack = 25000;

// Text that does not begin with a number gives 0, since atol reports no error.
long person() { return std::atol(FAKT.FaktPersonTxt.clip().c_str()); }
std::string personText() { return std::to_string(person()); }
std::string customerTerm() { return rv::shownTerm(GLO.Bekunde); }
std::string assignmentTerm() { return rv::shownTerm(GLO.Beoppdrag); }
bool ownOnly() { return PICK.FILTER_EGNE.clip() == "Egne"; }

// The candidates of the pick by assignment: the active assignments, the person's own with "Egne".
BrowseTab assignmentTab(const char* caption, const char* all, const char* own, const char* field, const char* prompt,
                        Stops stops) {
    // The returned tab lists everyone's active assignments, and its single variant lists the
    // person's own through a key ranged on OPPANSVAR. Both carry the same condition, so switching
    // between them never brings in inactive assignments.
    BrowseTab t(caption, all, Locator::Entry, stops);
    t.locatorField = field;
    t.locatorPrompt = prompt;
    t.where = "\"OPPSTATUS\" = 'A'";
    BrowseTab mine("", own, Locator::Entry, Stops::Fixed);
    mine.locatorField = field;
    mine.rangeField = "OPP:OPPANSVAR";
    // The function itself is stored, not its result: the declaration is built once for the whole
    // program, while the person has to be looked up when the list is read.
    mine.rangeValue = personText;
    mine.where = t.where;
    t.variants = {mine};
    return t;
}

const BrowseDecl& assignmentCandidates() {
    // Built on the first call and shared by later openings. Whatever may change between openings
    // therefore has to sit in a lambda or function pointer, as variant and rangeValue do.
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPDRAG);
        b.openable = rvint::AccessOwner::Assignment;
        b.name = "OPPDRAG";
        b.tabs = {assignmentTab("Pr.nummer", "OPP:OPPDRAG_KEY", "OPP:OPPDRAG_KEY1", "OPP:OPPDRAGNR", "Søk nummer", Stops::Number),
                  assignmentTab("Pr kortnavn", "OPP:OPPKORT_KEY", "OPP:OPPKORT_KEY1", "OPP:OPPKORT", "Søk kortnavn :", Stops::Text)};
        // 0 picks the tab itself and 1 its first entry in variants. The owner option makes the
        // left list requery, which is when a changed answer takes effect.
        b.variant = [](int) { return ownOnly() ? 1 : 0; };
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@N_10.0", 40, rv::ui::Align::Right},
                     {"OPP:OPPKORT", "Kortnvn", "@s9", 40},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s30", 110}};
        b.selectOnly = true;
        b.noSelect = true;
        b.toolbar.drives = false;
        return b;
    }();
    return d;
}

// The popup menu of a pick list: its change and delete items greyed while it is empty.
std::string pickPopup(bool hasRows, bool) { return hasRows ? "&Legg til|&Change|&Slett" : "&Legg til|~&Change|~&Slett"; }

// Common ground of the two pick lists. The caller adds name, joins, columns and the form for
// editing a row. Change and delete have no visible buttons here but remain in the popup menu.
BrowseDecl pickListOf(rv::storage::TableRef table, const char* key) {
    BrowseDecl b(table);
    b.tabs = {{"", key, Locator::None, Stops::Fixed}};
    b.newCaption = "&Legg til";
    b.openHidden = true;
    b.deleteHidden = true;
    b.popupText = pickPopup;
    // One invoice series per employee: "&Legg til" greyed.
    b.newFollows = [] { return GLOP.F.ANSATTSERIE.clip() != "1"; };
    b.toolbar.drives = false;
    return b;
}

const BrowseDecl& assignmentPicks() {
    static const BrowseDecl d = [] {
        BrowseDecl b = pickListOf(Imphjp, "IMP:Oppdrag_Key");
        b.name = "Imphjp";
        // The pick row holds only the assignment number; the short name and description shown
        // beside it are looked up in OPPDRAG through this join.
        b.joins = {{OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "IMP:OPPDRAGNR"}}, false}};
        b.columns = {{"IMP:OPPDRAGNR", "Nr", "@N_10.0", 40, rv::ui::Align::Right},
                     {"OPP:OPPKORT", "Kortnavn", "@s9", 40},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s30", 110}};
        b.form = UBP_IMP;
        return b;
    }();
    return d;
}

// The candidates of the pick by customer: every customer, the person's own with "Egne".
BrowseDecl customerCandidates() {
    // Built anew for each opening, unlike the static declarations, because the first tab's caption
    // contains the customer term read from GLO.
    BrowseDecl b(KUNKART);
    b.openable = rvint::AccessOwner::Customer;
    b.name = "KUNKART";
    BrowseTab bySort("Velg " + customerTerm() + " (kun aktive)", "KUN:KUNSORT_KEY", Locator::Entry, Stops::Text);
    bySort.locatorField = "KUN:KUNDESORT";
    bySort.locatorPrompt = "Sort./søkenavn :";
    bySort.locatorTip = "Sort./Søkkriterie";
    BrowseTab byNumber("Pr .nummer", "KUN:KUNDENR_KEY", Locator::Entry, Stops::Number);
    byNumber.locatorField = "KUN:KUNDENUMMER";
    byNumber.locatorPrompt = "Søk nummer :";
    byNumber.locatorTip = "Kundenummer";
    b.tabs = {bySort, byNumber};
    // The first parameter is the owner choice, the second the person's number. With "Alle" the
    // left half is true for every row; with "Egne" and person 12 it is false, and only rows with
    // KUNANSVAR 12 remain. The order of whereParams must match the question marks.
    b.where = "(? = 'Alle' OR \"KUNANSVAR\" = ?)";
    b.whereParams = [] { return std::vector<rv::storage::SqlValue>{PICK.FILTER_EGNE.clip(), int64_t{person()}}; };
    b.columns = {{"KUN:KUNDENUMMER", "Nr", "@N_6.0", 30, rv::ui::Align::Right},
                 {"KUN:KUNDENAVN", "Navn", "@s30", 110},
                 {"KUN:KUNDESORT", "Sort/søkenvn", "@s10", 44}};
    b.selectOnly = true;
    b.noSelect = true;
    b.toolbar.drives = false;
    return b;
}

const BrowseDecl& customerPicks() {
    static const BrowseDecl d = [] {
        BrowseDecl b = pickListOf(Hjpimpkun, "");  // in the order the customers were picked
        b.name = "Hjpimpkun";
        b.toolbar.inForm = true;  // the frame's record buttons work this list
        b.joins = {{KUNKART, "KUN:KUNDENR_KEY", {{0, "HJP4:KUNDENR"}}, false}};
        b.columns = {{"HJP4:KUNDENR", "Nr", "@N_6.0", 30, rv::ui::Align::Right}, {"KUN:KUNDENAVN", "Navn", "@s45", 150}};
        b.form = UBP_IMPKUN;
        return b;
    }();
    return d;
}

}  // namespace

// Keeps the due date field in step with the override choice. With "Nei" the date is also zeroed,
// so a date typed earlier cannot reach the run through RunChoice.dueDate. Each window calls it
// once before opening, and run calls it again whenever the option is changed.
void dueDateFollows(rv::ui::Field& due) {
    const bool on = PICK.JN.clip() != "Nei";
    if (!on) PICK.FORFAL = 0;
    due.enable(on);
    if (due.label()) due.label()->enable(on);
}

void tellStopCode(int rc) { rv::ui::message("Errorkoden er : " + std::to_string(rc), "Stop", rv::ui::Icon::Stop); }

// Only the window itself is created here. The lists and buttons come from declareLists and
// declareEnd, and both must have been called before run, which uses the lists without checking
// them.
PickWindow::PickWindow(const PickKind& kind, const BrowseDecl& left, const BrowseDecl& right)
    : kind_(kind), w_(std::make_unique<rv::ui::Window>(kind.title)), leftDecl_(left), rightDecl_(right) {}

// Defaulted in this file, where BrowseList and Window are complete types, as unique_ptr requires
// in order to delete them.
PickWindow::~PickWindow() = default;

// Lays out candidates, the four move buttons and the picks, in that order. leftBelow and
// rightBelow are called at once, not stored, so controls they hand back through captured variables
// are ready when this returns; the windows rely on that when they pass the owner option to common.
void PickWindow::declareLists(rv::ui::Container& where, const std::string& pickCaption,
                              const std::function<void(rv::ui::Container&)>& leftBelow,
                              const std::function<void(rv::ui::Container&)>& rightBelow) {
    rv::ui::Container& leftSide = where.group("");
    left_ = std::make_unique<BrowseList>(leftDecl_, *w_, leftSide);
    leftBelow(leftSide);
    rv::ui::Container& middle = where.group("");
    add_ = &middle.button(">");
    all_ = &middle.button(">>");
    remove_ = &middle.button("<");
    clear_ = &middle.button("<<");
    rv::ui::Sheet& sheet = where.sheet();
    rv::ui::Container& tab = sheet.tab(pickCaption);
    right_ = std::make_unique<BrowseList>(rightDecl_, *w_, tab);
    // Needs both lists to exist, which is why the candidates are created first. The drop itself
    // arrives as an event in run.
    right_->list().acceptDropsFrom(left_->list());
    rightBelow(tab);
}

void PickWindow::declareEnd() {
    rv::ui::Container& end = w_->group("").sideBySide();
    start_ = &end.button("&Start");
    start_->setTip("Begynner importen");
    close_ = &end.button("Lukk");
    close_->setTip("Lukker vinduet");
    w_->setStatusZones({0});  // what a Start did
}

// Call it after declareLists, which sets the four button pointers used here.
void PickWindow::setTips(const char* add, const char* all, const char* remove, const char* clear) {
    add_->setTip(add);
    all_->setTip(all);
    remove_->setTip(remove);
    clear_->setTip(clear);
}

// Optional: a window that never calls it keeps print_ null, and run and startRun test for that. It
// is meant to be called from rightBelow, so that the button lands under the picks.
rv::ui::Button& PickWindow::print(rv::ui::Container& where) {
    print_ = &where.button("Skriv ut");
    print_->setTip("Skriv ut fakt.grunnlag ");
    return *print_;
}

// Hands over the controls whose events run handles itself. They are kept as pointers, so they must
// last as long as the window runs. owner may be null for a window without the owner choice.
void PickWindow::common(rv::ui::Option& override, rv::ui::Field& due, rv::ui::Option* owner, rv::ui::Button& mark) {
    override_ = &override;
    due_ = &due;
    owner_ = owner;
    mark_ = &mark;
}

// Handles events until "Lukk" is pressed or the events end. The shared controls are tried first,
// then own, then the two lists. own returns true when it has changed the pick table, which makes
// the right list reload; on false the event goes on to the lists. beforeRun is called ahead of
// both printing and Start, so settings held in local variables reach the globals first.
void PickWindow::run(const std::function<bool(const Event&)>& own, const std::function<void()>& fillAll,
                     const std::function<void()>& beforeRun) {
    w_->open();
    for (const Event& e : w_->events()) {
        // Coming back from another window counts too, since the tables may have been changed there
        // meanwhile.
        if (e.is(EventKind::OpenWindow) || e.is(EventKind::GainFocus)) {
            left_->refresh(true);
            right_->refresh(true);
        } else if (e.accepted(*add_)) {
            // current() has to come first: it brings the selected row into the record from which
            // setKey copies the number. With no row selected nothing happens.
            if (left_->current()) addCandidate(kind_.already);
        } else if (e.dropped(right_->list(), left_->list())) {
            // The event's number tells which row was dragged, which need not be the selected one.
            // Otherwise a drop follows the same path as the ">" button.
            if (left_->current(e.number())) addCandidate(" " + kind_.already);
        } else if (e.accepted(*remove_)) {
            if (right_->current()) {
                right_->pause();
                rv::storage::Table& t = kind_.pickTable.table();
                // The row is read again by key before it is erased, so a pick that has disappeared
                // in the meantime is passed over, and the reload then shows the list as it is.
                if (t.get(kind_.pickKey) == 0) t.erase();
                right_->refresh(true);
            }
        } else if (e.accepted(*clear_)) {
            emptyPicks();
        } else if (e.accepted(*all_)) {
            // When allRefills is set, the old picks must be emptied successfully first; if that
            // fails, nothing is filled in. When it is not set, emptyPicks is skipped altogether
            // and fillAll adds to the picks already there.
            if (!kind_.allRefills || emptyPicks()) {
                pauseLists();
                fillAll();
                right_->refresh(true);
            }
        } else if (print_ && e.accepted(*print_)) {
            beforeRun();
            // The report runs on a thread of its own, so the window stays usable. When no
            // procedure of that name is found, nothing is started.
            if (rv::Procedure p = rvint::procedureOrTell(kind_.report)) rv::ui::startThread(p, kind_.report, kStack);
        } else if (start_ && e.accepted(*start_)) {
            startRun(beforeRun);
        } else if (e.accepted(*close_)) {
            break;
        } else if (override_ && e.accepted(*override_)) {
            dueDateFollows(*due_);
        } else if (owner_ && e.accepted(*owner_)) {
            // The owner choice changes which rows qualify, not just what they contain, so the
            // candidates are queried again with the new condition.
            left_->requery();
        } else if (mark_ && e.accepted(*mark_)) {
            if (kind_.mark) kind_.mark();
        } else if (ownButton(e) && own(e)) {
            right_->refresh(true);
        } else if (!left_->handle(e)) {
            // Reached only by events the left list did not take.
            right_->handle(e);
        }
    }
}

// Empties the whole pick table and returns whether that succeeded. The right list is reloaded
// either way, and a failure is shown to the person, so callers only need to stop on false.
bool PickWindow::emptyPicks() {
    right_->pause();
    const int rc = kind_.pickTable.table().empty();
    right_->refresh(true);
    if (rc != 0) tellStopCode(rc);
    return rc == 0;
}

// The lists let go of their walks and conditions before a pick of the window's own reads or writes
// their tables; the next refresh takes them up again.
void PickWindow::pauseLists() {
    left_->pause();
    right_->pause();
}

// Whether the event is one of the window's own controls, which `own` takes (a button pressed: the
// lists let go first).
bool PickWindow::ownButton(const Event& e) {
    // Only a pressed button pauses the lists; changing a check box or option leaves them running.
    // The result is always true, so the call can stand in front of own in the condition and never
    // decides anything itself.
    if (e.is(EventKind::Accepted) && e.control() && e.control()->kind() == rv::ui::ControlKind::Button) pauseLists();
    return true;
}

// Adds the current candidate unless it is already picked. Picking assignment 1205 twice, for
// example, finds the row the second time, shows the message and adds nothing. The candidate's
// record must be loaded before the call, since setKey reads from it.
void PickWindow::addCandidate(const std::string& already) {
    right_->pause();
    rv::storage::Table& t = kind_.pickTable.table();
    t.clearRecord();
    kind_.setKey();
    if (t.get(kind_.pickKey) == 0) {
        rv::ui::message(already, "MERK!", rv::ui::Icon::Exclamation);
    } else {
        // The record is cleared and keyed again after the failed lookup, so the new row holds
        // nothing but its key.
        t.clearRecord();
        kind_.setKey();
        if (const int rc = t.add(); rc != 0) tellStopCode(rc);
    }
    right_->refresh(true);
}

namespace {

// What an import left in the person's drafts, and what it left out, as the window's status line
// tells it.
std::string draftsSummary() {
    rvint::TableUse use{HODEKART, LINJEKAR};
    if (!use.ok()) return {};
    // The lower limit of 0 keeps a negative record count out of the text.
    const long heads = std::max(0, HODEKART.table().records()), lines = std::max(0, LINJEKAR.table().records());
    // One head and three lines give "Import ferdig: 1 fakturakladd, 3 linjer"; two assignments
    // left out add ". 2 oppdrag med akonto er ikke tatt med". The comma and space belong to the
    // noun so that both forms join up with the line count.
    std::string said = "Import ferdig: " + std::to_string(heads) + (heads == 1 ? " fakturakladd, " : " fakturakladder, ") +
                       std::to_string(lines) + (lines == 1 ? " linje" : " linjer");
    if (basisLeftOut.onAccount > 0) said += ". " + std::to_string(basisLeftOut.onAccount) + " oppdrag med akonto er ikke tatt med";
    return said;
}

}  // namespace

// "&Start": drafts present are overwritten only after OK; the pick table is filled and the import
// runs; then the window can only be closed.
void PickWindow::startRun(const std::function<void()>& beforeRun) {
    beforeRun();
    // Set before the question about drafts, so it stays set even when the person cancels.
    FAKT.PlukkModus = static_cast<uint8_t>(kind_.fillMode);
    bool go = true;
    {
        // The inner block ends this use of HODEKART before the import begins. Cancel is the
        // preselected button, and any answer but OK stops the run.
        rvint::TableUse use{HODEKART};
        if (use.ok() && HODEKART.table().records() > 0)
            go = rv::ui::message("Det finnes fakturakladder som blir overskrevet !", "ADVARSEL!", rv::ui::Icon::Information,
                                 rv::ui::button::Ok | rv::ui::button::Cancel, rv::ui::button::Cancel) == rv::ui::button::Ok;
    }
    if (go) {
        pauseLists();
        DANN_HJELPEDB();
        // Reset for each run, because draftsSummary would otherwise report assignments left out by
        // an earlier import.
        basisLeftOut = {};
        // The kind's import builds its RunChoice now, so it sees the settings as they stand at
        // Start, not as they were when the window opened.
        kind_.import();
        right_->refresh(true);
        w_->setStatus(1, draftsSummary());
    }
    // By assignment and in the settlement a Cancel leaves the window as it was; by customer Start
    // is pressed once.
    if (go || kind_.fillMode == 4) start_->disable();
    // By assignment, printing ends with the import; by customer the button stays enabled.
    if (go && print_ && kind_.fillMode == 2) print_->disable();
}

// Also used by the settlement window. The option comes back through the reference parameter and
// must be passed to common together with the returned field, otherwise changing it would not
// enable or grey the date.
rv::ui::Field& declareDueDate(rv::ui::Container& where, rv::ui::Option*& override) {
    override = &where.option("Overstyre forfallsdato ?", PICK.JN);
    override->choice("Nei", "Nei");
    override->choice("Ja", "Ja");
    return where.field("Forfall:", PICK.FORFAL, "@d6");
}

namespace {

// The heads of both windows: invoice date, due-date override and due date, on-account choice.
rv::ui::Field& declareDates(rv::ui::Container& top, rv::ui::Option*& override, rv::ui::Option*& onAccount,
                            const char* noTip, const char* yesTip, rv::Long& invoiceDate) {
    top.field("Fakturadato:", invoiceDate, "@d6");
    rv::ui::Field& due = declareDueDate(top, override);
    onAccount = &top.option("Ta med akto?", PICK.AKTOIMP);
    onAccount->choice("Nei", "Nei").setMessage(noTip);
    onAccount->choice("Ja", "Ja").setMessage(yesTip);
    return due;
}

// "Pålogget" is what the person sees, "Egne" what is stored and compared by ownOnly and the
// customer condition. With one invoice series per employee the option is greyed, so the stored
// choice cannot be changed here.
rv::ui::Option& ownerChoice(rv::ui::Container& where) {
    rv::ui::Option& o = where.option("Ansvarlig", PICK.FILTER_EGNE);
    o.choice("Pålogget", "Egne");
    o.choice("Alle", "Alle");
    o.enable(GLOP.F.ANSATTSERIE.clip() != "1");
    return o;
}

// These settings stay in PICK and are not part of the RunChoice that pickChoice builds. Unticked
// is stored as an empty text for the first three but as "0" for the personal name.
void printChoices(rv::ui::Container& where) {
    rv::ui::Container& g = where.group("Velg...");
    g.check("Beløp", PICK.VELG_BELOP).values("1", "");
    g.check("Antall", PICK.VELG_TIMER).values("1", "");
    g.check("Ekstra Tekst", PICK.EKSTRATEKST).values("1", "");
    g.check("Skriv personnavn", PICK.ANSATT_MED).values("1", "0");
}

// The letter is stored in FAKT.FILTER_TYPE and goes unchanged into RunChoice.kind.
rv::ui::Option& kindChoice(rv::ui::Container& where, const char* caption) {
    rv::ui::Option& o = where.option(caption, FAKT.FILTER_TYPE);
    o.choice("Begge", "B");
    o.choice("Timer", "T");
    o.choice("Utlegg", "U");
    return o;
}

}  // namespace

void TBL_IMPHJP() {
    const PickKind kind{Imphjp, Imphjp_Fields::Oppdrag_Key, [] { IMP.OPPDRAGNR = OPP.OPPDRAGNR; },
                        "Oppdraget ligger allerede til fakturering !", 2,
                        [] {
                            basisChoice = pickChoice(false);
                            IMPORT_OPPDRAG();
                        },
                        "IMPHJP_RAPP", [] { rv::ui::startThread(MERKETTEKSTWIN, "MERKETTEKSTWIN", kStack); }};
    // Lives until the function returns, so the tables stay open for as long as the window does. If
    // they cannot be opened, no window appears.
    rvint::TableUse use{HODEKART, Imphjp, OPPDRAG};
    if (!use.ok()) return;
    // The values each opening sets afresh.
    PICK.TILDATO = rv::today();
    PICK.TILDATO2 = rv::today();
    PICK.JN = "Nei";
    PICK.FORFAL = 0;
    PICK.PickMode = 0;
    PICK.BRUKMERKNAD = "";
    FAKT.FILTER_TYPE = "B";
    PICK.MERKETTEKST = "";
    PICK.FORSTELINJE = "";
    const std::string term = assignmentTerm();

    PickWindow pw(kind, assignmentCandidates(), assignmentPicks());
    rv::ui::Window& w = pw.window();
    rv::ui::Container& top = w.group("").sideBySide();
    rv::ui::Option *override = nullptr, *onAccount = nullptr;
    rv::ui::Container& dates = top.group("");
    rv::ui::Field& due = declareDates(dates, override, onAccount, "Tar ikke med saker/oppdrag som har akontotransaksjoner liggende",
                                      "Tar også med saker/oppdrag som har akontotransaksjoner liggende (NB Brukes med forsiktighet)",
                                      PICK.TILDATO);
    dates.field("Ta med transer t.o.m. dato :", PICK.TILDATO2, "@d6");
    rv::ui::Container& body = w.group("").sideBySide();
    rv::ui::Container& buttons = body.group("");
    rv::ui::Button& range = buttons.button("&Fra-Til");
    range.setTip("Velg intervall fra-til " + term);
    rv::ui::Button& type = buttons.button("&En type");
    type.setTip("Plukk en type");
    rv::ui::Button& mark = buttons.button("&Merket");
    mark.setTip("Setter merket-feltet på alle fakturaene");
    rv::ui::Option* owner = nullptr;
    rv::ui::Check* remark = nullptr;
    pw.declareLists(
        body, term + "(er) til fakturering", [&](rv::ui::Container& below) { owner = &ownerChoice(below); },
        [&](rv::ui::Container& tab) {
            printChoices(tab);
            kindChoice(tab, "Ta med");
            remark = &tab.check("Bruk Merknad", PICK.BRUKMERKNAD).values("1", "");
            remark->setTip("Bruk beskrivelse på " + term + " som merknad på faktura");
            tab.check("Bruk benevnelse", PICK.OPPDATBEN).values("1", "0");
            pw.print(tab);
        });
    pw.setTips("Legger til fakturering", "Legger alle til fakturering (enten for Pålogget eller Alle)",
               "Fjerner den valgte fra faktureringen", "Sletter alle for fakturering");
    pw.declareEnd();
    pw.common(*override, due, owner, mark);
    // Must follow the reset of PICK.JN: the window then opens with the due date greyed and zero.
    dueDateFollows(due);
    auto pickAgain = [&] {
        // The range takes in every positive number of up to ten digits, the width the lists show.
        // The upper end is too large for a 32-bit integer, hence the LL suffix.
        PICK.FraOppdrag = rv::Dec(1);
        PICK.TilOppdrag = rv::Dec(9999999999LL);
        DANN_IMPHJP();
    };
    pw.run(
        [&](const Event& e) {
            if (e.accepted(*remark)) {
                // Ticking "Bruk Merknad" greys "&Merket" and unticking enables it again. The pick
                // table is not touched, so the handler ends with false and the right list is not
                // reloaded.
                mark.enable(PICK.BRUKMERKNAD.clip() != "1");
            } else if (e.accepted(range)) {
                // The old picks are removed before the range is asked for. If that fails, the
                // handler stops here, and emptyPicks has already told the person.
                if (!pw.emptyPicks()) return false;
                FRATILOPPWIN();
                PICK.PickMode = 0;
                DANN_IMPHJP();
                return true;
            } else if (e.accepted(type)) {
                if (!pw.emptyPicks()) return false;
                VELGTYPEWIN();
                // 1 marks a pick by type, 0 a pick by number range; it is set just before the list
                // is filled.
                PICK.PickMode = 1;
                DANN_IMPHJP();
                return true;
            }
            return false;
        },
        pickAgain, [] {});
}

void TBL_HJPIMPKUN() {
    const PickKind kind{Hjpimpkun, Hjpimpkun_Fields::Key_Nr, [] { HJP4.KUNDENR = KUN.KUNDENUMMER; },
                        "Denne ligger allerede til fakturering !", 4,
                        [] {
                            basisChoice = pickChoice(true);
                            IMPORT_KUNDE();
                        },
                        "HJPIMPKUN_RAPP", [] { rv::ui::startThread(MERKETTEKSTWIN, "MERKETTEKSTWIN", kStack); }};
    rvint::TableUse use{HODEKART, Hjpimpkun, KUNKART};
    if (!use.ok()) return;
    PICK.OPPVALG = "Vare";
    FAKT.FILTER_TYPE = "B";
    PICK.TILDATO = rv::today();
    // The span starts at year 0, period 0 and ends with the current month. Opened in March 2024,
    // it runs from 0/0 to 2024/3, so older transactions are included.
    rv::Long fromYear = 0, toYear = rv::yearOf(rv::today());
    rv::Short fromPeriod = 0, toPeriod = static_cast<int16_t>(rv::monthOf(rv::today()));
    PICK.JN = "Nei";
    PICK.FORFAL = 0;
    PICK.MERKETTEKST = "";
    PICK.FORSTELINJE = "";
    const std::string customers = customerTerm();

    // Declared before pw and therefore destroyed after it, so the declaration outlasts the window
    // built on it.
    const BrowseDecl candidates = customerCandidates();
    PickWindow pw(kind, candidates, customerPicks());
    rv::ui::Window& w = pw.window();
    rv::ui::Container& top = w.group("").sideBySide();
    rv::ui::Container& span = top.group("Ta med transer");
    span.prompt("Til");
    span.spin(toYear, "@N_4.0", rv::Dec(0), rv::Dec(9999)).setTip("År :");
    span.spin(toPeriod, "@N_2.0", rv::Dec(0), rv::Dec(99)).setTip("Periode :");
    // The start of the span is hidden, so in this window it stays at 0 and only the end can be
    // chosen.
    span.spin(fromYear, "@N_4.0", rv::Dec(0), rv::Dec(9999)).hide();
    span.spin(fromPeriod, "@N_2.0", rv::Dec(0), rv::Dec(99)).hide();
    rv::ui::Option& lines = top.option("Tekstlinjer hentes fra", PICK.OPPVALG);
    lines.choice(assignmentTerm(), "Oppdrag");
    lines.choice("Tekstlinje", "Vare");
    // PICK.OPPVALG was set to "Vare" above, so greying the option fixes the text lines to that
    // choice and RunChoice.assignmentText to false.
    if (GLOP.F.BRUK_AUTFORD.clip() == "1") lines.disable();
    rv::ui::Option *override = nullptr, *onAccount = nullptr;
    rv::ui::Container& dates = top.group("");
    rv::ui::Field& due = declareDates(dates, override, onAccount, "Tar ikke med saker/oppdrag som har akontotransaksjoner",
                                      "Tar også med saker/oppdrag som har akontotransaksjoner (NB Brukes med forsiktighet!)",
                                      PICK.TILDATO);
    rv::ui::Button& mark = dates.button("&Merket");
    mark.setTip("Setter merket-feltet på alle fakturaene");
    rv::ui::Button& range = dates.button("&Fra-Til");
    range.setTip("Velg intervall fra-til " + customers);
    rv::ui::Container& body = w.group("").sideBySide();
    rv::ui::Option* owner = nullptr;
    pw.declareLists(
        body, customers + "(er) til fakturering", [&](rv::ui::Container& below) { owner = &ownerChoice(below); },
        [&](rv::ui::Container& tab) {
            printChoices(tab);
            kindChoice(tab, "Ta med :");
            tab.check("Bruk benevnelse", PICK.OPPDATBEN).values("1", "0");
            pw.print(tab);
        });
    pw.setTips("Legger til fakturering", "Legger alle til fakturering (for pålogget eller alle)", "Fjerner fra fakturering",
               "Sletter alle for fakturering");
    pw.declareEnd();
    pw.common(*override, due, owner, mark);
    dueDateFollows(due);
    // Start and print take the window's span of years and periods.
    auto takeSpan = [&] {
        FAKT.FraAar = fromYear;
        FAKT.TilAar = toYear;
        FAKT.FraPeriode = fromPeriod;
        FAKT.TilPeriode = toPeriod;
        // startRun sets this value itself, but printing goes only through here and needs it as
        // well.
        FAKT.PlukkModus = 4;
    };
    pw.run(
        [&](const Event& e) {
            if (e.accepted(range)) {
                // Copied before the range window opens and the list is filled, so both work with
                // the owner choice shown in this window.
                PICK.GLO_FILTEREGNE = PICK.FILTER_EGNE;
                FRATILKUNWIN();
                // The flag is cleared once read, so that a cancel does not carry over to the next
                // range pick. True is still returned, because the right list was paused when the
                // button was pressed and has to be taken up again.
                if (PICK.Avbrutt == 1) {
                    PICK.Avbrutt = 0;
                    return true;
                }
                DANN_HJPIMPKUN();
                return true;
            }
            return false;
        },
        [] {
            PICK.GLO_FILTEREGNE = PICK.FILTER_EGNE;
            // Covers all positive customer numbers of up to six digits, the width the customer
            // lists show.
            PICK.FraKunde = 1;
            PICK.TilKunde = 999999;
            DANN_HJPIMPKUN();
        },
        takeSpan);
}

}  // namespace rvfakt
