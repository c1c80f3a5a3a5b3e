/*
 * Reads and writes an object's free fields across five tables that differ in the type or width of
 * FVAL. Templates hold the one algorithm, and the rows of kKinds tie a kind code to its table and
 * its two template instances, so callers work with FreeField values alone. Reads end in
 * objectFreeFields, which fills in blanks for the built-in fields; writes run through writeFields,
 * either in storeFreeFields' own transaction or in the caller's. GETOBFQ and UPDATEOBFQ convert
 * between those values and GLO.OBFQ.
 */
#include "core/lookups/free_fields.h"

#include <optional>
#include <type_traits>

#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvlookup {

using namespace rvdb;
using rv::storage::Table;

namespace {

constexpr int kTransactionWaitMs = 2000;

template <class Fields>
Fields& recordOf(Table& t) {
    // A view of the table's own buffer, not a copy: t.next() changes what r shows. Fields must be
    // the layout of this very table; kKinds keeps the pairs right.
    return *reinterpret_cast<Fields*>(t.record());
}

// Chosen from FVAL's type at compile time, so the text branch is never instantiated for a number
// table, nor the number branch for a text table.
template <class Fields>
constexpr bool kNumber = std::is_same_v<std::remove_cvref_t<decltype(Fields::FVAL)>, rv::Long>;

template <class Fields>
std::string valueText(const Fields& r) {
    if constexpr (kNumber<Fields>) return std::to_string(static_cast<long>(r.FVAL));
    else return r.FVAL.clip();
}

// A number from its text, as the queue's number fields hold it.
rv::Dec numberText(std::string_view text) {
    // " 12.7 " gives 12; a blank text or one that does not parse gives 0.
    const size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos) return rv::Dec(0);
    const std::optional<rv::Dec> d = rv::Dec::parse(text.substr(from, text.find_last_not_of(' ') - from + 1));
    return d ? d->truncated(0) : rv::Dec(0);
}

rv::Dec guid() { return numberText(rvint::SET_GUID()); }

// The rows of one object in one table, in field-id order.
template <class Fields>
void readKind(Table& t, const rv::Dec& object, const char* kind, std::vector<FreeField>& out) {
    Fields& r = recordOf<Fields>(t);
    t.clearRecord();
    r.OBJID = object;
    r.FID = 0;
    if (t.setFrom(Fields::OBJID_FIDKey) != 0) return;
    // The key orders by object, then field id, so the object's rows lie together and the first row
    // of another object ends the loop.
    while (t.next() == 0 && rv::Dec(r.OBJID) == object)
        out.push_back({rv::Dec(r.ID), rv::Dec(r.OBJID), kind, static_cast<long>(r.FID), valueText(r)});
}

// One field of the object: its row written back, deleted or added. 0, or the failed step's code.
template <class Fields>
int storeKind(Table& t, const rv::Dec& object, const FreeField& f) {
    Fields& r = recordOf<Fields>(t);
    t.clearRecord();
    r.OBJID = object;
    r.FID = f.fieldId;
    const int found = t.get(Fields::OBJID_FIDKey);
    // Not found means a row to add; any other code ends here before anything is written.
    if (found != 0 && found != rv::err::RecordNotFound) return found;
    bool blank;
    if constexpr (kNumber<Fields>) {
        const rv::Dec n = numberText(f.value);
        // "0", "0.4" and "abc" all read as 0 here, and so count as blank.
        blank = n.isZero();
        if (!blank) r.FVAL = static_cast<int32_t>(n.toInt());
    } else {
        blank = f.value.find_first_not_of(' ') == std::string::npos;
        if (!blank) r.FVAL = f.value;  // cut to the field's width
    }
    // A found row is in the buffer, so put writes it back with just FVAL changed.
    if (found == 0) return blank ? t.erase() : t.put();
    if (blank) return 0;
    return rvint::addWithFreshId(t, Fields::IDKey, [&] { r.ID = guid(); });
}

struct Kind {
    const char* code;
    rv::storage::TableRef table;
    void (*read)(Table&, const rv::Dec&, const char*, std::vector<FreeField>&);
    int (*store)(Table&, const rv::Dec&, const FreeField&);
};

// The order here is the order in which objectFreeFields lists the stored fields.
const Kind kKinds[] = {
    {"1", Objfld1, readKind<Objfld1_Fields>, storeKind<Objfld1_Fields>},
    {"10", Objfld10, readKind<Objfld10_Fields>, storeKind<Objfld10_Fields>},
    {"20", Objfld20, readKind<Objfld20_Fields>, storeKind<Objfld20_Fields>},
    {"40", Objfld40, readKind<Objfld40_Fields>, storeKind<Objfld40_Fields>},
    {"N", ObjfldN, readKind<ObjfldN_Fields>, storeKind<ObjfldN_Fields>},
};

const Kind* kindOf(std::string_view code) {
    for (const Kind& k : kKinds)
        if (code == k.code) return &k;
    return nullptr;
}

// Rolls the transaction back, then tells message `id` about `table`.
int refuse(int id, const std::string& operation, const std::string& table) {
    rvint::SAVEERRORSTATE();
    if (operation.empty()) rvint::STANDARDWARNING(id, table);
    else rvint::STANDARDWARNING(id, operation, table);
    // The answer is always 1, so storeFreeFields can return it directly.
    return 1;
}

// Each field written by its kind; the first failure stops it, naming its table.
int writeFields(const rv::Dec& objectId, const std::vector<FreeField>& fields, std::string& failed) {
    for (const FreeField& f : fields) {
        const Kind* k = kindOf(f.kind);
        if (!k) continue;
        if (const int rc = k->store(k->table.table(), objectId, f); rc != 0) {
            failed = k->table.def().label;
            return rc;
        }
    }
    return 0;
}

}  // namespace

const std::vector<BuiltInField>& builtInFreeFields() {
    static const std::vector<BuiltInField> fields{
        {"40", 10010}, {"40", 10020}, {"40", 10030}, {"40", 10040}, {"40", 10050}, {"10", 10060},
        {"40", 10110}, {"10", 10120}, {"10", 10130}, {"40", 10140}, {"10", 15110}, {"N", 20010},
        {"N", 20020},  {"20", 30110}, {"20", 30120}, {"20", 30130}, {"20", 30140}, {"20", 30150},
        {"20", 30160}, {"20", 30170}, {"40", 35010}, {"40", 35020}, {"40", 35110}, {"40", 35210},
        {"40", 35310}, {"N", 50010},  {"N", 50020},  {"10", 50110}, {"1", 50210},  {"20", 50310},
    };
    return fields;
}

std::vector<FreeField> objectFreeFields(const rv::Dec& objectId) {
    std::vector<FreeField> out;
    rvint::TableUse use{Objfld1, Objfld10, Objfld20, Objfld40, ObjfldN};
    if (!objectId.isZero() && use.ok())
        for (const Kind& k : kKinds) k.read(k.table.table(), objectId, k.code, out);
    rv::Dec temporary = guid();
    // Counted before blanks are added, so the search below covers the rows read and not the
    // blanks.
    const size_t stored = out.size();
    for (const BuiltInField& b : builtInFreeFields()) {
        bool present = false;
        for (size_t i = 0; i < stored && !present; ++i) present = out[i].fieldId == b.fieldId;
        if (present) continue;
        // Counting up from one fresh number: a base of 500 gives 501, 502 and so on, so the blanks
        // differ from each other.
        temporary += rv::Dec(1);
        out.push_back({temporary, objectId, b.kind, b.fieldId, ""});
    }
    return out;
}

int storeFreeFields(const rv::Dec& objectId, const std::vector<FreeField>& fields) {
    rvint::TableUse use{Objfld1, Objfld10, Objfld20, Objfld40, ObjfldN};
    if (!use.ok()) return 1;  // told by the open
    if (rv::storage::beginTransaction(use.tables(), kTransactionWaitMs) != 0) return refuse(34, "Update", "Objfld1");
    std::string failed;
    // failed holds the label of the table whose step failed, for the message.
    if (writeFields(objectId, fields, failed) != 0) return refuse(15, "", failed);
    if (rv::storage::commitTransaction() != 0) return refuse(15, "", "Objfld1");
    return 0;
}

int writeFreeFields(const rv::Dec& objectId, const std::vector<FreeField>& fields) {
    rvint::TableUse use{Objfld1, Objfld10, Objfld20, Objfld40, ObjfldN};
    if (!use.ok()) return 1;
    std::string failed;
    return writeFields(objectId, fields, failed);
}

void GETOBFQ(std::string_view objectId) {
    rv::ui::BusyCursor busy;
    const std::vector<FreeField> fields = objectFreeFields(numberText(objectId));
    GLO.OBFQ.clear();
    for (const FreeField& f : fields) {
        // Emptied first, so nothing of the previous entry is carried into this one.
        GLO.OBFQ.entry = {};
        GLO.OBFQ.entry.ID = f.id;
        GLO.OBFQ.entry.OBJID = f.objectId;
        GLO.OBFQ.entry.TBL = f.kind;
        GLO.OBFQ.entry.FID = f.fieldId;
        GLO.OBFQ.entry.FVAL = f.value;
        GLO.OBFQ.add();
    }
}

void UPDATEOBFQ(std::string_view objectId) {
    rv::ui::BusyCursor busy;
    std::vector<FreeField> fields;
    for (const GLO_OBFQ_Entry& e : GLO.OBFQ)
        fields.push_back({rv::Dec(e.ID), rv::Dec(e.OBJID), e.TBL.clip(), static_cast<long>(e.FID), e.FVAL.clip()});
    // Copied out above and cleared before storing, so the queue is empty even when the store
    // fails.
    GLO.OBFQ.clear();
    storeFreeFields(numberText(objectId), fields);
}

}  // namespace rvlookup
