#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/integrity/checkopen.h"
#include "data/integrity/linkvalues.h"
#include "data/integrity/messages.h"
#include "data/integrity/relation_rules.h"
#include "runtime/base/errors.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvint {
namespace {

using rv::storage::FieldDef;
using rv::storage::Table;
using rv::storage::TableDef;
using rv::storage::threadTable;

constexpr int kTransactionWaitMs = 2000;

// Saves the error (rolling the transaction back) and shows the message about `table`.
int refuse(int message, const std::string& table) {
    SAVEERRORSTATE();
    STANDARDWARNING(message, table);
    return 1;
}

// Reads the next child of the rule; 0 with `found` when one holds the values, 0 without when the
// children are done, 1 after a failed read (reported).
int nextChild(const ResolvedRule& rr, Table& child, const unsigned char* values, bool& found) {
    return nextLinked(rr, child, values, found) == 0 ? 0 : refuse(35, rr.child->label);
}

// The walks of one routine over the related tables, each on a table of its own. The thread's table
// of a related table belongs to its users on the thread: a form's record in its buffer and as its
// current record, a browse's walk and filter, the snapshot taken of that record. A walk over it
// would leave another record there, for that user's next write to put under a wrong key. A walk's
// table is opened on the thread's connection, so its writes are the transaction's, and stays open
// until the routine has ended the transaction, which gives up the holds of the records written; a
// walk that has ended hands its table to the next walk of the same table.
class WalkTables {
public:
    class Walk {
    public:
        explicit Walk(bool* inUse, Table* table) : inUse_(inUse), table_(table) {}
        ~Walk() {
            if (inUse_) *inUse_ = false;
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        Table* table() const { return table_; }  // nullptr: it could not be opened (error set)

    private:
        bool* inUse_;
        Table* table_;
    };

    Walk walk(const TableDef& def) {
        for (Slot& s : slots_)
            if (!s.inUse && &s.table->def() == &def) return lease(s);
        auto t = std::make_unique<Table>(def);
        t->nameAs(threadTable(def).diskName());  // where this thread's table of it opens
        if (t->open() != 0) return Walk(nullptr, nullptr);
        slots_.push_back({std::move(t), false});
        return lease(slots_.back());
    }

private:
    struct Slot {
        std::unique_ptr<Table> table;
        bool inUse;
    };
    Walk lease(Slot& s) {
        s.inUse = true;
        return Walk(&s.inUse, s.table.get());
    }
    std::deque<Slot> slots_;  // a deque: a walk's slot stays where it is while others are added
};

}  // namespace

// The pass that the routines of this thread join (RoutinePass), with the walks' tables, which stay
// open until the pass's transaction has ended.
struct RoutinePass::State {
    std::vector<const TableDef*> tables;
    std::unique_ptr<TableUse> use;
    WalkTables walks;
    bool begun = false;
    bool queuePuts = false;
    // The queued updates of the pass's tables given up (after a rollback, or with the pass).
    void dropQueued() {
        for (const TableDef* d : tables) threadTable(*d).dropQueued();
    }
};

namespace {

thread_local RoutinePass::State* joinedPass = nullptr;

struct DeleteWalk;
int applyDeleteRules(const TableDef& parent, const unsigned char* parentRec, DeleteWalk& dw);
void takeSnapshot(const TableDef& def, const Table& t);

// A relation without a key on the related table: whether a record holds the owner's value is one
// read, which leaves the related table's buffer and walk as its user on this thread had them. 0
// with `found` set, else the read's error (keylessChild: 1 after a failed read, reported).
int keylessHolds(const ResolvedRule& rr, const unsigned char* values, bool& found) {
    std::vector<unsigned char> image(rr.child->recordSize);
    const auto& [parentField, childField] = rr.links.front();
    copyValue(rr.parent->fields[parentField], values, rr.child->fields[childField], image.data());
    return threadTable(*rr.child).holds(childField, image.data(), found);
}
int keylessChild(const ResolvedRule& rr, const unsigned char* values, bool& found) {
    return keylessHolds(rr, values, found) == 0 ? 0 : refuse(35, rr.child->label);
}

// A delete that a related record restricts: told by the rule's own text or message 13; 1.
int refuseDelete(const ResolvedRule& rr) {
    if (!rr.rule->refusal) return refuse(13, rr.child->label);
    SAVEERRORSTATE();
    rv::ui::message(rr.rule->refusal, "MELDING", rv::ui::Icon::Information, rv::ui::button::Ok);
    return 1;
}

// A change of the owner's key that a related record restricts: message 12, the old values back
// into the owner's buffer; 1.
int refuseChange(const ResolvedRule& rr, const unsigned char* old, unsigned char* parentRec) {
    refuse(12, rr.child->label);
    for (const auto& link : rr.links) {
        const FieldDef& f = rr.parent->fields[link.first];
        std::memcpy(parentRec + f.offset, old + f.offset, f.size);
    }
    return 1;
}

// A walk of the delete rules: the delete itself (a restrict refuses with its message, a cascade
// deletes), or a look only (nothing told, written or rolled back; the table that keeps the record
// is noted).
struct DeleteWalk {
    WalkTables& walks;
    bool look = false;
    std::string* keptBy = nullptr;
};
constexpr int kKept = 2;         // a look: a related record keeps the record
constexpr int kLookFailed = 3;   // a look: a read failed (the error is set)

// A delete rule: refuses while a child exists (restrict), or deletes every child after its own
// rules (cascade). 0 when the parent may go, 1 when refused or failed (reported, rolled back); a
// look answers kKept or kLookFailed instead.
int deleteRule(const ResolvedRule& rr, const unsigned char* parentRec, DeleteWalk& dw) {
    auto readFailed = [&] { return dw.look ? kLookFailed : refuse(35, rr.child->label); };
    auto restricted = [&] {
        if (!dw.look) return refuseDelete(rr);
        if (dw.keptBy) *dw.keptBy = rr.child->label;
        return kKept;
    };
    if (rr.childKey == rv::storage::kRecordOrder) {
        bool found = false;
        if (keylessHolds(rr, parentRec, found) != 0) return readFailed();
        return found ? restricted() : 0;
    }
    const WalkTables::Walk walk = dw.walks.walk(*rr.child);
    if (!walk.table()) return readFailed();
    Table& child = *walk.table();
    positionChildren(rr, child, parentRec);
    for (;;) {
        bool found = false;
        if (nextLinked(rr, child, parentRec, found) != 0) return readFailed();
        if (!found) return 0;
        if (rr.mode == RelationMode::Restrict) return restricted();
        if (int rc = applyDeleteRules(*rr.child, child.record(), dw)) return rc;
        if (!dw.look && child.erase() != 0) return refuse(17, rr.child->label);
    }
}

int applyDeleteRules(const TableDef& parent, const unsigned char* parentRec, DeleteWalk& dw) {
    for (const ResolvedRule& rr : routineRules(parent.label, Operation::Delete))
        if (int rc = deleteRule(rr, parentRec, dw)) return rc;
    return 0;
}

// An update rule, with the parent's old linking values in `old` and its new ones in `parentRec`:
// refuses while a child holds the old values (restrict; the old values go back into the parent's
// buffer), or gives every such child the new values (cascade). 0 done, 1 refused or failed.
// The walk passes over a rewritten record that its new values move ahead of it. It takes no key
// snapshot of the records it rewrites: the thread's snapshot of the related table is its user's.
int updateRule(const ResolvedRule& rr, const unsigned char* old, unsigned char* parentRec, WalkTables& walks) {
    if (rr.childKey == rv::storage::kRecordOrder) {
        bool found = false;
        if (keylessChild(rr, old, found) != 0) return 1;
        return found ? refuseChange(rr, old, parentRec) : 0;
    }
    const WalkTables::Walk walk = walks.walk(*rr.child);
    if (!walk.table()) return refuse(35, rr.child->label);
    Table& child = *walk.table();
    positionChildren(rr, child, old);
    for (;;) {
        bool found = false;
        if (nextChild(rr, child, old, found) != 0) return 1;
        if (!found) return 0;
        if (rr.mode == RelationMode::Restrict) return refuseChange(rr, old, parentRec);
        copyLinks(rr, parentRec, child.record());
        if (child.put() != 0) return refuse(15, rr.child->label);
    }
}

// ---- the key snapshots, one area per thread ----

// The parent's record when the snapshot was taken; its linking fields count.
std::unordered_map<const TableDef*, KeptRecord>& snapshots() {
    thread_local std::unordered_map<const TableDef*, KeptRecord> area;
    return area;
}

void takeSnapshot(const TableDef& def, const Table& t) {
    if (linkingFields(def.label).empty()) return;
    snapshots()[&def].keep(t);
}

// The snapshot of the table on this thread, or nullptr when none was taken.
const KeptRecord* snapshotOf(const TableDef& def) {
    auto it = snapshots().find(&def);
    return it == snapshots().end() ? nullptr : &it->second;
}

bool keyChanged(const TableDef& def, const unsigned char* old, const unsigned char* rec) {
    for (int f : linkingFields(def.label))
        if (!sameValue(def.fields[f], old, def.fields[f], rec)) return true;
    return false;
}

// ---- the frame of every routine ----

// The tables of the key guards, which are only read: a table that does not exist holds nothing
// that could refer to the record, so it is neither created nor waited for.
class GuardTables {
public:
    explicit GuardTables(const std::vector<const TableDef*>& defs) {
        for (const TableDef* d : defs) {
            Table& t = threadTable(*d);
            if (t.used == 0 && !t.isOpen() && t.open() != 0) {
                rv::clearError();
                continue;
            }
            ++t.used;
            open_.push_back(&t);
            defs_.push_back(d);
        }
    }
    ~GuardTables() {
        for (Table* t : open_) t->releaseUse();
    }
    GuardTables(const GuardTables&) = delete;
    GuardTables& operator=(const GuardTables&) = delete;
    bool present(const TableDef* d) const { return std::find(defs_.begin(), defs_.end(), d) != defs_.end(); }

private:
    std::vector<Table*> open_;
    std::vector<const TableDef*> defs_;
};

// Begins one transaction over the parent and the other tables, in that order.
int beginTransaction(Table& parent, const TableUse& others) {
    std::vector<Table*> all{&parent};
    all.insert(all.end(), others.tables().begin(), others.tables().end());
    return rv::storage::beginTransaction(all, kTransactionWaitMs);
}

int primaryKey(const TableDef& def) {
    for (size_t i = 0; i < def.keys.size(); ++i)
        if (def.keys[i].primary()) return static_cast<int>(i);
    return def.keys.empty() ? rv::storage::kRecordOrder : 0;
}

}  // namespace

int deleteRecord(std::string_view table, std::string_view reReadKey, const std::function<bool()>& inside) {
    const TableDef* def = baseDefinition(table);
    if (!def) return 1;
    Table& parent = threadTable(*def);
    const std::string position = parent.position(def->keyIndex(unqualified(reReadKey)));
    const TransactionFrame frame{"Delete", def->label, kTransactionWaitMs};
    TableUse uses(transactionTables(def->label, Operation::Delete), &frame);
    if (!uses.ok()) return 1;  // told by the open
    RoutinePass::State* pass = joinedPass;
    WalkTables ownWalks;  // ends after the transaction
    WalkTables& walks = pass ? pass->walks : ownWalks;
    if (pass ? !rv::storage::inTransaction() : beginTransaction(parent, uses) != 0)
        return pass ? 1 : refuseTransaction(frame);
    // Not tested: when the record is gone, its delete below fails and is reported.
    parent.reget(position);
    if (inside && !inside()) {
        rv::storage::rollbackTransaction();
        return kRefusedInside;
    }
    DeleteWalk dw{walks};
    if (applyDeleteRules(*def, parent.record(), dw) != 0) {
        rv::storage::rollbackTransaction();
        return 1;
    }
    if (parent.erase() != 0 || (!pass && rv::storage::commitTransaction() != 0)) return refuse(17, def->label);
    return 0;
}

int deleteRefused(std::string_view table, std::string* keptBy) {
    const TableDef* def = baseDefinition(table);
    if (!def) return -1;
    TableUse uses(transactionTables(def->label, Operation::Delete));
    if (!uses.ok()) return -1;  // told by the open
    RoutinePass::State* pass = joinedPass;
    WalkTables ownWalks;
    DeleteWalk dw{pass ? pass->walks : ownWalks, true, keptBy};
    const int rc = applyDeleteRules(*def, threadTable(*def).record(), dw);
    return rc == 0 ? 0 : rc == kKept ? 1 : -1;
}

int updateRecord(std::string_view table, int fromForm, const std::function<bool()>& inside, const unsigned char* asRead) {
    const TableDef* def = baseDefinition(table);
    if (!def) return 1;
    Table& parent = threadTable(*def);
    const TransactionFrame frame{"Update", def->label, kTransactionWaitMs};
    TableUse uses(transactionTables(def->label, Operation::Update), &frame);
    if (!uses.ok()) return 1;  // told by the open
    GuardTables guarded(guardTables(def->label));
    RoutinePass::State* pass = joinedPass;
    WalkTables ownWalks;  // ends after the transaction
    WalkTables& walks = pass ? pass->walks : ownWalks;
    if (pass ? !rv::storage::inTransaction() : beginTransaction(parent, uses) != 0)
        return pass ? 1 : refuseTransaction(frame);
    const std::string position = parent.position(primaryKey(*def));
    if (inside && !inside()) {
        rv::storage::rollbackTransaction();
        return kRefusedInside;
    }
    // The rule steps run before the record is written: a write that a rollback undoes would leave
    // the table's read version ahead of the stored one, and the form's retry would then be taken
    // for a change by another workstation. Both happen in the one transaction, so the outcome is
    // the same as writing first.
    // The old key is the snapshot's when it was taken of this record as read; without one (no
    // snapshot, one of another record, or the record has been written since) it is the stored
    // record's, which is the key the child records hold.
    const bool keyed = !routineRules(def->label, Operation::Update).empty() || !keyGuards(def->label).empty();
    std::string before;
    // A record as read in this transaction is the one stored: it is not read once more.
    if (keyed && asRead) before.assign(reinterpret_cast<const char*>(asRead), def->recordSize);
    else if (keyed && recordBefore(parent, snapshotOf(*def), before) != 0) return refuse(15, def->label);
    const auto* old = reinterpret_cast<const unsigned char*>(before.data());
    if (keyed && keyChanged(*def, old, parent.record())) {
        for (const ResolvedRule& rr : routineRules(def->label, Operation::Update)) {
            if (updateRule(rr, old, parent.record(), walks) == 0) continue;
            rv::storage::rollbackTransaction();
            if (rr.childKey != rv::storage::kRecordOrder) copyLinks(rr, parent.record(), threadTable(*rr.child).record());
            return 1;
        }
    }
    if (keyed)
        for (const ResolvedRule& g : keyGuards(def->label)) {
            if (!guarded.present(g.child) || !linksChanged(g, old, parent.record()) ||
                updateRule(g, old, parent.record(), walks) == 0)
                continue;
            rv::storage::rollbackTransaction();
            return 1;
        }
    const bool queued = pass && pass->queuePuts && asRead;
    if ((queued ? parent.queuePut(asRead) : asRead ? parent.putChanged(asRead) : parent.put()) != 0) {
        SAVEERRORSTATE();
        if (savedErrorState().code != rv::err::RecordChanged) {
            STANDARDWARNING(15, def->label);
            return 1;
        }
        if (fromForm != 0)
            STANDARDWARNING(38);
        else
            STANDARDWARNING(15, "Record Changed by Another Station");
        // Every write is checked against the version read, so the re-read record's next write is
        // checked again. The snapshot follows the record as it is now stored, so that a key the
        // other workstation changed is not taken for a change made here.
        parent.reget(position);
        takeSnapshot(*def, parent);
        return 2;
    }
    if (!pass && rv::storage::commitTransaction() != 0) return refuse(15, def->label);
    return 0;
}

RoutinePass::RoutinePass(std::vector<std::string_view> tables, bool queuePuts) : s_(std::make_unique<State>()) {
    s_->queuePuts = queuePuts;
    auto take = [&](const TableDef* d) {
        if (d && std::find(s_->tables.begin(), s_->tables.end(), d) == s_->tables.end()) s_->tables.push_back(d);
    };
    for (std::string_view label : tables) {
        take(baseDefinition(label));
        for (Operation op : {Operation::Delete, Operation::Update})
            for (const TableDef* d : transactionTables(label, op)) take(d);
    }
}

RoutinePass::~RoutinePass() {
    if (active()) rv::storage::rollbackTransaction();
    if (s_->queuePuts && s_->begun) s_->dropQueued();
    if (joinedPass == s_.get()) joinedPass = nullptr;
}

int RoutinePass::begin() {
    if (joinedPass || s_->begun) return 1;
    const TransactionFrame frame{"Update", s_->tables.empty() ? std::string() : s_->tables.front()->label, kTransactionWaitMs};
    s_->use = std::make_unique<TableUse>(s_->tables, &frame);
    if (!s_->use->ok()) return 1;  // told by the open
    if (rv::storage::beginTransaction(s_->use->tables(), kTransactionWaitMs) != 0) return refuseTransaction(frame);
    s_->begun = true;
    joinedPass = s_.get();
    return 0;
}

bool RoutinePass::active() const { return s_->begun && joinedPass == s_.get() && rv::storage::inTransaction(); }

int RoutinePass::commit() {
    const bool standing = active();
    if (joinedPass == s_.get()) joinedPass = nullptr;
    if (!standing) return 1;
    for (const TableDef* d : s_->tables) {
        Table& t = threadTable(*d);
        if (t.queuedPuts() == 0 || t.putQueued() == 0) continue;
        refuse(15, d->label);
        rv::storage::rollbackTransaction();
        s_->dropQueued();
        return 1;
    }
    if (rv::storage::commitTransaction() != 0) return refuse(15, s_->tables.front()->label);
    return 0;
}

void snapshotKey(std::string_view table) {
    if (const TableDef* def = baseDefinition(table)) takeSnapshot(*def, threadTable(*def));
}

#define RVINT_DEFINE_DELETE(NAME, TABLE, KEY) \
    int RIDELETE_##NAME() { return deleteRecord(TABLE, KEY); }
#define RVINT_DEFINE_UPDATE(NAME, TABLE, FROMFORM) \
    int RIUPDATE_##NAME(int fromForm) { return updateRecord(TABLE, fromForm); }
#define RVINT_DEFINE_SNAPSHOT(NAME, TABLE) \
    void RISNAP_##NAME() { snapshotKey(TABLE); }
RVINT_DELETE_ROUTINES(RVINT_DEFINE_DELETE)
RVINT_UPDATE_ROUTINES(RVINT_DEFINE_UPDATE)
RVINT_SNAPSHOT_ROUTINES(RVINT_DEFINE_SNAPSHOT)

#define RVINT_LIST_DELETE(NAME, TABLE, KEY) {"RIDELETE_" #NAME, TABLE, KEY, &RIDELETE_##NAME},
#define RVINT_LIST_UPDATE(NAME, TABLE, FROMFORM) {"RIUPDATE_" #NAME, TABLE, &RIUPDATE_##NAME, FROMFORM},
#define RVINT_LIST_SNAPSHOT(NAME, TABLE) {"RISNAP_" #NAME, TABLE, &RISNAP_##NAME},

std::span<const DeleteRoutine> deleteRoutines() {
    static const DeleteRoutine list[] = {RVINT_DELETE_ROUTINES(RVINT_LIST_DELETE)};
    return list;
}

std::span<const UpdateRoutine> updateRoutines() {
    static const UpdateRoutine list[] = {RVINT_UPDATE_ROUTINES(RVINT_LIST_UPDATE)};
    return list;
}

std::span<const SnapshotRoutine> snapshotRoutines() {
    static const SnapshotRoutine list[] = {RVINT_SNAPSHOT_ROUTINES(RVINT_LIST_SNAPSHOT)};
    return list;
}

TableRoutines routinesOf(std::string_view table) {
    TableRoutines r;
    for (const SnapshotRoutine& s : snapshotRoutines())
        if (table == s.table) r.snapshot = s.run;
    for (const UpdateRoutine& u : updateRoutines())
        if (table == u.table) {
            r.update = u.run;
            r.fromForm = u.fromForm;
        }
    for (const DeleteRoutine& d : deleteRoutines())
        if (table == d.table) r.remove = d.run;
    return r;
}

}  // namespace rvint
