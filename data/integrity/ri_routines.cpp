#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/integrity/checkopen.h"
#include "data/integrity/messages.h"
#include "data/integrity/relation_rules.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"

namespace rvint {
namespace {

using rv::Dec;
using rv::storage::FieldDef;
using rv::storage::FieldType;
using rv::storage::Table;
using rv::storage::TableDef;
using rv::storage::threadTable;

constexpr int kTransactionWaitMs = 2000;

// ---- field values, by definition ----

bool isText(FieldType t) { return t == FieldType::String || t == FieldType::CString; }

std::string_view textAt(const FieldDef& f, const unsigned char* rec) {
    const char* p = reinterpret_cast<const char*>(rec + f.offset);
    if (f.type == FieldType::CString) return {p, strnlen(p, f.size)};
    return {p, f.size};
}

template <class T>
T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void save(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

Dec numberAt(const FieldDef& f, const unsigned char* rec) {
    const unsigned char* p = rec + f.offset;
    switch (f.type) {
        case FieldType::Byte: return Dec(int64_t{p[0]});
        case FieldType::Short: return Dec(int64_t{load<int16_t>(p)});
        case FieldType::UShort: return Dec(int64_t{load<uint16_t>(p)});
        case FieldType::Long: return Dec(int64_t{load<int32_t>(p)});
        case FieldType::ULong: return Dec(int64_t{load<uint32_t>(p)});
        case FieldType::Real: return Dec::fromDouble(load<double>(p));
        case FieldType::Decimal: return rv::detail::unpackDecimal(p, static_cast<int>(f.size), f.places);
        default: return Dec();
    }
}

void storeNumber(const FieldDef& f, unsigned char* rec, const Dec& v) {
    unsigned char* p = rec + f.offset;
    switch (f.type) {
        case FieldType::Byte: p[0] = static_cast<uint8_t>(v.toInt()); break;
        case FieldType::Short: save(p, static_cast<int16_t>(v.toInt())); break;
        case FieldType::UShort: save(p, static_cast<uint16_t>(v.toInt())); break;
        case FieldType::Long: save(p, static_cast<int32_t>(v.toInt())); break;
        case FieldType::ULong: save(p, static_cast<uint32_t>(v.toInt())); break;
        case FieldType::Real: save(p, v.toDouble()); break;
        case FieldType::Decimal:
            rv::detail::packDecimal(p, static_cast<int>(f.size), f.digits, f.places, v);
            break;
        default: break;
    }
}

// Texts compare over the field's whole length, numbers by value (also between two number types).
bool sameValue(const FieldDef& a, const unsigned char* ra, const FieldDef& b, const unsigned char* rb) {
    if (isText(a.type) || isText(b.type)) return textAt(a, ra) == textAt(b, rb);
    return rv::detail::compare(numberAt(a, ra), numberAt(b, rb)) == 0;
}

void copyValue(const FieldDef& from, const unsigned char* rf, const FieldDef& to, unsigned char* rt) {
    if (from.type == to.type && from.size == to.size && from.places == to.places) {
        std::memcpy(rt + to.offset, rf + from.offset, to.size);
    } else if (isText(to.type)) {
        const std::string_view t = isText(from.type) ? textAt(from, rf) : std::string_view{};
        const size_t n = std::min<size_t>(t.size(), to.type == FieldType::CString ? to.size - 1 : to.size);
        std::memset(rt + to.offset, to.type == FieldType::CString ? 0 : ' ', to.size);
        std::memcpy(rt + to.offset, t.data(), n);
    } else {
        storeNumber(to, rt, numberAt(from, rf));
    }
}

// The value that sorts first in a key component: the lowest for an ascending one, the highest for
// a descending one.
void setFirstInKey(const FieldDef& f, unsigned char* rec, bool descending) {
    unsigned char* p = rec + f.offset;
    switch (f.type) {
        case FieldType::String: std::memset(p, descending ? 0xFF : ' ', f.size); break;
        case FieldType::CString:
            std::memset(p, descending ? 0xFF : 0, f.size);
            p[f.size - 1] = 0;
            break;
        case FieldType::Byte: p[0] = descending ? UINT8_MAX : 0; break;
        case FieldType::Short: save<int16_t>(p, descending ? INT16_MAX : INT16_MIN); break;
        case FieldType::UShort: save<uint16_t>(p, descending ? UINT16_MAX : 0); break;
        case FieldType::Long: save<int32_t>(p, descending ? INT32_MAX : INT32_MIN); break;
        case FieldType::ULong: save<uint32_t>(p, descending ? UINT32_MAX : 0); break;
        case FieldType::Real: save<double>(p, descending ? DBL_MAX : -DBL_MAX); break;
        case FieldType::Decimal: {
            int64_t nines = 0;
            for (int i = 0; i < f.digits; ++i) nines = nines * 10 + 9;
            storeNumber(f, rec, Dec::fromUnits(descending ? nines : -nines, f.places));
            break;
        }
    }
}

// ---- the children of one rule ----

// Places the child table before the first record whose linked fields hold the parent's values in
// `values` (a record of the parent's layout).
void positionChildren(const ResolvedRule& rr, Table& child, const unsigned char* values) {
    child.clearRecord();
    unsigned char* rec = child.record();
    for (const auto& [pf, cf] : rr.links) copyValue(rr.parent->fields[pf], values, rr.child->fields[cf], rec);
    const auto& parts = rr.child->keys[rr.childKey].parts;
    for (size_t i = rr.links.size(); i < parts.size(); ++i)
        setFirstInKey(rr.child->fields[parts[i].field], rec, parts[i].descending);
    child.setFrom(rr.childKey);
}

bool linked(const ResolvedRule& rr, const unsigned char* values, const unsigned char* childRec) {
    for (const auto& [pf, cf] : rr.links)
        if (!sameValue(rr.parent->fields[pf], values, rr.child->fields[cf], childRec)) return false;
    return true;
}

void copyLinks(const ResolvedRule& rr, const unsigned char* values, unsigned char* childRec) {
    for (const auto& [pf, cf] : rr.links) copyValue(rr.parent->fields[pf], values, rr.child->fields[cf], childRec);
}

// Saves the error (rolling the transaction back) and shows the message about `table`.
int refuse(int message, const std::string& table) {
    SAVEERRORSTATE();
    STANDARDWARNING(message, table);
    return 1;
}

// Reads the next child of the rule; 0 with `found` when one holds the values, 0 without when the
// children are done, 1 after a failed read (reported).
int nextChild(const ResolvedRule& rr, Table& child, const unsigned char* values, bool& found) {
    found = false;
    const int rc = child.next();
    if (rc == rv::err::RecordNotAvailable) return 0;
    if (rc != 0) return refuse(35, rr.child->label);
    found = linked(rr, values, child.record());
    return 0;
}

int applyDeleteRules(const TableDef& parent, const unsigned char* parentRec);
void takeSnapshot(const TableDef& def, const Table& t);

// A delete rule: refuses while a child exists (restrict), or deletes every child after its own
// rules (cascade). 0 when the parent may go, 1 when refused or failed (reported, rolled back).
int deleteRule(const ResolvedRule& rr, const unsigned char* parentRec) {
    Table& child = threadTable(*rr.child);
    positionChildren(rr, child, parentRec);
    for (;;) {
        bool found = false;
        if (nextChild(rr, child, parentRec, found) != 0) return 1;
        if (!found) return 0;
        if (rr.mode == RelationMode::Restrict) return refuse(13, rr.child->label);
        if (applyDeleteRules(*rr.child, child.record()) != 0) return 1;
        if (child.erase() != 0) return refuse(17, rr.child->label);
    }
}

int applyDeleteRules(const TableDef& parent, const unsigned char* parentRec) {
    for (const ResolvedRule& rr : routineRules(parent.label, Operation::Delete))
        if (deleteRule(rr, parentRec) != 0) return 1;
    return 0;
}

// An update rule, with the parent's old linking values in `old` and its new ones in `parentRec`:
// refuses while a child holds the old values (restrict; the old values go back into the parent's
// buffer), or gives every such child the new values (cascade). 0 done, 1 refused or failed.
int updateRule(const ResolvedRule& rr, const unsigned char* old, unsigned char* parentRec) {
    Table& child = threadTable(*rr.child);
    positionChildren(rr, child, old);
    for (;;) {
        bool found = false;
        if (nextChild(rr, child, old, found) != 0) return 1;
        if (!found) return 0;
        if (rr.mode == RelationMode::Restrict) {
            refuse(12, rr.child->label);
            for (const auto& link : rr.links) {
                const FieldDef& f = rr.parent->fields[link.first];
                std::memcpy(parentRec + f.offset, old + f.offset, f.size);
            }
            return 1;
        }
        // The walk passes over a rewritten record that its new values move ahead of it.
        takeSnapshot(*rr.child, child);
        copyLinks(rr, parentRec, child.record());
        if (child.put() != 0) return refuse(15, rr.child->label);
    }
}

// ---- the key snapshots, one area per thread ----

struct Snapshot {
    std::string record;  // the parent's record when the snapshot was taken; its linking fields count
};

std::unordered_map<const TableDef*, Snapshot>& snapshots() {
    thread_local std::unordered_map<const TableDef*, Snapshot> area;
    return area;
}

void takeSnapshot(const TableDef& def, const Table& t) {
    if (linkingFields(def.label).empty()) return;
    snapshots()[&def].record.assign(reinterpret_cast<const char*>(t.record()), def.recordSize);
}

// The snapshot of the table on this thread, or nullptr when none was taken.
const unsigned char* snapshotOf(const TableDef& def) {
    auto it = snapshots().find(&def);
    return it == snapshots().end() ? nullptr : reinterpret_cast<const unsigned char*>(it->second.record.data());
}

bool linksChanged(const ResolvedRule& rr, const unsigned char* old, const unsigned char* rec) {
    for (const auto& link : rr.links) {
        const FieldDef& f = rr.parent->fields[link.first];
        if (!sameValue(f, old, f, rec)) return true;
    }
    return false;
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

template <size_t... I>
int beginOver(const std::vector<Table*>& t, std::index_sequence<I...>) {
    return rv::storage::beginTransaction({t[I]...}, kTransactionWaitMs);
}

// Begins one transaction over the parent and the other tables, in that order. The storage layer
// takes one table of each database; every table is checked to be open.
int beginTransaction(Table& parent, const TableUse& others) {
    std::vector<Table*> perDatabase;
    std::vector<std::string> folders;
    std::vector<Table*> all{&parent};
    all.insert(all.end(), others.tables().begin(), others.tables().end());
    for (Table* t : all) {
        if (!t->isOpen()) return rv::failWith(rv::err::FileNotOpen, t->def().label);
        std::string folder = rv::storage::locateTable(t->openName()).folder;
        if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
        folders.push_back(std::move(folder));
        perDatabase.push_back(t);
    }
    switch (perDatabase.size()) {
        case 1: return beginOver(perDatabase, std::make_index_sequence<1>{});
        case 2: return beginOver(perDatabase, std::make_index_sequence<2>{});
        case 3: return beginOver(perDatabase, std::make_index_sequence<3>{});
        case 4: return beginOver(perDatabase, std::make_index_sequence<4>{});
        default:
            rv::setFileSystemError(0, "tables of more than four databases", parent.def().label);
            return rv::err::FileSystemError;
    }
}

int primaryKey(const TableDef& def) {
    for (size_t i = 0; i < def.keys.size(); ++i)
        if (def.keys[i].primary()) return static_cast<int>(i);
    return def.keys.empty() ? rv::storage::kRecordOrder : 0;
}

std::string_view unqualified(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

int deleteRecord(std::string_view table, std::string_view reReadKey) {
    const TableDef* def = baseDefinition(table);
    if (!def) return 1;
    Table& parent = threadTable(*def);
    const std::string position = parent.position(def->keyIndex(unqualified(reReadKey)));
    TableUse uses(transactionTables(def->label, Operation::Delete));
    if (beginTransaction(parent, uses) != 0) {
        SAVEERRORSTATE();
        STANDARDWARNING(34, "Delete", def->label);
        return 1;
    }
    // Not tested: when the record is gone, its delete below fails and is reported.
    parent.reget(position);
    if (applyDeleteRules(*def, parent.record()) != 0) {
        rv::storage::rollbackTransaction();
        return 1;
    }
    if (parent.erase() != 0 || rv::storage::commitTransaction() != 0) return refuse(17, def->label);
    return 0;
}

int updateRecord(std::string_view table, int fromForm) {
    const TableDef* def = baseDefinition(table);
    if (!def) return 1;
    Table& parent = threadTable(*def);
    TableUse uses(transactionTables(def->label, Operation::Update));
    GuardTables guarded(guardTables(def->label));
    if (beginTransaction(parent, uses) != 0) {
        SAVEERRORSTATE();
        STANDARDWARNING(34, "Update", def->label);
        return 1;
    }
    const std::string position = parent.position(primaryKey(*def));
    // The rule steps run before the record is written: a write that a rollback undoes would leave
    // the table's read version ahead of the stored one, and the form's retry would then be taken
    // for a change by another workstation. Both happen in the one transaction, so the outcome is
    // the same as writing first.
    // Without a snapshot taken on this thread the old key is unknown: nothing is cascaded.
    const unsigned char* taken = snapshotOf(*def);
    const std::string snapshot = taken ? std::string(reinterpret_cast<const char*>(taken), def->recordSize) : "";
    const auto* old = reinterpret_cast<const unsigned char*>(snapshot.data());
    if (taken && keyChanged(*def, old, parent.record())) {
        for (const ResolvedRule& rr : routineRules(def->label, Operation::Update)) {
            if (updateRule(rr, old, parent.record()) == 0) continue;
            rv::storage::rollbackTransaction();
            copyLinks(rr, parent.record(), threadTable(*rr.child).record());
            return 1;
        }
    }
    if (taken)
        for (const ResolvedRule& g : keyGuards(def->label)) {
            if (!guarded.present(g.child) || !linksChanged(g, old, parent.record()) || updateRule(g, old, parent.record()) == 0)
                continue;
            rv::storage::rollbackTransaction();
            return 1;
        }
    if (parent.put() != 0) {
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
    if (rv::storage::commitTransaction() != 0) return refuse(15, def->label);
    return 0;
}

void snapshotKey(std::string_view table) {
    if (const TableDef* def = baseDefinition(table)) takeSnapshot(*def, threadTable(*def));
}

#define RVINT_DEFINE_DELETE(NAME, TABLE, KEY) \
    int RIDELETE_##NAME() { return deleteRecord(TABLE, KEY); }
#define RVINT_DEFINE_UPDATE(NAME, TABLE) \
    int RIUPDATE_##NAME(int fromForm) { return updateRecord(TABLE, fromForm); }
#define RVINT_DEFINE_SNAPSHOT(NAME, TABLE) \
    void RISNAP_##NAME() { snapshotKey(TABLE); }
RVINT_DELETE_ROUTINES(RVINT_DEFINE_DELETE)
RVINT_UPDATE_ROUTINES(RVINT_DEFINE_UPDATE)
RVINT_SNAPSHOT_ROUTINES(RVINT_DEFINE_SNAPSHOT)

#define RVINT_LIST_DELETE(NAME, TABLE, KEY) {"RIDELETE_" #NAME, TABLE, KEY, &RIDELETE_##NAME},
#define RVINT_LIST_UPDATE(NAME, TABLE) {"RIUPDATE_" #NAME, TABLE, &RIUPDATE_##NAME},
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

}  // namespace rvint
