/*
 * Saves and deletes a record together with the records that depend on it, in one transaction. Both
 * operations open the table and its relations, let frame() find and lock the tables that will be
 * written, and then walk the actions recursively through the related managers. A failure on the
 * way is recorded as pending and passed up as a nonzero result; the outermost operation rolls back
 * and only then shows it. An update finds what has changed by comparing with an earlier copy of
 * the record, so save() belongs before the user's edits.
 */
#include "data/access/relationmanager.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "data/access/fieldrules.h"
#include "data/access/messages.h"
#include "data/integrity/linkvalues.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"

namespace rvaccess {
namespace {

using rvint::RelationMode;
using rvint::ResolvedRule;
using rv::storage::Table;

// A failure inside the transaction is told only after the rollback, so that no other station waits
// for this one while the user reads the message.
struct Failure {
    // 0 means that nothing is pending.
    int message = 0;
    std::string file, text, errorText, field;
};

// One failure per thread: a later fail() replaces an earlier one that has not been told.
Failure& pending() {
    thread_local Failure f;
    return f;
}

// Takes the error text at once, since the rollback may change the thread's error state. The result
// is always 1, so that a caller can record the failure and return it in one statement.
int fail(int message, const FileManager& fm, std::string text = {}) {
    pending() = {message, fm.fileName(), std::move(text), currentErrorText(), {}};
    return 1;
}

// Rolls the transaction back (when there is one) and tells the pending failure.
void rollBackAndTell() {
    if (rv::storage::inTransaction()) rv::storage::rollbackTransaction();
    // Taken and emptied in one step, so that the same failure is not told again by a later
    // operation.
    Failure f = std::exchange(pending(), Failure{});
    if (f.message == 0) return;
    if (!f.field.empty()) setMessageField(f.field);
    reportMessage(f.message, f.file, f.text, f.errorText);
}

// The pass number of the open and close walks, per thread.
int nextPass() {
    // Counts from 1 and is shared by all the thread's managers, so each walk has a number that no
    // earlier walk left in lastTouched.
    thread_local int pass = 0;
    return ++pass;
}

// Restrict is left out: it only looks for related records, so its table needs no place in the
// transaction.
bool writes(RelationMode m) { return m == RelationMode::Clear || m == RelationMode::Cascade; }

// The mode of an update: a relation without an update action whose records depend on the owner
// refuses the change too, or the related records would keep values that no longer exist.
RelationMode updateMode(const RelationManager::Action& a) { return rvint::keyChangeMode(a.onUpdate, a.onDelete); }

// The first key marked primary; without one the first key, and for a table with no keys the record
// order.
int primaryKey(const rv::storage::TableDef& def) {
    for (size_t i = 0; i < def.keys.size(); ++i)
        if (def.keys[i].primary()) return static_cast<int>(i);
    return def.keys.empty() ? rv::storage::kRecordOrder : 0;
}

// The whole record as raw bytes. The length is given, so zero bytes inside the record are kept.
std::string copyOf(const Table& t) {
    return std::string(reinterpret_cast<const char*>(t.record()), t.def().recordSize);
}

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Closes the relation manager's pass when an operation ends.
struct Opened {
    // Made only after open() has succeeded; from there each return path gives the use back.
    RelationManager& rm;
    ~Opened() { rm.close(); }
};

}  // namespace

// An alias enters itself with its base, and through the base all aliases of a table find each
// other's relations in actions().
void RelationManager::init(RelationManager* aliasOf) {
    aliasFile = aliasOf;
    if (aliasOf) aliasOf->aliases_.push_back(this);
    useLogout = true;
    logoutTimeout = 2;
}

// The rule and the related manager are kept by address and must outlive this entry.
void RelationManager::addRelation(RelationManager& related, const ResolvedRule& rule) {
    relations_.push_back({&related, &rule, rule.rule->onUpdate, rule.rule->onDelete});
}

// An entry without a rule: the open and close walks follow it, but it never gives an action.
void RelationManager::addReference(RelationManager& related) { relations_.push_back({&related, nullptr, {}, {}}); }

// The actions point into the relations, so both are emptied together and the actions are built
// anew when next asked for.
void RelationManager::kill() {
    file_.kill();
    relations_.clear();
    aliases_.clear();
    actions_.clear();
    actionsBuilt_ = false;
    aliasFile = nullptr;
    saved_ = {};
}

// The relations of this manager, its base table and the other aliases, since a record reached
// under any of these names has the same dependents. Built on first use and kept: every relation
// must be added before that, as a later one would be missed and could move the entries the actions
// point to.
const std::vector<RelationManager::Action>& RelationManager::actions() {
    if (actionsBuilt_) return actions_;
    RelationManager* base = aliasFile ? aliasFile : this;
    std::vector<RelationManager*> group{this};
    if (base != this) group.push_back(base);
    for (RelationManager* a : base->aliases_)
        if (a != this) group.push_back(a);
    std::set<std::tuple<const rv::storage::TableDef*, int, std::vector<std::pair<int, int>>>> seen;
    for (RelationManager* m : group)
        for (const Relation& r : m->relations_) {
            if (!r.rule) continue;
            // Relations with the same child base table, child key and linked fields count as one,
            // and the first wins. This manager's own stand first, so an alias's modes go before
            // those of its base.
            if (!seen.insert({rvint::baseDefinition(r.rule->child->label), r.rule->childKey, r.rule->links}).second)
                continue;
            actions_.push_back({&r, r.onUpdate, r.onDelete});
        }
    actionsBuilt_ = true;
    return actions_;
}

// ---- open and close ----

int RelationManager::open() {
    const int pass = nextPass();
    // Marked before the walk because relations are mirrored. When A is related to B, opening A in
    // pass 7 opens B, and B's entry back to A finds 7 there and stops.
    lastTouched = pass;
    file_.open();
    if (int rc = file_.openOnDisk()) {
        file_.close();
        return rc;
    }
    // The related tables are only counted as used; frame() opens on disk those that the operation
    // needs.
    for (const Relation& r : relations_)
        if (int rc = r.file->openPass(pass)) return rc;
    return 0;
}

int RelationManager::openPass(int pass) {
    // A table reached by several paths is counted once in each pass.
    if (lastTouched == pass) return 0;
    lastTouched = pass;
    if (int rc = file_.open()) return rc;
    for (const Relation& r : relations_)
        if (int rc = r.file->openPass(pass)) return rc;
    return 0;
}

int RelationManager::close() {
    // A close needs a new number: under that of the open, every manager would seem visited
    // already.
    const int pass = nextPass();
    closePass(pass);
    return 0;
}

void RelationManager::closePass(int pass) {
    if (lastTouched == pass) return;
    lastTouched = pass;
    file_.close();
    for (const Relation& r : relations_) r.file->closePass(pass);
}

// ---- the transaction ----

void RelationManager::collect(bool forDelete, std::vector<RelationManager*>& written,
                              std::vector<RelationManager*>& read) {
    // Gathers the tables an operation can reach. One under Restrict is only read and its relations
    // are not followed; one that is cleared or cascaded is followed further.
    for (const Action& a : actions()) {
        RelationManager* related = a.relation->file;
        const RelationMode m = forDelete ? a.onDelete : updateMode(a);
        if (m == RelationMode::Restrict) {
            if (std::find(read.begin(), read.end(), related) == read.end()) read.push_back(related);
        } else if (writes(m) && std::find(written.begin(), written.end(), related) == written.end()) {
            // Entered before the recursion, so that a circle of relations finds the table in the
            // list and ends.
            written.push_back(related);
            // A cleared record is written as in an update.
            related->collect(forDelete && m == RelationMode::Cascade, written, read);
        }
    }
}

// Finds the tables, opens them on disk and begins the transaction on this table and the written
// ones. Failures are told here or by the file manager, so callers just return.
int RelationManager::frame(bool forDelete) {
    std::vector<RelationManager*> written, read;
    collect(forDelete, written, read);
    std::vector<Table*> tables{&file_.table()};
    for (RelationManager* w : written) tables.push_back(&w->file_.table());
    // The tables that are only read are opened now too: no file is made inside the transaction.
    // A lock that kept a file from being made has been told as this message already.
    for (const auto* group : {&written, &read})
        for (RelationManager* rm : *group)
            if (int rc = rm->file_.openOnDisk()) {
                if (rc != rv::err::FileLocked) reportMessage(msg::TransactionFailed, file_.fileName());
                return 1;
            }
    // Without useLogout no transaction is begun, which is why commits and rollbacks elsewhere ask
    // inTransaction() first.
    if (!useLogout) return 0;
    // The timeout is kept in seconds and passed on in milliseconds: 2 becomes 2000.
    if (rv::storage::beginTransaction(tables, logoutTimeout * 1000) != 0) {
        reportMessage(msg::TransactionFailed, file_.fileName());
        return 1;
    }
    return 0;
}

// ---- update ----

void RelationManager::save() { saved_.keep(file_.table()); }

// Writes the owner first and then the related records, which are still found by the old values.
// Nothing is committed until both have succeeded.
int RelationManager::update(bool formVariant) {
    Table& t = file_.table();
    if (open() != 0) return result::Failed;
    Opened opened{*this};
    // Checked before the transaction begins, so that no table is locked while the user reads the
    // message.
    if (file_.validateRecord(true) != 0) return result::Failed;
    if (frame(false) != 0) return result::Failed;
    const auto& all = actions();
    // When no relation acts on a key change, the earlier record is not needed and is not fetched.
    const bool linking =
        std::any_of(all.begin(), all.end(), [](const Action& a) { return updateMode(a) != RelationMode::None; });
    std::string old;
    if (linking && rvint::recordBefore(t, &saved_, old) != 0) {
        fail(msg::FileError, file_);
        rollBackAndTell();
        return result::Failed;
    }
    if (const int rc = t.put()) {
        // The rollback may overwrite the error state, and reportWriteError() reads it; it is
        // therefore kept here and restored before the report.
        const rv::ErrorState e = rv::errorState();
        if (rv::storage::inTransaction()) rv::storage::rollbackTransaction();
        if (rc == rv::err::RecordChanged) {
            // The stored record replaces the user's, so that the next save starts from it.
            t.reread();
            save();
            reportMessage(formVariant ? msg::RecordChangedForm : msg::RecordChanged, file_.fileName());
            return result::ChangedElsewhere;
        }
        rv::restoreErrorState(e);
        file_.reportWriteError(rc);
        return result::Failed;
    }
    if (linking && processUpdates(bytes(old)) != 0) {
        rollBackAndTell();
        return result::Failed;
    }
    if (rv::storage::inTransaction() && rv::storage::commitTransaction() != 0) {
        fail(msg::FileError, file_);
        rollBackAndTell();
        return result::Failed;
    }
    // The record just committed is the starting point for the next update.
    save();
    return result::Done;
}

// Runs the actions whose linked fields differ between `old` and the buffer. The new values are
// copied first, because the walk through related tables can come back to this one and change its
// buffer.
int RelationManager::processUpdates(const unsigned char* old) {
    const std::string now = copyOf(file_.table());
    for (const Action& a : actions()) {
        if (updateMode(a) == RelationMode::None || !rvint::linksChanged(*a.relation->rule, old, bytes(now))) continue;
        if (updateRelated(a, old, bytes(now)) == 0) continue;
        // The owner's linked fields go back to the values the related records still hold.
        for (const auto& link : a.relation->rule->links) {
            // Only the linked fields of the refused relation are put back; the user's other edits
            // stay in the buffer. In a link, first is the owner's field and second the related
            // table's.
            const auto& f = a.relation->rule->parent->fields[link.first];
            std::memcpy(file_.buffer() + f.offset, old + f.offset, f.size);
        }
        return 1;
    }
    return 0;
}

// When an owner's number goes from 12 to 15, the related records are searched by 12. Cascade gives
// them 15, Clear empties the field, and Restrict refuses at the first record found. If none is
// found, the change passes under every mode.
int RelationManager::updateRelated(const Action& a, const unsigned char* old, const unsigned char* now) {
    const ResolvedRule& rr = *a.relation->rule;
    RelationManager& related = *a.relation->file;
    Table& child = related.file_.table();
    rvint::positionChildren(rr, child, old);
    for (;;) {
        bool found = false;
        if (rvint::nextLinked(rr, child, old, found) != 0) return fail(msg::FileError, related.file_);
        if (!found) return 0;
        // Copied before the links change, since writeCascaded() compares with it to carry the
        // change on to the record's own dependents.
        const std::string before = copyOf(child);
        switch (updateMode(a)) {
            case RelationMode::Restrict: return fail(msg::RestrictUpdate, related.file_);
            case RelationMode::Clear:
                for (const auto& link : rr.links) rvint::clearValue(rr.child->fields[link.second], child.record());
                break;
            case RelationMode::Cascade: rvint::copyLinks(rr, now, child.record()); break;
            case RelationMode::None: return 0;
        }
        if (related.writeCascaded(bytes(before)) != 0) return 1;
    }
}

// A related record changed by an action: its own changed links first, then the record, checked
// against the field rules like every record the layer writes.
int RelationManager::writeCascaded(const unsigned char* old) {
    if (processUpdates(old) != 0) return 1;
    if (const int invalid = file_.firstInvalidField()) {
        // Turns the field number back into an index by undoing fieldNumber(): with 2 memos, number
        // 3 is field 0.
        const int field = invalid - static_cast<int>(file_.def().memos.size()) - 1;
        // The rules are those of the base table when the record is reached through an alias.
        const rv::storage::TableDef& rules = file_.aliasedFile ? file_.aliasedFile->def() : file_.def();
        const ValidationRule* rule = ruleOf(rules, field);
        fail(msg::FieldNotInList, file_, rule->list);
        // Set after fail(), which leaves the field empty.
        pending().field = rule->prompt;
        return 1;
    }
    if (const int rc = file_.table().put()) {
        if (rc == rv::err::DuplicateKey) {
            const std::string dup = file_.table().duplicateKey();
            // A key that the definition does not know is named as the storage layer gave it.
            const int key = file_.def().keyIndex(rvint::unqualified(dup));
            return fail(msg::DuplicateKey, file_, key >= 0 ? file_.keyDescription(key) : dup);
        }
        return fail(rc == rv::err::RecordChanged ? msg::RecordChanged : msg::FileError, file_);
    }
    return 0;
}

// ---- delete ----

int RelationManager::remove(bool confirm) {
    if (confirm && reportMessage(msg::ConfirmDelete) != rv::ui::button::Yes) return result::Declined;
    rv::ui::BusyCursor busy;
    // Taken before the tables are opened and the related records walked; each attempt reads the
    // record again from here, whatever the last one left in the buffer.
    const std::string position = file_.table().position(primaryKey(file_.def()));
    if (open() != 0) return result::Failed;
    Opened opened{*this};
    for (;;) {
        int failedStep = 0;
        if (removeOnce(position, failedStep) == 0) return result::Done;
        // Only step 4, reading or erasing the record itself or committing, offers another try.
        // Steps 2 and 3 have told their own message: a restricted delete, for one, ends here
        // without a question.
        if (failedStep != 4 || reportMessage(msg::DeleteFailed, file_.fileName()) != rv::ui::button::Yes)
            return result::Failed;
    }
}

// One attempt in a transaction of its own. failedStep is set ahead of each step, so on failure it
// names the step that was under way.
int RelationManager::removeOnce(const std::string& position, int& failedStep) {
    Table& t = file_.table();
    failedStep = 2;
    if (frame(true) != 0) return 1;
    failedStep = 4;
    if (t.reget(position) != 0) {
        if (rv::storage::inTransaction()) rv::storage::rollbackTransaction();
        return 1;
    }
    failedStep = 3;
    if (processDeletes() != 0) {
        rollBackAndTell();
        return 1;
    }
    failedStep = 4;
    // The owner goes last, after its related records, and the commit is tried only when the erase
    // has succeeded.
    if (t.erase() != 0 || (rv::storage::inTransaction() && rv::storage::commitTransaction() != 0)) {
        if (rv::storage::inTransaction()) rv::storage::rollbackTransaction();
        return 1;
    }
    return 0;
}

int RelationManager::processDeletes() {
    // The link values are kept apart from the buffer, which a cascade leading back to this table
    // could change.
    const std::string owner = copyOf(file_.table());
    for (const Action& a : actions())
        if (a.onDelete != RelationMode::None && deleteRelated(a, bytes(owner)) != 0) return 1;
    return 0;
}

// Handles the records linked to `owner` one at a time and searches again after each. A Restrict
// met after other relations have been cascaded still fails the whole delete, and the rollback
// brings those records back.
int RelationManager::deleteRelated(const Action& a, const unsigned char* owner) {
    const ResolvedRule& rr = *a.relation->rule;
    RelationManager& related = *a.relation->file;
    Table& child = related.file_.table();
    rvint::positionChildren(rr, child, owner);
    for (;;) {
        bool found = false;
        if (rvint::nextLinked(rr, child, owner, found) != 0) return fail(msg::FileError, related.file_);
        if (!found) return 0;
        switch (a.onDelete) {
            case RelationMode::Restrict: return fail(msg::RestrictDelete, related.file_);
            case RelationMode::Clear: {
                const std::string before = copyOf(child);
                for (const auto& link : rr.links) rvint::clearValue(rr.child->fields[link.second], child.record());
                // Clearing a link is an update of the related record, so its own update actions
                // and the field rules apply.
                if (related.writeCascaded(bytes(before)) != 0) return 1;
                break;
            }
            case RelationMode::Cascade:
                if (related.deleteCascaded() != 0) return 1;
                break;
            case RelationMode::None: return 0;
        }
    }
}

// Works from the bottom up: when A cascades to B and B to C, the records of C go first, then the
// one of B, and A's own last.
int RelationManager::deleteCascaded() {
    if (processDeletes() != 0) return 1;
    if (file_.table().erase() != 0) return fail(msg::FileError, file_);
    return 0;
}

}  // namespace rvaccess
