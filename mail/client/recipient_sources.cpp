// The recipient picker's six source lists: their declarations on data/forms' BrowseList, the values
// their conditions are bound to, and RecipientSources, which puts them into the picker's window.

#include "mail/client/recipient_sources.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "data/forms/browse.h"
#include "data/forms/declarations.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;
using namespace rvforms;
using rv::storage::SqlValue;

namespace {

constexpr int kRed = 0xFF0000;
constexpr int kPageRows = 12;

int64_t whole(const rv::Dec& d) { return static_cast<int64_t>(d.toInt()); }

// Every shown cell named red, in the normal and in the selected state, when the row has no address.
void redWithout(rv::ui::ListRow& row, bool hasAddress, std::initializer_list<int> cells) {
    // A row with an address keeps its colours. The cells are 0-based column positions, so
    // reordering a list's columns means changing the numbers its row style passes; selectedFg is
    // set on the row, not on a cell.
    if (hasAddress) return;
    row.colourCells(kRed, cells);
    row.selectedFg = kRed;
}

// A list that only shows rows and hands them to the picker: no buttons, no keys of its own, no
// pop-up menu; one page of rows; the thumb fixed (it acts only at its ends); read only when shown.
BrowseDecl sourceList(rv::storage::TableRef table, const char* name) {
    BrowseDecl b(table);
    b.name = name;
    b.showOnly();
    b.rows = kPageRows;
    b.readWhenShown = true;
    return b;
}

// An order of a list: the thumb fixed, a letter typed on the list going to the first row with it.
BrowseTab sourceOrder(const char* caption, const char* key, Locator locator = Locator::FirstChar) {
    return BrowseTab(caption, key, locator, Stops::Fixed);
}

// The object list's search on one of its orders: the "Søk:" entry of `width` characters, and the
// characters typed on the list (30 at most).
BrowseTab objectOrder(const char* caption, const char* key, const char* field, int width) {
    BrowseTab t = sourceOrder(caption, key, Locator::Incremental);
    t.locatorField = field;
    // A width of 10 gives "@s10", the picture the Sort column also uses.
    t.locatorPicture = "@s" + std::to_string(width);
    return t;
}

// A list ranged on the mail's assignment (its key's first component): the main row first, since
// the main flag is the key's next component, descending. Nothing without an assignment.
BrowseTab assignmentRange(const char* key, const char* field) {
    BrowseTab t = sourceOrder("", key);
    t.rangeField = field;
    // A function rather than a value: the declaration is built once and shared, while the
    // assignment differs from mail to mail and thread to thread. It captures nothing and reads the
    // calling thread's binding when called.
    t.rangeValue = [] { return sourceBinding().assignment.toString(); };
    return t;
}

// Bound to the "? <> 0" conditions of the parties and counterparties. That test names no column,
// so assignment 0 makes it false for every row, including rows stored with number 0.
std::vector<SqlValue> anAssignment() { return {whole(sourceBinding().assignment)}; }

}  // namespace

SourceBinding& sourceBinding() {
    // The reference is to the calling thread's own copy; another thread calling this gets its own
    // binding, with the defaults until bindSources() runs there.
    static thread_local SourceBinding b;
    return b;
}

SourceBinding& bindSources(const rv::Dec& assignment) {
    SourceBinding& b = sourceBinding();
    // Everything is reset first, so neither the customer nor the "Alle" choice of an earlier
    // picker on this thread carries over. The customer then stays 0 if the lookup below is skipped
    // or finds nothing.
    b = SourceBinding{};
    b.assignment = assignment;
    if (!assignment.isZero()) {
        rvint::TableUse use{Oppdrag_Vis};
        // Clear, then set the key, then get: clearing after the key was set would wipe it. get()
        // answers 0 when the record was found, and only then is OPPDRKND taken from the buffer.
        Oppdrag_Vis.table().clearRecord();
        OPP1.OPPDRAGNR = assignment;
        if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0) b.customer = OPP1.OPPDRKND;
    }
    return b;
}

const BrowseDecl& objectSource() {
    // The lambda runs once, at the first call, and the language makes that safe between threads.
    // The returned reference stays good until the program ends. Nothing belonging to one mail may
    // be computed in here; such values go through the functions that the declaration holds. The
    // other source functions are built the same way.
    static const BrowseDecl d = [] {
        BrowseDecl b = sourceList(Objekt_Vis, "SENDTOWIN objects");
        b.tabs = {objectOrder("Sort/søk", "OBJ2:SortKey", "OBJ2:SORT", 10), objectOrder("Navn", "OBJ2:NavnKey", "OBJ2:NAVN", 40)};
        b.where = "\"SORT\" <> ?";
        b.whereParams = [] { return std::vector<SqlValue>{std::string()}; };
        b.columns = {{"OBJ2:NAVN", "Navn", "@s40", 140}, {"OBJ2:SORT", "Sort", "@s10", 44}};
        // EPOST is in no column, so it is named in rowFields below; both this style and
        // recipientOf() read it from the OBJ2 buffer.
        b.rowStyle = [](rv::ui::ListRow& row) { redWithout(row, !OBJ2.EPOST.clip().empty(), {0, 1}); };
        b.rowFields = {"OBJ2:ID", "OBJ2:EPOST"};
        // The frame's toolbar pages and steps through the objects, on any tab; its help is F1.
        b.toolbar.inForm = true;
        b.toolbar.insert = b.toolbar.change = b.toolbar.remove = b.toolbar.select = b.toolbar.locate = false;
        b.toolbar.help = true;
        return b;
    }();
    return d;
}

const BrowseDecl& staffSource() {
    static const BrowseDecl d = [] {
        BrowseDecl b = sourceList(Tansatt, "SENDTOWIN staff");
        b.tabs = {sourceOrder("", "TAN:KORTNVN_KEY")};
        // A typed letter is matched against the short name in the third column, not against
        // "Navn": "k" finds the first ANSKORTNVN that begins with it.
        b.tabs[0].locatorField = "TAN:ANSKORTNVN";
        b.where = "\"ANSAKTIV\" = ?";
        b.whereParams = [] { return std::vector<SqlValue>{std::string("A")}; };
        b.columns = {{"TAN:ANSATTNR", "Nr", "@n_4", 20, rv::ui::Align::Right},
                     {"TAN:ANSATTNAVN", "Navn", "@s40", 120},
                     {"TAN:ANSKORTNVN", "Sort.", "@s15", 50}};
        b.rowStyle = [](rv::ui::ListRow& row) { redWithout(row, !TAN.ANSEMAIL.clip().empty(), {0, 1, 2}); };
        b.rowFields = {"TAN:ANSAKTIV", "TAN:OBJ_ID", "TAN:ANSEMAIL"};
        return b;
    }();
    return d;
}

const BrowseDecl& objectLinkSource() {
    static const BrowseDecl d = [] {
        BrowseDecl b = sourceList(Objkobl, "SENDTOWIN object links");
        BrowseTab t = sourceOrder("", "OBK:KUN_NrKey");
        t.rangeField = "OBK:KUN_NR";
        t.rangeValue = [] { return std::to_string(sourceBinding().customer); };
        b.tabs = {t};
        // Only the mail's assignment, and nothing for a customer that is not known.
        b.where = "\"OPP_NR\" = ? AND ? <> 0";
        // The values must stand in the order of the question marks: the assignment, then the
        // customer.
        b.whereParams = [] { return std::vector<SqlValue>{whole(sourceBinding().assignment), int64_t{sourceBinding().customer}}; };
        // The join fills the same OBJ2 buffer as the object list, so the columns, the row style
        // and recipientOf() use the same fields for both lists.
        b.joins = {{Objekt_Vis, "OBJ2:IDKey", {{0, "OBK:OBJ_ID"}}, true}};
        b.columns = {{"OBJ2:NAVN", "Navn", "@s40", 140}, {"OBJ2:SORT", "Sort", "@s10", 44}};
        b.rowStyle = [](rv::ui::ListRow& row) { redWithout(row, !OBJ2.EPOST.clip().empty(), {0, 1}); };
        b.rowFields = {"OBK:ID", "OBK:KUN_NR", "OBK:OPP_NR", "OBK:ROL_ID", "OBJ2:EPOST", "OBJ2:ID"};
        return b;
    }();
    return d;
}

const BrowseDecl& partySource() {
    static const BrowseDecl d = [] {
        BrowseDecl b = sourceList(TILKUNDE, "SENDTOWIN parties");
        b.tabs = {assignmentRange("TIL:OPP_KUN_IDKey", "TIL:OPPDRAGNR")};
        b.where = "? <> 0";
        b.whereParams = anAssignment;
        b.joins = {{Kun_oppslag, "KUN1:KUNDENR_KEY", {{0, "TIL:KUNDENUMMER"}}, true}};
        b.columns = {{"KUN1:KUNDENAVN", "Navn", "@s40", 140}, {"KUN1:KUNDESORT", "Sort", "@s10", 44}};
        b.rowStyle = [](rv::ui::ListRow& row) { redWithout(row, !KUN1.KUNDLEM.clip().empty(), {0, 1}); };
        b.rowFields = {"TIL:ID", "KUN1:OBJ_ID", "KUN1:KUNDLEM", "TIL:OPPDRAGNR", "TIL:HOVED", "TIL:KUNDENUMMER"};
        return b;
    }();
    return d;
}

const BrowseDecl& counterpartySource() {
    static const BrowseDecl d = [] {
        BrowseDecl b = sourceList(MOTPART, "SENDTOWIN counterparties");
        b.tabs = {assignmentRange("MOT:OPP_Sort_NrKey", "MOT:OPPDRAG")};
        b.where = "? <> 0";
        b.whereParams = anAssignment;
        b.columns = {{"MOT:NAVN", "Navn", "@s40", 120},
                     {"MOT:ADVOKATFIRMA", "Advokat navn", "@s40", 100},
                     {"MOT:ADVOKAT", "Advokat attn.", "@s40", 100}};
        // The two addresses are judged separately: with EMAIL empty and ASVEMAIL filled, only cell
        // 0 is coloured, and the lawyer's two cells keep their colour.
        b.rowStyle = [](rv::ui::ListRow& row) {
            redWithout(row, !MOT.EMAIL.clip().empty(), {0});
            redWithout(row, !MOT.ASVEMAIL.clip().empty(), {1, 2});
        };
        b.rowFields = {"MOT:EMAIL", "MOT:ASVEMAIL", "MOT:OBJ_ID_MO", "MOT:OBJ_ID_MA", "MOT:NUMMER", "MOT:OPPDRAG", "MOT:HOVED", "MOT:SORT"};
        return b;
    }();
    return d;
}

const BrowseDecl& selectionSource() {
    static const BrowseDecl d = [] {
        BrowseDecl b = sourceList(UTVHODE, "SENDTOWIN selections");
        // "Alle": every selection; "Egne": the user's own, the same order with the owner bound.
        BrowseTab all = sourceOrder("", "UTH:KEY_NAVN");
        all.locatorField = "UTH:NAVN";
        // Copied after the locator field is set, so "Egne" searches like "Alle", and before
        // variants is filled, so the copy holds no variants of its own.
        BrowseTab own = all;
        // The pushed value and the returned text belong together, one value for the one question
        // mark. LogAns is read at each call, not when the declaration is built.
        own.whereNow = [](std::vector<SqlValue>& params) {
            params.push_back(int64_t{GLO.LogAns});
            return std::string("\"ANSATTNR\" = ?");
        };
        all.variants = {own};
        b.tabs = {all};
        // 0 is the tab itself ("Alle"), 1 the first entry of variants ("Egne").
        b.variant = [](int) { return sourceBinding().ownSelections ? 1 : 0; };
        b.columns = {{"UTH:NAVN", "Beskrivelse", "@s40", 160}};
        b.rowFields = {"UTH:UTH_ID", "UTH:ANSATTNR"};
        return b;
    }();
    return d;
}

const BrowseDecl& sourceDecl(Source s) {
    // There is no default case, so a compiler that checks enum switches can point out a Source
    // added without one. Selections breaks out to the return below, which also gives every path a
    // result.
    switch (s) {
        case Source::Objects: return objectSource();
        case Source::Staff: return staffSource();
        case Source::ObjectLinks: return objectLinkSource();
        case Source::Parties: return partySource();
        case Source::Counterparties: return counterpartySource();
        case Source::Selections: break;
    }
    return selectionSource();
}

void registerSourceDeclarations() {
    // Each name repeats the one its source function passes to sourceList(); change them together.
    registerDeclaration("SENDTOWIN objects", objectSource);
    registerDeclaration("SENDTOWIN staff", staffSource);
    registerDeclaration("SENDTOWIN object links", objectLinkSource);
    registerDeclaration("SENDTOWIN parties", partySource);
    registerDeclaration("SENDTOWIN counterparties", counterpartySource);
    registerDeclaration("SENDTOWIN selections", selectionSource);
}

const char* dragId(Source s) {
    switch (s) {
        case Source::Objects: return "FromList";
        case Source::Staff: return "FromListANS";
        case Source::ObjectLinks: return "FromListOBK";
        case Source::Parties: return "FromListTIL";
        case Source::Counterparties: return "FromListMOT";
        case Source::Selections: break;
    }
    // This nullptr is what makes draggable() false for the selections.
    return nullptr;
}

SourceRecipient recipientOf(Source s, Whom whom) {
    switch (s) {
        case Source::Objects:
        // Both sources read OBJ2, which holds whichever list filled it last. Call current() for
        // the same source just before this, or the recipient may be the other list's row.
        case Source::ObjectLinks: return {OBJ2.EPOST.clip(), OBJ2.NAVN.clip(), rv::Dec(OBJ2.ID)};
        case Source::Staff: return {TAN.ANSEMAIL.clip(), TAN.ANSATTNAVN.clip(), rv::Dec(TAN.OBJ_ID)};
        case Source::Parties: return {KUN1.KUNDLEM.clip(), KUN1.KUNDENAVN.clip(), rv::Dec(KUN1.OBJ_ID)};
        case Source::Counterparties:
            // The lawyer's recipient is named after the firm, not the ADVOKAT field. The other
            // sources ignore `whom`.
            if (whom == Whom::Lawyer) return {MOT.ASVEMAIL.clip(), MOT.ADVOKATFIRMA.clip(), rv::Dec(MOT.OBJ_ID_MA)};
            return {MOT.EMAIL.clip(), MOT.NAVN.clip(), rv::Dec(MOT.OBJ_ID_MO)};
        case Source::Selections: break;
    }
    return {};
}

// Decided by the object id, not the address: a lawyer with an id but an empty ASVEMAIL still
// counts.
bool counterpartyHasLawyer() { return !rv::Dec(MOT.OBJ_ID_MA).isZero(); }

long selectionId() { return UTH.UTH_ID; }

// ---- the lists in the picker's window ----------------------------------------------------------

RecipientSources::RecipientSources(rv::ui::Window& window) : window_(window) {}

// Defaulted here and not in the header, because destroying the unique_ptrs needs the full
// BrowseList type, which the header only declares.
RecipientSources::~RecipientSources() = default;

BrowseList& RecipientSources::add(Source s, rv::ui::Container& where) {
    // The enum value is the index into lists_, so the order of Source and kSources must agree. A
    // second add() of a source returns the first list and ignores `where`.
    auto& slot = lists_[static_cast<size_t>(s)];
    if (slot) return *slot;
    slot = std::make_unique<BrowseList>(sourceDecl(s), window_, where);
    if (s == Source::Selections) {
        // Set before the option is made on it, so the choice starts out agreeing with the binding.
        // Run bindSources() before this, as it resets ownSelections without touching choiceValue_.
        choiceValue_ = sourceBinding().ownSelections ? "E" : "A";
        choice_ = &where.option("", choiceValue_);
        choice_->choice("Egne", "E");
        choice_->choice("Alle", "A");
    }
    return *slot;
}

BrowseList* RecipientSources::list(Source s) { return lists_[static_cast<size_t>(s)].get(); }

void RecipientSources::refresh(bool force) {
    for (auto& l : lists_)
        if (l) l->refresh(force);
}

bool RecipientSources::handle(const rv::ui::Event& e) {
    using rv::ui::EventKind;
    // Checked first and ended here: the lists are refreshed but are not handed the event itself.
    // Opening passes force as false, regained focus as true.
    if (e.is(EventKind::OpenWindow) || e.is(EventKind::GainFocus)) {
        refresh(e.is(EventKind::GainFocus));
        return false;
    }
    if (choice_ && e.accepted(*choice_)) {
        // The binding must change before the refresh, since the selection list's variant function
        // reads it to pick "Egne" or "Alle".
        sourceBinding().ownSelections = choiceValue_ != "A";
        refresh(true);
        return true;
    }
    // The first list to claim the event ends the search, so the sheet test below sees only what no
    // list took.
    for (auto& l : lists_)
        if (l && l->handle(e)) return true;
    if (e.is(EventKind::NewSelection) && e.control() && e.control()->kind() == rv::ui::ControlKind::Sheet) refresh();
    return false;
}

bool RecipientSources::current(Source s) {
    BrowseList* l = list(s);
    // A source that was not added has a null pointer and answers false here.
    return l && l->current();
}

bool RecipientSources::current(Source s, int row) {
    BrowseList* l = list(s);
    return l && l->current(row);
}

void RecipientSources::currentAll() {
    for (auto& l : lists_)
        if (l) l->current();
}

std::optional<Source> RecipientSources::sourceOf(const rv::ui::Control* c) const {
    // Compares control addresses, so a null `c` or a control that is no source list gives nullopt.
    for (size_t i = 0; i < lists_.size(); ++i)
        if (lists_[i] && c == &lists_[i]->list()) return static_cast<Source>(i);
    return std::nullopt;
}

bool RecipientSources::failed() const {
    // One failed list is enough, whichever tab is showing.
    for (const auto& l : lists_)
        if (l && l->failed()) return true;
    return false;
}

}  // namespace rvmail
