/*
 * Writes chosen fields over the stored record by keeping a copy of the buffer, reading the record
 * anew inside a transaction and laying the fields from the copy over it.
 */
#include "data/integrity/field_write.h"

#include <cstring>
#include <string>
#include <vector>

#include "data/integrity/messages.h"
#include "runtime/base/errors.h"

namespace rvint {

namespace {
constexpr int kTransactionWaitMs = 2000;
}

int writeFieldsOver(rv::storage::Table& table, int key, std::initializer_list<std::string_view> fields, bool tell) {
    const auto& def = table.def();
    std::vector<int> indexes;
    for (std::string_view name : fields) {
        const int i = def.fieldIndex(name);
        // Checked before the transaction: an unknown name returns with the buffer untouched and no
        // message, even with `tell`.
        if (i < 0) return rv::err::FileSystemError;  // a programming fault: the name is the caller's own
        indexes.push_back(i);
    }
    // table.get overwrites the buffer, so this copy supplies both the new field values and the way
    // back.
    const std::string kept(reinterpret_cast<const char*>(table.record()), def.recordSize);
    auto restore = [&] { std::memcpy(table.record(), kept.data(), kept.size()); };
    int rc = rv::storage::beginTransaction({&table}, kTransactionWaitMs);
    if (rc == 0) {
        rc = table.get(key);  // the record as stored now, inside the transaction
        if (rc == 0) {
            for (int i : indexes) {
                const auto& f = def.fields[i];
                // With A stamped here and B changed elsewhere since the buffer was read, A comes
                // from the copy and B stays as just read.
                std::memcpy(table.record() + f.offset, kept.data() + f.offset, f.size);
            }
            rc = table.put();
        }
        if (rc == 0) rc = rv::storage::commitTransaction();
        if (rc != 0) SAVEERRORSTATE();
    }
    if (rc == 0) return 0;
    restore();
    if (tell) STANDARDWARNING(15, def.label);
    return rc;
}

}  // namespace rvint
