// "Importkladd objekter": the imported persons and companies waiting in the draft, each linked to an
// object or left to stand as new, approved and transferred; the imports that fill it are started
// from here.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/browse.h"
#include "data/integrity/batched_writes.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/errors.h"
#include "runtime/report/run.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// Drives the work on imported drafts, one at a time or all together, from the event loop in
// DraftWindow::run(). Actions on one draft first call selectedDraft(), which reads the stored
// record into the global buffer OIK, and then change and write it. Most actions on the whole draft
// hand a small change function to bulk(), while transfers go through OVERFOR_KLADD(). The same few
// tests on OIK decide the link, suggestion and approval state for the filter, the icons, the
// buttons and the writes. They speak only of the record in the buffer at that moment, so anything
// needed later must be saved before another record is read.
inline constexpr int kRed = 0xFF0000;

// The list's filter of the window on this thread ("A" all, "I" not linked, "M" a possible link,
// "K" linked, "T" not approved, "G" approved).
thread_local std::string draftFilter = "A";

// An OBJ_ID of zero means no link; suggested() reads OBJ_ID_TMP by the same rule.
bool linked() { return !rv::Dec(OIK.OBJ_ID).isZero(); }
bool suggested() { return !rv::Dec(OIK.OBJ_ID_TMP).isZero(); }
// The field holds who approved the draft, not a flag, so any value but 0 counts as approved.
bool approved() { return OIK.GODKJENT_AV != 0; }
// The possible link becomes the link.
void takeSuggestion() {
    // Only the buffer changes, and the caller must write it. An existing link is overwritten:
    // OBJ_ID 12 with OBJ_ID_TMP 40 ends as 40 and 0. Clearing the suggestion makes suggested()
    // false, so the draft is not taken a second time.
    OIK.OBJ_ID = rv::Dec(OIK.OBJ_ID_TMP);
    OIK.OBJ_ID_TMP = 0;
    OIK.KOBLING_TMP_TEKST = "";
}

bool shownByFilter() {
    const std::string& f = draftFilter;
    // The groups overlap: a draft that has a link and still carries a suggestion is shown under
    // both "K" and "M". Any letter not listed, "A" among them, shows everything.
    return f == "I"   ? !linked()
           : f == "M" ? suggested()
           : f == "K" ? linked()
           : f == "T" ? !approved()
           : f == "G" ? approved()
                      : true;
}

}  // namespace

const BrowseDecl& draftList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Objkladd, "OBJKLADDWIN", "Importkladd objekter");
        b.tabs = {{"Etter sort", "OIK:SortKey", Locator::Entry}, {"Etter Navn", "OIK:NavnKey", Locator::Entry}};
        // The draft is joined to two objects at once through two buffers: OBJ2 for the link it has
        // and OBJ1 for the possible one. The columns below depend on this split.
        b.joins = {{Objekt_Vis, "OBJ2:IDKey", {{0, "OIK:OBJ_ID"}}, false},
                   {Objekt_relatert, "OBJ1:IDKey", {{0, "OIK:OBJ_ID_TMP"}}, false},
                   {LAND, "LAN:Key_Landkode", {{0, "OIK:LAN_KODE"}}, false}};
        b.columns = {{"OIK:SORT", "Sort", "@s10", 44},
                     {"OIK:NAVN", "Navn nytt objekt", "@s40", 120},
                     {"OIK:POSTNR", "Postnr", "@s10", 24},
                     {"OIK:POSTSTED", "Poststed", "@s35", 60},
                     {"OBJ2:NAVN", "Koblet med", "@s40", 120},
                     {"OBJ2:POSTNR", "Postnr", "@s10", 24},
                     {"OBJ2:POSTSTED", "Poststed", "@s35", 60},
                     {"OBJ1:NAVN", "Mulig kobling med", "@s40", 120},
                     {"", "Postnr", "@s4", 20, Align::Left, [] { return OBJ1.POSTNR.clip().substr(0, 4); }},
                     {"OBJ1:POSTSTED", "Poststed", "@s35", 60},
                     {"OIK:KOBLING_TMP_TEKST", "Mulig koblingspunkt", "@s40", 80}};
        b.icons = {"~klar.ico", "~ikke_klar.ico"};
        b.rowStyle = [](ListRow& row) {
            // Icon numbers count from 1 in the list above, so an approved draft gets the first and
            // the others the second.
            row.icon = approved() ? 1 : 2;
            // unlinkedRemoved() sets this mark ahead of the deletion, so a marked draft that is
            // still in the table stands out in red.
            if (OIK.MRK.clip() == "D") {
                row.bg = kRed;
                row.selectedBg = kRed;
            }
        };
        // This declaration is static and shared by every window, so the filter cannot hold a
        // window's own choice; it reads draftFilter of the running thread instead.
        b.filter = shownByFilter;
        b.noSelect = true;
        b.insert = false;
        b.openTip = "Endre importert post";
        b.deleteTip = "Slett importert post";
        b.popupText = [](bool, bool) { return std::string(); };
        b.form = UPDATEOBJKLADD;
        b.toolbar.inForm = true;
        return b;
    }();
    return d;
}

namespace {

// A category picked for the transfer. The code identifies it, both in the test for duplicates and
// in what settings() passes on; the name is only shown.
struct Chosen {
    std::string name, code;
};

class DraftWindow {
public:
    DraftWindow() : w_("Importkladd objekter") {
        const std::string country = rvlookup::keyValue(rvlookup::syskey::Default_OBJ_Landkode);
        // Cut to the three characters the country field holds. An empty setting simply gives an
        // empty country.
        country_ = country.substr(0, 3);
    }

    void run();

private:
    // ---- the layout -----------------------------------------------------------------------------
    void declare();
    void showTab();
    void showRowButtons();

    // ---- one draft ------------------------------------------------------------------------------
    // The selected draft as stored now, current in the table for a write; false when none is.
    bool selectedDraft();
    void write();
    void approve(bool on);
    void link();
    void unlink();
    void dropSuggestion();

    // ---- every draft ----------------------------------------------------------------------------
    bool ask(const char* question);
    // Every draft in file order through `change` (true: write it), the writes in batches of 50;
    // with `caption` the progress window counts `counted` against the drafts at the start.
    void bulk(const std::function<bool()>& change, bool progress, bool countRead);
    void unlinkedRemoved();
    void suggestionsTaken();
    void linksRemoved();
    void approveAll(bool linkedOnly);
    void approvalsRemoved();

    DraftTransfer settings(bool single) const;
    void transferOne();
    void transferAll();
    void startImport(const char* name, bool ownThread);
    void emptyAll();
    void chooseCategory();
    void dropCategory();
    void fillCategories();
    bool mayWrite();

    Window w_;
    Sheet* sheet_ = nullptr;
    Container *viewTab_ = nullptr, *treatTab_ = nullptr, *transferTab_ = nullptr;
    // This list and categories_ are created with new in declare() and deleted by the owners in
    // run(). The other control pointers refer to controls made through the window.
    BrowseList* list_ = nullptr;
    BrowseList* categories_ = nullptr;
    List* chosenList_ = nullptr;
    Button *empty_ = nullptr, *transfer_ = nullptr, *approve_ = nullptr, *disapprove_ = nullptr, *link_ = nullptr,
           *unlink_ = nullptr, *dropSuggestion_ = nullptr, *transferAll_ = nullptr;
    Button *fromFile_ = nullptr, *fromOutlook_ = nullptr, *fromExcel_ = nullptr, *removeUnlinked_ = nullptr,
           *findSuggestions_ = nullptr, *takeSuggestions_ = nullptr, *noLinks_ = nullptr, *approveLinked_ = nullptr,
           *approveAll_ = nullptr, *noApprovals_ = nullptr, *addCategory_ = nullptr, *removeCategory_ = nullptr;
    Control* scopeName_ = nullptr;
    Option* filter_ = nullptr;
    // Bound to the filter option on screen. It has no effect on the list until run() copies it
    // into draftFilter.
    std::string filter_value_ = "A";
    // scope_ is "E" for the selected draft or "A" for all; person_ "X" stands for no change. Both
    // are bound to options, so the letters must match the choices added in declare().
    std::string scope_ = "E", person_ = "X", country_;
    // Kept in the order of the list on screen: row n there is element n - 1 here.
    std::vector<Chosen> chosen_;
    std::vector<int> imports_;  // the threads of the imports started here
};

// Sets every control pointer, so it must run before showTab() or the event loop. The order in
// which the three tabs are made also matters, since showTab() knows them by number.
void DraftWindow::declare() {
    w_.mdiChild();
    Container& body = w_.group("").sideBySide();
    Container& buttons = body.group("");
    empty_ = &buttons.button("&Tøm alt");
    transfer_ = &buttons.button("&Oppdater");
    approve_ = &buttons.button("&Godkjenn");
    approve_->setTip("Godkjenn markert objekt for oppdatering");
    disapprove_ = &buttons.button("&Ikke godkjenn");
    disapprove_->setTip("Fjern godkjenning fra markert objekt");
    link_ = &buttons.button("&Koble");
    unlink_ = &buttons.button("Koble &fra");
    dropSuggestion_ = &buttons.button("&Fjern mulig");
    // A second button with nearly the same caption as transfer_. showTab() lets each appear only
    // on its own tab: transfer_ handles the selected draft, while this one follows scope_.
    transferAll_ = &buttons.button("Oppdater");

    Container& right = body.group("");
    sheet_ = &right.sheet();
    viewTab_ = &sheet_->tab("&Vis");
    treatTab_ = &sheet_->tab("&Behandle");
    transferTab_ = &sheet_->tab("O&ppdater");

    list_ = new BrowseList(draftList(), w_, *viewTab_);
    filter_ = &viewTab_->option("", filter_value_);
    for (const auto& [caption, value] : {std::pair{"Alle", "A"}, {"Ikke koblet", "I"}, {"Mulig kobling", "M"}, {"Koblet", "K"},
                                         {"Ikke godkjent", "T"}, {"Godkjent", "G"}})
        filter_->choice(caption, value);

    Container& import = treatTab_->group("Import");
    fromFile_ = &import.button("Fra fil");
    fromFile_->setTip("Importerer objekter fra tekstfil til kladd");
    fromOutlook_ = &import.button("Fra Outlook");
    fromOutlook_->setTip("Importerer kontakter fra Outlook til kladd");
    fromExcel_ = &import.button("Fra Excel");
    fromExcel_->setTip("Importerer poster fra Excel til kladd");
    Container& remove = treatTab_->group("Slett");
    removeUnlinked_ = &remove.button("Ukoblede");
    removeUnlinked_->setTip("Sletter alle importerte poster\nsom ikke er koblet med objekter");
    Container& links = treatTab_->group("Koble");
    findSuggestions_ = &links.button("Finn mulige");
    takeSuggestions_ = &links.button("Alle mulige");
    noLinks_ = &links.button("Ingen");
    Container& approval = treatTab_->group("Godkjenn");
    approveLinked_ = &approval.button("Koblede");
    approveLinked_->setTip("Godkjenner alle koblede objekter for oppdatering");
    approveAll_ = &approval.button("Alle");
    noApprovals_ = &approval.button("Ingen");

    Container& scope = transferTab_->group("").sideBySide();
    Option& scopeOption = scope.option("", scope_);
    scopeOption.choice("En", "E");
    scopeOption.choice("Alle", "A");
    // Bound to the name in the buffer, so it shows whichever draft OIK holds, which is the one a
    // transfer of "En" is meant for.
    scopeName_ = &scope.entry(OIK.NAVN, "@s40").setReadOnly();
    Container& info = transferTab_->group("Oppdateringsinformasjon");
    info.field("Landkode dersom ikke angitt:", country_, "@s3");
    Option& person = info.option("Person dersom ikke angitt", person_);
    for (const auto& [caption, value] : {std::pair{"Ingen endring", "X"}, {"Juridisk person", "J"}, {"Kvinne", "K"}, {"Mann", "M"}})
        person.choice(caption, value);
    Container& cats = transferTab_->group("Objektkategorier").sideBySide();
    categories_ = new BrowseList(allCategories(), w_, cats.group(""));
    Container& middle = cats.group("");
    addCategory_ = &middle.button(">");
    removeCategory_ = &middle.button("<");
    chosenList_ = &cats.group("").list();
    chosenList_->column("Bruk kategorier", "@s40", 160);
}

// The left column: "&Tøm alt" always, and the buttons of the tab shown.
void DraftWindow::showTab() {
    // Tabs count from 1 in the order declare() made them: 1 "Vis", 2 "Behandle", 3 "Oppdater". On
    // tab 2 only the empty button remains in this column.
    const int tab = sheet_->selected();
    for (Button* b : {transfer_, approve_, disapprove_, link_, unlink_, dropSuggestion_}) b->hide(tab != 1);
    transferAll_->hide(tab != 3);
    scopeName_->hide(scope_ != "E");
    // Must follow the loop, which on tab 1 has just unhidden all six buttons; this call hides
    // those that do not fit the selected draft.
    if (tab == 1) showRowButtons();
}

// The buttons of the "&Vis" tab follow the selected draft's state.
void DraftWindow::showRowButtons() {
    // Without this test, a call from another tab would bring the row buttons back there.
    if (sheet_->selected() != 1) return;
    // When there is no current draft all six buttons are hidden, whatever OIK still holds, because
    // !any is tested first in each condition.
    const bool any = list_->current();
    approve_->hide(!any || approved());
    disapprove_->hide(!any || !approved());
    transfer_->hide(!any || !approved());
    link_->hide(!any || linked());
    unlink_->hide(!any || !linked());
    dropSuggestion_->hide(!any || !suggested());
}

// Tells the user itself when the system is read-only, so callers just return on false.
bool DraftWindow::mayWrite() {
    if (!GLO.ReadOnly) return true;
    rvint::READONLYMESSAGE();
    return false;
}

bool DraftWindow::selectedDraft() {
    if (!list_->current()) return false;
    // The id is saved first because clearRecord() wipes OIK. Reading again means that changes made
    // since the list was drawn are seen, and that a draft deleted meanwhile gives false.
    const rv::Dec id = rv::Dec(OIK.ID);
    list_->pause();
    rv::storage::Table& t = Objkladd.table();
    t.clearRecord();
    OIK.ID = id;
    return t.get(Objkladd_Fields::IDKey) == 0;
}

// For changes whose outcome is not told to the user. link() calls put() itself because it needs
// the result for its message.
void DraftWindow::write() { Objkladd.table().put(); }

void DraftWindow::approve(bool on) {
    if (!selectedDraft()) return;
    // The buttons already hide the pointless choice, but this tests the record just read, which
    // may have been approved or disapproved since the list was drawn.
    if (on && approved()) {
        rv::ui::message(" Objekt allerede godkjent for oppdatering", "MELDING", Icon::Information);
        return;
    }
    if (!on && !approved()) {
        rv::ui::message(" Objekt er ikke godkjent for oppdatering", "MELDING", Icon::Information);
        return;
    }
    if (!mayWrite()) return;
    // Records the person logged on as the approver; 0 withdraws the approval.
    OIK.GODKJENT_AV = on ? static_cast<int32_t>(GLO.LogAns) : 0;
    write();
}

void DraftWindow::link() {
    if (!selectedDraft() || !mayWrite()) return;
    // A suggestion is used at once, without opening the selection. To link to another object, the
    // user must first drop the suggestion.
    if (suggested()) {
        takeSuggestion();
        // A refused put is reported as a link already in use, matching the rule that one object
        // can be linked to one draft only.
        if (Objkladd.table().put() != 0)
            rv::ui::message(" Post kan ikke kobles. Sjekk om kobling allerede er benyttet.", "MELDING", Icon::Information);
        return;
    }
    const rv::Dec id = rv::Dec(OIK.ID);
    // Emptied so that the selection does not start from the object the list last joined into OBJ2.
    Objekt_Vis.table().clearRecord();
    if (!rvint::selectByName("SELECTOBJEKT2")) return;
    // Copied out before the draft is read again, so the choice does not depend on what OBJ2 holds
    // after that.
    const rv::Dec chosen = rv::Dec(OBJ2.ID);
    // The selection read other records: the draft is read again before it is written.
    rv::storage::Table& t = Objkladd.table();
    t.clearRecord();
    OIK.ID = id;
    // The draft may have been deleted while the selection was open; then nothing is linked.
    if (t.get(Objkladd_Fields::IDKey) != 0) return;
    OIK.OBJ_ID = chosen;
    if (t.put() != 0) rv::ui::message(" Post allerede koblet til annet objekt", "MELDING", Icon::Information);
}

void DraftWindow::unlink() {
    if (!selectedDraft() || !mayWrite()) return;
    // The question comes only for an approved draft, and No is the default. A Yes removes the link
    // but leaves the approval standing.
    if (approved() && rv::ui::message(" Posten er allerede godkjent.| Vil du likevel fjerne kobling?", "MELDING", Icon::Question,
                                      button::Yes | button::No, button::No) != button::Yes)
        return;
    if (!linked()) return;
    OIK.OBJ_ID = 0;
    write();
}

void DraftWindow::dropSuggestion() {
    if (!selectedDraft() || !suggested() || !mayWrite()) return;
    // The id and its explaining text belong together and are cleared together, as in
    // takeSuggestion(). An existing link is not touched.
    OIK.OBJ_ID_TMP = 0;
    OIK.KOBLING_TMP_TEKST = "";
    write();
}

bool DraftWindow::ask(const char* question) {
    // Tested first, so a user without write access gets that message instead of a question whose
    // answer could not be carried out.
    if (!mayWrite()) return false;
    return rv::ui::message(question, "MELDING", Icon::Question, button::Yes | button::No, button::No) == button::Yes;
}

// Runs `change` with each draft in OIK and writes those for which it returns true. The change
// function must alter only the buffer and must not move the table, since the same table is being
// read through. With `progress` the run shows a window, without it only a busy cursor.
void DraftWindow::bulk(const std::function<bool()>& change, bool progress, bool countRead) {
    list_->pause();
    rv::storage::Table& t = Objkladd.table();
    // Taken before the run, so the total in the progress line stays fixed.
    const int total = t.records();
    rvint::BatchedWrites writes(t);
    Objkladd_Fields before;  // the draft as read: only what the change changed is written
    t.set();
    if (!progress) {
        BusyCursor busy;
        while (t.next() == 0) {
            before = OIK;
            if (change()) writes.putChanged(&before);
        }
        return;
    }
    int counted = 0;
    rv::report::RecordFeed feed;
    feed.read = [&] { return t.next(); };
    feed.accept = [&] {
        // countRead decides what the progress line counts. With 10 drafts of which 4 are changed,
        // it ends at "10 av 10" when reads are counted and at "4 av 10" when changes are.
        if (countRead) ++counted;
        // Must be copied before change() runs, because putChanged() compares against it. Copied
        // afterwards, the two would be equal and no change would be found.
        before = OIK;
        const bool changed = change();
        if (changed && !countRead) ++counted;
        return changed;
    };
    rv::report::RunOptions options;
    options.caption = "Oppdaterer objekter";
    options.estimate = total;
    options.line = [&] { return "Nå behandles objekt " + std::to_string(counted) + " av " + std::to_string(total); };
    // Runs for the drafts that accept let through, with `before` still holding that same draft as
    // it was read.
    feed.print = [&] {
        writes.putChanged(&before);
        writes.handled(options.perTick);
    };
    rv::report::run(feed, options);
}

void DraftWindow::unlinkedRemoved() {
    if (!ask(" Vil du at alle poster som ikke er koblet| skal slettes?")) return;
    bulk(
        [] {
            if (linked()) return false;
            // The pass only marks the drafts, so no record disappears from under the reading; the
            // deletion follows in OBJKLADDDELETE().
            OIK.MRK = "D";
            return true;
        },
        true, true);
    OBJKLADDDELETE();
}

// Drafts that already have a link are included if they carry a suggestion, and the suggestion then
// replaces the link.
void DraftWindow::suggestionsTaken() {
    if (!ask(" Vil du at alle koblingsmuligheter| skal kobles?")) return;
    bulk(
        [] {
            if (!suggested()) return false;
            takeSuggestion();
            return true;
        },
        false, false);
}

// Removes the links only: suggestions and approvals stay, so a draft may still be approved without
// a link afterwards.
void DraftWindow::linksRemoved() {
    if (!ask(" Vil du at kobling| skal fjernes fra alle?")) return;
    bulk(
        [] {
            if (!linked()) return false;
            OIK.OBJ_ID = 0;
            return true;
        },
        false, false);
}

void DraftWindow::approveAll(bool linkedOnly) {
    if (!ask(linkedOnly ? " Vil du at alle koblede objekter| skal godkjennes for oppdatering?"
                        : " Vil du at alle importerte objekter| skal godkjennes for oppdatering?"))
        return;
    bulk(
        [linkedOnly] {
            // Drafts already approved are passed over and keep the approver they have. With
            // linkedOnly, an unlinked draft is passed over too.
            if (approved() || (linkedOnly && !linked())) return false;
            OIK.GODKJENT_AV = static_cast<int32_t>(GLO.LogAns);
            return true;
        },
        true, false);
}

void DraftWindow::approvalsRemoved() {
    if (!ask(" Vil du at godkjenning| skal fjernes fra alle?")) return;
    bulk(
        [] {
            if (!approved()) return false;
            OIK.GODKJENT_AV = 0;
            return true;
        },
        true, false);
}

// Copies the choices on the "Oppdater" tab into a fresh DraftTransfer, so each run starts with an
// empty result and later changes on screen do not reach it.
DraftTransfer DraftWindow::settings(bool single) const {
    DraftTransfer run;
    run.country = country_;
    run.person = person_;
    for (const Chosen& c : chosen_) run.categories.push_back(c.code);
    run.single = single;
    return run;
}

// The selected draft, read as stored; deleted at once once it is transferred.
void DraftWindow::transferOne() {
    if (!mayWrite() || !selectedDraft()) return;
    DraftTransfer run = settings(true);
    if (OVERFOR_KLADD(run)) {
        rv::storage::Table& t = Objkladd.table();
        // The id is taken from OIK after the transfer, so OVERFOR_KLADD() must return with the
        // draft's id still there. The record is then read again to make it the current one for
        // erase().
        const rv::Dec id = rv::Dec(OIK.ID);
        t.clearRecord();
        OIK.ID = id;
        if (t.get(Objkladd_Fields::IDKey) == 0) t.erase();
    }
    // Told whether or not the transfer succeeded; when it failed, the draft stays in the table.
    tellTransferResult(run.result);
}

// Every draft in file order; the transferred ones are cleaned up after the run, and the last
// failure told once.
void DraftWindow::transferAll() {
    if (!ask(" Vil du oppdatere alle poster?")) return;
    list_->pause();
    // One DraftTransfer serves the whole run, so the result told at the end is what the calls have
    // left in it.
    DraftTransfer run = settings(false);
    rv::storage::Table& t = Objkladd.table();
    const int total = t.records();
    int read = 0;
    t.set();
    {
        BusyCursor busy;
        rv::report::RecordFeed feed;
        feed.read = [&] { return t.next(); };
        // Lets every draft through: the counter is raised before the comparison, so it is at least
        // 1. It is written as a condition only to count in the same step.
        feed.accept = [&] { return ++read > 0; };
        feed.print = [&] { OVERFOR_KLADD(run); };
        rv::report::RunOptions options;
        options.caption = "Oppdaterer objekter";
        options.estimate = total;
        options.line = [&] { return "Nå oppdateres objekt " + std::to_string(read) + " av " + std::to_string(total); };
        rv::report::run(feed, options);
    }
    // Comes after the feed has ended, so the table is not cleaned up while it is being read.
    OBJKLADDDELETE();
    tellTransferResult(run.result);
}

void DraftWindow::startImport(const char* name, bool ownThread) {
    if (!ownThread) {
        // Returns only when the import is finished, so the caller can refresh the list straight
        // away.
        rvint::callByName(name);
        return;
    }
    const rv::Procedure p = rvint::procedureOrTell(name);
    // The helper tells the user when the procedure is not found, so nothing more is said here.
    if (!p) return;
    // The import goes on after this returns. Its thread number is kept so that emptyAll() can
    // refuse while it runs.
    imports_.push_back(startThread(p, name));
}

// "&Tøm alt": the draft emptied through the storage layer in one transaction, the table staying in
// place for the imports and stations that use it; refused while an import started here still runs.
void DraftWindow::emptyAll() {
    if (!mayWrite()) return;
    if (rv::ui::message(" Vil du tømme alt innhold i importkladd objekter?", "Advarsel", Icon::Question, button::Yes | button::No,
                        button::No) != button::Yes)
        return;
    for (int thread : imports_) {
        // Finished imports stay in the vector and are simply passed over. The test covers only
        // this window's own threads, not imports started elsewhere.
        if (!threadRunning(thread)) continue;
        rv::ui::message(" Importkladden kan ikke tømmes mens en import startet herfra pågår.", "MELDING", Icon::Information);
        return;
    }
    list_->pause();
    rv::storage::Table& t = Objkladd.table();
    // If the transaction cannot start there is nothing to roll back, and rc goes straight to the
    // warning. The commit's own code also lands in rc, so a failed commit is told like a failed
    // emptying.
    int rc = rv::storage::beginTransaction({&t});
    if (rc == 0) {
        rc = t.empty();
        if (rc == 0) rc = rv::storage::commitTransaction();
        else rv::storage::rollbackTransaction();
    }
    if (rc != 0) {
        rvint::STANDARDWARNING(17, "Objkladd");
        return;
    }
    // Reached only on success; after a failure the window stays open.
    w_.close();
}

void DraftWindow::fillCategories() {
    std::vector<ListRow> rows;
    for (const Chosen& c : chosen_) rows.push_back({.cells = {c.name}});
    // The whole list is replaced from chosen_, which keeps row numbers and elements in step for
    // dropCategory().
    chosenList_->setRows(std::move(rows));
}

void DraftWindow::chooseCategory() {
    if (!categories_->current()) return;
    // The code is read from the buffer of the category just made current. It is compared in
    // clipped form, as it was stored, so trailing blanks cannot hide a duplicate.
    const std::string code = OBA.SORT.clip();
    for (const Chosen& c : chosen_)
        if (c.code == code) {
            rv::ui::message("Finnes fra før");
            return;
        }
    chosen_.push_back({OBA.NAVN.clip(), code});
    fillCategories();
}

void DraftWindow::dropCategory() {
    const int row = chosenList_->selected();
    // Rows count from 1, so row 3 removes element 2. A number below 1 or past the end, as when
    // nothing is selected, removes nothing.
    if (row < 1 || row > static_cast<int>(chosen_.size())) return;
    chosen_.erase(chosen_.begin() + (row - 1));
    fillCategories();
}

// Sets up in a fixed order: the tables first, then the layout, then the owners of the two lists,
// and only then the window is opened and events are read. If the tables cannot be used, it returns
// before anything is shown.
void DraftWindow::run() {
    rvint::TableUse use{LAND, Obakobl, Objekt, Objekt_Vis, Objekt_relatert, Objkat, Objkladd, POSTSTED};
    if (!use.ok()) return;
    // The variable belongs to the thread and may still hold the choice of an earlier window on it,
    // while this window's option starts at "A".
    draftFilter = "A";
    declare();
    // Being locals, these delete the lists on the way out of run(), before the window w_ that they
    // were built on is destroyed.
    std::unique_ptr<BrowseList> ownList(list_), ownCategories(categories_);
    auto refresh = [&](bool force) {
        list_->refresh(force);
        categories_->refresh(force);
        showTab();
    };
    // Used after the actions: it rereads the list, sets the buttons by the draft's new state and
    // puts the focus back on the list. The categories are left out, as no action changes them.
    auto done = [&] {
        list_->refresh(true);
        showTab();
        w_.select(list_->list());
    };
    w_.open();
    // The order of the tests matters. Named buttons come first, then the two lists, and the
    // general test for an accepted control last. That one catches controls without a branch of
    // their own, such as the scope option, whose change shows or hides the draft's name.
    for (const Event& e : w_.events()) {
        // Regaining focus forces a full reread, which is how drafts from an import on its own
        // thread come into view.
        if (e.is(EventKind::OpenWindow) || e.is(EventKind::GainFocus) || e.is(EventKind::Sized)) refresh(true);
        else if (e.accepted(*empty_)) emptyAll();
        else if (e.accepted(*approve_)) approve(true), done();
        else if (e.accepted(*disapprove_)) approve(false), done();
        else if (e.accepted(*link_)) link(), done();
        else if (e.accepted(*unlink_)) unlink(), done();
        else if (e.accepted(*dropSuggestion_)) dropSuggestion(), done();
        else if (e.accepted(*transfer_)) transferOne(), done();
        else if (e.accepted(*transferAll_)) {
            if (scope_ == "A") transferAll();
            else transferOne();
            done();
        } else if (e.accepted(*fromFile_)) {
            // Set before the start, since startImport() passes along nothing but the procedure's
            // name.
            GLO.TMP_S2 = "KL";
            startImport("IMPORTOBJWIN", true);
        } else if (e.accepted(*fromOutlook_)) startImport("IMPOBJOUTLOOKWIN", true);
        else if (e.accepted(*fromExcel_)) startImport("IMPOBJEXCELWIN", false), done();
        else if (e.accepted(*removeUnlinked_)) unlinkedRemoved(), done();
        else if (e.accepted(*findSuggestions_)) {
            // The other treatments are guarded by ask(); this one puts no question, so the write
            // access is tested here.
            if (mayWrite()) rvint::callByName("KOBLE_ALLE_OBJ");
            done();
        } else if (e.accepted(*takeSuggestions_)) suggestionsTaken(), done();
        else if (e.accepted(*noLinks_)) linksRemoved(), done();
        else if (e.accepted(*approveLinked_)) approveAll(true), done();
        else if (e.accepted(*approveAll_)) approveAll(false), done();
        else if (e.accepted(*noApprovals_)) approvalsRemoved(), done();
        else if (e.accepted(*addCategory_)) chooseCategory();
        else if (e.accepted(*removeCategory_)) dropCategory();
        else if (e.accepted(*filter_)) {
            // The copy must come before restart(), because the list's filter reads draftFilter and
            // not the option's value.
            draftFilter = filter_value_;
            list_->restart();
            showTab();
        } else if (e.is(EventKind::NewSelection) && e.control() == sheet_) showTab();
        else if (list_->handle(e)) showTab();
        else if (categories_->handle(e)) {
        } else if (e.is(EventKind::Accepted)) showTab();
    }
}

}  // namespace

// A new window object for each call, so the filter, the chosen categories and the list of started
// imports begin afresh.
void OBJKLADDWIN() {
    DraftWindow w;
    w.run();
}

}  // namespace rvobjects
