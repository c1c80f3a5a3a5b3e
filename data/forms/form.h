#pragma once
// The update form: one record of a table, to insert, change, view or delete it for the browse that
// called it. It reads GlobalRequest (1 insert, 2 change, 3 delete, 6 view) and the record in the
// table's buffer, and answers GlobalResponse 1 (done) or 2 (cancelled) with the saved record in the
// buffer. Change and delete go through the table's integrity routines (ri_routines.h), which the
// form takes from its table unless the declaration names others.
//
//   void UPDKURSTYPE() {
//       using namespace rvforms;
//       static const FormDecl d = [] {
//           FormDecl f(KurTyp, "UPDKURSTYPE", "Ny kurstype", "Endre kurstype");
//           f.fields = {{"KUT:NR", "Nr:", "@s5"}, {"KUT:TEKST", "Tekst:", "@s40"}};
//           f.keys = {{"KUT:TekstKey", "Etter tekst"}, {"KUT:NrKey", "Etter nr"}};
//           return f;
//       }();
//       runForm(d);
//   }
//
// Every name of a declaration is resolved against the dictionary (declarations.h).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/forms/browse.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/tableref.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"

namespace rv::ui {
class Control;
class Field;
}  // namespace rv::ui

namespace rvforms {

class FormWindow;

struct FormField {
    FormField(std::string field_, std::string prompt_, std::string picture_ = {}, std::string tip_ = {}, bool key_ = false)
        : field(std::move(field_)), prompt(std::move(prompt_)), picture(std::move(picture_)), tip(std::move(tip_)), key(key_) {}

    std::string field;    // a field of the table ("KTY:NAVN") or one of its memos (a text box)
    std::string prompt;   // "Navn:"
    std::string picture;  // entries
    std::string tip;
    bool key = false;     // with FormDecl::lockKeyOnChange: only entered on insert
    std::string message;  // the status bar's text while the field is pointed at
    bool upper = false;   // typed text is stored in upper case, when the entry is left
    bool required = false;  // a blank text or a zero number stops the save, the focus on the field
    // With `required`: what the user is told then ("Melding", OK; nothing when empty), and whether
    // the rule holds for this record (asked at each save; unset: always).
    std::string requiredText{};
    std::function<bool()> requiredWhen{};
    // The field's control is the form's own (made by FormDecl::declare and given to FormWindow::own
    // or FormWindow::entry): the form makes none for it, and the field's rules above apply to it.
    bool ownControl = false;
    // A spin box over the field in place of an entry: a typed value outside the range is rejected.
    struct Spin {
        rv::Dec low, high, step{1};
    };
    std::optional<Spin> spin{};
    // A check box over the field in place of an entry, captioned by the prompt: the values it stores
    // ticked and unticked.
    struct Check {
        std::string ticked, unticked;
    };
    std::optional<Check> check{};
    // An option group over the field in place of an entry, captioned by the prompt: its radios, each
    // with the value it stores (none chosen while the field holds none of them).
    std::vector<std::pair<std::string, std::string>> choices{};
};

// A unique key tested on a duplicate, with the label message 24 names.
struct FormKey {
    std::string key;
    std::string label;
};

// A code that must exist in another table: when the entry is left holding a code (or is required),
// the table is read by `key` with `tableField` set to it; when nothing is found the selection
// procedure runs with GlobalRequest 4, and on a choice the chosen code comes back into the entry.
// `shows` are fields of the other table shown beside the entry (re-read at each refresh). The
// button and the shown fields follow the entry, in `fields` or made by FormWindow::entry.
struct FormLookup {
    std::string field;
    rv::storage::TableRef table;
    std::string key;
    std::string tableField;
    std::function<void()> select;
    std::vector<std::pair<std::string, std::string>> shows;  // field, picture
    bool required = false;
    bool button = true;  // the "..." button beside the entry
    // A selection cancelled when the entry was left keeps the code as typed and lets an accept-all
    // round go on (the form's own check at saving decides); by default it stops the round there.
    bool cancelKeeps = false;
    // Runs after the entry was left (looked up or, with FormDecl::lookupsWhenLeft in OK's round,
    // not) and after its button, told which.
    std::function<void(FormWindow&, bool fromButton)> after = {};
    // The look of the fields it shows (a name in red): their font and text colour.
    rv::ui::Font showsFont = {};
    int showsColor = rv::ui::kNoColor;
    // The entry's value as the other table writes its code (a postal number with its leading
    // zeros), for the read and for the selection's start; unset: as the entry shows it.
    std::function<std::string(const std::string&)> code = {};
};

// A value that no other record of the table may hold, in any letter case: at saving, `other` (an
// alias of the form's table, so that the record being edited keeps its buffer) is read in `key`
// from the value on; a record with another `idField` that holds it shows `text` ("MELDING", with
// `icon`: most forms' refusals carry the exclamation icon), the focus goes to the field and the
// form stays open. A blank or zero value is not looked for, and the record being edited never
// counts against itself.
struct FormUnique {
    std::string field;  // "KUR:NR"
    rv::storage::TableRef other;
    std::string key;      // "KUR1:NrKey"
    std::string idField;  // "KUR:ID"
    std::string text;     // " Nr finnes fra før"
    // A field of `other` whose value, trailing blanks removed, follows the text (the holder's name).
    std::string holder{};
    rv::ui::Icon icon = rv::ui::Icon::Exclamation;
};

// A generated id of a new record: at saving an insert `draw` (SET_GUID when it is not given) is
// set into `field`, and drawn again while another record holds it in `key`; a duplicate of `key`
// that remains is told with the key's name, after the form's own keys.
struct FreshId {
    std::string field;  // "KUR:ID"; empty: the record has no generated id
    std::string key;    // "KUR:IDKey"
    std::function<rv::Dec()> draw;
};

// What FormDecl::add (or update) answers when it has told the user of its failure itself; the focus
// goes to the first field unless the hook put it somewhere (FormWindow::focus).
inline constexpr int kAddTold = -1;

// Why a save's write was refused by a check inside its transaction (SaveTransaction::check): the
// text ("MELDING" with `icon`) and where the focus goes (a field of the table, or a control of the
// form's own); an empty text lets the write go on.
struct WriteRefusal {
    std::string text{};
    std::string field{};
    rv::ui::Control* control = nullptr;
    rv::ui::Icon icon = rv::ui::Icon::Information;
    // The hook has told the user itself (a record of its own changed by another station): the form
    // stays open, the focus on `field`, nothing more is told.
    bool told = false;
};

// The save's write as one write transaction with what must hold when it is written and what is
// written with it, so that no other station writes in between:
// - an insert (when `insert`, or `check` or `alsoAdds` is given) begins a transaction over the
//   form's table and `tables`, then runs `check`, the add (the fresh id drawn, or FormDecl::add,
//   which then must tell nothing) and `alsoAdds` (further records that belong to the new one: 0,
//   or the error code), and commits; any failure rolls it all back before it is told;
// - a change runs `check` inside the update routine's own transaction, before the record is put.
// `check` only reads and shows nothing (the transaction is open): a refusal is told after the
// rollback, and the form stays open.
// - `alsoWrites` writes what belongs with the record outside its table (its settings rows, its free
//   fields) inside that transaction, for an insert after the add and for a change before the put: a
//   failed add or update rolls them back with it. It answers 0, or an error code that rolls the whole
//   save back, told as a failed add or update (a writer that tells its own failures answers 0).
// - `alsoWritesFailure` tells a failed `alsoWrites` in its own words: asked after the rollback, a
//   text is told as a refusal of `check` is (the form stays open), in place of the failed add's or
//   update's message.
struct SaveTransaction {
    bool insert = false;
    std::vector<rv::storage::TableRef> tables;
    std::function<WriteRefusal()> check;
    std::function<int()> alsoAdds;
    std::function<int()> alsoWrites;
    std::function<WriteRefusal()> alsoWritesFailure;
};

// The copy of the record that Ctrl+' recalls from: one per form and process (every thread), one
// per form and thread, or none (Ctrl+' does nothing).
enum class DittoScope { Process, Thread, None };

// What a form's own code reaches while the form runs: its window, its request, and the helpers that
// make a control take part in the form (focus, ditto, view mode, refresh).
class FormWindow {
public:
    virtual ~FormWindow() = default;
    virtual rv::ui::Window& window() = 0;
    virtual int request() const = 0;  // LOCALREQUEST: 1 insert, 2 change, 6 view
    virtual void restoreRequest() = 0;  // LOCALREQUEST = ORIGINALREQUEST, after calling another procedure
    // An entry (a text box for a memo) over a field of the form's table, one of the form's fields;
    // a field that a lookup names gets its "..." and the fields it shows after it.
    virtual rv::ui::Field& entry(rv::ui::Container& where, const std::string& field, const std::string& picture) = 0;
    // Makes a control the procedure declared itself one of the form's fields: the focus may start
    // there, Ctrl+' recalls its value from the ditto buffer, view mode makes it read-only.
    virtual rv::ui::Control& own(rv::ui::Control& c) = 0;
    // A browse list inside the form, refreshed with the form and handed its events.
    virtual BrowseList& embed(const BrowseDecl& decl, rv::ui::Container& where) = 0;
    // The "..." button of the look-up on a field ("MAL:PROG"), or nullptr.
    virtual rv::ui::Control* lookupButton(const std::string& field) = 0;
    // The form's OK button (a form that enables it only once the record is complete).
    virtual rv::ui::Control* okButton() = 0;
    // Its "Avbryt", nullptr without one (a form that may not be cancelled while it adds a record).
    virtual rv::ui::Control* cancelButton() = 0;
    // Reads the records of the form's joins again (or clears them) from the record's fields.
    virtual void readRelated() = 0;
    // Re-reads what the form shows (look-ups, joins, the form's own, the lists) and shows it.
    virtual void refresh(bool force = false) = 0;
    // The focus to a control (which also stops an accept-all round under way); a check at saving,
    // an add or an update that puts it somewhere keeps it there.
    virtual void focus(rv::ui::Control& c) = 0;
    // Leaves the form, cancelled.
    virtual void close() = 0;
    // The button that started the save under way: 0 OK, 1 the first of FormDecl::alsoSaves, ...
    virtual int savedBy() const = 0;
    // The button of FormDecl::alsoSaves[i], or nullptr.
    virtual rv::ui::Control* alsoSaveButton(size_t i) = 0;
    // Leaves the form as Avbryt does, but when the record holds changes message 33 asks first: Ja
    // saves (the form closes once the save succeeds), Nei leaves without saving. False when the
    // form stays (Avbryt).
    virtual bool leave() = 0;
};

struct FormDecl {
    explicit FormDecl(rv::storage::TableRef t) : table(t) {}
    FormDecl(rv::storage::TableRef t, std::string name_, std::string insertTitle_, std::string changeTitle_ = "Endre")
        : table(t), name(std::move(name_)), insertTitle(std::move(insertTitle_)), changeTitle(std::move(changeTitle_)) {}

    rv::storage::TableRef table;
    std::string name;  // the procedure's name: the ditto buffer is kept under it
    std::string insertTitle = "Ny", changeTitle = "Endre";
    std::string viewTitle = "View Record";  // the title when the record is only shown (request 6)
    bool mdiChild = true;  // inside the application frame while one is open; false: a window of its own
    std::vector<FormField> fields;
    std::vector<FormKey> keys;
    std::vector<FormLookup> lookups;
    // The lookups run only when the user leaves their entry (and from their "..."), not in OK's
    // round over the fields: values the user did not enter are not looked up again, and only the
    // checks at saving stop them.
    bool lookupsWhenLeft = false;
    // The records the form shows beside its own (the course's organiser): read by key from the
    // record's fields at every refresh (also whenever the window regains the focus), before
    // `refreshed`, and cleared (with their memos) when there is none. `inner` means nothing here.
    std::vector<BrowseJoin> joins;
    std::string okTip, cancelTip;
    // Without it the form has no Avbryt: closing its window cancels.
    bool cancelButton = true;
    // The captions of OK and Avbryt, and further buttons after OK, each saving as OK does (a form
    // with two ways to finish: its own code asks FormWindow::savedBy which one was pressed).
    std::string okText = "OK", cancelText = "Avbryt";
    std::vector<std::string> alsoSaves;

    // Defaults of a new record (before the snapshot is taken).
    std::function<void()> prime;
    // Runs, with the request, once the tables are open and the record and its copy are taken,
    // before a delete asks or the window opens: what the form decides before it shows anything (an
    // access restriction), and values a new record takes that count as a change. false: the form
    // ends, cancelled (the hook has told the user why).
    std::function<bool(int request)> started;
    // The form's own checks at saving, after `unique`: "" when they pass, else the field that gets
    // the focus (the check has shown its message).
    std::vector<FormUnique> unique;
    // The unique values are looked for inside the save's write transaction (SaveTransaction), after
    // `check`, so that no other station saves the same value in between; told after the rollback.
    bool uniqueInTransaction = false;
    std::function<std::string()> check;
    // Checks of OK itself, run when it is pressed (or gets the focus) before any field is accepted:
    // "" when they pass, else the field that gets the focus (the check has told the user).
    std::function<std::string()> okChecks;
    FreshId freshId;
    // The add of an insert in place of the table's own (or the fresh id's): 0 added; else the
    // error code, told as the table's own add would be (40: message 24 naming the key, others 14),
    // or kAddTold when the hook has told the user itself. The form stays open after a failure.
    std::function<int()> add;

    // The integrity routines: the key snapshot, the update (0 saved, 1 failed and rolled back, 2
    // changed by another station: re-read and told; kAddTold: refused and told, the form stays
    // open) and the delete (0 deleted, kAddTold refused and told, else failed). Left
    // empty, each is the table's own (RISNAP_, RIUPDATE_ with the argument the table's forms pass,
    // RIDELETE_); a table without one has none (an update then fails, a delete is refused).
    std::function<void()> snapshot;
    std::function<int()> update;
    std::function<int()> remove;
    // Values of the form's own that a change saves with the record (texts kept in other tables): when
    // this says they changed, a change is written also while the record itself is as it was. They do
    // not count for the save question.
    std::function<bool()> alsoChanged;
    // The values of `alsoChanged` count for the cancel question too (message 23 with askCancel).
    bool alsoChangedAsks = false;

    // Asked before the form closes without saving (Avbryt, the close button, Nei to message 33
    // excepted): false keeps it open, the hook having told why (a new record that others already
    // point to).
    std::function<bool()> mayCancel;
    bool askSave = false;           // closing with changes asks message 33
    bool askCancel = false;         // closing with changes asks message 23; No keeps the form open
    bool observesReadOnly = true;   // GLO:ReadOnly refuses insert, delete and saving
    bool lockKeyOnChange = false;   // the key fields are entered on insert only
    DittoScope ditto = DittoScope::Process;
    // The key that recalls the field with the focus (an entry, check or option group over a field
    // of the table) from the ditto buffer.
    int dittoKey = rv::ui::key::CtrlQuote;
    SaveTransaction saveTransaction;
    // The field that gets the focus when the insert's add fails (default the first).
    std::string addFailFocus;
    // The right to change the register: without it the form shows `guardText` and ends, once its
    // window has opened; with `guardsDelete` a delete is refused too, before it asks to confirm.
    std::function<bool()> mayChange;
    bool guardsDelete = false;
    std::string guardText = "Du har ikke tilgang til å endre faste opplysninger";
    rv::ui::Icon guardIcon = rv::ui::Icon::Exclamation;
    // The form opens its table and the tables its lookups, joins and unique values name (the lists
    // it embeds open their own); these are the others that its own code reads or writes.
    std::vector<rv::storage::TableRef> alsoOpens;

    // A form with a window of its own making: `declare` makes its controls in window order (after
    // those of `fields`, if any), `opened` runs once the window is open (before the focus goes to
    // the first field), `refreshed` at every refresh after the look-ups, `event` gets every event
    // that the form and its lists did not take (and GainFocus after the form's own refresh), and
    // `leaving` runs at the end, before the tables are let go (also for a delete), with the request
    // served and whether it completed.
    std::function<void(FormWindow&)> declare;
    std::function<void(FormWindow&)> opened;
    std::function<void(FormWindow&)> refreshed;
    std::function<void(FormWindow&, const rv::ui::Event&)> event;
    std::function<void(int request, bool completed)> leaving;
};

void runForm(const FormDecl& decl);

}  // namespace rvforms
