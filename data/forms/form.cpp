/*
 * Runs one data form from its declaration: it opens the tables, builds a window with controls
 * bound straight to the tables' record buffers, handles the events and writes the record. What to
 * do arrives in GlobalRequest (1 insert, 2 change, 3 delete, 6 view) and the outcome leaves in
 * GlobalResponse (1 done, 2 not done). A save goes from the OK button through the form's own
 * checks and an accept-all round to the Completed event, where save() tests the record and hands
 * it to saveInsert() or saveChange(). The lookups, joins and lists are re-read together in
 * LOOKUPRELATED(), whenever a value they hang on may have changed. Failed writes are told to the
 * user and leave the window open, unless the user then chooses to give up.
 */
#include "data/forms/form.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "data/forms/declarations.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/linkvalues.h"
#include "data/integrity/messages.h"
#include "data/integrity/relation_rules.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/collation.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvforms {

using rv::storage::Table;
using namespace rv::ui;

namespace {

// The ditto buffers: the record each form last tried to save.
std::mutex dittoMutex;
// The caller must hold dittoMutex for as long as it uses the returned reference, since the map is
// shared by the whole process.
std::map<std::string, std::string>& processDitto() {
    static std::map<std::string, std::string> m;
    return m;
}
// One map per thread, so it needs no lock; a new thread starts with no buffers and dittoGet()
// fills them in from a blank record.
thread_local std::map<std::string, std::string> threadDitto;

// The integrity routines of the form: those the declaration names, else the table's own. A table
// of another definition under the same label (a test's) has none.
struct IntegrityHooks {
    // Any of the three may stay empty. An absent snapshot is skipped, while an absent update or
    // remove counts as result 1, an ordinary failure.
    std::function<void()> snapshot;
    std::function<int()> update;
    std::function<int()> remove;

    explicit IntegrityHooks(const FormDecl& d) : snapshot(d.snapshot), update(d.update), remove(d.remove) {
        const rv::storage::TableDef& def = d.table.def();
        const rv::storage::TableDef* own = rvint::baseDefinition(def.label);
        // The label alone is not enough: the ids must agree too, or routines written for another
        // layout would work on this record.
        if (!own || own->id != def.id) return;
        const rvint::TableRoutines r = rvint::routinesOf(def.label);
        if (!snapshot && r.snapshot) snapshot = r.snapshot;
        // The routines are captured by value, because the stored function outlives this
        // constructor's local.
        if (!update && r.update) update = [r] { return r.update(r.fromForm); };
        if (!remove && r.remove) remove = r.remove;
    }
};

// One run of one form. The table's record buffer is the working copy: controls write into it
// directly, and snapshot_ tells whether anything changed. done_ is set before the window is
// closed, so that the CloseWindow event which follows does not ask the user again.
class Form : public FormWindow {
public:
    explicit Form(const FormDecl& d) : d_(d), t_(d.table.table()), routines_(d) { resolve(d); }
    // The lists were built on *w_, so they go before the window does.
    ~Form() override { lists_.clear(); }
    void run();

    // What the form's own code reaches.
    Window& window() override { return *w_; }
    int request() const override { return LOCALREQUEST; }
    // Puts back the request the form was started with, for use after a called procedure has
    // disturbed it.
    void restoreRequest() override { LOCALREQUEST = ORIGINALREQUEST; }
    Field& entry(Container& where, const std::string& field, const std::string& picture) override;
    Control& own(Control& c) override;
    BrowseList& embed(const BrowseDecl& decl, Container& where) override {
        // Held by pointer so that the reference handed out stays valid as more lists are added.
        // The window must exist already, which it does by the time the declaration's declare runs.
        lists_.push_back(std::make_unique<BrowseList>(decl, *w_, where));
        return *lists_.back();
    }
    // Null when the name is no field of the table, when the field has no lookup, or when its
    // lookup was declared without a button. With several lookups on a field the first one answers.
    Control* lookupButton(const std::string& field) override {
        const int f = fieldIndex(t_.def(), field);
        for (const Lookup& l : lookups_)
            if (l.field == f && f >= 0) return l.button;
        return nullptr;
    }
    Control* okButton() override { return ok_; }
    Control* cancelButton() override { return cancel_; }
    void readRelated() override;
    void refresh(bool force) override;
    // Marks the focus as placed, so that a check which has chosen its own control does not have it
    // moved by the save that called it.
    void focus(Control& c) override {
        focusPlaced_ = true;
        w_->select(c);
    }
    // Closes without asking and without saving; leave() is the way that asks first.
    void close() override {
        LOCALRESPONSE = 2;
        done_ = true;
        w_->close();
    }
    bool leave() override;
    int savedBy() const override { return savedBy_; }
    Control* alsoSaveButton(size_t i) override { return i < alsoSaves_.size() ? alsoSaves_[i] : nullptr; }

private:
    struct Entry {
        // Owned by the window; the entry only points at it.
        Control* control = nullptr;
        int field = -1;  // -1: a memo
        const FormField* decl = nullptr;
    };
    struct Lookup {
        const FormLookup* decl;
        Table* table;
        Field* entry = nullptr;
        Button* button = nullptr;
        // field counts in the form's table, tableField and key in the looked-up one. With
        // tableField or key at -1 the lookup reads nothing.
        int field = -1, tableField = -1, key = -1;
    };
    // A join: the table's key components set from the fields of the form's table or of an earlier
    // join.
    struct Join {
        Table* table;
        int key;
        // One key component: its position in the key, the table whose record supplies the value,
        // and the field there.
        struct Link {
            int part;
            Table* from;
            int field;
        };
        std::vector<Link> links;
    };

    // Held by reference, so the declaration must outlive the form.
    const FormDecl& d_;
    Table& t_;
    IntegrityHooks routines_;
    // In declared order, which matters: a join may take its key from the record an earlier one has
    // just read.
    std::vector<Join> joins_;
    // Holds a table once however often the declaration names it, so that uses and releases
    // balance.
    std::vector<Table*> opened_;
    // The response stays 2 unless a save or a delete succeeds, so every early way out counts as
    // cancelled.
    int LOCALREQUEST = 0, ORIGINALREQUEST = 0, LOCALRESPONSE = 2;
    // The record as the user first met it, after priming. Comparing against it decides whether a
    // change is written and whether leaving asks.
    RecordImage snapshot_;
    std::unique_ptr<Window> w_;
    std::vector<Entry> entries_;
    std::vector<Lookup> lookups_;
    std::vector<std::unique_ptr<BrowseList>> lists_;
    // Set by refresh() and consumed by the next LOOKUPRELATED().
    bool forceLists_ = false;
    bool focusPlaced_ = false;  // the form's own code put the focus somewhere
    Button *ok_ = nullptr, *cancel_ = nullptr;
    std::vector<Button*> alsoSaves_;
    int savedBy_ = 0;
    bool done_ = false;

    // 0 for OK, 1.. for FormDecl::alsoSaves, -1 for any other control.
    int saveButton(const Control* c) const {
        // The null test matters because ok_ is null until the button is made. The first of
        // alsoSaves gives 1, the second 2, so 0 stays free for OK.
        if (c && c == ok_) return 0;
        for (size_t i = 0; i < alsoSaves_.size(); ++i)
            if (c && c == alsoSaves_[i]) return static_cast<int>(i) + 1;
        return -1;
    }

    // Forms without a name share one buffer per table label.
    std::string dittoName() const { return d_.name.empty() ? t_.def().label : d_.name; }
    std::string dittoGet();
    void dittoPut();
    bool open();  // false when a table could not be opened (the user was told)
    void release();
    void declareWindow();
    void focusFirst();
    bool refusesChange();  // without the right to change the register: told, true
    void toUpper(Control* c);
    void ownEvent(const Event& e);
    Entry& addEntry(Control& c, int field, const FormField* decl);
    void focusField(const std::string& name);
    void deleteRecord();
    void LOOKUPRELATED();
    bool lookUp(Lookup& l, bool fromButton);
    void ditto(Control* c);
    std::string blankRequired();  // "" or the first required field left blank
    bool spinsInRange();  // false: a spin box holds a value outside its range (told, focused)
    void tellSpinRange(const Field& spin);
    std::string checkUnique();  // "" or the field that holds a value another record holds (told)
    WriteRefusal uniqueRefusal();  // the same, untold
    // True when uniqueness is to be tested within the write's own transaction instead of before
    // it.
    bool uniqueInside() const { return d_.uniqueInTransaction && !d_.unique.empty(); }
    bool passesOkChecks();      // false: a check told the user and the focus went to its field
    void limitToField(Control& c, int field);
    void addLookups(Container& where, Entry& e);
    void save();
    void saveInsert();
    int addInTransaction(const std::function<int()>& add);  // 0, kAddTold, or the failure's code
    void tell(const WriteRefusal& r);
    void saveChange();
    bool finishClose();  // false: the form stays open
    void pauseLists();   // before the routines write: the lists' conditions off the tables
    enum class Asked { Leave, Saving, Stay };
    Asked askToSave();   // message 33 when the record holds changes
};

// Returns a copy of the buffer, taken while the lock is still held in the process-wide case. The
// first call for a name creates the buffer from a blank record, so a recall before any save gives
// cleared values.
std::string Form::dittoGet() {
    if (d_.ditto == DittoScope::None) return {};
    std::string cleared;
    auto init = [&](std::map<std::string, std::string>& m) -> std::string& {
        auto it = m.find(dittoName());
        if (it == m.end()) {
            // A blank image can only be had by clearing the live record, so the user's values are
            // put aside and restored around it.
            RecordImage keep = RecordImage::of(t_);
            t_.clearRecord();
            cleared = RecordImage::of(t_).bytes;
            keep.restore(t_);
            it = m.emplace(dittoName(), cleared).first;
        }
        return it->second;
    };
    if (d_.ditto == DittoScope::Thread) return init(threadDitto);
    std::lock_guard lk(dittoMutex);
    return init(processDitto());
}

void Form::dittoPut() {
    if (d_.ditto == DittoScope::None) return;
    // Built before the lock is taken, so the lock covers only the assignment.
    std::string image = RecordImage::of(t_).bytes;
    if (d_.ditto == DittoScope::Thread) {
        threadDitto[dittoName()] = std::move(image);
        return;
    }
    std::lock_guard lk(dittoMutex);
    processDitto()[dittoName()] = std::move(image);
}

// Stops at the first table that fails. Those already in use stay in opened_, so the caller must
// call release() on failure too.
bool Form::open() {
    std::vector<Table*> tables{&t_};
    for (const auto& l : d_.lookups) tables.push_back(&l.table.table());
    for (const auto& j : d_.joins) tables.push_back(&j.table.table());
    for (const auto& u : d_.unique) tables.push_back(&u.other.table());
    for (const auto& r : d_.alsoOpens) tables.push_back(&r.table());
    for (Table* t : tables) {
        // The same table may serve as a lookup, a join and a uniqueness check; a second use here
        // would have no matching release.
        if (std::find(opened_.begin(), opened_.end(), t) != opened_.end()) continue;
        if (rvint::useTable(*t) != 0) return false;
        opened_.push_back(t);
    }
    // Tables a link may draw from: at first the form's own, then the joins resolved so far.
    std::vector<Table*> sources{&t_};
    for (const BrowseJoin& j : d_.joins) {
        Join join{&j.table.table(), j.table.def().keyIndex(j.key), {}};
        for (const auto& [part, from] : j.links) {
            // A prefix that matches none of the sources falls back to the form's table; where two
            // sources share a prefix, the later one wins.
            Table* src = &t_;
            for (Table* s : sources)
                if (prefixOf(from) == s->def().prefix) src = s;
            join.links.push_back({part, src, fieldIndex(src->def(), from)});
        }
        joins_.push_back(std::move(join));
        // Added only after its links are resolved, so a join can refer to earlier joins but not to
        // itself.
        sources.push_back(joins_.back().table);
    }
    return true;
}

void Form::release() {
    for (Table* t : opened_) rvint::releaseTable(*t);
    // Emptied so that a second call releases nothing.
    opened_.clear();
}

void Form::run() {
    // The request is taken over and the globals zeroed at once, so that a procedure called from
    // the form does not inherit this form's request or see an old response.
    LOCALREQUEST = ORIGINALREQUEST = rvdb::GlobalRequest;
    LOCALRESPONSE = 2;
    rvdb::GlobalRequest = 0;
    rvdb::GlobalResponse = 0;
    bool readOnly = d_.observesReadOnly && rvdb::GLO.ReadOnly == 1;
    // Read-only mode turns insert and delete away before any table is opened. A change may still
    // open its window; save() stops it later.
    if (readOnly && (LOCALREQUEST == 1 || LOCALREQUEST == 3)) {
        rvint::READONLYMESSAGE();
        rvdb::GlobalResponse = 2;
        return;
    }
    if (!open()) {
        release();
        rvdb::GlobalResponse = 2;
        return;
    }
    // The order counts: the integrity routine sees the record before priming, and snapshot_ is
    // taken after it, so that primed defaults do not count as the user's changes.
    if (routines_.snapshot) routines_.snapshot();
    if (LOCALREQUEST == 1 && d_.prime) d_.prime();
    snapshot_ = RecordImage::of(t_);
    // Called for its side effect: it creates the buffer if this form has none yet.
    dittoGet();
    if (d_.started && !d_.started(LOCALREQUEST)) {
        LOCALRESPONSE = 2;
    } else if (LOCALREQUEST == 3) {
        // A delete has no window. Since the OpenWindow check is then never reached, the right to
        // change is tested here, but only if the declaration asks for it.
        if (!d_.guardsDelete || !refusesChange()) deleteRecord();
    } else {
        declareWindow();
        w_->open();
        for (const Event& e : w_->events()) {
            Control* c = e.control();
            switch (e.kind()) {
                case EventKind::OpenWindow:
                    if (refusesChange()) {
                        // Set before closing, so that the closing window puts no question about a
                        // record the user was not let into.
                        done_ = true;
                        w_->close();
                        break;
                    }
                    if (d_.opened) d_.opened(*this);
                    // The form's own code may have closed the form in opened(), and
                    // LOOKUPRELATED() may do the same through refreshed(); nothing more is read or
                    // focused after that.
                    if (done_) break;
                    LOOKUPRELATED();
                    if (!done_) focusFirst();
                    break;
                case EventKind::GainFocus:
                    // Re-read, and the form's own code told (a list of files that is read again).
                    refresh(true);
                    if (d_.event && !done_) d_.event(*this, e);
                    break;
                case EventKind::Sized: refresh(true); break;
                case EventKind::Rejected:
                    // A spin box refused what was typed (outside its range, or no number): said at once.
                    if (c && c->kind() == ControlKind::Spin) tellSpinRange(static_cast<const Field&>(*c));
                    if (c) w_->select(*c);
                    break;
                case EventKind::Selected:
                    // The checks run already when a save button is selected, so the focus goes to
                    // the failing field before the press is accepted. The result is not needed
                    // here, as Accepted tests again.
                    if (saveButton(c) >= 0 && LOCALREQUEST != 6) passesOkChecks();
                    else ownEvent(e);
                    break;
                case EventKind::AlertKey:
                    // The ditto key recalls a field; other keys are the lists' (Delete, a double click).
                    if (e.number() == d_.dittoKey) {
                        // In view mode the key is swallowed: it neither recalls a value nor
                        // reaches the lists.
                        if (LOCALREQUEST != 6) ditto(c);
                    } else {
                        ownEvent(e);
                    }
                    break;
                case EventKind::Accepted:
                    if (!c) break;
                    // The press itself saves nothing. It notes which button it was and starts the
                    // accept-all round; the record is written at Completed, once the round has got
                    // through the fields.
                    if (const int by = saveButton(c); by >= 0) {
                        savedBy_ = by;
                        if (LOCALREQUEST != 6 && passesOkChecks()) w_->acceptAll();
                    } else if (c == cancel_) {
                        if (finishClose()) {
                            // Must precede close(): the question has been answered, and
                            // CloseWindow would otherwise put it again.
                            done_ = true;
                            w_->close();
                        }
                    } else {
                        // Comes before the lookups, which read the code back from the record and
                        // should see it in upper case.
                        toUpper(c);
                        bool taken = false;
                        // No break on a match: one field may have several lookups, and all of them
                        // run.
                        for (Lookup& l : lookups_) {
                            const bool button = c == l.button;
                            if (c != l.entry && !button) continue;
                            // With lookupsWhenLeft a code is looked up as the user leaves the
                            // entry, and not again in the accept-all round. A press of the button
                            // looks up in either case.
                            if (button || !d_.lookupsWhenLeft || !e.fromAcceptAll()) lookUp(l, button);
                            // Runs even when the lookup itself was skipped, but not once the form
                            // is closing.
                            if (l.decl->after && !done_) l.decl->after(*this, button);
                            taken = true;
                        }
                        if (!taken) ownEvent(e);
                    }
                    break;
                case EventKind::Completed: save(); break;
                case EventKind::CloseWindow:
                    // The window was closed from outside the buttons; if the user decides to stay,
                    // the close is called off.
                    if (!done_ && !finishClose()) w_->keepOpen();
                    break;
                default: ownEvent(e); break;
            }
        }
    }
    // Told while the tables are still open, so the form's code can still read the record. The
    // second argument is true only when the save or delete succeeded.
    if (d_.leaving) d_.leaving(LOCALREQUEST, LOCALRESPONSE == 1);
    // The lists work on the tables, so they go before the tables are released.
    lists_.clear();
    release();
    rvdb::GlobalResponse = LOCALRESPONSE == 0 ? 2 : LOCALRESPONSE;
}

void Form::declareWindow() {
    std::string title = LOCALREQUEST == 6 ? d_.viewTitle : LOCALREQUEST == 1 ? d_.insertTitle : d_.changeTitle;
    w_ = std::make_unique<Window>(title);
    w_->mdiChild(d_.mdiChild);
    const auto& def = t_.def();
    for (const FormField& f : d_.fields) {
        // The form's own declare callback makes this control, through entry() or own().
        if (f.ownControl) continue;
        const bool captioned = f.check || !f.choices.empty();  // the prompt is the control's caption
        if (!captioned) w_->prompt(f.prompt);
        Entry e;
        e.decl = &f;
        // A negative index means that the name is no plain field and is tried as a memo below.
        e.field = fieldIndex(def, f.field);
        if (e.field >= 0 && f.check) {
            e.control = &w_->boundCheck(f.prompt, fieldBinding(t_, e.field)).values(f.check->ticked, f.check->unticked);
        } else if (e.field >= 0 && captioned) {
            rv::ui::Option& group = w_->boundOption(f.prompt, fieldBinding(t_, e.field));
            for (const auto& [caption, value] : f.choices) group.choice(caption, value);
            e.control = &group;
        } else if (e.field >= 0) {
            e.control = f.spin ? &w_->boundSpin(fieldBinding(t_, e.field), f.picture, f.spin->low, f.spin->high, f.spin->step)
                               : &w_->boundEntry(fieldBinding(t_, e.field), f.picture);
            limitToField(*e.control, e.field);
        } else {
            int memo = def.memoIndex(f.field);
            std::string_view plain = f.field;
            // Memos may be stored without the table prefix: a name such as "ABC:Note" is tried
            // whole first and then as "Note".
            if (memo < 0 && plain.find(':') != std::string_view::npos) memo = def.memoIndex(plain.substr(plain.find(':') + 1));
            if (memo < 0) continue;
            e.control = &w_->boundText(memoBinding(t_, memo));
        }
        if (!f.tip.empty()) e.control->setTip(f.tip);
        if (!f.message.empty()) e.control->setMessage(f.message);
        if (LOCALREQUEST == 6 && captioned) e.control->disable();
        else if (LOCALREQUEST == 6) e.control->setReadOnly();
        // Key fields can be typed only in a new record; in any other mode they are locked when the
        // declaration says so.
        if (d_.lockKeyOnChange && f.key && LOCALREQUEST != 1) e.control->disable();
        // Stored before the lookups are added, since addLookups() reads the finished entry. The
        // order here is also the order in which focusFirst() searches.
        entries_.push_back(e);
        addLookups(*w_, entries_.back());
    }
    // The form's own controls come after the declared fields and before the buttons. okButton()
    // and cancelButton() therefore still return null during this call.
    if (d_.declare) d_.declare(*this);
    ok_ = &w_->button(d_.okText).isDefault();
    for (const std::string& caption : d_.alsoSaves) alsoSaves_.push_back(&w_->button(caption));
    if (d_.cancelButton) cancel_ = &w_->button(d_.cancelText);
    if (!d_.okTip.empty()) ok_->setTip(d_.okTip);
    if (cancel_ && !d_.cancelTip.empty()) cancel_->setTip(d_.cancelTip);
}

// The lookups of an entry's field: the "..." and the fields they show, after it.
void Form::addLookups(Container& where, Entry& e) {
    // Lookups hang only on plain entries; memos, check boxes, option groups and spin boxes get
    // none.
    if (e.field < 0 || e.control->kind() != ControlKind::Entry) return;
    for (const FormLookup& l : d_.lookups) {
        if (fieldIndex(t_.def(), l.field) != e.field) continue;
        Lookup lk{&l, &l.table.table()};
        lk.entry = static_cast<Field*>(e.control);
        lk.field = e.field;
        lk.key = lk.table->def().keyIndex(l.key);
        lk.tableField = fieldIndex(lk.table->def(), l.tableField);
        if (l.button) lk.button = &where.button("...");
        for (const auto& [field, picture] : l.shows) {
            int sf = fieldIndex(lk.table->def(), field);
            if (sf < 0) continue;
            // Bound to the looked-up table's own record, so a re-read of that record is all it
            // takes to show new values at the next display.
            Control& shown = where.boundEntry(fieldBinding(*lk.table, sf), picture).setReadOnly();
            shown.setFont(l.showsFont);
            if (l.showsColor != rv::ui::kNoColor) shown.setColors(l.showsColor);
        }
        lookups_.push_back(lk);
    }
}

void Form::focusFirst() {
    // With no usable control the focus stays where it is.
    for (const Entry& e : entries_)
        if (e.control->usable()) {
            w_->select(*e.control);
            return;
        }
}

bool Form::refusesChange() {
    // A form that declares no such check refuses nobody.
    if (!d_.mayChange || d_.mayChange()) return false;
    message(d_.guardText, "ADVARSEL", d_.guardIcon, button::Ok);
    return true;
}

// An entry of the form's fields that stores upper case: the text as left, in upper case.
void Form::toUpper(Control* c) {
    // Only declared fields can ask for upper case; controls made through entry() or own() carry no
    // declaration and are passed over.
    for (const Entry& e : entries_)
        if (e.control == c && e.decl && e.decl->upper && e.field >= 0) {
            setFieldText(t_, e.field, rv::upperText(fieldText(t_, e.field)));
            w_->display();
        }
}

void Form::focusField(const std::string& name) {
    int field = fieldIndex(t_.def(), name);
    // The test for field >= 0 keeps an unknown name (-1) from matching a memo entry, which also
    // holds -1. Names that are not found end at the first usable control.
    for (const Entry& e : entries_)
        if (e.field == field && field >= 0 && e.control->usable()) {
            w_->select(*e.control);
            return;
        }
    focusFirst();
}

void Form::pauseLists() {
    for (auto& list : lists_) list->pause();
}

// Asks once, then tries until the delete succeeds, is refused with its own message, or the user
// declines another try. Only success sets the response to 1.
void Form::deleteRecord() {
    if (rvint::STANDARDWARNING(32) != button::Ok) return;
    pauseLists();
    for (;;) {
        int rc;
        {
            // Scoped to the call, so the busy cursor is gone before any question is shown.
            BusyCursor busy;
            rc = routines_.remove ? routines_.remove() : 1;
        }
        if (rc == 0) {
            LOCALRESPONSE = 1;
            return;
        }
        if (rc == kAddTold) return;  // refused, and told why
        if (rvint::STANDARDWARNING(18) != button::Yes) return;
    }
}

// Fills each join's key from its sources and reads that record, in order. If the second join is
// keyed by a field of the first, it sees the record the first has just read; in another order it
// would be keyed by a stale value.
void Form::readRelated() {
    for (const Join& j : joins_) {
        const auto& parts = j.table->def().keys[j.key].parts;
        for (const Join::Link& l : j.links) {
            const auto& to = j.table->def().fields[parts[l.part].field];
            rvint::copyValue(l.from->def().fields[l.field], l.from->record(), to, j.table->record());
        }
        // When no record is found the buffer is emptied, so joins further down and the display do
        // not use the previous one.
        readOrClear(*j.table, j.key);
    }
}

void Form::LOOKUPRELATED() {
    // Lookups are read first, then the joins, then the form's own code is told, and only then are
    // the lists refreshed, so that each step sees the records the earlier ones read.
    for (Lookup& l : lookups_) {
        if (l.tableField < 0 || l.key < 0) continue;
        setFieldText(*l.table, l.tableField, fieldText(t_, l.field));
        // A code without a record blanks the fields shown beside it instead of leaving the last
        // match standing.
        if (l.table->get(l.key) != 0) l.table->clearRecord();
    }
    readRelated();
    if (d_.refreshed) d_.refreshed(*this);
    for (auto& list : lists_) list->refresh(forceLists_);
    forceLists_ = false;
    w_->display();
}

void Form::refresh(bool force) {
    // A force already waiting is kept when the new call asks for none.
    forceLists_ = forceLists_ || force;
    LOOKUPRELATED();
}

void Form::ownEvent(const Event& e) {
    // The first list that handles the event keeps it; the form's own code sees only what the lists
    // let pass.
    for (auto& list : lists_)
        if (list->handle(e)) return;
    if (d_.event && !done_) d_.event(*this, e);
}

// The look-ups of the entry's field: a "..." button and the looked-up fields shown after it.
Form::Entry& Form::addEntry(Control& c, int field, const FormField* decl) {
    Entry e;
    e.control = &c;
    e.field = field;
    e.decl = decl;
    if (LOCALREQUEST == 6) c.setReadOnly();
    entries_.push_back(e);
    // The reference points into the vector and holds only until the next entry is added.
    return entries_.back();
}

// Makes an entry for a field or a memo by name, for the form's own code, with the same limits and
// lookups as a declared one.
Field& Form::entry(Container& where, const std::string& field, const std::string& picture) {
    const auto& def = t_.def();
    resolveEntry(d_, field);
    int f = fieldIndex(def, field);
    if (f >= 0) {
        Field& entry = where.boundEntry(fieldBinding(t_, f), picture);
        limitToField(entry, f);
        Entry& added = addEntry(entry, f, nullptr);
        addLookups(where, added);
        return static_cast<Field&>(*added.control);
    }
    int memo = def.memoIndex(field);
    std::string_view plain = field;
    if (memo < 0 && plain.find(':') != std::string_view::npos) memo = def.memoIndex(plain.substr(plain.find(':') + 1));
    if (memo >= 0) return static_cast<Field&>(*addEntry(where.boundText(memoBinding(t_, memo)), -1, nullptr).control);
    // A name that is neither field nor memo still yields a control: unbound, read-only and not
    // among the entries, so the caller always has a Field to work with.
    return static_cast<Field&>(where.boundEntry(rv::ui::Binding{}, picture).setReadOnly());
}

Control& Form::own(Control& c) {
    // A control made elsewhere is tied back to its field by the address it is bound to. With a
    // record of 100 bytes, a binding at record + 12 matches the field whose offset is 12; an
    // address outside the record, or within it but at no field's start, leaves -1.
    const auto* address = static_cast<const unsigned char*>(c.binding().address);
    int field = -1;
    if (address >= t_.record() && address < t_.record() + t_.def().recordSize)
        for (size_t i = 0; i < t_.def().fields.size(); ++i)
            if (t_.record() + t_.def().fields[i].offset == address) field = static_cast<int>(i);
    addEntry(c, field, nullptr);
    // addEntry() has already made it read-only; kinds other than entries and texts are disabled as
    // well in view mode.
    if (LOCALREQUEST == 6 && c.kind() != ControlKind::Entry && c.kind() != ControlKind::Text) c.disable();
    return c;
}

// A number entry over an integer field takes only what the field holds: a value beyond it is
// refused at the entry, never stored cut or wrapped (a BYTE's 300 is no 44).
void Form::limitToField(Control& c, int field) {
    rv::Dec low, high;
    // Only plain entries over integer fields get a range; spin boxes bring their own from the
    // declaration.
    if (c.kind() == ControlKind::Entry && integerLimits(t_.def().fields[field], low, high))
        static_cast<Field&>(c).range(low, high);
}

bool Form::passesOkChecks() {
    // The form's check answers with the name of the failing field, or with an empty string when
    // all is well. It gives the message itself; here only the focus moves.
    if (!d_.okChecks) return true;
    const std::string failed = d_.okChecks();
    if (failed.empty()) return true;
    focusField(failed);
    return false;
}

// Checks the code in the form's field against the other table and opens the selection if it is not
// found, or always when the button was pressed. False means the user cancelled and was sent back
// to the entry.
bool Form::lookUp(Lookup& l, bool fromButton) {
    if (l.tableField < 0 || l.key < 0) return true;
    std::string code = fieldText(t_, l.field);
    // Spaces and zeros alone count as no code: "0" and "000" are blank, "10" is not.
    bool blank = code.find_first_not_of(" 0") == std::string::npos;
    if (!fromButton && blank && !l.decl->required) return true;
    if (l.decl->code && !blank) code = l.decl->code(code);
    // A code the other table's field cannot hold names nothing there; the selection then opens
    // where the nearest value it can hold stands.
    auto place = [&] {
        setFieldText(*l.table, l.tableField, code);
        rv::Dec low, high;
        // Whether the code fitted is seen by reading it back as a number. If 300 is put in a field
        // whose limits are 0 and 255, the value read back is not 300, so 255 is stored and false
        // returned: no record is sought, and the selection opens at the high end.
        const rv::Dec wanted = fieldNumber(t_, l.field);
        if (!integerLimits(l.table->def().fields[l.tableField], low, high) || fieldNumber(*l.table, l.tableField) == wanted) return true;
        setFieldNumber(*l.table, l.tableField, wanted < low ? low : high);
        return false;
    };
    // place() comes first because the get reads by what it stores. From the button the get is
    // skipped, so the selection opens even for a valid code.
    bool found = place() && !fromButton && l.table->get(l.key) == 0;
    bool ok = true;
    if (!found) {
        // The get may have been run on this record since the code was placed, so it is put there
        // again as the selection's starting point.
        if (!fromButton) place();
        rvdb::GlobalRequest = 4;
        if (l.decl->select) l.decl->select();
        if (rvdb::GlobalResponse == 1) {
            // The selection leaves the chosen record in the table's buffer, and its code is taken
            // from there.
            setFieldText(t_, l.field, fieldText(*l.table, l.tableField));
        } else if (!fromButton && !l.decl->cancelKeeps) {
            w_->select(*l.entry);  // stops an accept-all round too
            ok = false;
        }
        // The request of 4 was meant for the selection alone and must not reach the next procedure
        // called.
        rvdb::GlobalRequest = 0;
        LOCALREQUEST = ORIGINALREQUEST;
    }
    LOOKUPRELATED();
    return ok;
}

void Form::ditto(Control* c) {
    // Only where the user may change the value: not a read-only or disabled field (view mode, a
    // field the form locked).
    if (!c || c->readOnly() || !c->usable()) return;
    // As in own(), the field is found by the address the control is bound to; controls bound
    // outside this record have nothing to recall.
    const auto* address = static_cast<const unsigned char*>(c->binding().address);
    if (address < t_.record() || address >= t_.record() + t_.def().recordSize) return;
    size_t offset = static_cast<size_t>(address - t_.record());
    std::string image = dittoGet();
    // The size is tested so that a shorter image is never read past its end: a field of 4 bytes at
    // offset 12 needs an image of at least 16.
    for (const auto& f : t_.def().fields)
        if (f.offset == offset && image.size() >= offset + f.size) {
            std::memcpy(t_.record() + offset, image.data() + offset, f.size);
            w_->display();
            return;
        }
}

void Form::save() {
    // Tested again here, because a change is let into the window in read-only mode.
    if (d_.observesReadOnly && rvdb::GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    // Cleared so that afterwards it shows whether the form's own check placed the focus.
    focusPlaced_ = false;
    std::string failed = blankRequired();
    // The order runs from blanks to spin ranges to uniqueness to the form's own check, and the
    // first failure ends it. spinsInRange() has already moved the focus, so there is no field name
    // to pass on.
    if (failed.empty() && !spinsInRange()) return;
    if (failed.empty()) failed = checkUnique();
    if (failed.empty() && d_.check) failed = d_.check();
    if (!failed.empty()) {
        if (!focusPlaced_) focusField(failed);
        return;
    }
    if (LOCALREQUEST == 1) saveInsert();
    else if (LOCALREQUEST == 2) saveChange();
}

std::string Form::blankRequired() {
    for (const FormField& f : d_.fields) {
        const int field = f.required ? fieldIndex(t_.def(), f.field) : -1;
        if (field < 0 || (f.requiredWhen && !f.requiredWhen())) continue;
        // Text is blank when it holds nothing but spaces, a number when it is zero. A required
        // number can therefore not be saved as 0.
        const bool blank = isTextField(t_.def().fields[field]) ? fieldText(t_, field).find_first_not_of(' ') == std::string::npos
                                                              : fieldNumber(t_, field).isZero();
        if (!blank) continue;
        // Without a text the user gets no message, only the focus on the field.
        if (!f.requiredText.empty()) message(f.requiredText, "Melding", Icon::None, button::Ok);
        return f.field;
    }
    return {};
}

// A spin box's range told: " Angi gyldig kurstype (mellom 1 og 9999)", named by the field's
// status-bar text (else its prompt or tip).
void Form::tellSpinRange(const Field& spin) {
    const FormField* decl = nullptr;
    for (const Entry& e : entries_)
        if (e.control == &spin) decl = e.decl;
    std::string name = !spin.message().empty() ? spin.message() : decl ? decl->prompt : spin.tip();
    // The name is cut down to fit in a sentence: "&Kurstype: " loses its accelerator mark, then
    // the trailing colon and space, and is shown as "kurstype". If nothing is left, "verdi" stands
    // in.
    std::erase(name, '&');
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
    name.erase(0, name.find_first_not_of(' '));
    message(" Angi gyldig " + (name.empty() ? std::string("verdi") : rv::lowerText(name)) + " (mellom " + spin.low().toString() + " og " +
                spin.high().toString() + ")",
            "MELDING", Icon::Information, button::Ok);
}

// A spin box refuses a typed value outside its range (told as it is refused), but the record may
// hold one (a new record's zero, a value stored before): OK refuses it too, told, the focus on the
// spin box. A spin the user cannot reach (hidden, disabled, on another tab) is left be, as the
// accept-all round leaves it.
bool Form::spinsInRange() {
    for (Control* c : w_->allControls()) {
        if (c->kind() != ControlKind::Spin || !c->usable() || !c->binding().bound()) continue;
        const auto& spin = static_cast<const Field&>(*c);
        std::string text = spin.binding().asText();
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        // An empty spin counts as 0. With a range of 1 to 9999 that is below the low end, so it is
        // refused; text that does not parse as a number is refused too.
        const std::optional<rv::Dec> value = rv::Dec::parse(text.empty() ? "0" : text);
        if (value && *value >= spin.low() && *value <= spin.high()) continue;
        tellSpinRange(spin);
        focus(*c);
        return false;
    }
    return true;
}

std::string Form::checkUnique() {
    // An insert tests inside addInTransaction(), and a change inside saveChange() when the form
    // has no update of its own. A form with its own update does not pass that way, so its changes
    // are tested here.
    if (uniqueInside() && (LOCALREQUEST == 1 || !d_.update)) return {};  // looked for in the transaction
    const WriteRefusal r = uniqueRefusal();
    if (r.text.empty()) return {};
    message(r.text, "MELDING", r.icon, button::Ok);
    return r.field;
}

// Looks for another record with the same value, without telling the user. An empty text in the
// result means that none was found.
WriteRefusal Form::uniqueRefusal() {
    for (const FormUnique& u : d_.unique) {
        const int field = fieldIndex(t_.def(), u.field), id = fieldIndex(t_.def(), u.idField);
        const bool text = isTextField(t_.def().fields[field]);
        const std::string mine = fieldText(t_, field);
        // Blank text and zero numbers are not compared, so many records may leave the field empty.
        if (text ? mine.empty() : fieldNumber(t_, field).isZero()) continue;
        Table& other = u.other.table();
        // The search uses the other table's buffer, as it overwrites the record it reads into; the
        // form's record must keep the user's values.
        other.clearRecord();
        setFieldText(other, field, mine);
        other.setFrom(other.def().keyIndex(u.key));
        // Reads in key order from the first record with the value, so equal values stand together
        // and the first different one ends the search.
        while (other.next() == 0) {
            const bool same = text ? rv::collateUtf8(fieldText(other, field), mine, true) == 0
                                   : fieldNumber(other, field) == fieldNumber(t_, field);
            if (!same) break;
            const auto& f = t_.def().fields[id];
            // The record being changed finds itself here. It is known by its id field and passed
            // over, otherwise no unchanged value could be saved.
            if (rvint::sameValue(f, other.record(), f, t_.record())) continue;
            std::string text = u.text;
            if (!u.holder.empty()) {
                const std::string holder = fieldText(other, fieldIndex(other.def(), u.holder));
                // Trailing spaces are cut from the holder's name; a name of nothing but spaces
                // adds nothing.
                text += holder.substr(0, holder.find_last_not_of(' ') + 1);
            }
            return {text, u.field, nullptr, u.icon};
        }
    }
    return {};
}

constexpr int kTransactionWaitMs = 2000;

void Form::tell(const WriteRefusal& r) {
    // A refusal marked as told has had its message already and only needs the focus placed.
    if (!r.told) message(r.text, "MELDING", r.icon, button::Ok);
    if (r.control) w_->select(*r.control);
    else focusField(r.field);
    focusPlaced_ = true;  // the refusal's field keeps it
}

// The insert's add framed by SaveTransaction: begun, checked, added with what goes with it, and
// committed; every failure is rolled back first, its error kept for the message that follows.
int Form::addInTransaction(const std::function<int()>& add) {
    const SaveTransaction& st = d_.saveTransaction;
    std::vector<Table*> tables{&t_};
    for (const auto& r : st.tables) tables.push_back(&r.table());
    if (rv::storage::beginTransaction(tables, kTransactionWaitMs) != 0) {
        // The error is saved before the warning is shown. kAddTold keeps saveInsert() from adding
        // a second message.
        rvint::SAVEERRORSTATE();
        rvint::STANDARDWARNING(34, "Insert", t_.def().label);
        return kAddTold;
    }
    // Tested within the transaction that will also hold the add, with the form's own check
    // following only if the value is free.
    WriteRefusal refusal = uniqueInside() ? uniqueRefusal() : WriteRefusal{};
    if (refusal.text.empty() && st.check) refusal = st.check();
    if (!refusal.text.empty()) {
        // Rolled back before the message, so the transaction is not held open while the user
        // reads.
        rv::storage::rollbackTransaction();
        tell(refusal);
        return kAddTold;
    }
    // Each step runs only if the one before returned 0, and the commit comes last, so the record
    // and what goes with it are stored together or not at all.
    int rc = add();
    if (rc == 0 && st.alsoAdds) rc = st.alsoAdds();
    bool alsoFailed = false;
    if (rc == 0 && st.alsoWrites) alsoFailed = (rc = st.alsoWrites()) != 0;
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc != 0) {
        // The rollback may set an error state of its own; the one that caused the failure is put
        // back for the message.
        const rv::ErrorState failure = rv::errorState();
        rv::storage::rollbackTransaction();
        rv::restoreErrorState(failure);
    }
    if (alsoFailed && st.alsoWritesFailure) {
        // If the form has nothing to say about the failure, the code falls through to the caller's
        // general message.
        if (refusal = st.alsoWritesFailure(); !refusal.text.empty() || refusal.told) {
            tell(refusal);
            return kAddTold;
        }
    }
    return rc;
}

void Form::saveInsert() {
    // Stored before the write is tried, so the values can be recalled even if the insert fails.
    dittoPut();
    pauseLists();
    focusPlaced_ = false;
    const FreshId& fresh = d_.freshId;
    // The form's own add goes first, then a plain add; with a fresh id declared, the id is drawn
    // by the callback, from the form's draw or as a new guid.
    auto add = [&] {
        if (d_.add) return d_.add();
        if (fresh.field.empty()) return t_.add();
        const int field = fieldIndex(t_.def(), fresh.field);
        return rvint::addWithFreshId(t_, t_.def().keyIndex(fresh.key),
                                     [&] { setFieldNumber(t_, field, fresh.draw ? fresh.draw() : newGuid()); });
    };
    const SaveTransaction& st = d_.saveTransaction;
    // Any one of these is enough to need the transaction; otherwise the add stands alone.
    const int rc = st.insert || st.check || st.alsoAdds || st.alsoWrites || uniqueInside() ? addInTransaction(add) : add();
    if (rc == 0) {
        LOCALRESPONSE = 1;
        done_ = true;
        w_->close();
        return;
    }
    if (rc == kAddTold) {
        // told by the add itself
    } else if (rc == rv::err::DuplicateKey) {
        // The form's keys in their order (and the fresh id's last): the first one that another
        // record already holds.
        std::string label = t_.duplicateKey();
        // Probing the keys reads other records into this same buffer and changes the error state,
        // so both are kept: the record is put back after each probe, the error once after the
        // last.
        RecordImage mine = RecordImage::of(t_);
        rv::ErrorState error = rv::errorState();
        std::vector<FormKey> keys = d_.keys;
        if (!d_.freshId.field.empty()) keys.push_back({d_.freshId.key, d_.freshId.key});
        for (const FormKey& k : keys) {
            int key = t_.def().keyIndex(k.key);
            if (key < 0) continue;
            // Reads by the values the user typed; a hit means this key is the one already taken,
            // and its label goes in the message. With no hit the name given by duplicateKey()
            // stands.
            int found = t_.get(key);
            mine.restore(t_);
            if (found == 0) {
                label = k.label;
                break;
            }
        }
        rv::restoreErrorState(error);
        rvint::STANDARDWARNING(24, label);
    } else {
        rvint::STANDARDWARNING(14);
    }
    if (rc == kAddTold && focusPlaced_) return;  // the add placed the focus itself
    if (d_.addFailFocus.empty()) focusFirst();
    else focusField(d_.addFailFocus);
}

// Writes the change and repeats for as long as the user answers Yes to a failed try. The outcome,
// the refusal and the focus mark start afresh in every round.
void Form::saveChange() {
    dittoPut();
    pauseLists();
    for (;;) {
        focusPlaced_ = false;
        LOCALRESPONSE = 2;
        int rc = 0;
        WriteRefusal refusal;
        bool alsoFailed = false;  // what is written with the record failed: a failed update
        // With nothing changed no routine is called, rc stays 0 and the form closes as saved.
        if (!snapshot_.sameAs(t_) || (d_.alsoChanged && d_.alsoChanged())) {
            BusyCursor busy;
            const std::function<WriteRefusal()>& check = d_.saveTransaction.check;
            const std::function<int()>& alsoWrites = d_.saveTransaction.alsoWrites;
            if ((check || uniqueInside() || alsoWrites) && !d_.update) {
                // The table's own routine, with the checks inside its transaction.
                const rvint::TableRoutines own = rvint::routinesOf(t_.def().label);
                // The callback runs inside the routine's transaction, and returning false makes it
                // give back kRefusedInside. The reason is left in refusal and alsoFailed, which
                // are read once the call is over.
                rc = own.update ? rvint::updateRecord(t_.def().label, own.fromForm, [&] {
                    refusal = uniqueInside() ? uniqueRefusal() : WriteRefusal{};
                    if (refusal.text.empty() && check) refusal = check();
                    if (refusal.text.empty() && alsoWrites && alsoWrites() != 0) alsoFailed = true;
                    return refusal.text.empty() && !alsoFailed;
                })
                                : 1;
            } else {
                rc = routines_.update ? routines_.update() : 1;
            }
        }
        if (rc == rvint::kRefusedInside && alsoFailed) {
            const auto& told = d_.saveTransaction.alsoWritesFailure;
            refusal = told ? told() : WriteRefusal{};
            // A failure with nothing to tell is treated as an ordinary failed update, so the user
            // gets the question whether to try again.
            if (refusal.text.empty() && !refusal.told) rc = 1;
        }
        if (rc == rvint::kRefusedInside) {
            tell(refusal);
            return;
        }
        if (rc == 0) {
            LOCALRESPONSE = 1;
            done_ = true;
            w_->close();
            return;
        }
        if (rc == kAddTold) {  // refused and told
            if (!focusPlaced_) focusFirst();
            return;
        }
        if (rc == 2) {  // changed by another station: the routine has told so and re-read it
            w_->display();
            focusFirst();
            return;
        }
        int answer = rvint::STANDARDWARNING(16);
        if (answer == button::Yes) continue;
        if (answer == button::No) {
            // Still not saved: a form that asks whether to save asks it as it closes (one that asks
            // whether to cancel has had its answer).
            if (d_.askCancel || finishClose()) {
                done_ = true;
                w_->close();
            }
        } else {
            // Neither Yes nor No: the user stays in the form with the values as typed.
            focusFirst();
        }
        return;
    }
}

// Leaving without saving: a form that asks does so when the record was changed.
bool Form::finishClose() {
    // The form's own veto comes before any question is asked.
    if (d_.mayCancel && !d_.mayCancel()) return false;
    LOCALRESPONSE = 2;
    const bool alsoAsks = d_.alsoChangedAsks && d_.alsoChanged && d_.alsoChanged();
    // Only an insert or a change can lose anything, so only those ask, and only if the record or,
    // where declared, its accompanying data differs. Any answer but No lets the form close.
    if (d_.askCancel && (LOCALREQUEST == 1 || LOCALREQUEST == 2) && (!snapshot_.sameAs(t_) || alsoAsks))
        return rvint::STANDARDWARNING(23) != button::No;
    // False also when the user chose to save: the window must stay until the save round has ended,
    // and the save closes it if it succeeds.
    return !d_.askSave || askToSave() == Asked::Leave;
}

Form::Asked Form::askToSave() {
    if ((LOCALREQUEST != 1 && LOCALREQUEST != 2) || snapshot_.sameAs(t_)) return Asked::Leave;
    int answer = rvint::STANDARDWARNING(33);
    if (answer == button::Yes) {  // as OK: its own checks first, then every field, then the save
        if (!passesOkChecks()) return Asked::Stay;
        // Only starts the round; the record is written when Completed reaches save().
        w_->acceptAll();
        return Asked::Saving;
    }
    if (answer == button::No) return Asked::Leave;
    focusFirst();
    return Asked::Stay;
}

bool Form::leave() {
    LOCALRESPONSE = 2;
    const Asked asked = askToSave();
    if (asked == Asked::Leave) close();
    // True for Saving as well, when the form is still open and a failed save will keep it so. True
    // therefore does not promise that the window has closed.
    return asked != Asked::Stay;
}

}  // namespace

// The caller sets GlobalRequest and, for a change, a view or a delete, has the record in the
// table's buffer beforehand; the answer is in GlobalResponse on return. The form lives only for
// this call.
void runForm(const FormDecl& decl) {
    Form f(decl);
    f.run();
}

}  // namespace rvforms
