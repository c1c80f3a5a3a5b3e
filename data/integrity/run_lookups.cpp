/*
 * Encodes the key from the table's buffer, answers from kept results when that value was seen
 * before, otherwise reads and keeps the outcome.
 */
#include "data/integrity/run_lookups.h"

#include <cstring>

#include "runtime/base/errors.h"
#include "runtime/storage/keycodec.h"
#include "runtime/storage/table.h"

namespace rvint {

int RunLookup::get() {
    rv::storage::Table& t = table_.table();
    const rv::storage::TableDef& def = t.def();
    // An index outside the table's keys goes straight to Table::get, because def.keys[key_] below
    // would read out of bounds.
    if (key_ < 0 || key_ >= static_cast<int>(def.keys.size())) return t.get(key_);
    rv::storage::encodeKey(def, def.keys[key_], t.record(), value_);
    if (auto it = kept_.find(value_); it != kept_.end()) {
        const Kept& k = it->second;
        // A kept miss has an empty image, so the buffer stays untouched and only the code is
        // raised again.
        if (k.rc != 0) return rv::failWith(k.rc, t.openName());
        std::memcpy(t.record(), k.image.data(), k.image.size());
        for (size_t i = 0; i < k.memos.size(); ++i) t.memo(static_cast<int>(i)) = k.memos[i];
        rv::clearError();
        return 0;
    }
    ++reads_;
    const int rc = t.get(key_);
    if (rc != 0 && rc != rv::err::RecordNotFound) return rc;
    Kept k;
    k.rc = rc;
    if (rc == 0) {
        k.image.assign(reinterpret_cast<const char*>(t.record()), def.recordSize);
        k.memos.reserve(def.memos.size());
        for (size_t i = 0; i < def.memos.size(); ++i) k.memos.push_back(t.memo(static_cast<int>(i)));
    }
    // Filed under the value encoded before the read, whatever the read did to the buffer.
    kept_.emplace(value_, std::move(k));
    return rc;
}

}  // namespace rvint
